#pragma once

#include "frames/DropShadowWidget.h"

class PlanConfigCtrlBar;
class PlanViewCardWidget;
class PlanViewSetWidget;
class PushButton;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The "Plan Config" page: a control bar above the plan-view editor and the card wall of
// saved plan views. It routes the operator between the two, keeps the editor's bindings
// in step with modified devices, and offers the main window its drag-out layout.
class PlanConfigWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit PlanConfigWidget(QWidget* parent = nullptr);

    void setDragOutOn();
    void setDragOutOff();
    void resetEditor();
    void reshowCurrentPage();
    bool isDragOut() const { return m_dragOut; }
    bool isMaximised() const { return m_max; }

    PlanConfigCtrlBar* ctrlBar() const { return m_ctrlBar; }
    PlanViewCardWidget* cardList() const { return m_cards; }
    PlanViewSetWidget* editor() const { return m_editor; }
    QStackedWidget* stack() const { return m_stack; }
    PushButton* closeButton() const { return m_closeButton; }
    PushButton* maxButton() const { return m_maxButton; }
    PushButton* returnButton() const { return m_returnButton; }

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void showPlanView();
    void addNewPlanViewSlot();
    void showModifyPlanViewSlot(int planViewId);
    void addNewViewSuccessSlot(int planViewId);
    void modifyPlanviewSuccessSlot(int planViewId);
    void cancelPlanViewSlot();
    void minAndMaxClicked();
    void closeClicked();
    void returnToParentSlot();
    void ReceiveNoticeSlot(void* notice);
    void onSlotChangedSkin(bool isDefault);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initConnections();
    void updateTitleBar();
    void clearMaximised();

    bool m_dragOut = false;
    bool m_max = false;
    PlanConfigCtrlBar* m_ctrlBar = nullptr;
    PlanViewCardWidget* m_cards = nullptr;
    PlanViewSetWidget* m_editor = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QStackedWidget* m_stack = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    QLabel* m_titleIcon = nullptr;
    QLabel* m_titleText = nullptr;
};
