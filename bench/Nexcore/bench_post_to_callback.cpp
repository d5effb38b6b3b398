// Post-to-callback: records posted to Nexcore by 1, 4 or 16 threads and answered through the
// notice callback. Each record is a device action without a device id, which the data centre
// refuses at once, so it takes every hop a real request takes (router thread, data centre
// thread, output thread) without waiting on a device.
//
// Two ways of posting, each reporting records per second (items_per_second) and the median
// and 99th-percentile latency from PostMsg to the callback, in microseconds:
// - Burst: every thread posts its share of 4,000 records as fast as it can; the latency then
//   includes the wait behind the records queued before.
// - RoundTrip: every thread posts one record and waits for its answer before the next, so the
//   latency is the time of the hops themselves.
#include "INexcore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    std::vector<int64_t> postedNs;
    std::vector<int64_t> answeredNs;
    std::atomic<int> remaining{0};
    std::mutex mutex;
    std::condition_variable allAnswered;
};

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void OnNotice(const Dorv_Proto_t* record, void* user)
{
    auto* run = static_cast<Run*>(user);
    const int tag = record->nParam1;
    if (tag < 0 || static_cast<std::size_t>(tag) >= run->answeredNs.size())
        return;
    run->answeredNs[tag] = NowNs();
    if (run->remaining.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->allAnswered.notify_all();
    }
}

void BM_PostToCallbackBurst(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    constexpr int kRecordsPerIteration = 4000;
    const int perThread = kRecordsPerIteration / threads;
    const int total = perThread * threads;

    Run run;
    run.postedNs.assign(total, 0);
    run.answeredNs.assign(total, 0);
    InitNexcore();
    INexcore* nexcore = CreateNexcore();
    if (!nexcore || nexcore->Init(&OnNotice, &run) != 0) {
        state.SkipWithError("Nexcore did not start");
        DestroyNexcore(nexcore);
        return;
    }

    std::vector<double> latenciesUs;
    latenciesUs.reserve(static_cast<std::size_t>(total) * 16);
    for (auto _ : state) {
        run.remaining = total;
        std::vector<std::thread> posters;
        for (int t = 0; t < threads; ++t) {
            posters.emplace_back([&, t] {
                Dorv_Proto_t record;
                std::memset(&record, 0, sizeof(record));
                record.nMsgId = LOT_DataCenter_DeviceAction;
                for (int i = 0; i < perThread; ++i) {
                    const int tag = t * perThread + i;
                    record.nParam1 = tag;
                    run.postedNs[tag] = NowNs();
                    nexcore->PostMsg(&record, 0);
                }
            });
        }
        for (std::thread& poster : posters)
            poster.join();
        std::unique_lock<std::mutex> lock(run.mutex);
        run.allAnswered.wait(lock, [&] { return run.remaining.load() == 0; });
        lock.unlock();
        for (int i = 0; i < total; ++i)
            latenciesUs.push_back(static_cast<double>(run.answeredNs[i] - run.postedNs[i]) / 1000.0);
    }

    nexcore->Uninit();
    DestroyNexcore(nexcore);
    UninitNexcore();

    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * total);
    if (!latenciesUs.empty()) {
        std::sort(latenciesUs.begin(), latenciesUs.end());
        state.counters["median_us"] = latenciesUs[latenciesUs.size() / 2];
        state.counters["p99_us"] = latenciesUs[std::min(latenciesUs.size() - 1, latenciesUs.size() * 99 / 100)];
    }
}

BENCHMARK(BM_PostToCallbackBurst)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

// One answer slot per posting thread.
struct Slot {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int64_t answeredNs = 0;
};

struct RoundTrips {
    std::vector<Slot> slots;
    explicit RoundTrips(int threads) : slots(static_cast<std::size_t>(threads)) {}
};

void OnRoundTripNotice(const Dorv_Proto_t* record, void* user)
{
    auto* trips = static_cast<RoundTrips*>(user);
    const int tag = record->nParam1;
    if (tag < 0 || static_cast<std::size_t>(tag) >= trips->slots.size())
        return;
    Slot& slot = trips->slots[static_cast<std::size_t>(tag)];
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.answeredNs = NowNs();
    slot.done = true;
    slot.answered.notify_one();
}

void BM_PostToCallbackRoundTrip(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    constexpr int kTripsPerThread = 200;

    RoundTrips trips(threads);
    InitNexcore();
    INexcore* nexcore = CreateNexcore();
    if (!nexcore || nexcore->Init(&OnRoundTripNotice, &trips) != 0) {
        state.SkipWithError("Nexcore did not start");
        DestroyNexcore(nexcore);
        return;
    }

    std::vector<std::vector<double>> perThread(static_cast<std::size_t>(threads));
    for (auto _ : state) {
        std::vector<std::thread> posters;
        for (int t = 0; t < threads; ++t) {
            posters.emplace_back([&, t] {
                Slot& slot = trips.slots[static_cast<std::size_t>(t)];
                Dorv_Proto_t record;
                std::memset(&record, 0, sizeof(record));
                record.nMsgId = LOT_DataCenter_DeviceAction;
                record.nParam1 = t;
                for (int i = 0; i < kTripsPerThread; ++i) {
                    {
                        std::lock_guard<std::mutex> lock(slot.mutex);
                        slot.done = false;
                    }
                    const int64_t posted = NowNs();
                    nexcore->PostMsg(&record, 0);
                    std::unique_lock<std::mutex> lock(slot.mutex);
                    slot.answered.wait(lock, [&] { return slot.done; });
                    perThread[static_cast<std::size_t>(t)].push_back(
                        static_cast<double>(slot.answeredNs - posted) / 1000.0);
                }
            });
        }
        for (std::thread& poster : posters)
            poster.join();
    }

    nexcore->Uninit();
    DestroyNexcore(nexcore);
    UninitNexcore();

    std::vector<double> latenciesUs;
    for (const std::vector<double>& part : perThread)
        latenciesUs.insert(latenciesUs.end(), part.begin(), part.end());
    state.SetItemsProcessed(static_cast<int64_t>(latenciesUs.size()));
    if (!latenciesUs.empty()) {
        std::sort(latenciesUs.begin(), latenciesUs.end());
        state.counters["median_us"] = latenciesUs[latenciesUs.size() / 2];
        state.counters["p99_us"] = latenciesUs[std::min(latenciesUs.size() - 1, latenciesUs.size() * 99 / 100)];
    }
}

BENCHMARK(BM_PostToCallbackRoundTrip)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
