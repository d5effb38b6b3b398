/*
 * Signs in to the cloud account and then brings the registry and the device database in line with
 * the account's device list. loginRightNow obtains the handle and calls startSearch; the answer
 * arrives later in SlotDeviceNotify, which copies the entries and hands them to syncCloudDevices.
 * m_searching is set from the request until its answer and keeps a second search from starting
 * meanwhile. m_account, set at login, names the owner of the devices in every step. The check
 * boxes write their settings as they change, while name and password are stored by saveSettings.
 */
#include "p2pLoginWindow.h"

#include "FixedTextQt.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CloudAccountSettings.h"
#include "DeviceNotice.h"
#include "SqlDeviceDatabase.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "login/HintWords.h"
#include "mainwindow/MainWindow.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/ShellResources.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>

#include <cstring>

namespace {

const char kFieldStyle[] = "QLineEdit{background-color:#eeeeee;border-style:solid;border-width:1px;border-color:#c8c8c8;"
                           "color:#000000;font-size:12px;border-radius:2;}";
const char kBoxStyle[] = "QCheckBox{color:#aaaaaa;font-size:14px;}QCheckBox::indicator:unchecked{image:url(:/common/"
                         "checkbox_p2p);}QCheckBox::indicator:checked{image:url(:/common/checkbox_p2p_checked);}";
const char kLabelStyle[] = "color:#aaaaaa;font-size:16px;";

// The message reaches the operator through the main window's prompt, which tests answer.
void notify(const QString& text)
{
    MainWindow::ask(text, ZMessageBox::Ok);
}

QFont pixelFont(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

} // namespace

p2pLoginWindow::p2pLoginWindow(QWidget* parent) : QDialog(parent)
{
    orvane::ensureShellResources();
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMouseTracking(true);
    setFixedSize(520, 550);
    Theme* theme = Theme::instance();
    setFont(theme->subTitleFont());
    // Set for all three groups, so the text colour of the palette stays the same when the window
    // loses focus or a field is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        m_whiteText.setBrush(group, QPalette::Text, QBrush(Qt::white, Qt::SolidPattern));

    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close_p2p"));
    m_closeButton->move(width() - 30, 10);

    m_titleLabel = new QLabel(tr("P2P Login"), this);
    m_titleLabel->setGeometry(190, 100, 160, 50);
    m_titleLabel->setAlignment(Qt::AlignVCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("color:#000000;font-size:30px;"));

    m_userLabel = new QLabel(tr("UserName: "), this);
    m_userLabel->setGeometry(110, 180, 81, 23);
    m_userLabel->setStyleSheet(QString::fromLatin1(kLabelStyle));
    m_userLabel->setFont(pixelFont(font(), 16));
    m_userEdit = new QLineEdit(this);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The label at 180 with
    // height 23 ends at row 202, so the field starts at 202 + 1 + 10 = 213. The widgets below are
    // chained the same way.
    m_userEdit->setGeometry(m_userLabel->x(), m_userLabel->geometry().bottom() + 1 + 10, 300, 40);

    m_passLabel = new QLabel(tr("PassWord: "), this);
    m_passLabel->setGeometry(m_userEdit->x(), m_userEdit->geometry().bottom() + 1 + 30, 80, 23);
    m_passLabel->setStyleSheet(QString::fromLatin1(kLabelStyle));
    m_passLabel->setFont(pixelFont(font(), 16));
    m_passEdit = new QLineEdit(this);
    m_passEdit->setGeometry(m_passLabel->x(), m_passLabel->geometry().bottom() + 1 + 20, 300, 40);
    m_passEdit->setEchoMode(QLineEdit::Password);
    m_passEdit->setContextMenuPolicy(Qt::NoContextMenu);
    for (QLineEdit* edit : {m_userEdit, m_passEdit}) {
        edit->setPlaceholderText(QString());
        edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
        edit->setPalette(m_whiteText);
    }

    m_keepBox = new QCheckBox(tr("Keep Password"), this);
    m_autoBox = new QCheckBox(tr("Auto Login"), this);
    for (QCheckBox* box : {m_keepBox, m_autoBox}) {
        box->setFont(pixelFont(font(), 14));
        box->setStyleSheet(QString::fromLatin1(kBoxStyle));
        // The boxes need their final size here, since the second one is aligned by its width.
        box->adjustSize();
    }
    m_autoBox->setPalette(m_whiteText);
    const int boxY = m_passEdit->geometry().bottom() + 1 + 10;
    m_keepBox->move(m_passEdit->x(), boxY);
    // Right-aligned with the password field: that field spans 110 to 409, so the box starts at 410
    // minus its own width.
    m_autoBox->move(m_passEdit->geometry().right() + 1 - m_autoBox->width(), boxY);

    m_loginButton = new ZPressButton(tr("Login"), this);
    m_loginButton->setGeometry(m_keepBox->x(), m_keepBox->geometry().bottom() + 1 + 40, 300, 35);
    m_loginButton->setButtonColors(QColor(30, 152, 215), QColor(0, 132, 207), QColor(0, 132, 207));
    m_userEdit->setFocus();

    // Queued slots run once control is back in the event loop. The changes loadSettings makes
    // below are therefore written back after the constructor has finished.
    connect(m_keepBox, &QCheckBox::stateChanged, this, &p2pLoginWindow::rememberChangedSlot, Qt::QueuedConnection);
    connect(m_autoBox, &QCheckBox::stateChanged, this, &p2pLoginWindow::stateChangedSlot, Qt::QueuedConnection);
    connect(m_loginButton, &QPushButton::clicked, this, &p2pLoginWindow::loginRightNow, Qt::QueuedConnection);
    connect(m_userEdit, &QLineEdit::textChanged, this, &p2pLoginWindow::usernameTextChanged, Qt::QueuedConnection);
    connect(m_userEdit, &QLineEdit::cursorPositionChanged, this, &p2pLoginWindow::posChanged, Qt::QueuedConnection);
    connect(m_passEdit, &QLineEdit::cursorPositionChanged, this, &p2pLoginWindow::posChanged);
    connect(m_closeButton, &QPushButton::clicked, this, &p2pLoginWindow::closeWindow, Qt::QueuedConnection);

    QSettings settings(CloudAccountSettings::settingsFile(), QSettings::IniFormat);
    m_userEdit->setText(settings.value(QLatin1String(CloudAccountSettings::kUserName)).toString());
    m_passEdit->setText(
        CloudAccountSettings::openPassword(settings.value(QLatin1String(CloudAccountSettings::kPassword)).toString()));
    // Handled directly inside the delivery, because the slot receives a bare pointer whose data
    // must still be there when it is read.
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &p2pLoginWindow::SlotDeviceNotify,
            Qt::DirectConnection);
    loadSettings();
}

p2pLoginWindow::~p2pLoginWindow() = default;

// Opens the file for this one value and syncs at once, so the value is written out before the
// caller goes on.
void p2pLoginWindow::writeSetting(const char* key, const QVariant& value)
{
    QSettings settings(CloudAccountSettings::settingsFile(), QSettings::IniFormat);
    settings.setValue(QLatin1String(key), value);
    settings.sync();
}

// Fills the fields and boxes from the settings file. A password that cannot be opened leaves its
// field empty.
int p2pLoginWindow::loadSettings()
{
    QSettings settings(CloudAccountSettings::settingsFile(), QSettings::IniFormat);
    m_userEdit->setText(settings.value(QLatin1String(CloudAccountSettings::kUserName)).toString());
    m_passEdit->setText(
        CloudAccountSettings::openPassword(settings.value(QLatin1String(CloudAccountSettings::kPassword)).toString()));
    m_keep = settings.value(QLatin1String(CloudAccountSettings::kKeepPassword), false).toBool();
    m_auto = settings.value(QLatin1String(CloudAccountSettings::kAutoLogin), false).toBool();
    m_keepBox->setChecked(m_keep);
    m_autoBox->setChecked(m_auto);
    // Automatic login implies a kept password. With keep stored as 0 and auto as 1, both boxes end
    // up ticked, and the queued rememberChangedSlot then stores keep as 1.
    if (m_auto)
        m_keepBox->setChecked(true);
    return 0;
}

// Stores the outcome of a login attempt. A failure switches automatic login off but leaves the
// stored name and password alone; a success stores both or empties both, depending on the keep
// option.
void p2pLoginWindow::saveSettings(bool loggedIn)
{
    {
        // The option is read from the file again, so the stored value decides and not the member.
        // The inner scope closes this settings object before writeSetting opens its own.
        QSettings settings(CloudAccountSettings::settingsFile(), QSettings::IniFormat);
        m_keep = settings.value(QLatin1String(CloudAccountSettings::kKeepPassword), false).toBool();
    }
    if (!loggedIn) {
        m_autoBox->setChecked(false);
        // Written here as well because the slot behind setChecked is queued, and does not run at
        // all if the box was already clear.
        writeSetting(CloudAccountSettings::kAutoLogin, 0);
        return;
    }
    if (m_keep) {
        // A value read in the older clear form is sealed here.
        writeSetting(CloudAccountSettings::kUserName, m_account);
        writeSetting(CloudAccountSettings::kPassword, CloudAccountSettings::sealPassword(m_passEdit->text()));
    } else {
        writeSetting(CloudAccountSettings::kUserName, QString());
        writeSetting(CloudAccountSettings::kPassword, QString());
        // Without the keep option the entered name and password are also removed from the dialog,
        // which is hidden rather than destroyed when closed.
        m_userEdit->clear();
        m_passEdit->clear();
    }
}

void p2pLoginWindow::setInputsEnabled(bool enabled)
{
    m_loginButton->setEnabled(enabled);
    m_userEdit->setEnabled(enabled);
    m_passEdit->setEnabled(enabled);
}

// Undoes what loginRightNow does to the button and fields. A successful login leaves them
// disabled, so this must run before the user can sign in again.
void p2pLoginWindow::resetLoginState()
{
    m_loginButton->setText(tr("Login"));
    setInputsEnabled(true);
}

// LoginSaas reports failure by a value below 1, so only a positive handle stands for a session to
// sign out from.
void p2pLoginWindow::logoutCloudAccount()
{
    if (m_cloudHandle > 0)
        CCommon::GetInstance()->LogoutSaas(m_cloudHandle);
}

void p2pLoginWindow::rememberChangedSlot(int check)
{
    m_keep = check == Qt::Checked;
    writeSetting(CloudAccountSettings::kKeepPassword, m_keep ? 1 : 0);
}

// Ticking automatic login also ticks the keep box, since a later automatic login needs the stored
// password. Unticking it leaves the keep box as it is.
void p2pLoginWindow::stateChangedSlot(int check)
{
    if (check == Qt::Checked) {
        m_auto = true;
        m_keepBox->setChecked(true);
        writeSetting(CloudAccountSettings::kAutoLogin, 1);
    } else {
        m_auto = false;
        writeSetting(CloudAccountSettings::kAutoLogin, 0);
    }
}

// Returns 0 only when the user name is empty. A failed login also returns 1, so callers learn of
// success through signalFsyHandle and not from the result.
int p2pLoginWindow::loginRightNow()
{
    if (m_userEdit->text().isEmpty()) {
        notify(tr("User name can not be empty!"));
        return 0;
    }
    m_loginButton->setText(tr("LOGGING"));
    // Locked before the login call so that name, password and button cannot be used again while
    // the attempt runs.
    setInputsEnabled(false);

    // Remembered apart from the field, because the search answer and saveSettings need the name
    // that signed in even if the field changes later.
    m_account = m_userEdit->text();
    // LoginSaas takes plain char texts, so both strings are converted to the local 8-bit encoding
    // in fixed buffers.
    char account[256];
    char password[256];
    fixedtext::put(account, m_account.toLocal8Bit());
    fixedtext::put(password, m_passEdit->text().toLocal8Bit());
    const int handle = CCommon::GetInstance()->LoginSaas(account, password);
    std::memset(password, 0, sizeof password);
    if (handle < 1) {
        notify(tr("Login failure!!"));
        m_loginButton->setText(tr("Login"));
        setInputsEnabled(true);
        // Clears the automatic login option, so the failed attempt is not repeated by it.
        saveSettings(false);
        return 1;
    }
    // Only a successful login replaces the handle the end of the run signs out with.
    m_cloudHandle = handle;
    // A search begun by an earlier login may still await its answer. The new login stands all the
    // same, and both signals below are emitted in either case.
    if (!m_searching)
        startSearch();
    else
        notify(tr("Already in search!"));
    emit signalFsyHandle(handle);
    emit signalUserName(m_account);
    return 1;
}

// Starts the search and returns without its result, which comes as a device notice.
void p2pLoginWindow::startSearch()
{
    // Set before the request, because SlotDeviceNotify ignores answers while the flag is clear,
    // and one could arrive before SearchCloudDevice returns.
    m_searching = true;
    // The account's devices leave the registry first; syncCloudDevices adds the ones that are
    // found again.
    CDevManager::GetInstance()->RemoveCloudDevices(m_account, false);
    int value = 8;
    if (!CCommon::GetInstance()->SearchCloudDevice(value)) {
        // Another search of the program is outstanding: no answer will come for this one,
        // so the flag must not wait for it.
        m_searching = false;
        notify(tr("Already in search!"));
    }
}

// Repeats the search for the account already signed in, without a new login.
void p2pLoginWindow::onSlotSearchDevices()
{
    if (!m_searching)
        startSearch();
    else
        notify(tr("Already in search!"));
}

void p2pLoginWindow::SlotDeviceNotify(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    notice->AddRef();
    // Pairs the AddRef above with a Release on every way out of the function, including the early
    // return below.
    struct Release
    {
        DEVICENOTICE* n;
        ~Release() { n->Release(); }
    } release{notice};

    // Only the answer to this dialog's own search: another one carries no account of ours.
    if (notice->nMsgId != LOT_DataCenter_SearchCloudDevice || !m_searching)
        return;
    m_searching = false;
    // A failed or empty answer skips the sync. Otherwise an empty list would make syncCloudDevices
    // delete every stored device of the account. signalLoginSucces is emitted in both cases.
    if (notice->nResult == 1 && notice->nCount > 0 && notice->pData) {
        // The entries go with the notice once the delivery returns: copied first.
        const int count = qMin(notice->nCount, kMaxEntries);
        QList<OnlineDeviceEntry> entries;
        entries.reserve(count);
        const auto* bytes = static_cast<const unsigned char*>(notice->pData);
        for (int i = 0; i < count; ++i) {
            OnlineDeviceEntry entry;
            // The entries lie back to back without gaps: with 620 bytes each, the one at index 2
            // starts at byte 1240.
            std::memcpy(entry.bytes, bytes + static_cast<size_t>(i) * OnlineDeviceEntry::kSize, OnlineDeviceEntry::kSize);
            entries.append(entry);
        }
        setEnabled(true);
        syncCloudDevices(entries);
    }
    emit signalLoginSucces();
}

// Matches found and stored devices by seqNum. With A and B stored and B and C found, B returns to
// the registry with its stored record, C gets new ids, and A is deleted from the database.
void p2pLoginWindow::syncCloudDevices(const QList<OnlineDeviceEntry>& entries)
{
    QMap<int, DeviceRecord> stored;
    SqlDeviceDatabase::instance()->loadDevicesOfCloudUser(m_account, stored);
    CDevManager* registry = CDevManager::GetInstance();

    QList<DeviceRecord> fresh;
    for (const OnlineDeviceEntry& entry : entries) {
        const DeviceRecord record = cloudDeviceRecord(readCloudDeviceEntry(entry), m_account);
        bool found = false;
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (it->seqNum == record.seqNum) {
                // The stored record is registered, not the one built from the entry, so the device
                // keeps its ids and its other saved values.
                registry->AddDevice(*it, true);
                // What remains in the map after the loop is what the search did not find. Erasing
                // invalidates the iterator, so the loop must be left right after it.
                stored.erase(it);
                found = true;
                break;
            }
        }
        if (!found)
            fresh.append(record);
    }
    for (DeviceRecord& record : fresh) {
        // Ids are drawn only now, when the known devices are back in the registry, and each record
        // is added before the next id is requested.
        record.deviceId = registry->GetNewDeviceId();
        record.myGroup = registry->GetNewGroupId();
        registry->AddDevice(record, true);
    }
    // Stored devices of the account that the search no longer found.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        SqlDeviceDatabase::instance()->deleteDevice(it.key());
}

void p2pLoginWindow::usernameTextChanged(const QString&)
{
    m_userEdit->setPalette(m_whiteText);
}

void p2pLoginWindow::passwdTextChanged(const QString& text)
{
    HintWords::passwordChanged(m_passEdit, text, tr("PASSWORD"));
}

// Serves both fields, and checks both whichever cursor moved, so the reported positions are not
// used.
void p2pLoginWindow::posChanged(int, int)
{
    HintWords::keepCursorBeforeHint(m_userEdit, tr("ACCOUNT"), tr("Username"));
    HintWords::keepCursorBeforeHint(m_passEdit, tr("PASSWORD"), tr("Password"));
}

// Hiding keeps the dialog and its connections alive, so the answer to a running search is still
// processed after the user closes it.
void p2pLoginWindow::closeWindow()
{
    hide();
}

void p2pLoginWindow::closeLoginWnd()
{
    hide();
}

void p2pLoginWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = Theme::instance()->p2pColor();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    // Pen and brush share one colour, so the rectangle covers the frameless window evenly, without
    // a visible border.
    painter.drawRect(rect());
}
