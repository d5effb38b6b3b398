// The services the main window starts before it builds its pages, and their end.
#include "MainWindow.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "CFaceManager.h"
#include "CGateGuardManager.h"
#include "ClearLogs.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "FacadeAlarmNotifier.h"
#include "GateGuardService.h"
#include "GlobalDataCenter.h"
#include "LivePushVideoGrid.h"
#include "MessageCenter.h"
#include "NvdDataManager.h"
#include "OPDealWith.h"
#include "ProgramDir.h"
#include "SearchDeviceCount.h"
#include "SlaveManage.h"
#include "SqlEmapDatabase.h"
#include "SqlLogDatabase.h"
#include "StorageFolders.h"
#include "TvWallManage.h"
#include "alarm/SqlEventDatabase.h"
#include "basedata/BaseDataDatabase.h"
#include "planview/PlanViewDatabase.h"
#include "pushdetails/PushDetails.h"
#include "split/SqlWndSplitDatabase.h"
#include "services/ProgramServices.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QSettings>
#include <QStringList>

namespace {

// The folders whose files an alarm's media rows may name: the facade's alarm stores and the
// operator's snapshot and recording folders. A media delete touches nothing outside them.
QStringList alarmMediaRoots()
{
    const QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    QStringList roots;
    const QString store = settings.value(QStringLiteral("system/storepath")).toString();
    if (!store.isEmpty()) {
        for (const char* name : {"/alarmpic", "/alarmvideo", "/intelcompare"})
            roots << store + QLatin1String(name);
    }
    for (const char* key : {"FilePath/capturefile", "FilePath/videofile"}) {
        const QString folder = settings.value(QLatin1String(key)).toString();
        if (!folder.isEmpty())
            roots << folder;
    }
    return roots;
}

} // namespace

void MainWindow::prepareServices()
{
    // 1. The core managers and databases, in this order; each exists only once.
    OPDealWith::getInstance();
    AlarmSubscribeManage::getInstance();
    SearchDeviceCount::getInstance();
    // The gate-guard manager is made by the registry's constructor, which connects its
    // offline signal; it starts the terminals' listener when an address is configured.
    GateGuardService::setFactory([] { return new CGateGuardManager(); });
    // The alarm push video window plays in the live view's grid and lists the alarm's linked
    // channels in its own pane.
    installLivePushVideoGrid();
    PushDetails::installAsPushPanel();
    CDevManager::GetInstance();
    SqlEventDatabase* events = SqlEventDatabase::instance();
    SqlLogDatabase::instance();
    SqlVisitorDatabase::instance();
    MessageCenter* center = MessageCenter::getInstance();
    if (!center->isRunning())
        center->start();
    GlobalDataCenter::getInstance();
    // The decoder-node registry follows decoders from their first login on.
    NvdDataManager::getInstance();
    // The event plans are read and their dispatcher registered before any device logs in
    // (the event-plan page, when it exists, only finds the manager there).
    EventPlanManage::getInstance();
    // Later core managers join here, after the settings and before the folders.

    // Handled alarms reach the level counters and the event pages; media deletes stay
    // inside the program's own folders.
    if (!m_alarmNotifier)
        m_alarmNotifier = std::make_unique<FacadeAlarmNotifier>();
    events->setChangeNotifier(m_alarmNotifier.get());

    // 2. The storage folders of the FilePath settings.
    StorageFolders::prepare(GlobalDataCenter::settingsFile(), ProgramDir::path());
    events->setMediaRoots(alarmMediaRoots());

    // The widget library now reaches the real registry, alarm side and settings.
    if (!m_services)
        m_services = std::make_unique<ProgramServices>();
    m_services->install();

    // 3. The pages take the interface language.
    GlobalDataCenter::getInstance()->getSysLang();
    emit signalTranslateLanguage();
}

void MainWindow::releaseServices()
{
    // Threads that use other managers stop first: the speech and mail queue, the device
    // counter, then the registry with its login thread; the facade goes last because its
    // Nexcore threads feed everything else.
    OPDealWith::destroyInstance();
    SearchDeviceCount::destroyInstance();
    SqlEventDatabase::release();
    CDevManager::DestroyInstance();
    SqlLogDatabase::release();
    SqlVisitorDatabase::release();
    MessageCenter::destroyInstance();
    GlobalDataCenter::destroyInstance();
    EventPlanManage::destroyInstance();
    EventPlanDataTransferStation::destroyInstance();
    AlarmSubscribeManage::destroyInstance();
    NvdDataManager::destroyInstance();
    ClearLogs::destroyInstance();
    SlaveManage::destroyInstance();
    // Made on first use by the TV-wall and face pages; they go with the pages' services.
    TvWallManage::destroyInstance();
    CFaceManager::destroyInstance();
    // Later core managers are released here, in the reverse of their start.
    GateGuardService::destroyInstance();
    PlanViewDatabase::release();
    SqlWndSplitDatabase::release();
    SqlEmapDatabase::release();
    BaseDataDatabase::release();
    CCommon::DestroyInstance();
}
