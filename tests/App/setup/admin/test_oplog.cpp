// The operation log list: paging under a search's id bound, the page box, the type texts,
// the query plans of its statements and the spreadsheet export read back from the sheet XML.
#include "timeinput/DoubleHCalendarWidget.h"
#include "support/AdminTestSupport.h"
#include "support/ShellTestSupport.h"

#include "LogItemLabel.h"
#include "OpLogSheet.h"
#include "SqlLogDatabase.h"
#include "buttons/LayoutPushButton.h"
#include "opLogListWidget.h"
#include "opLogMainWidget.h"
#include "opLogRightWidget.h"
#include "picturebuttons/ZPressButton.h"
#include "timeinput/ZTimeEdit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using admintest::sqlite;
using shelltest::ModalCloser;

namespace {

// n entries of a type, one a second from base, texts "entry <k>" (k from 1).
void insertEntries(int n, int type = 1001, const QString& base = QStringLiteral("2026-12-01 08:00:00"),
                   int firstNumber = 1)
{
    // The recursive query puts out its first row, i=0, before it tests the bound, so without this
    // return a call with n=0 would still insert one entry. PagesOfFifty depends on it for its case
    // without matches.
    if (n <= 0)
        return;
    // k runs from 0 to n-1 and i serves both as the offset in seconds and as part of the number in
    // the text. With n=120 and the default base, entry 1 is stamped 08:00:00 and entry 120 is
    // stamped 08:01:59, so a higher number is also a later time. The strftime letters after % pass
    // through arg() unchanged, since it replaces just % followed by a digit.
    sqlite(QStringLiteral("with recursive k(i) as (select 0 union all select i+1 from k where i+1<%1) "
                          "insert into table_log (devid,chanid,type,alarmtime,user,log,favorite) "
                          "select 0,0,%2,strftime('%Y-%m-%d %H:%M:%S','%3','+'||i||' seconds'),'admin',"
                          "'entry '||(i+%4),0 from k;")
               .arg(n)
               .arg(type)
               .arg(base)
               .arg(firstNumber));
}

// The condition spans the whole of 1 December 2026, the day on which most tests here put their
// entries. Type 0 sets no limit on the type: TypeTextsAndTypeSearch finds all seven of its types
// with it.
SearchEventInfo december(int type = 0)
{
    SearchEventInfo c;
    c.startTime = QStringLiteral("2026-12-01 00:00:00");
    c.endTime = QStringLiteral("2026-12-01 23:59:59");
    c.alarmType = type;
    return c;
}

// Reads one column of the page on show, top to bottom. Column 0 holds a label widget per row and
// is read through rowLabel(), where a missing label gives an empty text; other columns are read
// from table items, which must exist in each row.
QStringList rows(opLogListWidget& list, int column)
{
    QStringList out;
    for (int r = 0; r < list.table()->rowCount(); ++r) {
        if (column == 0)
            out << (list.rowLabel(r) ? list.rowLabel(r)->text() : QString());
        else
            out << list.table()->item(r, column)->text();
    }
    return out;
}

// Types a text into the page box and confirms it with Enter; returns the notices.
QStringList typePage(opLogListWidget& list, const QString& text)
{
    list.pageEdit()->setText(text);
    // The closer is set up before the key press because a modal notice opens, and has to be
    // answered, while keyClick() is still running. Its texts are complete once the key press has
    // returned.
    ModalCloser closer;
    QTest::keyClick(list.pageEdit(), Qt::Key_Return);
    return closer.texts();
}

// Looks for a part of a text, so that the tests don't depend on the rest of a notice's wording. An
// empty list gives false, which makes a notice that failed to appear fail the check too.
bool anyContains(const QStringList& texts, const QString& part)
{
    for (const QString& t : texts) {
        if (t.contains(part))
            return true;
    }
    return false;
}

// The program folder and its database last for the whole suite, while each test gets an emptied
// log table and a new list widget. Ids, indexes and files written by one test can therefore be met
// by the next, so tests compare texts and counts, not ids.
class OpLogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { folder = admintest::prepareProgram(); }
    static void TearDownTestSuite() { admintest::releaseProgram(folder); }
    void SetUp() override
    {
        // The rows go before the list is built, so the widget starts on an empty table whatever
        // the test before it left there.
        sqlite(QStringLiteral("delete from table_log;"));
        list = std::make_unique<opLogListWidget>();
        list->resize(900, 600);
    }
    void TearDown() override
    {
        list.reset();
        // The file chooser is static and outlives the widget. Without this reset the path set by
        // exportWith() would still be answered in the following test.
        opLogListWidget::setFileChooser({});
    }

    static QTemporaryDir* folder;
    std::unique_ptr<opLogListWidget> list;
};
QTemporaryDir* OpLogTest::folder = nullptr;

// Checks the page arithmetic at its edges: 50 matches fill one page exactly, 51 open a second page
// with a single row, and 120 give two full pages and 120 - 100 = 20 rows on the third.
TEST_F(OpLogTest, PagesOfFifty)
{
    struct Case
    {
        int matches;
        const char* label;
        int pages;
        int lastPageRows;
    };
    const Case cases[] = {
        {0, "no records", 0, 0},
        {50, "page 1 of 1, total 50", 1, 50},
        {51, "page 1 of 2, total 51", 2, 1},
        {120, "page 1 of 3, total 120", 3, 20},
    };
    for (const Case& c : cases) {
        sqlite(QStringLiteral("delete from table_log;"));
        insertEntries(c.matches);
        // These seven lie on the day before. If the lower time bound were dropped, the totals in
        // the labels would come out seven too high.
        insertEntries(7, 1001, QStringLiteral("2026-11-30 08:00:00")); // outside the range
        SearchEventInfo condition = december();
        list->searchLog(condition);
        EXPECT_EQ(list->pageLabel()->text(), QString::fromLatin1(c.label)) << c.matches;
        EXPECT_EQ(list->pageEdit()->text(), "1");
        EXPECT_EQ(list->pageCount(), c.pages);
        EXPECT_EQ(list->table()->rowCount(), qMin(50, c.matches));
        // Without matches there is no first or last row to compare, and last() must not be called
        // on an empty list. EmptySearchPager covers the buttons in that state.
        if (c.matches == 0)
            continue;
        // Newest first, numbered from 1 on every page.
        EXPECT_EQ(rows(*list, 3).value(0), QStringLiteral("entry %1").arg(c.matches));
        EXPECT_EQ(rows(*list, 0).value(0), "1");
        list->pagerButton(opLogListWidget::Last)->click();
        EXPECT_EQ(list->currentPage(), c.pages);
        EXPECT_EQ(list->table()->rowCount(), c.lastPageRows);
        EXPECT_EQ(rows(*list, 0).value(0), "1");
        // Entry 1 has the earliest time, so in newest-first order it closes the last page, however
        // many pages there are.
        EXPECT_EQ(rows(*list, 3).last(), "entry 1");
    }
}

TEST_F(OpLogTest, NextAndPrevReadTheNeighbouringPages)
{
    insertEntries(120);
    SearchEventInfo condition = december();
    list->searchLog(condition);
    list->pagerButton(opLogListWidget::Prev)->click(); // on page 1: nothing
    EXPECT_EQ(list->currentPage(), 1);
    list->pagerButton(opLogListWidget::Next)->click();
    EXPECT_EQ(list->pageLabel()->text(), "page 2 of 3, total 120");
    EXPECT_EQ(list->pageEdit()->text(), "2");
    // Page 2 holds the matches at places 51 to 100 counted from the newest: 120 - 50 = 70 at the
    // top and 120 - 99 = 21 at the bottom.
    EXPECT_EQ(rows(*list, 3).first(), "entry 70");
    EXPECT_EQ(rows(*list, 3).last(), "entry 21");
    list->pagerButton(opLogListWidget::Next)->click();
    list->pagerButton(opLogListWidget::Next)->click(); // on the last page: nothing
    EXPECT_EQ(list->currentPage(), 3);
    EXPECT_EQ(rows(*list, 3).first(), "entry 20");
    list->pagerButton(opLogListWidget::Prev)->click();
    list->pagerButton(opLogListWidget::Prev)->click();
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_EQ(rows(*list, 3).first(), "entry 120");
    EXPECT_EQ(rows(*list, 3).last(), "entry 71");
}

// With equal times the id alone has to settle the order. A pager that compared just the time
// would, at the border between two pages, skip the rest of that second or show part of it again.
TEST_F(OpLogTest, EntriesOfOneSecondPageWithoutGapsOrRepeats)
{
    insertEntries(60, 1002, QStringLiteral("2026-12-01 09:00:00"));
    // Levels the times that insertEntries() spread over a minute. The texts stay different, so
    // each row can still be told from the others.
    sqlite(QStringLiteral("update table_log set alarmtime='2026-12-01 09:00:00';"));
    SearchEventInfo condition = december();
    list->searchLog(condition);
    QStringList seen = rows(*list, 3);
    list->pagerButton(opLogListWidget::Next)->click();
    seen += rows(*list, 3);
    list->pagerButton(opLogListWidget::Prev)->click();
    EXPECT_EQ(rows(*list, 3), seen.mid(0, 50));
    // The two pages give 50 + 10 texts. If 60 are left once duplicates are removed, no entry was
    // shown twice and none was left out.
    seen.removeDuplicates();
    EXPECT_EQ(seen.size(), 60);
}

TEST_F(OpLogTest, TypedPageNumbers)
{
    insertEntries(120);
    SearchEventInfo condition = december();
    list->searchLog(condition);
    list->pagerButton(opLogListWidget::Next)->click();
    // The list stands on page 2 of 3, so a wrong jump in either direction would show. The inputs
    // are zero, a negative number, a text that is no number, and 4, the first number past the end.
    for (const char* typed : {"0", "-3", "word", "4"}) {
        const QStringList notices = typePage(*list, QString::fromLatin1(typed));
        EXPECT_TRUE(anyContains(notices, "Invalid page number!")) << typed;
        EXPECT_EQ(list->currentPage(), 2) << typed;
        EXPECT_EQ(rows(*list, 3).first(), "entry 70") << typed;
    }
    // An accepted number brings up no notice, so the empty list is part of the check.
    EXPECT_TRUE(typePage(*list, QStringLiteral("3")).isEmpty());
    EXPECT_EQ(list->currentPage(), 3);
    EXPECT_EQ(rows(*list, 3).first(), "entry 20");
    // First and Last ignore a number typed without Enter.
    list->pageEdit()->setText(QStringLiteral("2"));
    list->pagerButton(opLogListWidget::First)->click();
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_EQ(list->pageEdit()->text(), "1");
    list->pageEdit()->setText(QStringLiteral("2"));
    list->pagerButton(opLogListWidget::Last)->click();
    EXPECT_EQ(list->currentPage(), 3);
}

TEST_F(OpLogTest, EmptySearchPager)
{
    SearchEventInfo condition = december();
    list->searchLog(condition);
    // With zero pages these three buttons have nowhere to go. Each must leave the "no records"
    // label and the empty table as they are.
    for (int b : {opLogListWidget::Prev, opLogListWidget::Next, opLogListWidget::Last}) {
        list->pagerButton(b)->click();
        EXPECT_EQ(list->pageLabel()->text(), "no records");
        EXPECT_EQ(list->table()->rowCount(), 0);
    }
    list->pagerButton(opLogListWidget::First)->click();
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_EQ(list->pageLabel()->text(), "no records");
    // Even 1 is refused here, because the page count is 0, although the box itself shows 1 after
    // an empty search.
    EXPECT_TRUE(anyContains(typePage(*list, QStringLiteral("1")), "Invalid page number!"));
}

// New entries get higher ids than those present at the search, and the id bound keeps them out of
// later page reads. Without it the thirty newer entries would push each row thirty places down and
// raise the total to 150.
TEST_F(OpLogTest, LaterEntriesMoveNeitherPagesNorTotal)
{
    insertEntries(120);
    SearchEventInfo condition = december();
    list->searchLog(condition);
    list->pagerButton(opLogListWidget::Next)->click();
    const QStringList page2 = rows(*list, 3);
    // Thirty entries inside the searched range, newer than all others, written meanwhile.
    insertEntries(30, 1001, QStringLiteral("2026-12-01 10:00:00"), 1000);
    // Leaving page 2 and coming back makes the list read it again, so the comparison is with fresh
    // rows and not with those already on show.
    list->pagerButton(opLogListWidget::Next)->click();
    list->pagerButton(opLogListWidget::Prev)->click();
    EXPECT_EQ(rows(*list, 3), page2);
    EXPECT_EQ(list->pageLabel()->text(), "page 2 of 3, total 120");
    list->pagerButton(opLogListWidget::First)->click();
    EXPECT_EQ(rows(*list, 3).first(), "entry 120");
    typePage(*list, QStringLiteral("3"));
    // Page 3 has the 120 - 100 = 20 rows of the old result. Counted with the new entries there
    // would be 150 matches and the page would be full.
    EXPECT_EQ(rows(*list, 3).size(), 20);
    // A new search sees them.
    list->searchLog(condition);
    EXPECT_EQ(list->total(), 150);
}

TEST_F(OpLogTest, TypeTextsAndTypeSearch)
{
    const struct
    {
        int type;
        const char* text;
    } types[] = {{1001, "User Login"},     {1002, "User Logout"}, {1003, "Shutdown"}, {1004, "Video Download"},
                 {1005, "PTZ Control"},    {1006, "Plan Config"}, {1007, "Unknown"}};
    int second = 0;
    // Each type gets its own second, 08:00:00 to 08:00:06, written with two digits so that the
    // times sort correctly as text. The list shows the newest first, which is why the expected
    // texts are gathered from index 6 down to 0.
    for (const auto& t : types)
        insertEntries(1, t.type, QStringLiteral("2026-12-01 08:00:%1").arg(second++, 2, 10, QLatin1Char('0')));
    SearchEventInfo all = december();
    list->searchLog(all);
    QStringList expected;
    for (int i = 6; i >= 0; --i)
        expected << QString::fromLatin1(types[i].text);
    EXPECT_EQ(rows(*list, 2), expected);
    // "Exit app" in the panel finds what the list calls "Shutdown".
    opLogMainWidget page;
    page.searchPanel()->typeCombo()->setCurrentIndex(3);
    EXPECT_EQ(page.searchPanel()->typeCombo()->currentText(), "Exit app");
    page.searchPanel()->timeEdit()->setStartTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    page.searchPanel()->timeEdit()->setStopTime(QDateTime(QDate(2026, 12, 1), QTime(23, 0)));
    page.searchPanel()->searchButton()->click();
    ASSERT_EQ(page.listWidget()->table()->rowCount(), 1);
    EXPECT_EQ(page.listWidget()->table()->item(0, 2)->text(), "Shutdown");
    // A stop time before the start time is refused and the list stays.
    page.searchPanel()->timeEdit()->setStopTime(QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)));
    // The stop time just set is one second before the start time, the closest case that has to be
    // refused. The closer must be in place before the click, as in typePage().
    ModalCloser closer;
    page.searchPanel()->searchButton()->click();
    EXPECT_TRUE(anyContains(closer.texts(), "End time must be greater than or equal to start time!"));
    // The one row of the earlier search is still there, so the refusal came before the list was
    // cleared or read again.
    EXPECT_EQ(page.listWidget()->table()->rowCount(), 1);
}

// Asks SQLite how it would run each statement instead of timing it. The texts are written out here
// by hand, so a change to the SQL of the database layer has to be repeated in this test to stay
// covered.
TEST_F(OpLogTest, StatementsReadAlongTheIndexes)
{
    // The statements the list runs, as the database layer builds them.
    const QString where = QStringLiteral(" where alarmtime>='2026-12-01 00:00:00' and alarmtime<='2026-12-01 23:59:59' "
                                         "and id<=1000");
    const QString typed = QStringLiteral(" where type=1001 and alarmtime>='2026-12-01 00:00:00' "
                                         "and alarmtime<='2026-12-01 23:59:59' and id<=1000");
    const QString select = QStringLiteral("select id,devid,chanid,type,alarmtime,user,log,favorite from table_log");
    // Continues below a row with time 08:00:30 and id 30: what follows is any earlier time, or the
    // same second with a lower id. The leading alarmtime<= adds nothing to the result, but it
    // gives the index a plain range to start from, which the "or" alone doesn't.
    const QString keyset = QStringLiteral(" and alarmtime<='2026-12-01 08:00:30' and (alarmtime<'2026-12-01 08:00:30' "
                                          "or id<30)");
    // Prev reads the rows just newer than the page's first, ascending, and turns them round.
    const QString newer = QStringLiteral(" and alarmtime>='2026-12-01 08:00:30' and (alarmtime>'2026-12-01 08:00:30' "
                                         "or id>30)");
    const QString statements[] = {
        QStringLiteral("select count(*) from table_log") + where,
        QStringLiteral("select count(*) from table_log") + typed,
        select + where + QStringLiteral(" order by alarmtime desc, id desc limit 50 offset 0"),
        select + where + keyset + QStringLiteral(" order by alarmtime desc, id desc limit 50"),
        select + typed + keyset + QStringLiteral(" order by alarmtime desc, id desc limit 50"),
        select + where + newer + QStringLiteral(" order by alarmtime asc, id asc limit 50"),
        select + typed + newer + QStringLiteral(" order by alarmtime asc, id asc limit 50"),
        select + where + QStringLiteral(" order by alarmtime asc, id asc limit 50 offset 100"),
        select + typed + QStringLiteral(" order by alarmtime asc, id asc limit 50 offset 100"),
    };
    for (const QString& sql : statements) {
        const QString plan = sqlite(QStringLiteral("explain query plan ") + sql + ';').join(' ');
        // A plan without either phrase would mean a walk through the whole table. The covering
        // form appears where the index alone answers the query, as a count can.
        EXPECT_TRUE(plan.contains("USING INDEX") || plan.contains("USING COVERING INDEX")) << sql.toStdString() << "\n"
                                                                                          << plan.toStdString();
        // A temporary b-tree in the plan is a sort. All matches would have to be read before the
        // first fifty could be returned, so the order must come from the index itself.
        EXPECT_FALSE(plan.contains("TEMP B-TREE")) << sql.toStdString() << "\n" << plan.toStdString();
    }
    // An older file without the indexes gains them when it is opened.
    sqlite(QStringLiteral("drop index table_log_alarmtime; drop index table_log_type_alarmtime;"));
    // The open database object is released first so that instance() opens the file anew, since
    // opening is the step that has to bring the two dropped indexes back.
    SqlLogDatabase::release();
    SqlLogDatabase::instance();
    EXPECT_EQ(sqlite(QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='table_log';"))
                  .value(0),
              "2");
}

// Answers the file dialog with a fixed path and clicks the button. The path is captured by value
// because the chooser stays installed after this function returns, until the next call or
// TearDown(). The notices are overwritten, not appended, so a list that is used again holds those
// of the latest click.
QString exportWith(ZPressButton* button, const QString& chosen, QStringList* notices = nullptr)
{
    opLogListWidget::setFileChooser([chosen] { return chosen; });
    ModalCloser closer;
    button->click();
    if (notices)
        *notices = closer.texts();
    return chosen;
}

TEST_F(OpLogTest, ExportPageAndAll)
{
    insertEntries(120);
    // Entry 0 is the oldest match and has a type without a name of its own. It must come last in
    // Export All, as row 121 with the text "Unknown".
    insertEntries(1, 1007, QStringLiteral("2026-12-01 07:00:00"), 0);
    SearchEventInfo condition = december();
    list->searchLog(condition);
    list->pagerButton(opLogListWidget::Next)->click();
    const QString dir = QDir::currentPath();
    QStringList notices;
    exportWith(list->exportPageButton(), dir + "/page2", &notices);
    EXPECT_TRUE(anyContains(notices, "Succeed to export!"));
    ASSERT_TRUE(QFile::exists(dir + "/page2.xlsx"));
    const QStringList page = admintest::sheetDump(dir + "/page2.xlsx");
    // The dump has one line for the column widths, one for the header row and then one per entry,
    // here the fifty of page 2.
    ASSERT_EQ(page.size(), 1 + 1 + 50) << page.join('\n').toStdString();
    EXPECT_TRUE(page[0].contains("min=\"2\" max=\"2\" width=\"20.7109375\"")) << page[0].toStdString();
    EXPECT_TRUE(page[0].contains("min=\"4\" max=\"4\" width=\"50.7109375\"")) << page[0].toStdString();
    EXPECT_TRUE(page[0].contains("min=\"5\" max=\"5\" width=\"20.7109375\"")) << page[0].toStdString();
    EXPECT_EQ(page[1], "20|A=Order|B=Time|C=Log|D=Log detail|E=User");
    // The numbering starts at #1 on an exported page, though this is the 51st match. Entry 70 is
    // stamped 69 seconds after 08:00:00, which gives 08:01:09.
    EXPECT_EQ(page[2], "16|A=#1|B=2026-12-01 08:01:09|C=User Login|D=entry 70|E=admin");
    EXPECT_TRUE(page.last().startsWith("16|A=#50|")) << page.last().toStdString();

    // ".xlsx" is added once, in any case; Export All writes every match newest first.
    exportWith(list->exportAllButton(), dir + "/all.XLSX", &notices);
    EXPECT_TRUE(anyContains(notices, "Succeed to export!"));
    EXPECT_FALSE(QFile::exists(dir + "/all.XLSX.xlsx"));
    const QStringList all = admintest::sheetDump(dir + "/all.XLSX");
    ASSERT_EQ(all.size(), 1 + 1 + 121);
    EXPECT_EQ(all[2], "16|A=#1|B=2026-12-01 08:01:59|C=User Login|D=entry 120|E=admin");
    EXPECT_EQ(all.last(), "16|A=#121|B=2026-12-01 07:00:00|C=Unknown|D=entry 0|E=admin");
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(QFile::exists(dir + "/all.XLSX.part"));

    // An empty result writes no file and says nothing.
    SearchEventInfo none;
    none.startTime = QStringLiteral("2020-01-01 00:00:00");
    none.endTime = QStringLiteral("2020-01-01 23:59:59");
    list->searchLog(none);
    // Both buttons are tried, as the page and the full result are exported separately. An empty
    // notice list means that neither success nor failure was reported.
    for (ZPressButton* b : {list->exportPageButton(), list->exportAllButton()}) {
        exportWith(b, dir + "/empty", &notices);
        EXPECT_FALSE(QFile::exists(dir + "/empty.xlsx"));
        EXPECT_TRUE(notices.isEmpty());
    }
}

TEST_F(OpLogTest, FailedExportSaysSoAndLeavesNothing)
{
    insertEntries(3);
    SearchEventInfo condition = december();
    list->searchLog(condition);
    QStringList notices;
    // The folder is never created, so the file can't be opened for writing and the export has to
    // take its failure path.
    const QString dir = QDir::currentPath() + "/missing-folder";
    exportWith(list->exportAllButton(), dir + "/all", &notices);
    EXPECT_TRUE(anyContains(notices, "Failed to export!"));
    EXPECT_FALSE(QFile::exists(dir + "/all.xlsx"));
    // The extension is matched without regard to case and the name is kept as typed. ".xls"
    // doesn't count as the extension, so the full one is added behind it.
    EXPECT_EQ(OpLogSheet::withExtension("a.Xlsx"), "a.Xlsx");
    EXPECT_EQ(OpLogSheet::withExtension("a.xls"), "a.xls.xlsx");
}

// An xlsx sheet has 1048576 rows and the header takes one, which leaves 1048575 for entries. The
// test writes one more than that and expects a refusal that names the limit and leaves neither a
// finished nor a partial file.
TEST_F(OpLogTest, ExportAllRefusesMoreThanOneSheetHolds)
{
    // One entry more than a sheet holds below its header row.
    sqlite(QStringLiteral("with recursive k(i) as (select 0 union all select i+1 from k where i+1<1048576) "
                          "insert into table_log (type,alarmtime,user,log) select 1001,'2026-12-01 08:00:00','a','' from k;"));
    SearchEventInfo condition = december();
    list->searchLog(condition);
    ASSERT_EQ(list->total(), 1048576);
    // 1048576 / 50 is 20971.52, so the count is rounded up to 20972 and the last page has 26 rows.
    EXPECT_EQ(list->pageLabel()->text(), "page 1 of 20972, total 1048576");
    QStringList notices;
    const QString chosen = QDir::currentPath() + "/toomany";
    exportWith(list->exportAllButton(), chosen, &notices);
    EXPECT_TRUE(anyContains(notices, "at most 1048575")) << notices.join(" / ").toStdString();
    EXPECT_FALSE(QFile::exists(chosen + ".xlsx"));
    EXPECT_FALSE(QFile::exists(chosen + ".xlsx.part"));
    // Deleting the rows alone would leave the database file at its full size for the tests that
    // share it; vacuum gives the space back.
    sqlite(QStringLiteral("delete from table_log; vacuum;"));
}

// Today's four entries start exactly at midnight, so they also check that the day's first second
// is included. Yesterday's five have another type and must stay out of the total.
TEST_F(OpLogTest, DayViewShowsTodayOnly)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    insertEntries(4, 1001, today + QStringLiteral(" 00:00:00"));
    insertEntries(5, 1002, QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + " 23:00:00");
    opLogMainWidget page;
    // The type choice is moved before the reset. The total must still be all four of today's
    // entries, which are of type 1001.
    page.searchPanel()->typeCombo()->setCurrentIndex(2);
    page.resetSearchTime();
    EXPECT_EQ(page.listWidget()->total(), 4);
    page.clearLogList();
    EXPECT_EQ(page.listWidget()->table()->rowCount(), 0);
    EXPECT_EQ(page.listWidget()->pageLabel()->text(), "no records");
}

// The time pop-up is a window of its own, placed by the editor's place on the screen: 100
// pixels right of it, then left of that point by its width and 20; its top the editor's less
// its height plus the panel's height, moved inside the screen where that is off it.
TEST_F(OpLogTest, TheTimePopUpIsPlacedByItsEditorOnTheScreen)
{
    opLogRightWidget panel;
    panel.resize(260, 600);
    panel.move(500, 90);
    panel.show();
    ZTimeEdit* editor = panel.findChild<ZTimeEdit*>();
    ASSERT_NE(editor, nullptr);
    DoubleHCalendarWidget* popUp = panel.findChild<DoubleHCalendarWidget*>();
    ASSERT_NE(popUp, nullptr);
    // The signal is emitted directly, so the test needs no mouse position inside the editor. The
    // panel is already shown and moved by then, because the placing is worked out from the
    // editor's place on the screen.
    emit editor->signalShowCalendar(1);
    ASSERT_TRUE(popUp->isVisible());
    const QPoint editorOnScreen = editor->mapToGlobal(QPoint(0, 0));
    // Moved up onto the screen where that place is below it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // An editor at x=500 and a pop-up 300 wide give 500 + 100 - 300 - 20 = 280. For the top, the
    // smaller value wins: the wanted place, or the lowest one at which the pop-up still fits.
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    EXPECT_EQ(popUp->pos(), QPoint(editorOnScreen.x() + 100 - popUp->width() - 20,
                                   qMin(editorOnScreen.y() - popUp->height() + panel.height(),
                                        screen.bottom() + 1 - popUp->height())));
    popUp->hide();
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
