#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QLineEdit;
class ZPressButton;

// The "Add View:" dialog: a name for the plan view the grid's windows are saved as.
class AddViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AddViewWidget(QWidget* parent = nullptr);
    ~AddViewWidget() override;

    void setViewName(const QString& name);
    QString viewName() const;
    void setWindowCount(int count);
    ZPressButton* saveButton() const { return m_saveButton; }
    ZPressButton* cancelButton() const { return m_cancelButton; }

signals:
    void addNewPlanViewSignal(QString name);

public slots:
    void saveViewSlot();
    void cancelSlot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    ZPressButton* m_saveButton = nullptr;
    ZPressButton* m_cancelButton = nullptr;
};
