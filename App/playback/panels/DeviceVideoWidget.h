#pragma once

#include "ShellRecords.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QWidget>

class ContentTitleWidget;
class DeviceTree;
class DoubleHCalendarWidget;
class QComboBox;
class QVBoxLayout;
class ViewWidget;
class ZPressButton;
class ZTimeEdit;

struct TaskDownInfo;
class VideoDownloadWidget;

// The "Device record" tab: ticked channels or one plan view, the time range and the
// record-type filter; Search checks them and hands the page a search condition.
class DeviceVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceVideoWidget(QWidget* parent = nullptr);
    ~DeviceVideoWidget() override;

    // 0 and the condition in `cond`, or -1 after telling the operator why not.
    int buildSearchCond(QVariant& cond);
    void resetConditions();
    void hideCalendar();
    // Shows the download window over the main window, or hides it when it shows.
    void showDownloadDialog();
    VideoDownloadWidget* downloadWidget() const { return m_downloadWidget; }
    int treeMode() const { return m_treeMode; }
    DeviceTree* deviceTree() const { return m_deviceTree; }
    ViewWidget* viewList() const { return m_viewList; }
    ZTimeEdit* timeEdit() const { return m_timeEdit; }
    QComboBox* recordTypeCombo() const { return m_recordTypeCombo; }
    ZPressButton* searchButton() const { return m_searchButton; }
    ContentTitleWidget* orgTitle() const { return m_orgTreeTitle; }
    ContentTitleWidget* viewTitle() const { return m_viewListTitle; }

signals:
    void onSignalSearchRecord(QVariant cond);
    void planviewDoubleClicked(QString key);
    void currentSelectPlanviewId(int id);
    void signalResetTimelineHistory();
    void onSignalCutRecord(bool status);
    void onSignalDownRecord();

public slots:
    void ExpandOrgTree();
    void CollapseOrgTree();
    void ExpandViewList();
    void CollapseViewList();
    void selectCurrentCalender(const QDateTime& date);
    void onSlotPopCalendar(int which);
    void onClickSearchRecord();
    void newDownloadTask(TaskDownInfo& task);
    void newDownloadTasks(QList<TaskDownInfo>& tasks);
    void getDownloadTasks(QList<TaskDownInfo>& taskList);
    void startDownloadTask();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showOrgSection(bool org);

    int m_treeMode = 0;
    int m_calendarTarget = 0;
    ContentTitleWidget* m_orgTreeTitle = nullptr;
    ContentTitleWidget* m_viewListTitle = nullptr;
    DeviceTree* m_deviceTree = nullptr;
    ViewWidget* m_viewList = nullptr;
    ZTimeEdit* m_timeEdit = nullptr;
    DoubleHCalendarWidget* m_calendar = nullptr;
    QComboBox* m_recordTypeCombo = nullptr;
    ZPressButton* m_searchButton = nullptr;
    QVBoxLayout* m_orgLayout = nullptr;
    QVBoxLayout* m_viewLayout = nullptr;
    VideoDownloadWidget* m_downloadWidget = nullptr;
};
