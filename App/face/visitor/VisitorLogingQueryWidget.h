#pragma once

#include "VisitSheetExport.h"
#include "visitor/VisitorRecords.h"

#include <QMutex>
#include <QWidget>

#include <functional>
#include <vector>

class LayoutPushButton;
class PushButton;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The "Access record" tab: the visit log by name, pass reason and time range, in pages of
// 50 rows, and its export to an ".xlsx" workbook (the shown page or the whole result).
class VisitorLogingQueryWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageRows = 50;

    explicit VisitorLogingQueryWidget(QWidget* parent = nullptr);
    ~VisitorLogingQueryWidget() override;

    void setStopTimeNow();
    void insertRecordRow(int row, const VisitQueryRecord* record);

    // Where the export asks for its file (the suggested path in, the chosen path out;
    // empty for none). Qt's own save dialog unless set.
    using SaveChooser = std::function<QString(const QString& suggested)>;
#ifdef ORVANE_TEST_HOOKS
    void setSaveChooser(SaveChooser chooser) { m_chooser = std::move(chooser); }
#endif

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int resultCount();
    QTableWidget* table() const { return m_table; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QComboBox* typeBox() const { return m_typeBox; }
    QDateTimeEdit* startEdit() const { return m_startEdit; }
    QDateTimeEdit* stopEdit() const { return m_stopEdit; }
    QLineEdit* pageEdit() const { return m_pageEdit; }
    QLabel* totalLabel() const { return m_totalLabel; }
    QPushButton* exportButton() const { return m_exportPage; }
    QPushButton* exportAllButton() const { return m_exportAll; }

public slots:
    void onclickedSearchLoginInfo();
    void onclickedGotoPage();
    void onclickedPrevPage();
    void onclickedNextPage();
    void onclickedFirstPage();
    void onclickedLastPage();
    void onclickedExportPage();
    void onclickedExportAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initUi();
    void showPage(int page);
    void clearResults();
    QString chooseFile();
    void exportRows(int count, const std::function<VisitSheetExport::Row(int)>& rowAt, bool all);

    QMutex m_lock;
    std::vector<VisitQueryRecord> m_results;
    int m_currentPage = 1;
    int m_totalPages = 0;
    SaveChooser m_chooser;

    QLabel* m_title = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_typeBox = nullptr;
    QDateTimeEdit* m_startEdit = nullptr;
    QDateTimeEdit* m_stopEdit = nullptr;
    PushButton* m_search = nullptr;
    QTableWidget* m_table = nullptr;
    QLineEdit* m_pageEdit = nullptr;
    PushButton* m_jump = nullptr;
    QLabel* m_totalLabel = nullptr;
    LayoutPushButton* m_first = nullptr;
    LayoutPushButton* m_prev = nullptr;
    LayoutPushButton* m_next = nullptr;
    LayoutPushButton* m_last = nullptr;
    QPushButton* m_exportPage = nullptr;
    QPushButton* m_exportAll = nullptr;
};
