/*
 * Runs a playback page against recorded posts and lets a test play the part of the device. A test
 * starts a search through the page's slot, answers it with notices built by hand or with a record
 * put through deliver(), and then reads the posts, the collected messages or the page's grid and
 * time line. The message hook and the status source are static and outlast a test, so SetUp
 * installs the hook before the page exists and TearDown removes both after the page is gone.
 */
#pragma once

#include "support/CoreFixture.h"

#include "DeviceNotice.h"
#include "PlaybackNotice.h"
#include "PlaybackWidget.h"
#include "RealTimeMonitor.h"
#include "ShellRecords.h"
#include "VqTimeLineWidget.h"
#include "planview/PlanViewDatabase.h"

#include <QApplication>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <memory>

// The playback controller over the real facade and the real Nexcore, whose posts are
// recorded and not carried out; devices 1 to 9 answer as online. The facade's notices are
// handed to the controller as its notice tick would, and the operator's boxes are
// collected instead of shown.
class PlaybackFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_NE(recorder, nullptr);
        recorder->swallowPosts(true);
        for (int id = 1; id <= 9; ++id)
            recorder->setOnline(id, true);
        // The list is a function's static and survives from test to test, so it is emptied before
        // the hook can add to it.
        notices().clear();
        playbacknotice::setHook([](const QString& text) { notices() << text; });
        page = std::make_unique<PlaybackWidget>();
        page->resize(1280, 720);
        page->show();
        QApplication::processEvents();
        page->timeLine()->resetZoom();
    }

    void TearDown() override
    {
        // The page goes first, while the database, the status source and the hook it may still use
        // are in place.
        page.reset();
        PlanViewDatabase::release();
        PlaybackWidget::setStatusSource({});
        playbacknotice::setHook(nullptr);
        CoreFixture::TearDown();
    }

    static QStringList& notices()
    {
        static QStringList list;
        return list;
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

    // Reads day and time as local time, so the seconds depend on the time zone of the machine.
    static int64_t secs(const QDate& day, const QTime& t) { return QDateTime(day, t).toSecsSinceEpoch(); }

    // A device search over (device, channel) pairs from start to stop.
    void search(const QList<QPair<int, int>>& channels, int64_t start, int64_t stop, int recordType = 0)
    {
        RecordSearchCond cond;
        for (const auto& c : channels) {
            svc::ChannelRecord r;
            r.myDevice = c.first;
            r.waynum = c.second;
            r.style = 1;
            cond.channelList << r;
        }
        // The condition holds its times in 32 unsigned bits, which is enough for dates up to the
        // year 2106.
        cond.startTime = static_cast<uint32_t>(start);
        cond.stopTime = static_cast<uint32_t>(stop);
        cond.fileType = 1;
        cond.recordType = recordType;
        page->onSlotSearchRecord(searchcond::toVariant(cond));
    }

    // A 501 reply page as the facade builds it: the records belong to the notice.
    void reply(int deviceId, int channel, const QList<QPair<int64_t, int64_t>>& spans)
    {
        auto* n = new DEVICENOTICE();
        // Holds a reference while the slot runs; the Release after it gives that reference back,
        // so the notice must not be touched afterwards.
        n->AddRef();
        n->nMsgId = 501;
        n->nResult = 1;
        n->strDevId = QString::number(deviceId);
        // Tests count channels from 1 and notices from 0: channel 3 is sent as 2.
        n->nChannel = channel - 1;
        n->nCount = spans.size();
        if (!spans.isEmpty()) {
            auto* block = static_cast<RecordAttribute*>(n->allocOwned(sizeof(RecordAttribute) * spans.size()));
            for (int i = 0; i < spans.size(); ++i) {
                RecordAttribute r;
                r.kind = 1;
                r.startTime = spans.at(i).first;
                r.endTime = spans.at(i).second;
                // The block is raw memory without constructed records, so each one is built on the
                // stack and copied in as bytes.
                std::memcpy(&block[i], &r, sizeof r);
            }
            n->pData = block;
        }
        page->onSlotDeviceNotice(n);
        n->Release();
    }
    void closingReply(int deviceId, int channel) { reply(deviceId, channel, {}); }

    void replyTo(int code, int result, intptr_t hwnd)
    {
        auto* n = new DEVICENOTICE();
        n->AddRef();
        n->nMsgId = code;
        n->nResult = result;
        n->nHandle = hwnd;
        page->onSlotDeviceNotice(n);
        n->Release();
    }

    // A play time as Nexcore reports it (507), 64-bit in llValue2.
    void playTimeNotice(intptr_t hwnd, int64_t t)
    {
        Dorv_Proto_t r{};
        r.nMsgId = 507;
        // Both 32-bit fields cut their values: a test's window handle has to fit, and a time after
        // January 2038 is whole only in llValue2.
        r.nParam7 = static_cast<int32_t>(hwnd);
        r.nParam8 = static_cast<int32_t>(t);
        r.llValue2 = t;
        deliver(r);
    }

    void playing(std::initializer_list<intptr_t> handles)
    {
        // Copied into a list that the lambda keeps by value, because the initializer list's array
        // is gone once the call ends. Each call replaces the handles of the one before; a handle
        // not listed, or another kind, gets a default status.
        QList<intptr_t> list(handles);
        PlaybackWidget::setStatusSource([list](int kind, intptr_t hwnd) {
            PlaybackWidget::Status s;
            if (kind == 1 && list.contains(hwnd))
                s.playing = 1;
            return s;
        });
    }

    RealTimeMonitor* grid() const { return page->monitor(); }
    VqTimeLineWidget* line() const { return page->timeLine(); }

    std::unique_ptr<PlaybackWidget> page;
};
