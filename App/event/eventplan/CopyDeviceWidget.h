#pragma once

#include "devicetree/TreeNodeData.h"
#include "frames/ShadowPop.h"

#include <QList>
#include <QPoint>

class CSearchTree;
class QLabel;
class ZPressButton;

// "Copy To Device": names the current channel and event, and collects the channels the
// current event's plan is copied to (result 1) or nothing (result -1).
class CopyDeviceWidget : public ShadowPop
{
    Q_OBJECT

public:
    explicit CopyDeviceWidget(QWidget* parent = nullptr);
    QList<int> selectedChannels() const;
    QString channelText() const;
    QString eventText() const;
    CSearchTree* deviceTree() const { return m_devices; }
    CSearchTree* selectedList() const { return m_selected; }
    ZPressButton* okButton() const { return m_ok; }
    ZPressButton* cancelButton() const { return m_cancel; }

public slots:
    void SlotShiftIn();
    void SlotShiftOut();
    void SlotUpdateSelectNum(QList<TreeNodeData> list);

private slots:
    void okSlot();
    void cancelSlot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSearchTree* m_devices = nullptr;
    CSearchTree* m_selected = nullptr;
    QWidget* m_leftPanel = nullptr;
    QWidget* m_rightPanel = nullptr;
    QLabel* m_channel = nullptr;
    QLabel* m_event = nullptr;
    ZPressButton* m_ok = nullptr;
    ZPressButton* m_cancel = nullptr;
};

// The current channel as the copy dialogs name it: "device-channelN" (or the channel's own
// name when the device is online) for the device copy, "device-N" for the event copy,
// "device-alarmN" for an alarm input; empty when the device has gone.
QString describeEventPlanChannel(int channelKey, bool forCopyToDevice);
