// Downloads: resuming 500 stored tasks into the download window beside reading the same rows
// with BaseDataDatabase::getDownloadTasks alone; showing the window with those 500 tasks (the
// rows in view get their widgets then); one progress notice with 200 queued tasks; reloading
// 5,000 finished downloads into the history list.
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "DeviceVideoWidget.h"
#include "DeviceNotice.h"
#include "DownloadDetailWidget.h"
#include "DownloadFinishedWidget.h"
#include "DownloadTasks.h"
#include "PlaybackWidget.h"
#include "ProgramDir.h"
#include "SqlLogDatabase.h"
#include "VideoDownloadWidget.h"
#include "basedata/BaseDataDatabase.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {
QTemporaryDir* g_folder = nullptr;

QString folderFile(const char* name) { return QDir(g_folder->path()).filePath(name); }

void seedTasks(int count)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
    db.setDatabaseName(folderFile("basedata.db"));
    db.open();
    QSqlQuery q(db);
    q.exec("delete from downloadtask");
    db.transaction();
    q.prepare("insert into downloadtask (device, channel, startTime, endTime) values (?, ?, ?, ?)");
    const QDateTime day(QDate(2026, 3, 10), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        q.addBindValue(1 + i % 8);
        q.addBindValue(1 + (i / 8) % 16);
        q.addBindValue(day.addSecs(i * 60).toString("yyyy-MM-dd hh:mm:ss"));
        q.addBindValue(day.addSecs(i * 60 + 30).toString("yyyy-MM-dd hh:mm:ss"));
        q.exec();
    }
    db.commit();
    db.close();
}

void BM_ReadStoredTasks(benchmark::State& state)
{
    seedTasks(500);
    for (auto _ : state) {
        QList<TaskDownInfo> tasks;
        BaseDataDatabase::instance()->getDownloadTasks(tasks);
        if (tasks.size() != 500)
            state.SkipWithError("not 500 rows");
    }
}

void BM_ResumeStoredTasks(benchmark::State& state)
{
    seedTasks(500);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<PlaybackWidget>();
        state.ResumeTiming();
        page->resumeDownloadTasks();
        state.PauseTiming();
        QList<TaskDownInfo> list;
        page->devicePanel()->getDownloadTasks(list);
        if (list.size() != 500)
            state.SkipWithError("not 500 tasks");
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ShowWindowWith500Tasks(benchmark::State& state)
{
    seedTasks(500);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<PlaybackWidget>();
        page->resumeDownloadTasks();
        DownloadDetailWidget* rows = page->devicePanel()->downloadWidget()->detailWidget();
        state.ResumeTiming();
        page->devicePanel()->showDownloadDialog();
        QApplication::processEvents();
        state.PauseTiming();
        if (rows->rowCount() != 500 || !rows->rowWidgetsMade(0))
            state.SkipWithError("the first row was not made");
        if (rows->rowWidgetsMade(499))
            state.SkipWithError("rows out of view were made");
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ProgressNoticeWith200Tasks(benchmark::State& state)
{
    VideoDownloadWidget queue;
    const QDateTime day(QDate(2026, 3, 10), QTime(0, 0));
    QList<TaskDownInfo> tasks;
    for (int i = 0; i < 200; ++i) {
        TaskDownInfo t;
        t.taskId = i + 1;
        t.deviceId = 1 + i % 8;
        t.wayNum = 1 + (i / 8) % 16;
        t.startTime = day.addSecs(i * 60);
        t.stopTime = day.addSecs(i * 60 + 30);
        queue.addDownloadTask(t);
        tasks << t;
    }
    queue.startAllDownloadTask();
    const TaskDownInfo& last = tasks.last();
    int percent = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto* n = new DEVICENOTICE();
        n->AddRef();
        n->nMsgId = 512;
        n->strDevId = QString::number(last.deviceId);
        n->nChannel = last.wayNum - 1;
        n->nValue = percent;
        percent = percent % 98 + 1;
        void* d = n->allocOwned(616);
        const int64_t start = last.startTime.toSecsSinceEpoch(), stop = last.stopTime.toSecsSinceEpoch();
        std::memcpy(static_cast<char*>(d) + 16, &start, 8);
        std::memcpy(static_cast<char*>(d) + 24, &stop, 8);
        n->pData = d;
        state.ResumeTiming();
        queue.onSlotNotifyMessage(n);
        state.PauseTiming();
        n->Release();
        state.ResumeTiming();
    }
}

void BM_ReloadFinishedRows(benchmark::State& state)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seedlog");
        db.setDatabaseName(folderFile("db_log.db"));
        db.open();
        QSqlQuery q(db);
        db.transaction();
        q.prepare("insert into table_download (name,time,start,stop,pos,chanid,devid,path) values (?,?,?,?,?,?,?,?)");
        for (int i = 0; i < 5000; ++i) {
            q.addBindValue(QString("1_0_%1").arg(i));
            q.addBindValue("2026-03-10 08:00:00");
            q.addBindValue(i);
            q.addBindValue(i + 1);
            q.addBindValue(i % 3 ? 100 : 40);
            q.addBindValue(1);
            q.addBindValue(1);
            q.addBindValue("");
            q.exec();
        }
        db.commit();
        db.close();
    }
    DownloadFinishedWidget list;
    list.resize(790, 460);
    for (auto _ : state) {
        list.reloadFinishedList();
        state.PauseTiming();
        if (list.rowCount() != 5000)
            state.SkipWithError("not 5,000 rows");
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_ReadStoredTasks)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumeStoredTasks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowWindowWith500Tasks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressNoticeWith200Tasks)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReloadFinishedRows)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    ProgramDir::setOverride(folder.path());
    DatabaseFolder::setPath(folder.path());
    QDir(folder.path()).mkpath("download");
    BaseDataDatabase::instance()->open(folderFile("basedata.db"));
    SqlLogDatabase::instance()->open(folderFile("db_log.db"));
    SqlLogDatabase::instance()->createTables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    BaseDataDatabase::release();
    SqlLogDatabase::release();
    CCommon::DestroyInstance();
    return 0;
}
