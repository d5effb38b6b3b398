// The gallery: the main core widgets together in one window, with the message box open
// over it, saved as a screenshot. Runs offscreen under ctest and on a real X server under
// Xvfb (the widgets_gallery_xvfb test). Set ORVANE_GALLERY_DIR to keep the picture.

#include "Theme.h"
#include "alarm/PushVideoParts.h"
#include "alarm/PushVideoWindow.h"
#include "alarm/TagTitleWidget.h"
#include "bars/BottomWidget.h"
#include "calendar/HCalendarWidget.h"
#include "devicetree/CSearchTree.h"
#include "devicetree/DeviceTree.h"
#include "dialogs/ZMessageBox.h"
#include "pushdetails/PushDetails.h"
#include "services/AlarmCenter.h"
#include "services/AlarmLinks.h"
#include "support/CoreFakeRegistry.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The widget's window is mapped and the widget with its children painted and flushed to it, so
// a grab of the screen shows them: the layouts' posted requests run, then a synchronous paint.
bool paintedOnScreen(QWidget* widget)
{
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    QCoreApplication::sendPostedEvents();
    widget->repaint();
    return true;
}

// What a region of a screenshot shows: its mean colour, and the share of its pixels that
// stand out from its most common colour (text, lines, pictures: "ink").
struct RegionLook {
    QColor mean;
    double ink = 0;
};

RegionLook lookAt(const QImage& image, const QRect& region)
{
    const QRect r = region.intersected(image.rect());
    RegionLook look;
    if (r.isEmpty())
        return look;
    QHash<QRgb, int> counts;
    qint64 red = 0, green = 0, blue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            ++counts[p & 0xffffff];
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
        }
    }
    const qint64 n = static_cast<qint64>(r.width()) * r.height();
    look.mean = QColor(int(red / n), int(green / n), int(blue / n));
    QRgb common = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    qint64 standOut = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int d = qAbs(qRed(p) - qRed(common)) + qAbs(qGreen(p) - qGreen(common)) + qAbs(qBlue(p) - qBlue(common));
            if (d > 60)
                ++standOut;
        }
    }
    look.ink = double(standOut) / double(n);
    return look;
}

// The largest strip of `area` that `cover` leaves free (the whole area when they do not meet).
QRect outside(const QRect& area, const QRect& cover)
{
    if (!area.intersects(cover))
        return area;
    const QRect strips[] = {
        QRect(area.left(), area.top(), area.width(), cover.top() - area.top()),
        QRect(area.left(), cover.bottom() + 1, area.width(), area.bottom() - cover.bottom()),
        QRect(area.left(), area.top(), cover.left() - area.left(), area.height()),
        QRect(cover.right() + 1, area.top(), area.right() - cover.right(), area.height()),
    };
    QRect best;
    for (const QRect& strip : strips)
        if (strip.isValid() && strip.width() * strip.height() > best.width() * best.height())
            best = strip;
    return best;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

class GalleryLinks : public svc::AlarmLinks
{
public:
    QList<svc::ChannelRecord> linkVideos(int, int, int) const override
    {
        QList<svc::ChannelRecord> links;
        for (int c = 1; c <= 3; ++c) {
            svc::ChannelRecord r;
            r.myGroup = 1;
            r.myDevice = 2;
            r.waynum = c;
            r.style = 1;
            r.name = QStringLiteral("Lobby NVR-%1").arg(c);
            links << r;
        }
        return links;
    }
};

TEST(Gallery, MainWidgetsWithMessageBox)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    ASSERT_TRUE(coretest::writeIniWithPython(work.filePath("Theme/tc.ini"), {
        "[MAIN_TITLE]", "string=Orvane", "font=微软雅黑", "font_bold=1", "font_size=20",
        "[title_color]", "RGB_R=30", "RGB_G=40", "RGB_B=56",
        "[back_color]", "RGB_R=45", "RGB_G=58", "RGB_B=80",
        "[content_color]", "RGB_R=37", "RGB_G=48", "RGB_B=66",
        "[label_bg_color]", "RGB_R=66", "RGB_G=80", "RGB_B=103",
        "[selected_color]", "RGB_R=68", "RGB_G=154", "RGB_B=234",
    }));
    Theme* theme = Theme::instance(); // first use: loads the file above
    ASSERT_EQ(theme->contentColor(), QColor(37, 48, 66));

    coretest::FakeRegistry registry;
    svc::DeviceRecord& gate = registry.addDevice(1, "Front Gate", 1, 4, 1);
    gate.setChannelName(1, QString::fromUtf8("大门 入口"));
    registry.addDevice(2, "Lobby NVR", 1, 8, 2);
    registry.addDevice(3, "Parking", 1, 2, 0, 0, false);
    coretest::ScopedRegistry scoped(&registry);
    GalleryLinks links;
    svc::AlarmLinks::setInstance(&links);
    svc::AlarmCenter center;
    center.setCurrentUserName("admin");
    svc::AlarmCenter::setInstance(&center);

    QWidget gallery;
    gallery.setWindowTitle("Orvane core widgets");
    gallery.setStyleSheet(QStringLiteral("QWidget#gallery{background:rgb(45,58,80);}"));
    gallery.setObjectName("gallery");
    auto* outer = new QVBoxLayout(&gallery);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new TagTitleWidget(&gallery);
    for (int id : {101, 102, 103})
        tabs->addTag(id, id == 102);
    tabs->setMoreCount(4);
    outer->addWidget(tabs);

    auto* middle = new QHBoxLayout;
    auto* tree = new CSearchTree(&gallery);
    tree->setFixedWidth(280);
    tree->setCheckable(true, false);
    tree->refreshTree(1);
    tree->tree()->expandAll();
    tree->tree()->localRoot()->child(0)->child(1)->setCheckState(0, Qt::Checked);
    tree->tree()->updateParentCheckState(tree->tree()->localRoot()->child(0));
    middle->addWidget(tree);

    PushDetails::installAsPushPanel();
    auto* push = new PushVideoWindow(&gallery);
    svc::EventDBInfo alarm;
    alarm.alarmsubtype = 2;
    alarm.dev = 2;
    alarm.chan = 1;
    push->addAlarmNotice(&alarm);
    push->playPushList();
    middle->addWidget(push, 1);

    auto* calendar = new HCalendarWidget(&gallery);
    calendar->setWindowFlags(Qt::Widget); // shown inside the gallery instead of as a popup
    calendar->setDateTime(QDateTime(QDate(2026, 12, 17), QTime(8, 30, 0)));
    auto* right = new QVBoxLayout;
    right->addWidget(calendar);
    right->addStretch();
    middle->addLayout(right);
    outer->addLayout(middle, 1);

    auto* bar = new BottomWidget(&gallery);
    const int counts[][2] = {{4, 3}, {3, 1}, {2, 5}, {1, 2}};
    for (const auto& c : counts)
        emit center.signalUpdateLevelStatistic(c[0], c[1]);
    outer->addWidget(bar);

    gallery.resize(1280, 720);
    gallery.move(0, 0);
    gallery.show();
    ASSERT_TRUE(paintedOnScreen(&gallery));

    QImage shot;
    QRect boxArea;  // in the gallery's coordinates
    bool boxPainted = false;
    coretest::onNextModal([&](QWidget* box) {
        boxPainted = paintedOnScreen(box);
        boxArea = QRect(box->mapToGlobal(QPoint(0, 0)) - gallery.mapToGlobal(QPoint(0, 0)), box->size());
        // On a real X server the screen holds both windows; offscreen, the box is painted
        // over the gallery at its place.
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        if (x11)
            shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1280, 720).toImage();
        if (shot.isNull()) {
            shot = gallery.grab().toImage();
            QPainter p(&shot);
            p.drawPixmap(box->mapToGlobal(QPoint(0, 0)) - gallery.mapToGlobal(QPoint(0, 0)), box->grab());
        }
        box->close();
    });
    const int answer = ZMessageBox::showMessage(QStringLiteral("Delete the device \"Parking\"?"), 0x10014000,
                                                QString(), 0);
    EXPECT_EQ(answer, 0x400);
    EXPECT_TRUE(boxPainted) << "the box never came on the screen";
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 1280);

    QTemporaryDir out;
    const QString dir = qEnvironmentVariableIsSet("ORVANE_GALLERY_DIR") ? qEnvironmentVariable("ORVANE_GALLERY_DIR")
                                                                        : out.path();
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("gallery-%1.png").arg(QGuiApplication::platformName()));
    ASSERT_TRUE(shot.save(file));
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    // The tree holds the three devices, the bar the counts, the push grid the linked channels.
    EXPECT_EQ(tree->tree()->localRoot()->childCount(), 3);
    EXPECT_EQ(push->pushList().size(), 3);

    // The picture shows what a person would see. (The gallery lies at the screen's corner on a
    // real X server, so its coordinates are the screenshot's.)
    auto areaOf = [&](QWidget* w) { return QRect(w->mapTo(&gallery, QPoint(0, 0)), w->size()); };
    // Below the calendar, the column is empty: the gallery's own background, nothing on it.
    const QRect calendarArea = areaOf(calendar);
    const QRect empty(calendarArea.left(), calendarArea.bottom() + 10, calendarArea.width(),
                      areaOf(bar).top() - calendarArea.bottom() - 20);
    ASSERT_GT(empty.height(), 20);
    const RegionLook background = lookAt(shot, empty);
    if (!empty.intersects(boxArea)) {
        EXPECT_TRUE(near(background.mean, QColor(45, 58, 80), 3)) << qPrintable(background.mean.name());
        EXPECT_LT(background.ink, 0.001);
    }
    // The message box is painted over the gallery with its text; the tree shows the device
    // names, the calendar its days, the tag title its tags, the bottom bar its counts.
    ASSERT_FALSE(boxArea.isEmpty());
    const RegionLook boxLook = lookAt(shot, boxArea);
    EXPECT_FALSE(near(boxLook.mean, QColor(45, 58, 80), 3)) << "the message box is not in the picture";
    EXPECT_GT(boxLook.ink, 0.01) << "the message box shows no text";
    struct Painted {
        const char* name;
        QWidget* widget;
    };
    for (const Painted& p : {Painted{"device tree", tree}, Painted{"calendar", calendar}, Painted{"tag title", tabs},
                             Painted{"bottom bar", bar}}) {
        const QRect area = areaOf(p.widget).intersected(QRect(0, 0, 1280, 720));
        EXPECT_GT(lookAt(shot, outside(area, boxArea)).ink, 0.005) << p.name << " shows nothing";
    }

    PushChannelPanel::setFactory(nullptr);
    svc::AlarmCenter::setInstance(nullptr);
    svc::AlarmLinks::setInstance(nullptr);
    QDir::setCurrent(oldCwd);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
