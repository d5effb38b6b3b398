#pragma once

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "CoreServices.h"
#include "DatabaseFolder.h"
#include "DeviceNotice.h"
#include "GlobalDataCenter.h"
#include "LiveScreenManager.h"
#include "PendingRecords.h"
#include "ProgramDir.h"
#include "ScriptedDatarelay.h"
#include "ScriptedPlayer.h"
#include "SecretBox.h"
#include "support/RecordingNexcore.h"
#include "support/TestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

// What a receiver saw of one notice, copied while it held its reference.
struct NoticeSnapshot
{
    int nParam1 = 0;
    QString strDevId, strText, strTime, strInfo, strExtra;
    int nValueLow = 0, nChannel = 0, nMsgId = 0, nResult = 0, nSubId = 0, nKind = 0;
    intptr_t nHandle = 0;
    int nValue = 0, nCount = 0, nAux = 0, nParam6 = 0, nItemCount = 0;
    bool hasData = false;
    QByteArray data;  // the first dataBytes of pData
    intptr_t nParam5 = 0;
    QByteArray channelNames;
    int64_t tTime = 0;
};

// Collects every signalDeviceNotice emission (direct connection, GUI thread).
class NoticeCollector : public QObject
{
public:
    explicit NoticeCollector(CCommon* common, int dataBytes = 0)
        : m_dataBytes(dataBytes)
    {
        QObject::connect(common, &CCommon::signalDeviceNotice, this, [this](void* p) { take(p); },
                         Qt::DirectConnection);
    }
    std::vector<NoticeSnapshot> seen;
    std::vector<void*> addresses;
    int m_dataBytes;
    int channelNameBytes = 0;

private:
    void take(void* p)
    {
        auto* n = static_cast<DEVICENOTICE*>(p);
        n->AddRef();
        NoticeSnapshot s;
        s.nParam1 = n->nParam1;
        s.strDevId = n->strDevId;
        s.strText = n->strText;
        s.strTime = n->strTime;
        s.strInfo = n->strInfo;
        s.strExtra = n->strExtra;
        s.nValueLow = n->nValueLow;
        s.nChannel = n->nChannel;
        s.nMsgId = n->nMsgId;
        s.nResult = n->nResult;
        s.nSubId = n->nSubId;
        s.nKind = n->nKind;
        s.nHandle = n->nHandle;
        s.nValue = n->nValue;
        s.nCount = n->nCount;
        s.nAux = n->nAux;
        s.nParam6 = n->nParam6;
        s.nItemCount = n->nItemCount;
        s.hasData = n->pData != nullptr;
        if (n->pData && m_dataBytes > 0) {
            s.data = QByteArray(static_cast<const char*>(n->pData), m_dataBytes);
        }
        s.nParam5 = n->nParam5;
        if (n->nParam5 && channelNameBytes > 0) {
            s.channelNames = QByteArray(reinterpret_cast<const char*>(n->nParam5), channelNameBytes);
        }
        s.tTime = n->tTime;
        seen.push_back(s);
        addresses.push_back(p);
        n->Release();
    }
};

// A fresh program folder, settings, key folder and controllable clock per test, and a
// facade created on it. Every singleton of the core is gone again after the test.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(keyDir.isValid());
        previousProgramDir = ProgramDir::path();
        ProgramDir::setOverride(programDir.path());
        DatabaseFolder::setPath(programDir.path());
        SecretBox::setSharedKeyFolder(keyDir.path());
        CDevManager::setShutdownWaitMs(0);
        now = 1'700'000'000;
        CoreClock::setSource([this] { return now.load(); });
        PendingRecords::clear();
        coreServices() = CoreServices();
        relaydouble::Reset();
        playerdouble::Reset();
        beforeFacade();
        CCommon::SetNexcoreFactory([this] {
            recorder = new RecordingNexcore();
            return recorder;
        });
        common = CCommon::GetInstance();
    }

    void TearDown() override
    {
        LiveScreenManager::destroyInstance();
        CDevManager::DestroyInstance();
        CCommon::DestroyInstance();
        CCommon::SetNexcoreFactory({});
        recorder = nullptr;
        GlobalDataCenter::destroyInstance();
        PendingRecords::clear();
        coreServices() = CoreServices();
        CoreClock::setSource({});
        // Back to the folder the test's process runs in, not beside the binary.
        ProgramDir::setOverride(previousProgramDir);
    }

    // Settings that must exist before the facade is built.
    virtual void beforeFacade() {}

    // Hands a record to the facade as Nexcore's output thread would.
    static void deliver(Dorv_Proto_t record)
    {
        CCommon::OnNexcoreNotice(&record, nullptr);
    }

    QTemporaryDir programDir;
    QTemporaryDir keyDir;
    QString previousProgramDir;
    std::atomic<int64_t> now{0};
    CCommon* common = nullptr;
    RecordingNexcore* recorder = nullptr;
};
