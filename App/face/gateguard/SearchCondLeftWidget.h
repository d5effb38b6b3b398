#pragma once
// The query tab's conditions: one terminal from the tree, a time span and a search type
// (all records, strangers, or the person with a name and/or IC number).
#include "MirelSDK.h"
#include "devicetree/TreeNodeData.h"

#include <QDateTime>
#include <QWidget>

class DeviceTree;
class HCalendarWidget;
class MyPushButton;
class PushButton;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;

class SearchCondLeftWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SearchCondLeftWidget(QWidget* parent = nullptr);

    DeviceTree* tree() const { return m_tree; }
    QDateTimeEdit* startEdit() const { return m_start; }
    QDateTimeEdit* endEdit() const { return m_end; }
    QComboBox* typeCombo() const { return m_type; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* icEdit() const { return m_ic; }
    MyPushButton* searchButton() const { return m_search; }

signals:
    // The condition is valid during the call only.
    void signalSearchAlarm(int deviceId, const Mrl_RecordQuery* condition, QDateTime start, QDateTime end);
    void signalResetRight();

public slots:
    void popCalenderStart();
    void popCalenderStop();
    void selectCurrentCalender(const QDateTime& dateTime);
    void slotSearchTypeChanged(int index);
    void slotSearchClicked(bool checked = false);
    void slotChangedGate(TreeNodeData node);
    void slotNameFilter(const QString& text);

private:
    void popCalendar(int target, QDateTimeEdit* edit);

    DeviceTree* m_tree = nullptr;
    QDateTimeEdit* m_start = nullptr;
    QDateTimeEdit* m_end = nullptr;
    PushButton* m_startButton = nullptr;
    PushButton* m_endButton = nullptr;
    HCalendarWidget* m_calendar = nullptr;
    int m_nCalendarTarget = 0;
    QComboBox* m_type = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_ic = nullptr;
    MyPushButton* m_search = nullptr;
    int m_nDevId = 0;
};
