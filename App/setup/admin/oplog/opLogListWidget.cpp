/*
 * Shows the operation log one page at a time and exports the page or the whole search result.
 * searchLog fixes a filter, total and page count in m_filter, m_total and m_pageCount; all later
 * paging and exporting reads under them. Each page read goes through showRows, which copies the
 * entries into m_rows and points the row labels into that storage, after which the database's
 * array is freed. Neighbouring pages are read from the edge of the shown rows, jumps by offset.
 * Exports hand OpLogSheet a source: the labels' records for a page, a database walk for
 * everything.
 */
#include "opLogListWidget.h"

#include "dialogs/FileChooser.h"
#include "LogItemLabel.h"
#include "OpLogSheet.h"
#include "OpLogTexts.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "buttons/LayoutPushButton.h"
#include "dialogs/ZMessageBox.h"
#include "hostservices/DarkScrollBar.h"
#include "hostservices/UiFont.h"
#include "picturebuttons/ZPressButton.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using SqlRecordText::copy;
using SqlRecordText::text;

namespace {

// One chooser shared by all widgets of this class. While it is empty, onClickedExportThisPage
// opens the real file dialog.
opLogListWidget::FileChooser& fileChooser()
{
    static opLogListWidget::FileChooser chooser;
    return chooser;
}

// The caller passes the new item to the table with setItem, which takes ownership.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

#ifdef ORVANE_TEST_HOOKS
void opLogListWidget::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}
#endif

opLogListWidget::opLogListWidget(QWidget* parent) : QWidget(parent)
{
    m_table = new QTableWidget(0, 4, this);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(m_bar);
    // Same order as the tips in initText: a button's picture and tip share its index in m_pager.
    const char* pictures[4] = {":/common/first-page", ":/common/prev-page", ":/common/next-page", ":/common/last-page"};
    for (int i = 0; i < 4; ++i) {
        m_pager[i] = new LayoutPushButton(m_bar);
        m_pager[i]->setPixName(QString::fromLatin1(pictures[i]));
        m_pager[i]->setIconMode(true);
    }
    m_pageEdit = new QLineEdit(QStringLiteral("1"), m_bar);
    m_pageEdit->setFixedWidth(50);
    m_pageEdit->setAlignment(Qt::AlignCenter);
    // Lets eventFilter catch Enter in the page box.
    m_pageEdit->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    m_pageLabel = new QLabel(m_bar);
    m_exportAll = new ZPressButton(m_bar);
    m_exportPage = new ZPressButton(m_bar);
    const QColor selected = Theme::instance()->selectedColor();
    for (ZPressButton* b : {m_exportAll, m_exportPage}) {
        b->setButtonColors(selected, selected, Qt::white);
        b->setFixedSize(100, 24);
    }
    barLayout->addWidget(m_pager[First]);
    barLayout->addWidget(m_pager[Prev]);
    barLayout->addWidget(m_pageEdit);
    barLayout->addWidget(m_pager[Next]);
    barLayout->addWidget(m_pager[Last]);
    barLayout->addWidget(m_pageLabel);
    barLayout->addStretch();
    barLayout->addWidget(m_exportAll);
    barLayout->addWidget(m_exportPage);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_table);
    layout->addWidget(m_bar);

    initText();
    initStyle();
    connect(m_pager[First], &QPushButton::clicked, this, &opLogListWidget::onClickedJumpToPage);
    connect(m_pager[Last], &QPushButton::clicked, this, &opLogListWidget::onClickedJumpToPage);
    connect(m_pager[Prev], &QPushButton::clicked, this, &opLogListWidget::onClickedChangePage);
    connect(m_pager[Next], &QPushButton::clicked, this, &opLogListWidget::onClickedChangePage);
    // Both export buttons share one slot, which tells them apart by sender().
    connect(m_exportAll, &QPushButton::clicked, this, &opLogListWidget::onClickedExportThisPage);
    connect(m_exportPage, &QPushButton::clicked, this, &opLogListWidget::onClickedExportThisPage);
    connect(m_table, &QTableWidget::pressed, this, &opLogListWidget::onSlotTablePressed);
}

opLogListWidget::~opLogListWidget()
{
    // Runs while the child widgets still exist; QWidget's destructor deletes them afterwards.
    clearLogList();
}

void opLogListWidget::initText()
{
    m_table->setHorizontalHeaderLabels({tr("No"), tr("Time"), tr("Type"), tr("Detail")});
    const QString tips[4] = {tr("First"), tr("PrevPage"), tr("NextPage"), tr("Last")};
    for (int i = 0; i < 4; ++i)
        m_pager[i]->setToolTip(tips[i]);
    m_exportPage->setText(tr("Export Page"));
    m_exportAll->setText(tr("Export All"));
    m_pageLabel->clear();
}

void opLogListWidget::initStyle()
{
    Theme* theme = Theme::instance();
    setFont(QFont(UiFont::family()));
    const QColor selected = theme->selectedColor();
    m_table->setStyleSheet(QStringLiteral("QTableWidget{ background:%1; alternate-background-color:#2b374a; color:white; }"
                                          "QTableWidget::item:selected{ background:%2; }"
                                          "QHeaderView::section{ background:%3; color:white; min-height:30px; border:none; }")
                               .arg(theme->contentColor().name(), selected.name(), theme->labelBgColor().name()) +
                           darkVerticalScrollBarSheet());
    // Makes the plain widget paint the background given in its style sheet.
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setStyleSheet(QStringLiteral("QWidget{ background:%1; } QLabel{ color:white; }"
                                        "QLineEdit{ color:white; background:transparent; border:1px solid white; }")
                             .arg(theme->titleColor().name()));
}

// With 120 entries in pages of 50, the second page reads "page 2 of 3, total 120".
QString opLogListWidget::pageText() const
{
    if (m_total == 0)
        return tr("no records");
    return tr("page %1 of %2, total %3").arg(m_currentPage).arg(m_pageCount).arg(m_total);
}

void opLogListWidget::showPageLabel()
{
    m_pageLabel->setText(pageText());
}

// Null when the row does not exist or holds no such label, so callers check the result.
LogItemLabel* opLogListWidget::rowLabel(int row) const
{
    return qobject_cast<LogItemLabel*>(m_table->cellWidget(row, 0));
}

void opLogListWidget::searchLog(SearchEventInfo& condition)
{
    // Resets the previous search first, so one that finds nothing leaves an empty table and page
    // 0.
    clearLogList();
    OpLogRecord filter;
    copy(filter.searchBegin, condition.startTime.toLocal8Bit());
    copy(filter.searchEnd, condition.endTime.toLocal8Bit());
    // alarmType wins when positive, then dealResult, else 0: alarmType 0 with dealResult 1004
    // filters for type 1004.
    filter.type = condition.alarmType > 0 ? condition.alarmType : (condition.dealResult > 0 ? condition.dealResult : 0);
    SqlLogDatabase* db = SqlLogDatabase::instance();
    // Every page of this search is read under today's largest id: entries written while
    // the operator pages move neither the pages nor the total.
    filter.searchMaxId = db->maxLogId();
    m_filter = filter;
    // A largest id of 0 means there is nothing to count, so the query is skipped.
    m_total = filter.searchMaxId > 0 ? db->countLogs(filter) : 0;
    // Rounds up: at 50 rows a page, 120 entries give (120 + 49) / 50 = 3 pages, and none give 0.
    m_pageCount = (m_total + kPageRows - 1) / kPageRows;
    m_pageEdit->setText(QStringLiteral("1"));
    OpLogRecord* logs = nullptr;
    int count = 0;
    if (m_total > 0)
        db->queryLogsPage(m_filter, 0, kPageRows, &logs, &count, m_total);
    // Stays 0 when nothing was read, and changePage refuses to step from page 0.
    if (count > 0)
        m_currentPage = 1;
    showRows(logs, count);
    // Can be freed at once because showRows has made its own copies.
    SqlLogDatabase::freeLogs(logs, count);
    showPageLabel();
}

// Replaces the shown page with copies of the given entries; null logs with count 0 empties the
// table. The labels hold pointers into m_rows, so whatever refills that vector must also repoint
// or remove every label, as the steps below do.
void opLogListWidget::showRows(OpLogRecord* logs, int count)
{
    // The rows of the last page are reused: a page change only rewrites their texts and
    // points their labels at the new entries (making 50 rows of widgets anew on every page
    // costs many times what reading the page does).
    m_rows.assign(logs, logs + qMax(0, count));
    const int n = static_cast<int>(m_rows.size());
    // Surplus rows go from the end, so those kept still carry the right numbers.
    while (m_table->rowCount() > n)
        m_table->removeRow(m_table->rowCount() - 1);
    // Going from 50 rows to a page of 20 removes 30 and reuses 20; going back reuses 20 and adds
    // 30.
    const int reused = m_table->rowCount();
    QAbstractItemModel* model = m_table->model();
    // A page holds a handful of types: each one's text is looked up once.
    QHash<int, QString> typeTexts;
    {
        // One change notice for the page instead of one per cell: each notice walks the
        // view's and the table's receivers, and 150 of them cost more than reading the page.
        const QSignalBlocker quiet(model);
        // Columns 1 to 3 are sure to have items here, because addLogItem gave them to each row.
        // The row number needs no rewriting: row i still shows i + 1.
        for (int i = 0; i < reused; ++i) {
            OpLogRecord* record = &m_rows[static_cast<size_t>(i)];
            if (LogItemLabel* label = rowLabel(i)) {
                label->setRecord(record);
                // Undoes the black that a press gave the selected row on the page before.
                setLabelColour(label, Qt::white);
            }
            m_table->item(i, 1)->setText(text(record->alarmtime));
            auto type = typeTexts.find(record->type);
            if (type == typeTexts.end())
                type = typeTexts.insert(record->type, OpLogTexts::typeText(record->type));
            m_table->item(i, 2)->setText(*type);
            m_table->item(i, 3)->setText(text(record->log));
        }
    }
    // Sent after the blocker's scope has ended, or it would be swallowed too; without it the view
    // would not learn of the new texts. Column 0 is left out, as its labels are widgets that
    // repaint themselves.
    if (reused > 0)
        emit model->dataChanged(model->index(0, 1), model->index(reused - 1, 3));
    for (int i = reused; i < n; ++i)
        addLogItem(i, &m_rows[static_cast<size_t>(i)]);
}

// Inserts one row with its label and three items. The label keeps the bare pointer, so record must
// live as long as the row does; showRows passes an element of m_rows.
void opLogListWidget::addLogItem(int row, OpLogRecord* record)
{
    if (!record || row < 0)
        return;
    m_table->insertRow(row);
    auto* label = new LogItemLabel();
    label->setAlignment(Qt::AlignCenter);
    setLabelColour(label, Qt::white);
    label->setRecord(record);
    // The table takes ownership of the label, which was made without a parent.
    m_table->setCellWidget(row, 0, label);
    m_table->setItem(row, 1, cell(text(record->alarmtime), Qt::AlignCenter));
    m_table->setItem(row, 2, cell(OpLogTexts::typeText(record->type), Qt::AlignCenter));
    m_table->setItem(row, 3, cell(text(record->log), Qt::AlignLeft | Qt::AlignVCenter));
    // The rows from the new one on are numbered again (appending renumbers only itself).
    for (int r = row; r < m_table->rowCount(); ++r) {
        if (LogItemLabel* l = rowLabel(r))
            l->setText(QString::number(r + 1));
    }
}

void opLogListWidget::setLabelColour(QLabel* label, const QColor& colour)
{
    // A palette, not a style sheet: a sheet per label costs a parse and a polish on every
    // row of every page.
    QPalette p = label->palette();
    // An unchanged colour returns early and spares the label a palette change.
    if (p.color(QPalette::WindowText) == colour)
        return;
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void opLogListWidget::clearTable()
{
    // The table is emptied before m_rows, because its labels point into that vector.
    m_table->clearContents();
    m_table->setRowCount(0);
    m_rows.clear();
}

// Returns to the state before any search: blank filter, no pages, page 0. With m_total at 0,
// exportAll does nothing.
void opLogListWidget::clearLogList()
{
    clearTable();
    m_filter = OpLogRecord();
    m_pageCount = 0;
    m_currentPage = 0;
    m_total = 0;
    m_pageEdit->setText(QStringLiteral("1"));
    m_pageLabel->setText(tr("no records"));
}

// At the first or last page the matching button does nothing, so no query is made.
void opLogListWidget::onClickedChangePage()
{
    QObject* from = sender();
    if (from == m_pager[Next] && m_currentPage < m_pageCount)
        changePage(m_currentPage, 1);
    else if (from == m_pager[Prev] && m_currentPage > 1)
        changePage(m_currentPage, -1);
}

// page is the page now shown and step is 1 or -1. Both page and target must lie within 1 to
// m_pageCount: on page 3 of 3, a step of 1 gives 4 and is refused.
void opLogListWidget::changePage(int page, int step)
{
    if (page < 1 || page > m_pageCount)
        return;
    const int target = page + step;
    if (target < 1 || target > m_pageCount)
        return;
    // The next page starts just past the shown page's last (time, id), the previous one
    // just before its first: read along the index, whatever the depth.
    OpLogRecord* logs = nullptr;
    int count = 0;
    SqlLogDatabase* db = SqlLogDatabase::instance();
    // With no shown row to start from, the page is read by offset instead. The edge row is an
    // element of m_rows, so the query must come before showRows replaces them.
    if (!m_rows.empty())
        db->queryLogsBeside(m_filter, step > 0 ? m_rows.back() : m_rows.front(), step > 0, kPageRows, &logs, &count);
    else
        db->queryLogsPage(m_filter, (target - 1) * kPageRows, kPageRows, &logs, &count, m_total);
    m_currentPage = target;
    showRows(logs, count);
    SqlLogDatabase::freeLogs(logs, count);
    m_pageEdit->setText(QString::number(m_currentPage));
    showPageLabel();
}

// Serves the First and Last buttons and, called directly from eventFilter, the typed page number.
void opLogListWidget::onClickedJumpToPage()
{
    QObject* from = sender();
    bool ok = false;
    int target = m_pageEdit->text().toInt(&ok, 10);
    // Text that is no number becomes 0, which ends below unless First or Last sets the target.
    if (!ok)
        target = 0;
    // Any other caller, including a direct call where sender() is null, keeps the typed number.
    if (from && from == m_pager[First])
        target = 1;
    else if (from && from == m_pager[Last])
        target = m_pageCount;
    // Also covers Last when there are no pages, as m_pageCount is then 0.
    if (target <= 0)
        return;
    jumpTo(target);
}

// Reads by offset, since an arbitrary page has no neighbouring rows on screen to start from: at 50
// rows a page, page 3 begins at offset 100. page must be at least 1, or the offset turns negative.
void opLogListWidget::jumpTo(int page)
{
    OpLogRecord* logs = nullptr;
    int count = 0;
    if (m_total > 0)
        SqlLogDatabase::instance()->queryLogsPage(m_filter, (page - 1) * kPageRows, kPageRows, &logs, &count, m_total);
    m_currentPage = page;
    showRows(logs, count);
    SqlLogDatabase::freeLogs(logs, count);
    m_pageEdit->setText(QString::number(page));
    showPageLabel();
}

bool opLogListWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad; both count.
        if (key->key() == Qt::Key_Enter || key->key() == Qt::Key_Return) {
            bool ok = false;
            const int n = m_pageEdit->text().toInt(&ok, 10);
            // The range is checked here because the slot reads the text again and tests only for a
            // positive number.
            if (ok && n >= 1 && n <= m_pageCount)
                onClickedJumpToPage();
            else
                ZMessageBox::showMessage(tr("Invalid page number!"), ZMessageBox::Ok);
            // Consumes the key, whether the number was good or not, so the line edit does not
            // handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void opLogListWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Splits the width in tenths: 1000 gives 100, 200, 200 and 400, and the stretched last section
    // takes what is left.
    const int w = width();
    m_table->setColumnWidth(0, w / 10);
    m_table->setColumnWidth(1, w * 2 / 10);
    m_table->setColumnWidth(2, w * 2 / 10);
    m_table->setColumnWidth(3, w * 4 / 10);
}

void opLogListWidget::onSlotTablePressed(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The number labels are widgets, so the table's selection does not recolour them. The pressed
    // row turns black and all others white, which also clears the earlier choice.
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (LogItemLabel* label = rowLabel(r))
            setLabelColour(label, r == index.row() ? Qt::black : Qt::white);
    }
}

void opLogListWidget::onClickedFavorateItem(int row, bool favorite)
{
    if (row < 0 || row > kPageRows)
        return;
    m_table->selectRow(row);
    LogItemLabel* label = rowLabel(row);
    if (!label || !label->record())
        return;
    // Written through the label's pointer, so the entry in m_rows changes too and the database
    // call receives the updated record.
    label->record()->favorite = favorite ? 1 : 0;
    SqlLogDatabase::instance()->setLogFavorite(*label->record());
}

void opLogListWidget::onClickedExportThisPage()
{
    // Works only when triggered by a button's signal; a direct call has no sender and returns.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    QString chosen;
    if (fileChooser()) {
        chosen = fileChooser()();
    } else {
        chosen = ::FileChooser::saveFileName(
            this, tr("Save File"), QStringLiteral("./") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")),
            tr("Save Excel Files (*.xlsx)"), QFileDialog::DontUseNativeDialog);
    }
    // An empty name means no file was chosen, so nothing is written and no message appears.
    if (chosen.isEmpty())
        return;
    const QString path = OpLogSheet::withExtension(chosen);
    if (button == m_exportPage)
        exportThisPage(path);
    else if (button == m_exportAll)
        exportAll(path);
}

// Exports the rows as the table holds them, without a new query. An empty path falls back to a
// name made from the current time, relative to the working directory; an empty table ends without
// a message.
void opLogListWidget::exportThisPage(const QString& path)
{
    if (m_table->rowCount() == 0)
        return;
    const QString target = path.isEmpty() ? QStringLiteral("exportlog_%1.xlsx").arg(QDateTime::currentDateTime().toString(
                                                QStringLiteral("yyyyMMddhhmmss")))
                                          : path;
    QString error;
    const bool written = OpLogSheet::write(
        target,
        [this](const std::function<void(const OpLogRecord&)>& write) {
            for (int r = 0; r < m_table->rowCount(); ++r) {
                if (LogItemLabel* label = rowLabel(r)) {
                    if (label->record())
                        write(*label->record());
                }
            }
            // The entries are already in memory, so this source has no failure to report.
            return true;
        },
        &error);
    ZMessageBox::showMessage(written ? tr("Succeed to export!") : error, ZMessageBox::Ok);
}

void opLogListWidget::exportAll(const QString& path)
{
    if (m_total <= 0)
        return;
    // Refused before any work; otherwise OpLogSheet::write would walk all the entries only to
    // discard the sheet.
    if (m_total > OpLogSheet::kMaxRows) {
        ZMessageBox::showMessage(tr("Too many entries for one sheet: at most %1 can be exported!").arg(OpLogSheet::kMaxRows),
                                 ZMessageBox::Ok);
        return;
    }
    const QString target = path.isEmpty() ? QStringLiteral("exportall_%1.xlsx").arg(QDateTime::currentDateTime().toString(
                                                QStringLiteral("yyyyMMddhhmmss")))
                                          : path;
    QString error;
    // Includes searchMaxId, so the export covers the same range of ids as the list and leaves out
    // entries logged since the search.
    const OpLogRecord filter = m_filter;
    const bool written = OpLogSheet::write(
        target,
        [&filter](const std::function<void(const OpLogRecord&)>& write) {
            // The inner true asks for the next entry. The result of forEachLog becomes the
            // source's own, so a false from it makes write drop the sheet.
            return SqlLogDatabase::instance()->forEachLog(filter, [&write](const OpLogRecord& record) {
                write(record);
                return true;
            });
        },
        &error);
    ZMessageBox::showMessage(written ? tr("Succeed to export!") : error, ZMessageBox::Ok);
}
