// The one rights gate over every page code.
#include "mainwindow/PageRights.h"

#include <gtest/gtest.h>

namespace {

using namespace PageRights;

// Walks the table and tries each page with all rights, with none, with each right alone and with
// everything except its own rights. Together these pin the rule that a page needing several rights
// opens with any one of them.
TEST(PageRightsTable, EveryCodeAsksForItsRight)
{
    struct Case
    {
        int code;
        int rights;
    };
    const Case table[] = {
        {Home, 0},
        {Emap, RightEmap},
        {Monitor1, RightPreview},
        {Monitor2, RightPreview},
        {Monitor3, RightPreview},
        {Monitor4, RightPreview},
        {EventCenter, RightAlarmManage},
        {Playback, RightPlayback},
        {EventHistory, RightLogSearch},
        {PlanConfig, RightPlanConfig},
        {ResourceManage, RightDeviceConfig},
        {EventPlan, RightPreview | RightVideoDownload},
        {VisitorSystem, 0},
        {PersonProfiles, 0},
        {RealtimeFaceMatch, 0},
        {FaceSearch, 0},
        {GateGuard, 0},
        {UserManage, RightUserManage},
        {SystemSetup, 0},
        {SubStations, 0},
        {Version, 0},
        {OperationLog, 0},
    };
    // Ties the table to the range of codes: its 22 rows must match the span from kFirstCode to
    // kLastCode, so widening the range without adding a row stops the test here.
    ASSERT_EQ(sizeof table / sizeof table[0], static_cast<size_t>(kLastCode - kFirstCode + 1));
    const int singleBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
    for (const Case& c : table) {
        EXPECT_EQ(requiredRights(c.code), c.rights) << c.code;
        EXPECT_TRUE(allowed(c.code, 0x3FFF)) << "administrator, page " << c.code;
        EXPECT_EQ(allowed(c.code, 0), c.rights == 0) << "no rights, page " << c.code;
        for (int bit : singleBits) {
            // EventPlan names two rights, and either bit alone must open it; a page with 0 opens
            // for any bit.
            const bool expected = c.rights == 0 || (c.rights & bit) != 0;
            EXPECT_EQ(allowed(c.code, bit), expected) << "page " << c.code << " bit " << bit;
        }
        // Every bit but the page's own ones: refused.
        if (c.rights != 0) {
            EXPECT_FALSE(allowed(c.code, 0x3FFF & ~c.rights)) << c.code;
        }
        EXPECT_STRNE(pageName(c.code), "") << c.code;
    }
}

TEST(PageRightsTable, UnknownCodesAreRefused)
{
    for (int code : {0, -1, 23, 100, 1 << 30}) {
        // The answer -1 has every bit set, so masking it with the user's rights would give a
        // non-zero result. Unknown codes therefore have to be refused before any such test.
        EXPECT_EQ(requiredRights(code), -1) << code;
        EXPECT_FALSE(allowed(code, 0x3FFF)) << code;
        EXPECT_FALSE(allowed(code, -1)) << code;
    }
}

TEST(PageRightsTable, ImportNeedsTheUserManageRight)
{
    // The rights tree stores at most 0x2D2F, so the user-management bit marks the
    // administrator; all bits at once are never required.
    EXPECT_TRUE(mayImportConfiguration(16383));
    // 0x2D2F lacks 0x10, 0x40, 0x80, 0x200 and 0x1000, so a comparison with the full 0x3FFF would
    // turn this user away.
    EXPECT_TRUE(mayImportConfiguration(0x2D2F));
    EXPECT_TRUE(mayImportConfiguration(RightUserManage));
    EXPECT_TRUE(mayImportConfiguration(RightUserManage | RightDeviceConfig));
    EXPECT_FALSE(mayImportConfiguration(16383 & ~RightUserManage));
    EXPECT_FALSE(mayImportConfiguration(0x2D2F & ~RightUserManage));
    EXPECT_FALSE(mayImportConfiguration(0));
}

} // namespace
