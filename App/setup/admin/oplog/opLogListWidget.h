#pragma once

#include "LogRecords.h"
#include "records/ShellRecords.h"

#include <QModelIndex>
#include <QWidget>

#include <functional>
#include <vector>

class LayoutPushButton;
class LogItemLabel;
class QColor;
class QLabel;
class QLineEdit;
class QTableWidget;
class ZPressButton;

// The operation log entries of the last search, 50 a page newest first, with the pager
// and the spreadsheet export. Only the shown page is held; every page is read from the
// database under the search's id bound, so entries written meanwhile change nothing.
class opLogListWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageRows = 50;
    enum Pager { First = 0, Prev = 1, Next = 2, Last = 3 };

    explicit opLogListWidget(QWidget* parent = nullptr);
    ~opLogListWidget() override;

    void searchLog(SearchEventInfo& condition);
    void clearLogList();

    // Tests choose the export file here; normally Qt's own save dialog asks the operator.
    using FileChooser = std::function<QString()>;
#ifdef ORVANE_TEST_HOOKS
    static void setFileChooser(FileChooser chooser);
#endif

    int total() const { return m_total; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    QString pageText() const;
    QTableWidget* table() const { return m_table; }
    QLineEdit* pageEdit() const { return m_pageEdit; }
    QLabel* pageLabel() const { return m_pageLabel; }
    LayoutPushButton* pagerButton(int which) const { return m_pager[which]; }
    ZPressButton* exportAllButton() const { return m_exportAll; }
    ZPressButton* exportPageButton() const { return m_exportPage; }
    LogItemLabel* rowLabel(int row) const;

public slots:
    void onClickedJumpToPage();
    void onClickedChangePage();
    void onClickedExportThisPage();
    void onSlotTablePressed(const QModelIndex& index);
    void onClickedFavorateItem(int row, bool favorite);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addLogItem(int row, OpLogRecord* record);
    static void setLabelColour(QLabel* label, const QColor& colour);
    void showRows(OpLogRecord* logs, int count);
    void jumpTo(int page);
    void changePage(int page, int step);
    void clearTable();
    void showPageLabel();
    void exportThisPage(const QString& path);
    void exportAll(const QString& path);
    void initStyle();
    void initText();

    OpLogRecord m_filter;
    std::vector<OpLogRecord> m_rows;
    int m_pageCount = 0;
    int m_currentPage = 1;
    int m_total = 0;
    QTableWidget* m_table = nullptr;
    QWidget* m_bar = nullptr;
    LayoutPushButton* m_pager[4] = {};
    QLineEdit* m_pageEdit = nullptr;
    QLabel* m_pageLabel = nullptr;
    ZPressButton* m_exportAll = nullptr;
    ZPressButton* m_exportPage = nullptr;
};
