// The start-up pieces: file log, crash dump name and writing, single-instance guard with a
// stale segment, the cloud-service file switch, the language list and the record types.
#include "support/ShellTestSupport.h"

#include "alarm/EventDBInfo.h"
#include "basedata/BaseDataRecords.h"
#include "language/LanguageManage.h"
#include "records/PlayData.h"
#include "records/ShellRecords.h"
#include "CustomThread.h"
#include "ThreadSignalStack.h"
#include "startup/BacktraceLibrary.h"
#include "startup/CrashFilter.h"
#include "startup/FileLog.h"
#include "startup/SingleInstance.h"
#include "startup/StartupFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaType>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <sys/stat.h>
#include <sys/shm.h>
#include <sys/sem.h>
#include <sys/ipc.h>
#include <QSharedMemory>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <cstdio>
#include <cstring>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(FileLogLines, MessagesAreTakenVerbatim)
{
    struct Case
    {
        QtMsgType type;
        const char* file;
        int line;
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        {QtDebugMsg, "a.cpp", 12, "hello", "Debug: File:(a.cpp) Line:(12) hello (2026-01-02 03:04:05)"},
        {QtCriticalMsg, "b.cpp", 7, "value %1 and %2", "Critical: File:(b.cpp) Line:(7) value %1 and %2 (2026-01-02 03:04:05)"},
        {QtFatalMsg, nullptr, 0, "%3 first", "Fatal: File:() Line:(0) %3 first (2026-01-02 03:04:05)"},
        // Warnings and information messages have no level word (and are never written).
        {QtWarningMsg, "%1.cpp", 1, "w", " File:(%1.cpp) Line:(1) w (2026-01-02 03:04:05)"},
        {QtInfoMsg, "c.cpp", 2, "i", " File:(c.cpp) Line:(2) i (2026-01-02 03:04:05)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileLog::formatLine(c.type, c.file, c.line, QString::fromUtf8(c.message),
                                      QStringLiteral("2026-01-02 03:04:05")),
                  QString::fromUtf8(c.expected));
    }
}

TEST(FileLogLines, PerPictureLinesOnlyWithTheDebugSetting)
{
    QLoggingCategory picture("orvane.picture", QtInfoMsg);
    EXPECT_FALSE(picture.isDebugEnabled()) << "off by default";
    struct Case { int setting; bool enabled; } cases[] = {{1, true}, {0, false}, {2, false}, {1, true}, {-1, false}};
    for (const Case& c : cases) {
        FileLog::applyDebugSetting(c.setting);
        EXPECT_EQ(picture.isDebugEnabled(), c.enabled) << c.setting;
        EXPECT_TRUE(picture.isWarningEnabled());
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST(FileLogLines, TheHandlerWritesOnlyTvWallTracesFromEveryThread)
{
    QTemporaryDir dir;
    FileLog::setFolder(dir.path());
    EXPECT_FALSE(FileLog::installIfEnabled(0));
    EXPECT_FALSE(FileLog::installIfEnabled(2));
    QMessageLogContext context("x.cpp", 5, "f", "default");
    struct Case
    {
        QtMsgType type;
        const char* message;
        bool written;
    };
    const Case cases[] = {
        {QtWarningMsg, "TvWall warning", false},
        {QtInfoMsg, "TvWall info", false},
        {QtDebugMsg, "no tag", false},
        {QtCriticalMsg, "tvwall in lower case", false},
        {QtDebugMsg, "TvWall scene %1", true},
        {QtCriticalMsg, "the TvWall failed", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileLog::isLogged(c.type, QString::fromUtf8(c.message)), c.written) << c.message;
        FileLog::fileMessageHandler(c.type, context, QString::fromUtf8(c.message));
    }
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([t, &context] {
            for (int i = 0; i < 50; ++i) {
                FileLog::fileMessageHandler(QtDebugMsg, context, QStringLiteral("TvWall thread %1 line %2").arg(t).arg(i));
                FileLog::fileMessageHandler(QtDebugMsg, context, QStringLiteral("thread %1 line %2").arg(t).arg(i));
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    const QStringList lines = readAll(FileLog::filePath()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 202);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Debug: File:(x.cpp) Line:(5) TvWall scene %1 (")));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Critical: File:(x.cpp) Line:(5) the TvWall failed (")));
    const QRegularExpression whole(QStringLiteral(
        R"(^Debug: File:\(x\.cpp\) Line:\(5\) TvWall thread \d line \d+ \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\)$)"));
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(whole.match(lines[i]).hasMatch()) << lines[i].toStdString();
    FileLog::setFolder(QString());
}

TEST(CrashDump, NamesFollowTheLocalTime)
{
    struct Case
    {
        long long utc;
        long offset;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "19700101000000.dmp"},
        {1700000000, 0, "20231114221320.dmp"},
        {1700000000, 3600, "20231114231320.dmp"},
        {1709164800, 0, "20240229000000.dmp"},          // leap day
        {1735689599, 0, "20241231235959.dmp"},
        {1735689599, 1, "20250101000000.dmp"},          // offset crosses the year
        {0, -3600, "19691231230000.dmp"},
        {4102444800LL, 28800, "21000101080000.dmp"},
    };
    for (const Case& c : cases) {
        char out[24] = {};
        CrashFilter::dumpName(c.utc, c.offset, out);
        EXPECT_STREQ(out, c.name) << c.utc << " " << c.offset;
    }
    // The same as Qt's local time now.
    const QDateTime now = QDateTime::currentDateTime();
    char out[24] = {};
    CrashFilter::dumpName(now.toSecsSinceEpoch(), now.offsetFromUtc(), out);
    EXPECT_EQ(QString::fromLatin1(out), now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".dmp"));
}

TEST(CrashDump, AFatalSignalLeavesOnePrivateDump)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CrashFilter::install(dir.path());
        ::raise(SIGSEGV);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the process still ends by the signal";
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    }
    const QStringList dumps = QDir(dir.path()).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{14}\.dmp$)")).match(dumps[0]).hasMatch());
    const QString path = dir.filePath(dumps[0]);
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    const QString text = readAll(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("signal %1 ").arg(SIGSEGV))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("backtrace:\n")));
    EXPECT_GT(text.count(QLatin1Char('\n')), 3) << "frames follow";
}

// Recursion until the stack runs out; the volatile page keeps every frame.
volatile int g_stopRecursion = 0;
int ExhaustStack(int depth)
{
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    if (g_stopRecursion)
        return page[0];
    return ExhaustStack(depth + 1) + page[0];
}

// The process runs without the sanitizer's own signal stack on this thread, as a plain
// build does, unless the stack in place is one the program made.
void DropForeignSignalStack()
{
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size != orvane::kThreadSignalStackBytes) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
}

// Waits for the child; the dump it left, or "" when there is none.
QString DumpOfCrashedChild(pid_t child, const QString& folder)
{
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    const QStringList dumps = QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    return dumps.size() == 1 ? readAll(QDir(folder).filePath(dumps[0])) : QString();
}

// The backtrace library's signal stack stays mapped however often it is closed: a stack
// overflow after that still ends in a dump.
TEST(CrashDump, AStackOverflowAfterTheBacktraceLibraryIsClosedStillLeavesADump)
{
    QTemporaryDir dir;
    const QString folder = QCoreApplication::applicationDirPath();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DropForeignSignalStack();
        if (!BacktraceLibrary::load(folder).isEmpty())
            ::_exit(4);
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("libbacktrace.so")));
        if (void* again = ::dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD)) {
            ::dlclose(again);
            ::dlclose(again);  // the load's own reference too
        }
        CrashFilter::install(dir.path());
        ExhaustStack(0);
        ::_exit(3);
    }
    const QString text = DumpOfCrashedChild(child, dir.path());
    EXPECT_TRUE(text.startsWith(QStringLiteral("signal %1 ").arg(SIGSEGV))) << text.toStdString();
}

// A worker thread of the program has a signal stack of its own: its stack overflow ends in a
// dump too.
TEST(CrashDump, AWorkerThreadThatOverflowsItsStackLeavesADump)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CrashFilter::install(dir.path());
        CustomThread worker;
        worker.setFunction([](void*) {
            DropForeignSignalStack();
            ExhaustStack(0);
        }, nullptr);
        worker.startThread();
        worker.stopThread();
        ::_exit(3);
    }
    const QString text = DumpOfCrashedChild(child, dir.path());
    EXPECT_TRUE(text.startsWith(QStringLiteral("signal %1 ").arg(SIGSEGV))) << text.toStdString();
}

// System V names a segment and its lock by ftok() of their key files: the file's device and the
// low 16 bits of its inode. The file system hands a freed inode out again at once, and another
// process's segment (a test of another binary, a program run killed with its segment left
// behind) may stand under the name a new key file gets. A key of a test's own has key files whose
// names no segment or lock holds yet; the files are made here, and Qt takes them as they are.
// Files that name a taken key are kept until a free one is found, so that their inodes are not
// handed out again meanwhile.
QString uniqueKey()
{
    QStringList taken;
    QString found;
    for (int attempt = 0; attempt < 64 && found.isEmpty(); ++attempt) {
        const QString key = QStringLiteral("orvane-test-") + QUuid::createUuid().toString(QUuid::Id128);
        const QString memoryFile = QSharedMemory(key).nativeKey();
        QString lockFile = memoryFile;
        lockFile.replace(QStringLiteral("qipc_sharedmemory_"), QStringLiteral("qipc_systemsem_"));
        bool free = true;
        for (const QString& file : {memoryFile, lockFile}) {
            QFile(file).open(QIODevice::WriteOnly);
            taken << file;
            const key_t name = ::ftok(QFile::encodeName(file).constData(), 'Q');
            const bool memoryFree = file == memoryFile ? ::shmget(name, 0, 0) == -1 : ::semget(name, 1, 0) == -1;
            free = free && name != -1 && memoryFree;
        }
        if (free) {
            taken.removeAll(memoryFile);
            taken.removeAll(lockFile);
            found = key;
        }
    }
    for (const QString& file : taken)
        QFile::remove(file);
    return found;
}

// Runs body in a forked child, another process as a second program instance is; a success
// when the child exits with 0, which it does when body returns true.
template <typename Body>
::testing::AssertionResult ChildSucceeds(Body body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return ::testing::AssertionFailure() << "fork failed";
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "waitpid failed";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the child ended with status " << status;
    return ::testing::AssertionSuccess();
}

// The process dies holding the segment, as a crashed instance does: its holder is never
// released or destroyed. What its acquire gave, when not the segment, is on its stderr.
bool DieHoldingTheSegment(const QString& key)
{
    auto* holder = new SingleInstance(key);
    const SingleInstance::Result result = holder->acquire();
    if (result != SingleInstance::Acquired)
        fprintf(stderr, "the dying instance's acquire gave %d (1 refused, 2 failed) under %s\n", int(result),
                qPrintable(key));
    return result == SingleInstance::Acquired;
}

// A new instance takes the segment and holds it.
void ExpectTakesTheSegment(const QString& key)
{
    SingleInstance after(key);
    EXPECT_EQ(after.acquire(), SingleInstance::Acquired);
    EXPECT_TRUE(after.holds());
    after.release();
}

TEST(SingleInstanceGuard, ASecondHolderIsRefusedAndARestartIsNot)
{
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_EQ(first.acquire(), SingleInstance::Acquired);

    // Another process (a fork) is refused while the first holds the segment.
    EXPECT_TRUE(ChildSucceeds([&key] {
        SingleInstance second(key);
        return second.acquire() == SingleInstance::Refused;
    })) << "the second instance was not refused";

    first.release();
    SingleInstance next(key);
    EXPECT_EQ(next.acquire(), SingleInstance::Acquired) << "a released segment does not refuse";
    next.release();
}

TEST(SingleInstanceGuard, ASegmentLeftByADeadInstanceDoesNotRefuse)
{
    const QString key = uniqueKey();
    ASSERT_TRUE(ChildSucceeds([&key] { return DieHoldingTheSegment(key); }));

    ExpectTakesTheSegment(key);
}

// The key file of a segment lives in the temporary folder, which a new run may hand out
// afresh: a dead instance's segment then still stands under the key while its file is gone,
// and the file made anew (on a file system that reuses the freed inode) names it again.
TEST(SingleInstanceGuard, ASegmentLeftByADeadInstanceIsTakenOverWhenItsKeyFileIsGone)
{
    const QString key = uniqueKey();
    ASSERT_TRUE(ChildSucceeds([&key] { return DieHoldingTheSegment(key); }));
    QSharedMemory probe(key);
    const QByteArray keyFile = QFile::encodeName(probe.nativeKey());
    struct stat before {};
    ASSERT_EQ(::stat(keyFile.constData(), &before), 0);
    const key_t segmentKey = ::ftok(keyFile.constData(), 'Q');
    ASSERT_NE(segmentKey, -1);
    const int dead = ::shmget(segmentKey, 0, 0);
    ASSERT_NE(dead, -1);
    struct shmid_ds deadInfo {};
    ASSERT_EQ(::shmctl(dead, IPC_STAT, &deadInfo), 0);
    ASSERT_EQ(::unlink(keyFile.constData()), 0);

    ExpectTakesTheSegment(key);
    // A new key file of another inode names another segment, and the dead instance's is never
    // reached again: the test removes it, the one its child made, so that it leaves nothing.
    struct shmid_ds now {};
    if (::shmctl(dead, IPC_STAT, &now) == 0 && now.shm_cpid == deadInfo.shm_cpid && now.shm_nattch == 0)
        ::shmctl(dead, IPC_RMID, nullptr);
    QFile::remove(probe.nativeKey());
}

TEST(CloudServiceFile, SwitchedByTheSetting)
{
    struct Case
    {
        int setting;
        bool open, closed;           // present before
        bool openAfter, closedAfter; // present after
    };
    const Case cases[] = {
        {1, false, true, true, false}, {0, true, false, false, true}, {2, true, false, false, true},
        {1, true, true, true, true},   {0, true, true, true, true},   {1, false, false, false, false},
        {1, true, false, true, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString open = dir.filePath(QStringLiteral("vantor.ini"));
        const QString closed = dir.filePath(QStringLiteral("vantor_closed.ini"));
        if (c.open)
            QFile(open).open(QIODevice::WriteOnly);
        if (c.closed)
            QFile(closed).open(QIODevice::WriteOnly);
        StartupFiles::switchCloudServiceFile(dir.path(), c.setting);
        EXPECT_EQ(QFile::exists(open), c.openAfter) << c.setting << c.open << c.closed;
        EXPECT_EQ(QFile::exists(closed), c.closedAfter) << c.setting << c.open << c.closed;
    }
}

TEST(Languages, TheBuiltChineseTranslationLoads)
{
    // The build puts the compiled translation and the language list beside the programs.
    const QString bin = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(QFile::exists(bin + QStringLiteral("/language/orvane_zh_CN.qm"))) << "the translations were not built";
    LanguageManage manager(bin);
    ASSERT_GE(manager.languageEntries().size(), 4);
    // Every file the Chinese entry lists loads: the shell's texts, the resource pages' and the
    // other pages' of their own.
    const int listed = manager.languageEntries().at(1).split(QLatin1Char('-')).size() - 1;
    ASSERT_GE(listed, 2);
    ASSERT_EQ(manager.installLanguage(1), listed);
    EXPECT_EQ(QCoreApplication::translate("LoginWindow", "Login"), QString::fromUtf8("登录"));
    EXPECT_EQ(QCoreApplication::translate("ContentWidget", "Realtime Video"), QString::fromUtf8("实时视频"));
    EXPECT_EQ(QCoreApplication::translate("ResourceManege", "Resource Management"), QString::fromUtf8("资源管理"));
    EXPECT_EQ(QCoreApplication::translate("EventPlanWidget", "Save alarm data successful!"),
              QString::fromUtf8("保存报警数据成功！"));
    EXPECT_EQ(QCoreApplication::translate("DownloadDetailWidget", "Start All"), QString::fromUtf8("全部开始"));
    EXPECT_EQ(QCoreApplication::translate("EventCenterWidget", "Event Center"), QString::fromUtf8("事件中心"));
    // The live view, the core's alarm types, the shared widgets, the face pages and the plan
    // configuration have translator files of their own.
    EXPECT_EQ(QCoreApplication::translate("MonitorWidget", "PTZ"), QString::fromUtf8("云台"));
    EXPECT_EQ(QCoreApplication::translate("RealCtrlBar", "Save Viewer"), QString::fromUtf8("保存视图"));
    EXPECT_EQ(QCoreApplication::translate("EventPlanManage", "Motion Detect"), QString::fromUtf8("移动侦测"));
    EXPECT_EQ(QCoreApplication::translate("lockscreen", "UNLOCK"), QString::fromUtf8("解锁"));
    EXPECT_EQ(QCoreApplication::translate("GateGuardWidget", "Gate Guard"), QString::fromUtf8("门禁"));
    EXPECT_EQ(QCoreApplication::translate("PlanViewBar", "New View Plan"), QString::fromUtf8("新建预案"));
}

TEST(Languages, EntriesCountLinesButComments)
{
    const QStringList entries = LanguageManage::parseLanguageList(
        "# comment\nEnglish\nChinese-a.qm-b.qm\r\n\n#x\nRussian-c.qm\n");
    EXPECT_EQ(entries, (QStringList{QStringLiteral("English"), QStringLiteral("Chinese-a.qm-b.qm"), QString(),
                                    QStringLiteral("Russian-c.qm")}));

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("language"));
    QFile ini(dir.filePath(QStringLiteral("language.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("English\nBroken-missing.qm-../../etc/passwd\n");
    ini.close();
    LanguageManage manager(dir.path());
    EXPECT_EQ(manager.installLanguage(0), 0);  // an entry without files
    EXPECT_EQ(manager.installLanguage(1), 0);  // files missing, and no way out of the folder
    EXPECT_EQ(manager.installLanguage(2), -1); // no such entry
    EXPECT_EQ(manager.installLanguage(-1), -1);
    EXPECT_EQ(LanguageManage(dir.filePath(QStringLiteral("nowhere"))).installLanguage(0), -1);
    // The read error is kept for the start-up message; a file that was read leaves none.
    EXPECT_TRUE(manager.readError().isEmpty());
    const LanguageManage missing(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(missing.readError().isEmpty());
    EXPECT_TRUE(missing.languageEntries().isEmpty());
}

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void play(PLAYDATA data);
    void event(EventDBInfo& info);
};

class Receiver : public QObject
{
    Q_OBJECT
public slots:
    void onPlay(PLAYDATA data)
    {
        got = data;
        thread = QThread::currentThread();
    }
    void onEvent(EventDBInfo& info) { eventId = info.id; }

public:
    PLAYDATA got;
    QThread* thread = nullptr;
    int eventId = 0;
};

TEST(RecordTypes, QueuedSignalsCarryTheRecords)
{
    registerSignalMetaTypes();
    registerSignalMetaTypes(); // twice changes nothing
    for (const char* name : {"PRESETPOINTBIND", "EventDBInfo", "QTreeWidgetItem", "MapDevDBInfo", "MapDBInfo",
                             "SearchEventInfo", "QTableWidgetItem", "PLAYDATA", "RecordAttribute", "TaskDownInfo"}) {
        const int id = QMetaType::type(name);
        EXPECT_NE(id, QMetaType::UnknownType) << name;
        EXPECT_EQ(QMetaType::type((QByteArray(name) + '&').constData()), id) << name;
    }
    EXPECT_EQ(QMetaType::type("QVariant"), int(QMetaType::QVariant));

    Emitter emitter;
    Receiver receiver;
    QThread worker;
    emitter.moveToThread(&worker);
    QObject::connect(&emitter, &Emitter::play, &receiver, &Receiver::onPlay, Qt::QueuedConnection);
    ASSERT_TRUE(QObject::connect(&emitter, SIGNAL(event(EventDBInfo&)), &receiver, SLOT(onEvent(EventDBInfo&)),
                                 Qt::QueuedConnection));
    worker.start();
    PLAYDATA sent;
    sent.hwd = 0x1234567890;
    sent.bitType = 1;
    sent.wayNum = 2;
    sent.deviceId = 3;
    sent.winIndex = 4;
    sent.vscreenId = 5;
    sent.groupId = 6;
    QMetaObject::invokeMethod(&emitter, [&] {
        emit emitter.play(sent);
        EventDBInfo info;
        info.id = 77;
        emit emitter.event(info);
    });
    ASSERT_TRUE(shelltest::waitFor([&] { return receiver.thread != nullptr && receiver.eventId == 77; }));
    worker.quit();
    worker.wait();
    EXPECT_EQ(receiver.thread, QThread::currentThread());
    EXPECT_EQ(std::memcmp(&receiver.got, &sent, sizeof sent), 0);
}

TEST(RecordTypes, RecordAttributeLayout)
{
    const RecordAttribute r = makeTimeRangeRecord(1000, 2000);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    EXPECT_EQ(sizeof r, 616u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[96] | (bytes[97] << 8), 616);
    std::int64_t start = 0;
    std::memcpy(&start, bytes + 16, 8);
    EXPECT_EQ(start, 1000);
    RecordAttribute zero;
    const auto* z = reinterpret_cast<const unsigned char*>(&zero);
    EXPECT_TRUE(std::all_of(z, z + sizeof zero, [](unsigned char b) { return b == 0; }));
    SearchEventInfo search;
    EXPECT_EQ(search.alarmType, 0);
    EXPECT_TRUE(search.channels.isEmpty());
}

// A new download task spans no time: it starts and ends at the moment it is made, and its
// spare time is null. Many tasks in a row, so that some are made across a clock tick.
TEST(RecordTypes, ANewDownloadTaskStartsAndEndsAtTheSameMoment)
{
    const QDateTime before = QDateTime::currentDateTime();
    int unequal = 0;
    for (int i = 0; i < 200000; ++i) {
        const TaskDownInfo task;
        if (task.startTime != task.stopTime)
            ++unequal;
    }
    EXPECT_EQ(unequal, 0);
    const TaskDownInfo task;
    EXPECT_GE(task.startTime, before);
    EXPECT_FALSE(task.lastProgressTime.isValid());
    EXPECT_EQ(task.taskId, 0);
    EXPECT_TRUE(task.fileName.isEmpty());
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

#include "test_startup.moc"
