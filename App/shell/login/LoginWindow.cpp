#include "LoginWindow.h"

#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "HintWords.h"
#include "LoginBackdrop.h"
#include "LoginCheck.h"
#include "LoginConfig.h"
#include "SecretBox.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

const char kFieldStyle[] =
    "QLineEdit{border-style:solid;border-width:1px;border-color:#c7c7c7;color:#000000;font-size:12px;border-radius:2;}";
const char kBoxStyle[] = "QCheckBox{color:#ffffff;font-size:14px;}QCheckBox::indicator:unchecked{image:url(:/common/"
                         "checkbox);}QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}";
const char kLabelStyle[] = "color:#ffffff;font-size:16px;";
// What the password field holds while it stands for the kept password: shown as dots like a
// typed one, never the password itself.
const QString kKeptPlaceholder = QStringLiteral("\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf");

// Keys that change a line edit's text (and so end the kept password's use).
bool EditsText(const QKeyEvent* key)
{
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
        return true;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    return !key->text().isEmpty() && key->text().at(0).isPrint();
}

int storedLanguage()
{
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("system/syslang"), 0).toInt();
}

} // namespace

LoginWindow::LoginWindow(QWidget* parent) : QDialog(parent), m_configPath(LoginConfig::defaultPath())
{
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMouseTracking(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(854, 558);
    setFont(Theme::instance()->subTitleFont());
    setWindowTitle(QStringLiteral("Orvane"));

    m_greyPalette = new QPalette;
    m_greyPalette->setBrush(QPalette::All, QPalette::Text, QBrush(Qt::gray, Qt::SolidPattern));

    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->move(width() - 45, 10);
    m_minButton = new PushButton(this);
    m_minButton->setPicName(QStringLiteral(":/sysButton/min"));
    m_minButton->move(m_closeButton->x() - m_minButton->width(), 10);

    m_langBox = new QComboBox(this);
    m_langBox->setFixedSize(108, 30);
    m_langBox->move(m_minButton->x() - 5 - 108, 10);
    m_langBox->setView(new QListView(m_langBox));
    m_langBox->setStyleSheet(QStringLiteral(
        "QComboBox{color:#ffffff;background:transparent;border:1px solid #8f8f8f;border-radius:2px;}"
        "QComboBox::drop-down{border:none;}QComboBox::down-arrow{image:url(:/iconButton/icon_down_white);}"
        "QComboBox QAbstractItemView{color:#ffffff;background:#253143;}"));
    for (int i = 0; i < 4; ++i)
        m_langBox->addItem(QString());

    QFont labelFont = font();
    labelFont.setPixelSize(16);
    m_userLabel = new QLabel(this);
    // Right edge at x 325 as laid out; wider to the left so that the 16-pixel texts of
    // every language fit the fonts of this platform.
    m_userLabel->setGeometry(145, 221, 180, 23);
    m_passLabel = new QLabel(this);
    m_passLabel->setGeometry(145, 272, 180, 23);
    for (QLabel* label : {m_userLabel, m_passLabel}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QString::fromLatin1(kLabelStyle));
        label->setFont(labelFont);
    }

    m_userEdit = new QLineEdit(this);
    m_userEdit->setGeometry(m_userLabel->geometry().right() + 1 + 16, 216, 244, 34);
    m_passEdit = new QLineEdit(this);
    m_passEdit->setGeometry(m_userEdit->x(), m_userEdit->geometry().bottom() + 1 + 17, 244, 34);
    m_passEdit->setEchoMode(QLineEdit::Password);
    m_passEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_showPassAction = m_passEdit->addAction(QIcon(QStringLiteral(":/sysButton/invisible")), QLineEdit::TrailingPosition);
    for (QLineEdit* edit : {m_userEdit, m_passEdit}) {
        edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
        edit->setPalette(*m_greyPalette);
    }
    m_userEdit->setFocus();

    QFont boxFont = font();
    boxFont.setPixelSize(12);
    m_keepBox = new QCheckBox(this);
    m_autoBox = new QCheckBox(this);
    for (QCheckBox* box : {m_keepBox, m_autoBox}) {
        box->setFont(boxFont);
        box->setStyleSheet(QString::fromLatin1(kBoxStyle));
    }
    m_autoBox->setPalette(*m_greyPalette);

    m_loginButton = new QPushButton(this);
    m_loginButton->setGeometry(248, 379, 337, 32);
    const QColor sel = Theme::instance()->selectedColor();
    m_loginButton->setStyleSheet(
        QStringLiteral("background-color:rgb(%1,%2,%3);color:white;font-size:22px;font:bold 18px;border-radius:2")
            .arg(sel.red())
            .arg(sel.green())
            .arg(sel.blue()));

    translateTexts();

    m_langBox->blockSignals(true);
    m_langBox->setCurrentIndex(qBound(0, storedLanguage(), 3));
    m_langBox->blockSignals(false);

    connect(m_userEdit, &QLineEdit::textChanged, this, &LoginWindow::usernameTextChanged, Qt::QueuedConnection);
    // The kept password belongs to the kept name: another name typed drops it.
    connect(m_userEdit, &QLineEdit::textEdited, this, [this] {
        if (m_usingKept)
            forgetKeptPassword();
    });
    connect(m_userEdit, &QLineEdit::cursorPositionChanged, this, &LoginWindow::posChanged, Qt::QueuedConnection);
    connect(m_passEdit, &QLineEdit::cursorPositionChanged, this, &LoginWindow::posChanged);
    connect(m_closeButton, &QPushButton::clicked, this, &LoginWindow::closeWindow, Qt::QueuedConnection);
    connect(m_minButton, &QPushButton::clicked, this, &LoginWindow::minWindow, Qt::QueuedConnection);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginWindow::loginRightNow, Qt::QueuedConnection);
    connect(m_autoBox, &QCheckBox::stateChanged, this, &LoginWindow::stateChangedSlot, Qt::QueuedConnection);
    connect(m_keepBox, &QCheckBox::stateChanged, this, &LoginWindow::rememberChangedSlot, Qt::QueuedConnection);
    connect(m_showPassAction, &QAction::triggered, this, &LoginWindow::onSlotShowPasswordPressed);
    connect(m_langBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LoginWindow::onLanguageIndexChanged);

    installEventFilter(this);
    m_closeButton->installEventFilter(this);
    m_userLabel->installEventFilter(this);
    m_passLabel->installEventFilter(this);
    m_userEdit->installEventFilter(this);
    m_passEdit->installEventFilter(this);
}

LoginWindow::~LoginWindow()
{
    delete m_greyPalette;
}

void LoginWindow::translateTexts()
{
    m_langBox->setItemText(0, tr("English(US)"));
    m_langBox->setItemText(1, tr("Chinese(CHS)"));
    m_langBox->setItemText(2, tr("Russian(RU)"));
    m_langBox->setItemText(3, tr("Chinese(CHT)"));
    m_userLabel->setText(tr("UserName: "));
    m_passLabel->setText(tr("PassWord: "));
    m_userEdit->setPlaceholderText(tr("ACCOUNT"));
    m_passEdit->setPlaceholderText(tr("PASSWORD"));
    m_keepBox->setText(tr("Keep Password"));
    m_autoBox->setText(tr("Auto Login"));
    m_keepBox->adjustSize();
    m_autoBox->adjustSize();
    m_keepBox->move(248, 325);
    m_autoBox->move(m_passEdit->geometry().right() + 1 - m_autoBox->width(), 325);
    m_loginButton->setText(tr("Login"));
}

SecretBox& LoginWindow::box()
{
    return m_box ? *m_box : SecretBox::shared();
}

int LoginWindow::loadLoginConfig()
{
    const LoginConfigData data = LoginConfig::read(m_configPath, box());
    m_keepBox->setChecked(data.keepPassword);
    m_autoBox->setChecked(data.autoLogin);
    if (data.autoLogin)
        m_loginButton->setText(tr("Auto Login"));

    if (data.keepPassword) {
        // Only a name that a user has is filled in, with the password kept for it.
        UserRecord filter;
        UserRecord* users = nullptr;
        int count = 0;
        SqlLogDatabase::instance()->queryUsers(filter, &users, &count);
        for (int i = 0; i < count; ++i) {
            if (SqlRecordText::text(users[i].name) == data.name) {
                m_userEdit->setText(data.name);
                if (!data.password.isEmpty())
                    useKeptPassword(data.password);
                break;
            }
        }
        SqlLogDatabase::freeUsers(users, count);
    } else {
        m_userEdit->setText(data.name);
    }
    if (m_autoBox->isChecked() && !m_userEdit->text().isEmpty())
        return loginRightNow();
    return 0;
}

void LoginWindow::useKeptPassword(const QString& password)
{
    m_keptPassword = password;
    m_usingKept = true;
    m_passEdit->setEchoMode(QLineEdit::Password);
    m_passEdit->setText(kKeptPlaceholder);
    m_showPassAction->setIcon(QIcon(QStringLiteral(":/sysButton/invisible")));
    m_showPassAction->setEnabled(false);
    m_showPassAction->setVisible(false);
}

void LoginWindow::forgetKeptPassword()
{
    m_keptPassword.fill(QChar(0));
    m_keptPassword.clear();
    m_usingKept = false;
    m_passEdit->clear();
    m_showPassAction->setEnabled(true);
    m_showPassAction->setVisible(true);
}

QString LoginWindow::enteredPassword() const
{
    return m_usingKept ? m_keptPassword : m_passEdit->text();
}

int LoginWindow::loginRightNow()
{
    // One check at a time: Enter while a check runs does nothing.
    if (m_checking)
        return 0;
    if (m_userEdit->text().isEmpty()) {
        ZMessageBox::showMessage(tr("User name can not be empty!"), ZMessageBox::Ok);
        return 0;
    }
    m_checking = true;
#ifdef ORVANE_TEST_HOOKS
    ++m_checksStarted;
#endif
    m_loginButton->setText(tr("LOGGING"));
    m_loginButton->setEnabled(false);
    {
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    }

    SqlLogDatabase* db = SqlLogDatabase::instance();
    const QString password = enteredPassword();
    const LoginCheckResult result = LoginCheck::check(*db, m_userEdit->text(), password);
    if (result.outcome == LoginCheckResult::Accepted) {
        LoginConfig::write(m_configPath, m_keepBox->isChecked(), m_autoBox->isChecked(), result.storedName, password,
                           box());
        CCommon::GetInstance()->SetLoginUser(m_userEdit->text(), password, result.right);
        LoginCheck::logLogin(*db, m_userEdit->text(), tr("user %1 succeed to login system!").arg(m_userEdit->text()));
        forgetKeptPassword(); // no clear password stays in the dialog
        m_checking = false;
        accept();
        close();
        return 1;
    }

    m_loginButton->setText(tr("Login"));
    m_loginButton->setEnabled(true);
    m_checking = false;
    forgetKeptPassword();
    if (result.outcome == LoginCheckResult::UnknownName) {
        m_userEdit->clear();
        ZMessageBox::showMessage(tr("UserName is invalid!"), ZMessageBox::Ok);
    } else {
        ZMessageBox::showMessage(tr("PassWord is invalid!"), ZMessageBox::Ok);
    }
    return 0;
}

void LoginWindow::closeLoginWnd()
{
    hide();
    m_loginButton->setEnabled(true);
}

void LoginWindow::usernameTextChanged(const QString&)
{
    m_userEdit->setPalette(*m_greyPalette);
}

void LoginWindow::passwdTextChanged(const QString& text)
{
    HintWords::passwordChanged(m_passEdit, text, tr("PASSWORD"));
    if (m_passEdit->text().size() >= 64)
        m_passEdit->setText(m_passEdit->text().left(63));
}

void LoginWindow::posChanged(int, int)
{
    HintWords::keepCursorBeforeHint(m_userEdit, tr("ACCOUNT"), tr("Username"));
    HintWords::keepCursorBeforeHint(m_passEdit, tr("PASSWORD"), tr("Password"));
}

void LoginWindow::closeWindow()
{
    reject();
    close();
}

void LoginWindow::minWindow()
{
    showMinimized();
    emit minimizedWnd();
}

void LoginWindow::stateChangedSlot(int state)
{
    if (state == Qt::Checked)
        m_keepBox->setChecked(true);
}

void LoginWindow::rememberChangedSlot(int state)
{
    if (state == Qt::Unchecked && m_autoBox->isChecked())
        m_autoBox->setChecked(false);
}

void LoginWindow::onSlotShowPasswordPressed()
{
    if (m_usingKept)
        return; // the placeholder hides nothing worth showing, and the kept password stays hidden
    if (m_passEdit->echoMode() == QLineEdit::Password) {
        m_passEdit->setEchoMode(QLineEdit::Normal);
        m_showPassAction->setIcon(QIcon(QStringLiteral(":/sysButton/visible")));
    } else if (m_passEdit->echoMode() == QLineEdit::Normal) {
        m_passEdit->setEchoMode(QLineEdit::Password);
        m_showPassAction->setIcon(QIcon(QStringLiteral(":/sysButton/invisible")));
    }
}

void LoginWindow::onLanguageIndexChanged(int)
{
    const int answer = ZMessageBox::showMessage(
        tr("Switching languages will restart the client,\ndetermine if you want to do it"),
        ZMessageBox::Yes | ZMessageBox::No);
    if (answer == ZMessageBox::Yes) {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/syslang"), m_langBox->currentIndex());
        settings.sync();
        done(5);
        return;
    }
    m_langBox->blockSignals(true);
    m_langBox->setCurrentIndex(qBound(0, storedLanguage(), 3));
    m_langBox->blockSignals(false);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape)
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            loginRightNow();
            return true;
        }
        // Typing into the field that stands for the kept password starts a new password.
        if (watched == m_passEdit && m_usingKept && EditsText(key))
            forgetKeptPassword();
    }
    if ((watched == m_userLabel || watched == m_passLabel) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress)
            mousePressEvent(mouse);
        else if (event->type() == QEvent::MouseMove)
            mouseMoveEvent(mouse);
        else
            mouseReleaseEvent(mouse);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LoginWindow::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void LoginWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.release(event);
}

void LoginWindow::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
    const QRect hot = m_loginButton->geometry().adjusted(-3, -3, 3, 3);
    setCursor(hot.contains(mapFromGlobal(event->globalPos())) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LoginWindow::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    LoginBackdrop::paint(painter, rect(), theme->mainTitlePos(), theme->mainTitle());
    const QString logo = theme->loginLogoPath();
    if (!logo.isEmpty()) {
        QPixmap picture(logo);
        if (!picture.isNull()) {
            const QRect r = theme->loginLogoRect();
            painter.drawPixmap(r.topLeft(), picture.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
}
