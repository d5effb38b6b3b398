#pragma once

#include <QFont>
#include <QWidget>

class PlanViewIconWidget;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One card of the plan-config page: the plan view's name, a drawing of its layout, its
// "Enabled" box and modify and delete buttons; or, turned into the add card, the picture
// that starts a new plan view.
class PlanViewIcon : public QWidget
{
    Q_OBJECT

public:
    PlanViewIcon(QWidget* parent, int planViewId, const QString& name);

    int getPlanViewId() const { return m_planViewId; }
    void setPlanViewId(int id) { m_planViewId = id; }
    void setPlanName(const QString& name);
    void setEnableState(bool on);
    void setCustomSplit(int splitId);
    void setWndNum(int n);
    bool isAddCard() const { return m_addCard != 0; }

    PlanViewIconWidget* drawing() const { return m_drawing; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QCheckBox* enabledBox() const { return m_enabled; }
    QPushButton* modifyButton() const { return m_modify; }
    QPushButton* deleteButton() const { return m_delete; }

    // How the delete question reaches the operator; tests answer it themselves.
    using Question = int (*)(const QString& text);
#ifdef ORVANE_TEST_HOOKS
    static void setQuestionHook(Question hook);
#endif

signals:
    void modifyPlanView(int planViewId);
    void delPlanView(int planViewId);
    void clicked();
    void planviewCheckStateSignal(int planViewId, int state);

public slots:
    void modifySlot();
    void delSlot();
    void stateChangedSlot(int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_addCard = 0;
    int m_planViewId = 0;
    QFont m_font;
    QString m_name;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QHBoxLayout* m_bottomRow = nullptr;
    QLabel* m_nameLabel = nullptr;
    PlanViewIconWidget* m_drawing = nullptr;
    QCheckBox* m_enabled = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
};
