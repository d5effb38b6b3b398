#pragma once

#include <QSet>
#include <QWidget>

class BottomWidget;
class CpuWidget;
class MemoryWidget;
class NetWidget;
class QLabel;
class QSplitter;
class QVBoxLayout;
class SkinButtonWidget;
class SkinToolButton;

// Everything of the home page above the status bar: the function tiles, the device
// counts, the load bars and the tools. It opens nothing itself: every tile ends in a
// signal that the main window turns into a page (with its rights check).
class ContentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ContentWidget(QWidget* parent = nullptr);
    ~ContentWidget() override;

    // Tiles and tools whose page does not exist in this build are disabled.
    void setAvailablePages(const QSet<int>& codes);

    QString countText(int column) const;
    SkinButtonWidget* tile(int index) const { return m_tiles[index]; }
    SkinToolButton* tool(int index) const { return m_tools[index]; }
    static constexpr int kTileCount = 9;
    static constexpr int kToolCount = 4;
    // The page code each tile and tool opens.
    static int tilePage(int index);
    static int toolPage(int index);

signals:
    void showRealMonitorDlg();
    void showEventCenterDlg();
    void showRecordPlaybackDlg();
    void showEventDealwithDlg();
    void showPlanningConfigDlg();
    void showResourseConfigDlg();
    void showEventPlanConfigDlg();
    void showVistorDlg();
    void showProfileDlg();
    void showRealtimeFaceVerifyDialog();
    void showSearchFaceVerifyDialog();
    void showGateGuardDialog();
    void showEmap(int mode);
    void showUserManageDlg();
    void showDownloadDlg();
    void showBasicSetupDlg();
    void showSlaveSetup();
    void showVersionSetupDlg();
    void showopLogDlg();

public slots:
    void translateLanguage();
    void onSlotShowEmap();
    void onSlotConfigEmap();
    void onSlotInitSkin(bool bDefault = true);
    void onSlotSetDeviceCount(int total, int online);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeTitleBar(const QString& heading, QLabel** label);

    SkinButtonWidget* m_tiles[kTileCount] = {};
    SkinToolButton* m_tools[kToolCount] = {};
    QLabel* m_counts[3] = {};
    NetWidget* m_netBar = nullptr;
    CpuWidget* m_cpuBar = nullptr;
    MemoryWidget* m_memoryBar = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_rightSplitter = nullptr;
    QWidget* m_topLine = nullptr;
    QWidget* m_bottomLine = nullptr;
    QWidget* m_separator = nullptr;
    QWidget* m_businessTitle = nullptr;
    QWidget* m_tileArea = nullptr;
    QWidget* m_sideTitles[3] = {};
    QWidget* m_countsWidget = nullptr;
    QWidget* m_loadWidget = nullptr;
    QWidget* m_toolsWidget = nullptr;
};

// The home page: the content above the event-level status bar.
class HomeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HomeWidget(QWidget* parent = nullptr);
    ContentWidget* content() const { return m_content; }

signals:
    void showRealMonitorDlg();
    void showEventCenterDlg();
    void showRecordPlaybackDlg();
    void showEventDealwithDlg();
    void showPlanningConfigDlg();
    void showResourseConfigDlg();
    void showEventPlanConfigDlg();
    void showVistorDlg();
    void showProfileDlg();
    void showRealtimeFaceVerifyDialog();
    void showSearchFaceVerifyDialog();
    void showGateGuardDialog();
    void showUserManageDlg();
    void showDownloadDlg();
    void showBasicSetupDlg();
    void showSlaveSetup();
    void showVersionSetupDlg();
    void showopLogDlg();
    void showEmap(int mode);
    void onClickedTotal();
    void onClickedAlarm();
    void onClickedImportant();
    void onClickedNormal();
    void onClickedNotice();
    void onClickedShutPopup();

private:
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_center = nullptr;
    ContentWidget* m_content = nullptr;
    BottomWidget* m_bottom = nullptr;
};
