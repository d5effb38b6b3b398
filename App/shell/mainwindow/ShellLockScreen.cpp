/*
 * Covers the primary screen with a frameless modal window that closes only after a password was
 * accepted. The button and the Return key both lead to tryUnlock(), which sets m_unlocked and then
 * calls close(); closeEvent() turns down a close as long as that flag is false. A counter shared
 * by all instances goes up in the constructor and down in the destructor, and isActive() reads it.
 */
#include "ShellLockScreen.h"

#include "SqlLogDatabase.h"
#include "Theme.h"
#include "login/LoginCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
int g_activeLocks = 0;
}

ShellLockScreen::ShellLockScreen(const QString& userName, QWidget* parent) : QWidget(parent), m_user(userName)
{
    ++g_activeLocks;
    // An accepted close also deletes the window, so the destructor then lowers the counter.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    if (QScreen* screen = QApplication::primaryScreen())
        setGeometry(screen->geometry());

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(2);
    m_hint = new QLabel(tr("The screen is locked. Enter the password of %1 to unlock.").arg(m_user), this);
    m_hint->setStyleSheet(QStringLiteral("color:#ffffff;font-size:16px;"));
    m_hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_hint);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedWidth(244);
    m_password->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_password, 0, Qt::AlignHCenter);
    m_unlock = new QPushButton(tr("Unlock"), this);
    m_unlock->setFixedWidth(244);
    layout->addWidget(m_unlock, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    connect(m_unlock, &QPushButton::clicked, this, [this] { tryUnlock(); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { tryUnlock(); });
}

ShellLockScreen::~ShellLockScreen()
{
    --g_activeLocks;
}

bool ShellLockScreen::isActive()
{
    return g_activeLocks > 0;
}

bool ShellLockScreen::tryUnlock()
{
    const LoginCheckResult result = LoginCheck::check(*SqlLogDatabase::instance(), m_user, m_password->text());
    // Emptied whatever the result, so a refused password has to be typed again in full.
    m_password->clear();
    if (result.outcome != LoginCheckResult::Accepted) {
        m_hint->setText(tr("PassWord is invalid!"));
        return false;
    }
    // Must be set before close(), because closeEvent() runs inside that call and would otherwise
    // ignore it.
    m_unlocked = true;
    close();
    return true;
}

void ShellLockScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape and the other keys stay here; only the password ends the lock.
    event->accept();
    QWidget::keyPressEvent(event);
}

void ShellLockScreen::closeEvent(QCloseEvent* event)
{
    if (!m_unlocked) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ShellLockScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->backColor().darker(150));
}
