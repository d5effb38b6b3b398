#include "buttons/CPicLabel.h"
#include "buttons/ClickedLabel.h"
#include "buttons/IrRegularButton.h"
#include "buttons/MyPushButton.h"
#include "buttons/ZPicButton.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

// The face-device SDK's access record, as the gate-guard table attaches it.
struct Mrl_RecordInfo
{
    long long id;
    char picture[1024];
    char personId[128];
    int state;
    long long time;
    int type;
};

namespace {

void release(QWidget* w, Qt::MouseButton button, QPoint at = QPoint(3, 3))
{
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void press(QWidget* w, Qt::MouseButton button, QPoint at = QPoint(3, 3))
{
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(MyPushButton, CopiesTheAttachedRecordWhole)
{
    Mrl_RecordInfo record{};
    record.id = 1234567890123LL;
    std::strcpy(record.personId, "P-0042");
    record.type = 3;
    MyPushButton button("Detail");
    int id = -1;
    Mrl_RecordInfo out{};
    button.getData(id, out); // nothing attached: out unchanged
    EXPECT_EQ(id, 0);
    EXPECT_EQ(out.id, 0);
    button.setData(9, &record);
    button.getData(id, out);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(out.id, record.id);
    EXPECT_STREQ(out.personId, "P-0042");
    EXPECT_EQ(out.type, 3);
}

TEST(CPicLabel, PlaceholderCaptionAndClicks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(coretest::writePng(dir.filePath("face.png"), 80, 60, 0x884422));
    CPicLabel label(nullptr, "person-7");
    const struct { QString path; QSize size; } cases[] = {
        {QString(), {120, 150}},
        {dir.filePath("missing.png"), {120, 150}},
        {dir.filePath("face.png"), {80, 60}},
    };
    for (const auto& c : cases) {
        label.setPicture(c.path);
        EXPECT_EQ(label.image().size(), c.size) << qPrintable(c.path);
        EXPECT_EQ(label.picturePath(), c.path);
    }
    label.setCaption("   ");
    EXPECT_TRUE(label.captionLabel()->isHidden());
    label.setCaption("  Zhang San ");
    EXPECT_FALSE(label.captionLabel()->isHidden());
    EXPECT_EQ(label.captionLabel()->text(), QStringLiteral("Zhang San"));
    label.setCaption("");
    EXPECT_EQ(label.captionLabel()->text(), QStringLiteral("Zhang San"));

    QSignalSpy left(&label, &CPicLabel::clicked);
    QSignalSpy right(&label, &CPicLabel::rightClicked);
    release(&label, Qt::LeftButton);
    release(&label, Qt::RightButton);
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.at(0).at(0).toString(), QStringLiteral("person-7"));
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(1).toString(), QString());
}

class ChoosingLabel : public ClickedLabel
{
public:
    QString next;

protected:
    QString choosePicture() override { return next; }
};

QString jpegOfSize(const QString& path, qint64 bytes)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "JPG");
    QFile f(path);
    f.open(QIODevice::Append);
    f.write(QByteArray(int(bytes - f.size()), '\0')); // decoders ignore bytes after the image
    f.close();
    return path;
}

TEST(ClickedLabel, ChoosesPicturesUpToOneMebibyte)
{
    QTemporaryDir dir;
    const QString fits = jpegOfSize(dir.filePath("fits.jpg"), 1048576);
    const QString big = jpegOfSize(dir.filePath("big.jpg"), 1048577);
    ASSERT_EQ(QFileInfo(fits).size(), 1048576);
    ChoosingLabel label;
    label.resize(100, 100);
    EXPECT_EQ(label.image().size(), QSize(120, 150)); // placeholder at start
    QSignalSpy chosen(&label, &ClickedLabel::clicked);
    QSignalSpy removed(&label, &ClickedLabel::closeclicked);

    label.next = QString(); // cancelled
    release(&label, Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(label.picturePath().isEmpty());

    label.next = big;
    QStringList texts;
    coretest::onNextModal([&](QWidget* box) {
        for (QLabel* l : box->findChildren<QLabel*>())
            texts << l->text();
        box->close();
    });
    release(&label, Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(texts.contains("    The picture size is larger than 1 M. please select again!    "));
    EXPECT_TRUE(label.picturePath().isEmpty());

    label.next = fits;
    release(&label, Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<ClickedLabel*>(), &label);
    EXPECT_EQ(label.picturePath(), fits);
    EXPECT_EQ(label.image().size(), QSize(40, 40));

    label.deleteButton()->click();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(label.picturePath().isEmpty());
    EXPECT_EQ(label.image().size(), QSize(120, 150));
}

TEST(IrRegularButton, ClicksAndShapeFollowThePicture)
{
    QTemporaryDir dir;
    // A disc on a transparent square: the corners are outside the button.
    QImage disc(40, 40, QImage::Format_ARGB32);
    disc.fill(Qt::transparent);
    {
        QPainter p(&disc);
        p.setBrush(Qt::red);
        p.setPen(Qt::NoPen);
        p.drawEllipse(0, 0, 40, 40);
    }
    ASSERT_TRUE(disc.save(dir.filePath("n.png")));
    ASSERT_TRUE(disc.save(dir.filePath("h.png")));
    ASSERT_TRUE(disc.save(dir.filePath("p.png")));
    QWidget parent;
    auto* button = new IrRegularButton(&parent);
    button->setPictures(dir.filePath("n.png"), dir.filePath("h.png"), dir.filePath("p.png"));
    EXPECT_EQ(button->size(), QSize(40, 40));
    EXPECT_TRUE(button->mask().contains(QPoint(20, 20)));
    EXPECT_FALSE(button->mask().contains(QPoint(1, 1)));

    QSignalSpy clicks(button, &IrRegularButton::mouseClicked);
    press(button, Qt::LeftButton, {20, 20});
    release(button, Qt::LeftButton, {20, 20});
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 1);
    EXPECT_EQ(button->currentPicture(), dir.filePath("h.png"));
    press(button, Qt::RightButton, {20, 20});
    EXPECT_EQ(clicks.count(), 2);
}

TEST(ZPicButton, PictureFallbacksAndClickRules)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("card");
    ASSERT_TRUE(coretest::writePng(base + ".png", 30, 20, 0x00ff00));
    ZPicButton button;
    button.setPicName(base);
    EXPECT_EQ(button.currentPicture(), base + ".png");
    EXPECT_EQ(button.size(), QSize(30, 20));
    QSignalSpy messages(&button, &ZPicButton::signalShowMessage);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.currentPicture(), base + ".png"); // no _hover.png
    EXPECT_EQ(messages.count(), 1);

    // Without the .png file the base name itself is used.
    const QString bare = dir.filePath("bare");
    ASSERT_TRUE(coretest::writePng(bare + ".tmp.png", 8, 8, 0));
    QFile::rename(bare + ".tmp.png", bare);
    ZPicButton plain;
    plain.setPicName(bare);
    EXPECT_EQ(plain.currentPicture(), bare);

    QSignalSpy clicked(&button, &QPushButton::clicked);
    QSignalSpy pressed(&button, &ZPicButton::signalPress);
    press(&button, Qt::LeftButton, {5, 5});
    release(&button, Qt::LeftButton, {100, 100}); // outside
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(button.isPressedDown());
    EXPECT_EQ(button.state(), ZPicButton::Pressed);
    release(&button, Qt::LeftButton, {5, 5});
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_FALSE(pressed.at(1).at(0).toBool());
    EXPECT_EQ(button.state(), ZPicButton::Pressed); // until the pointer leaves
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.state(), ZPicButton::Normal);

    button.setText("Fire");
    button.setTextLabelVisible(true, "color:red;");
    EXPECT_FALSE(button.textLabel()->isHidden());
    EXPECT_EQ(button.textLabel()->text(), QStringLiteral("Fire"));
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
