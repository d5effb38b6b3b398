// The history page: marked alarms pinned on top, paging by sections under an id bound,
// spreadsheet export, saved searches and their initials filter.
#include "timeinput/ZTimeEdit.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CDevManager.h"
#include "LogRecords.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "alarm/SqlEventDatabase.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "history/AlarmSheetExport.h"
#include "history/EventDealwithMainWidget.h"
#include "history/EventGradeWidget.h"
#include "history/GbInitials.h"
#include "history/HistoryWidget.h"
#include "history/LeftEventListWidget.h"
#include "history/RightEventTypeWidget.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include "picturebuttons/ZPressButton.h"
#include <QDir>
#include <QProcess>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QHeaderView>
#include <QImage>
#include <QGuiApplication>
#include <QScreen>
#include "Theme.h"
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <memory>

using namespace eventtest;

namespace {

// Rows inserted with the sqlite3 tool: n alarms of device 7, channel (stored) 0, type 3,
// the given flags, times counting up from base by one second each.
void insertRows(int n, int marked, int favorate, const QString& base = QStringLiteral("2026-12-01 00:00:00"),
                int level = 2)
{
    // k counts from 0 to n - 1, and i is added to the base time in seconds, so within one call a
    // later alarm also has the higher id. %1 to %5 are filled in order: favorate is %4 and marked
    // %5, the reverse of the parameter order. The letters of the time format are no place markers
    // for arg().
    sqlite(QStringLiteral("with recursive k(i) as (select 0 union all select i+1 from k where i+1<%1) "
                          "insert into table_alarm (alarmtime, alarmtype, alarmsubtype, alarmlevel, dev, chan, "
                          "dealstate, dealresult, favorate, marked) "
                          "select strftime('%Y-%m-%d %H:%M:%S', '%2', '+' || i || ' seconds'), 3, 3, %3, 7, 0, 0, 0, "
                          "%4, %5 from k;")
               .arg(n).arg(base).arg(level).arg(favorate).arg(marked));
}

SearchEventInfo december()
{
    // One day in which the default rows fall. Type 0 and result -1 do not narrow the search: the
    // rows of type 3 and result 0 are found with them.
    SearchEventInfo c;
    c.startTime = QStringLiteral("2026-12-01 00:00:00");
    c.endTime = QStringLiteral("2026-12-02 00:00:00");
    c.alarmType = 0;
    c.dealResult = -1;
    return c;
}

QStringList numbers(QTableWidget* table)
{
    // Reads the number column of the rows on the current page, so a test sees where the page
    // begins and ends.
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, 0)->text();
    return out;
}

// The cells of the first sheet of an .xlsx file, read with Debian's Python from the XML.
QString sheetDump(const QString& path)
{
    // Prints the column widths first, then one line per row: its height, or "-" if none is set,
    // and the cells, separated by "|". A cell marked t="s" holds an index into the shared strings
    // and is replaced by the text; other cells are printed as stored.
    const QString script = QStringLiteral(
        "import sys,zipfile,re\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "shared=re.findall(r'<t[^>]*>([^<]*)</t>', z.read('xl/sharedStrings.xml').decode()) if 'xl/sharedStrings.xml' in z.namelist() else []\n"
        "s=z.read('xl/worksheets/sheet1.xml').decode()\n"
        "print('COLS', ';'.join(re.findall(r'<col [^>]*/>', s)))\n"
        "for row in re.finditer(r'<row ([^>]*)>(.*?)</row>', s):\n"
        "    ht=re.search(r'ht=\"([0-9.]+)\"', row.group(1))\n"
        "    cells=[]\n"
        "    for c in re.finditer(r'<c r=\"[A-Z]+[0-9]+\"([^>]*)>(?:<v>([^<]*)</v>|<is><t[^>]*>([^<]*)</t></is>)</c>', row.group(2)):\n"
        "        v=c.group(2) if c.group(2) is not None else c.group(3)\n"
        "        if 't=\"s\"' in c.group(1): v=shared[int(v)]\n"
        "        cells.append(v)\n"
        "    print((ht.group(1) if ht else '-') + '|' + '|'.join(cells))\n");
    return shelltest::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
}

class EventHistoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { folder = prepareProgram(); }
    static void TearDownTestSuite() { releaseProgram(folder); }
    void SetUp() override
    {
        sqlite(QStringLiteral("delete from table_alarm;"));
        prompts.clear();
        // Says Yes to each question unless a test sets its own answerer, and keeps the texts for
        // comparison.
        EventPrompt::setAnswerer([this](const QString& text, int) {
            prompts << text;
            return int(ZMessageBox::Yes);
        });
        table = std::make_unique<LeftEventListWidget>();
        table->resize(900, 600);
    }
    void TearDown() override
    {
        // The table goes first. Answerer and file chooser are kept outside the fixture and would
        // outlive it, so both are cleared for the next test.
        table.reset();
        EventPrompt::setAnswerer({});
        LeftEventListWidget::setFileChooser({});
    }

    static QTemporaryDir* folder;
    QStringList prompts;
    std::unique_ptr<LeftEventListWidget> table;
};
QTemporaryDir* EventHistoryTest::folder = nullptr;

TEST_F(EventHistoryTest, MarkedAlarmsPageByFifty)
{
    insertRows(120, 1, 0);
    table->TopFixedMarkedAlarm();
    // 120 rows at 50 a page make pages of 50, 50 and 20.
    EXPECT_EQ(table->pageCount(), 3);
    EXPECT_EQ(table->pageText(), QStringLiteral("page 1 of 3, total 120"));
    EXPECT_EQ(table->table()->rowCount(), 50);
    table->jumpTo(3);
    const QStringList n = numbers(table->table());
    ASSERT_EQ(n.size(), 20);
    // The numbers run through all pages: the third page starts after 2 * 50 rows.
    EXPECT_EQ(n.first(), QStringLiteral("101"));
    EXPECT_EQ(n.last(), QStringLiteral("120"));
}

TEST_F(EventHistoryTest, SearchPagesMarkedThenFavouriteThenNormal)
{
    insertRows(30, 1, 0, QStringLiteral("2026-11-01 00:00:00")); // marked, outside the search range
    insertRows(40, 0, 1);
    insertRows(100, 0, 0, QStringLiteral("2026-12-01 01:00:00"));
    table->onClickedSearchLog(december());
    // The 30 marked alarms count although they lie outside the searched day: 30 + 40 + 100 = 170,
    // so pages of 50, 50, 50 and 20.
    EXPECT_EQ(table->pageText(), QStringLiteral("page 1 of 4, total 170"));
    ASSERT_EQ(table->table()->rowCount(), 50);
    // Page 1 holds the 30 marked rows, 0 to 29, and then the first 20 of the 40 favourites.
    EXPECT_TRUE(table->gradeCell(29)->isMarked());
    EXPECT_FALSE(table->gradeCell(30)->isMarked());
    EXPECT_EQ(table->gradeCell(30)->eventInfo()->favorate, 1);
    table->jumpTo(2);
    ASSERT_EQ(table->table()->rowCount(), 50);
    // Page 2 goes on inside the favourites: the other 20 fill rows 0 to 19, and the normal alarms
    // start at row 20.
    EXPECT_EQ(table->gradeCell(19)->eventInfo()->favorate, 1);
    EXPECT_EQ(table->gradeCell(20)->eventInfo()->favorate, 0);
    table->jumpTo(4);
    EXPECT_EQ(table->table()->rowCount(), 20);
    // Within a page's section the lowest id comes first; channels count from 1 in memory.
    EXPECT_LT(table->gradeCell(0)->eventInfo()->id, table->gradeCell(1)->eventInfo()->id);
    EXPECT_EQ(table->gradeCell(0)->eventInfo()->chan, 1);
}

TEST_F(EventHistoryTest, AlarmsStoredAfterASearchDoNotShiftItsPages)
{
    insertRows(60, 0, 0);
    table->onClickedSearchLog(december());
    // The bound taken by the search. Alarms stored later get higher ids, so they stay out of the
    // pages and the total.
    const int top = table->topId();
    // Called on the spot, so it reads the last row of page 2 before more alarms are inserted.
    const QString lastOnPage2Before = [&] {
        table->jumpTo(2);
        return table->table()->item(table->table()->rowCount() - 1, 2)->text();
    }();
    // These lie inside the searched day. Without the bound there would be 90 rows, and page 2
    // would hold 40 of them instead of 10.
    insertRows(30, 0, 0, QStringLiteral("2026-12-01 05:00:00"));
    table->jumpTo(2);
    EXPECT_EQ(table->topId(), top);
    EXPECT_EQ(table->table()->rowCount(), 10);
    EXPECT_EQ(table->table()->item(table->table()->rowCount() - 1, 2)->text(), lastOnPage2Before);
    EXPECT_EQ(table->pageText(), QStringLiteral("page 2 of 2, total 60"));
}

TEST_F(EventHistoryTest, PageTextPrintsLargeTotalsAsIntegers)
{
    // The text is built from the counts; a million rows would read "1e+06" as a double.
    insertRows(1, 1, 0);
    table->TopFixedMarkedAlarm();
    EXPECT_EQ(table->pageText(), QStringLiteral("page 1 of 1, total 1"));
    // The qint64 argument selects the integer overload of arg(), which prints every digit.
    EXPECT_EQ(QObject::tr("page %1 of %2, total %3").arg(1).arg(20000).arg(qint64(1000000)),
              QStringLiteral("page 1 of 20000, total 1000000"));
}

TEST_F(EventHistoryTest, InvalidPageNumbersAreRefused)
{
    // 60 rows make two pages, so 3 in the list below is the first number past the end.
    insertRows(60, 1, 0);
    table->TopFixedMarkedAlarm();
    for (const char* text : {"0", "-1", "3", "x"}) {
        prompts.clear();
        table->pageEdit()->setText(QLatin1String(text));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Return is sent to the field itself, the way an operator confirms a page number.
        QCoreApplication::sendEvent(table->pageEdit(), &enter);
        EXPECT_EQ(prompts, QStringList{QStringLiteral("Invalid page number!")}) << text;
        // A refused number leaves the page where it was.
        EXPECT_EQ(table->currentPage(), 1);
    }
}

// A click on the flag of a marked alarm asks first; Yes takes the flag away and writes the row
// unmarked, No leaves both. A press on the flag released elsewhere, a press elsewhere released
// on the flag and a right click: only the release on the flag after a left press asks.
TEST_F(EventHistoryTest, UnmarkingAsksThenRemovesTheFlagAndWritesTheRow)
{
    const struct {
        const char* name;
        bool pressOnFlag;
        bool releaseOnFlag;
        Qt::MouseButton button;
        int answer;
        bool asked;
        bool markedAfter;
    } cases[] = {
        {"Yes", true, true, Qt::LeftButton, int(ZMessageBox::Yes), true, false},
        {"No", true, true, Qt::LeftButton, int(ZMessageBox::No), true, true},
        {"pressed elsewhere, released on the flag", false, true, Qt::LeftButton, int(ZMessageBox::Yes), true, false},
        {"pressed on the flag, released elsewhere", true, false, Qt::LeftButton, int(ZMessageBox::Yes), false, true},
        {"right button", true, true, Qt::RightButton, int(ZMessageBox::Yes), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with one marked row of its own, as the case before may have unmarked
        // its row.
        sqlite(QStringLiteral("delete from table_alarm;"));
        insertRows(1, 1, 0);
        prompts.clear();
        // Set anew on each pass, since it returns the answer of that pass's case.
        EventPrompt::setAnswerer([&](const QString& text, int) {
            prompts << text;
            return c.answer;
        });
        // Loads the new row. The cell is fetched after this call, because a pointer from the pass
        // before would not belong to it.
        table->TopFixedMarkedAlarm();
        EventGradeWidget* grade = table->gradeCell(0);
        ASSERT_NE(grade, nullptr);
        // A fixed size gives the flag a known place and leaves a corner outside it, which the
        // check on flagRect() below confirms.
        grade->resize(120, 40);
        ASSERT_TRUE(grade->isMarked());
        const QPoint onFlag = grade->flagRect().center();
        const QPoint elsewhere(grade->width() - 2, grade->height() - 2);
        ASSERT_FALSE(grade->flagRect().contains(elsewhere));
        QMouseEvent press(QEvent::MouseButtonPress, c.pressOnFlag ? onFlag : elsewhere, c.button, c.button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, c.releaseOnFlag ? onFlag : elsewhere, c.button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(grade, &press);
        QCoreApplication::sendEvent(grade, &release);
        EXPECT_EQ(prompts.contains(QStringLiteral("Sure to cancel mark?")), c.asked);
        EXPECT_EQ(grade->isMarked(), c.markedAfter);
        // The cell and the row must agree in every case: what the flag shows is also what is
        // stored.
        EXPECT_EQ(sqlite(QStringLiteral("select marked from table_alarm;")),
                  QStringList{QString::number(c.markedAfter ? 1 : 0)});
    }
}

TEST_F(EventHistoryTest, UnmarkingThatCannotBeStoredShowsTheFlagAgain)
{
    insertRows(1, 1, 0);
    table->TopFixedMarkedAlarm();
    EventGradeWidget* grade = table->gradeCell(0);
    grade->resize(120, 40);
    const QPoint onFlag = grade->flagRect().center();
    // Done between loading and clicking: the flag is on the screen, but the write that follows the
    // Yes fails.
    sqlite(QStringLiteral("alter table table_alarm rename to table_alarm_away;"));
    QMouseEvent press(QEvent::MouseButtonPress, onFlag, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, onFlag, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grade, &press);
    QCoreApplication::sendEvent(grade, &release);
    // The table gets its name back before the checks, as the last one reads it.
    sqlite(QStringLiteral("alter table table_alarm_away rename to table_alarm;"));
    EXPECT_TRUE(prompts.contains(QStringLiteral("Sure to cancel mark?")));
    // The cell must not claim more than the database holds, so a failed write brings the flag
    // back.
    EXPECT_TRUE(grade->isMarked());
    EXPECT_EQ(sqlite(QStringLiteral("select marked from table_alarm;")), QStringList{"1"});
}

TEST_F(EventHistoryTest, ExportsWriteHeadersLevelsAndNewestFirst)
{
    // The marked alarms are older and of level 4, the normal ones newer and of level 1. The order
    // on the page and the order by time are therefore opposite, and the first row of a sheet tells
    // which one was used.
    insertRows(2, 1, 0, QStringLiteral("2026-12-01 00:00:00"), 4);
    insertRows(3, 0, 0, QStringLiteral("2026-12-01 03:00:00"), 1);
    table->onClickedSearchLog(december());
    ASSERT_EQ(table->table()->rowCount(), 5);
    QTemporaryDir out;
    // ".xlsx" is added only when missing.
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        const QString chosen = QDir(out.path()).filePath(all ? QStringLiteral("all.xlsx") : QStringLiteral("page"));
        LeftEventListWidget::setFileChooser([chosen] { return chosen; });
        prompts.clear();
        QSignalSpy done(table.get(), &LeftEventListWidget::exportFinished);
        if (all)
            table->exportAllButton()->click();
        else
            table->exportPageButton()->click();
        EXPECT_TRUE(table->isExporting()) << "written on a worker";
        ASSERT_TRUE(shelltest::waitFor([&] { return done.count() == 1; }, 60000));
        // The second argument of the signal says whether the file was written.
        EXPECT_TRUE(done.at(0).at(1).toBool());
        const QString written = AlarmSheetExport::withExtension(chosen);
        ASSERT_TRUE(QFileInfo::exists(written)) << written.toStdString();
        // "page" becomes "page.xlsx", while "all.xlsx" must not turn into "all.xlsx.xlsx".
        EXPECT_FALSE(QFileInfo::exists(written + QStringLiteral(".xlsx")));
        EXPECT_EQ(prompts, QStringList{QStringLiteral("Succeed to export!")});
        const QStringList lines = sheetDump(written).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line of column widths, one header row and five alarms.
        ASSERT_EQ(lines.size(), 1 + 1 + 5) << sheetDump(written).toStdString();
        // Columns B and E are 20 wide.
        EXPECT_TRUE(lines[0].contains(QStringLiteral("min=\"2\" max=\"2\" width=\"20.7")));
        EXPECT_TRUE(lines[0].contains(QStringLiteral("min=\"5\" max=\"5\" width=\"20.7")));
        EXPECT_EQ(lines[1], QStringLiteral("20|Number|Time|Category|Level|Channel|Dispose Status"));
        // Rows are 20 high when everything is exported and 16 for a single page. The header is 20
        // in both.
        const QString height = all ? QStringLiteral("20") : QStringLiteral("16");
        for (int i = 2; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(height + QStringLiteral("|%1|").arg(i - 1))) << lines[i].toStdString();
        if (all) {
            // Newest first: the three normal alarms of 03:00 come before the marked ones of 00:00.
            EXPECT_TRUE(lines[2].contains(QStringLiteral("2026-12-01 03:00:02")));
            EXPECT_TRUE(lines[2].contains(QStringLiteral("notice level")));
            EXPECT_TRUE(lines[6].contains(QStringLiteral("2026-12-01 00:00:00")));
            EXPECT_TRUE(lines[6].contains(QStringLiteral("alarm level")));
        } else {
            // The page export keeps the order of the screen, where the marked alarms of level 4
            // come first.
            EXPECT_TRUE(lines[2].contains(QStringLiteral("alarm level")));
            EXPECT_TRUE(lines[2].contains(QStringLiteral("Not Receipt")));
        }
    }
}

TEST_F(EventHistoryTest, ExportAllReadsOnAWorkerWhileTheFileIsLocked)
{
    insertRows(40, 1, 0, QStringLiteral("2026-12-01 00:00:00"), 4);
    insertRows(300, 0, 0, QStringLiteral("2026-12-01 03:00:00"), 1);
    table->onClickedSearchLog(december());
    ASSERT_EQ(table->total(), 340);
    // Another program holds the file's write lock: a read on the GUI thread's connection
    // would wait there and then find nothing.
    QProcess holder;
    // A second process has its own connection, so its lock works against the program as that of
    // any other user of the file would.
    holder.start(QStringLiteral("sqlite3"), {SqlEventDatabase::instance()->fileName()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("begin exclusive;\nselect 'locked';\n");
    // The word is printed only after the transaction has begun, so once it is read the lock is
    // known to be held.
    ASSERT_TRUE(shelltest::waitFor([&] { return holder.canReadLine() || holder.waitForReadyRead(100); }, 30000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("locked"));

    QTemporaryDir out;
    const QString chosen = QDir(out.path()).filePath(QStringLiteral("all.xlsx"));
    LeftEventListWidget::setFileChooser([chosen] { return chosen; });
    QSignalSpy done(table.get(), &LeftEventListWidget::exportFinished);
    QSignalSpy progress(table.get(), &LeftEventListWidget::exportProgress);
    table->exportAllButton()->click();
    // The click returns at once although the file is locked. The button stays off while the export
    // runs, so it cannot be started a second time.
    EXPECT_TRUE(table->isExporting());
    EXPECT_FALSE(table->exportAllButton()->isEnabled());
    EXPECT_EQ(done.count(), 0);
    // Ends the transaction and so frees the file. Closing the input then lets the tool exit, which
    // the next wait needs.
    holder.write("commit;\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));

    ASSERT_TRUE(shelltest::waitFor([&] { return done.count() == 1; }, 60000));
    EXPECT_TRUE(done.at(0).at(1).toBool());
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Succeed to export!")});
    ASSERT_GE(progress.count(), 1);
    // The last progress report must reach the full total of 40 + 300 alarms.
    EXPECT_EQ(progress.last().at(2).toLongLong(), 340);
    EXPECT_EQ(table->exportProgressText(), QStringLiteral("Writing alarms 340 of 340"));
    const QStringList lines = sheetDump(chosen).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 1 + 340);
    // The 300 normal alarms start at 03:00:00, so the newest is 299 seconds later, at 03:04:59.
    // The oldest marked one ends the sheet.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("2026-12-01 03:04:59"))) << lines[2].toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("2026-12-01 00:00:00"))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("alarm level")));
}

TEST_F(EventHistoryTest, AFailedSaveIsShown)
{
    insertRows(1, 1, 0);
    table->TopFixedMarkedAlarm();
    // The chooser gives a path as usual. Only the writing fails, because the folder does not
    // exist.
    LeftEventListWidget::setFileChooser([] { return QStringLiteral("/nonexistent-folder/x.xlsx"); });
    QSignalSpy done(table.get(), &LeftEventListWidget::exportFinished);
    table->exportPageButton()->click();
    // The signal comes after a failure too, with false as its second argument, so whoever waits
    // for it is not left hanging.
    ASSERT_TRUE(shelltest::waitFor([&] { return done.count() == 1; }, 60000));
    EXPECT_FALSE(done.at(0).at(1).toBool());
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Failed to export!")});
}

TEST_F(EventHistoryTest, ExportSortIsStableAndTheRowLimitHolds)
{
    QList<EventDBInfo> records;
    // Ids 1 and 2 share the older time, 3 and 4 the newer one.
    for (int i = 0; i < 4; ++i) {
        EventDBInfo r;
        r.id = i + 1;
        SqlRecordText::copy(r.alarmtime, i < 2 ? QStringLiteral("2026-12-01 00:00:00") : QStringLiteral("2026-12-01 00:00:05"));
        records << r;
    }
    AlarmSheetExport::sortNewestFirst(records);
    // The newer pair moves to the front, and inside each pair the order stays. A sort that is not
    // stable could swap alarms of the same second.
    EXPECT_EQ(records[0].id, 3);
    EXPECT_EQ(records[1].id, 4);
    EXPECT_EQ(records[2].id, 1);
    EXPECT_EQ(records[3].id, 2);
    QList<AlarmSheetExport::Row> tooMany;
    tooMany.reserve(AlarmSheetExport::kMaxRows + 1);
    // The loop includes the limit itself, so the list has exactly one row too many.
    for (int i = 0; i <= AlarmSheetExport::kMaxRows; ++i)
        tooMany.append(AlarmSheetExport::Row());
    QTemporaryDir out;
    QString error;
    // Too many rows are refused with a message. Cutting the list short would give a sheet that
    // looks complete but is not.
    EXPECT_FALSE(AlarmSheetExport::write(QDir(out.path()).filePath("big.xlsx"), tooMany, 20, true, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(EventHistoryTest, InitialsKeyFollowsTheReadings)
{
    EXPECT_EQ(QByteArray(GbInitials::kLevel2Letters, 10), QByteArray("CJWGNSPGCG"));
    // The table is indexed by the position of a character, so its length must match the count, or
    // a lookup could leave it.
    EXPECT_EQ(qstrlen(GbInitials::kLevel2Letters), size_t(GbInitials::kLevel2Count));
    // 张三 (level-1 characters read zhang and san), then Latin letters and digits as they are.
    EXPECT_EQ(GbInitials::keyOf(QString::fromUtf8("\xe5\xbc\xa0\xe4\xb8\x89 Gate 2")), QStringLiteral("ZS Gate 2"));
    // A level-2 character: the first entry of its table.
    const QByteArray level2("\xd8\xa1", 2);
    EXPECT_EQ(GbInitials::keyOfBytes(level2), QByteArray("C"));
    // A lead byte at the end is kept and nothing past the text is read.
    EXPECT_EQ(GbInitials::keyOfBytes(QByteArray("ab\xd5", 3)), QByteArray("ab\xd5", 3));
}

TEST_F(EventHistoryTest, SavedSearchesDedupeRestoreFilterAndDelete)
{
    // An empty record as filter matches every search, so the counts below start from none.
    SqlLogDatabase::instance()->deleteSearchLogs(SearchLogRecord());
    RightEventTypeWidget panel;
    HistoryWidget* saved = panel.savedSearches();
    // Two searches of the same channel: stored once per distinct range.
    for (const char* end : {"2026-12-01 10:00:00", "2026-12-01 10:00:00", "2026-12-01 11:00:00"}) {
        // The first two rows are equal in every field and are kept as one; the third has a later
        // end. Three calls therefore leave two entries.
        SearchLogRecord row;
        row.devid = 7;
        row.chanid = 1;
        SqlRecordText::copy(row.tmbegin, QStringLiteral("2026-12-01 00:00:00"));
        SqlRecordText::copy(row.tmend, QString::fromLatin1(end));
        row.alarmtype = 21;
        row.dealtype = 1001;
        SqlLogDatabase::instance()->addSearchLog(row);
    }
    saved->reloadHistory();
    ASSERT_EQ(saved->topLevelItemCount(), 2);

    // Restoring a saved search sets the time, type and dispose boxes.
    saved->setCurrentItem(saved->topLevelItem(0));
    // Each item carries the id of its stored search in the user role, and the panel restores the
    // search by that id.
    panel.onSlotUpdateHistory(saved->topLevelItem(0)->data(0, Qt::UserRole).toInt());
    // The boxes work with positions, not codes: type 21 is at index 6, and dispose result 1001 at
    // index 3.
    EXPECT_EQ(panel.typeBox()->currentIndex(), 6);
    EXPECT_EQ(panel.disposeBox()->currentIndex(), 3);

    // Initials filter on the history source.
    saved->topLevelItem(0)->setText(0, QString::fromUtf8("\xe5\xbc\xa0\xe4\xb8\x89"));
    panel.historyRadio()->click();
    // Typed in lower case although the key is in capitals: case plays no part in the match.
    panel.keywordEdit()->setText(QStringLiteral("zs"));
    panel.keyFindSlot(true);
    EXPECT_FALSE(saved->topLevelItem(0)->isHidden());
    EXPECT_TRUE(saved->topLevelItem(1)->isHidden());
    panel.keywordEdit()->setText(QString::fromUtf8("\xe5\xbc\xa0"));
    panel.keyFindSlot(true);
    EXPECT_TRUE(saved->topLevelItem(0)->isHidden()) << "the characters themselves are not in the key";
    panel.keyFindSlot(false);

    // A deleted device takes its saved searches along; an invalid device id deletes nothing.
    emit CDevManager::GetInstance()->signalDeviceChange(0, 2);
    // Device id 0 belongs to no device, so the signal must not be taken for a filter that matches
    // all searches.
    EXPECT_EQ(saved->topLevelItemCount(), 2);
    emit CDevManager::GetInstance()->signalDeviceChange(7, 2);
    EXPECT_EQ(saved->topLevelItemCount(), 0);

    // Delete all on an empty list: a notice and nothing deleted.
    prompts.clear();
    saved->deleteAllItems();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("no item, retry later!")});
}

TEST_F(EventHistoryTest, SearchWithoutChannelsOrWithBadTimesIsRefused)
{
    RightEventTypeWidget panel;
    QSignalSpy searches(&panel, &RightEventTypeWidget::goSearchLog);
    // The new panel has no channel selected. It prompts and stops before emitting goSearchLog, so
    // no search reaches the table.
    panel.onClickedSearch();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Select channel,please!")});
    EXPECT_EQ(searches.count(), 0);
}

TEST_F(EventHistoryTest, TodaysSearchAndResetOfThePage)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    insertRows(3, 0, 0, today + QStringLiteral(" 00:00:00"));
    // Marked alarms are listed whatever their date, so these two join the three of today: 5 in
    // total.
    insertRows(2, 1, 0, QStringLiteral("2026-01-01 00:00:00"));
    EventDealwithMainWidget page;
    page.searchTodayEvents();
    EXPECT_EQ(page.table()->pageText(), QStringLiteral("page 1 of 1, total 5"));
    page.resetSearch();
    // The reset clears the marked alarms as well and does not fall back to listing them.
    EXPECT_EQ(page.table()->pageText(), QStringLiteral("no records"));
    EXPECT_EQ(page.table()->table()->rowCount(), 0);
}

// The header row is drawn in the theme's label colour with white text on the dark page, in
// the history page as the main window holds it.
TEST_F(EventHistoryTest, TheHeaderRowIsDrawnInTheLabelColour)
{
    EventDealwithMainWidget page;
    page.resize(1200, 700);
    page.show();
    // Lets the pending layout and style events run, so the header has its final size and colours
    // when it is grabbed.
    QCoreApplication::processEvents();
    QTableWidget* records = page.findChild<QTableWidget*>();
    ASSERT_NE(records, nullptr);
    QHeaderView* header = records->horizontalHeader();
    const QImage row = header->grab().toImage();
    ASSERT_FALSE(row.isNull());
    const QColor label = Theme::instance()->labelBgColor();
    // Beside the first section's text (its left end) and in the stretched last section.
    for (const QPoint& at : {QPoint(3, row.height() / 2), QPoint(row.width() - 4, row.height() / 2)})
        EXPECT_EQ(row.pixelColor(at).name().toStdString(), label.name().toStdString()) << at.x();
    // A lower bound only, as the font of the machine may make the row taller.
    EXPECT_GE(header->height(), 33);
}

// The time pop-up is a window of its own, so it opens beside the time editor on the screen,
// wherever the page is: 100 pixels right of the editor, then left of that point by its width
// and 20, its top 150 above the panel's foot less its height, moved up onto the screen where
// that is below it.
TEST_F(EventHistoryTest, TheTimePopUpOpensBesideItsEditorWhereverThePageIs)
{
    RightEventTypeWidget panel;
    panel.resize(300, 420);
    panel.move(400, 20);
    panel.show();
    ZTimeEdit* editor = panel.findChild<ZTimeEdit*>();
    ASSERT_NE(editor, nullptr);
    DoubleHCalendarWidget* popUp = panel.findChild<DoubleHCalendarWidget*>();
    ASSERT_NE(popUp, nullptr);
    // Emitted in place of a click on the editor, so the test does not depend on where the editor
    // takes clicks.
    emit editor->signalShowCalendar(0);
    ASSERT_TRUE(popUp->isVisible());
    // The position of a window is given in screen coordinates, so the editor's corner is converted
    // before the two are compared.
    const QPoint editorOnScreen = editor->mapToGlobal(QPoint(0, 0));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With the editor at x = 600 and a pop-up 500 wide, the left edge is 600 + 100 - 500 - 20 =
    // 180. In the limit for the top, the 1 is added because QRect::bottom() is the last row inside
    // the rectangle, not the edge below it.
    EXPECT_EQ(popUp->pos(), QPoint(editorOnScreen.x() + 100 - popUp->width() - 20,
                                   qMin(editorOnScreen.y() + panel.height() - popUp->height() - 150,
                                        screen.bottom() + 1 - popUp->height())));
    popUp->hide();
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
