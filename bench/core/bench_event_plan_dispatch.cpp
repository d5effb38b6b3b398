// Event-plan dispatch and linkage per alarm: 10,000 bindings, one armed plan whose decoder
// links put 36 sources on each of 32 scene decoders. Each alarm finds its binding, tests the
// schedule and builds 32 polling lists and 32 split blocks; the posts are kept by a recording
// interface object (never sent), and their blocks freed outside the timing.
//
// Reported: time per alarm, bytes of the blocks allocated per alarm, and the process's peak
// resident memory.

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "DatabaseFolder.h"
#include "DeviceNotice.h"
#include "EventPlanManage.h"
#include "MessageCenter.h"
#include "ProgramDir.h"
#include "SecretBox.h"
#include "eventplan/SqlEventPlanDatabase.h"
#include "support/RecordingNexcore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

// Binding ids run from 1 to kBindings: prepare() makes the first 9,999 with one recursive insert
// and writes the last one by itself for the alarm.
constexpr int kBindings = 10000;
constexpr int kDecoders = 32;
constexpr int kSources = 36;
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<QTemporaryDir> g_keys;
// Null until the factory set in prepare() has run. freePosts() and the benchmark loop use it
// without a test, so the interface must exist before the first dispatch.
RecordingNexcore* g_recorder = nullptr;

bool runTool(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!p.waitForStarted())
        return false;
    p.write(sql.toUtf8());
    // End of input is what makes the tool finish; with the channel left open, the wait without a
    // time limit below would not return.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitCode() == 0;
}

// Gives the four bytes of the id in the host's memory order, ready for an SQL blob literal. On a
// little-endian machine 5000 (0x1388) becomes 88130000.
QString idHex(int32_t id)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&id), 4).toHex());
}

bool prepare()
{
    g_dir = std::make_unique<QTemporaryDir>();
    g_keys = std::make_unique<QTemporaryDir>();
    ProgramDir::setOverride(g_dir->path());
    DatabaseFolder::setPath(g_dir->path());
    SecretBox::setSharedKeyFolder(g_keys->path());
    QStringList sql;
    // The tables come from the program's own statements, so the bench follows its schema; the tool
    // needs a semicolon after each.
    for (const QString& s : SqlEventPlanDatabase::tableStatements())
        sql << s + ";";
    // One transaction holds all the inserts; otherwise each of the 1,152 link rows below would pay
    // for its own commit.
    sql << "begin;";
    sql << QStringLiteral("insert into EventPlan values(1,'bench',3,1,X'%1',1,'');")
               .arg(QString::fromLatin1(QByteArray(672, char(0xAF)).toHex()));
    // Bindings of devices 1..1000, channels 1..10; the alarm's binding is the last one.
    sql << QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                          "insert into EPChannel select i+1, 2, 0, 1 + i / 10, 1 + i % 10, 3, NULL, NULL from n;")
               .arg(kBindings - 2);
    // Device 2000 lies outside the generated range, so no other binding names the device of the
    // notice.
    sql << QStringLiteral("insert into EPChannel values(%1,1,0,2000,1,3,NULL,NULL);").arg(kBindings);
    int row = 1;
    for (int d = 0; d < kDecoders; ++d) {
        for (int s = 0; s < kSources; ++s) {
            const int source = 3000 + s;
            // The first row has source 3000, the number 30000011 and decoder 5000; the last, row
            // 1152, has source 3035 and decoder 5031.
            sql << QStringLiteral("insert into EPLinkSlave values(%1,1,%2,%3,X'%4');")
                       .arg(row++)
                       .arg(source * 10000 + 1 * 10 + 1)
                       .arg(source)
                       .arg(idHex(5000 + d));
        }
    }
    sql << "commit;";
    if (!runTool(g_dir->filePath("db_eventplan.db"), sql.join('\n')))
        return false;
    CCommon::SetNexcoreFactory([] {
        g_recorder = new RecordingNexcore();
        g_recorder->swallowPosts(true);
        return g_recorder;
    });
    CDevManager* registry = CDevManager::GetInstance();
    // These ids must equal the source ids written into EPLinkSlave above.
    for (int s = 0; s < kSources; ++s) {
        DeviceRecord d;
        d.deviceId = 3000 + s;
        d.name = QStringLiteral("cam%1").arg(s);
        d.ip = QStringLiteral("10.0.%1.%2").arg(s / 200).arg(s % 200);
        d.port = 8000;
        d.user = "admin";
        d.passwd = "secret";
        d.devclass = 1;
        registry->AddDevice(d, true);
    }
    // The decoder ids must equal those that idHex() wrote into the link rows.
    for (int dec = 0; dec < kDecoders; ++dec) {
        DeviceRecord d;
        d.deviceId = 5000 + dec;
        d.name = QStringLiteral("wall%1").arg(dec);
        d.devclass = 2;
        d.devstyle = "SCD-36";
        registry->AddDevice(d, true);
    }
    return true;
}

// Frees the blocks of the recorded posts, then empties the record. Without the clearing, the next
// call would free the same blocks again and the benchmark's count of posts would grow with each
// alarm.
void freePosts()
{
    for (const auto& p : g_recorder->posts()) {
        // For these two messages nParam4 carries the address of a block; other posts are left
        // alone.
        if (p.record.nMsgId == LOT_Decode_SetSplit || p.record.nMsgId == LOT_Decode_PollingControl)
            freeNexcoreBlock(reinterpret_cast<void*>(p.record.nParam4));
    }
    g_recorder->clearPosts();
}

void BM_EventPlanDispatch(benchmark::State& state)
{
    EventPlanManage* plans = EventPlanManage::getInstance();
    auto* notice = new DEVICENOTICE();
    // The same notice is dispatched in every iteration, so the benchmark holds its own reference
    // until the loop is over.
    notice->AddRef();
    notice->nMsgId = LOT_Alarm_DeviceAlarm;
    notice->strDevId = QStringLiteral("2000");
    notice->nChannel = 1;
    notice->nSubId = 3;
    notice->strTime = QStringLiteral("2026-03-02 10:00:00");
    size_t bytes = 0;
    for (auto _ : state) {
        plans->dispatchMessage(notice);
        state.PauseTiming();
        const auto posts = g_recorder->posts();
        // Starts again at each alarm, so the counter shows one alarm and not a sum. With 32 posts
        // of each kind it is 32 * 1267620 + 32 * 132 = 40,568,064 bytes.
        bytes = 0;
        for (const auto& p : posts)
            bytes += p.record.nMsgId == LOT_Decode_PollingControl ? 1267620 : p.record.nMsgId == LOT_Decode_SetSplit ? 132 : 0;
        // One polling list and one split block per decoder make 64 posts.
        if (posts.size() != 2 * kDecoders)
            state.SkipWithError("not every decoder got its commands");
        // Leaves the addresses in the local copy of the posts dangling, so it has to follow the
        // last use of that copy.
        freePosts();
        state.ResumeTiming();
    }
    notice->Release();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["bytes_per_alarm"] = static_cast<double>(bytes);
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process, preparation included, but
    // without the sqlite3 child.
    state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_EventPlanDispatch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    if (!prepare()) {
        std::fprintf(stderr, "the sqlite3 tool could not build the file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The singletons go before main returns, while the temporary folders still exist; those are
    // removed with the static pointers afterwards.
    EventPlanManage::destroyInstance();
    MessageCenter::destroyInstance();
    CDevManager::DestroyInstance();
    CCommon::DestroyInstance();
    return 0;
}
