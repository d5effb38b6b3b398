// The visit log: its query conditions, pager and both exports, read back from the
// workbook's XML as another program would.
#include "personsupport/PersonPagesSupport.h"

#include "ProgramDir.h"
#include "VisitSheetExport.h"
#include "VisitorLogingQueryWidget.h"
#include "support/ShellTestSupport.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstring>

using namespace facetest;

namespace {

// One FaceWorld serves the whole suite, because the visit table behind it is shared; the suite
// creates it before the first test and deletes it after the last. Each test starts from cleared
// tables and a new log widget, adds visits, and runs a search. It then checks the widget's own
// table and pager, or exports to a path chosen in advance and reads the workbook with the helpers
// below. The save dialog is replaced by a callback, so an export needs no operator.
FaceWorld* world = nullptr;

// The XML of one part of a workbook, through python3's zipfile.
QString workbookPart(const QString& file, const QString& part)
{
    // The file and part names go in as arguments, not as part of the script, so they need no
    // quoting. A part that the workbook lacks gives an empty string instead of an error, which
    // lets callers ask for the shared strings without knowing whether there are any.
    return shelltest::runTool(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1])\n"
                                              "n = sys.argv[2]\n"
                                              "sys.stdout.write(z.read(n).decode() if n in z.namelist() else '')\n"),
                               file, part});
}

// The cells of a workbook's first sheet, by reference ("A1" → its value as text): shared
// and inline strings resolved, numbers as written.
QMap<QString, QString> sheetCells(const QString& file)
{
    // A cell of kind "s" holds an index into the shared strings, "inlineStr" carries its text
    // itself, and for others the value is taken as written. Text split into several runs is
    // joined. The result travels back as JSON, which keeps quotes and non-Latin names intact.
    const QString out = shelltest::runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile, json\n"
                        "import xml.etree.ElementTree as ET\n"
                        "ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "shared = []\n"
                        "if 'xl/sharedStrings.xml' in z.namelist():\n"
                        "    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):\n"
                        "        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))\n"
                        "cells = {}\n"
                        "for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):\n"
                        "    kind = c.get('t')\n"
                        "    v = c.find('m:v', ns)\n"
                        "    if kind == 's':\n"
                        "        cells[c.get('r')] = shared[int(v.text)]\n"
                        "    elif kind == 'inlineStr':\n"
                        "        cells[c.get('r')] = ''.join(t.text or '' for t in c.iter('{%s}t' % ns['m']))\n"
                        "    else:\n"
                        "        cells[c.get('r')] = v.text if v is not None else ''\n"
                        "sys.stdout.write(json.dumps(cells))\n"),
         file});
    QMap<QString, QString> cells;
    // If the script's output is not a JSON object, the map stays empty, and a comparison with
    // expected cells fails.
    const QJsonObject object = QJsonDocument::fromJson(out.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        cells.insert(it.key(), it.value().toString());
    return cells;
}

// Callers search for "<row " with the blank, so that other tags that merely begin with "row" are
// not counted.
int countOf(const QString& text, const QString& what)
{
    return text.count(what);
}

// Holds the widget under test and the answers its dialogs get. Tests fill the table with
// addVisits, query with search, and export with exported, which leaves the message texts in
// lastBoxes.
class VisitLog : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { world = new FaceWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    // The tables are cleared before the widget is built, so it cannot pick up visits of the test
    // before. The range spans all of 2026, which covers every visit date used here, so only reason
    // and name narrow a search.
    void SetUp() override
    {
        world->clearTables();
        log = std::make_unique<VisitorLogingQueryWidget>();
        log->resize(1000, 700);
        log->startEdit()->setDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        log->stopEdit()->setDateTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        // Stands in for the file dialog: it notes the path the widget suggests and answers with
        // chosen. It captures the fixture, so the widget must not outlive it.
        log->setSaveChooser([this](const QString& suggested) {
            suggestedPaths << suggested;
            return chosen;
        });
    }
    // Destroys the widget while the fixture members its save callback uses are still there.
    void TearDown() override { log.reset(); }

    // `count` visits of one name and reason, one minute apart from 2026-06-01 08:00.
    static void addVisits(int count, const char* name, int reason, const char* detail = "")
    {
        // The counter is static and is not reset by clearTables, so no two visits of a run share a
        // time and later ones are always newer. The suite adds 405 visits this way, so one pass
        // ends at 14:44 of the same day.
        static int minute = 0;
        for (int i = 0; i < count; ++i) {
            VisitRecord v;
            // At most size - 1 bytes are copied, so a long text is cut and the field's last byte
            // is left alone.
            std::strncpy(v.name, name, sizeof v.name - 1);
            v.passReason = reason;
            std::strncpy(v.visitReason, detail, sizeof v.visitReason - 1);
            const QDateTime t = QDateTime(QDate(2026, 6, 1), QTime(8, 0)).addSecs(60 * minute++);
            std::strncpy(v.visitTime, t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8().constData(),
                         sizeof v.visitTime - 1);
            SqlVisitorDatabase::instance()->addVisitRecord(&v);
        }
    }
    // The type is chosen by the reason stored with the entry, not by its position in the box. An
    // empty name puts no condition on the name, so the search returns all visits of that reason.
    void search(int reason, const QString& name = QString())
    {
        log->typeBox()->setCurrentIndex(log->typeBox()->findData(reason));
        log->nameEdit()->setText(name);
        log->onclickedSearchLoginInfo();
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < log->table()->rowCount(); ++r)
            out << log->table()->item(r, c)->text();
        return out;
    }
    // Sets the answer of the save callback before the export asks for it, and keeps a BoxAnswerer
    // alive so that message boxes are answered while it runs. It returns the path as chosen; where
    // the name had no extension, the caller adds ".xlsx" to find the file.
    QString exported(const QString& name, bool all)
    {
        chosen = world->folder() + QLatin1Char('/') + name;
        BoxAnswerer boxes;
        if (all)
            log->onclickedExportAll();
        else
            log->onclickedExportPage();
        lastBoxes = boxes.texts();
        return chosen;
    }

    std::unique_ptr<VisitorLogingQueryWidget> log;
    // The path given to the next export. An empty one stands for a cancelled file dialog.
    QString chosen;
    QStringList suggestedPaths;
    // The message box texts of the last exported() call, replaced on each call.
    QStringList lastBoxes;
};

TEST_F(VisitLog, ThePagerCountsPagesOfFiftyAndHoldsAtItsEnds)
{
    struct Case { int visits; int pages; int lastPageRows; };
    // The cases sit on the page boundary: 50 visits fill one page exactly, and the 51st opens a
    // second page with one row. With no visits there are 0 pages, but the current page still reads
    // 1.
    const Case cases[] = {{0, 0, 0}, {50, 1, 50}, {51, 2, 1}};
    for (const Case& c : cases) {
        // SetUp clears the tables only once per test, so each case has to clear them itself or it
        // would count the visits of the last one.
        world->clearTables();
        addVisits(c.visits, "Ann", 3);
        search(3);
        EXPECT_EQ(log->totalPages(), c.pages) << c.visits;
        EXPECT_EQ(log->totalLabel()->text(), QString::number(c.pages));
        EXPECT_EQ(log->currentPage(), 1);
        EXPECT_EQ(log->pageEdit()->text(), QStringLiteral("1"));
        // Two steps are one more than even the 51 visits allow, so the second must stop at the
        // last page.
        log->onclickedNextPage();
        log->onclickedNextPage();
        // qMax covers the empty result, where the current page stays at 1 although there are 0
        // pages.
        EXPECT_EQ(log->currentPage(), qMax(1, c.pages)) << c.visits;
        if (c.pages > 0) {
            EXPECT_EQ(log->table()->rowCount(), c.lastPageRows);
            // Numbers start again at 1 on each page: visit 51 is shown as row 1 of page 2.
            EXPECT_EQ(column(0).first(), QStringLiteral("1"));
        }
        log->onclickedPrevPage();
        log->onclickedPrevPage();
        EXPECT_EQ(log->currentPage(), 1);
        log->onclickedLastPage();
        EXPECT_EQ(log->currentPage(), qMax(1, c.pages));
        log->onclickedFirstPage();
        EXPECT_EQ(log->currentPage(), 1);
        EXPECT_EQ(log->table()->rowCount(), c.pages > 0 ? qMin(50, c.visits) : 0);
    }
}

TEST_F(VisitLog, AnInvalidJumpIsRefusedAndTheShownPageStays)
{
    addVisits(51, "Ann", 3);
    search(3);
    // A valid jump comes first, so the page that must survive the refusals is 2 with its single
    // row, not the page a search starts on.
    log->pageEdit()->setText(QStringLiteral("2"));
    log->onclickedGotoPage();
    EXPECT_EQ(log->currentPage(), 2);
    EXPECT_EQ(log->table()->rowCount(), 1);
    // With two pages, "3" is just past the end, "0" is just before the start, and the empty text
    // is no number at all.
    for (const char* typed : {"3", "0", ""}) {
        // A new answerer for each text, so a message from the round before cannot satisfy the
        // check.
        BoxAnswerer boxes;
        log->pageEdit()->setText(QString::fromLatin1(typed));
        log->onclickedGotoPage();
        EXPECT_TRUE(boxes.saw(QStringLiteral("Invalid page num!"))) << typed;
        EXPECT_EQ(log->currentPage(), 2);
        // The field goes back to the page shown, so the refused text does not remain in it.
        EXPECT_EQ(log->pageEdit()->text(), QStringLiteral("2"));
        EXPECT_EQ(log->table()->rowCount(), 1);
    }
}

TEST_F(VisitLog, NamesMatchExactlyAndTheReasonAlwaysApplies)
{
    // The name holds both kinds of quotes, which would break a query that pasted it in as plain
    // text. The next two lines each differ from it in one condition: another name with the same
    // reason, and the same name with another reason.
    addVisits(2, "O'Hara \"Q\"", 4, "tailgating");
    addVisits(3, "O'Hara", 4);
    addVisits(1, "O'Hara \"Q\"", 1);
    addVisits(2, "李雷", 3);
    search(4, QStringLiteral("O'Hara \"Q\""));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("O'Hara \"Q\""), QStringLiteral("O'Hara \"Q\"")}));
    // The table's word for reason 4 is RejectVisit; the exports write RejectPass for the same
    // reason.
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("RejectVisit"), QStringLiteral("RejectVisit")}));
    EXPECT_EQ(column(4).first(), QStringLiteral("tailgating"));
    // Without a name the search finds both names of reason 4, 2 + 3 = 5 rows, and still leaves out
    // the visit with reason 1.
    search(4);
    EXPECT_EQ(log->table()->rowCount(), 5);
    search(3, QStringLiteral("李雷"));
    EXPECT_EQ(log->table()->rowCount(), 2);
    // The first character alone finds nothing, because a part of a name is not a match.
    search(3, QStringLiteral("李"));
    EXPECT_EQ(log->table()->rowCount(), 0);
}

TEST_F(VisitLog, ExportAllWritesEveryVisitAsTextWithTheColumnWidths)
{
    // 118 + 1 + 1 = 120 visits make three pages on screen, so 120 rows in the sheet show that the
    // export is not limited to the page shown.
    addVisits(118, "Ann", 3, "delivery");
    // The name looks like a formula and the detail like markup. Both must reach the sheet as plain
    // text.
    addVisits(1, "=HYPERLINK(\"http://x\")", 3, "<b>&amp;</b>");
    addVisits(1, "张伟", 3, "..\\..");
    search(3);
    const QString file = exported(QStringLiteral("all"), true);
    EXPECT_TRUE(lastBoxes.join(QLatin1Char('/')).contains(QStringLiteral("Succeed to export!")));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral(".xlsx")));
    // Text may stand in the sheet itself or in the shared strings, so both parts are joined and
    // the checks hold for either way of storing it.
    const QString sheet = workbookPart(file + QStringLiteral(".xlsx"), QStringLiteral("xl/worksheets/sheet1.xml"))
                          + workbookPart(file + QStringLiteral(".xlsx"), QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_EQ(countOf(sheet, QStringLiteral("<row ")), 120);
    // Not one formula element, so the name starting with "=" was stored as text.
    EXPECT_EQ(countOf(sheet, QStringLiteral("<f>")), 0);
    for (const char* width : {"width=\"10.7109375\"", "width=\"20.7109375\"", "width=\"40.7109375\"",
                              "width=\"50.7109375\""})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(width))) << width;
    // Five columns share four widths, and 20.7109375 is the one used twice.
    EXPECT_EQ(countOf(sheet, QStringLiteral("width=\"20.7109375\"")), 2);
    // A double quote within XML text may be written plainly or as an entity; both are valid, so
    // either is accepted.
    EXPECT_TRUE(sheet.contains(QStringLiteral(">=HYPERLINK(\"http://x\")<"))
                || sheet.contains(QStringLiteral(">=HYPERLINK(&quot;http://x&quot;)<")));
    // The detail already contained "&amp;", so its ampersand is escaped once more. A single
    // "&amp;" here would read back as a different text.
    EXPECT_TRUE(sheet.contains(QStringLiteral("&lt;b&gt;&amp;amp;&lt;/b&gt;")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("张伟")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("OutsideVistor")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>120</v>")));
    // The suggested file lies in the program folder.
    ASSERT_EQ(suggestedPaths.size(), 1);
    EXPECT_EQ(QFileInfo(suggestedPaths.first()).absolutePath(), QDir(ProgramDir::path()).absolutePath());
}

// Each cell in its place: A number, B name, C the pass reason's export word, D time, E detail,
// the newest visit in row 1, for both exports.
TEST_F(VisitLog, BothExportsPutEachFieldInItsOwnColumn)
{
    VisitRecord older;
    std::strcpy(older.name, "Bo");
    older.passReason = 4;
    std::strcpy(older.visitTime, "2026-06-02 09:10:11");
    std::strcpy(older.visitReason, "parcel");
    SqlVisitorDatabase::instance()->addVisitRecord(&older);
    // The copy keeps reason 4, while name, time and detail are replaced. The older visit is stored
    // first, so its place in row 2 comes from the time and not from the order of adding.
    VisitRecord newer = older;
    std::strcpy(newer.name, "Cy");
    std::strcpy(newer.visitTime, "2026-06-03 10:20:30");
    std::strcpy(newer.visitReason, "meeting");
    SqlVisitorDatabase::instance()->addVisitRecord(&newer);
    search(4);
    // The whole map is compared, so a cell too many, such as a heading row or a sixth column,
    // fails as well as a wrong one.
    const QMap<QString, QString> expected = {
        {QStringLiteral("A1"), QStringLiteral("1")},
        {QStringLiteral("B1"), QStringLiteral("Cy")},
        {QStringLiteral("C1"), QStringLiteral("RejectPass")},
        {QStringLiteral("D1"), QStringLiteral("2026-06-03 10:20:30")},
        {QStringLiteral("E1"), QStringLiteral("meeting")},
        {QStringLiteral("A2"), QStringLiteral("2")},
        {QStringLiteral("B2"), QStringLiteral("Bo")},
        {QStringLiteral("C2"), QStringLiteral("RejectPass")},
        {QStringLiteral("D2"), QStringLiteral("2026-06-02 09:10:11")},
        {QStringLiteral("E2"), QStringLiteral("parcel")},
    };
    for (bool all : {true, false}) {
        const QString file = exported(all ? QStringLiteral("cells-all") : QStringLiteral("cells-page"), all);
        EXPECT_EQ(sheetCells(file + QStringLiteral(".xlsx")), expected) << (all ? "Export all" : "Export");
    }
}

TEST_F(VisitLog, ExportOfTheSecondPageNumbersItsRowsFromOne)
{
    addVisits(120, "Ann", 3);
    search(3);
    log->onclickedNextPage();
    // The second page of 120 visits holds visits 51 to 100. The name already ends in the
    // extension, in capitals, and must be used as it is, with no second ".xlsx" behind it.
    const QString file = exported(QStringLiteral("page2.XLSX"), false);
    const QString sheet = workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".xlsx")));
    EXPECT_EQ(countOf(sheet, QStringLiteral("<row ")), 50);
    // Column A holds the numbers shown: 1 to 50, row by row.
    QStringList numbers;
    // Captures the row from the cell's reference and the number from its value. A cell A7 holding
    // 7 gives the pair 7 and 7; numbering carried on from page one would give 7 and 57.
    const QRegularExpression numberCell(QStringLiteral("<c r=\"A(\\d+)\"[^>]*><v>(\\d+)</v>"));
    for (auto it = numberCell.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_EQ(m.captured(1), m.captured(2));
        numbers << m.captured(2);
    }
    EXPECT_EQ(numbers.size(), 50);
    // value() gives an empty string for an index past the end, so a short list fails the check
    // without crashing the test.
    EXPECT_EQ(numbers.value(0), QStringLiteral("1"));
    EXPECT_EQ(numbers.value(49), QStringLiteral("50"));
}

TEST_F(VisitLog, TheRejectedVisitsOfOneNameExportAsRejectPass)
{
    // Same name but another reason: these three must stay out of the file, which leaves 2 rows.
    addVisits(3, "Eve 'x'", 3);
    addVisits(2, "Eve 'x'", 4);
    search(4, QStringLiteral("Eve 'x'"));
    const QString file = exported(QStringLiteral("reject.xlsx"), true);
    const QString sheet = workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(countOf(sheet, QStringLiteral("<row ")), 2);
    // Only the sheet part is searched, so the word has to stand in each row's cell itself and not
    // once in the shared strings.
    EXPECT_EQ(countOf(sheet, QStringLiteral("RejectPass")), 2);
}

TEST_F(VisitLog, AnEmptyResultStillExportsAndAFailedSaveSaysSo)
{
    // No visit has been added, so the export writes a workbook whose sheet has no rows and still
    // reports success.
    search(2);
    const QString file = exported(QStringLiteral("empty"), true);
    EXPECT_TRUE(lastBoxes.join(QLatin1Char('/')).contains(QStringLiteral("Succeed to export!")));
    EXPECT_EQ(countOf(workbookPart(file + QStringLiteral(".xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")),
                      QStringLiteral("<row ")),
              0);
    // The folder does not exist, so the file cannot be created and the failure message must
    // appear.
    exported(QStringLiteral("no/such/folder/x"), true);
    EXPECT_TRUE(lastBoxes.join(QLatin1Char('/')).contains(QStringLiteral("Failed to export!")));
    // With an empty path the export ends silently, with neither the success nor the failure
    // message.
    chosen.clear();
    BoxAnswerer boxes;
    log->onclickedExportAll();
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(VisitLog, MoreVisitsThanASheetHoldsAreRefused)
{
    QString error;
    int made = 0;
    // 1048577 is one more than the 1048576 rows a sheet can have. The refusal comes before the
    // first row is asked for, which is why made stays 0 and no time goes into a file that cannot
    // be finished.
    EXPECT_FALSE(VisitSheetExport::write(world->folder() + QStringLiteral("/big.xlsx"), 1048577,
                                         [&made](int) {
                                             ++made;
                                             return VisitSheetExport::Row();
                                         },
                                         true, &error));
    EXPECT_EQ(error, QStringLiteral("Too many visits for one sheet!"));
    EXPECT_EQ(made, 0);
    // A sheet's last row still holds a visit.
    error.clear();
    // Exactly at the limit the write succeeds and asks for each of the 1048576 rows once. The
    // error text was cleared just before, so an empty one belongs to this call.
    EXPECT_TRUE(VisitSheetExport::write(world->folder() + QStringLiteral("/full.xlsx"), 1048576,
                                        [&made](int) {
                                            ++made;
                                            return VisitSheetExport::Row();
                                        },
                                        true, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(made, 1048576);
}

} // namespace

// The tests run under the shared runner, which returns the exit status.
int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
