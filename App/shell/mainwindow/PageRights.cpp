#include "PageRights.h"

#include "archive/ExportRight.h"

#include <QtGlobal>

namespace {

struct PageEntry
{
    int code;
    int rights;
    const char* name;
};

using namespace PageRights;

const PageEntry kPages[] = {
    {Home, 0, QT_TRANSLATE_NOOP("MainWindow", "Home")},
    {Emap, RightEmap, QT_TRANSLATE_NOOP("MainWindow", "Emap")},
    {Monitor1, RightPreview, QT_TRANSLATE_NOOP("MainWindow", "Monitor 1")},
    {Monitor2, RightPreview, QT_TRANSLATE_NOOP("MainWindow", "Monitor 2")},
    {Monitor3, RightPreview, QT_TRANSLATE_NOOP("MainWindow", "Monitor 3")},
    {Monitor4, RightPreview, QT_TRANSLATE_NOOP("MainWindow", "Monitor 4")},
    {EventCenter, RightAlarmManage, QT_TRANSLATE_NOOP("MainWindow", "Event Center")},
    {Playback, RightPlayback, QT_TRANSLATE_NOOP("MainWindow", "Playback")},
    {EventHistory, RightLogSearch, QT_TRANSLATE_NOOP("MainWindow", "Event History")},
    {PlanConfig, RightPlanConfig, QT_TRANSLATE_NOOP("MainWindow", "Plan Config")},
    {ResourceManage, RightDeviceConfig, QT_TRANSLATE_NOOP("MainWindow", "Resource Manage")},
    {EventPlan, RightPreview | RightVideoDownload, QT_TRANSLATE_NOOP("MainWindow", "Event Plan")},
    {VisitorSystem, 0, QT_TRANSLATE_NOOP("MainWindow", "Visitor System")},
    {PersonProfiles, 0, QT_TRANSLATE_NOOP("MainWindow", "Person Profiles")},
    {RealtimeFaceMatch, 0, QT_TRANSLATE_NOOP("MainWindow", "Realtime Face Match")},
    {FaceSearch, 0, QT_TRANSLATE_NOOP("MainWindow", "Face Search")},
    {GateGuard, 0, QT_TRANSLATE_NOOP("MainWindow", "Gate Guard")},
    {UserManage, RightUserManage, QT_TRANSLATE_NOOP("MainWindow", "User Manage")},
    {SystemSetup, 0, QT_TRANSLATE_NOOP("MainWindow", "System Setup")},
    {SubStations, 0, QT_TRANSLATE_NOOP("MainWindow", "Sub Stations")},
    {Version, 0, QT_TRANSLATE_NOOP("MainWindow", "Version")},
    {OperationLog, 0, QT_TRANSLATE_NOOP("MainWindow", "Operation Log")},
};

const PageEntry* find(int code)
{
    for (const PageEntry& entry : kPages) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

} // namespace

int PageRights::requiredRights(int code)
{
    const PageEntry* entry = find(code);
    return entry ? entry->rights : -1;
}

bool PageRights::allowed(int code, int userRights)
{
    const int needed = requiredRights(code);
    if (needed < 0)
        return false;
    return needed == 0 || (needed & userRights) != 0;
}

const char* PageRights::pageName(int code)
{
    const PageEntry* entry = find(code);
    return entry ? entry->name : "";
}

static_assert(PageRights::RightUserManage == ConfigArchive::kUserManageRight, "one bit for the right to manage users");

bool PageRights::mayImportConfiguration(int userRights)
{
    return ConfigArchive::mayMoveConfiguration(userRights);
}
