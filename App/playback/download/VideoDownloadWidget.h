#pragma once

#include "LogRecords.h"
#include "ShellRecords.h"
#include "basedata/BaseDataRecords.h"
#include "frames/ShadowPop.h"

#include <QList>
#include <QTimer>

class DownloadDetailWidget;
class DownloadFinishedWidget;
class QVBoxLayout;
class TabWidget;

// The download window and the owner of the download task queue: at most one running task
// per device channel, start and stop requests through the facade, the progress notices
// that come back, the stall check, and the history of finished downloads.
class VideoDownloadWidget : public ShadowPop
{
    Q_OBJECT

public:
    explicit VideoDownloadWidget(QWidget* parent = nullptr);
    ~VideoDownloadWidget() override;

    void addDownloadTask(TaskDownInfo& task);
    // Several tasks at once (the stored ones at start-up), the running list laid out once.
    void addDownloadTasks(QList<TaskDownInfo>& tasks);
    void getTaskList(QList<TaskDownInfo>& list) const;
    void startAllDownloadTask();
    void setCurrentTab(int index);
    int currentTab() const;
    void updateFinishedList();

    DownloadDetailWidget* detailWidget() const { return m_detailWidget; }
    DownloadFinishedWidget* finishedWidget() const { return m_finishedWidget; }
    QTimer* checkTimer() { return &m_checkTimer; }

    // A download without progress for longer than this is stalled.
    static constexpr int kStallSeconds = 90;

signals:
    void onSignalFinishedTask();
    void signalDealwithTimeoutTask(TaskDownInfo task);

public slots:
    void onSlotTabChanged(int index);
    void onSlotCancelTask(TaskDownInfo task, bool bNext = true);
    void onSlotStartTask(TaskDownInfo task, bool bStart = false);
    void onSlotSingleStartTask(TaskDownInfo task, bool bStart);
    void onStartChanOneByOneFilter(TaskDownInfo task);
    void onSlotNextTaskStart(TaskDownInfo task);
    void onSlotDealwithTimeoutTask(TaskDownInfo task);
    void onSlotNotifyMessage(void* p);
    void onSlotHandleCancelTask(int devId, int state);
    void onSlotCheckDownloadTimeout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Adds one task to the grouped queue and its log row (at `when`, by `user`) to `logs`;
    // false for a duplicate.
    bool appendTask(TaskDownInfo& task, const QByteArray& when, const QString& user, QList<OpLogRecord>& logs);
    void sendDownloadCommand(const TaskDownInfo& task, bool start);
    void setStateOfRange(const TaskDownInfo& task, int state);
    void startTimerIfIdle();
    void stopTimerWhenEmpty();
    // Stores (or brings up to date) the history row of a download that ended.
    void storeFinished(const TaskDownInfo& task, const QString& name, int pos);
    bool deviceGone(int deviceId, int state) const;

    TabWidget* m_tabWidget = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    DownloadDetailWidget* m_detailWidget = nullptr;
    DownloadFinishedWidget* m_finishedWidget = nullptr;
    QList<TaskDownInfo> m_taskList;
    bool m_taskBusy = false;
    QTimer m_checkTimer;
};
