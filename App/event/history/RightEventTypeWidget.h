/*
 * Gathers the operator's choices into one condition and sends it out through goSearchLog. The
 * widgets behind the accessors belong to their Qt parents, so callers may use them but must not
 * delete them. Some slots change other fields too: a picked saved search refills times, type and
 * status, and a picked start time leads on to the end time.
 */
#pragma once

#include "records/ShellRecords.h"
#include "services/RegistryRecords.h"

#include <QList>
#include <QWidget>

class DeviceTree;
class DoubleHCalendarWidget;
class HistoryWidget;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class SearchButton;
class ZPressButton;
class ZTimeEdit;

// The search panel of the history page: the channels (ticked in the device tree or taken
// from a saved search), a time range, an event type and a dispose status.
class RightEventTypeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RightEventTypeWidget(QWidget* parent = nullptr);

    void clearCheckedChannels();
    QList<svc::ChannelRecord> checkedChannels() const;
    void reloadDeviceTree();

    DeviceTree* deviceTree() const { return m_tree; }
    HistoryWidget* savedSearches() const { return m_history; }
    ZTimeEdit* timeEdit() const { return m_time; }
    QComboBox* typeBox() const { return m_typeBox; }
    QComboBox* disposeBox() const { return m_disposeBox; }
    QRadioButton* deviceRadio() const { return m_deviceRadio; }
    QRadioButton* historyRadio() const { return m_historyRadio; }
    QLineEdit* keywordEdit() const { return m_keyword; }
    ZPressButton* searchButton() const { return m_search; }

signals:
    // Emitted only after the times and the channel choice have passed the checks in
    // onClickedSearch.
    void goSearchLog(const SearchEventInfo& condition);

public slots:
    void onClickedSearch();
    void keyFindSlot(bool flag);
    void onSlotClickedRadioButton();
    void onSlotUpdateHistory(int index);
    void onClickedTimeSelect(int which);
    void selectCurrentCalender(const QDateTime& datetime);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    static QDateTime todayAt(const char* time);

    QRadioButton* m_deviceRadio = nullptr;
    QRadioButton* m_historyRadio = nullptr;
    QLineEdit* m_keyword = nullptr;
    SearchButton* m_keywordButton = nullptr;
    // Page 0 is the device tree and page 1 the saved searches; keyFindSlot goes by this index.
    QStackedWidget* m_sources = nullptr;
    DeviceTree* m_tree = nullptr;
    HistoryWidget* m_history = nullptr;
    ZTimeEdit* m_time = nullptr;
    DoubleHCalendarWidget* m_calendar = nullptr;
    // The end of the range that the next calendar pick sets: 0 for the start, 1 for the stop time.
    int m_calendarTarget = 0;
    QComboBox* m_typeBox = nullptr;
    QComboBox* m_disposeBox = nullptr;
    ZPressButton* m_search = nullptr;
};
