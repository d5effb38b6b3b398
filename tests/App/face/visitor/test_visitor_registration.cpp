// The registration page's decisions on injected face-compare replies, the capture path
// with a scripted feature service, the alarm output pulses and the manual release.
#include "personsupport/PersonPagesSupport.h"

#include "AccessOperatorWidget.h"
#include "AccessRegisterWidget.h"
#include "CCommon.h"
#include "DeviceNotice.h"
#include "FacePhotoStore.h"
#include "FeatureRequests.h"
#include "MatchResultWidget.h"
#include "PersonalInfoWidget.h"
#include "support/ShellTestSupport.h"
#include "VisitorCaptureWidget.h"
#include "VisitorRegisterListWidget.h"
#include "VisitorRegisterWidget.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace facetest;

namespace {

FaceWorld* world = nullptr;

struct Candidate
{
    int id;
    int score;
};

class VisitorRegistration : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { world = new FaceWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    void SetUp() override
    {
        world->clearTables();
        world->nexcore()->clearPosts();
        world->nexcore()->failPosts(false);
        world->nexcore()->scriptFeature(4, 1, 5);
        page = std::make_unique<VisitorRegisterWidget>();
        page->setRegistrationEnabled(1);
        page->setTimings(30, 10000);
    }
    void TearDown() override { page.reset(); }

    static void addPerson(int personId, int org, const char* name, int type = 2)
    {
        auto p = std::make_unique<PersonRecord>();
        p->personId = personId;
        p->org = org;
        p->type = type;
        p->sex = 1;
        std::strncpy(p->name, name, sizeof p->name - 1);
        std::strncpy(p->certificate, "C-1", sizeof p->certificate - 1);
        std::strncpy(p->company, "Acme & Co", sizeof p->company - 1);
        std::strncpy(p->picturePath, FacePhotoStore::pathFor(personId).toUtf8().constData(), sizeof p->picturePath - 1);
        ASSERT_EQ(SqlVisitorDatabase::instance()->addPerson(p.get(), 0), 0);
    }
    // A 905 reply from device `device` with these candidates, as the facade hands it on.
    static void reply(const std::vector<Candidate>& candidates, int device = 7, intptr_t block = 0)
    {
        DEVICENOTICE* n = makeNotice(905);
        n->nValue = device;
        n->nHandle = block;
        n->nCount = static_cast<int>(candidates.size());
        if (!candidates.empty()) {
            auto* ids = static_cast<int32_t*>(n->allocOwned(candidates.size() * sizeof(int32_t)));
            // The scores travel in the notice's own array, as the facade fills it.
            n->pItems = new unsigned char[candidates.size() * sizeof(int32_t)];
            auto* scores = reinterpret_cast<int32_t*>(n->pItems);
            for (size_t i = 0; i < candidates.size(); ++i) {
                ids[i] = candidates[i].id;
                scores[i] = candidates[i].score;
            }
            n->pData = ids;
        }
        emitNotice(n);
        n->Release();
    }
    QString result() const { return page->matchPane()->resultLabel()->text(); }
    QString shownName() const { return page->matchPane()->personInfo()->nameText(); }
    static QStringList visits()
    {
        return rows(world->dbFile(), QStringLiteral("select personId, name, passReason from vistorInfoTable order by id"));
    }
    static std::vector<std::pair<int, QString>> outputs()
    {
        std::vector<std::pair<int, QString>> out;
        for (const Dorv_Proto_t& r : postsOf(world->nexcore(), 802))
            out.emplace_back(static_cast<int>(r.nParam3), QString::fromLatin1(r.szDevId));
        return out;
    }
    void captureOnce(int alarmType = 151)
    {
        const QString path = FaceWorld::writePicture(world->storeRoot() + QStringLiteral("/cap.jpg"), Qt::blue);
        DEVICENOTICE* n = makeCapture(alarmType, path, 7);
        page->dispatchMessage(n);
        n->Release();
    }

    std::unique_ptr<VisitorRegisterWidget> page;
};

TEST_F(VisitorRegistration, TheBestScoreMustExceedEightyAndTheFirstOfEqualScoresWins)
{
    addPerson(1, 2, "Ann");
    addPerson(2, 2, "Bob");
    struct Case { std::vector<Candidate> candidates; const char* result; const char* name; };
    const Case cases[] = {
        {{{1, 80}}, "No record was found!", ""},
        {{{1, 81}}, "Audit through, please release!", "Ann"},
        {{{2, 90}, {1, 90}}, "Audit through, please release!", "Bob"},
        {{{1, 50}, {2, 95}, {1, 95}}, "Audit through, please release!", "Bob"},
        {{{1, 0}, {2, -5}}, "No record was found!", ""},
        {{}, "No pass,please manually release!", ""},
        {{{99, 99}}, "No record was found!", ""},
    };
    for (const Case& c : cases) {
        reply(c.candidates);
        EXPECT_EQ(result(), QString::fromUtf8(c.result));
        EXPECT_EQ(shownName(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(visits(), (QStringList{QStringLiteral("1|Ann|1"), QStringLiteral("2|Bob|1"), QStringLiteral("2|Bob|1")}));
}

TEST_F(VisitorRegistration, AnAdmittedVisitorShowsSimilarityAndTheEditorsIdType)
{
    addPerson(1, 2, "Ann", 3);
    reply({{1, 88}});
    PersonalInfoWidget* info = page->matchPane()->personInfo();
    EXPECT_EQ(info->memoText(), QStringLiteral("similarity:%88"));
    EXPECT_EQ(info->typeText(), QStringLiteral("License"));
    EXPECT_EQ(info->sexText(), QStringLiteral("Femal"));
    EXPECT_EQ(info->companyText(), QStringLiteral("Acme & Co"));
}

TEST_F(VisitorRegistration, ABlacklistedMatchIsLoggedAsRejectedAndOpensNothing)
{
    addPerson(5, -1, "Mallory");
    reply({{5, 99}});
    EXPECT_EQ(result(), QStringLiteral("BLACK!"));
    EXPECT_EQ(visits(), QStringList{QStringLiteral("5|Mallory|4")});
    // The output would be switched from the event loop: watched for a while, it never comes.
    EXPECT_FALSE(shelltest::waitFor([] { return !outputs().empty(); }, 500));
}

TEST_F(VisitorRegistration, TheReplysDeviceOutputGoesOnAndOffAgainOnTheSameDevice)
{
    addPerson(1, 2, "Ann");
    reply({{1, 90}}, 42);
    ASSERT_TRUE(shelltest::waitFor([] { return outputs().size() == 2; }));
    const auto seen = outputs();
    EXPECT_EQ(seen[0], std::make_pair(1, QStringLiteral("42")));
    EXPECT_EQ(seen[1], std::make_pair(0, QStringLiteral("42")));
    for (const Dorv_Proto_t& r : postsOf(world->nexcore(), 802))
        EXPECT_EQ(r.nParam2, 0); // output 1
}

TEST_F(VisitorRegistration, ManualReleaseWithoutAVisitorDeviceSendsNothing)
{
    AccessRegisterWidget* dialog = page->operatorPanel()->passDialog();
    page->operatorPanel()->accessManualSlot();
    EXPECT_TRUE(dialog->isVisible());
    dialog->okButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    // The output would be switched from the event loop: watched for a while, it never comes.
    EXPECT_FALSE(shelltest::waitFor([] { return !outputs().empty(); }, 500));
}

TEST_F(VisitorRegistration, ACaptureIsShownMatchedOnceAndTheBlockFreedOnTheReply)
{
    addPerson(1, 2, "Ann");
    captureOnce();
    EXPECT_TRUE(page->awaitingReply());
    EXPECT_EQ(page->captureList()->entries().size(), 1);
    EXPECT_TRUE(page->capturePane()->infoLabel()->text().contains(QStringLiteral("Go out")));
    auto matches = postsOf(world->nexcore(), 905);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].nParam2, 7);
    EXPECT_EQ(matches[0].nParam3, 1);
    EXPECT_EQ(matches[0].nParam8, 1);
    EXPECT_EQ(page->featureRequests()->pendingCount(), 1);
    // A second capture while waiting is shown but asks nothing; its block goes at once.
    captureOnce();
    EXPECT_EQ(page->captureList()->entries().size(), 2);
    EXPECT_EQ(postsOf(world->nexcore(), 905).size(), 1u);
    EXPECT_EQ(page->featureRequests()->pendingCount(), 1);
    // The reply echoes the block: it is freed, the decision made, the next capture may ask.
    reply({{1, 85}}, 7, static_cast<intptr_t>(matches[0].nParam4));
    EXPECT_EQ(page->featureRequests()->pendingCount(), 0);
    EXPECT_FALSE(page->awaitingReply());
    EXPECT_EQ(result(), QStringLiteral("Audit through, please release!"));
    captureOnce();
    EXPECT_EQ(postsOf(world->nexcore(), 905).size(), 2u);
}

TEST_F(VisitorRegistration, NexcoresReplyReachesThePageWithCopiesTheNoticeOwns)
{
    addPerson(3, 2, "Cy");
    captureOnce();
    const auto matches = postsOf(world->nexcore(), 905);
    ASSERT_EQ(matches.size(), 1u);
    // The reply as Nexcore sends it: candidate ids and similarities in two C-allocated
    // arrays that the facade frees once it has copied them.
    auto* ids = static_cast<int32_t*>(std::calloc(2, sizeof(int32_t)));
    auto* scores = static_cast<int32_t*>(std::calloc(2, sizeof(int32_t)));
    ids[0] = 9;
    scores[0] = 60;
    ids[1] = 3;
    scores[1] = 97;
    Dorv_Proto_t r{};
    r.nMsgId = 905;
    r.nParam2 = 0;
    r.nParam3 = 2;
    r.nParam4 = matches[0].nParam4;
    r.nParam5 = reinterpret_cast<intptr_t>(ids);
    r.llValue2 = static_cast<int64_t>(reinterpret_cast<intptr_t>(scores));
    r.nParam7 = 42;
    r.nParam8 = 1;
    CCommon::OnNexcoreNotice(&r, nullptr);
    CCommon::GetInstance()->DispatchNotice();
    EXPECT_EQ(shownName(), QStringLiteral("Cy"));
    EXPECT_EQ(page->featureRequests()->pendingCount(), 0);
    EXPECT_FALSE(page->awaitingReply());
    ASSERT_TRUE(shelltest::waitFor([] { return outputs().size() == 2; }));
    EXPECT_EQ(outputs()[0], std::make_pair(1, QStringLiteral("42")));
}

TEST_F(VisitorRegistration, AnUnansweredMatchStopsWaitingAfterItsTimeout)
{
    page->setTimings(30, 40);
    captureOnce();
    ASSERT_TRUE(page->awaitingReply());
    EXPECT_TRUE(shelltest::waitFor([&] { return !page->awaitingReply(); }));
    captureOnce();
    EXPECT_EQ(postsOf(world->nexcore(), 905).size(), 2u);
}

TEST_F(VisitorRegistration, AFailedPostFreesTheBlockAndDoesNotWait)
{
    world->nexcore()->failPosts(true);
    captureOnce();
    EXPECT_FALSE(page->awaitingReply());
    EXPECT_EQ(page->featureRequests()->pendingCount(), 0);
}

TEST_F(VisitorRegistration, OtherAlarmTypesAndTheProgramsInertServiceChangeNothing)
{
    captureOnce(160);
    EXPECT_TRUE(page->captureList()->entries().isEmpty());
    world->nexcore()->scriptFeature(0, 0, 0);
    captureOnce(52);
    EXPECT_EQ(page->captureList()->entries().size(), 1);
    EXPECT_TRUE(postsOf(world->nexcore(), 905).empty());
    page->setRegistrationEnabled(0);
    captureOnce(151);
    reply({{1, 99}});
    EXPECT_EQ(page->captureList()->entries().size(), 1);
    EXPECT_TRUE(result().isEmpty());
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
