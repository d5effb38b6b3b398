// The user and role pages, their dialogs and the rights tree, against a real db_log.db
// and the real core facade; every notice is read before it is answered.
#include "support/AdminTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "PasswordHash.h"
#include "PermissionTree.h"
#include "RoleAddWidget.h"
#include "RoleManagerWidget.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "UserAddWidget.h"
#include "UserManagerTabWidget.h"
#include "UserManagerWidget.h"
#include "frame/PageTitleStrip.h"
#include "picturebuttons/PushButton.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include "Theme.h"
#include <QComboBox>
#include <QTranslator>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using admintest::sqlite;
using shelltest::ModalCloser;

namespace {

// Roles 1 (all rights), 2 "ops" (Preview and Playback), 3 "spare"; users 1 "admin" (role 1),
// 2 "alice" (role 2), 3 "bob" (no role), 4 "carol" (a role that no longer exists); channel
// rights of alice and of the spare role.
void seedAccounts()
{
    // Clearing the sqlite_sequence rows restarts the id counters, so after these four users the
    // next one added gets id 5, which tests below look up directly. Role 3 and user 3 (bob) own
    // one channel right each, so a deletion that confused roleid with userid would show.
    sqlite(QStringLiteral(
        "delete from table_user; delete from table_role; delete from table_chanright;"
        "delete from sqlite_sequence where name in ('table_user','table_role','table_chanright');"
        "insert into table_role (id,name,right,org,mark) values (1,'Administrator',16383,0,'system administrator'),"
        "(2,'ops',3,0,'operators'),(3,'spare',1,0,'');"
        "insert into table_user (id,name,password,remix,role,right,org,mark) values "
        "(1,'admin','x',0,1,16383,0,''),(2,'alice','x',0,2,3,0,'day shift'),(3,'bob','x',0,0,0,0,''),"
        "(4,'carol','x',0,9,1,0,'');"
        "insert into table_chanright (type,roleid,userid,chanid,devid) values (0,0,2,1,7),(0,0,2,2,7),(0,3,0,1,7),"
        "(0,0,3,1,7);"));
}

// Compares the whole text of column 0 and gives -1 when no row matches; the deletion test relies
// on that negative value to see that a user has left the list.
int rowOf(QTableWidget* table, const QString& name)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0) && table->item(r, 0)->text() == name)
            return r;
    }
    return -1;
}

// A cell without an item gives an empty string instead of being skipped, so index n of the result
// is row n of the table.
QStringList column(QTableWidget* table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return out;
}

// Types the text into the field one character at a time, as key presses carrying the
// character (QTest's key helpers take only ASCII).
void typeText(QWidget* field, const QString& text)
{
    // The key code is 0, so the field has just the text to go by, and sendEvent delivers at once,
    // so the field is up to date on return. The loop runs over UTF-16 units; a character that
    // needs two of them would arrive in halves, which is why the four-byte one below goes in with
    // insert().
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

// Matches part of a notice, so a caller can look for one sentence within a longer text. An empty
// list gives false.
bool anyContains(const QStringList& texts, const QString& part)
{
    for (const QString& t : texts) {
        if (t.contains(part))
            return true;
    }
    return false;
}

// The folder and its database are shared by the suite, while the account rows are written anew
// before each test. Seeding replaces rows only: a trigger made by a test would outlive it and has
// to be dropped there.
class AccountsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { folder = admintest::prepareProgram(); }
    static void TearDownTestSuite() { admintest::releaseProgram(folder); }
    void SetUp() override
    {
        seedAccounts();
        // Some tests log in as alice or bob, or change the rights in force, so the operator is set
        // back to admin here.
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("admin"), QString(), 0x3FFF);
    }

    static QTemporaryDir* folder;
};
QTemporaryDir* AccountsTest::folder = nullptr;

// Three places have to agree after each case: the user's row in the database, the list on the page
// and the user's channel rights. A refusal or a No must leave all three as they were.
TEST_F(AccountsTest, UserListDeletionRules)
{
    struct Case
    {
        const char* name;
        const char* loggedIn;
        const char* victim;
        const char* answer;
        // One notice out of those shown. After a No that is the question itself; after a Yes it is
        // the result that follows the question.
        const char* expectedNotice;
        bool gone;
    };
    const Case cases[] = {
        {"system manager", "admin", "admin", "Yes", "System manager can't delete!", false},
        {"answered No", "admin", "alice", "No", "To delete this user, really?", false},
        {"confirmed", "admin", "alice", "Yes", "Succeed to delete this user!", true},
        {"the logged-in user", "bob", "bob", "Yes", "Succeed to delete this user!", true},
    };
    for (const Case& c : cases) {
        seedAccounts();
        CCommon::GetInstance()->SetLoginUser(QString::fromLatin1(c.loggedIn), QString(), 0x3FFF);
        // Built after the seeding and the login, because the page fills its list while it is
        // constructed; nothing here asks it to refresh.
        UserManagerWidget page;
        const int row = rowOf(page.table(), QString::fromLatin1(c.victim));
        ASSERT_GE(row, 0) << c.name;
        // Channel rights are stored by user id, and once the user is deleted his name no longer
        // leads to it, so the id is read beforehand. For alice the count taken next is 2.
        const QString id = sqlite(QStringLiteral("select id from table_user where name='%1';").arg(c.victim)).value(0);
        const QString rightsBefore =
            sqlite(QStringLiteral("select count(*) from table_chanright where userid=%1;").arg(id)).value(0);
        QStringList notices;
        {
            // A modal notice holds up deleteSelectRow until it is answered, so the closer has to
            // exist before the call. The texts are taken out before the block ends and the closer
            // with it.
            ModalCloser closer(QString::fromLatin1(c.answer));
            page.deleteSelectRow(row);
            notices = closer.texts();
        }
        EXPECT_TRUE(anyContains(notices, QString::fromLatin1(c.expectedNotice))) << c.name << notices.join(" / ").toStdString();
        const QStringList left = sqlite(QStringLiteral("select count(*) from table_user where name='%1';").arg(c.victim));
        EXPECT_EQ(left.value(0), c.gone ? "0" : "1") << c.name;
        EXPECT_EQ(rowOf(page.table(), QString::fromLatin1(c.victim)) < 0, c.gone) << c.name;
        const QString rights = sqlite(QStringLiteral("select count(*) from table_chanright where userid=%1;").arg(id)).value(0);
        EXPECT_EQ(rights, c.gone ? QStringLiteral("0") : rightsBefore) << c.name;
        // The other channel rights stay.
        EXPECT_EQ(sqlite(QStringLiteral("select count(*) from table_chanright where roleid=3;")).value(0), "1") << c.name;
    }
}

TEST_F(AccountsTest, UserListShowsRolesAndStatus)
{
    // The status column depends on who is logged in: with alice as the operator, row 1 is the one
    // that reads "online".
    CCommon::GetInstance()->SetLoginUser(QStringLiteral("alice"), QString(), 3);
    UserManagerWidget page;
    QTableWidget* table = page.table();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(column(table, 0), QStringList({"admin", "alice", "bob", "carol"}));
    // Role 0 and a role that no longer exists read "Unknown".
    EXPECT_EQ(column(table, 1), QStringList({"Administrator", "ops", "Unknown", "Unknown"}));
    EXPECT_EQ(column(table, 2), QStringList({"offline", "online", "offline", "offline"}));
    EXPECT_EQ(column(table, 3).value(1), "day shift");
    EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 40);
}

// In the seed alice holds "ops", so that role must stay, while nobody holds "spare". Deleting
// "spare" must also remove its single channel right; in the other cases that right is still
// counted.
TEST_F(AccountsTest, RoleListDeletionRules)
{
    struct Case
    {
        const char* name;
        const char* role;
        const char* answer;
        const char* expectedNotice;
        bool gone;
    };
    const Case cases[] = {
        {"default role", "Administrator", "Yes", "Default role can't be deleted!", false},
        {"role in use", "ops", "Yes", "Can't delete a role which holds a user accout!", false},
        {"answered No", "spare", "No", "Delete this role,reallly?", false},
        {"confirmed", "spare", "Yes", "Succeed to delete this role!", true},
    };
    for (const Case& c : cases) {
        seedAccounts();
        UserManagerTabWidget window;
        RoleManagerWidget* page = window.rolePage();
        int changes = 0;
        // The user list shows role names and learns of changes through this signal, so a deletion
        // has to send it exactly once and a refusal not at all.
        QObject::connect(page, &RoleManagerWidget::signalIsChange, [&changes] { ++changes; });
        const int row = rowOf(page->table(), QString::fromLatin1(c.role));
        ASSERT_GE(row, 0) << c.name;
        QStringList notices;
        {
            ModalCloser closer(QString::fromLatin1(c.answer));
            page->deleteSelectRow(row);
            notices = closer.texts();
        }
        EXPECT_TRUE(anyContains(notices, QString::fromLatin1(c.expectedNotice))) << c.name << notices.join(" / ").toStdString();
        // Of the four expected notices, the one for a role in use begins with "Can't"; the default
        // role's begins with "Default". A role in use must be refused before the question is put,
        // not after the operator has answered Yes.
        if (QString::fromLatin1(c.expectedNotice).startsWith("Can't")) {
            EXPECT_FALSE(anyContains(notices, "Delete this role,reallly?")) << c.name;
        }
        EXPECT_EQ(sqlite(QStringLiteral("select count(*) from table_role where name='%1';").arg(c.role)).value(0),
                  c.gone ? "0" : "1")
            << c.name;
        EXPECT_EQ(sqlite(QStringLiteral("select count(*) from table_chanright where roleid=3;")).value(0),
                  c.gone ? "0" : "1")
            << c.name;
        EXPECT_EQ(changes, c.gone ? 1 : 0) << c.name;
    }
}

TEST_F(AccountsTest, RenamedRoleShowsInTheUserList)
{
    // The save goes straight to the dialog instead of through modifySelectRow. Row 1 of the user
    // list is alice, who holds "ops", so her role has to read "watch" although nothing here
    // refreshes the user page itself.
    UserManagerTabWidget window;
    RoleAddWidget* dialog = window.rolePage()->dialog();
    dialog->setRoleRecord(*window.rolePage()->rowRecord(rowOf(window.rolePage()->table(), "ops")));
    dialog->nameEdit()->setText(QStringLiteral("watch"));
    {
        ModalCloser closer;
        dialog->onClickedSaveUser();
    }
    // What modifySelectRow does once the dialog is accepted.
    window.rolePage()->freshData();
    emit window.rolePage()->signalIsChange();
    EXPECT_EQ(column(window.userPage()->table(), 1).value(1), "watch");
}

TEST_F(AccountsTest, ForbiddenCharactersEmptyTheField)
{
    UserAddWidget user;
    RoleAddWidget role;
    user.setUserRecord(UserRecord());
    role.setRoleRecord(RoleRecord());
    const QString forbidden = QStringLiteral("':;\"\\/*?<>|!@#$%^&()");
    ASSERT_EQ(forbidden.size(), 20);
    QLineEdit* fields[3] = {user.nameEdit(), user.passwordEdit(), role.nameEdit()};
    for (QLineEdit* field : fields) {
        for (QChar ch : forbidden) {
            // A closer for each character keeps the notices apart, so one shown for an earlier
            // character cannot satisfy the check for a later one. The field must end up empty:
            // stripping just the character would leave "ab".
            ModalCloser closer;
            field->setText(QStringLiteral("ab") + ch);
            EXPECT_TRUE(field->text().isEmpty()) << QString(ch).toStdString();
            EXPECT_TRUE(anyContains(closer.texts(), "Can't contains special characters!")) << QString(ch).toStdString();
        }
        ModalCloser closer;
        field->setText(QStringLiteral("plain-name_1.x"));
        EXPECT_EQ(field->text(), "plain-name_1.x");
    }
    // Remarks take every character.
    user.markEdit()->setText(forbidden);
    EXPECT_EQ(user.markEdit()->text(), forbidden);
}

// Fills the user dialog for a new user in the "ops" role and saves it.
QStringList addUser(UserAddWidget& dialog, const QString& name, const QString& password)
{
    // An empty record puts the dialog into adding mode and clears what an earlier call left, so it
    // comes before the fields are filled.
    dialog.setUserRecord(UserRecord());
    dialog.nameEdit()->setText(name);
    dialog.passwordEdit()->setText(password);
    // Choosing the role also checks its rights in the tree, so the saved user gets the right value
    // 3 without the tree being touched. If "ops" were missing, findText would give -1 and no role
    // would be chosen.
    dialog.roleCombo()->setCurrentIndex(dialog.roleCombo()->findText(QStringLiteral("ops")));
    ModalCloser closer;
    dialog.onClickedSaveUser();
    return closer.texts();
}

TEST_F(AccountsTest, NewUsersStoreOnlyTheirHash)
{
    // One user gets a password and the other none. An empty password is stored as a hash as well,
    // so both columns have the same prefix and the same length of 60, and verify accepts the empty
    // string for erin.
    UserAddWidget dialog;
    const QString typed = QStringLiteral("Tr0ub4dor-and-3");
    EXPECT_TRUE(anyContains(addUser(dialog, QStringLiteral("dave"), typed), "user added successfully!"));
    EXPECT_TRUE(anyContains(addUser(dialog, QStringLiteral("erin"), QString()), "user added successfully!"));
    const QStringList rows = sqlite(QStringLiteral("select name, password, length(password), role, right from table_user "
                                                   "where name in ('dave','erin') order by name;"));
    ASSERT_EQ(rows.size(), 2);
    for (const QString& row : rows) {
        const QStringList f = row.split('|');
        EXPECT_TRUE(f[1].startsWith("$sb$")) << row.toStdString();
        EXPECT_EQ(f[2], "60");
        EXPECT_EQ(f[3], "2");
        EXPECT_EQ(f[4], "3"); // the role's rights, offered checked when the role was chosen
    }
    // The query orders by name, so row 0 is dave and row 1 is erin.
    EXPECT_TRUE(PasswordHash::verify(typed, rows[0].split('|')[1].toUtf8()));
    EXPECT_TRUE(PasswordHash::verify(QString(), rows[1].split('|')[1].toUtf8()));
    // Looks through the raw files, journals included, because typed text could remain there even
    // when the column itself holds the hash.
    EXPECT_FALSE(admintest::databaseBytes().contains(typed.toUtf8()));
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
}

TEST_F(AccountsTest, UserSaveRules)
{
    UserAddWidget dialog;
    // A CJK name is cut at 31 bytes on a character boundary (ten characters, 30 bytes).
    const QString cjk = QString::fromUtf8("值班员甲乙丙丁戊己庚辛壬");
    EXPECT_TRUE(anyContains(addUser(dialog, cjk, QStringLiteral("pw")), "user added successfully!"));
    // The cast makes length() count bytes, where for text it would count characters. The name has
    // twelve characters of three bytes, 36 in all: ten of them take 30, and an eleventh would
    // reach 33. The row has id 5 because the seed ends at 4.
    EXPECT_EQ(sqlite(QStringLiteral("select length(cast(name as blob)), name from table_user where id=5;")).value(0),
              QStringLiteral("30|") + cjk.left(10));
    // An existing name is refused; an empty name and no role too.
    EXPECT_TRUE(anyContains(addUser(dialog, QStringLiteral("alice"), QString()), "user exists already!"));
    EXPECT_TRUE(anyContains(addUser(dialog, QString(), QString()), "Username can't be empty!"));
    // Resetting the record leaves no role chosen, so this save has a valid name and must still
    // stop at the role. No row for frank may appear.
    dialog.setUserRecord(UserRecord());
    dialog.nameEdit()->setText(QStringLiteral("frank"));
    {
        ModalCloser closer;
        dialog.onClickedSaveUser();
        EXPECT_TRUE(anyContains(closer.texts(), "Role can't be empty!"));
    }
    EXPECT_EQ(sqlite(QStringLiteral("select count(*) from table_user where name='frank';")).value(0), "0");
}

TEST_F(AccountsTest, NameFieldsTakeNoMoreThanTheirStoredBytes)
{
    UserAddWidget user;
    RoleAddWidget role;
    user.setUserRecord(UserRecord());
    role.setRoleRecord(RoleRecord());
    // Twelve three-byte characters typed one by one: the eleventh would make 33 bytes, so the
    // field holds ten (30 bytes) and refuses the rest; a one-byte character still fits (31),
    // then nothing more does, not even one byte.
    const QString cjk = QString::fromUtf8("值班员甲乙丙丁戊己庚辛壬");
    // Both name fields follow the same limit of 31 bytes, so they go through the same steps, and
    // each is cleared at the end.
    for (QLineEdit* field : {user.nameEdit(), role.nameEdit()}) {
        field->setFocus();
        typeText(field, cjk);
        EXPECT_EQ(field->text(), cjk.left(10));
        typeText(field, QStringLiteral("ab"));
        EXPECT_EQ(field->text(), cjk.left(10) + QLatin1Char('a'));
        EXPECT_EQ(field->text().toUtf8().size(), 31);
        // A paste that would go beyond is refused whole, never cut.
        field->clear();
        field->insert(QString(300, QLatin1Char('n')));
        EXPECT_TRUE(field->text().isEmpty());
        // A four-byte character never lands across the limit.
        field->insert(QString(28, QLatin1Char('x')));
        // 28 bytes and 4 more would make 32, one too many. In UTF-16 the character is just two
        // units, so a limit of 31 counted in units would have let it in at 30; the refusal shows
        // that bytes are counted.
        field->insert(QString::fromUtf8("\xF0\x9F\x98\x80"));
        EXPECT_EQ(field->text(), QString(28, QLatin1Char('x')));
        // Three one-byte characters fill the field to exactly 31, so the refusal before did not
        // block what still fits.
        field->insert(QStringLiteral("yyy"));
        EXPECT_EQ(field->text().toUtf8().size(), 31);
        field->clear();
    }
    // What the operator typed is what is stored: the 31 bytes of the field, whole.
    user.setUserRecord(UserRecord());
    user.nameEdit()->setFocus();
    // The field keeps ten characters and the "a", 30 + 1 = 31 bytes, and refuses the "b". Saving
    // must not cut this any further.
    typeText(user.nameEdit(), cjk + QStringLiteral("ab"));
    const QString typed = user.nameEdit()->text();
    user.roleCombo()->setCurrentIndex(user.roleCombo()->findText(QStringLiteral("ops")));
    {
        ModalCloser closer;
        user.onClickedSaveUser();
        EXPECT_TRUE(anyContains(closer.texts(), "user added successfully!"));
    }
    EXPECT_EQ(sqlite(QStringLiteral("select length(cast(name as blob)), name from table_user where id=5;")).value(0),
              QStringLiteral("31|") + typed);
}

// The remark is stored in 63 bytes, twice the name's room: the field holds exactly that.
TEST_F(AccountsTest, TheRemarkFieldTakesItsOwnSixtyThreeBytes)
{
    UserAddWidget user;
    user.setUserRecord(UserRecord());
    QLineEdit* mark = user.markEdit();
    struct Case
    {
        const char* why;
        QString typed;
        QString held;
    };
    const QString cjk = QString::fromUtf8("值班员甲乙丙丁戊己庚辛壬值班员甲乙丙丁戊己庚辛壬");  // 24 characters
    // The limit of 63 is reached in three ways: 63 × 1, 21 × 3, and 20 × 3 + 3. In the last case
    // the "d" would be byte 64 and is refused.
    const Case cases[] = {
        {"63 one-byte characters, and not one more", QString(64, QLatin1Char('m')), QString(63, QLatin1Char('m'))},
        {"21 three-byte characters fill the 63 bytes", cjk, cjk.left(21)},
        {"a one-byte character after 20 three-byte ones", cjk.left(20) + QStringLiteral("abcd"),
         cjk.left(20) + QStringLiteral("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        mark->clear();
        mark->setFocus();
        typeText(mark, c.typed);
        EXPECT_EQ(mark->text(), c.held);
        EXPECT_LE(mark->text().toUtf8().size(), 63);
    }

    // What the field holds is what is stored, whole.
    mark->clear();
    // The fields are filled by hand here because addUser starts by resetting the record and does
    // not touch the remark.
    typeText(mark, cjk);
    user.nameEdit()->setText(QStringLiteral("henry"));
    user.roleCombo()->setCurrentIndex(user.roleCombo()->findText(QStringLiteral("ops")));
    {
        ModalCloser closer;
        user.onClickedSaveUser();
        EXPECT_TRUE(anyContains(closer.texts(), "user added successfully!"));
    }
    EXPECT_EQ(sqlite(QStringLiteral("select length(cast(mark as blob)), mark from table_user where name='henry';")).value(0),
              QStringLiteral("63|") + cjk.left(21));
}

TEST_F(AccountsTest, ModifyingKeepsOrReplacesTheHash)
{
    // Follows one user through four saves: a change of the remark, a write that the database
    // refuses, a plain save after it, and a rename to a name already taken. The hash read at the
    // start must survive all of them.
    UserAddWidget dialog;
    addUser(dialog, QStringLiteral("gina"), QStringLiteral("first-secret"));
    const QString before = sqlite(QStringLiteral("select password from table_user where name='gina';")).value(0);
    UserRecord stored;
    {
        UserRecord filter;
        SqlRecordText::copy(filter.name, QStringLiteral("gina"));
        UserRecord* users = nullptr;
        int count = 0;
        SqlLogDatabase::instance()->queryUsers(filter, &users, &count);
        ASSERT_EQ(count, 1);
        // queryUsers hands over an array that the caller has to give back with freeUsers, so the
        // record is copied out before that call.
        stored = users[0];
        SqlLogDatabase::freeUsers(users, count);
    }
    // Saving without touching the name reports no clash; an empty password keeps the hash.
    dialog.setUserRecord(stored);
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
    dialog.markEdit()->setText(QStringLiteral("night"));
    {
        ModalCloser closer;
        dialog.onClickedSaveUser();
        EXPECT_TRUE(anyContains(closer.texts(), "user modified successfully!"));
    }
    // The tool puts "|" between columns, so the expected line is the old hash, the separator and
    // the new remark.
    EXPECT_EQ(sqlite(QStringLiteral("select password, mark from table_user where name='gina';")).value(0),
              before + "|night");
    // A failed write: the record stays as it was, and the next save stores nothing of it.
    sqlite(QStringLiteral("create trigger refuse before update on table_user begin select raise(abort,'refused'); end;"));
    // Taken before the failing save, to compare the dialog's record with afterwards.
    const UserRecord loaded = dialog.userRecord();
    dialog.passwordEdit()->setText(QStringLiteral("second-secret"));
    dialog.nameEdit()->setText(QStringLiteral("gina2"));
    {
        ModalCloser closer;
        dialog.onClickedSaveUser();
        EXPECT_TRUE(anyContains(closer.texts(), "Failed to update user!"));
    }
    // The dialog must not put the new name or hash into its record until the write has succeeded.
    // Otherwise the reload below would bring "gina2" back and the next save would store it.
    EXPECT_EQ(QByteArray(dialog.userRecord().password), QByteArray(loaded.password));
    EXPECT_EQ(QByteArray(dialog.userRecord().name), QByteArray("gina"));
    // The trigger refuses each update of table_user and is not removed by the seeding, so it has
    // to go before the next save and before other tests run.
    sqlite(QStringLiteral("drop trigger refuse;"));
    // Loading the dialog from its own record puts the stored name back into the field. The save
    // that follows must write "gina" with the first hash, leaving nothing of the failed attempt.
    dialog.setUserRecord(dialog.userRecord());
    {
        ModalCloser closer;
        dialog.onClickedSaveUser();
    }
    EXPECT_EQ(sqlite(QStringLiteral("select name, password from table_user where id=%1;").arg(stored.id)).value(0),
              "gina|" + before);
    // Renaming him to another user's name is refused.
    dialog.setUserRecord(dialog.userRecord());
    dialog.nameEdit()->setText(QStringLiteral("alice"));
    ModalCloser closer;
    dialog.onClickedSaveUser();
    EXPECT_TRUE(anyContains(closer.texts(), "user exists already!"));
}

TEST_F(AccountsTest, RightsInForce)
{
    // Three values are kept apart here: the rights in force in the core facade, the user's rights
    // in the table and the rights of his role. Alice starts with 3 in all three.
    CCommon::GetInstance()->SetLoginUser(QStringLiteral("alice"), QString(), 3);
    UserManagerWidget users;
    UserAddWidget* dialog = users.dialog();
    dialog->setUserRecord(*users.rowRecord(rowOf(users.table(), "alice")));
    EXPECT_FALSE(dialog->nameEdit()->isEnabled()); // he cannot rename himself
    // 0x1 lies within the role's 3, so it is stored as it is, and the facade must report it
    // without a new login.
    dialog->rightsTree()->setRights(0x1);
    {
        ModalCloser closer;
        dialog->onClickedSaveUser();
    }
    // Saving the logged-in user changes his rights at once.
    EXPECT_EQ(CCommon::GetInstance()->GetUserRights(), 0x1);
    // A save never stores more than the role holds, whatever the tree shows.
    dialog->setUserRecord(*users.rowRecord(rowOf(users.table(), "alice")));
    // Set directly, the tree skips the check made on clicks, so the save has to apply the limit
    // itself: what 0x2D2F has in common with the role's 3 is 3.
    dialog->rightsTree()->setRights(0x2D2F);
    {
        ModalCloser closer;
        dialog->onClickedSaveUser();
    }
    EXPECT_EQ(sqlite(QStringLiteral("select right from table_user where name='alice';")).value(0), "3");
    EXPECT_EQ(CCommon::GetInstance()->GetUserRights(), 3);
    // Saving his role gives the role's users its rights in the table, his own from his next login.
    RoleManagerWidget roles;
    RoleAddWidget* roleDialog = roles.dialog();
    roleDialog->setRoleRecord(*roles.rowRecord(rowOf(roles.table(), "ops")));
    // 0x20 and 0x1 make 33, which is the decimal value the query below returns.
    roleDialog->rightsTree()->setRights(0x20 | 0x1);
    {
        ModalCloser closer;
        roleDialog->onClickedSaveUser();
        EXPECT_TRUE(anyContains(closer.texts(), "Role modied successfully!"));
    }
    EXPECT_EQ(sqlite(QStringLiteral("select right from table_user where name='alice';")).value(0), "33");
    // The table already holds 33 for alice, yet the rights in force stay at 3. Saving a role
    // differs in this from saving the logged-in user, which took effect at once.
    EXPECT_EQ(CCommon::GetInstance()->GetUserRights(), 3);
    // A role with nothing checked is refused.
    roleDialog->rightsTree()->setRights(0);
    ModalCloser closer;
    roleDialog->onClickedSaveUser();
    EXPECT_TRUE(anyContains(closer.texts(), "Role's privileges can't be empty!"));
}

TEST_F(AccountsTest, AllRightsAreStoredAsTheOfferedOnes)
{
    RoleManagerWidget roles;
    RoleAddWidget* dialog = roles.dialog();
    // The seed gives this role 16383, which is 0x3FFF. The tree has no items for some of those
    // bits, so the root counts as fully checked without them, and the save writes 0x2D2F (11567)
    // in place of the seeded value.
    dialog->setRoleRecord(*roles.rowRecord(rowOf(roles.table(), "Administrator")));
    EXPECT_EQ(dialog->rightsTree()->rootItem()->checkState(0), Qt::Checked);
    ModalCloser closer;
    dialog->onClickedSaveUser();
    EXPECT_EQ(sqlite(QStringLiteral("select right from table_role where id=1;")).value(0), QString::number(0x2D2F));
}

TEST_F(AccountsTest, WindowTitleStripAndDialogCloseButtons)
{
    UserManagerTabWidget window;
    window.resize(800, 600);
    window.show(); // resize events reach a shown window only
    EXPECT_EQ(window.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_FALSE(window.titleStrip()->closeButton()->isVisibleTo(&window));
    // Standing alone, the page needs a title strip of its own, for which the layout gives up 40
    // pixels at the top; inside the main window the strip's buttons are hidden and the margin is
    // 0.
    window.enterStandalone();
    EXPECT_EQ(window.layout()->contentsMargins(), QMargins(0, 40, 0, 0));
    for (int width : {800, 1024}) {
        window.resize(width, 600);
        PageTitleStrip* strip = window.titleStrip();
        // QRect::right() is x + width - 1, so the close button touches the window's right edge at
        // 799 for a width of 800. The maximise and return buttons follow to its left without a
        // gap, and the second width shows that they move when the window is resized.
        EXPECT_EQ(strip->closeButton()->geometry().right(), width - 1);
        EXPECT_EQ(strip->maxButton()->geometry().right(), strip->closeButton()->x() - 1);
        EXPECT_EQ(strip->returnButton()->geometry().right(), strip->maxButton()->x() - 1);
        EXPECT_EQ(strip->closeButton()->y(), 0);
        EXPECT_TRUE(strip->closeButton()->isVisibleTo(&window));
    }
    EXPECT_EQ(window.titleStrip()->titleLabel()->text(), "User Manage");
    window.leaveStandalone();
    EXPECT_EQ(window.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    // Both dialogs' close buttons lie inside their title bands, where they can be reached.
    UserAddWidget user;
    RoleAddWidget role;
    // The casts give both dialogs the one type that the list in braces needs, so the base class's
    // title and close button are checked on each.
    for (AccountDialog* dialog : {static_cast<AccountDialog*>(&user), static_cast<AccountDialog*>(&role)}) {
        dialog->show();
        // The band starts 5 pixels in from the left, top and right and is 30 high, so it covers
        // the rows 5 to 34.
        const QRect band(5, 5, dialog->width() - 10, 30);
        EXPECT_TRUE(band.contains(dialog->closeButton()->geometry())) << dialog->width();
        // The title stands at the band's top, centred across the dialog, and fills the band's
        // height so its text sits in the band's middle.
        const QRect title = dialog->titleLabel()->geometry();
        EXPECT_EQ(title.y(), 5) << dialog->width();
        EXPECT_EQ(title.x() + title.width() / 2, dialog->width() / 2) << dialog->width();
        EXPECT_TRUE(band.contains(title)) << dialog->width();
        EXPECT_EQ(dialog->titleLabel()->alignment(), Qt::AlignCenter);
        dialog->hide();
    }
}

TEST_F(AccountsTest, ChineseInterface)
{
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QApplication::applicationDirPath() + QStringLiteral("/language/accounts_zh_CN.qm")));
    // Installed before the widgets are built, so that they take their texts in Chinese from the
    // start.
    QApplication::installTranslator(&chinese);
    {
        UserManagerTabWidget window;
        UserAddWidget dialog;
        dialog.setUserRecord(UserRecord());
        EXPECT_EQ(dialog.titleLabel()->text(), QString::fromUtf8("添加用户"));
        EXPECT_EQ(window.userPage()->table()->horizontalHeaderItem(0)->text(), QString::fromUtf8("用户名"));
        // "Administrator" comes from the role table and stays as stored. The word for a missing
        // role, seen in bob's row, is the program's own and is translated.
        EXPECT_EQ(column(window.userPage()->table(), 1).value(0), "Administrator");
        EXPECT_EQ(column(window.userPage()->table(), 1).value(2), QString::fromUtf8("未知"));
    }
    // Other tests compare English texts, so the translator is taken out again before this one
    // ends.
    QApplication::removeTranslator(&chinese);
}

// Clicks an item of the tree as the operator does: the check state flips, then the
// tree's handler runs. Returns the notices shown.
QStringList click(PermissionTree* tree, QTreeWidgetItem* item)
{
    // A partly checked item becomes checked, like an unchecked one; only a fully checked item is
    // unchecked. The handler expects the new state to be in place already, so the flip comes
    // first.
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    ModalCloser closer;
    tree->onClickedItem(item, 0);
    return closer.texts();
}

// A user's tree may not grant more than the role holds. Accepted clicks leave the item checked
// without this notice; refused ones show it, undo the check and leave no rights set.
TEST(PermissionTreeTest, RoleLimits)
{
    struct Case
    {
        const char* name;
        int role;
        int nodeType; // 0: the root
        bool accepted;
    };
    // The root stands for all the offered rights, so the role has to hold every one of them:
    // 0x2D2F is enough, while 0x3 and 0x3000 are not. The role -1 has all bits set.
    const Case cases[] = {
        {"Emap beyond Preview and Playback", 0x3, 9, false},
        {"Playback within Preview and Playback", 0x3, 5, true},
        {"root beyond Preview and Playback", 0x3, 0, false},
        {"root beyond 0x3000", 0x3000, 0, false},
        {"Preview beyond 0x3000", 0x3000, 4, false},
        {"VideoDownload within 0x3000", 0x3000, 17, true},
        {"root within all bits", -1, 0, true},
        {"UserManage within all bits", -1, 15, true},
        {"root within the offered rights", 0x2D2F, 0, true},
    };
    for (const Case& c : cases) {
        PermissionTree tree(nullptr, PermissionTree::UserKind);
        // The limit is set before the click, because without a role the tree refuses with a
        // different notice.
        tree.setRoleRights(c.role);
        tree.setRights(0);
        QTreeWidgetItem* item = c.nodeType ? tree.rightItem(c.nodeType) : tree.rootItem();
        ASSERT_NE(item, nullptr) << c.name;
        const QStringList notices = click(&tree, item);
        EXPECT_EQ(item->checkState(0) == Qt::Checked, c.accepted) << c.name;
        EXPECT_EQ(anyContains(notices, "user's rights can't greater than the role's!"), !c.accepted) << c.name;
        if (c.accepted && c.nodeType == 0) {
            // Checking the root yields just the offered rights, even when the role's value is -1
            // and has many more bits.
            EXPECT_EQ(tree.rights(), PermissionTree::kOfferedRights) << c.name;
        }
        if (!c.accepted) {
            // A refused click on the root must not leave some of its children checked either.
            EXPECT_EQ(tree.rights(), 0) << c.name;
        }
    }
}

// A right clicked in the tree is the selected row: its highlight is the theme's, and the
// branch column left of it keeps the tree's own colour (it showed as a stray bar in the
// palette's highlight blue beside the box that answers a saved role).
TEST(PermissionTreeTest, TheSelectedRowShowsNoBarInTheBranchColumn)
{
    PermissionTree tree(nullptr, PermissionTree::RoleKind);
    tree.resize(200, 260);
    tree.show();
    QTreeWidgetItem* preview = tree.rightItem(4);
    ASSERT_NE(preview, nullptr);
    const QRect row = tree.visualItemRect(preview);
    ASSERT_TRUE(row.isValid());
    // A real mouse click is sent to the viewport, where the rows are drawn, so that the row
    // becomes selected and is painted in that state.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(preview->isSelected());
    const QImage shot = tree.viewport()->grab().toImage();
    const QColor background = Theme::instance()->backColor();
    const QColor highlight = tree.palette().color(QPalette::Highlight);
    // If both colours were equal, the picture could not tell a highlight bar from the plain
    // background.
    ASSERT_NE(highlight, background);
    // The branch column, from the tree's left edge to the item: the tree's colour and the
    // branch lines, nowhere the palette's highlight; its left end the tree's colour.
    for (int x = 0; x < row.left(); ++x)
        EXPECT_NE(shot.pixelColor(x, row.center().y()), highlight) << x;
    EXPECT_EQ(shot.pixelColor(1, row.center().y()), background);
}

TEST(PermissionTreeTest, NoRoleChosenRefusesEveryClick)
{
    // setRoleRights is left out on purpose: a user's tree without a role has no limit to compare
    // with, so it must refuse the root as well as single rights and take the check back.
    PermissionTree tree(nullptr, PermissionTree::UserKind);
    for (QTreeWidgetItem* item : {tree.rootItem(), tree.rightItem(4), tree.rightItem(17)}) {
        const QStringList notices = click(&tree, item);
        EXPECT_EQ(item->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(anyContains(notices, "please select a role!"));
    }
}

TEST(PermissionTreeTest, RootFollowsItsChildren)
{
    // A role's tree has no role above it to limit it, so clicks are accepted without
    // setRoleRights.
    PermissionTree tree(nullptr, PermissionTree::RoleKind);
    // These are the node types of the nine rights on offer. Type 17 has to stay last, since the
    // loop expects the root to become fully checked at that one and to be partly checked before
    // it.
    const int types[] = {4, 5, 6, 7, 9, 12, 14, 15, 17};
    for (int type : types) {
        click(&tree, tree.rightItem(type));
        EXPECT_EQ(tree.rootItem()->checkState(0), type == 17 ? Qt::Checked : Qt::PartiallyChecked);
    }
    // The second click on type 9 unchecks it again, which takes 0x20 out of the rights and the
    // root back to partly checked.
    click(&tree, tree.rightItem(9));
    EXPECT_EQ(tree.rootItem()->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(tree.rights(), PermissionTree::kOfferedRights & ~0x20);
    click(&tree, tree.rootItem()); // partly checked: a click checks it, and every child
    EXPECT_EQ(tree.rights(), PermissionTree::kOfferedRights);
    // The root is fully checked now, so this click clears it and its children.
    click(&tree, tree.rootItem());
    EXPECT_EQ(tree.rights(), 0);
    EXPECT_EQ(tree.rootItem()->checkState(0), Qt::Unchecked);
    // Bits no item carries are dropped.
    tree.setRights(0x10 | 0x40 | 0x80 | 0x200 | 0x1000 | 0x1);
    EXPECT_EQ(tree.rights(), 0x1);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
