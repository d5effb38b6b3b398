#pragma once

#include <QString>

// The main window's page codes and the one rights gate that every way of opening a page
// goes through (tiles, tabs, keys, workspace restore).
namespace PageRights {

enum PageCode : int {
    Home = 1,
    Emap = 2,
    Monitor1 = 3,
    Monitor2 = 4,
    Monitor3 = 5,
    Monitor4 = 6,
    EventCenter = 7,
    Playback = 8,
    EventHistory = 9,
    PlanConfig = 10,
    ResourceManage = 11,
    EventPlan = 12,
    VisitorSystem = 13,
    PersonProfiles = 14,
    RealtimeFaceMatch = 15,
    FaceSearch = 16,
    GateGuard = 17,
    UserManage = 18,
    SystemSetup = 19,
    SubStations = 20,
    Version = 21,
    OperationLog = 22,
};

constexpr int kFirstCode = Home;
constexpr int kLastCode = OperationLog;

// Bits of the user's rights mask.
enum Right : int {
    RightPreview = 0x1,
    RightPlayback = 0x2,
    RightAlarmManage = 0x4,
    RightLogSearch = 0x8,
    RightEmap = 0x20,
    RightDeviceConfig = 0x100,
    RightPlanConfig = 0x400,
    RightUserManage = 0x800,
    RightVideoDownload = 0x2000,
};

// The rights mask a page asks for: any one of its bits opens it. 0 for a page that every
// logged-in user may open; -1 for a code that names no page.
int requiredRights(int code);

// True when the page exists as a code and the user's mask allows it. Unknown codes are
// refused (deny by default).
bool allowed(int code, int userRights);

// The page's name for messages and tabs (untranslated source text).
const char* pageName(int code);

// Bringing in a configuration archive replaces the user table: only a user who may
// manage users.
constexpr int kAdministratorRights = 16383;
bool mayImportConfiguration(int userRights);

} // namespace PageRights
