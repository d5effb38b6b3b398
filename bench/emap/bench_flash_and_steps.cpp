// GUI-thread time of the e-map view, all in one run on one scene:
//  - a flash tick (50 of 300 icons toggle, and the paint that follows) beside one full
//    repaint of the viewport with nothing blinking; aim: at most 2x;
//  - a zoom step (slider +1, the paint) and a pan step (scroll 10 pixels, the paint) with
//    the 300 icons beside the same steps on the bare map; aim: within 1.5x.
// Means and 99th percentiles in milliseconds. Run with QT_QPA_PLATFORM=offscreen.

#include "CCommon.h"
#include "CDevManager.h"
#include "DatabaseFolder.h"
#include "EMapGraphicsScene.h"
#include "EMapGraphicsView.h"
#include "MessageCenter.h"
#include "ProgramDir.h"
#include "SqlEmapDatabase.h"
#include "SqlRecordText.h"
#include "wqMoveItem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kIcons = 300;
constexpr int kFlashing = 50;
constexpr int kRounds = 200;

struct Figures {
    double mean = 0;
    double p99 = 0;
};

Figures measure(const std::function<void()>& step)
{
    std::vector<double> ms;
    ms.reserve(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    Figures f;
    for (double v : ms)
        f.mean += v;
    f.mean /= ms.size();
    f.p99 = ms[std::min<size_t>(ms.size() - 1, size_t(ms.size() * 0.99))];
    return f;
}

// Everything the step queued, processed now: dirty items, the viewport's update, its paint.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

int addMap(const char* name, const QString& url)
{
    MapDBInfo map;
    SqlRecordText::copy(map.name, QByteArray(name));
    SqlRecordText::copy(map.url, url);
    map.parent = 0;
    SqlEmapDatabase::instance()->addMap(&map);
    return map.id;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-44s mean %8.3f ms   p99 %8.3f ms\n", what, f.mean, f.p99);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ProgramDir::setOverride(folder.path());
    DatabaseFolder::setPath(folder.path());
    QDir().mkpath(SqlEmapDatabase::mapFolder());

    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(QColor(58, 107, 69));
    {
        QPainter painter(&picture);
        painter.setPen(QColor(143, 168, 154));
        for (int x = 0; x < 4000; x += 100)
            painter.drawLine(x, 0, x, 2999);
        for (int y = 0; y < 3000; y += 100)
            painter.drawLine(0, y, 3999, y);
    }
    picture.save(SqlEmapDatabase::mapFolder() + QStringLiteral("/bench.png"));
    const int busy = addMap("Busy", QStringLiteral("mapimg/bench.png"));
    const int bare = addMap("Bare", QStringLiteral("mapimg/bench.png"));
    for (int i = 0; i < kIcons; ++i) {
        MapDevDBInfo icon;
        SqlRecordText::copy(icon.name, QStringLiteral("Camera %1").arg(i + 1, 3, 10, QLatin1Char('0')));
        icon.devid = 1 + i / 16;
        icon.chanid = 1 + i % 16;
        icon.mapid = busy;
        icon.posx = 100 + (i % 20) * 190;
        icon.posy = 100 + (i / 20) * 190;
        SqlEmapDatabase::instance()->addMapDevice(&icon);
    }

    EMapGraphicsView view;
    view.resize(1600, 1000);
    view.show();
    view.showMap(busy, -1, true);
    settle();
    const QList<wqMoveItem*> icons = view.mapScene()->deviceItems();
    std::printf("%d icons on a %dx%d map, %d blinking; viewport %dx%d\n", int(icons.size()), 4000, 3000, kFlashing,
                view.viewport()->width(), view.viewport()->height());

    // Zoomed in a little so that panning moves the picture and about a third of the icons
    // stay in view.
    view.zoomSlider()->setValue(40);
    settle();
    const Figures fullRepaint = measure([&] { view.viewport()->repaint(); });
    for (int i = 0; i < kFlashing && i < icons.size(); ++i)
        icons[i * (icons.size() / kFlashing)]->setAlarm(true);
    settle();
    // One blink of every icon in alarm, as their timers give it when they fell due together.
    std::vector<wqMoveItem*> flashing;
    for (wqMoveItem* icon : icons) {
        if (icon->isAlarm())
            flashing.push_back(icon);
    }
    const Figures tick = measure([&] {
        for (wqMoveItem* icon : flashing)
            QMetaObject::invokeMethod(icon, "slotFlashTimer", Qt::DirectConnection);
        settle();
    });
    print("full viewport repaint, nothing blinking", fullRepaint);
    print("flash tick: 50 toggles and their paints", tick);
    std::printf("flash tick / full repaint: mean %.2fx, p99 %.2fx (aim <= 2x)\n", tick.mean / fullRepaint.mean,
                tick.p99 / fullRepaint.p99);
    for (wqMoveItem* icon : icons) {
        icon->setAlarm(false);
        icon->setVisible(true);
    }
    settle();

    auto steps = [&view](const char* label) {
        int direction = 1;
        const Figures zoom = measure([&] {
            const int v = view.zoomSlider()->value();
            if (v >= 80 || v <= 30)
                direction = -direction;
            view.zoomSlider()->setValue(v + direction);
            settle();
        });
        int pan = 10;
        const Figures panStep = measure([&] {
            QScrollBar* bar = view.horizontalScrollBar();
            if (bar->value() + pan > bar->maximum() || bar->value() + pan < bar->minimum())
                pan = -pan;
            bar->setValue(bar->value() + pan);
            settle();
        });
        std::printf("%s\n", label);
        print("  zoom step", zoom);
        print("  pan step", panStep);
        return std::make_pair(zoom, panStep);
    };
    view.zoomSlider()->setValue(40);
    settle();
    const auto withIcons = steps("300 icons:");
    view.showMap(bare, -1, true);
    view.zoomSlider()->setValue(40);
    settle();
    const auto bareMap = steps("bare map:");
    std::printf("zoom step / bare: mean %.2fx, p99 %.2fx; pan step / bare: mean %.2fx, p99 %.2fx (aim <= 1.5x)\n",
                withIcons.first.mean / bareMap.first.mean, withIcons.first.p99 / bareMap.first.p99,
                withIcons.second.mean / bareMap.second.mean, withIcons.second.p99 / bareMap.second.p99);

    view.mapScene()->clearItems(true);
    return 0;
}
