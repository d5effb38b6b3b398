// First run: the administrator role and user it writes, checked with the sqlite3 tool.
#include "support/ShellTestSupport.h"

#include "SecretBox.h"
#include "SqlLogDatabase.h"
#include "login/FirstRun.h"
#include "login/LoginConfig.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fills in the first-run dialog in code, confirms or closes it, and then examines the two things
// it leaves behind: the rows in the log database and the login configuration file. Each test gets
// a temporary folder, a freshly opened database and a key box of its own, so an empty table at the
// start can be taken for granted. The database is read through a separate sqlite3 process, which
// sees what really reached the disk and not what the program holds in memory. The configuration is
// read both as raw bytes and through LoginConfig with the same box.
class FirstRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        shelltest::useFolder(dir.path());
        // The folder is switched first, then the old instance is dropped, so the next instance()
        // opens its database in this test's folder, where sql() looks for db_log.db.
        SqlLogDatabase::release();
        ASSERT_TRUE(SqlLogDatabase::instance()->isOpen());
        box = std::make_unique<SecretBox>(dir.filePath(QStringLiteral("key")));
        config = dir.filePath(QStringLiteral("loginconfig.txt"));
    }
    // TearDown runs before the fixture's members are destroyed, so the database is let go while
    // its folder still exists.
    void TearDown() override { SqlLogDatabase::release(); }

    QPointer<FirstRun> makeDialog(const QString& name, const QString& password, const QString& repeat)
    {
        QPointer<FirstRun> dialog(new FirstRun);
        // Without this, closing would delete the dialog before a test could read its outcome; in
        // exchange, each test deletes the dialog itself.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setQuiet(true);
        dialog->setConfigPath(config);
        dialog->setSecretBox(box.get());
        dialog->nameField()->setText(name);
        dialog->passwordField()->setText(password);
        dialog->repeatField()->setText(repeat);
        return dialog;
    }

    QString sql(const QString& statement)
    {
        // The tool ends its output with a line break, which trimmed() removes so that results
        // compare as plain text.
        return shelltest::runTool(QStringLiteral("sqlite3"), {dir.filePath(QStringLiteral("db_log.db")), statement}).trimmed();
    }

    // Members are destroyed in reverse order, so being declared first keeps the folder in place
    // until the box is gone.
    QTemporaryDir dir;
    std::unique_ptr<SecretBox> box;
    QString config;
};

TEST_F(FirstRunTest, RefusesIncompleteInputAndWritesNothing)
{
    struct Case
    {
        const char* name;
        const char* password;
        const char* repeat;
        const char* message;
    };
    // Each row breaks one rule only: the empty password comes with an equally empty repeat, so a
    // mismatch cannot be what refuses it. "Secret" against "secret" shows that the comparison
    // minds upper and lower case.
    const Case cases[] = {
        {"", "pw", "pw", "Name is empty!"},
        {"admin", "", "", "Passwords is empty!"},
        {"admin", "Secret", "secret", "Passwords don't match!"},
        {"admin", "Secret", "", "Passwords don't match!"},
    };
    for (const Case& c : cases) {
        QPointer<FirstRun> dialog = makeDialog(QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                                               QString::fromUtf8(c.repeat));
        dialog->onConfirm();
        EXPECT_EQ(dialog->lastMessage(), QString::fromUtf8(c.message)) << c.name << "/" << c.password;
        EXPECT_EQ(dialog->outcome(), FirstRun::NotConfirmed);
        delete dialog.data();
    }
    // Counted once after the loop, so a row written by any of the four attempts would show.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_user")), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_role")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(config));
}

TEST_F(FirstRunTest, CreatesTheAdministratorWithAHashedPassword)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) << "the sqlite3 tool is not installed";
    QPointer<FirstRun> dialog = makeDialog(QStringLiteral("admin"), QStringLiteral("Cl3ar-Text"), QStringLiteral("Cl3ar-Text"));
    dialog->onConfirm();
    EXPECT_EQ(dialog->outcome(), FirstRun::Created);
    delete dialog.data();

    EXPECT_EQ(sql(QStringLiteral("select name||'|'||right||'|'||mark from table_role")),
              QStringLiteral("Administrator|16383|system administrator"));
    // The join has no condition, but with one user and one role it yields a single row. Its last
    // column is 1 when the user's role equals that role's id.
    EXPECT_EQ(sql(QStringLiteral("select u.name||'|'||u.right||'|'||(u.role=r.id) from table_user u, table_role r")),
              QStringLiteral("admin|16383|1"));
    const QString stored = sql(QStringLiteral("select password from table_user"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("$sb$"))) << stored.toStdString();
    EXPECT_EQ(stored.size(), 60);
    // The dump prints the whole database as text, so the search covers every table and not just
    // the password column.
    const QString dump = shelltest::runTool(QStringLiteral("sqlite3"), {dir.filePath(QStringLiteral("db_log.db")), QStringLiteral(".dump")});
    EXPECT_FALSE(dump.contains(QLatin1String("Cl3ar-Text"))) << "clear password in the database";

    // The login finds the name and the kept password.
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("10admin\n")) << content.constData();
    EXPECT_FALSE(content.contains("Cl3ar-Text"));
    // The mask keeps only the read bits of group and others; 0 means neither may read the file.
    EXPECT_EQ(QFile::permissions(config) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The clear password comes back only through the box the dialog was given, although the raw
    // bytes above do not contain it.
    const LoginConfigData data = LoginConfig::read(config, *box);
    EXPECT_EQ(data.name, QStringLiteral("admin"));
    EXPECT_EQ(data.password, QStringLiteral("Cl3ar-Text"));
}

TEST_F(FirstRunTest, LongNamesAreCutAtTheFieldAndAtACharacter)
{
    struct Case
    {
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {QString(40, QLatin1Char('a')), QString(31, QLatin1Char('a'))},
        // 11 three-byte characters are 33 bytes: 10 fit into 31 bytes, none is cut in half.
        {QString(11, QChar(0x76d1)), QString(10, QChar(0x76d1))},
    };
    int round = 0;
    for (const Case& c : cases) {
        // The previous user is removed so that the query below returns a single name. The role row
        // stays, so the second round also shows that a user can be created beside an existing
        // role.
        if (round++ > 0)
            sql(QStringLiteral("delete from table_user"));
        QPointer<FirstRun> dialog = makeDialog(c.typed, QStringLiteral("pw"), QStringLiteral("pw"));
        dialog->onConfirm();
        EXPECT_EQ(dialog->outcome(), FirstRun::Created);
        delete dialog.data();
        const LoginConfigData data = LoginConfig::read(config, *box);
        EXPECT_EQ(data.name, c.stored);
        // The file and the table must hold the same cut name, or the login would offer a name that
        // the table does not have.
        EXPECT_EQ(sql(QStringLiteral("select name from table_user")), c.stored);
    }
}

TEST_F(FirstRunTest, ClosingCreatesNothing)
{
    QPointer<FirstRun> dialog = makeDialog(QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("pw"));
    dialog->show();
    // Called by name through the meta-object, which works whatever the slot's access level is.
    QMetaObject::invokeMethod(dialog.data(), "closeWindows");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    delete dialog.data();
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_user")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(config));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
