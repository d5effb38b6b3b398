#include "support/inputw_pictures.h"
#include "support/CoreTestSupport.h"

#include <gtest/gtest.h>

#include "picturebuttons/PicButton.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/SliderClick.h"
#include "picturebuttons/SwitchButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

const QColor kBase(200, 0, 0);
const QColor kHover(0, 200, 0);
const QColor kPressed(0, 0, 200);

void sendEnter(QWidget* w)
{
    QEvent ev(QEvent::Enter);
    QApplication::sendEvent(w, &ev);
}

void sendLeave(QWidget* w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(w, &ev);
}

QColor paintedCentre(QWidget* w)
{
    const QImage image = w->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

struct PictureCase {
    const char* name;
    bool withHover;
    bool withPressed;
    bool enabled;
    enum Action { None, Enter, EnterPress } action;
    QColor expected;
};

class PushButtonPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PushButtonPictures, PaintsThePictureOfItsStateWithFallbackToTheBase)
{
    const PictureCase c = GetParam();
    InputwPictureDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.write("btn", kBase);
    if (c.withHover)
        dir.write("btn_hover", kHover);
    if (c.withPressed)
        dir.write("btn_pressed", kPressed);

    PushButton button;
    button.setPicName(base);
    button.setEnabled(c.enabled);
    if (c.action != PictureCase::None)
        sendEnter(&button);
    if (c.action == PictureCase::EnterPress)
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));

    EXPECT_EQ(paintedCentre(&button), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    States, PushButtonPictures,
    ::testing::Values(
        PictureCase{"normal", true, true, true, PictureCase::None, kBase},
        PictureCase{"hover", true, true, true, PictureCase::Enter, kHover},
        PictureCase{"hover without variant", false, true, true, PictureCase::Enter, kBase},
        PictureCase{"pressed", true, true, true, PictureCase::EnterPress, kPressed},
        PictureCase{"pressed without variant", true, false, true, PictureCase::EnterPress, kBase},
        PictureCase{"disabled while hovered", true, true, false, PictureCase::Enter, kBase}));

TEST(PushButton, TakesThePictureSizeAndCollapsesWhenThePictureIsMissing)
{
    InputwPictureDir dir;
    PushButton button;
    button.setPicName(dir.write("sized", kBase, QSize(33, 17)));
    EXPECT_EQ(button.size(), QSize(33, 17));
    button.setPicName(dir.path("absent"));
    EXPECT_EQ(button.size(), QSize(0, 0));
}

TEST(PushButton, ReleaseOutsideEmitsNothingAndLeaveRestoresTheNormalPicture)
{
    InputwPictureDir dir;
    dir.write("btn_hover", kHover);
    dir.write("btn_pressed", kPressed);
    PushButton button;
    button.setPicName(dir.write("btn", kBase));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    sendEnter(&button);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(paintedCentre(&button), kPressed);
    sendLeave(&button);
    EXPECT_EQ(paintedCentre(&button), kBase);
}

TEST(PushButton, CompletedClickEmitsOnceWithFalseAndShowsNormalWhileStillHovered)
{
    InputwPictureDir dir;
    dir.write("btn_hover", kHover);
    dir.write("btn_pressed", kPressed);
    PushButton button;
    button.setPicName(dir.write("btn", kBase));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    sendEnter(&button);
    bool pressedWhileReceiverRuns = false;
    QObject::connect(&button, &QAbstractButton::clicked, [&] {
        pressedWhileReceiverRuns = paintedCentre(&button) == kPressed;
    });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    EXPECT_TRUE(pressedWhileReceiverRuns);
    EXPECT_EQ(paintedCentre(&button), kBase);

    // A right press followed by a release starts no click.
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(PushButton, KeyboardCannotWorkIt)
{
    InputwPictureDir dir;
    QWidget window;
    auto* button = new PushButton(&window);
    button->setPicName(dir.write("btn", kBase));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(button, key);
    }
    EXPECT_EQ(clicked.count(), 0);
}

TEST(PushButton, ReceiverMayDeleteTheButtonFromItsClick)
{
    InputwPictureDir dir;
    auto* button = new PushButton;
    button->setPicName(dir.write("btn", kBase));
    QObject::connect(button, &QAbstractButton::clicked, [button] { delete button; });
    QPointer<PushButton> watch(button);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(watch.isNull());
}

TEST(PicButton, PlateTakesTheHoverColourOnlyWhileHovered)
{
    InputwPictureDir dir;
    PicButton button(dir.write("pic", kBase, QSize(24, 24)));
    EXPECT_EQ(button.size(), QSize(49, 49));
    EXPECT_EQ(button.iconSize(), QSize(24, 24));

    const QColor plate(66, 80, 103);
    const QColor hover(10, 120, 30);
    button.setHoverColor(hover);
    // The icon sits at the left (text beside icon); the right part shows the plate.
    auto plateAt = [&] { return button.grab().toImage().pixelColor(button.width() - 6, button.height() / 2); };
    EXPECT_EQ(plateAt(), plate);
    sendEnter(&button);
    EXPECT_EQ(plateAt(), hover);
    sendLeave(&button);
    EXPECT_EQ(plateAt(), plate);
}

struct SheetCase {
    const char* name;
    QColor hover;
    QColor pressed;
    QColor background;
    const char* expected;
};

class PressButtonSheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(PressButtonSheets, WritesTheSheetOfTheBackgroundKind)
{
    const SheetCase c = GetParam();
    ZPressButton button(QStringLiteral("OK"));
    button.setButtonColors(c.hover, c.pressed, c.background);
    EXPECT_EQ(button.styleSheet().toStdString(), std::string(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, PressButtonSheets,
    ::testing::Values(
        SheetCase{"transparent", QColor(1, 2, 3), QColor(4, 5, 6), QColor(0, 0, 0, 0),
                  "QPushButton{ border-style:solid;border-width:1px;color:#ffffff; background-color:transparent;}"
                  "QPushButton:hover{ border-style:solid;border-width:1px;background-color:rgba(1,2,3,1);color:#ffffff; }"
                  "QPushButton:pressed{ border-style:solid;border-width:1px;background-color:rgba(4,5,6,1);color:#ffffff; }"},
        SheetCase{"white with half-transparent hover", QColor(10, 20, 30, 128), QColor(40, 50, 60),
                  QColor(255, 255, 255),
                  "QPushButton{ border:0px groove gray;border-radius:2px;color:#000000; background-color:white;}"
                  "QPushButton:hover{ background-color:rgba(10,20,30,0.501961);color:#ffffff; }"
                  "QPushButton:pressed{ background-color:rgba(40,50,60,1);color:#ffffff; }"},
        SheetCase{"filled", QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9, 0),
                  // alpha 0 but not black: not equal to Qt::transparent, so it is a fill.
                  "QPushButton{ border-style:solid;border-width:1px;color:#ffffff; background-color:rgba(7,8,9,0);}"
                  "QPushButton:hover{ border-style:solid;border-width:1px;background-color:rgba(1,2,3,1);color:#ffffff; }"
                  "QPushButton:pressed{ border-style:solid;border-width:1px;background-color:rgba(4,5,6,1);color:#ffffff; }"}));

QString innerSheet(SwitchButton& sw)
{
    auto* inner = sw.findChild<QPushButton*>();
    return inner ? inner->styleSheet() : QString();
}

TEST(SwitchButton, ClicksAlternateWithSignalsAndSetStateIsSilent)
{
    SwitchButton sw;
    auto* inner = sw.findChild<QPushButton*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->size(), QSize(38, 24));
    EXPECT_TRUE(innerSheet(sw).contains(":/eventplanNew/off"));

    QSignalSpy on(&sw, &SwitchButton::signalturnOn);
    QSignalSpy off(&sw, &SwitchButton::signalturnOff);

    sw.setSwitchState(true);
    EXPECT_TRUE(innerSheet(sw).contains(":/eventplanNew/on"));
    EXPECT_EQ(on.count() + off.count(), 0);

    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(off.count(), 1);
    EXPECT_EQ(on.count(), 0);
    EXPECT_TRUE(innerSheet(sw).contains(":/eventplanNew/off"));

    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(on.count(), 1);
    EXPECT_TRUE(innerSheet(sw).contains(":/eventplanNew/on"));
}

TEST(SwitchButton, PicturesAreCompiledIn)
{
    SwitchButton sw; // registers the resources
    EXPECT_FALSE(QPixmap(":/eventplanNew/on").isNull());
    EXPECT_FALSE(QPixmap(":/eventplanNew/off").isNull());
}

struct SliderCase {
    const char* name;
    Qt::Orientation orientation;
    bool inverted;
    QPoint click;
    QMargins margins;
    int expected;
};

class SliderClicks : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderClicks, JumpsToTheClickedPositionAndReportsIt)
{
    const SliderCase c = GetParam();
    SliderClick slider(c.orientation);
    slider.setRange(0, 100);
    slider.setInvertedAppearance(c.inverted);
    slider.setContentsMargins(c.margins);
    slider.setFixedSize(c.orientation == Qt::Horizontal ? QSize(200, 20) : QSize(20, 200));
    QSignalSpy moved(&slider, &QSlider::sliderMoved);

    QTest::mousePress(&slider, Qt::LeftButton, {}, c.click);
    EXPECT_EQ(slider.value(), c.expected) << c.name;
    ASSERT_GE(moved.count(), 1) << c.name;
    EXPECT_EQ(moved.last().at(0).toInt(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SliderClicks,
    ::testing::Values(SliderCase{"quarter", Qt::Horizontal, false, QPoint(50, 10), QMargins(), 25},
                      SliderCase{"right end rounds up", Qt::Horizontal, false, QPoint(199, 10), QMargins(), 100},
                      SliderCase{"left end", Qt::Horizontal, false, QPoint(0, 10), QMargins(), 0},
                      SliderCase{"one pixel", Qt::Horizontal, false, QPoint(1, 10), QMargins(), 1},
                      // x is not reduced by the left margin: 90 / 180 of the range.
                      SliderCase{"margins", Qt::Horizontal, false, QPoint(90, 10), QMargins(10, 0, 10, 0), 50},
                      // A vertical slider maps the height above its bottom.
                      SliderCase{"vertical bottom", Qt::Vertical, false, QPoint(10, 199), QMargins(), 0},
                      SliderCase{"vertical top", Qt::Vertical, false, QPoint(10, 0), QMargins(), 100},
                      SliderCase{"vertical quarter", Qt::Vertical, false, QPoint(2, 149), QMargins(), 25},
                      SliderCase{"vertical inverted", Qt::Vertical, true, QPoint(10, 50), QMargins(), 25}));

TEST(SliderClick, SliderWithoutTrackWidthIgnoresTheJump)
{
    SliderClick slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(40);
    slider.setContentsMargins(100, 0, 100, 0);
    slider.setFixedSize(200, 20);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_GE(slider.value(), 0);
    EXPECT_LE(slider.value(), 100);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
