#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The name bar above the editor's preview grid: the plan view's name, the (hidden)
// virtual-screen choice and the "Preview" box that runs the switching in the grid.
class PlanViewBar : public QWidget
{
    Q_OBJECT

public:
    explicit PlanViewBar(QWidget* parent = nullptr);

    void clearPlanName();
    QString planName() const;
    void setPlanName(const QString& name);
    void setPreviewChecked(bool checked);
    bool isPreviewChecked() const;
    // The integer value of the selection box's current entry (0 for "Select").
    int currentVScreenId() const;
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QCheckBox* previewBox() const { return m_preview; }

signals:
    void closePlanviewVideo();
    void startPlanviewPreView();

public slots:
    void stateChangedSlot(int state);

private:
    QLabel* m_title = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_screens = nullptr;
    QCheckBox* m_preview = nullptr;
};
