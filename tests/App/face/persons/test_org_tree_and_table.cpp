// The organisation tree, its codes and menus' actions, and the person table's pages and
// photo window, over the real visitor database (read back with sqlite3).
#include "personsupport/PersonPagesSupport.h"

#include "FacePhotoStore.h"
#include "GuestTable.h"
#include "OrgCode.h"
#include "OrgTree.h"
#include "Picwindow.h"
#include "Popwindow.h"
#include "support/ShellTestSupport.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstring>

using namespace facetest;

namespace {

FaceWorld* world = nullptr;

class PersonPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { world = new FaceWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    void SetUp() override { world->clearTables(); }

    static void addPerson(int personId, int org, const QString& name, const QString& picture = QString())
    {
        auto p = std::make_unique<PersonRecord>();
        p->personId = personId;
        p->org = org;
        std::strncpy(p->name, name.toUtf8().constData(), sizeof p->name - 1);
        std::strncpy(p->certificate, QByteArray::number(1000 + personId).constData(), sizeof p->certificate - 1);
        std::strncpy(p->company, "Acme", sizeof p->company - 1);
        std::strncpy(p->picturePath, picture.toUtf8().constData(), sizeof p->picturePath - 1);
        ASSERT_EQ(SqlVisitorDatabase::instance()->addPerson(p.get(), 0), 0);
    }
    // A table that shows exactly ten rows per page.
    static void sizeForTenRows(GuestTable& table)
    {
        table.resize(800, 400);
        table.resize(800, table.horizontalHeader()->height() + 400);
        ASSERT_EQ(table.rowsPerPage(), 10);
    }
    static QStringList column(const GuestTable& table, int c)
    {
        QStringList out;
        for (int r = 0; r < table.rowCount(); ++r)
            out << (table.item(r, c) ? table.item(r, c)->text() : QString());
        return out;
    }
    static QStringList numbers(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QString::number(i);
        return out;
    }
};

TEST_F(PersonPages, OrganisationCodesCarryParentAndIdInFourDigitsEach)
{
    struct Case { int parent, id; const char* code; };
    const Case cases[] = {{0, 1, "000000010"}, {1, 2, "000100020"}, {12, 345, "001203450"}, {9999, 9999, "999999990"}};
    for (const Case& c : cases) {
        EXPECT_EQ(OrgCode::make(c.parent, c.id), QString::fromLatin1(c.code));
        EXPECT_EQ(OrgCode::orgIdOf(QString::fromLatin1(c.code)), c.id);
        EXPECT_TRUE(OrgCode::isOrganisation(QString::fromLatin1(c.code)));
    }
    EXPECT_TRUE(OrgCode::make(0, 10000).isEmpty());
    EXPECT_TRUE(OrgCode::make(10000, 1).isEmpty());
    EXPECT_EQ(OrgCode::orgIdOf(QStringLiteral("0001")), -1);
}

TEST_F(PersonPages, NewOrganisationsGetIdsOneAndTwoAndAQuotedNameIsStoredAsTyped)
{
    BoxAnswerer boxes;
    OrgTree tree;
    ASSERT_TRUE(tree.addRootOrg(QStringLiteral("Head Office")));
    QTreeWidgetItem* head = tree.topLevelItem(0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->data(0, Qt::UserRole).toString(), QStringLiteral("000000010"));
    const QString quoted = QStringLiteral("R&D \"Lab\" 'x' <b>/\\..;--");
    ASSERT_TRUE(tree.addChildOrg(head, quoted));
    ASSERT_EQ(head->childCount(), 1);
    EXPECT_EQ(head->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("000100020"));
    EXPECT_EQ(head->child(0)->text(0), quoted);
    const QStringList stored = rows(world->dbFile(), QStringLiteral("select orgId, parentId, name from orgtable order by orgId"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0), QStringLiteral("1|0|Head Office"));
    EXPECT_EQ(stored.at(1), QStringLiteral("2|1|") + quoted);
}

TEST_F(PersonPages, TooLongNamesAndIdsBeyondNineThousandNineHundredNinetyNineAreRefused)
{
    BoxAnswerer boxes;
    OrgTree tree;
    EXPECT_FALSE(tree.addRootOrg(QString(128, QLatin1Char('a'))));
    EXPECT_TRUE(shelltest::waitFor([&] { return boxes.saw(QStringLiteral("Organization name is too long")); }));
    EXPECT_TRUE(tree.addRootOrg(QString(127, QLatin1Char('a'))));
    // The next id would be 10000: no code can name it, so it is not made.
    ASSERT_EQ(SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Last"), 9999, 0), 0);
    EXPECT_FALSE(tree.addRootOrg(QStringLiteral("Beyond")));
    EXPECT_TRUE(shelltest::waitFor([&] { return boxes.saw(QStringLiteral("No more organizations")); }));
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select count(*) from orgtable where name = 'Beyond'")),
              QStringList{QStringLiteral("0")});
}

TEST_F(PersonPages, StoredOrganisationsBeyondFourDigitsAreSkippedNotMisread)
{
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Fine"), 5, 0);
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Huge"), 10005, 0);
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Under huge"), 6, 10005);
    OrgTree tree;
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Fine"));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
}

TEST_F(PersonPages, DeletingAGroupRemovesItsBranchKeepsPersonsAndClosesOpenPopups)
{
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Head Office"), 1, 0);
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("R&D"), 2, 1);
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Lab"), 3, 2);
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Sales"), 4, 0);
    addPerson(1, 2, QStringLiteral("Ann"));
    OrgTree tree;
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* head = tree.topLevelItem(0);
    QPointer<Popwindow> pending = tree.openAddChildGroup(head->child(0), QPoint(10, 10));
    ASSERT_TRUE(pending);
    tree.deleteOrg(head);
    EXPECT_TRUE(shelltest::waitFor([&] { return pending.isNull(); }));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Sales"));
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select orgId from orgtable")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select personId, org from table_person")),
              QStringList{QStringLiteral("1|2")});
}

TEST_F(PersonPages, PopupRefusesAnEmptyNameAndSendsATypedOne)
{
    BoxAnswerer boxes;
    QPointer<Popwindow> popup = new Popwindow;
    QStringList names;
    QObject::connect(popup, &Popwindow::signalName, [&](const QString& n) { names << n; });
    popup->show();
    popup->accept();
    EXPECT_TRUE(shelltest::waitFor([&] { return boxes.saw(QStringLiteral("Name is empty!")); }));
    EXPECT_TRUE(names.isEmpty());
    ASSERT_TRUE(popup);
    popup->nameEdit()->setText(QStringLiteral("Ops"));
    popup->accept();
    EXPECT_EQ(names, QStringList{QStringLiteral("Ops")});
    EXPECT_TRUE(shelltest::waitFor([&] { return popup.isNull(); }));
}

TEST_F(PersonPages, TwentyFivePersonsTurnInPagesOfTenAndTheLastPageHolds)
{
    for (int i = 1; i <= 25; ++i)
        addPerson(i, 2, QStringLiteral("P%1").arg(i));
    GuestTable table;
    sizeForTenRows(table);
    table.showOrg(2);
    EXPECT_EQ(column(table, 0), numbers(1, 10));
    table.nextPage();
    EXPECT_EQ(column(table, 0), numbers(11, 20));
    table.nextPage();
    EXPECT_EQ(column(table, 0), numbers(21, 25));
    EXPECT_EQ(column(table, 1).last(), QStringLiteral("P25"));
    table.nextPage();
    EXPECT_EQ(table.currentPage(), 2);
    EXPECT_EQ(column(table, 0), numbers(21, 25));
    table.prevPage();
    table.prevPage();
    table.prevPage();
    EXPECT_EQ(table.currentPage(), 0);
    EXPECT_EQ(column(table, 0), numbers(1, 10));
}

// Showing the blacklist again fills its first page; the page number it was on stays.
TEST_F(PersonPages, TheBlacklistShownAgainStartsOnItsFirstPage)
{
    for (int i = 1; i <= 25; ++i)
        addPerson(i, -1, QStringLiteral("B%1").arg(i));
    GuestTable table;
    sizeForTenRows(table);
    table.showBlackList();
    EXPECT_EQ(column(table, 0), numbers(1, 10));
    table.nextPage();
    EXPECT_EQ(column(table, 0), numbers(11, 20));
    table.showBlackList();
    EXPECT_EQ(column(table, 0), numbers(1, 10));
    EXPECT_EQ(table.currentPage(), 1);
    table.nextPage();
    EXPECT_EQ(column(table, 0), numbers(21, 25));
}

TEST_F(PersonPages, TwentyPersonsReachAnEmptyThirdPage)
{
    for (int i = 1; i <= 20; ++i)
        addPerson(i, 3, QStringLiteral("P%1").arg(i));
    GuestTable table;
    sizeForTenRows(table);
    table.showOrg(3);
    table.nextPage();
    table.nextPage();
    EXPECT_EQ(table.currentPage(), 2);
    EXPECT_EQ(table.rowCount(), 0);
}

TEST_F(PersonPages, NextBeforeAnyOrganisationShowsTheBlacklist)
{
    addPerson(1, 2, QStringLiteral("Guest"));
    addPerson(2, -1, QStringLiteral("Banned"));
    GuestTable table;
    sizeForTenRows(table);
    table.nextPage();
    EXPECT_EQ(table.currentOrg(), -1);
    EXPECT_EQ(column(table, 1), QStringList{QStringLiteral("Banned")});
}

TEST_F(PersonPages, StoredTextsShowAsTyped)
{
    const QString names[] = {QStringLiteral("O'Neil"), QStringLiteral("\"Q\""), QStringLiteral("<b>bold</b>"),
                             QStringLiteral("a/b\\c"), QStringLiteral("../up"), QStringLiteral("张伟")};
    int id = 0;
    for (const QString& n : names)
        addPerson(++id, 2, n);
    GuestTable table;
    sizeForTenRows(table);
    table.showOrg(2);
    EXPECT_EQ(column(table, 1), QStringList(std::begin(names), std::end(names)));
}

TEST_F(PersonPages, LookPicShowsOnlyPhotosFromThePhotoFolder)
{
    BoxAnswerer boxes;
    const QString inside = FaceWorld::writePicture(FacePhotoStore::pathFor(1), Qt::green);
    const QString outside = FaceWorld::writePicture(world->folder() + QStringLiteral("/elsewhere/2.jpg"), Qt::red);
    QFile::link(outside, FacePhotoStore::folder() + QStringLiteral("/3.jpg"));
    addPerson(1, 2, QStringLiteral("Green"), inside);
    addPerson(2, 2, QStringLiteral("Red"), outside);
    addPerson(3, 2, QStringLiteral("Linked"), FacePhotoStore::folder() + QStringLiteral("/3.jpg"));
    addPerson(4, 2, QStringLiteral("Climbing"), FacePhotoStore::folder() + QStringLiteral("/../elsewhere/2.jpg"));
    GuestTable table;
    sizeForTenRows(table);
    table.showOrg(2);
    auto photoOfRow = [&](int row) {
        const QPoint at = table.visualItemRect(table.item(row, 1)).center();
        QPointer<Picwindow> window = table.lookPicAt(at);
        EXPECT_TRUE(window);
        const QImage photo = window ? window->photo().toImage() : QImage();
        if (window)
            window->close();
        return photo;
    };
    const QImage green = photoOfRow(0);
    ASSERT_FALSE(green.isNull());
    const QColor centre = green.pixelColor(green.width() / 2, green.height() / 2);
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 60);
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(photoOfRow(row).isNull()) << "row " << row;
    // No row under the cursor: the notice, no window.
    EXPECT_EQ(table.lookPicAt(QPoint(5, table.viewport()->height() - 2)), nullptr);
    EXPECT_TRUE(shelltest::waitFor([&] { return boxes.saw(QStringLiteral("No select!")); }));
}

TEST_F(PersonPages, DelRemovesThePersonAndReloadsThePage)
{
    addPerson(1, 2, QStringLiteral("Ann"));
    addPerson(2, 2, QStringLiteral("Bob"));
    GuestTable table;
    sizeForTenRows(table);
    table.showOrg(2);
    table.deleteAt(table.visualItemRect(table.item(0, 1)).center());
    EXPECT_EQ(column(table, 1), QStringList{QStringLiteral("Bob")});
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select name from table_person")), QStringList{QStringLiteral("Bob")});
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
