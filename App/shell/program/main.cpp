// The operator program: start-up, login, the main window's run and the restart.
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "GlobalDataCenter.h"
#include "MainWindowAccess.h"
#include "ProgramDir.h"
#include "SqlLogDatabase.h"
#include "SingleScreen.h"
#include "dialogs/ZMessageBox.h"
#include "hostservices/UiFont.h"
#include "language/LanguageManage.h"
#include "login/FirstRun.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ScreenLock.h"
#include "mainwindow/VqEventObject.h"
#include "records/ShellRecords.h"
#include "resources/CoreResources.h"
#include "startup/BacktraceLibrary.h"
#include "startup/CrashFilter.h"
#include "startup/FileLog.h"
#include "startup/QuitSignals.h"
#include "startup/Restart.h"
#include "startup/SingleInstance.h"
#include "startup/StartupFiles.h"
#ifdef ORVANE_TEST_HOOKS
#include "SqlPageCache.h"
#include "startup/LiveHeap.h"
#include "startup/TestProbe.h"
#endif

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

// The program's own folder, from the executable's path (before any Qt object exists).
QString programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return QDir::currentPath();
    path[n] = '\0';
    return QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
}

// The folder of the program's files (config.ini, loginconfig.txt, databases, dumps, log):
// ORVANE_WORKDIR when set, else the program's folder, as a desktop start would have it.
QString chooseWorkFolder(const QString& programDir)
{
    const QByteArray fromEnv = qgetenv("ORVANE_WORKDIR");
    return fromEnv.isEmpty() ? programDir : QString::fromLocal8Bit(fromEnv);
}

int countUsers()
{
    UserRecord filter;
    UserRecord* users = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->queryUsers(filter, &users, &count);
    SqlLogDatabase::freeUsers(users, count);
    return count;
}

void applyStyleSheet(QApplication& app)
{
    QFile qss(QStringLiteral(":/qss/quarrow"));
    app.setStyleSheet(qss.open(QIODevice::ReadOnly) ? QString::fromUtf8(qss.readAll()) : QString());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);

    const QString programDir = programFolder();
    const QString workDir = chooseWorkFolder(programDir);
    if (!QDir().mkpath(workDir) || !QDir::setCurrent(workDir)) {
        qCritical("The working folder cannot be used: %s", qPrintable(workDir));
        return 1;
    }

    CrashFilter::install(workDir);

    // Loading is all the backtrace library needs; a failure costs only the line. It stays
    // loaded to the end: the crash filter's handler may run on its signal stack until then.
    const QString backtraceError = BacktraceLibrary::load(programDir);

    int exitCode = 0;
    bool restart = false;
    {
        QApplication app(argc, argv);
        ProgramDir::setOverride(workDir);
        DatabaseFolder::setPath(workDir);
        FileLog::setFolder(workDir);
        if (FileLog::installIfEnabled(
                StartupFiles::readIntSetting(QStringLiteral("config.ini"), QStringLiteral("system/logging"))))
            FileLog::applyDebugSetting(
                StartupFiles::readIntSetting(QStringLiteral("config.ini"), QStringLiteral("system/logging_debug")));
        if (!backtraceError.isEmpty())
            qDebug().noquote() << QStringLiteral("加载libbacktrace.so失败！") << backtraceError;

        // Before the first box or window: every fixed width of the pages counts on it.
        UiFont::installApplicationFont();
        orvane::ensureCoreResources();
        Q_INIT_RESOURCE(shell);
        registerSignalMetaTypes();

        auto* languages = new LanguageManage(programDir, &app);
        if (!languages->readError().isEmpty())
            ZMessageBox::showMessage(QApplication::translate("LanguageManage", "Language failed to load!") +
                                         QLatin1Char('\n') + languages->readError(),
                                     ZMessageBox::Ok);
        if (languages->installLanguage(GlobalDataCenter::getInstance()->getSysLang()) < 0)
            ZMessageBox::showMessage(QApplication::translate("LanguageManage", "Language failed to load!"),
                                     ZMessageBox::Ok);
        applyStyleSheet(app);

        SingleInstance guard(SingleInstance::defaultKey());
        const SingleInstance::Result held = guard.acquire();
        if (held == SingleInstance::Refused) {
            const QString text = QApplication::translate(
                "main", "Another program instance is already running.Wait until it finishes or close it.");
            fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
#ifdef ORVANE_TEST_HOOKS
            // A run that starts a second instance reads the refusal on stderr, with no box.
            const bool box = qEnvironmentVariableIsEmpty("ORVANE_NO_REFUSAL_BOX");
#else
            const bool box = true;
#endif
            if (box)
                ZMessageBox::showMessage(text, ZMessageBox::Ok);
            return 0;
        }
        if (held == SingleInstance::Failed) {
            qCritical("The single-instance segment cannot be created.");
            return 0;
        }

        // SIGTERM and friends end the run in order from here on, also during the dialogs.
        QuitSignals quitSignals;

        if (countUsers() <= 0) {
            auto* firstRun = new FirstRun;
            firstRun->exec(); // deletes itself when closed; start-up goes on either way
        }

        StartupFiles::switchCloudServiceFile(workDir, StartupFiles::readIntSetting(QStringLiteral("config.ini"),
                                                                                   QStringLiteral("system/verifysystem")));
        QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);

        auto* mainWindow = new MainWindow;
        MainWindow::instance = mainWindow;
        orvane::setMainWindow(mainWindow);
        QObject::connect(mainWindow, &MainWindow::MainWidgetLogout, mainWindow,
                         [] { QCoreApplication::exit(Restart::kRestartCode); });
        QPointer<MainWindow> owned(mainWindow);
#ifdef ORVANE_TEST_HOOKS
        // For the program runs only (nothing listens without ORVANE_TEST_PROBE): the heap's live
        // bytes, the records not yet dispatched and the notices still kept for late receivers,
        // so that a run can read what the program holds once every notice has been released;
        // the live view's flux-watch ticks, so that it can count the watch's rounds.
        // It stops before the core goes.
        TestProbe probe;
        probe.add("live_heap_bytes", &LiveHeap::bytes);
        probe.add("sqlite_page_cache_bytes", &SqlPageCache::bytes);
        probe.add("pending_records", [] { return CCommon::PendingRecordCount(); });
        probe.add("flux_ticks", &SingleScreen::fluxTicksTaken);
        probe.add("grace_notices", [owned]() -> int64_t { return owned ? CCommon::GetInstance()->GraceNoticeCount() : -1; });
        const auto closeProbe = [&probe] { probe.close(); };
#else
        const auto closeProbe = [] {};
#endif
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [owned, closeProbe] {
            closeProbe();
            delete owned.data();
        });

        QPointer<LoginWindow> login(new LoginWindow);
        int loggedIn = login->loadLoginConfig();
        if (loggedIn < 1 && login) {
            const int result = login->exec();
            if (result == 1) {
                loggedIn = 1;
            } else if (result == Restart::kRestartCode) {
                restart = true;
            } else {
                QThread::msleep(1000);
            }
            if (login)
                delete login.data();
        }

        if (loggedIn >= 1) {
            mainWindow->showMainWidget();
            VqEventObject keys(GlobalDataCenter::settingsFile());
            keys.setBlocker([] { return ScreenLock::isUp(); });
            app.installEventFilter(&keys);
            QObject::connect(&keys, &VqEventObject::signalKeyOperation, mainWindow, &MainWindow::onKeyOperation);
            QObject::connect(mainWindow, &MainWindow::signalSetMode, &keys, &VqEventObject::setEditMode);
            QObject::connect(mainWindow, &MainWindow::signalRefreshKeyMap, &keys, &VqEventObject::setKeyMap);
            QObject::connect(mainWindow, &MainWindow::signalAcceleratorKeyEnableChanged, &keys,
                             &VqEventObject::setAcceleratorEnabled);
            exitCode = app.exec();
            app.removeEventFilter(&keys);
            restart = exitCode == Restart::kRestartCode;
        } else {
            closeProbe();
            delete owned.data(); // the login was abandoned: take the core down all the same
        }

        // The old instance is torn down (main window, managers, the core facade and with
        // it every port) before the new one starts.
        closeProbe();
        delete owned.data();
        GlobalDataCenter::destroyInstance();
        guard.release();
        // A restart that fails to start is not reported to the operator (only to the debug log).
        if (restart)
            Restart::restartProgram(QCoreApplication::applicationFilePath(), workDir);
    }
    return 0;
}
