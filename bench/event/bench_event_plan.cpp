// The event plan editor at scale: Save of 1,000 channels x 20 alarm types x 2 links into
// db_subscribe.db (beside it the same rows inserted by the sqlite3 tool, one transaction
// per channel, in the same run, as a ratio), one field setter on a store of 5,000 channels,
// and opening the page's data (publishToEditor plus the store's map) at 5,000 channels.

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "EventPlanDataTransferStation.h"
#include "ProgramDir.h"
#include "SecretBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Not reset in main, so the folder outlives the singletons destroyed there and goes when static
// objects are destroyed.
std::unique_ptr<QTemporaryDir> g_dir;

// Builds one channel with the given number of alarm types, each linked to the given number of
// videos on the same device.
EventPlanChannelData channelRecord(int device, int way, int items, int links)
{
    EventPlanChannelData record;
    record.PDevice = device;
    record.WayNum = way;
    record.Type = 1;
    for (int t = 0; t < items; ++t) {
        auto item = EventPlanItemPtr::create();
        // Yields 2 to 5 for the first four items, 20 to 22 for the next three, then 181 upwards;
        // 20 items end at 193. The values must be distinct, because the type is the key in the
        // record's items and a repeat would replace an earlier item.
        item->AlarmType = t < 7 ? (t < 4 ? 2 + t : 20 + t - 4) : 181 + (t - 7);
        item->Subscribed = true;
        for (int l = 1; l <= links; ++l) {
            ChannelRecord link;
            link.myDevice = device;
            link.waynum = l + 10;
            link.style = 1;
            // The key is built from the same device, way and style as the link itself; with two
            // links the ways are 11 and 12.
            item->linkVideos.insert(CCommon::MakeChannelKey(device, l + 10, 1), link);
        }
        record.items.insert(item->AlarmType, item);
    }
    return record;
}

// Spreads the channels 64 to a device, both numbers starting at 1. Channel 63 is device 1, way 64,
// and channel 64 is device 2, way 1; a plan of 5,000 ends at device 79, way 8.
QMap<int, EventPlanChannelData> planOf(int channels, int items, int links)
{
    QMap<int, EventPlanChannelData> map;
    for (int c = 0; c < channels; ++c) {
        const int device = 1 + c / 64;
        const int way = 1 + c % 64;
        map.insert(CCommon::MakeChannelKey(device, way, 1), channelRecord(device, way, items, links));
    }
    return map;
}

// The same rows as a save of the plan writes, through the sqlite3 tool.
QString cliScript(const QMap<int, EventPlanChannelData>& plan)
{
    // An SQL blob literal of 672 bytes, two hex digits each, built once and reused for every
    // parameter row.
    const QString times = QStringLiteral("x'") + QString(QStringLiteral("af")).repeated(672) + QLatin1Char('\'');
    QString sql = QStringLiteral(
        "create table if not exists AlarmSubscribe(PGroup INT,PDevice INT,State INT,WayNum INT,Type INT);"
        "create table if not exists AlarmParameter(PGroup INT,PDevice INT,ChanID INT,AlarmType INT,Times BLOB,"
        "Subscribed INT,AlarmSound INT,MapFlickering INT,SendMail INT,AlarmPop INT,SavaRec INT,AlarmLevel INT);"
        "create table if not exists LinkVideo(BelongChanID INT,BelongAlarmType INT,ChanID INT,PGroup INT,"
        "EnableLive INT,EnableRec INT,recTime INT);\n");
    for (auto it = plan.constBegin(); it != plan.constEnd(); ++it) {
        // arg() fills every occurrence of a marker, so the channel key given once serves both
        // deletes that use %3. These tables have no index, so each delete scans the rows already
        // written and later channels cost more than early ones.
        sql += QStringLiteral("begin;delete from AlarmSubscribe where PDevice=%1 and WayNum=%2;"
                              "delete from AlarmParameter where ChanID=%3;delete from LinkVideo where BelongChanID=%3;"
                              "insert into AlarmSubscribe values(0,%1,-1,%2,1);")
                   .arg(it->PDevice)
                   .arg(it->WayNum)
                   .arg(it.key());
        for (const EventPlanItemPtr& item : it->items) {
            // With 20 types and 2 links, a channel takes 1 + 20 + 40 = 61 inserts, so 1,000
            // channels make 61,000 rows.
            sql += QStringLiteral("insert into AlarmParameter values(0,%1,%2,%3,%4,1,0,0,0,0,0,0);")
                       .arg(it->PDevice)
                       .arg(it.key())
                       .arg(item->AlarmType)
                       .arg(times);
            for (auto link = item->linkVideos.constBegin(); link != item->linkVideos.constEnd(); ++link) {
                sql += QStringLiteral("insert into LinkVideo values(%1,%2,%3,0,1,0,1);")
                           .arg(it.key())
                           .arg(item->AlarmType)
                           .arg(link.key());
            }
        }
        sql += QStringLiteral("commit;\n");
    }
    return sql;
}

// The time covers starting the tool, feeding it the script and waiting for its exit. Building the
// script is not included, since the caller passes it in finished.
double runCliMs(const QString& file, const QString& sql)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    p.waitForStarted();
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e6;
}

void BM_Save1000Channels(benchmark::State& state)
{
    const QMap<int, EventPlanChannelData> plan = planOf(1000, 20, 2);
    auto* store = EventPlanDataTransferStation::getInstance();
    double saveMs = 0;
    for (auto _ : state) {
        // Reloading the store counts towards the benchmark's own time but not towards save_ms,
        // whose timer starts afterwards.
        store->setPlanMap(plan);
        QElapsedTimer t;
        t.start();
        const bool ok = store->saveToSubscriptions();
        // Overwritten in each pass, so the counter and the ratio describe the last save, not an
        // average.
        saveMs = t.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(ok);
    }
    // A fresh folder makes the tool start from a database that does not exist yet.
    QTemporaryDir cliDir;
    const double cliMs = runCliMs(cliDir.filePath(QStringLiteral("cli.db")), cliScript(plan));
    state.counters["save_ms"] = saveMs;
    state.counters["cli_ms"] = cliMs;
    // Above 1 means the save took longer than the tool. The check avoids dividing by zero.
    state.counters["ratio"] = cliMs > 0 ? saveMs / cliMs : 0;
}

void BM_SetterAt5000Channels(benchmark::State& state)
{
    auto* store = EventPlanDataTransferStation::getInstance();
    store->setPlanMap(planOf(5000, 20, 2));
    // Device 40, way 8 is channel 39 * 64 + 7 = 2503 of the plan, about the middle, and type 3 is
    // its second item. Both must exist in the plan for the setter to have an item to work on.
    store->setCurrentChannel(CCommon::MakeChannelKey(40, 8, 1));
    store->setCurrentAlarmType(3);
    bool on = false;
    for (auto _ : state) {
        // The flag flips on each pass, so no call repeats the value of the one before.
        store->setItemFlag(on = !on, EventPlanDataTransferStation::FieldAlarmPop);
    }
}

void BM_OpenPageAt5000Channels(benchmark::State& state)
{
    // The committed subscriptions of 5,000 channels, in memory as after start-up.
    auto* subscriptions = AlarmSubscribeManage::getInstance();
    // Static, so that running the benchmark again in the same process, as with repetitions, does
    // not save the 5,000 channels a second time.
    static bool filled = false;
    if (!filled) {
        const QMap<int, EventPlanChannelData> plan = planOf(5000, 20, 2);
        for (const EventPlanChannelData& record : plan) {
            subscriptions->saveSubscription(1, record);
        }
        filled = true;
    }
    for (auto _ : state) {
        subscriptions->publishToEditor();
        benchmark::DoNotOptimize(EventPlanDataTransferStation::getInstance()->planMap().size());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_dir = std::make_unique<QTemporaryDir>();
    // The folders are redirected before any singleton is requested, so that their files go to the
    // temporary folder.
    DatabaseFolder::setPath(g_dir->path());
    ProgramDir::setOverride(g_dir->path());
    SecretBox::setSharedKeyFolder(g_dir->path() + "/key");
    CCommon::GetInstance();
    benchmark::RegisterBenchmark("event_plan/save_1000x20x2", BM_Save1000Channels)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("event_plan/setter_at_5000", BM_SetterAt5000Channels)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("event_plan/open_page_at_5000", BM_OpenPageAt5000Channels)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The singletons are torn down while the application object and the temporary folder still
    // exist.
    AlarmSubscribeManage::destroyInstance();
    EventPlanDataTransferStation::destroyInstance();
    CCommon::DestroyInstance();
    return 0;
}
