// The alarm's live video window over the real facade and the real Nexcore, whose posts are
// recorded and not carried out: what it starts, what it shows while the stream opens, and
// how the open, close and device-offline notices end the loading text or the stream.
#include "support/CoreFixture.h"

#include "dealwith/EventRealvideoWidget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kDevice = 3;
constexpr int kOfflineDevice = 5;
constexpr int kChannel = 2;

class AlarmLiveVideo : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_NE(recorder, nullptr);
        recorder->swallowPosts(true);
        recorder->setOnline(kDevice, true);
        recorder->setOnline(kOfflineDevice, false);
    }

    std::vector<Dorv_Proto_t> posted(int code) const
    {
        std::vector<Dorv_Proto_t> out;
        for (const auto& p : recorder->posts()) {
            if (p.record.nMsgId == code)
                out.push_back(p.record);
        }
        return out;
    }

    static void notify(EventRealvideoWidget& w, int code, int subId, int result, int deviceId, intptr_t handle)
    {
        auto* n = new DEVICENOTICE();
        n->AddRef();
        n->nMsgId = code;
        n->nSubId = subId;
        n->nResult = result;
        n->strDevId = QString::number(deviceId);
        n->nHandle = handle;
        w.onSlotReceiveMessage(n);
        n->Release();
    }
};

} // namespace

TEST_F(AlarmLiveVideo, TheWidgetShowsItselfWhenBuilt)
{
    for (const bool parentShown : {false, true}) {
        QWidget parent;
        parent.resize(320, 240);
        if (parentShown)
            parent.show();
        EventRealvideoWidget w(&parent);
        EXPECT_FALSE(w.isHidden()) << parentShown;
        EXPECT_EQ(parentShown, w.isVisible());
        if (!parentShown) {
            EXPECT_EQ(WId(0), w.videoArea()->internalWinId()) << "no native window before it is shown";
        }
    }
}

TEST_F(AlarmLiveVideo, StartingAsksForTheMainStreamAndShowsLoadingOnlyWhenPosted)
{
    struct Case { int device; int channel; bool posted; };
    const Case cases[] = {
        {kDevice, kChannel, true},
        {kDevice, 0, false},         // no channel: nothing starts
        {kOfflineDevice, 1, false},  // refused by the facade: neither video nor text
    };
    for (const Case& c : cases) {
        recorder->clearPosts();
        EventRealvideoWidget w;
        w.resize(400, 300);
        w.startRealVideo(c.device, c.channel);
        const auto opens = posted(201);
        ASSERT_EQ(c.posted ? 1u : 0u, opens.size()) << c.device << "/" << c.channel;
        EXPECT_EQ(c.posted, !w.noticeLabel()->isHidden()) << c.device << "/" << c.channel;
        if (!c.posted)
            continue;
        EXPECT_EQ(QStringLiteral("Video Loading..."), w.noticeLabel()->text());
        EXPECT_EQ(0, opens[0].nParam2) << "main stream";
        EXPECT_EQ(c.channel - 1, opens[0].nParam3);
        EXPECT_EQ(static_cast<intptr_t>(w.videoArea()->internalWinId()), static_cast<intptr_t>(opens[0].nParam7));
    }
}

TEST_F(AlarmLiveVideo, NoticesEndTheLoadingTextTheStreamOrReportTheClose)
{
    constexpr intptr_t kOther = -1; // stands for a handle of another window
    struct Case {
        const char* what;
        int code, subId, result, device;
        intptr_t handle; // 0: this window's own
        bool textHidden, closedOk, stopped;
    };
    const Case cases[] = {
        {"open of another window", 201, 0, 1, kDevice + 1, kOther, true, false, false},
        {"close of this window", 204, 0, 1, kDevice, 0, true, true, false},
        {"close of another window", 204, 0, 1, kDevice, kOther, false, false, false},
        {"this device offline", 801, 22, 1, kDevice, kOther, true, false, true},
        {"another device offline", 801, 22, 1, kDevice + 1, kOther, false, false, false},
        {"this device back online", 801, 22, 0, kDevice, kOther, false, false, false},
        {"another alarm of this device", 801, 21, 1, kDevice, kOther, false, false, false},
        {"an unrelated notice", 503, 0, 1, kDevice, 0, false, false, false},
    };
    for (const Case& c : cases) {
        EventRealvideoWidget w;
        w.resize(400, 300);
        w.startRealVideo(kDevice, kChannel);
        ASSERT_FALSE(w.noticeLabel()->isHidden()) << c.what;
        const intptr_t own = static_cast<intptr_t>(w.videoArea()->internalWinId());
        ASSERT_NE(0, own);
        recorder->clearPosts();
        QSignalSpy closed(&w, &EventRealvideoWidget::signalClosePlayingOk);
        notify(w, c.code, c.subId, c.result, c.device, c.handle == 0 ? own : own + 1);
        EXPECT_EQ(c.textHidden, w.noticeLabel()->isHidden()) << c.what;
        EXPECT_EQ(c.closedOk ? 1 : 0, closed.count()) << c.what;
        const auto stops = posted(204);
        ASSERT_EQ(c.stopped ? 1u : 0u, stops.size()) << c.what;
        if (c.stopped) {
            EXPECT_EQ(own, static_cast<intptr_t>(stops[0].nParam7)) << c.what;
            EXPECT_EQ(kChannel - 1, stops[0].nParam3) << c.what;
            EXPECT_EQ(0, stops[0].nParam2) << c.what;
        }
    }
}

TEST_F(AlarmLiveVideo, StoppingNeedsTheVideoWindowNotAChannel)
{
    // Never played (in a page not shown yet): no native window, so nothing to stop and no
    // window made for it.
    QWidget page;
    EventRealvideoWidget idle(&page);
    EventDBInfo record;
    record.dev = kDevice;
    record.chan = kChannel;
    idle.setEventInfo(&record);
    idle.onSlotCloseMe();
    EXPECT_TRUE(posted(204).empty());
    EXPECT_EQ(WId(0), idle.videoArea()->internalWinId());
    EXPECT_TRUE(idle.isHidden());

    // Played, then closed: the stream of its window is stopped and the widget hidden.
    EventRealvideoWidget played;
    played.startRealVideo(kDevice, kChannel);
    recorder->clearPosts();
    played.onSlotCloseMe();
    const auto stops = posted(204);
    ASSERT_EQ(1u, stops.size());
    EXPECT_EQ(static_cast<intptr_t>(played.videoArea()->internalWinId()), static_cast<intptr_t>(stops[0].nParam7));
    EXPECT_TRUE(played.isHidden());
}

int main(int argc, char** argv)
{
    static int s_argc = argc; // QApplication keeps a reference to the count
    // Reachable until exit, as Qt's platform plug-in expects.
    static QApplication* application = new QApplication(s_argc, argv);
    (void)application;
    ::testing::InitGoogleTest(&s_argc, argv);
    coretest::ProcessFolder folder;
    if (!folder.isValid())
        return 1;
    return RUN_ALL_TESTS();
}
