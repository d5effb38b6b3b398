#include "FirstRun.h"

#include "LoginBackdrop.h"
#include "LoginConfig.h"
#include "SecretBox.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstring>

namespace {

const char kFieldStyle[] =
    "QLineEdit{border-style:solid;border-width:1px;border-color:#c7c7c7;color:#000000;font-size:12px;border-radius:2;}";
const char kLabelStyle[] = "background-color:transparent;color:#ffffff;;font-size:16px;";
constexpr int kAllRights = 16383;

} // namespace

FirstRun::FirstRun(QWidget* parent) : QDialog(parent), m_configPath(LoginConfig::defaultPath())
{
    setFixedSize(854, 558);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvane"));

    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->move(width() - 45, 10);

    m_logo = new QLabel(this);
    m_logo->setGeometry(15, 9, 138, 38);
    m_logo->setPixmap(Theme::instance()->logoPixmap(true));

    auto* hint = new QLabel(tr("First run,please set an administrator account"), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QString::fromLatin1(kLabelStyle));
    hint->adjustSize();
    hint->move(274, 196);

    const QString labels[] = {tr("Name:"), tr("PassWord:"), tr("Reenter password:")};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels[i], this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QString::fromLatin1(kLabelStyle));
        label->setGeometry(183, 239 + 48 * i, 153, 24);
    }

    m_nameEdit = new QLineEdit(this);
    m_passEdit = new QLineEdit(this);
    m_repeatEdit = new QLineEdit(this);
    QLineEdit* edits[] = {m_nameEdit, m_passEdit, m_repeatEdit};
    for (int i = 0; i < 3; ++i) {
        edits[i]->setGeometry(350, 235 + 48 * i, 244, 32);
        edits[i]->setStyleSheet(QString::fromLatin1(kFieldStyle));
    }
    for (QLineEdit* edit : {m_passEdit, m_repeatEdit}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    m_passAction = m_passEdit->addAction(QIcon(QStringLiteral(":/sysButton/invisible")), QLineEdit::TrailingPosition);
    m_repeatAction =
        m_repeatEdit->addAction(QIcon(QStringLiteral(":/sysButton/invisible")), QLineEdit::TrailingPosition);

    m_confirm = new QPushButton(tr("Confirm"), this);
    m_confirm->setGeometry(350, 388, 244, 32);
    const QColor sel = Theme::instance()->selectedColor();
    m_confirm->setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3);color:white;font:bold 18px;border-radius:2")
                                 .arg(sel.red())
                                 .arg(sel.green())
                                 .arg(sel.blue()));

    connect(m_closeButton, &QPushButton::clicked, this, &FirstRun::closeWindows);
    connect(m_confirm, &QPushButton::clicked, this, [this] { onConfirm(); });
    connect(m_passAction, &QAction::triggered, this, &FirstRun::onSlotShowPasswordPressed);
    connect(m_repeatAction, &QAction::triggered, this, &FirstRun::onSlotShowRePasswordPressed);
    m_nameEdit->setFocus();
}

void FirstRun::message(const QString& text)
{
#ifdef ORVANE_TEST_HOOKS
    m_lastMessage = text;
    if (m_quiet)
        return;
#endif
    ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

void FirstRun::onConfirm()
{
    if (m_nameEdit->text().isEmpty()) {
        m_nameEdit->setFocus();
        message(tr("Name is empty!"));
        return;
    }
    if (m_passEdit->text().isEmpty()) {
        m_passEdit->setFocus();
        message(tr("Passwords is empty!"));
        return;
    }
    if (m_passEdit->text() != m_repeatEdit->text()) {
        m_passEdit->setFocus();
        message(tr("Passwords don't match!"));
        return;
    }

    SqlLogDatabase* db = SqlLogDatabase::instance();
    RoleRecord role;
    SqlRecordText::copy(role.name, QStringLiteral("Administrator"));
    role.right = kAllRights;
    SqlRecordText::copy(role.mark, QStringLiteral("system administrator"));
    const bool roleAdded = db->addRole(&role);
    if (!roleAdded) {
        // The role exists already (an earlier run stopped half-way): reuse its id.
        RoleRecord filter;
        SqlRecordText::copy(filter.name, QStringLiteral("Administrator"));
        RoleRecord* roles = nullptr;
        int count = 0;
        db->queryRoles(filter, &roles, &count);
        if (count > 0)
            role.id = roles[0].id;
        SqlLogDatabase::freeRoles(roles, count);
    }

    UserRecord user;
    SqlRecordText::copy(user.name, m_nameEdit->text());
    SqlRecordText::copy(user.password, m_passEdit->text());
    user.role = role.id;
    user.right = kAllRights;
    const bool userAdded = db->addUser(&user);
    std::memset(user.password, 0, sizeof user.password);

    const QString name = SqlRecordText::text(user.name);
    // Check what reached the table rather than trusting the two results alone.
    UserRecord filter;
    SqlRecordText::copy(filter.name, name);
    UserRecord* users = nullptr;
    int count = 0;
    db->queryUsers(filter, &users, &count);
    const bool stored = userAdded && count > 0 && role.id > 0;
    SqlLogDatabase::freeUsers(users, count);
    if (!stored) {
        m_outcome = WriteFailed;
        message(tr("The administrator account could not be saved!"));
        return;
    }

    QString password = m_passEdit->text();
    if (password.toUtf8().size() > 63) {
        char cut[64];
        SqlRecordText::copy(cut, password);
        password = SqlRecordText::text(cut);
    }
    LoginConfig::write(m_configPath, true, false, name, password, m_box ? *m_box : SecretBox::shared());
    m_outcome = Created;
    m_passEdit->clear();
    m_repeatEdit->clear();
    accept();
    close();
}

void FirstRun::closeWindows()
{
    // Ends this dialog only: the login that follows must still run.
    reject();
    close();
}

void FirstRun::toggleEcho(QLineEdit* edit, QAction* action)
{
    if (edit->echoMode() == QLineEdit::Password) {
        edit->setEchoMode(QLineEdit::Normal);
        action->setIcon(QIcon(QStringLiteral(":/sysButton/visible")));
    } else if (edit->echoMode() == QLineEdit::Normal) {
        edit->setEchoMode(QLineEdit::Password);
        action->setIcon(QIcon(QStringLiteral(":/sysButton/invisible")));
    }
}

void FirstRun::onSlotShowPasswordPressed()
{
    toggleEcho(m_passEdit, m_passAction);
}

void FirstRun::onSlotShowRePasswordPressed()
{
    toggleEcho(m_repeatEdit, m_repeatAction);
}

void FirstRun::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    LoginBackdrop::paint(painter, rect(), QPoint(356, 163), QStringLiteral("First Run"));
}
