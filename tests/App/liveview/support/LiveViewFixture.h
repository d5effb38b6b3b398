#pragma once

#include "support/CoreFixture.h"

#include "PlayVideoWidget.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"
#include "SingleScreen.h"

#include <QLayout>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable texts and lists of texts in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[';
    for (int i = 0; i < texts.size(); ++i)
        *os << (i ? ", " : "") << '"' << texts.at(i).toStdString() << '"';
    *os << ']';
}

// The real facade over the real Nexcore whose posts are recorded and not carried out;
// devices 1 to 9 answer as online. Refusal boxes are collected instead of shown.
class LiveViewFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_NE(recorder, nullptr);
        recorder->swallowPosts(true);
        for (int id = 1; id <= 9; ++id)
            recorder->setOnline(id, true);
        notices().clear();
        RealTimeScreen::setNoticeHook([](const QString& text) { notices() << text; });
        RealTimeMonitor::setNoticeHook([](const QString& text) { notices() << text; });
        PlayVideoWidget::setNoticeHook([](const QString& text) { notices() << text; });
    }

    void TearDown() override
    {
        grid.reset();
        RealTimeScreen::setNoticeHook(nullptr);
        RealTimeMonitor::setNoticeHook(nullptr);
        PlayVideoWidget::setNoticeHook(nullptr);
        CoreFixture::TearDown();
    }

    void beforeFacade() override
    {
        QSettings settings(programDir.path() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/switchStreamWndNumber"), 4);
        settings.sync();
    }

    static QStringList& notices()
    {
        static QStringList list;
        return list;
    }

    // A grid of n windows laid out at a known size.
    RealTimeScreen* makeGrid(int n, int monitorId = 1)
    {
        grid = std::make_unique<RealTimeScreen>();
        grid->setMonitorId(monitorId);
        grid->setPageNo(monitorId);
        grid->resize(800, 600);
        grid->splitScreen(n);
        grid->show();
        grid->layout()->activate();
        return grid.get();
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

    static PLAYDATA channel(int deviceId, int wayNum, int bitType = 0, int groupId = 1)
    {
        PLAYDATA d;
        d.deviceId = deviceId;
        d.wayNum = wayNum;
        d.bitType = bitType;
        d.groupId = groupId;
        return d;
    }

    // Puts a channel into window i as a drop would.
    void playIn(int i, const PLAYDATA& d)
    {
        PLAYDATA r = d;
        r.winIndex = i;
        grid->onSlotPlaydata(r, true);
    }

    // Hands the grid a reply as the facade's notice tick would.
    void reply(int code, int result, int deviceId, int channel, intptr_t hwd = 0, int subId = 0)
    {
        auto* n = new DEVICENOTICE();
        n->AddRef();
        n->nMsgId = code;
        n->nResult = result;
        n->strDevId = QString::number(deviceId);
        n->nChannel = channel;
        n->nHandle = hwd;
        n->nSubId = subId;
        grid->onSlotReciveDeviceNoticeFunc(n);
        n->Release();
    }

    std::unique_ptr<RealTimeScreen> grid;
};
