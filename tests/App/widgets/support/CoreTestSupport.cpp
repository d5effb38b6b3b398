/*
 * Starts the test program and supplies file writers and a modal-box hook to the widget tests.
 * runAllTests creates the application before any test runs, since widgets need one. The two
 * writers create the target folder first and report failure through their result. onNextModal must
 * be called before the code that opens the box, because a modal exec() does not return until the
 * box closes.
 */
#include "CoreTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace coretest {

namespace {
QApplication* g_application = nullptr;
}

int runAllTests(int argc, char** argv)
{
    static int s_argc = argc; // QApplication keeps a reference to the count
    // Qt removes the arguments it recognises from the shared count and array, and GoogleTest then
    // parses what is left.
    g_application = new QApplication(s_argc, argv);
    ::testing::InitGoogleTest(&s_argc, argv);
    return RUN_ALL_TESTS();
}

bool writeIniWithPython(const QString& path, const QStringList& lines)
{
    // The lines travel through stdin so no quoting of the values can go wrong.
    static const char* const script =
        "import configparser, sys\n"
        "path = sys.argv[1]\n"
        "cp = configparser.ConfigParser(interpolation=None)\n"
        "cp.optionxform = str\n"
        "section = None\n"
        "for raw in sys.stdin.read().split('\\n'):\n"
        "    if not raw:\n"
        "        continue\n"
        "    if raw.startswith('['):\n"
        "        section = raw[1:-1]\n"
        "        cp.add_section(section)\n"
        "    else:\n"
        "        key, value = raw.split('=', 1)\n"
        "        cp.set(section, key, value)\n"
        "with open(path, 'w', encoding='utf-8') as f:\n"
        "    cp.write(f)\n";
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!python.waitForStarted(10000))
        return false;
    python.write(lines.join(QLatin1Char('\n')).toUtf8());
    // The script reads its input to the end, so without this close it would wait forever and the
    // call would time out.
    python.closeWriteChannel();
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

bool writePng(const QString& path, int width, int height, unsigned rgb)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // This format has no alpha, so the picture is opaque whatever the top byte of rgb holds.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgb);
    return image.save(path, "PNG");
}

void onNextModal(const std::function<void(QWidget*)>& action)
{
    // The timer has no parent and frees itself after the first visible modal widget; until then it
    // keeps polling.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the action runs, so an event loop inside the action cannot fire it a
        // second time. Deletion is deferred because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start(10);
}

} // namespace coretest
