#pragma once

#include "ShellRecords.h"
#include "basedata/BaseDataRecords.h"

#include <QWidget>

class PushButton;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

// A running task's name with its percentage and a thin bar.
class MyProgressBar : public QWidget
{
    Q_OBJECT

public:
    MyProgressBar(QWidget* parent, const QString& title);
    void setProgressValue(int value);
    int value() const;
    QString percentText() const;
    QString title() const;

private:
    QVBoxLayout* m_layout = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_percentLabel = nullptr;
};

// A running task's buttons: start or stop, cancel and open folder, with a copy of the task.
class DownOperatorWidget : public QWidget
{
    Q_OBJECT

public:
    DownOperatorWidget(const TaskDownInfo& task, QWidget* parent = nullptr);
    TaskDownInfo task() const { return m_task; }
    void setTaskState(int state) { m_task.state = state; }
    // true: the stop button shows (the task runs).
    void showRunning(bool running);
    bool runningShown() const;
    PushButton* startButton() const { return m_startButton; }
    PushButton* stopButton() const { return m_stopButton; }
    PushButton* cancelButton() const { return m_cancelButton; }
    PushButton* openDirButton() const { return m_openDirButton; }

signals:
    void onClickedContinueButton();
    void onClickedPauseButton();
    void onClickedCancelButton();
    void onClickedOpenDirButton();

public slots:
    void onClickedTaskButton();

private:
    QHBoxLayout* m_layout = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    PushButton* m_startButton = nullptr;
    PushButton* m_stopButton = nullptr;
    PushButton* m_cancelButton = nullptr;
    PushButton* m_openDirButton = nullptr;
    TaskDownInfo m_task;
};
