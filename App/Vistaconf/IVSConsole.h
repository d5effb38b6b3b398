// The configuration console: the tool tree, the settings pages, and the cycle that logs in to
// the recorder and moves each page's record between the recorder and the page. A worker
// thread does the SDK work; the GUI thread shows the waiting animation, polls the outcome and
// reports failures. Page calls from the worker are handed to the GUI thread, and closing
// wakes a worker that waits for such a hand-off.
#pragma once

#include "ConsoleWidgets.h"

#include <QModelIndex>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QMovie;
class QThread;
class QTimer;
class QTreeView;

namespace vistaconf {

class IVSDlg;
class ItemDelegate;
class TreeModel;
class VersionDlg;
class AutoMaintenancedlg;
class TcpIpDlg;
class EncodeDlg;
class RecordPlanDlg;
class HddManageDlg;

class IVSConsole : public DropShadowWidget {
    Q_OBJECT
public:
    IVSConsole(const char* ip, int port, const char* user, const char* password, QWidget* parent);
    ~IVSConsole() override;

    // The error box's text of a refused login; empty for the codes retried silently.
    static QString LoginErrorText(int code);
    bool isClosed() const { return closed_; }
    int request() const { return request_.load(); }
    // The waiting animation runs: an operation's outcome is still awaited.
    bool busy() const;
    int currentToolId() const { return toolId_.load(); }
    IVSDlg* currentPage() const { return page_; }
    QTreeView* tree() const { return tree_; }
    TreeModel* model() const { return model_; }

public slots:
    void close_dlg();
    void update_scroll_area(const QModelIndex& index);
    void tree_view_click(const QModelIndex& index);
    void show_state();
    void timer_movie();
    void timer_operate();
    void save_config();
    void get_config();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct PageOps;
    const PageOps& opsFor(int toolId) const;
    IVSDlg* pageFor(int toolId) const;
    void startMovie(int intervalMs);
    void stopMovie();
    void showError(const QString& text);
    void startRequest(int request);
    // Runs fn in the GUI thread while the worker waits; false when the console closes first.
    bool runInGui(const std::function<void()>& fn);

    PushButton* exit_;
    QLabel* title_;
    QTreeView* tree_;
    TreeModel* model_;
    ItemDelegate* delegate_;
    VersionDlg* version_;
    AutoMaintenancedlg* maintenance_;
    TcpIpDlg* net_;
    EncodeDlg* encode_;
    RecordPlanDlg* plan_;
    HddManageDlg* disk_;
    IVSDlg* page_;
    QLabel* movieLabel_;
    QMovie* movie_;
    QTimer* movieTimer_;
    QThread* worker_ = nullptr;
    QTimer* operateTimer_ = nullptr;
    std::atomic<int> toolId_{-1};
    std::atomic<int> request_{-1};
    bool closed_ = false;

    std::mutex handoffMutex_;
    std::condition_variable handoffCv_;
    bool closing_ = false;
};

} // namespace vistaconf
