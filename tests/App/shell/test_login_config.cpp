// The login-config file and the login dialog's keep/auto login over a real user table.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "SecretBox.h"
#include "SqlLogDatabase.h"
#include "login/LoginCheck.h"
#include "login/LoginConfig.h"
#include "login/LoginWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QComboBox>
#include <QSettings>
#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class LoginConfigFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        box = std::make_unique<SecretBox>(dir.filePath(QStringLiteral("key")));
        path = dir.filePath(QStringLiteral("loginconfig.txt"));
    }
    QTemporaryDir dir;
    std::unique_ptr<SecretBox> box;
    QString path;
};

TEST_F(LoginConfigFile, CodesSetTheBoxesAndTheName)
{
    struct Case
    {
        const char* content;
        bool keep;
        bool autoLogin;
        const char* name;
    };
    const Case cases[] = {
        {"09bob", false, false, "bob"},     {"10admin", true, false, "admin"}, {"11admin", true, true, "admin"},
        {"00bob", false, false, "bob"},     {"12carl", false, false, "carl"},  {"", false, false, ""},
        {"1", false, false, ""},            {"11", true, true, ""},            {"10名字", true, false, "名字"},
    };
    for (const Case& c : cases) {
        writeRaw(path, QByteArray(c.content));
        const LoginConfigData data = LoginConfig::read(path, *box);
        EXPECT_EQ(data.keepPassword, c.keep) << c.content;
        EXPECT_EQ(data.autoLogin, c.autoLogin) << c.content;
        EXPECT_EQ(data.name, QString::fromUtf8(c.name)) << c.content;
        EXPECT_TRUE(data.password.isEmpty()) << c.content;
    }
}

TEST_F(LoginConfigFile, MissingFileIsCreatedEmptyAndPrivate)
{
    ASSERT_FALSE(QFile::exists(path));
    const LoginConfigData data = LoginConfig::read(path, *box);
    EXPECT_FALSE(data.keepPassword);
    EXPECT_TRUE(data.name.isEmpty());
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(LoginConfigFile, WritingPicksTheCodeAndKeepsThePasswordOnlyEnciphered)
{
    struct Case
    {
        bool keep;
        bool autoLogin;
        const char* code;
        bool passwordKept;
    };
    const Case cases[] = {{false, false, "09", false}, {true, false, "10", true}, {true, true, "11", true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(LoginConfig::write(path, c.keep, c.autoLogin, QStringLiteral("admin"), QStringLiteral("Pa55word!"), *box));
        const QString text = readAll(path);
        EXPECT_TRUE(text.startsWith(QLatin1String(c.code) + QLatin1String("admin"))) << c.code;
        EXPECT_FALSE(text.contains(QLatin1String("Pa55word!"))) << "clear password in the file, code " << c.code;
        EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
        const LoginConfigData back = LoginConfig::read(path, *box);
        EXPECT_EQ(back.password, c.passwordKept ? QStringLiteral("Pa55word!") : QString()) << c.code;
    }
}

TEST_F(LoginConfigFile, ClearTextOnTheSecondLineIsNoKeptPassword)
{
    writeRaw(path, "10admin\nplainpassword");
    EXPECT_TRUE(LoginConfig::read(path, *box).password.isEmpty());
    // A value enciphered under another installation's key does not open either.
    SecretBox other(dir.filePath(QStringLiteral("otherkey")));
    ASSERT_TRUE(LoginConfig::write(path, true, false, QStringLiteral("admin"), QStringLiteral("x1"), other));
    EXPECT_TRUE(LoginConfig::read(path, *box).password.isEmpty());
}

TEST_F(LoginConfigFile, LogoutTurnsAutomaticLoginOff)
{
    struct Case
    {
        QByteArray before;
        QString after;
    };
    const Case cases[] = {{"11admin", QStringLiteral("10admin")},
                          {"10admin", QStringLiteral("10admin")},
                          {"09bob", QStringLiteral("00bob")},
                          {"1", QStringLiteral("10")}};
    for (const Case& c : cases) {
        writeRaw(path, c.before);
        LoginConfig::markLoggedOut(path);
        EXPECT_EQ(readAll(path), c.after) << c.before.constData();
    }
    // The kept password survives the logout.
    ASSERT_TRUE(LoginConfig::write(path, true, true, QStringLiteral("admin"), QStringLiteral("pw"), *box));
    ASSERT_TRUE(LoginConfig::markLoggedOut(path));
    const LoginConfigData data = LoginConfig::read(path, *box);
    EXPECT_TRUE(data.keepPassword);
    EXPECT_FALSE(data.autoLogin);
    EXPECT_EQ(data.password, QStringLiteral("pw"));
}

// The dialog over a user table in a temporary folder.
class LoginDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        shelltest::useFolder(folder->path());
        SqlLogDatabase* db = SqlLogDatabase::instance();
        ASSERT_TRUE(db->isOpen());
        addUser("admin", "Adm1n!", 1, 16383);
        addUser("twin", "first", 1, 1);
        addUser("twin", "second", 2, 2);
        addUser("viewer", "v", 3, 1);
    }
    static void TearDownTestSuite()
    {
        CCommon::DestroyInstance();
        SqlLogDatabase::release();
        delete folder;
        folder = nullptr;
    }
    static void addUser(const char* name, const char* password, int role, int right)
    {
        UserRecord user;
        std::strncpy(user.name, name, sizeof user.name - 1);
        std::strncpy(user.password, password, sizeof user.password - 1);
        user.role = role;
        user.right = right;
        ASSERT_TRUE(SqlLogDatabase::instance()->addUser(&user)) << name;
    }
    void SetUp() override
    {
        box = std::make_unique<SecretBox>(folder->filePath(QStringLiteral("key")));
        path = folder->filePath(QStringLiteral("loginconfig.txt"));
        QFile::remove(path);
    }
    LoginWindow* makeDialog()
    {
        auto* dialog = new LoginWindow;
        dialog->setConfigPath(path);
        dialog->setSecretBox(box.get());
        return dialog;
    }
    static QTemporaryDir* folder;
    std::unique_ptr<SecretBox> box;
    QString path;
};
QTemporaryDir* LoginDialog::folder = nullptr;

TEST_F(LoginDialog, CheckDecidesByTheFirstUserOfTheName)
{
    struct Case
    {
        const char* name;
        const char* password;
        LoginCheckResult::Outcome outcome;
        int right;
    };
    const Case cases[] = {
        {"admin", "Adm1n!", LoginCheckResult::Accepted, 16383},
        {"Admin", "Adm1n!", LoginCheckResult::UnknownName, 0},
        {"admin", "adm1n!", LoginCheckResult::WrongPassword, 0},
        {"admin", "", LoginCheckResult::WrongPassword, 0},
        {"", "Adm1n!", LoginCheckResult::EmptyName, 0},
        {"twin", "first", LoginCheckResult::Accepted, 1},
        {"twin", "second", LoginCheckResult::WrongPassword, 0},
        // The stored hash itself is no password.
        {"viewer", "$sb$", LoginCheckResult::WrongPassword, 0},
    };
    for (const Case& c : cases) {
        const LoginCheckResult r = LoginCheck::check(*SqlLogDatabase::instance(), QString::fromUtf8(c.name),
                                                     QString::fromUtf8(c.password));
        EXPECT_EQ(r.outcome, c.outcome) << c.name << "/" << c.password;
        if (c.outcome == LoginCheckResult::Accepted) {
            EXPECT_EQ(r.right, c.right) << c.name;
        }
    }
}

TEST_F(LoginDialog, AutoLoginLogsInWithoutTheDialog)
{
    ASSERT_TRUE(LoginConfig::write(path, true, true, QStringLiteral("admin"), QStringLiteral("Adm1n!"), *box));
    shelltest::ModalCloser closer;
    QPointer<LoginWindow> dialog(makeDialog());
    EXPECT_EQ(dialog->loadLoginConfig(), 1);
    EXPECT_TRUE(closer.texts().isEmpty()) << closer.texts().join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(CCommon::GetInstance()->GetCurrentUserName(), QStringLiteral("admin"));
    EXPECT_EQ(CCommon::GetInstance()->GetUserRights(), 16383);
    EXPECT_TRUE(readAll(path).startsWith(QLatin1String("11admin\n")));
    EXPECT_TRUE(shelltest::waitFor([&] { return dialog.isNull(); })) << "the dialog deletes itself after the login";
}

// A kept password fills the name and stands behind a placeholder in the password field: the
// field never holds it, the eye that shows a password is off, and logging in uses it.
TEST_F(LoginDialog, KeepPasswordFillsTheNameAndLogsInWithoutShowingThePassword)
{
    ASSERT_TRUE(LoginConfig::write(path, true, false, QStringLiteral("admin"), QStringLiteral("Adm1n!"), *box));
    QPointer<LoginWindow> dialog(makeDialog());
    EXPECT_EQ(dialog->loadLoginConfig(), 0);
    EXPECT_TRUE(dialog->keepBox()->isChecked());
    EXPECT_FALSE(dialog->autoBox()->isChecked());
    EXPECT_EQ(dialog->userField()->text(), QStringLiteral("admin"));
    EXPECT_TRUE(dialog->usesKeptPassword());
    EXPECT_FALSE(dialog->passwordField()->text().isEmpty()) << "the field shows that a password is there";
    EXPECT_FALSE(dialog->passwordField()->text().contains(QStringLiteral("Adm1n!")));
    EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog->showPasswordAction()->isEnabled());
    EXPECT_FALSE(dialog->showPasswordAction()->isVisible());
    dialog->showPasswordAction()->trigger(); // even when triggered anyway
    EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Password);

    EXPECT_EQ(dialog->loginRightNow(), 1) << "the check uses the kept password";
    EXPECT_EQ(CCommon::GetInstance()->GetCurrentUserName(), QStringLiteral("admin"));
    EXPECT_TRUE(LoginConfig::read(path, *box).password == QStringLiteral("Adm1n!")) << "kept again";
    EXPECT_TRUE(shelltest::waitFor([&] { return dialog.isNull(); }));
}

// Typing into the field, or another name, drops the kept password: the field starts empty,
// the eye comes back and only what is typed counts.
TEST_F(LoginDialog, TypingReplacesTheKeptPassword)
{
    struct Case
    {
        const char* what;
        bool inPasswordField;
    };
    for (const Case& c : {Case{"a key in the password field", true}, Case{"another name", false}}) {
        ASSERT_TRUE(LoginConfig::write(path, true, false, QStringLiteral("admin"), QStringLiteral("Adm1n!"), *box));
        std::unique_ptr<LoginWindow> dialog(makeDialog());
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_EQ(dialog->loadLoginConfig(), 0) << c.what;
        ASSERT_TRUE(dialog->usesKeptPassword()) << c.what;
        if (c.inPasswordField) {
            QTest::keyClick(dialog->passwordField(), Qt::Key_X);
            EXPECT_EQ(dialog->passwordField()->text(), QStringLiteral("x")) << c.what;
        } else {
            QTest::keyClick(dialog->userField(), Qt::Key_Z);
            EXPECT_TRUE(dialog->passwordField()->text().isEmpty()) << c.what;
        }
        EXPECT_FALSE(dialog->usesKeptPassword()) << c.what;
        EXPECT_TRUE(dialog->showPasswordAction()->isEnabled()) << c.what;
        dialog->showPasswordAction()->trigger();
        EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Normal) << c.what << ": a typed one may be shown";
    }
}

TEST_F(LoginDialog, NamesThatNoUserHasAndCodesWithoutKeep)
{
    struct Case
    {
        QByteArray content;
        bool keep, autoLogin;
        QString user;
        QString buttonText;
    };
    const Case cases[] = {
        {"11nobody", true, true, QString(), QStringLiteral("Auto Login")},
        {"09bob", false, false, QStringLiteral("bob"), QStringLiteral("Login")},
        {"00bob", false, false, QStringLiteral("bob"), QStringLiteral("Login")},
    };
    for (const Case& c : cases) {
        writeRaw(path, c.content);
        std::unique_ptr<LoginWindow> dialog(makeDialog());
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        shelltest::ModalCloser closer;
        EXPECT_EQ(dialog->loadLoginConfig(), 0) << c.content.constData();
        EXPECT_EQ(dialog->keepBox()->isChecked(), c.keep) << c.content.constData();
        EXPECT_EQ(dialog->autoBox()->isChecked(), c.autoLogin) << c.content.constData();
        EXPECT_EQ(dialog->userField()->text(), c.user) << c.content.constData();
        EXPECT_TRUE(dialog->passwordField()->text().isEmpty()) << c.content.constData();
        EXPECT_EQ(dialog->loginButton()->text(), c.buttonText) << c.content.constData();
        EXPECT_EQ(dialog->checksStarted(), 0) << c.content.constData();
    }
}

TEST_F(LoginDialog, SuccessfulLoginsWriteTheCodeOfTheBoxes)
{
    struct Case
    {
        bool keep, autoLogin;
        const char* prefix;
        bool passwordLine;
    };
    const Case cases[] = {{false, false, "09viewer", false}, {true, false, "10viewer\n", true}, {true, true, "11viewer\n", true}};
    for (const Case& c : cases) {
        QPointer<LoginWindow> dialog(makeDialog());
        dialog->userField()->setText(QStringLiteral("viewer"));
        dialog->passwordField()->setText(QStringLiteral("v"));
        dialog->keepBox()->setChecked(c.keep);
        dialog->autoBox()->setChecked(c.autoLogin);
        // The boxes are coupled by queued calls; they run before the check starts.
        QCoreApplication::sendPostedEvents(dialog.data(), QEvent::MetaCall);
        EXPECT_EQ(dialog->loginRightNow(), 1);
        const QString text = readAll(path);
        EXPECT_TRUE(text.startsWith(QLatin1String(c.prefix))) << text.toStdString();
        EXPECT_EQ(text.contains(QLatin1Char('\n')), c.passwordLine) << c.prefix;
        EXPECT_FALSE(text.contains(QLatin1String("\nv\n")) || text.endsWith(QLatin1String("\nv")));
        shelltest::waitFor([&] { return dialog.isNull(); });
    }
}

TEST_F(LoginDialog, FailuresClearTheFieldsAndSayWhy)
{
    std::unique_ptr<LoginWindow> dialog(makeDialog());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    shelltest::ModalCloser closer;
    dialog->userField()->setText(QStringLiteral("admin"));
    dialog->passwordField()->setText(QStringLiteral("wrong"));
    EXPECT_EQ(dialog->loginRightNow(), 0);
    EXPECT_EQ(dialog->userField()->text(), QStringLiteral("admin"));
    EXPECT_TRUE(dialog->passwordField()->text().isEmpty());
    EXPECT_TRUE(dialog->loginButton()->isEnabled());
    dialog->userField()->setText(QStringLiteral("ADMIN"));
    dialog->passwordField()->setText(QStringLiteral("Adm1n!"));
    EXPECT_EQ(dialog->loginRightNow(), 0);
    EXPECT_TRUE(dialog->userField()->text().isEmpty());
    EXPECT_TRUE(dialog->passwordField()->text().isEmpty());
    EXPECT_EQ(dialog->loginRightNow(), 0); // empty name: no check starts
    const QString all = closer.texts().join(QLatin1Char(';'));
    EXPECT_TRUE(all.contains(QLatin1String("PassWord is invalid!"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("UserName is invalid!"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("User name can not be empty!"))) << all.toStdString();
    EXPECT_EQ(dialog->checksStarted(), 2);
    EXPECT_FALSE(QFile::exists(path) && readAll(path).contains(QLatin1String("ADMIN")));
}

TEST_F(LoginDialog, EnterDuringARunningCheckStartsNoSecondOne)
{
    QPointer<LoginWindow> dialog(makeDialog());
    dialog->userField()->setText(QStringLiteral("viewer"));
    dialog->passwordField()->setText(QStringLiteral("v"));
    // Queued now, the presses are delivered by the first events the running check handles.
    int pressesDuringCheck = 0;
    bool checkWasRunning = false;
    QMetaObject::invokeMethod(dialog.data(), [&] {
        checkWasRunning = !dialog->loginButton()->isEnabled();
        for (QObject* target : {static_cast<QObject*>(dialog->userField()), static_cast<QObject*>(dialog.data())}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            ++pressesDuringCheck;
        }
    }, Qt::QueuedConnection);
    EXPECT_EQ(dialog->loginRightNow(), 1);
    EXPECT_EQ(pressesDuringCheck, 2);
    EXPECT_TRUE(checkWasRunning);
    ASSERT_TRUE(dialog) << "the dialog closes itself, but is deleted only by the event loop";
    EXPECT_EQ(dialog->checksStarted(), 1);
    EXPECT_TRUE(shelltest::waitFor([&] { return dialog.isNull(); }));
}

TEST_F(LoginDialog, ALanguageChangeIsStoredOnlyWhenConfirmed)
{
    const QString ini = folder->filePath(QStringLiteral("config.ini"));
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/syslang"), 0);
    }
    std::unique_ptr<LoginWindow> dialog(makeDialog());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    {
        shelltest::ModalCloser no(QStringLiteral("No"));
        dialog->languageBox()->setCurrentIndex(1);
        ASSERT_EQ(no.texts().size(), 1) << "asked once";
    }
    EXPECT_EQ(dialog->languageBox()->currentIndex(), 0) << "back on the stored row";
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("system/syslang")).toInt(), 0);
    EXPECT_EQ(dialog->result(), 0);
    {
        shelltest::ModalCloser yes(QStringLiteral("Yes"));
        dialog->languageBox()->setCurrentIndex(3);
    }
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("system/syslang")).toInt(), 3);
    EXPECT_EQ(dialog->result(), 5) << "the restart code";
}

TEST_F(LoginDialog, EscapeDoesNotCloseTheDialog)
{
    std::unique_ptr<LoginWindow> dialog(makeDialog());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->userField(), &press);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
