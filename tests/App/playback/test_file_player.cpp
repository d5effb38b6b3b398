// The file player's pieces: the control bar, the local file player over the real facade
// and core, the copy with progress and the video playing dialog.
#include "support/PlaybackFixture.h"

#include "DownloadProgressDialog.h"
#include "LocalMediaFile.h"
#include "PlayCtrlBar.h"
#include "PlayFileVideoWidget.h"
#include "Theme.h"
#include "VideoDisplayWidget.h"
#include "WorkThread.h"
#include "picturebuttons/PushButton.h"

#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

namespace {

QString writeFile(const QString& path, const QByteArray& body, const QByteArray& trailer)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(body);
    QByteArray t = trailer.left(16);
    t.append(QByteArray(16 - t.size(), '\0'));
    if (!trailer.isNull())
        f.write(t);
    return path;
}

TEST(PlayCtrlBarTest, SpeedCodesReadAsTheirLabels)
{
    const QList<QPair<int, QString>> cases = {{1, "1/16x"}, {3, "1/8x"},  {6, "1/4x"},  {12, "1/2x"}, {25, "1x"},
                                              {50, "2x"},   {75, "4x"},   {100, "8x"},  {125, "16x"}, {0, "1x"},
                                              {-1, "1x"},   {26, "1x"}};
    PlayCtrlBar bar;
    for (const auto& c : cases) {
        bar.onSlotSpeedValue(c.first);
        EXPECT_EQ(bar.speedText(), c.second) << c.first;
    }
}

TEST(PlayCtrlBarTest, TheWheelStepsOnlyAVisibleSliderWithinItsRange)
{
    QWidget owner;
    owner.resize(400, 300);
    auto* bar = new PlayCtrlBar(&owner);
    owner.show();
    QSlider* slider = bar->volumeSlider();
    EXPECT_EQ(slider->parentWidget(), &owner) << "the slider is the owner's child, above its video";
    slider->setValue(40);
    bar->onSlotChangeVolume(120);
    EXPECT_EQ(slider->value(), 40) << "hidden: nothing";

    bar->soundButton()->click();
    ASSERT_TRUE(slider->isVisible());
    const QList<std::tuple<int, int, int>> steps = {{40, 120, 45}, {100, 120, 100}, {0, -120, 0}, {98, 120, 100},
                                                    {50, -120, 45}};
    for (const auto& s : steps) {
        slider->setValue(std::get<0>(s));
        bar->onSlotChangeVolume(std::get<1>(s));
        EXPECT_EQ(slider->value(), std::get<2>(s)) << std::get<0>(s) << " " << std::get<1>(s);
    }
    bar->soundButton()->click();
    EXPECT_FALSE(slider->isVisible()) << "a second click hides it";
}

TEST(PlayCtrlBarTest, ZeroVolumeShowsMutedAndIsStillReported)
{
    PlayCtrlBar bar;
    QSignalSpy volume(&bar, &PlayCtrlBar::volumeChanged);
    bar.volumeSlider()->setValue(30);
    EXPECT_EQ(bar.soundButton()->picName(), QStringLiteral(":/playCtrlBar/volume"));
    bar.volumeSlider()->setValue(0);
    EXPECT_EQ(bar.soundButton()->picName(), QStringLiteral(":/playCtrlBar/sound-close"));
    ASSERT_EQ(volume.count(), 2);
    EXPECT_EQ(volume.last().at(0).toInt(), 0);
}

TEST(PlayCtrlBarTest, ClicksBecomeSignalsAndFlipPlayPause)
{
    QWidget owner;
    auto* bar = new PlayCtrlBar(&owner);
    owner.resize(600, 100);
    owner.show();
    QSignalSpy start(bar, &PlayCtrlBar::onSignalStart), pause(bar, &PlayCtrlBar::onSignalPause),
        stop(bar, &PlayCtrlBar::onSignalStop), prev(bar, &PlayCtrlBar::onSignalPrev),
        add(bar, &PlayCtrlBar::onSignalSpeedAdd), sub(bar, &PlayCtrlBar::onSignalSpeedSub),
        save(bar, &PlayCtrlBar::onSignalSaveAs);
    QTest::mouseClick(bar->button("play"), Qt::LeftButton);
    EXPECT_EQ(start.count(), 1);
    EXPECT_TRUE(bar->pauseShown());
    QTest::mouseClick(bar->button("pause"), Qt::LeftButton);
    EXPECT_EQ(pause.count(), 1);
    EXPECT_FALSE(bar->pauseShown());
    bar->onSlotSpeedValue(50);
    QTest::mouseClick(bar->button("stop"), Qt::LeftButton);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(bar->speedText(), "1x");
    QTest::mouseClick(bar->button("step"), Qt::LeftButton);
    QTest::mouseClick(bar->button("speedAdd"), Qt::LeftButton);
    QTest::mouseClick(bar->button("speedSub"), Qt::LeftButton);
    QTest::mouseClick(bar->button("saveAs"), Qt::LeftButton);
    EXPECT_EQ(prev.count() + add.count() + sub.count() + save.count(), 4);
    EXPECT_FALSE(bar->button("back")->isVisible());

    bar->setPlaybackActive(true);
    EXPECT_TRUE(bar->pauseShown());
    bar->volumeSlider()->setValue(60);
    bar->setPlaybackActive(false);
    EXPECT_FALSE(bar->pauseShown());
    EXPECT_EQ(bar->volumeSlider()->value(), 0);
    EXPECT_EQ(bar->soundButton()->picName(), QStringLiteral(":/playCtrlBar/sound-close"));

    bar->setMode(1);
    EXPECT_FALSE(bar->button("speedAdd")->isVisible());
    EXPECT_FALSE(bar->button("sound")->isVisible());
    EXPECT_TRUE(bar->button("stop")->isVisible());
    EXPECT_FALSE(bar->button("back")->isVisible());
}

TEST(PlayCtrlBarTest, EveryPictureLoads)
{
    PlayCtrlBar bar;
    for (const char* name : {"stop", "play", "pause", "prev", "back", "speed-add", "speed-sub", "volume", "sound-close",
                             "saveas"}) {
        for (const char* state : {"", "_hover", "_pressed"}) {
            const QString path = QStringLiteral(":/playCtrlBar/%1%2").arg(name, state);
            EXPECT_FALSE(QPixmap(path).isNull()) << path.toStdString();
        }
    }
}

TEST(LocalMediaFileTest, TrailerTextsGiveTheirKind)
{
    struct Case
    {
        QByteArray text;
        std::optional<int> kind;
    };
    const Case cases[] = {{"manufactory:3", 3},   {"manufactory:12", 12}, {"x:7", 7},         {"manufactory", std::nullopt},
                          {"", std::nullopt},     {"manufactory:abc", 0}, {":5", 5},          {"a:1:2", 0}};
    for (const Case& c : cases) {
        QByteArray t = c.text;
        t.append(QByteArray(16 - t.size(), '\0'));
        EXPECT_EQ(mediafile::kindOfTrailerText(t), c.kind) << c.text.constData();
    }
}

TEST(LocalMediaFileTest, NamesGiveDeviceAndChannelAndTypedNamesAreOneComponent)
{
    EXPECT_EQ(mediafile::nameParts("/x/12_3_20240101120000_20240101130000.dav").deviceId, 12);
    EXPECT_EQ(mediafile::nameParts("/x/12_3_20240101120000_20240101130000.dav").channel, 4);
    EXPECT_EQ(mediafile::nameParts("/x/clip.dav").deviceId, 0);
    EXPECT_EQ(mediafile::nameParts("/x/clip.dav").channel, 1);
    const QList<QPair<QString, QString>> names = {{"clip", "clip"}, {"../../etc/passwd", "passwd"}, {"..", ""},
                                                  {"a\nb", "ab"},   {"dir\\x", "x"},               {" . ", ""}};
    for (const auto& n : names)
        EXPECT_EQ(mediafile::cleanComponent(n.first), n.second) << n.first.toStdString();
}

class FilePlayerTest : public PlaybackFixture
{
protected:
    QTemporaryDir dir;
};

TEST_F(FilePlayerTest, AFileWithoutAKindIsNotOpenedEvenAfterOneWithAKind)
{
    const QString good = writeFile(dir.filePath("5_0_20240101120000.dav"), QByteArray(100, 'x'), "manufactory:3");
    const QString bare = writeFile(dir.filePath("5_0_20240101130000.dav"), QByteArray(100, 'x'), QByteArray());
    PlayFileVideoWidget player;
    player.resize(640, 480);
    player.show();
    player.setFilePath(good);
    EXPECT_EQ(player.fileKind(), 3);
    EXPECT_EQ(player.deviceId(), 5);
    EXPECT_EQ(player.channel(), 1);
    player.setFilePath(bare);
    EXPECT_EQ(player.fileKind(), -1) << "the kind belongs to each file";
    notices().clear();
    player.onClickedPlay();
    EXPECT_FALSE(player.ctrlBar()->pauseShown()) << "the bar stays idle";
    ASSERT_EQ(notices().size(), 1);
    int playing = 0, paused = 0, stepping = 0, speed = 0, sound = 0, other = 0;
    common->GetPlayStatus(2, player.playHandle(), &playing, &paused, &stepping, &speed, &sound, &other);
    EXPECT_EQ(playing + paused + stepping, 0) << "no player was opened";
}

TEST_F(FilePlayerTest, AMissingFileIsRefusedAndTheBarReset)
{
    PlayFileVideoWidget player;
    player.setFilePath(dir.filePath("5_0_none.dav"));
    player.ctrlBar()->setPlaybackActive(true);
    notices().clear();
    player.onClickedPlay();
    EXPECT_FALSE(player.ctrlBar()->pauseShown());
    EXPECT_EQ(notices(), QStringList{"File is not exists!"});
}

TEST_F(FilePlayerTest, SaveAsPutsDeviceAndChannelBeforeTheTypedNameAndRefusesTheSourceItself)
{
    const QString source = writeFile(dir.filePath("5_0_20240101120000.dav"), QByteArray(10, 'x'), "manufactory:3");
    QString error;
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath("out/a.dav"), &error), dir.filePath("out/5_0_a.dav"));
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath("20240101120000.dav"), &error), QString())
        << "5_0_20240101120000.dav is the source";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath(".dav"), &error), QString());
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath("a\\b.dav"), &error), dir.filePath("5_0_b.dav"))
        << "the typed name is one component";
}

TEST_F(FilePlayerTest, SaveAsCopiesThroughTheProgressDialogAndTheListHearsOfIt)
{
    QByteArray body(2 * 1048576 + 524288, 'v');
    const QString source = writeFile(dir.filePath("5_0_20240101120000.dav"), body, "manufactory:3");
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    PlayFileVideoWidget player;
    player.progressDialog()->workThread()->setChunkPause(0);
    player.setFilePath(source);
    mediafile::setSaveNameSource(
        [&](const QString&, const QString&, const QString&) { return dir.filePath("out/clip.dav"); });
    QSignalSpy update(&player, &PlayFileVideoWidget::signalUpdateList);
    player.onClickedSaveAs();
    ASSERT_TRUE(update.wait(10000));
    mediafile::setSaveNameSource({});
    QFile copy(dir.filePath("out/5_0_clip.dav"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
}

// The player names its copy with the device and channel numbers it read from the file's
// name (a part that is no number reads 0), not with the name's text as it stands.
TEST_F(FilePlayerTest, SaveAsOfThePlayerPrefixesTheNumbersReadFromTheName)
{
    struct Case
    {
        const char* source;
        const char* copy;
    };
    const Case cases[] = {
        {"5_0_20240101120000.dav", "5_0_clip.dav"},
        {"007_2_20240101120000.dav", "7_2_clip.dav"},
        {"clip.dav", "0_0_clip.dav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        const QString source = writeFile(dir.filePath(c.source), QByteArray(4096, 'v'), "manufactory:3");
        PlayFileVideoWidget player;
        player.progressDialog()->workThread()->setChunkPause(0);
        player.setFilePath(source);
        mediafile::setSaveNameSource(
            [&](const QString&, const QString&, const QString&) { return out.filePath("clip.dav"); });
        QSignalSpy update(&player, &PlayFileVideoWidget::signalUpdateList);
        player.onClickedSaveAs();
        mediafile::setSaveNameSource({});
        ASSERT_TRUE(update.wait(10000));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{c.copy});
    }
}

TEST_F(FilePlayerTest, OpenPauseResumeAndStopDriveTheCoresFilePlayer)
{
    const QString file = writeFile(dir.filePath("5_0_20240101120000.dav"), QByteArray(100, 'x'), "manufactory:3");
    PlayFileVideoWidget player;
    player.resize(640, 480);
    player.show();
    player.setFilePath(file);
    QSignalSpy closed(&player, &PlayFileVideoWidget::signalClosePlayingOk);
    auto status = [&] {
        std::array<int, 6> s{};
        common->GetPlayStatus(2, player.playHandle(), &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
        return s;
    };
    player.onClickedPlay();
    EXPECT_TRUE(player.ctrlBar()->pauseShown());
    EXPECT_GT(status()[0], 0) << "playing";
    player.onClickedPause();
    EXPECT_GT(status()[1], 0) << "paused";
    player.onClickedSpeedAdd();
    EXPECT_GT(status()[1], 0) << "speed buttons do nothing while paused";
    player.onClickedPlay();
    EXPECT_GT(status()[0], 0) << "play resumes the paused file";
    player.onClickedSpeedAdd();
    EXPECT_EQ(player.ctrlBar()->speedText(), "2x");
    player.onClickedStop();
    EXPECT_EQ(status()[0] + status()[1] + status()[2], 0);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(player.ctrlBar()->pauseShown());
}

TEST(CopyTest, CopiesOfSeveralSizesCountEveryByte)
{
    QTemporaryDir dir;
    struct Case
    {
        qint64 size;
        int chunks;
    };
    const Case cases[] = {{0, 0}, {2 * 1048576 + 524288, 3}};
    for (const Case& c : cases) {
        const QString source = dir.filePath(QStringLiteral("src_%1").arg(c.size));
        const QString target = dir.filePath(QStringLiteral("dst_%1").arg(c.size));
        writeFile(source, QByteArray(static_cast<int>(c.size), 'a'), QByteArray());
        DownloadProgressDialog dialog;
        dialog.workThread()->setChunkPause(0);
        QSignalSpy done(&dialog, &DownloadProgressDialog::signalRefreshKeepFileList);
        QSignalSpy chunks(dialog.workThread(), &WorkThread::progress);
        dialog.show();
        dialog.startCopy(source, target);
        ASSERT_TRUE(done.wait(10000)) << c.size;
        QCoreApplication::processEvents();
        EXPECT_EQ(chunks.count(), c.chunks);
        EXPECT_EQ(dialog.copiedBytes(), c.size);
        EXPECT_EQ(QFileInfo(target).size(), c.size);
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(CopyTest, ACancelledCopyLeavesNoTarget)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src");
    writeFile(source, QByteArray(8 * 1048576, 'a'), QByteArray());
    DownloadProgressDialog dialog;
    // Long rests between chunks, so Cancel lands while the copy still runs.
    dialog.workThread()->setChunkPause(300);
    QSignalSpy chunks(dialog.workThread(), &WorkThread::progress);
    QSignalSpy refreshed(&dialog, &DownloadProgressDialog::signalRefreshKeepFileList);
    QSignalSpy finished(dialog.workThread(), &WorkThread::finishedCopy);
    dialog.show();
    dialog.startCopy(source, dir.filePath("dst"));
    ASSERT_TRUE(chunks.wait(5000));
    QPushButton* cancel = dialog.progressDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("dst")));
    EXPECT_LT(dialog.copiedBytes(), 8 * 1048576);
    EXPECT_EQ(refreshed.count(), 0);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"src"}) << "no temporary part either";
}

TEST(CopyTest, AnUnwritableTargetIsReportedAndNothingLeft)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src");
    writeFile(source, QByteArray(1000, 'a'), QByteArray());
    DownloadProgressDialog dialog;
    QStringList shown;
    static QStringList* s_shown = nullptr;
    s_shown = &shown;
    playbacknotice::setHook([](const QString& t) { *s_shown << t; });
    QSignalSpy failed(dialog.workThread(), &WorkThread::copyFailed);
    dialog.startCopy(source, dir.filePath("no/such/folder/dst"));
    ASSERT_TRUE(failed.wait(5000));
    QCoreApplication::processEvents();
    playbacknotice::setHook(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Cannot write file dst:"));
}

TEST(CopyTest, TheBarScalesSizesAboveTwoGibibytes)
{
    EXPECT_EQ(DownloadProgressDialog::scaleShiftFor(0), 0);
    EXPECT_EQ(DownloadProgressDialog::scaleShiftFor(INT_MAX), 0);
    EXPECT_EQ(DownloadProgressDialog::scaleShiftFor(qint64(INT_MAX) + 1), 1);
    EXPECT_LE(qint64(5) * 1024 * 1024 * 1024 >> DownloadProgressDialog::scaleShiftFor(qint64(5) * 1024 * 1024 * 1024),
              INT_MAX);
}

class VideoDialogTest : public PlaybackFixture
{
};

class FakeAlarmPage : public QWidget
{
    Q_OBJECT
public:
    int stops = 0;
    QList<QPair<int, int>> started;
    Q_INVOKABLE void startRealVideo(int device, int channel) { started << qMakePair(device, channel); }
public slots:
    void onClickedStop()
    {
        ++stops;
        emit signalClosePlayingOk();
    }
signals:
    void signalClosePlayingOk();
};

TEST_F(VideoDialogTest, PagesAreChosenAndTheCloseButtonStopsTheShownPage)
{
    VideoDisplayWidget dialog;
    EXPECT_EQ(dialog.size(), QSize(640, 480));
    for (int index : {3, -1, 0}) {
        dialog.setCurrentPage(2);
        dialog.setCurrentPage(index);
        EXPECT_EQ(dialog.currentPage(), 0) << index;
    }
    dialog.setCurrentPage(2);
    EXPECT_EQ(dialog.currentPage(), 2);
    auto* alarm = new FakeAlarmPage;
    EXPECT_TRUE(dialog.setPageWidget(1, alarm));
    EXPECT_FALSE(dialog.setPageWidget(2, new QWidget(&dialog)));
    EXPECT_EQ(dialog.pageWidget(1), alarm);
    auto* live = new FakeAlarmPage;
    ASSERT_TRUE(dialog.setPageWidget(0, live));
    dialog.startRealVideo(4, 2);
    EXPECT_EQ(live->started, (QList<QPair<int, int>>{{4, 2}}));
    EXPECT_TRUE(dialog.isPlaying());
    dialog.setCurrentPage(1);
    dialog.show();
    dialog.onSlotExitDialog();
    EXPECT_EQ(alarm->stops, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isPlaying()) << "cleared by the page's report";
}

TEST_F(VideoDialogTest, ItPaintsItsFrameAndTitle)
{
    VideoDisplayWidget dialog;
    dialog.setTitleText("clip");
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    const QColor title = Theme::instance()->titleColor();
    EXPECT_EQ(shot.pixelColor(320, 20), title);
    EXPECT_EQ(dialog.titleText(), "clip");
}

} // namespace

#include "test_file_player.moc"
