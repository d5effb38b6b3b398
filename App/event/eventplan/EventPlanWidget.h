#pragma once

#include "devicetree/TreeNodeData.h"
#include "frames/DropShadowWidget.h"

#include <QFutureWatcher>
#include <QList>

#include <functional>

class BusyWidget;
class CopyDeviceWidget;
class CopyPlanWidget;
class EventConfigWidget;
class PushButton;
class QLabel;
class SelectChannelWidget;
class SelectPlanWidget;
class ZPressButton;

// The "Event Plan" page: per channel and alarm type, whether the alarm is subscribed and
// what it triggers. Edits go into the event-plan store; Save writes every channel back to
// the alarm subscriptions and closes the page only when every channel was written.
class EventPlanWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit EventPlanWidget(QWidget* parent = nullptr);
    ~EventPlanWidget() override;

    bool isSaved() const { return m_saved; }
    void discardChanges();
    void setDragOutOn();
    void setDragOutOff();

    SelectChannelWidget* channelStep() const { return m_channelStep; }
    SelectPlanWidget* planStep() const { return m_planStep; }
    EventConfigWidget* configStep() const { return m_configStep; }
    CopyPlanWidget* copyPlanDialog() const { return m_copyPlan; }
    ZPressButton* saveButton() const { return m_save; }
    ZPressButton* copyDeviceButton() const { return m_copyDevice; }
    ZPressButton* copyPlanButton() const { return m_copyPlanButton; }
    BusyWidget* busy() const { return m_busy; }
    bool coverShown() const;
    // True while a save writes on its worker.
    bool isSaving() const;
    QLabel* saveProgressLabel() const { return m_saveProgress; }
    // How the copy dialogs run (modally by default); tests answer them here.
    using DialogRunner = std::function<int(QDialog*)>;
#ifdef ORVANE_TEST_HOOKS
    static void setDialogRunner(DialogRunner runner);
#endif

signals:
    void closeWindow();
    void returnToWidget();
    void maxResourManage();
    // Save ended: true when every channel was written.
    void saveFinished(bool ok);

public slots:
    void onSlotItemSelected(TreeNodeData node);
    void onSlotAlarmClicked();
    void onSlotChangeSwitchState(bool on);
    void onSlotCopyDev();
    void onSlotCopyPlan();
    void onSlotSaveAlarmData();
    void slotSaveSuccess();
    void closeClicked();
    void maxClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool defaultSkin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool checkCopyPossible();
    void refreshMarks();
    void layOutTitle();
    void showSaveProgress(int done, int total);

    struct SaveOutcome
    {
        bool ok = false;
        QList<int> failedChannels;
    };

    SelectChannelWidget* m_channelStep = nullptr;
    SelectPlanWidget* m_planStep = nullptr;
    EventConfigWidget* m_configStep = nullptr;
    CopyPlanWidget* m_copyPlan = nullptr;
    ZPressButton* m_save = nullptr;
    ZPressButton* m_copyDevice = nullptr;
    ZPressButton* m_copyPlanButton = nullptr;
    BusyWidget* m_busy = nullptr;
    QWidget* m_cover = nullptr;
    QLabel* m_saveProgress = nullptr;
    QFutureWatcher<SaveOutcome>* m_saveWatcher = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_close = nullptr;
    PushButton* m_max = nullptr;
    PushButton* m_return = nullptr;
    class QVBoxLayout* m_mainLayout = nullptr;
    bool m_saved = true;
    bool m_dragOut = false;
    bool m_maximised = false;
    bool m_lastSaveOk = true;
    QList<int> m_failedChannels;
};
