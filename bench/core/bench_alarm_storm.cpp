// An alarm storm: 1,000 alarm starts from 100 channels (10 devices x 10 channels) handed
// to Nexcore's callback, where the subscription filter decides each, then one pass of the
// message centre over everything that was accepted, with five registered dispatchers.
//
// BM_FilterDecision: one filter decision (exact type, family head, refused, always taken).
// BM_AlarmStorm/0: the storm with subscriptions that ask for no action; /1: every
// accepted alarm also asks for speech and mail, so the pass looks up the mail settings
// and queues two operations per alarm (the queue's worker does not run during the pass).
// Counters: intake_ns_per_alarm (callback + filter), pass_ms (the centre's pass),
// pass_us_per_alarm, accepted (alarms of one storm that passed the filter),
// queued_operations (speech and mail queued by one pass).
#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "DatabaseFolder.h"
#include "DeviceNotice.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "GlobalDataCenter.h"
#include "LiveScreenManager.h"
#include "MessageCenter.h"
#include "MessageDispatcher.h"
#include "OPDealWith.h"
#include "PendingRecords.h"
#include "ProgramDir.h"
#include "RecordText.h"
#include "SecretBox.h"
#include "basedata/BaseDataDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDevices = 10;
constexpr int kChannelsPerDevice = 10;
constexpr int kStormAlarms = 1000;

// What a page does with an alarm it is handed: reads a few fields.
class CountingDispatcher : public MessageDispatcher
{
public:
    void dispatchMessage(DEVICENOTICE* notice) override
    {
        seen += notice->nChannel + notice->nSubId + notice->strTime.size();
        ++calls;
    }
    int64_t seen = 0;
    int64_t calls = 0;
};

struct Environment
{
    Environment()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        ProgramDir::setOverride(dir.path());
        DatabaseFolder::setPath(dir.path());
        SecretBox::setSharedKeyFolder(dir.path() + "/keys");
        CoreClock::setSource([] { return int64_t{1'800'000'000}; });
        CDevManager::setShutdownWaitMs(0);
        // The queue's worker waits longer than any run: the pass is measured alone.
        OPDealWith::setStepIntervalMs(24 * 3600 * 1000);
        common = CCommon::GetInstance();
        BaseDataDatabase::instance()->open(dir.path() + "/basedata.db");
        EmailConfigRecord mail;
        std::strcpy(mail.mailHost, "127.0.0.1");
        std::strcpy(mail.mailReceiver, "ops@example.com");
        BaseDataDatabase::instance()->setEmailConfig(mail);
        center = MessageCenter::getInstance();
        for (CountingDispatcher& d : dispatchers) {
            center->registerDispatcher(&d);
        }
    }
    ~Environment()
    {
        MessageCenter::destroyInstance();
        OPDealWith::destroyInstance();
        AlarmSubscribeManage::destroyInstance();
        EventPlanDataTransferStation::destroyInstance();
        EventPlanManage::destroyInstance();
        BaseDataDatabase::release();
        LiveScreenManager::destroyInstance();
        CDevManager::DestroyInstance();
        CCommon::DestroyInstance();
        GlobalDataCenter::destroyInstance();
        PendingRecords::clear();
    }

    // Every channel subscribes motion (3) for business hours and the whole ATM family
    // (50); the actions are set for all or none.
    void subscribe(bool actions)
    {
        AlarmSubscribeManage* store = AlarmSubscribeManage::getInstance();
        WeekSchedule daytime = WeekSchedule::allDisarmed();
        for (int day = 0; day < 7; ++day) {
            std::memset(daytime.quarters + day * WeekSchedule::kQuartersPerDay + 32, WeekSchedule::kArmed, 40);
        }
        for (int device = 1; device <= kDevices; ++device) {
            for (int channel = 1; channel <= kChannelsPerDevice; ++channel) {
                EventPlanChannelData data;
                data.PDevice = device;
                data.WayNum = channel;
                data.Type = 1;
                data.State = 0;
                for (int type : {3, 50}) {
                    auto item = EventPlanItemPtr::create();
                    item->AlarmType = type;
                    item->Subscribed = true;
                    item->Times = type == 3 ? daytime : WeekSchedule::allArmed();
                    item->AlarmSound = actions;
                    item->SendMail = actions;
                    data.items.insert(type, item);
                }
                store->saveSubscription(device, data);
            }
        }
    }

    QTemporaryDir dir;
    CCommon* common = nullptr;
    MessageCenter* center = nullptr;
    CountingDispatcher dispatchers[5];
};

Environment* env = nullptr;

// The storm's records: channel by channel in turn, a mix of motion in and out of its
// hours, an ATM member taken through its family, video loss (not subscribed) and disk
// full (always taken).
std::vector<Dorv_Proto_t> stormRecords()
{
    std::vector<Dorv_Proto_t> records;
    records.reserve(kStormAlarms);
    const int types[] = {3, 3, 51, 2, 20};
    const char* times[] = {"2026-12-15 10:00:00", "2026-12-15 22:00:00"};
    for (int i = 0; i < kStormAlarms; ++i) {
        const int source = i % (kDevices * kChannelsPerDevice);
        Dorv_Proto_t r{};
        r.nMsgId = 801;
        r.nParam2 = types[i % 5];
        r.nParam3 = 1;
        r.nParam7 = source % kChannelsPerDevice;
        RecordText::put(r.szDevId, QString::number(source / kChannelsPerDevice + 1));
        RecordText::put(r.szText, times[(i / 5) % 2]);
        records.push_back(r);
    }
    return records;
}

void BM_FilterDecision(benchmark::State& state)
{
    env->subscribe(false);
    AlarmSubscribeManage* store = AlarmSubscribeManage::getInstance();
    const QString time = QStringLiteral("2026-12-15 10:00:00");
    const int types[] = {3, 51, 2, 20};
    int i = 0;
    int accepted = 0;
    for (auto _ : state) {
        const int source = i % (kDevices * kChannelsPerDevice);
        accepted += store->filterAlarm(source / kChannelsPerDevice + 1, source % kChannelsPerDevice + 1,
                                       types[i % 4], time);
        ++i;
    }
    benchmark::DoNotOptimize(accepted);
}
BENCHMARK(BM_FilterDecision)->Unit(benchmark::kNanosecond);

void BM_AlarmStorm(benchmark::State& state)
{
    env->subscribe(state.range(0) != 0);
    const std::vector<Dorv_Proto_t> records = stormRecords();
    double intakeNs = 0;
    double passNs = 0;
    int queued = 0;
    const int64_t callsBefore = env->dispatchers[0].calls;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const Dorv_Proto_t& r : records) {
            CCommon::OnNexcoreNotice(&r, nullptr);
        }
        const auto received = Clock::now();
        QMetaObject::invokeMethod(env->center, "onSlotDispatchAlarmMessage");
        const auto passed = Clock::now();
        intakeNs += std::chrono::duration<double, std::nano>(received - start).count();
        passNs += std::chrono::duration<double, std::nano>(passed - received).count();

        state.PauseTiming();
        queued = OPDealWith::getInstance()->queuedCount();
        OPDealWith::destroyInstance();  // the next pass starts with an empty queue
        OPDealWith::getInstance();      // and its worker already waiting
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["intake_ns_per_alarm"] = intakeNs / runs / kStormAlarms;
    state.counters["pass_ms"] = passNs / runs / 1e6;
    state.counters["pass_us_per_alarm"] = passNs / runs / 1e3 / kStormAlarms;
    state.counters["accepted"] = static_cast<double>(env->dispatchers[0].calls - callsBefore) / runs;
    state.counters["queued_operations"] = queued;
}
BENCHMARK(BM_AlarmStorm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env = new Environment();
    benchmark::RunSpecifiedBenchmarks();
    delete env;
    benchmark::Shutdown();
    return 0;
}
