#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class EventDrawerButton;
class SubAlarmWidget;
class SubAlarmLabelButton;

// The alarm types the event plans offer, in eight groups that open and close. Mode 1
// (selection) makes a clicked type the store's current alarm type and can mark and filter
// the subscribed types; any other mode is a check list whose checked types are read back.
class EventDrawer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGroupCount = 8;

    EventDrawer(QWidget* parent, int mode);
    int mode() const { return m_mode; }
    int selectedAlarmType() const { return m_selected; }
    void setSubscribedMark(bool show, int alarmType);
    void expandAll();
    void resetDrawer();
    QList<int> checkedAlarmTypes() const;

    EventDrawerButton* header(int position) const { return m_headers.value(position); }
    SubAlarmWidget* panel(int position) const { return m_panels.value(position); }
    // The button of an alarm type, null for types outside the drawer.
    SubAlarmLabelButton* alarmButton(int alarmType) const;
    // The group position of an alarm type, -1 outside the drawer.
    int positionOf(int alarmType) const;

signals:
    void signalAlarmClicked();

public slots:
    void onSlotAlarmClicked(int alarmType);
    void SlotShowSubcribedLabel(int state);
    void onSlotSelectItem(int alarmType, bool checked);
    void onSlotCheckAllSubAlarm(int mainType, bool checked);

private:
    void toggle(int position);

    int m_mode;
    int m_selected = 0;
    QList<EventDrawerButton*> m_headers;
    QList<SubAlarmWidget*> m_panels;
    QMap<int, int> m_positions;  // main type -> position
};
