// The PTZ link window on the real live chain, for run_ptz_link_under_xvfb.py: the facade over
// the real Nexcore (wrapped to answer the linked-channel query, which the hik device cannot,
// and to keep the rectangles it is sent), one simulated hik device logged in, the window
// opened as the device panel opens it. Prints what the runner checks:
//   LOGIN ok | VIEWS <wide view's screen rectangle> <PTZ view's> | RECT x1 y1 x2 y2 | OVERLAY x y w h | DONE
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "DeviceRecords.h"
#include "LinkPtzVideoWidget.h"
#include "LinkPtzWidget.h"
#include "ProgramDir.h"
#include "support/RecordingNexcore.h"
#include "WaitFor.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

using testsupport::waitFor;

class LinkNexcore : public RecordingNexcore
{
public:
    int GetChannelStreamInfo(const char* devId, int channel, int kind, int* data) override
    {
        if (kind == 1) {
            *data = 1;
            return 0;
        }
        if (kind == 2) {
            std::printf("RECT %s %d %d %d %d %d\n", devId, channel, data[0], data[1], data[2], data[3]);
            std::fflush(stdout);
        }
        return RecordingNexcore::GetChannelStreamInfo(devId, channel, kind, data);
    }
};

void mouse(QWidget* w, QEvent::Type type, QPoint local)
{
    QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ptz_link_probe <work folder> <device port> <password>\n");
        return 2;
    }
    ProgramDir::setOverride(QString::fromLocal8Bit(argv[1]));
    DatabaseFolder::setPath(QString::fromLocal8Bit(argv[1]));
    RecordingNexcore* nexcore = nullptr;
    CCommon::SetNexcoreFactory([&nexcore] {
        nexcore = new LinkNexcore();
        return nexcore;
    });
    CCommon* common = CCommon::GetInstance();

    DeviceRecord device;
    device.deviceId = 1;
    device.ip = QStringLiteral("127.0.0.1");
    device.port = QString::fromLocal8Bit(argv[2]).toInt();
    device.user = QStringLiteral("admin");
    device.passwd = QString::fromLocal8Bit(argc > 3 ? argv[3] : "");
    device.seqNum = QStringLiteral("SIM-1");
    device.manufactory = 3;
    device.addingMode = 1;
    device.devclass = 1;
    common->LoginDevice(device, true);
    auto online = [&] {
        int on = 0, a = 0, b = 0, c = 0, d = 0;
        nexcore->GetDeviceState("1", &on, &a, &b, &c, &d);
        return on == 1;
    };
    if (!waitFor(online, 60000)) {
        std::printf("LOGIN failed\n");
        return 1;
    }
    std::printf("LOGIN ok\n");

    auto* link = new LinkPtzWidget(nullptr);
    link->show();
    link->openChannels(1, 1, 2);
    // The places are read once the window is on the screen with both views laid out.
    const auto exposed = [](QWidget* w) { return w->windowHandle() && w->windowHandle()->isExposed(); };
    if (!waitFor([&] {
            return exposed(link) && link->wideView()->isVisible() && link->ptzView()->isVisible()
                   && !link->wideView()->size().isEmpty() && !link->ptzView()->size().isEmpty();
        }, 30000)) {
        std::printf("LINK WINDOW not shown\n");
        return 1;
    }
    // The views on the screen: left, top, right, bottom of each.
    auto place = [](QWidget* w) {
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        return QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
    };
    std::printf("VIEWS %s %s\n", qPrintable(place(link->wideView())), qPrintable(place(link->ptzView())));
    std::fflush(stdout);

    // The runner looks at the videos, then sends "drag" on stdin; the rectangle is drawn by
    // the same events a mouse gives the view.
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    LinkPtzVideoWidget* view = link->wideView();
    mouse(view, QEvent::MouseButtonPress, QPoint(300, 60));
    mouse(view, QEvent::MouseMove, QPoint(500, 160));
    mouse(view, QEvent::MouseButtonRelease, QPoint(500, 160));
    // The frame is a window of its own: the runner's screenshot needs it mapped.
    if (!waitFor([&] { return view->overlay()->isVisible() && exposed(view->overlay()); }, 30000)) {
        std::printf("OVERLAY not shown\n");
        return 1;
    }
    const QRect g = view->overlay()->geometry();
    std::printf("OVERLAY %d %d %d %d\n", g.x(), g.y(), g.width(), g.height());
    std::fflush(stdout);
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    const QPointer<LinkPtzWidget> closing(link);
    link->close(); // deletes itself on close
    if (!waitFor([&] { return closing.isNull(); }, 30000)) {
        std::printf("LINK WINDOW not closed\n");
        return 1;
    }
    std::printf("DONE\n");
    std::fflush(stdout);
    CCommon::DestroyInstance();
    return 0;
}
