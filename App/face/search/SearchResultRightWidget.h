#pragma once

#include "KelmarFaceRecords.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <memory>

class CFaceHistoryDetailShow;
class CFaceHistoryListShow;
class CFaceHistoryPicShow;
class HCalendarWidget;
class MyPushButton;
class PushButton;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The right side of the face search: device, time range and similarity threshold, "Search"
// and "Reset", the list and thumbnail toggles, and the stack of the three result views.
// It runs the search itself.
class SearchResultRightWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxResults = 10240;

    explicit SearchResultRightWidget(QWidget* parent = nullptr);
    ~SearchResultRightWidget() override;

    // Test hooks.
    QComboBox* deviceBox() const { return m_devices; }
    QDateTimeEdit* startEdit() const { return m_start; }
    QDateTimeEdit* endEdit() const { return m_end; }
    QLineEdit* thresholdEdit() const { return m_threshold; }
    QStackedWidget* stack() const { return m_stack; }
    CFaceHistoryListShow* listView() const { return m_list; }
    CFaceHistoryPicShow* picView() const { return m_pics; }
    CFaceHistoryDetailShow* detailView() const { return m_detail; }
    QPushButton* listToggle() const { return m_listToggle; }
    QPushButton* picToggle() const { return m_picToggle; }
    MyPushButton* searchButton() const { return m_search; }
    MyPushButton* resetButton() const { return m_reset; }
    int currentDevice() const { return m_currentDevice; }
    const Kelmar_FACE_RESULT* resultBuffer() const { return m_results.get(); }
    int resultCount() const { return m_resultCount; }

signals:
    void signalGetCurrentModel(Kelmar_FACE_SEARCH_COND* p);
    void signalResetLeftWidget();

public slots:
    void onSearchBtnClicked();

private slots:
    void slotDeviceChange(int nDev, int nMode);
    void popCalenderStart();
    void popCalenderStop();
    void selectCurrentCalender(QDateTime dateTime);
    void onResetBtnClicked();
    void slotShowCompareInfo();
    void slotShowComparePic();
    void slotDeviceBoxChanged(int n);
    void slotShowDetail(QList<Kelmar_FACE_RESULT> info);
    void slotReturnToPic();

private:
    enum class Toggles { List, Thumbnails, Detail };
    void initTimeRange();
    void initConnections();
    void resetViews();
    void setToggles(Toggles state);
    void popCalendar(int target, QDateTimeEdit* edit);

    int m_currentDevice = 0;
    std::unique_ptr<Kelmar_FACE_RESULT[]> m_results;
    int m_resultCount = 0;
    int m_calendarTarget = 0;
    QDateTimeEdit* m_start = nullptr;
    QDateTimeEdit* m_end = nullptr;
    PushButton* m_startCalendar = nullptr;
    PushButton* m_endCalendar = nullptr;
    HCalendarWidget* m_calendar = nullptr;
    QComboBox* m_devices = nullptr;
    QLineEdit* m_threshold = nullptr;
    MyPushButton* m_search = nullptr;
    MyPushButton* m_reset = nullptr;
    QPushButton* m_listToggle = nullptr;
    QPushButton* m_picToggle = nullptr;
    QStackedWidget* m_stack = nullptr;
    CFaceHistoryListShow* m_list = nullptr;
    CFaceHistoryPicShow* m_pics = nullptr;
    CFaceHistoryDetailShow* m_detail = nullptr;
};
