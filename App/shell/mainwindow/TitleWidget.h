#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

class PicButton;
class PushButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class SkinChooseWidget;
class ToolButton;
class p2pLoginWindow;
class p2pLogoutWidget;

// The strip across the top of the main window: logo, one tab per open page (home first),
// the overflow menu for tabs that do not fit, the cloud account button and the system
// buttons. It reports what the operator does by signals and never opens a page or checks a
// right; the main window tells it which tab to open, remove or select.
class TitleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TitleWidget(QWidget* parent = nullptr);
    ~TitleWidget() override;

    // Width of one tab in the row and in the room computation.
    static constexpr int kTabWidth = 140;
    static constexpr int kTabCount = 22;

    // Opening a tab moves it to position 1 (right after home) and selects only it.
    void openEmapTab();
    void openReal1Tab();
    void openReal2Tab();
    void openReal3Tab();
    void openReal4Tab();
    void openEventCenterTab();
    void openPlayBackTab();
    void openEventProTab();
    void openConfigSetTab();
    void openResManageTab();
    void openEventPlanTab();
    void openVistorSysTab();
    void openProfileTab();
    void openVerifyRealtimeTab();
    void openVerifySystemTab();
    void openGateGuardTab();
    void openUserManageTab();
    void openBasicManageTab();
    void openSlaveManageTab();
    void openVersionManageTab();
    void openOpLogTab();

    // Removing takes the tab out of the row; no signal, the selection stays.
    void removeEmapTab();
    void removeReal1Tab();
    void removeReal2Tab();
    void removeReal3Tab();
    void removeReal4Tab();
    void removeEventCenterTab();
    void removePlayBackTab();
    void removeEventProTab();
    void removeConfigSetTab();
    void removeResManageTab();
    void removeEventPlanTab();
    void removeVistorSysTab();
    void removeProfileTab();
    void removeVerifyRealtimeTab();
    void removeVerifySystemTab();
    void removeGateGuardTab();
    void removeUserManageTab();
    void removeBasicManageTab();
    void removeSlaveManageTab();
    void removeVersionManageTab();
    void removeOpLogTab();

    // The same operations by page code (2 to 22); other codes do nothing.
    void openPageTab(int code);
    void removePageTab(int code);

    // Selects the home tab and no other; no signal, no refresh.
    void markHomeTab();

    // The cloud account login window the bar owns (the main window logs out through it).
    p2pLoginWindow* loginWindow() const { return m_loginWindow; }

    // State for the main window's workspace and for tests.
    QList<int> openCodes() const;
    int selectedCode() const; // 0 while no tab is selected
    ToolButton* tab(int code) const;
    QPushButton* moreButton() const { return m_moreButton; }
    QMenu* overflowMenu() const { return m_menu; }
    QList<QAction*> overflowActions() const { return m_actions; }
    bool spacerInRow() const;
    QList<int> shownCodes() const; // tabs in the row, in row order
    int tabRoom() const;           // room the refresh gives the tabs
    bool isFullScreenFlag() const { return m_fullScreen; }
    PicButton* statusButton() const { return m_statusButton; }
    PushButton* userButton() const { return m_userButton; }
    PushButton* lockButton() const { return m_lockButton; }
    PushButton* maxButton() const { return m_maxButton; }
    PushButton* skinButton() const { return m_skinButton; }
    PushButton* helpButton() const { return m_helpButton; }
    PushButton* minButton() const { return m_minButton; }
    PushButton* closeButton() const { return m_closeButton; }
    QLabel* logoLabel() const { return m_logoLabel; }
    p2pLogoutWidget* logoutPanel() const;
    long cloudHandle() const { return m_cloudHandle; }

signals:
    void emapDragout();
    void real1Dragout();
    void real2Dragout();
    void real3Dragout();
    void real4Dragout();
    void eventCenterDragout();
    void playBackDragout();
    void eventProDragout();
    void configSetDragout();
    void resManageDragout();
    void eventPlanDragout();
    void userManageDragout();
    void basicManageDragout();
    void slaveManageDragout();
    void versionManageDragout();
    void oplogDragout();
    void profileDragout();
    void visitorSysDragout();
    void verifyRealtimeDragout();
    void verifySystemDragout();
    void GateGuardDragout();

    void logout();
    void help();
    void lockScreen();
    void showMinWindow();
    void showFullScreenWindow();
    void showNormalWindow();
    void closeWidget();
    void winFullStatusNow(bool full);

    void turnHome();
    void turnEmap();
    void turnReal1();
    void turnReal2();
    void turnReal3();
    void turnReal4();
    void turnEventCenter();
    void turnPlayBack();
    void turnEventPro();
    void turnConfigSet();
    void turnResManage();
    void turnEventPlan();
    void turnUserManage();
    void turnBasicManage();
    void turnSlaveManage();
    void turnVersionManage();
    void turnVistorSys();
    void turnProfile();
    void turnVerifyRealtime();
    void turnVerifySystem();
    void turnGateGuard();
    void turnopLog();

    void closeEmap();
    void closeReal1();
    void closeReal2();
    void closeReal3();
    void closeReal4();
    void closeEventCenter();
    void closePlayBack(int& ret);
    void closeEventPro();
    void closeConfigSet();
    void closeResManage();
    void closeEventPlanConfig(int& ret);
    void closeUserManage();
    void closeBasicManage();
    void closeSlaveManage();
    void closeVersionManage();
    void closeopLogManage();
    void closeProfile();
    void closeVistorSys();
    void closeVerifyRealtime();
    void closeVerifySystem();
    void closeGateGuard();

public slots:
    void fullScreen();
    void translateLanguage();
    void onSlotClickedChangeSkins();
    void onSlotChangedSkin(bool isDefault);
    void onSlotClickedOpenP2PLogin();

    void homeButtonClicked();
    void emapButtonClicked();
    void realButton1Clicked();
    void realButton2Clicked();
    void realButton3Clicked();
    void realButton4Clicked();
    void eventCenterClicked();
    void playBackClicked();
    void eventProClicked();
    void configSetClicked();
    void resManageClicked();
    void eventPlanClicked();
    void toolkitManageClicked();
    void vistorSysClicked();
    void proFileClicked();
    void verifyRealtimeClicked();
    void verifySystemClicked();
    void GateGuardClicked(bool checked);
    void addClicked();

    void closeEmap_clicked();
    void closeReal1_clicked();
    void closeReal2_clicked();
    void closeReal3_clicked();
    void closeReal4_clicked();
    void closeEventCenter_clicked();
    void closePlayBack_clicked();
    void closeEventPro_clicked();
    void closeConfigSet_clicked();
    void closeResManage_clicked();
    void closeEventPlan_clicked();
    void closeToolkitManage_clicked();
    void closeProfile_clicked();
    void closeVistorSys_clicled();
    void closeVerifyRealtime_clicled();
    void closeVerifySystem_clicled();
    void closeGateGuard_clicked();

    void emapDragout_clicked();
    void real1Dragout_clicked();
    void real2Dragout_clicked();
    void real3Dragout_clicked();
    void real4Dragout_clicked();
    void eventCenterDragout_clicked();
    void playBackDragout_clicked();
    void eventProDragout_clicked();
    void configSetDragout_clicked();
    void resManageDragout_clicked();
    void eventPlanDragout_clicked();
    void toolkitManageDragout_clicked();
    void profileDragout_clicked();
    void visitorDragout_clicked();
    void verifyRealtimeDragout_clicked();
    void verifySystemDragout_clicked();
    void gateguardDragout_clicked();

    void action_emap();
    void action_real1();
    void action_real2();
    void action_real3();
    void action_real4();
    void action_eventcenter();
    void action_playback();
    void action_eventpro();
    void action_configset();
    void action_resource();
    void action_eventplan();
    void action_usermng();
    void action_basicmng();
    void action_filemng();
    void action_versionmng();
    void action_oplogmng();
    void action_proFile();
    void action_vistorSys();
    void action_verifyRealtime();
    void action_verifySystem();
    void action_gateguard();

    void onSlotP2P(long handle);
    void onSlotP2PLogout(long handle);
    void onSlotP2P(const QString& text);
    void onSlotHideLogout();

    // Open page codes without home into allPage (room for 21), and realPage[code - 3] set
    // for the Monitor pages; always true.
    bool getAllOpenMoudle(int* allPage, bool* realPage, int& nLen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void refreshTabs();
    void openTab(int code);
    void removeTab(int code);
    void selectOnly(int code);
    void clickTab(int code);
    void selectToolkitTab(int code);
    void closeFromTab(int code);
    void closeAskingReceiver(int code);
    void chooseOverflowEntry(int code);
    void bringTabIntoView(int index);
    void emitTurn(int code);
    void emitClose(int code);
    void emitDragOut(int code);
    int toolkitCodeOfSender() const;
    void setSystemPictures(bool isDefault);
    void connectMenuEntry(QAction* action, int code);

    QList<ToolButton*> m_tabs; // by page code - 1
    QList<ToolButton*> m_openTabs;
    QList<QAction*> m_actions;
    QFont m_tabFont;
    QFont m_menuFont;
    bool m_fullScreen = false;
    long m_cloudHandle = 0;
    QString m_cloudUser;

    QHBoxLayout* m_rootLayout = nullptr;
    QHBoxLayout* m_tabRow = nullptr;
    QVBoxLayout* m_rightBox = nullptr;
    QHBoxLayout* m_systemRow = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_moreButton = nullptr;
    QLabel* m_logoLabel = nullptr;
    PicButton* m_statusButton = nullptr;
    PushButton* m_skinButton = nullptr;
    PushButton* m_userButton = nullptr;
    PushButton* m_lockButton = nullptr;
    PushButton* m_helpButton = nullptr;
    PushButton* m_minButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_closeButton = nullptr;
    SkinChooseWidget* m_skinChooser = nullptr;
    p2pLoginWindow* m_loginWindow = nullptr;
    QPointer<p2pLogoutWidget> m_logoutPanel;
};
