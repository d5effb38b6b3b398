#pragma once

#include "ShellRecords.h"
#include "basedata/BaseDataRecords.h"

#include <QList>
#include <QWidget>

class DownOperatorWidget;
class MyProgressBar;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QTableWidget;
class QVBoxLayout;
class ZPressButton;

// The "downloading" tab: one row per queued task with its bar and buttons, the average of
// all bars, and Start All, Stop All and Cancel All. It asks the queue by signals and the
// queue calls back to change a row's state and progress.
class DownloadDetailWidget : public QWidget
{
    Q_OBJECT

public:
    // What a row shows, kept whether or not its widgets exist.
    struct TaskRow
    {
        TaskDownInfo task; // the row's copy of its task (the button strip holds the same)
        int percent = 0;   // the bar's value
        bool running = false; // the stop button shows
    };

    explicit DownloadDetailWidget(QWidget* parent = nullptr);
    ~DownloadDetailWidget() override;

    void setTaskList(const QList<TaskDownInfo>& list);
    void setTaskState(const TaskDownInfo& task, bool running, bool resetProgress);
    void updateTaskProgress(const TaskDownInfo& task, int percent);

    // What the operator sees, for tests and the window. A row gets its widgets only once it
    // comes into view; rowButtons and rowBar make them at once for a row not shown yet.
    int rowCount() const;
    DownOperatorWidget* rowButtons(int row) const;
    MyProgressBar* rowBar(int row) const;
    bool rowWidgetsMade(int row) const;
    // Makes the widgets of the rows in view now (otherwise done after each change or scroll).
    void createVisibleRowWidgets();
    QList<TaskDownInfo> taskList() const { return m_taskList; }
    int totalPercent() const;
    QString totalPercentText() const;
    ZPressButton* startAllButton() const { return m_startAllButton; }
    ZPressButton* stopAllButton() const { return m_stopAllButton; }
    ZPressButton* cancelAllButton() const { return m_cancelAllButton; }
    QTableWidget* table() const { return m_taskTable; }

signals:
    void onSignalCancelTask(TaskDownInfo task, bool bNext);
    void onSignalStartTask(TaskDownInfo task, bool bStop = true);
    void onSignalSingleStartTask(TaskDownInfo task, bool bStop = true);
    void signalNextTaskStart(TaskDownInfo task);

public slots:
    void onSlotStartAllDownTask();
    void onSlotCancelAllDownTask();
    void onSlotPauseAllDownTask();
    void onSlotToolContinueButtonClicked();
    void onSlotToolPauseButtonClicked();
    void onSlotToolOpenDirButtonClicked();
    void onSlotToolCancelButtonClicked();
    void onSlotCountProgressRate();
    void onSlotRebindRowToButton();
    void onSlotCancelDeviceTask(TaskDownInfo task, bool deldav = false);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTaskRow(int row, const TaskDownInfo& task);
    void appendTaskRows(const QList<TaskDownInfo>& tasks);
    void createRowWidgets(int row);
    // Brings a made row's widgets in line with what the row holds.
    void showRow(int row);
    void scheduleRowWidgets();
    void removeTaskRow(int row);
    void clearTasks();
    void removeAllRows();
    void refreshTaskRows();
    int rowOfSender() const;
    int rowOfTask(const TaskDownInfo& task, bool sameTaskOnly) const;
    void removeTaskFiles(const TaskDownInfo& task);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_topLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QProgressBar* m_totalProgressBar = nullptr;
    QLabel* m_totalPercentLabel = nullptr;
    ZPressButton* m_startAllButton = nullptr;
    ZPressButton* m_cancelAllButton = nullptr;
    ZPressButton* m_stopAllButton = nullptr;
    QTableWidget* m_taskTable = nullptr;
    QList<TaskDownInfo> m_taskList;
    QList<TaskRow> m_rows; // one per table row, in row order
    bool m_rowWidgetsScheduled = false;
    bool m_listBusy = false;
};
