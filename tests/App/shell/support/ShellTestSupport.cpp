#include "ShellTestSupport.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "home/HomeWidget.h"
#include "home/SkinButtons.h"
#include "mainwindow/MainWindow.h"
#include "DatabaseFolder.h"
#include "ProgramDir.h"
#include "SecretBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace shelltest {

int runAllTests(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    auto* app = new QApplication(argc, argv);
    (void)app;
    // Until a fixture names a folder of its own, the program's files (config.ini, the
    // store, the databases, the key) go to a folder of this process, never beside the
    // test binary, where every test binary of the build and every run would share them.
    QTemporaryDir processFolder;
    if (!processFolder.isValid()) {
        std::fprintf(stderr, "runAllTests: no folder of its own: %s\n", qPrintable(processFolder.errorString()));
        return 1;
    }
    useFolder(processFolder.path());
    QDir::setCurrent(processFolder.path());
    const int result = RUN_ALL_TESTS();
    ProgramDir::setOverride(QString());
    DatabaseFolder::setPath(QString());
    return result;
}

struct ModalCloser::Impl
{
    QTimer timer;
    QStringList texts;
};

ModalCloser::ModalCloser(const QString& pressText) : d(new Impl)
{
    d->timer.setInterval(30);
    QObject::connect(&d->timer, &QTimer::timeout, [this, pressText] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        QStringList parts;
        for (QLabel* label : modal->findChildren<QLabel*>())
            parts << label->text().trimmed();
        d->texts << parts.join(QLatin1Char('|'));
        if (!pressText.isEmpty()) {
            for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                if (button->text() == pressText && button->isVisible()) {
                    button->click();
                    return;
                }
            }
        }
        modal->close();
    });
    d->timer.start();
}

ModalCloser::~ModalCloser()
{
    delete d;
}

QStringList ModalCloser::texts() const
{
    return d->texts;
}

void useFolder(const QString& folder)
{
    ProgramDir::setOverride(folder);
    DatabaseFolder::setPath(folder);
    SecretBox::setSharedKeyFolder(folder + QStringLiteral("/key"));
}

QTemporaryDir* makeMainWindowFolder()
{
    auto* folder = new QTemporaryDir;
    useFolder(folder->path());
    QDir::setCurrent(folder->path());
    CDevManager::setShutdownWaitMs(0);
    return folder;
}

QTemporaryDir* MainWindowSuite::folder = nullptr;
MainWindow* MainWindowSuite::window = nullptr;

void MainWindowSuite::openMainWindow() { openMainWindow(Opening()); }

void MainWindowSuite::openMainWindow(const Opening& opening)
{
    folder = makeMainWindowFolder();
    if (opening.beforeWindow)
        opening.beforeWindow();
    if (opening.logIn)
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), opening.loginRights);
    window = new MainWindow;
    if (opening.rightsSource)
        window->setRightsSource(opening.rightsSource);
    window->showMainWidget();
}

void MainWindowSuite::closeMainWindow(const std::function<void()>& afterWindow)
{
    delete window;
    window = nullptr;
    if (afterWindow)
        afterWindow();
    delete folder;
    folder = nullptr;
}

bool MainWindowSuite::clickHomeTileOf(int pageCode, QPoint* at)
{
    for (SkinButtonWidget* tile : window->homeWidget()->findChildren<SkinButtonWidget*>()) {
        window->showHome();
        const QPoint centre = tile->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tile, &press);
        QCoreApplication::sendEvent(tile, &release);
        if (window->currentPageCode() == pageCode) {
            *at = tile->mapTo(window, centre);
            return true;
        }
    }
    return false;
}

QString runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace shelltest
