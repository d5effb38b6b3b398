// The face search's threshold filter on 10,240 records with all, half or none of them below
// the threshold, beside a plain loop that copies the kept records of the same array into a
// second one (same run, as ratio_to_copy); and the thumbnail view's grouping order of 10,240
// distinct person keys.

#include "FaceResultFilter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Shared by both benchmarks and by every buffer here, so the filter, the copy loop and the memcpy
// calls all cover the same number of records.
constexpr int kRecords = 10240;
constexpr int kThreshold = 60;

// Every record below the threshold (0), every other one (1), or none (2), in random places.
std::vector<Kelmar_FACE_RESULT> records(int pattern)
{
    std::vector<Kelmar_FACE_RESULT> out(kRecords);
    std::memset(out.data(), 0, sizeof(Kelmar_FACE_RESULT) * kRecords);
    // The fixed seed puts the low records in the same places on each run, so runs can be compared.
    std::mt19937 random(11);
    std::vector<int> below(kRecords, 0);
    for (int i = 0; i < kRecords; ++i)
        below[static_cast<size_t>(i)] = pattern == 0 ? 1 : pattern == 2 ? 0 : (i % 2);
    // Shuffling moves the flags but keeps their number: pattern 1 still has exactly 5,120 of
    // 10,240 below, without the regular alternation a branch predictor would learn.
    std::shuffle(below.begin(), below.end(), random);
    // Gives 59 or 70 around the threshold of 60. The copy loop keeps records at or above 60, so 70
    // stays and 59 goes.
    for (int i = 0; i < kRecords; ++i)
        out[static_cast<size_t>(i)].nSimilarity = below[static_cast<size_t>(i)] ? kThreshold - 1 : kThreshold + 10;
    return out;
}

double copyLoopSeconds(const std::vector<Kelmar_FACE_RESULT>& source)
{
    // Allocated before the clock starts, so the figure holds the comparisons and copies but not
    // the allocation.
    std::vector<Kelmar_FACE_RESULT> target(kRecords);
    const auto start = std::chrono::steady_clock::now();
    int kept = 0;
    for (int i = 0; i < kRecords; ++i) {
        if (source[static_cast<size_t>(i)].nSimilarity >= kThreshold)
            std::memcpy(&target[static_cast<size_t>(kept++)], &source[static_cast<size_t>(i)], sizeof(Kelmar_FACE_RESULT));
    }
    // Without these two calls the compiler could drop the copies, since nothing reads target
    // afterwards.
    benchmark::DoNotOptimize(target.data());
    benchmark::DoNotOptimize(kept);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ThresholdFilter(benchmark::State& state)
{
    const std::vector<Kelmar_FACE_RESULT> original = records(static_cast<int>(state.range(0)));
    std::vector<Kelmar_FACE_RESULT> work(kRecords);
    double filterSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Refills the array outside the timed part, so each pass filters the same mix whatever the
        // previous call left in it.
        std::memcpy(work.data(), original.data(), sizeof(Kelmar_FACE_RESULT) * kRecords);
        state.ResumeTiming();
        // A clock of its own around the call alone, the same kind copyLoopSeconds uses, so the two
        // sums can be divided by each other.
        const auto start = std::chrono::steady_clock::now();
        const int kept = faceresults::keepAtLeast(work.data(), kRecords, kThreshold);
        filterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(kept);
        state.PauseTiming();
        copySeconds += copyLoopSeconds(original);
        state.ResumeTiming();
    }
    state.counters["filter_ms"] = benchmark::Counter(filterSeconds * 1000 / state.iterations());
    state.counters["copy_ms"] = benchmark::Counter(copySeconds * 1000 / state.iterations());
    // Both sums cover the same number of passes, so their quotient needs no division by the
    // iterations; a zero copy time gives 0 instead of a division by zero.
    state.counters["ratio_to_copy"] = benchmark::Counter(copySeconds > 0 ? filterSeconds / copySeconds : 0);
}
BENCHMARK(BM_ThresholdFilter)->Arg(0)->Arg(1)->Arg(2)->ArgName("all_half_none_below")->Unit(benchmark::kMillisecond);

void BM_GroupOrder(benchmark::State& state)
{
    QMap<QString, QList<Kelmar_FACE_RESULT>> groups;
    Kelmar_FACE_RESULT r;
    std::memset(&r, 0, sizeof r);
    std::mt19937 random(5);
    // A number drawn twice would append to an existing group, so the "groups" counter reports the
    // real number of keys.
    for (int i = 0; i < kRecords; ++i)
        groups[QStringLiteral("p%1").arg(random())].append(r);
    for (auto _ : state) {
        QStringList keys = faceresults::groupOrder(groups);
        benchmark::DoNotOptimize(keys);
    }
    state.counters["groups"] = benchmark::Counter(groups.size());
}
BENCHMARK(BM_GroupOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
