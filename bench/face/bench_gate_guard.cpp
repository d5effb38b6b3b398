// The gate guard's own cost over MirelSDK's: pushes through the manager and the live table
// (with the table's and the panel's synchronous terminal queries) beside the same pushes into
// a no-op callback and the same queries through the Mrl_ calls; a 5,000-record query shown as
// its first page of 16 rows beside the same record and person queries alone. One run each;
// the ratios are the figures that count.
#include "CDevManager.h"
#include "CGateGuardManager.h"
#include "DatabaseFolder.h"
#include "DeviceRecords.h"
#include "GateGuardRealtime.h"
#include "GateSearchRightWidget.h"
#include "GlobalDataCenter.h"
#include "ProgramDir.h"
#include "QueryTable.h"
#include "RealtimeTable.h"
#include "support/face_terminal_peer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kPushes = 200;
constexpr size_t kPictureBytes = 200 * 1024;
constexpr int kRecords = 5000;
// A loopback address, shared by the simulated terminal and the gate's own listener, so the traffic
// stays on this machine.
const char kTerminal[] = "127.0.42.30";

// The surroundings all four benchmarks share: a temporary program folder, the simulated terminal
// and the picture it pushes. The folders are redirected first in the constructor, so each
// benchmark calls world() before it creates a manager.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<mirel_test::FaceTerminalPeer> peer;
    std::string picture;
    int listenPort = 0;
    World()
    {
        ProgramDir::setOverride(dir.path());
        DatabaseFolder::setPath(dir.path());
        QDir().mkpath(dir.path() + "/store");
        peer = std::make_unique<mirel_test::FaceTerminalPeer>(kTerminal);
        // Chosen once and used twice: the manager's benchmarks find it in config.ini, the others
        // hand it to Mrl_Init themselves.
        listenPort = test_tools::free_port(kTerminal);
        QSettings s(dir.path() + "/config.ini", QSettings::IniFormat);
        s.setValue("system/storepath", dir.path() + "/store");
        s.setValue("system/gateListenIp", kTerminal);
        s.setValue("system/gateListenPort", listenPort);
        // Writes the values to config.ini now, before a manager is created.
        s.sync();
        picture = peer->folder() + "/push.jpg";
        std::mt19937 rng(3);
        std::string bytes(kPictureBytes, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        // The temporary stream is closed at the end of this statement, so all 204,800 bytes are in
        // the file before a push names it.
        std::ofstream(picture, std::ios::binary) << bytes;
        peer->command("records " + std::to_string(kRecords) + " 1700000000000 1000 p1 p2");
        // The person's registered face, fetched once and then read from its file.
        QDir().mkpath(QString::fromStdString(peer->folder()) + "/ftp/faces");
        QImage face(64, 64, QImage::Format_RGB32);
        face.fill(Qt::darkCyan);
        face.save(QString::fromStdString(peer->folder()) + "/ftp/faces/0.jpg", "JPG");
    }
    // Device id 1 is the one the benchmarks pass to getDeviceById, startListen and
    // slotSetAlarmInfo; it has to stay the same in all of them.
    DeviceRecord device() const
    {
        DeviceRecord d;
        d.deviceId = 1;
        d.ip = kTerminal;
        d.port = peer->port();
        d.passwd = QString::fromStdString(peer->password());
        d.devclass = 4;
        return d;
    }
    // Each push gets its own time, one second after the last: i = 3 gives 1700000003000.
    void push(int i)
    {
        peer->command("attendance inline p1 type=face_0 time=" + std::to_string(1700000000000LL + i * 1000) +
                      " picture=" + picture);
    }
};

// Built on the first call, which comes from a benchmark body and so after main has created the
// QApplication. Later calls reuse the same terminal and port.
World& world()
{
    static World w;
    return w;
}

// Registers p1, the person push() names and the direct queries look up. It needs the handle of a
// login that has already been made. The structure starts zeroed, so fields not set here stay
// empty.
void addPerson(int64_t handle)
{
    Mrl_PersonInfo p{};
    std::strcpy(p.id, "p1");
    std::strcpy(p.name, "张三");
    std::strcpy(p.idcardNum, "1001");
    Mrl_PersonInfo out{};
    Mrl_PersonCreate(handle, &p, &out);
}

void BM_PushesThroughManagerAndLiveTable(benchmark::State& state)
{
    World& w = world();
    // The factory has to be in place before instance() is called, as that is where the manager
    // comes from.
    GateGuardService::setFactory([] { return new CGateGuardManager(); });
    CGateGuardManager* manager = CGateGuardManager::instance();
    manager->loginDevice(w.device());
    addPerson(manager->getDeviceById(1).llHandle);
    // Created before listening starts, so the table exists when the first event arrives.
    GateGuardRealtime live;
    manager->startListen(1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPushes; ++i) {
            w.push(i);
            // Each event is shown before the next push, as an operator would watch them.
            while (live.table()->rowCount() < std::min(i + 1, RealtimeTable::kMaxRows))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Seconds for the whole batch of 200 pushes, not for one; the no-op benchmark reports the
        // same unit of work.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["rows"] = live.table()->rowCount();
    GateGuardService::destroyInstance();
}

// Atomic, so the count holds whichever thread the SDK calls back on while the GUI thread polls it.
std::atomic<int> g_events{0};
void countEvent(int64_t, Mrl_EventRecord*, int64_t) { ++g_events; }

void BM_PushesIntoNoOpCallbackWithMrlQueries(benchmark::State& state)
{
    World& w = world();
    // Uses the same port as the manager's benchmarks, which is why each body ends with
    // destroyInstance or Mrl_UnInit before the next one begins.
    Mrl_Init(kTerminal, w.listenPort);
    // Set before Mrl_StartListen, so no event can arrive without being counted.
    Mrl_SetEventCallback(&countEvent, 0);
    int32_t step = 0;
    const std::string password = w.peer->password();
    const int64_t handle = Mrl_Login(kTerminal, w.peer->port(), "", password.c_str(), &step, 0, 3000);
    addPerson(handle);
    Mrl_StartListen(handle);
    for (auto _ : state) {
        g_events = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPushes; ++i) {
            w.push(i);
            // Polls with the same 5 ms processEvents call as the live table's benchmark, so the
            // waiting itself costs both sides alike.
            while (g_events.load() < i + 1)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The queries the manager, the table row and the panel make for one event.
            for (int q = 0; q < 2; ++q) {
                Mrl_PersonInfo person{};
                int32_t n = 1;
                Mrl_PersonQuery(handle, "p1", &person, &n);
            }
            // With the two person queries above, 200 pushes make 400 person queries and 200 face
            // queries.
            Mrl_FaceInfo face{};
            int32_t n = 1;
            Mrl_FaceQuery(handle, "p1", &face, &n);
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["events"] = g_events.load();
    Mrl_UnInit();
}

void BM_RecordQueryFirstPage(benchmark::State& state)
{
    World& w = world();
    GateGuardService::setFactory([] { return new CGateGuardManager(); });
    CGateGuardManager* manager = CGateGuardManager::instance();
    manager->loginDevice(w.device());
    GateSearchRightWidget results;
    Mrl_RecordQuery condition{};
    std::strcpy(condition.personId, "-1");
    condition.length = -1;
    // Begins at the same time value the terminal was given for its stored records, and spans one
    // day.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1700000000000LL);
    const QDateTime end = start.addDays(1);
    // The panel's record buffer is made by its first search; both sides are measured warm.
    results.slotSetAlarmInfo(1, &condition, start, end);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        results.slotSetAlarmInfo(1, &condition, start, end);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["rows"] = results.table()->rowCount();
    GateGuardService::destroyInstance();
}

void BM_RecordAndPersonQueriesAlone(benchmark::State& state)
{
    World& w = world();
    Mrl_Init(kTerminal, w.listenPort);
    int32_t step = 0;
    const std::string password = w.peer->password();
    const int64_t handle = Mrl_Login(kTerminal, w.peer->port(), "", password.c_str(), &step, 0, 3000);
    // Room for all 5,000 records, allocated outside the timed part.
    std::vector<Mrl_RecordInfo> records(kRecords);
    Mrl_RecordQuery condition{};
    std::strcpy(condition.personId, "-1");
    condition.length = -1;
    int32_t count = kRecords;
    Mrl_RecordPage warm{};
    // An untimed first query, matching the panel's untimed first search in the benchmark above.
    Mrl_RecordsQuery(handle, &condition, &warm, records.data(), &count);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Mrl_RecordPage page{};
        // The count is passed by address and may be changed by the query, so it is set back to the
        // buffer's size before each call.
        count = kRecords;
        Mrl_RecordsQuery(handle, &condition, &page, records.data(), &count);
        // Looks up the person of each of the first 16 records, one page of the panel, so the query
        // before it has to return at least 16.
        for (int i = 0; i < 16; ++i) {
            Mrl_PersonInfo person{};
            int32_t n = 1;
            Mrl_PersonQuery(handle, records[i].personId, &person, &n);
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["records"] = count;
    Mrl_UnInit();
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is constructed, since Qt picks its platform plugin
    // there. Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Registered in pairs, each program path followed by its bare SDK counterpart. Manual time is
    // needed because the bodies time themselves and report through SetIterationTime. One iteration
    // matters too: the live table's wait counts rows from an empty table, and rows left from an
    // earlier pass would satisfy it at once.
    for (auto* b : {benchmark::RegisterBenchmark("gate/pushes_manager_and_live_table", BM_PushesThroughManagerAndLiveTable),
                    benchmark::RegisterBenchmark("gate/pushes_noop_callback_and_mrl_queries",
                                                 BM_PushesIntoNoOpCallbackWithMrlQueries),
                    benchmark::RegisterBenchmark("gate/record_query_first_page", BM_RecordQueryFirstPage),
                    benchmark::RegisterBenchmark("gate/record_and_person_queries_alone",
                                                 BM_RecordAndPersonQueriesAlone)})
        b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The world is a static and outlives main, so the terminal is ended here while the
    // QApplication still exists. If a filter selected no benchmark, this call first builds the
    // world.
    world().peer.reset();
    ProgramDir::setOverride(QString());
    return 0;
}
