/*
 * Runs the title bar: the page tabs with their overflow menu, the system buttons and the cloud
 * account entry. A page is known by its code, counted from 1; m_tabs keeps its button at code - 1
 * for the life of the bar, while m_openTabs lists the open ones in display order, home first.
 * Opening, closing or picking an overflow entry changes that list, and refreshTabs() then lays out
 * the row from it. Pages are not handled here: a click, close or drag emits the signal that
 * belongs to the code, and the receivers act on it.
 */
#include "TitleWidget.h"

#include "screens/ScreenPlacement.h"

#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "MainWindow.h"
#include "Theme.h"
#include "bars/TitleBand.h"
#include "buttons/ToolButton.h"
#include "cloud/p2pLoginWindow.h"
#include "cloud/p2pLogoutWidget.h"
#include "picturebuttons/PicButton.h"
#include "picturebuttons/PushButton.h"
#include "resources/ShellResources.h"
#include "skin/SkinChooseWidget.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// One row of the tab table. The pointers refer to string literals, so a row owns nothing. The text
// stays untranslated because translateLanguage() looks it up again at each language change; it is
// also the lookup key, so rewording it here loses the translation until the catalogues follow.
struct TabInfo
{
    const char* text;     // source text, context TitleWidget
    const char* picture;  // tab picture
    const char* menuIcon; // overflow-menu icon
};

// By page code - 1. The home tab's menu icon is its tab picture: its entry only appears
// when not even one tab fits, and then it should be as recognisable as the others.
const TabInfo kTabs[TitleWidget::kTabCount] = {
    {QT_TRANSLATE_NOOP("TitleWidget", "Home"), ":/toolWidget/home", ":/toolWidget/home"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Emap"), ":/toolWidget/emap", ":/toolWidget/emap"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Monitor1"), ":/toolWidget/yuan-monitor", ":/toolWidget/monitor"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Monitor2"), ":/toolWidget/yuan-monitor", ":/toolWidget/monitor"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Monitor3"), ":/toolWidget/yuan-monitor", ":/toolWidget/monitor"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Monitor4"), ":/toolWidget/yuan-monitor", ":/toolWidget/monitor"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Event Center"), ":/toolWidget/yuan-center", ":/toolWidget/center"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Playback"), ":/toolWidget/yuan-playback", ":/toolWidget/playback"},
    {QT_TRANSLATE_NOOP("TitleWidget", "History"), ":/toolWidget/yuan-eventpro", ":/toolWidget/eventpro"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Tour&Task"), ":/toolWidget/yuan-doc", ":/toolWidget/ressetup"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Resource"), ":/toolWidget/yuan-source", ":/toolWidget/resource"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Event Plan"), ":/toolWidget/yuan_eventplan", ":/toolWidget/eventplan"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Vistor"), ":/toolWidget/yuan_visitor", ":/toolWidget/vistor"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Profile"), ":/toolWidget/yuan_profile", ":/toolWidget/profile"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Face Match"), ":/toolWidget/yuan_visitor", ":/toolWidget/visitor"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Face Search"), ":/toolWidget/yuan_verify", ":/toolWidget/verify"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Gate Guard"), ":/toolWidget/yuan_gateguard", ":/toolWidget/gateguard"},
    {QT_TRANSLATE_NOOP("TitleWidget", "User Config"), ":/toolWidget/yuan-user", ":/toolWidget/usermanage"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Basic Config"), ":/toolWidget/yuan-setup", ":/toolWidget/setup"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Sub-station"), ":/slave/slave_icon_big", ":/toolWidget/ressetup"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Version"), ":/toolWidget/version", ":/toolWidget/version"},
    {QT_TRANSLATE_NOOP("TitleWidget", "Operation Log"), ":/toolWidget/opLog_big", ":/toolWidget/opLog"},
};

// These codes follow the row order of kTabs: kPlayBack is 8 because Playback is the eighth row. A
// row inserted in the middle shifts the later codes, and these constants, the slot tables, the
// switches and the numbers written out in the small methods below must all move with it.
constexpr int kHome = 1;
constexpr int kReal1 = 3;
constexpr int kReal4 = 6;
constexpr int kPlayBack = 8;
constexpr int kEventPlan = 12;
constexpr int kFirstToolkit = 18; // User Config .. Operation Log share their slots
constexpr int kBasicManage = 19;
constexpr int kSlaveManage = 20;
constexpr int kTabHeight = 50;

// True for codes 18 to 22. Those tabs share one click, one close and one drag slot, which work out
// the code from the sender.
bool isToolkit(int code)
{
    return code >= kFirstToolkit && code <= TitleWidget::kTabCount;
}

// Builds the resource path of a system button: "min" gives ":/sysButton/min" for the default skin
// and ":/skin_sysButton/min" for the others.
QString pictureOf(const char* name, bool isDefault)
{
    return QStringLiteral(":/%1/%2").arg(isDefault ? QStringLiteral("sysButton") : QStringLiteral("skin_sysButton"),
                                         QString::fromLatin1(name));
}

QString loginStateKey()
{
    return QStringLiteral("P2PWidgetloginState");
}

} // namespace

// The order matters in several places: the buttons exist before translateLanguage() sets their
// texts, the tabs exist before the slot tables are connected to them, and the cloud signals are
// connected before an automatic login can raise them.
TitleWidget::TitleWidget(QWidget* parent) : QWidget(parent)
{
    orvane::ensureShellResources();
    setAcceptDrops(true);
    setFixedHeight(kTabHeight);
    setMouseTracking(true);
    // The bar takes the height of its background picture; kTabHeight, set above, remains when the
    // picture cannot be loaded.
    const QPixmap background(QStringLiteral(":/background/top_bg_content"));
    if (!background.isNull())
        setFixedHeight(background.height());

    m_tabFont.setPixelSize(14);
    m_tabFont.setWeight(75);
    m_menuFont.setPixelSize(13);
    m_menuFont.setWeight(75);
    // Created outside any layout. refreshTabs() puts it into the tab row only on overflow, so its
    // owner changes over time and the destructor has to look where it is.
    m_spacer = new QSpacerItem(30, 60, QSizePolicy::Minimum, QSizePolicy::Minimum);

    Theme* theme = Theme::instance();
    m_menu = new QMenu(this);
    const QColor content = theme->contentColor();
    const QColor selected = theme->selectedColor();
    m_menu->setStyleSheet(QStringLiteral("QMenu{ color:#ffffff;background-color:rgb(%1,%2,%3); }QMenu::item{ "
                                         "color:#ffffff; }QMenu::item:selected{ background-color:rgb(%4,%5,%6); }")
                              .arg(content.red())
                              .arg(content.green())
                              .arg(content.blue())
                              .arg(selected.red())
                              .arg(selected.green())
                              .arg(selected.blue()));

    m_skinChooser = new SkinChooseWidget(this);
    m_skinChooser->resize(650, 500);
    m_skinChooser->hide();

    m_statusButton = new PicButton(QStringLiteral(":/sysButton/P2P"), this);
    m_statusButton->setText(tr("Unlogin"));
    m_statusButton->setHoverColor(theme->selectedColor());
    m_statusButton->setFixedSize(110, 25);

    m_skinButton = new PushButton(this);
    m_userButton = new PushButton(this);
    m_lockButton = new PushButton(this);
    m_helpButton = new PushButton(this);
    m_minButton = new PushButton(this);
    m_maxButton = new PushButton(this);
    m_closeButton = new PushButton(this);
    // An explicit hide() survives the showing of the bar, so these two stay invisible although
    // they are placed in the row and connected like the others.
    m_skinButton->hide();
    m_helpButton->hide();
    // eventFilter() below sees the key presses of these two buttons before they do.
    m_userButton->installEventFilter(this);
    m_lockButton->installEventFilter(this);

    m_logoLabel = new QLabel(this);
    m_logoLabel->setFixedSize(138, 38);
    const bool isDefault = theme->isDefaultSkin();
    m_logoLabel->setPixmap(theme->logoPixmap(isDefault));
    setSystemPictures(isDefault);
    // Set here once and left out of setSystemPictures(), as this picture is the same for each
    // skin.
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));

    // The buttons for all pages are made up front and only shown or hidden later. The rest of the
    // class finds a tab at m_tabs[code - 1] and relies on userData() giving back the code passed
    // here.
    for (int code = 1; code <= kTabCount; ++code) {
        auto* tab = new ToolButton(QString::fromLatin1(kTabs[code - 1].picture), code, this);
        tab->setObjectName(QStringLiteral("tab_%1").arg(code));
        tab->setFocusPolicy(Qt::NoFocus);
        tab->hide();
        m_tabs.append(tab);
    }
    m_moreButton = new QPushButton(this);
    m_moreButton->setStyleSheet(QStringLiteral(
        "QPushButton::menu-indicator{ image:none; background:transparent; }"
        "QPushButton::menu-indicator:pressed{ image:none; background:transparent; }"
        "QPushButton::menu-indicator:open{ image:none; background:transparent; }"
        "QPushButton{ border:none; background:transparent; image:url(:/toolWidget/add); "
        "background-position:center; }"
        "QPushButton:hover{ image:url(:/toolWidget/add_hover); }"
        "QPushButton:pressed{ image:url(:/toolWidget/add_pressed); }"));
    m_moreButton->setFixedSize(30, 30);
    m_moreButton->hide();

    for (int code = 1; code <= kTabCount; ++code) {
        ToolButton* tab = m_tabs[code - 1];
        tab->setFont(m_tabFont);
        // Home gets neither a close button nor dragging out, which fits the null entries for it in
        // the close and drag tables below.
        if (code == kHome) {
            tab->setFixedSize(kTabWidth, kTabHeight);
        } else {
            tab->setFixedWidth(kTabWidth);
            tab->showCloseButton();
            tab->enableDragOut();
        }
    }
    // Home is open from the start and is never removed through the public methods, so it keeps
    // list position 0.
    m_openTabs.append(m_tabs[kHome - 1]);

    // The row starts with the logo and a gap; refreshTabs() appends the tabs, and on overflow the
    // spacer and the more button, behind them.
    m_tabRow = new QHBoxLayout;
    m_tabRow->setSpacing(0);
    m_tabRow->setContentsMargins(20, 5, 0, 0);
    m_tabRow->addWidget(m_logoLabel);
    m_tabRow->addSpacing(10);
    m_systemRow = new QHBoxLayout;
    m_systemRow->setSpacing(0);
    m_systemRow->setContentsMargins(0, 15, 10, 15);
    // The stretch comes first, so the status and system buttons are pushed to the right edge.
    m_systemRow->addStretch();
    m_systemRow->addWidget(m_statusButton);
    for (PushButton* b : {m_skinButton, m_userButton, m_lockButton, m_helpButton, m_minButton, m_maxButton, m_closeButton})
        m_systemRow->addWidget(b);
    m_rightBox = new QVBoxLayout;
    m_rightBox->setSpacing(0);
    m_rightBox->setContentsMargins(0, 0, 0, 0);
    m_rightBox->addLayout(m_systemRow);
    m_rightBox->addStretch(1);
    m_rootLayout = new QHBoxLayout;
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->addLayout(m_tabRow);
    m_rootLayout->addStretch();
    m_rootLayout->addLayout(m_rightBox);
    setLayout(m_rootLayout);

    // The cloud account: the login window lives for the whole run, without a parent.
    const bool autoLogin = QSettings(GlobalDataCenter::settingsFile(), QSettings::IniFormat).value(loginStateKey(), false).toBool();
    m_loginWindow = new p2pLoginWindow(nullptr);
    // onSlotP2P has two overloads, one for the account handle and one for the user name, so the
    // wanted one has to be picked by its argument type.
    connect(m_loginWindow, &p2pLoginWindow::signalFsyHandle, this, QOverload<long>::of(&TitleWidget::onSlotP2P));
    connect(m_loginWindow, &p2pLoginWindow::signalUserName, this,
            QOverload<const QString&>::of(&TitleWidget::onSlotP2P));
    connect(m_loginWindow, &p2pLoginWindow::signalLoginSucces, this, &TitleWidget::onSlotClickedOpenP2PLogin);
    // Comes after the three connections: a signal raised while loginRightNow() runs would
    // otherwise reach nobody.
    if (autoLogin) {
        m_loginWindow->loginRightNow();
        m_loginWindow->resetLoginState();
    }

    translateLanguage();

    // The parent serves as a fallback while MainWindow::instance is not set. With neither at hand,
    // the bar keeps the language it was built with.
    MainWindow* mainWindow = MainWindow::instance ? MainWindow::instance : qobject_cast<MainWindow*>(parent);
    if (mainWindow)
        connect(mainWindow, &MainWindow::signalTranslateLanguage, this, &TitleWidget::translateLanguage,
                Qt::QueuedConnection);
    connect(theme, &Theme::changedToDefaultSkin, this, &TitleWidget::onSlotChangedSkin);
    connect(m_statusButton, &QToolButton::clicked, this, &TitleWidget::onSlotClickedOpenP2PLogin);
    connect(m_skinButton, &QPushButton::clicked, this, &TitleWidget::onSlotClickedChangeSkins);
    connect(m_maxButton, &QPushButton::clicked, this, &TitleWidget::fullScreen);
    connect(m_userButton, &QPushButton::clicked, this, &TitleWidget::logout);
    connect(m_lockButton, &QPushButton::clicked, this, &TitleWidget::lockScreen);
    connect(m_helpButton, &QPushButton::clicked, this, &TitleWidget::help);
    connect(m_minButton, &QPushButton::clicked, this, &TitleWidget::showMinWindow);
    connect(m_closeButton, &QPushButton::clicked, this, &TitleWidget::closeWidget);

    using Slot = void (TitleWidget::*)();
    // Indexed by code - 1, like kTabs. The null at code 17 is deliberate: GateGuardClicked takes a
    // bool and does not fit this pointer type, so it is connected on its own below. Codes 18 to 22
    // share a slot.
    const Slot clickSlots[kTabCount] = {
        &TitleWidget::homeButtonClicked,     &TitleWidget::emapButtonClicked,    &TitleWidget::realButton1Clicked,
        &TitleWidget::realButton2Clicked,    &TitleWidget::realButton3Clicked,   &TitleWidget::realButton4Clicked,
        &TitleWidget::eventCenterClicked,    &TitleWidget::playBackClicked,      &TitleWidget::eventProClicked,
        &TitleWidget::configSetClicked,      &TitleWidget::resManageClicked,     &TitleWidget::eventPlanClicked,
        &TitleWidget::vistorSysClicked,      &TitleWidget::proFileClicked,       &TitleWidget::verifyRealtimeClicked,
        &TitleWidget::verifySystemClicked,   nullptr,                            &TitleWidget::toolkitManageClicked,
        &TitleWidget::toolkitManageClicked,  &TitleWidget::toolkitManageClicked, &TitleWidget::toolkitManageClicked,
        &TitleWidget::toolkitManageClicked,
    };
    // Same index as above. Home has no entry because it cannot be closed, and codes 18 to 22 share
    // a slot that asks for the sender.
    const Slot closeSlots[kTabCount] = {
        nullptr,
        &TitleWidget::closeEmap_clicked,
        &TitleWidget::closeReal1_clicked,
        &TitleWidget::closeReal2_clicked,
        &TitleWidget::closeReal3_clicked,
        &TitleWidget::closeReal4_clicked,
        &TitleWidget::closeEventCenter_clicked,
        &TitleWidget::closePlayBack_clicked,
        &TitleWidget::closeEventPro_clicked,
        &TitleWidget::closeConfigSet_clicked,
        &TitleWidget::closeResManage_clicked,
        &TitleWidget::closeEventPlan_clicked,
        &TitleWidget::closeVistorSys_clicled,
        &TitleWidget::closeProfile_clicked,
        &TitleWidget::closeVerifyRealtime_clicled,
        &TitleWidget::closeVerifySystem_clicled,
        &TitleWidget::closeGateGuard_clicked,
        &TitleWidget::closeToolkitManage_clicked,
        &TitleWidget::closeToolkitManage_clicked,
        &TitleWidget::closeToolkitManage_clicked,
        &TitleWidget::closeToolkitManage_clicked,
        &TitleWidget::closeToolkitManage_clicked,
    };
    // Same index again; home cannot be dragged out.
    const Slot dragSlots[kTabCount] = {
        nullptr,
        &TitleWidget::emapDragout_clicked,
        &TitleWidget::real1Dragout_clicked,
        &TitleWidget::real2Dragout_clicked,
        &TitleWidget::real3Dragout_clicked,
        &TitleWidget::real4Dragout_clicked,
        &TitleWidget::eventCenterDragout_clicked,
        &TitleWidget::playBackDragout_clicked,
        &TitleWidget::eventProDragout_clicked,
        &TitleWidget::configSetDragout_clicked,
        &TitleWidget::resManageDragout_clicked,
        &TitleWidget::eventPlanDragout_clicked,
        &TitleWidget::visitorDragout_clicked,
        &TitleWidget::profileDragout_clicked,
        &TitleWidget::verifyRealtimeDragout_clicked,
        &TitleWidget::verifySystemDragout_clicked,
        &TitleWidget::gateguardDragout_clicked,
        &TitleWidget::toolkitManageDragout_clicked,
        &TitleWidget::toolkitManageDragout_clicked,
        &TitleWidget::toolkitManageDragout_clicked,
        &TitleWidget::toolkitManageDragout_clicked,
        &TitleWidget::toolkitManageDragout_clicked,
    };
    // A null entry means that the tab has no such connection, so it must be skipped rather than
    // passed to connect().
    for (int code = 1; code <= kTabCount; ++code) {
        ToolButton* tab = m_tabs[code - 1];
        if (clickSlots[code - 1])
            connect(tab, &QToolButton::clicked, this, clickSlots[code - 1]);
        if (closeSlots[code - 1])
            connect(tab, &ToolButton::closeButtonClicked, this, closeSlots[code - 1]);
        if (dragSlots[code - 1])
            connect(tab, &ToolButton::dragOut, this, dragSlots[code - 1]);
    }
    connect(m_tabs[17 - 1], &QToolButton::clicked, this, &TitleWidget::GateGuardClicked);
    connect(m_moreButton, &QPushButton::clicked, this, &TitleWidget::addClicked);

    // Either cancel of the configuration pages closes both of their tabs.
    CCommon* common = CCommon::GetInstance();
    for (int code : {kBasicManage, kSlaveManage}) {
        // The signal is passed on through the tab's own closeButtonClicked instead of going
        // straight to the slot. The shared close slot identifies the page by its sender, which
        // therefore has to be the tab and not the CCommon object.
        connect(common, &CCommon::signal_basicdeviceCancel, m_tabs[code - 1], &ToolButton::closeButtonClicked);
        connect(common, &CCommon::signal_fileconfigCancle, m_tabs[code - 1], &ToolButton::closeButtonClicked);
    }
}

TitleWidget::~TitleWidget()
{
    // The spacer belongs to the row only while it is in it.
    if (m_tabRow->indexOf(m_spacer) < 0)
        delete m_spacer;
    if (m_logoutPanel)
        delete m_logoutPanel.data();
    // Made without a parent, so no other object deletes it.
    delete m_loginWindow;
}

// ---- open and remove -------------------------------------------------------------------

void TitleWidget::openPageTab(int code)
{
    // Home and codes outside the table are ignored here without notice. openTab() itself indexes
    // m_tabs unchecked, so a code from outside has to come through this method.
    if (code > kHome && code <= kTabCount)
        openTab(code);
}

// Has the same guard as openPageTab(), which keeps home in the list for good.
void TitleWidget::removePageTab(int code)
{
    if (code > kHome && code <= kTabCount)
        removeTab(code);
}

// Puts the tab right behind home and selects it. With Home and Emap open, opening code 8 gives
// Home, Playback, Emap. A tab that is already open is taken out first, so it moves to the front
// and never stands in the list twice. No turn signal is emitted: the caller shows the page itself.
void TitleWidget::openTab(int code)
{
    ToolButton* tab = m_tabs[code - 1];
    m_openTabs.removeOne(tab);
    m_openTabs.insert(qMin(1, m_openTabs.size()), tab);
    selectOnly(code);
    refreshTabs();
}

// Takes the tab out of the row without emitting a close signal, for callers that have dealt with
// the page themselves. The selection is not moved to another tab, so the caller also has to choose
// the next one. Removing a tab that is not open leaves the list as it is.
void TitleWidget::removeTab(int code)
{
    m_openTabs.removeOne(m_tabs[code - 1]);
    refreshTabs();
}

// Named forms of openTab() for callers that know their page. The numbers are page codes and must
// agree with the rows of kTabs and the cases of emitTurn().
void TitleWidget::openEmapTab() { openTab(2); }
void TitleWidget::openReal1Tab() { openTab(3); }
void TitleWidget::openReal2Tab() { openTab(4); }
void TitleWidget::openReal3Tab() { openTab(5); }
void TitleWidget::openReal4Tab() { openTab(6); }
void TitleWidget::openEventCenterTab() { openTab(7); }
void TitleWidget::openPlayBackTab() { openTab(8); }
void TitleWidget::openEventProTab() { openTab(9); }
void TitleWidget::openConfigSetTab() { openTab(10); }
void TitleWidget::openResManageTab() { openTab(11); }
void TitleWidget::openEventPlanTab() { openTab(12); }
void TitleWidget::openVistorSysTab() { openTab(13); }
void TitleWidget::openProfileTab() { openTab(14); }
void TitleWidget::openVerifyRealtimeTab() { openTab(15); }
void TitleWidget::openVerifySystemTab() { openTab(16); }
void TitleWidget::openGateGuardTab() { openTab(17); }
void TitleWidget::openUserManageTab() { openTab(18); }
void TitleWidget::openBasicManageTab() { openTab(19); }
void TitleWidget::openSlaveManageTab() { openTab(20); }
void TitleWidget::openVersionManageTab() { openTab(21); }
void TitleWidget::openOpLogTab() { openTab(22); }

// The counterparts of the methods above, with the same codes; like removeTab(), they emit nothing.
void TitleWidget::removeEmapTab() { removeTab(2); }
void TitleWidget::removeReal1Tab() { removeTab(3); }
void TitleWidget::removeReal2Tab() { removeTab(4); }
void TitleWidget::removeReal3Tab() { removeTab(5); }
void TitleWidget::removeReal4Tab() { removeTab(6); }
void TitleWidget::removeEventCenterTab() { removeTab(7); }
void TitleWidget::removePlayBackTab() { removeTab(8); }
void TitleWidget::removeEventProTab() { removeTab(9); }
void TitleWidget::removeConfigSetTab() { removeTab(10); }
void TitleWidget::removeResManageTab() { removeTab(11); }
void TitleWidget::removeEventPlanTab() { removeTab(12); }
void TitleWidget::removeVistorSysTab() { removeTab(13); }
void TitleWidget::removeProfileTab() { removeTab(14); }
void TitleWidget::removeVerifyRealtimeTab() { removeTab(15); }
void TitleWidget::removeVerifySystemTab() { removeTab(16); }
void TitleWidget::removeGateGuardTab() { removeTab(17); }
void TitleWidget::removeUserManageTab() { removeTab(18); }
void TitleWidget::removeBasicManageTab() { removeTab(19); }
void TitleWidget::removeSlaveManageTab() { removeTab(20); }
void TitleWidget::removeVersionManageTab() { removeTab(21); }
void TitleWidget::removeOpLogTab() { removeTab(22); }

// Only moves the mark to home; turnHome is not emitted, so it can be called from code that is
// already showing the home page without starting another turn.
void TitleWidget::markHomeTab()
{
    selectOnly(kHome);
}

// ---- state -----------------------------------------------------------------------------

QList<int> TitleWidget::openCodes() const
{
    // Gives the codes in list order, including tabs that currently sit in the overflow menu;
    // shownCodes() leaves those out.
    QList<int> codes;
    for (ToolButton* tab : m_openTabs)
        codes.append(tab->userData().toInt());
    return codes;
}

// Returns 0 when no tab is marked, which is also the state while selectToolkitTab() emits its turn
// signal.
int TitleWidget::selectedCode() const
{
    for (ToolButton* tab : m_tabs) {
        if (tab->isSelected())
            return tab->userData().toInt();
    }
    return 0;
}

// Returns null for a code outside the table, so callers have to test the result. The tab stays
// owned by the bar.
ToolButton* TitleWidget::tab(int code) const
{
    return code >= 1 && code <= kTabCount ? m_tabs[code - 1] : nullptr;
}

// Asks the layout itself instead of keeping a flag; refreshTabs() and the destructor depend on the
// answer being true to the actual row.
bool TitleWidget::spacerInRow() const
{
    return m_tabRow->indexOf(m_spacer) >= 0;
}

QList<int> TitleWidget::shownCodes() const
{
    QList<int> codes;
    // The row also holds the logo, gaps and perhaps the more button. Their items give no widget or
    // one of another class, so the cast yields null and they are passed over.
    for (int i = 0; i < m_tabRow->count(); ++i) {
        if (auto* tab = qobject_cast<ToolButton*>(m_tabRow->itemAt(i)->widget()))
            codes.append(tab->userData().toInt());
    }
    return codes;
}

// Null until the panel is first needed, and again after it was hidden.
p2pLogoutWidget* TitleWidget::logoutPanel() const
{
    return m_logoutPanel.data();
}

// The width left for tabs, measured from the logo's left edge to the status button, less the width
// of the logo picture. With the button at x 900, the logo at 20 and a picture 138 wide, it is 742.
// The result is negative when the bar is very narrow, and refreshTabs() allows for that.
int TitleWidget::tabRoom() const
{
    return m_statusButton->x() - m_logoLabel->x() - Theme::instance()->logoPixmap(false).width();
}

// ---- the tab row -----------------------------------------------------------------------

void TitleWidget::refreshTabs()
{
    // The row is rebuilt from scratch on each call, so callers only have to bring m_openTabs up to
    // date beforehand. The more button goes first, because it must be added again behind the last
    // visible tab.
    m_moreButton->hide();
    m_tabRow->removeWidget(m_moreButton);
    // Every tab leaves the row; the open ones come back in list order below (the home tab
    // first, as it always leads the list).
    for (ToolButton* tab : m_tabs) {
        tab->hide();
        m_tabRow->removeWidget(tab);
    }
    // removeItem() takes the spacer out without deleting it, and this class owns it until it is
    // added again. Adding it twice without this step would put the same item into the row twice.
    if (spacerInRow())
        m_tabRow->removeItem(m_spacer);

    // The old entries may be the one whose trigger runs this refresh: released later.
    for (QAction* action : m_actions) {
        m_menu->removeAction(action);
        action->deleteLater();
    }
    // The list must forget the old entries now, since they are deleted as soon as control is back
    // in the event loop.
    m_actions.clear();

    for (ToolButton* tab : m_openTabs)
        tab->setFixedSize(kTabWidth, kTabHeight);

    const int room = tabRoom();
    // The simple case: when the whole list fits, the menu stays empty and the more button stays
    // hidden.
    if (m_openTabs.size() * kTabWidth <= room) {
        for (ToolButton* tab : m_openTabs) {
            tab->setFont(m_tabFont);
            m_tabRow->addWidget(tab);
            tab->show();
        }
        return;
    }

    // A bar narrower than its logo and buttons has no room at all; every tab goes to the menu.
    const int fit = room > 0 ? room / kTabWidth : 0;
    // The division rounds down, so a partly fitting tab goes to the menu. If a tab were 100 wide
    // and the room 350, fit would be 3: of five open tabs, positions 0 to 2 stand in the row and 3
    // and 4 become menu entries.
    for (int i = 0; i < fit && i < m_openTabs.size(); ++i) {
        ToolButton* tab = m_openTabs[i];
        tab->setFont(m_tabFont);
        m_tabRow->addWidget(tab);
        tab->show();
    }
    // The spacer and the button follow the last visible tab, so the way to the hidden ones stands
    // where the row breaks off.
    m_tabRow->addItem(m_spacer);
    m_tabRow->addWidget(m_moreButton);
    m_moreButton->show();
    // Continues where the row stopped, so an open tab is either in the row or in the menu, never
    // in both.
    for (int i = fit; i < m_openTabs.size(); ++i) {
        ToolButton* tab = m_openTabs[i];
        tab->hide();
        const int code = tab->userData().toInt();
        // The menu is the parent, so an entry that is still there at the end goes with it; earlier
        // ones are released by the next refresh.
        auto* action = new QAction(m_menu);
        m_actions.append(action);
        m_menu->addAction(action);
        action->setFont(m_menuFont);
        action->setText(tab->text());
        action->setIcon(QIcon(QString::fromLatin1(kTabs[code - 1].menuIcon)));
        connectMenuEntry(action, code);
    }
    m_moreButton->setMenu(m_menu);
}

// Ties an overflow entry to the action_ slot of its page. The table is indexed by code - 1 without
// a check, so the code must come from a real tab. Each page needs its own slot here, since the
// sender is a new QAction and not the tab.
void TitleWidget::connectMenuEntry(QAction* action, int code)
{
    using Slot = void (TitleWidget::*)();
    // The home tab only reaches the menu when no tab fits; its entry then leads home.
    const Slot menuSlots[kTabCount] = {
        &TitleWidget::homeButtonClicked,   &TitleWidget::action_emap,          &TitleWidget::action_real1,
        &TitleWidget::action_real2,        &TitleWidget::action_real3,         &TitleWidget::action_real4,
        &TitleWidget::action_eventcenter,  &TitleWidget::action_playback,      &TitleWidget::action_eventpro,
        &TitleWidget::action_configset,    &TitleWidget::action_resource,      &TitleWidget::action_eventplan,
        &TitleWidget::action_vistorSys,    &TitleWidget::action_proFile,       &TitleWidget::action_verifyRealtime,
        &TitleWidget::action_verifySystem, &TitleWidget::action_gateguard,     &TitleWidget::action_usermng,
        &TitleWidget::action_basicmng,     &TitleWidget::action_filemng,       &TitleWidget::action_versionmng,
        &TitleWidget::action_oplogmng,
    };
    connect(action, &QAction::triggered, this, menuSlots[code - 1]);
}

// The room for tabs changes with the width, so tabs move between the row and the menu while the
// window is being resized.
void TitleWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshTabs();
}

// ---- selecting -------------------------------------------------------------------------

void TitleWidget::selectOnly(int code)
{
    // Runs over all tabs and not just the open ones, so a mark left on a closed tab is cleared
    // too. A code without a tab, such as 0, clears the whole selection.
    for (ToolButton* tab : m_tabs)
        tab->setSelected(tab->userData().toInt() == code);
}

// The mark is set before the signal, so a directly connected receiver already reads the new page
// from selectedCode() and may change the selection afterwards.
void TitleWidget::clickTab(int code)
{
    selectOnly(code);
    emitTurn(code);
}

// Works in the opposite order to clickTab(): no tab is marked while the turn signal runs, and the
// tab is marked afterwards. Whatever a directly connected receiver did to the selection, this tab
// ends up marked.
void TitleWidget::selectToolkitTab(int code)
{
    for (ToolButton* tab : m_tabs)
        tab->setSelected(false);
    emitTurn(code);
    m_tabs[code - 1]->setSelected(true);
}

// Works only in a slot that was started by a signal of one of the tabs 18 to 22. After a plain
// call, or with a menu entry as sender, it returns 0 and the callers do nothing.
int TitleWidget::toolkitCodeOfSender() const
{
    QObject* from = sender();
    for (int code = kFirstToolkit; code <= kTabCount; ++code) {
        if (from == m_tabs[code - 1])
            return code;
    }
    return 0;
}

// Click slots of the tabs, each with its own code. A click on Playback runs clickTab(8), which
// marks the tab and emits turnPlayBack. The position in the list does not change, so visible tabs
// stay where they are when clicked.
void TitleWidget::homeButtonClicked() { clickTab(1); }
void TitleWidget::emapButtonClicked() { clickTab(2); }
void TitleWidget::realButton1Clicked() { clickTab(3); }
void TitleWidget::realButton2Clicked() { clickTab(4); }
void TitleWidget::realButton3Clicked() { clickTab(5); }
void TitleWidget::realButton4Clicked() { clickTab(6); }
void TitleWidget::eventCenterClicked() { clickTab(7); }
void TitleWidget::playBackClicked() { clickTab(8); }
void TitleWidget::eventProClicked() { clickTab(9); }
void TitleWidget::configSetClicked() { clickTab(10); }
void TitleWidget::resManageClicked() { clickTab(11); }
void TitleWidget::eventPlanClicked() { clickTab(12); }
void TitleWidget::vistorSysClicked() { clickTab(13); }
void TitleWidget::proFileClicked() { clickTab(14); }
void TitleWidget::verifyRealtimeClicked() { clickTab(15); }
void TitleWidget::verifySystemClicked() { clickTab(16); }
void TitleWidget::GateGuardClicked(bool) { clickTab(17); }

// One slot for codes 18 to 22. An unknown sender gives 0, which ends the call without a change of
// page.
void TitleWidget::toolkitManageClicked()
{
    if (const int code = toolkitCodeOfSender())
        selectToolkitTab(code);
}

void TitleWidget::addClicked()
{
    // The more button opens its menu by itself.
}

// Translates a page code into its turn signal; a code without a case emits nothing. A new page
// needs a case here, or its tab gets marked without any receiver being told to show the page.
void TitleWidget::emitTurn(int code)
{
    switch (code) {
    case 1: emit turnHome(); break;
    case 2: emit turnEmap(); break;
    case 3: emit turnReal1(); break;
    case 4: emit turnReal2(); break;
    case 5: emit turnReal3(); break;
    case 6: emit turnReal4(); break;
    case 7: emit turnEventCenter(); break;
    case 8: emit turnPlayBack(); break;
    case 9: emit turnEventPro(); break;
    case 10: emit turnConfigSet(); break;
    case 11: emit turnResManage(); break;
    case 12: emit turnEventPlan(); break;
    case 13: emit turnVistorSys(); break;
    case 14: emit turnProfile(); break;
    case 15: emit turnVerifyRealtime(); break;
    case 16: emit turnVerifySystem(); break;
    case 17: emit turnGateGuard(); break;
    case 18: emit turnUserManage(); break;
    case 19: emit turnBasicManage(); break;
    case 20: emit turnSlaveManage(); break;
    case 21: emit turnVersionManage(); break;
    case 22: emit turnopLog(); break;
    default: break;
    }
}

// ---- closing from a tab ----------------------------------------------------------------

void TitleWidget::closeFromTab(int code)
{
    // The tab is gone from the list and the row before the signal goes out, so a directly
    // connected receiver no longer finds it in openCodes(). Should the receiver call
    // removePageTab() in turn, the list does not change again.
    m_openTabs.removeOne(m_tabs[code - 1]);
    refreshTabs();
    emitClose(code);
}

// Closing for Playback and Event Plan, where the receiver has the last word. The answer comes back
// through ret, so the receiver has to be connected directly and must set it before it returns.
void TitleWidget::closeAskingReceiver(int code)
{
    // The page may refuse (a search runs, unsaved edits): the tab goes only on 1.
    int ret = 0;
    if (code == kPlayBack)
        emit closePlayBack(ret);
    else
        emit closeEventPlanConfig(ret);
    // With no receiver ret stays 0 and the tab stays open. Unlike closeFromTab(), the signal comes
    // before the removal, since the removal depends on it.
    if (ret == 1) {
        m_openTabs.removeOne(m_tabs[code - 1]);
        refreshTabs();
    }
}

// Has no cases for 8 and 12, because closeAskingReceiver() emits their signals with the answer
// argument, and none for home, which cannot be closed.
void TitleWidget::emitClose(int code)
{
    switch (code) {
    case 2: emit closeEmap(); break;
    case 3: emit closeReal1(); break;
    case 4: emit closeReal2(); break;
    case 5: emit closeReal3(); break;
    case 6: emit closeReal4(); break;
    case 7: emit closeEventCenter(); break;
    case 9: emit closeEventPro(); break;
    case 10: emit closeConfigSet(); break;
    case 11: emit closeResManage(); break;
    case 13: emit closeVistorSys(); break;
    case 14: emit closeProfile(); break;
    case 15: emit closeVerifyRealtime(); break;
    case 16: emit closeVerifySystem(); break;
    case 17: emit closeGateGuard(); break;
    case 18: emit closeUserManage(); break;
    case 19: emit closeBasicManage(); break;
    case 20: emit closeSlaveManage(); break;
    case 21: emit closeVersionManage(); break;
    case 22: emit closeopLogManage(); break;
    default: break;
    }
}

// Close slots of the tabs. Codes 8 and 12 take the asking way and may leave the tab in place; the
// others remove it at once and then tell the receivers.
void TitleWidget::closeEmap_clicked() { closeFromTab(2); }
void TitleWidget::closeReal1_clicked() { closeFromTab(3); }
void TitleWidget::closeReal2_clicked() { closeFromTab(4); }
void TitleWidget::closeReal3_clicked() { closeFromTab(5); }
void TitleWidget::closeReal4_clicked() { closeFromTab(6); }
void TitleWidget::closeEventCenter_clicked() { closeFromTab(7); }
void TitleWidget::closePlayBack_clicked() { closeAskingReceiver(kPlayBack); }
void TitleWidget::closeEventPro_clicked() { closeFromTab(9); }
void TitleWidget::closeConfigSet_clicked() { closeFromTab(10); }
void TitleWidget::closeResManage_clicked() { closeFromTab(11); }
void TitleWidget::closeEventPlan_clicked() { closeAskingReceiver(kEventPlan); }
void TitleWidget::closeVistorSys_clicled() { closeFromTab(13); }
void TitleWidget::closeProfile_clicked() { closeFromTab(14); }
void TitleWidget::closeVerifyRealtime_clicled() { closeFromTab(15); }
void TitleWidget::closeVerifySystem_clicled() { closeFromTab(16); }
void TitleWidget::closeGateGuard_clicked() { closeFromTab(17); }

// Shared by codes 18 to 22. It also runs when CCommon reports a cancel, passed on by the tabs of
// codes 19 and 20; if such a tab is not open, the list stays the same but its close signal is
// still emitted.
void TitleWidget::closeToolkitManage_clicked()
{
    if (const int code = toolkitCodeOfSender())
        closeFromTab(code);
}

// ---- dragging out ----------------------------------------------------------------------

void TitleWidget::emitDragOut(int code)
{
    // Only announces the drag. The tab stays in the list and the row until a receiver removes it,
    // for instance through removePageTab().
    switch (code) {
    case 2: emit emapDragout(); break;
    case 3: emit real1Dragout(); break;
    case 4: emit real2Dragout(); break;
    case 5: emit real3Dragout(); break;
    case 6: emit real4Dragout(); break;
    case 7: emit eventCenterDragout(); break;
    case 8: emit playBackDragout(); break;
    case 9: emit eventProDragout(); break;
    case 10: emit configSetDragout(); break;
    case 11: emit resManageDragout(); break;
    case 12: emit eventPlanDragout(); break;
    case 13: emit visitorSysDragout(); break;
    case 14: emit profileDragout(); break;
    case 15: emit verifyRealtimeDragout(); break;
    case 16: emit verifySystemDragout(); break;
    case 17: emit GateGuardDragout(); break;
    case 18: emit userManageDragout(); break;
    case 19: emit basicManageDragout(); break;
    case 20: emit slaveManageDragout(); break;
    case 21: emit versionManageDragout(); break;
    case 22: emit oplogDragout(); break;
    default: break;
    }
}

// Drag slots of the tabs, one for each page from 2 to 17; the tabs from 18 on use the shared slot
// below.
void TitleWidget::emapDragout_clicked() { emitDragOut(2); }
void TitleWidget::real1Dragout_clicked() { emitDragOut(3); }
void TitleWidget::real2Dragout_clicked() { emitDragOut(4); }
void TitleWidget::real3Dragout_clicked() { emitDragOut(5); }
void TitleWidget::real4Dragout_clicked() { emitDragOut(6); }
void TitleWidget::eventCenterDragout_clicked() { emitDragOut(7); }
void TitleWidget::playBackDragout_clicked() { emitDragOut(8); }
void TitleWidget::eventProDragout_clicked() { emitDragOut(9); }
void TitleWidget::configSetDragout_clicked() { emitDragOut(10); }
void TitleWidget::resManageDragout_clicked() { emitDragOut(11); }
void TitleWidget::eventPlanDragout_clicked() { emitDragOut(12); }
void TitleWidget::visitorDragout_clicked() { emitDragOut(13); }
void TitleWidget::profileDragout_clicked() { emitDragOut(14); }
void TitleWidget::verifyRealtimeDragout_clicked() { emitDragOut(15); }
void TitleWidget::verifySystemDragout_clicked() { emitDragOut(16); }
void TitleWidget::gateguardDragout_clicked() { emitDragOut(17); }

// Finds the page in the same way as the shared click and close slots, so it has to be started by
// the tab's own signal.
void TitleWidget::toolkitManageDragout_clicked()
{
    if (const int code = toolkitCodeOfSender())
        emitDragOut(code);
}

// Accepts any drag as a move, without looking at what it carries.
void TitleWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// ---- overflow entries ------------------------------------------------------------------

void TitleWidget::bringTabIntoView(int index)
{
    // Estimates how many tabs the row can show, from the home tab to the user button. With the
    // button at x 1000, home at 180 and tabs 100 wide, it is (1000 - 180 - 30) / 100, so 7. An
    // index of -1 for a tab that is not open passes through the loop below without a swap.
    const int visible = (m_userButton->x() - m_tabs[kHome - 1]->x() - 30) / kTabWidth;
    const int size = m_openTabs.size();
    if (size <= 3)
        return;
    // The chosen tab comes to position 3 and the ones from there shift right; positions
    // 0 to 2 (home and the two most recent) never move.
    for (int i = 3; i < size && i < visible; ++i) {
        // Each step swaps position i with the chosen tab's old place. Take H A B C D E with index
        // 5 and visible at least 5: i = 3 gives H A B E D C, and i = 4 gives H A B E C D. With
        // visible 4 the loop ends after the first swap, and C stays at the end.
        if (i < index && index < size)
            m_openTabs.swapItemsAt(i, index);
    }
}

// Common path of the overflow entries: it reorders the list, marks the tab and tells the
// receivers, then rebuilds the row. The rebuild must come after the reordering to bring the tab
// into view, and it discards the very entry that started this call, which is why refreshTabs()
// releases entries late.
void TitleWidget::chooseOverflowEntry(int code)
{
    bringTabIntoView(m_openTabs.indexOf(m_tabs[code - 1]));
    // The code is already known here, so the toolkit pages are selected directly; their shared
    // slot would look for a tab as sender and find a menu entry.
    if (isToolkit(code))
        selectToolkitTab(code);
    else
        clickTab(code);
    refreshTabs();
    // The selection above has already emitted the turn signal, so except for Playback it goes out
    // twice for one choice. Receivers have to cope with a second turn to the page they are already
    // showing.
    if (code != kPlayBack)
        emitTurn(code);
}

// One slot for each overflow entry, in the order of the menuSlots table. Home has none, as its
// entry uses homeButtonClicked() and leaves the order of the list alone.
void TitleWidget::action_emap() { chooseOverflowEntry(2); }
void TitleWidget::action_real1() { chooseOverflowEntry(3); }
void TitleWidget::action_real2() { chooseOverflowEntry(4); }
void TitleWidget::action_real3() { chooseOverflowEntry(5); }
void TitleWidget::action_real4() { chooseOverflowEntry(6); }
void TitleWidget::action_eventcenter() { chooseOverflowEntry(7); }
void TitleWidget::action_playback() { chooseOverflowEntry(8); }
void TitleWidget::action_eventpro() { chooseOverflowEntry(9); }
void TitleWidget::action_configset() { chooseOverflowEntry(10); }
void TitleWidget::action_resource() { chooseOverflowEntry(11); }
void TitleWidget::action_eventplan() { chooseOverflowEntry(12); }
void TitleWidget::action_vistorSys() { chooseOverflowEntry(13); }
void TitleWidget::action_proFile() { chooseOverflowEntry(14); }
void TitleWidget::action_verifyRealtime() { chooseOverflowEntry(15); }
void TitleWidget::action_verifySystem() { chooseOverflowEntry(16); }
void TitleWidget::action_gateguard() { chooseOverflowEntry(17); }
void TitleWidget::action_usermng() { chooseOverflowEntry(18); }
void TitleWidget::action_basicmng() { chooseOverflowEntry(19); }
void TitleWidget::action_filemng() { chooseOverflowEntry(20); }
void TitleWidget::action_versionmng() { chooseOverflowEntry(21); }
void TitleWidget::action_oplogmng() { chooseOverflowEntry(22); }

// ---- system buttons, skins, language ---------------------------------------------------

void TitleWidget::setSystemPictures(bool isDefault)
{
    // Called at construction and at each skin change. The names are the file names in both
    // resource folders, so a new button picture must exist in each of them.
    m_skinButton->setPicName(pictureOf("skin", isDefault));
    m_userButton->setPicName(pictureOf("user", isDefault));
    m_lockButton->setPicName(pictureOf("lock", isDefault));
    m_helpButton->setPicName(pictureOf("help", isDefault));
    m_minButton->setPicName(pictureOf("min", isDefault));
    m_maxButton->setPicName(pictureOf("max", isDefault));
}

// Switches between full screen and normal on each call, going by m_fullScreen and not by the state
// of the window. The show signal goes out while the flag still has its old value; winFullStatusNow
// follows with the new one.
void TitleWidget::fullScreen()
{
    const bool isDefault = Theme::instance()->isDefaultSkin();
    if (m_fullScreen) {
        emit showNormalWindow();
        m_maxButton->setPicName(pictureOf("max", isDefault));
        m_maxButton->setToolTip(tr("maximize"));
        m_fullScreen = false;
    } else {
        emit showFullScreenWindow();
        m_maxButton->setPicName(pictureOf("restore", isDefault));
        m_fullScreen = true;
        m_maxButton->setToolTip(tr("Restore"));
    }
    emit winFullStatusNow(m_fullScreen);
}

void TitleWidget::onSlotClickedChangeSkins()
{
    if (m_skinChooser) {
        // The selection is brought up to date before the chooser appears, since the same widget is
        // shown again each time.
        m_skinChooser->onSlotSelCurentSkinStatus();
        m_skinChooser->show();
    }
}

// Runs on the theme's signal, so the logo and the buttons follow a skin change without the bar
// being rebuilt.
void TitleWidget::onSlotChangedSkin(bool isDefault)
{
    m_logoLabel->setPixmap(Theme::instance()->logoPixmap(isDefault));
    setSystemPictures(isDefault);
}

void TitleWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Drawn after the base class, so the band lies on top of whatever that painted; the child
    // buttons are painted later, above the band.
    paintTitleBand(this);
}

// Called once by the constructor and then on each language change. That connection is queued, so
// the texts change only when control is back in the event loop, after the code that raised the
// signal has finished.
void TitleWidget::translateLanguage()
{
    for (int code = 1; code <= kTabCount; ++code)
        m_tabs[code - 1]->setText(tr(kTabs[code - 1].text));
    m_statusButton->setToolTip(tr("P2P Login"));
    m_skinButton->setToolTip(tr("change skin"));
    m_userButton->setToolTip(tr("change user"));
    m_lockButton->setToolTip(tr("lock screen"));
    m_helpButton->setToolTip(tr("help"));
    m_minButton->setToolTip(tr("minimize"));
    m_maxButton->setToolTip(tr("maximize"));
    m_closeButton->setToolTip(tr("close"));
}

bool TitleWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The user and lock buttons are not worked from the keyboard: Return or Enter on them
    // would log out or lock by accident.
    if ((watched == m_userButton || watched == m_lockButton) && event->type() == QEvent::KeyPress) {
        // Key_Return is the main key and Key_Enter the one on the keypad, so both are tested.
        // Returning true ends the event here; mouse clicks and other keys still reach the buttons.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- open pages ------------------------------------------------------------------------

bool TitleWidget::getAllOpenMoudle(int* allPage, bool* realPage, int& nLen)
{
    // Fills arrays owned by the caller. allPage needs room for every page but home, that is 21
    // entries, and realPage needs 4. With Home, 8 and 4 open, allPage becomes 8, 4, realPage[1] is
    // set and nLen is 2. The result is true in every case.
    int n = 0;
    for (ToolButton* tab : m_openTabs) {
        const int code = tab->userData().toInt();
        if (code == kHome)
            continue;
        allPage[n++] = code;
        // Maps codes 3 to 6 to indexes 0 to 3. Flags are only ever set here, so the caller has to
        // clear the array first.
        if (code >= kReal1 && code <= kReal4)
            realPage[code - kReal1] = true;
    }
    nLen = n;
    return true;
}

// ---- cloud account ---------------------------------------------------------------------

void TitleWidget::onSlotClickedOpenP2PLogin()
{
    // Serves both the status button and the login window's success signal. A handle of 0 means not
    // logged in and shows the login window. The handle must therefore have arrived through
    // onSlotP2P() before the success signal, or the login window would come up again instead of
    // the account panel.
    if (m_cloudHandle == 0) {
        m_loginWindow->show();
        return;
    }
    m_loginWindow->hide();
    m_loginWindow->resetLoginState();
    m_loginWindow->saveSettings(true);
    // The panel is built on first use and connected only then, so a panel that still exists does
    // not get its signals connected twice.
    if (!m_logoutPanel) {
        m_logoutPanel = new p2pLogoutWidget(this);
        m_logoutPanel->setFixedSize(280, 100);
        connect(m_logoutPanel, &p2pLogoutWidget::signalSearchFYDevice, m_loginWindow,
                &p2pLoginWindow::onSlotSearchDevices);
        connect(m_logoutPanel, &p2pLogoutWidget::signalLogoutFY, this, &TitleWidget::onSlotP2PLogout);
        connect(m_logoutPanel, &p2pLogoutWidget::signalHide, this, &TitleWidget::onSlotHideLogout);
    }
    // Set on each call, because a reused panel would otherwise keep the user and handle of an
    // earlier login.
    m_logoutPanel->setUserInfo(m_cloudUser, m_cloudHandle);
    // Below the status button, wherever the window has moved since, on the button's screen;
    // placed once shown, when the window system has told its frame.
    m_logoutPanel->show();
    // The panel is 280 wide, so an offset of -140 centres it on the button's left edge. For a
    // button at global (1000, 10) the wanted position is (860, 30).
    ScreenPlacement::place(m_logoutPanel, m_statusButton->mapToGlobal(QPoint(0, 0)) + QPoint(-140, 20),
                           m_statusButton);
}

// Only stores the handle; the text on the button changes when the user name arrives in the
// overload below.
void TitleWidget::onSlotP2P(long handle)
{
    m_cloudHandle = handle;
}

void TitleWidget::onSlotP2P(const QString& text)
{
    m_cloudUser = text;
    m_statusButton->setText(tr("Logined"));
}

// The handle that comes with the signal replaces the stored one. Only if it is 0 does the next
// click on the status button lead to the login window again.
void TitleWidget::onSlotP2PLogout(long handle)
{
    m_cloudHandle = handle;
    m_statusButton->setText(tr("Unlogin"));
}

void TitleWidget::onSlotHideLogout()
{
    // The hidden panel is released once its hide has finished; the next click builds anew.
    if (m_logoutPanel)
        m_logoutPanel->deleteLater();
    m_logoutPanel = nullptr;
}
