#pragma once

#include "AlarmExportJob.h"
#include "alarm/EventDBInfo.h"
#include "records/ShellRecords.h"

#include <QList>
#include <QMutex>
#include <QWidget>

#include <functional>
#include <memory>

class BusyWidget;
class EventGradeWidget;
class LayoutPushButton;
class QLabel;
class QLineEdit;
class QTimer;
class QTableWidget;
class ZPressButton;

// The event table of the history page: every marked alarm pinned on top, then (in a
// search) the favourite and the other matching alarms, 50 rows a page; pager and export.
class LeftEventListWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageRows = 50;
    enum Section { Marked = 0, Favourite = 1, Normal = 2 };

    explicit LeftEventListWidget(QWidget* parent = nullptr);
    ~LeftEventListWidget() override;

    void clearList();

    // Tests choose the export file here; normally the save dialog asks the operator.
    using FileChooser = std::function<QString()>;
#ifdef ORVANE_TEST_HOOKS
    static void setFileChooser(FileChooser chooser);
#endif

    int mode() const { return m_mode; }
    qint64 total() const { return m_total; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int topId() const { return m_topId; }
    qint64 sectionCountOf(int section) const { return m_counts[section]; }
    QString pageText() const;
    QTableWidget* table() const { return m_table; }
    QLineEdit* pageEdit() const { return m_pageEdit; }
    LayoutPushButton* pagerButton(int i) const { return m_pager[i]; }
    ZPressButton* exportAllButton() const { return m_exportAll; }
    ZPressButton* exportPageButton() const { return m_exportPage; }
    EventGradeWidget* gradeCell(int row) const;
    bool isExporting() const { return m_exporting; }
    // What an export shows while it runs ("Reading alarms 4096 of 10000" …).
    QString exportProgressText() const;

signals:
    void signalTurntoHandlePage(const EventDBInfo& record, bool bShowPop);
    // After an export: the file, and whether it was written.
    void exportFinished(const QString& path, bool written);
    // An export's progress as the page shows it.
    void exportProgress(int step, qint64 done, qint64 total);

public slots:
    void onClickedChangePage();
    void onClickedExportThisPage();
    void onDoubleClickedTableItem(int row, int column);
    void onSlotShowDealWithWidget(int row, bool checked);
    void onClickedSearchLog(const SearchEventInfo& condition);
    void onClickedJumpToPage();
    void onClickedFavorateItem(int id, bool checked);
    void TopFixedMarkedAlarm();
    void onSlotEventChanged(EventDBInfo info);
    // Moves to a page as the pager does (for "First", "Last" and the page edit).
    void jumpTo(int page);
    void exportRows(bool all, const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    EventDBInfo sectionFilter(int section) const;
    qint64 sectionStart(int section) const;
    qint64 sectionCount(int section) const;
    void countSection(int section);
    void loadSection(int section, int page);
    void loadPage(int page);
    void freeSections();
    void removeRows();
    void addRow(int row, const EventDBInfo& record, bool marked);
    void showPageText();
    void startExport(const QString& path, const std::function<QString()>& work);
    void showExportProgress();

    int m_mode = 0;
    SearchEventInfo m_condition;
    qint64 m_total = 0;
    qint64 m_counts[3] = {0, 0, 0};
    int m_topId = 0;
    int m_pageCount = 0;
    int m_currentPage = 0;
    QMutex m_lock;
    QList<EventDBInfo*> m_sections[3];
    QTableWidget* m_table = nullptr;
    LayoutPushButton* m_pager[4] = {};
    QLineEdit* m_pageEdit = nullptr;
    QLabel* m_pageLabel = nullptr;
    ZPressButton* m_exportAll = nullptr;
    ZPressButton* m_exportPage = nullptr;
    BusyWidget* m_busy = nullptr;
    QLabel* m_exportProgress = nullptr;
    QTimer* m_progressTimer = nullptr;
    std::shared_ptr<AlarmExportJob::Progress> m_exportState;
    bool m_exporting = false;
};
