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
#include "RequireOrSkip.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// Writes body and then, unless trailer is null, a block of exactly 16 bytes: longer trailers are
// cut and shorter ones are filled with zero bytes. "manufactory:3" has 13 characters, so three
// zeros follow it. A null QByteArray() leaves the file without a trailer, while an empty but
// non-null one would still add 16 zeros. Returns the path, or a null string if the file cannot be
// opened.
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
    // The last three codes, 0, -1 and 26, have no label of their own and must read as normal
    // speed; 26 shows that a code is matched exactly and not rounded to the nearest one.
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
    // The owner is shown because isVisible() is true only when the ancestors are visible too. It
    // also deletes the bar, which is created with new and given to it as parent.
    QWidget owner;
    owner.resize(400, 300);
    auto* bar = new PlayCtrlBar(&owner);
    owner.show();
    QSlider* slider = bar->volumeSlider();
    EXPECT_EQ(slider->parentWidget(), &owner) << "the slider is the owner's child, above its video";
    slider->setValue(40);
    // The slider starts hidden, so a wheel turn must leave 40 alone. The same start value and turn
    // give 45 in the table below, once the slider is shown.
    bar->onSlotChangeVolume(120);
    EXPECT_EQ(slider->value(), 40) << "hidden: nothing";

    bar->soundButton()->click();
    ASSERT_TRUE(slider->isVisible());
    // Each entry is start value, wheel delta and expected value. A delta of 120 moves the slider
    // by 5 and the result stays within 0 to 100, so 98 becomes 100 rather than 103.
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
    // A slider reports a value only when it changes, so going to 30 and then to 0 gives the two
    // signals counted below. The first step also makes sure that 0 is a real change.
    bar.volumeSlider()->setValue(30);
    EXPECT_EQ(bar.soundButton()->picName(), QStringLiteral(":/playCtrlBar/volume"));
    bar.volumeSlider()->setValue(0);
    EXPECT_EQ(bar.soundButton()->picName(), QStringLiteral(":/playCtrlBar/sound-close"));
    ASSERT_EQ(volume.count(), 2);
    EXPECT_EQ(volume.last().at(0).toInt(), 0);
}

TEST(PlayCtrlBarTest, ClicksBecomeSignalsAndFlipPlayPause)
{
    // The bar sits in a shown owner because the visibility checks further down would read false
    // for every button of a hidden window.
    QWidget owner;
    auto* bar = new PlayCtrlBar(&owner);
    owner.resize(600, 100);
    owner.show();
    QSignalSpy start(bar, &PlayCtrlBar::onSignalStart), pause(bar, &PlayCtrlBar::onSignalPause),
        stop(bar, &PlayCtrlBar::onSignalStop), prev(bar, &PlayCtrlBar::onSignalPrev),
        add(bar, &PlayCtrlBar::onSignalSpeedAdd), sub(bar, &PlayCtrlBar::onSignalSpeedSub),
        save(bar, &PlayCtrlBar::onSignalSaveAs);
    // Play and pause swap places: a click on play emits start and shows pause, and a click on
    // pause emits pause and brings play back. The second click therefore depends on the first.
    QTest::mouseClick(bar->button("play"), Qt::LeftButton);
    EXPECT_EQ(start.count(), 1);
    EXPECT_TRUE(bar->pauseShown());
    QTest::mouseClick(bar->button("pause"), Qt::LeftButton);
    EXPECT_EQ(pause.count(), 1);
    EXPECT_FALSE(bar->pauseShown());
    // The label is moved to "2x" first, so that reading "1x" after stop proves a reset and not
    // just an untouched label.
    bar->onSlotSpeedValue(50);
    QTest::mouseClick(bar->button("stop"), Qt::LeftButton);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(bar->speedText(), "1x");
    QTest::mouseClick(bar->button("step"), Qt::LeftButton);
    QTest::mouseClick(bar->button("speedAdd"), Qt::LeftButton);
    QTest::mouseClick(bar->button("speedSub"), Qt::LeftButton);
    QTest::mouseClick(bar->button("saveAs"), Qt::LeftButton);
    // Four clicks must give four signals in total over these four spies; the "step" button has no
    // spy of its own name and belongs with onSignalPrev.
    EXPECT_EQ(prev.count() + add.count() + sub.count() + save.count(), 4);
    EXPECT_FALSE(bar->button("back")->isVisible());

    bar->setPlaybackActive(true);
    EXPECT_TRUE(bar->pauseShown());
    // Raised to 60 so that the drop to 0 can be seen: ending playback also zeroes the volume, and
    // the sound button follows with its muted picture.
    bar->volumeSlider()->setValue(60);
    bar->setPlaybackActive(false);
    EXPECT_FALSE(bar->pauseShown());
    EXPECT_EQ(bar->volumeSlider()->value(), 0);
    EXPECT_EQ(bar->soundButton()->picName(), QStringLiteral(":/playCtrlBar/sound-close"));

    // Mode 1 takes away the speed and sound buttons but keeps stop. Button "back" is hidden in
    // both modes tested here.
    bar->setMode(1);
    EXPECT_FALSE(bar->button("speedAdd")->isVisible());
    EXPECT_FALSE(bar->button("sound")->isVisible());
    EXPECT_TRUE(bar->button("stop")->isVisible());
    EXPECT_FALSE(bar->button("back")->isVisible());
}

// A path that is missing from the compiled resources gives a null pixmap and no error, so a
// misspelt or forgotten picture would otherwise show up only as a blank button. Ten names in three
// states make 30 pictures.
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
    // An empty optional means that the text names no kind at all, which differs from kind 0, the
    // result when something follows the colon but is not a number.
    struct Case
    {
        QByteArray text;
        std::optional<int> kind;
    };
    // The kind is whatever follows the first colon, and the word before it does not matter: "x:7"
    // gives 7 and ":5" gives 5. In "a:1:2" the result is 0, neither 1 nor 2, as the rest is not
    // one number. Without a colon there is no kind.
    const Case cases[] = {{"manufactory:3", 3},   {"manufactory:12", 12}, {"x:7", 7},         {"manufactory", std::nullopt},
                          {"", std::nullopt},     {"manufactory:abc", 0}, {":5", 5},          {"a:1:2", 0}};
    for (const Case& c : cases) {
        QByteArray t = c.text;
        // Pads to the 16 bytes that a trailer takes in a file, so the parser has to stop at the
        // zeros. The texts in the table must not be longer than 16 characters.
        t.append(QByteArray(16 - t.size(), '\0'));
        EXPECT_EQ(mediafile::kindOfTrailerText(t), c.kind) << c.text.constData();
    }
}

TEST(LocalMediaFileTest, NamesGiveDeviceAndChannelAndTypedNamesAreOneComponent)
{
    // The second number in a file name counts channels from 0 and nameParts() counts from 1, so
    // "12_3_..." is device 12, channel 4. A name without numbers reads as device 0 and channel 1,
    // the same step up from 0.
    EXPECT_EQ(mediafile::nameParts("/x/12_3_20240101120000_20240101130000.dav").deviceId, 12);
    EXPECT_EQ(mediafile::nameParts("/x/12_3_20240101120000_20240101130000.dav").channel, 4);
    EXPECT_EQ(mediafile::nameParts("/x/clip.dav").deviceId, 0);
    EXPECT_EQ(mediafile::nameParts("/x/clip.dav").channel, 1);
    // The last component is what remains of a path, with the backslash counting as a separator as
    // well. Line breaks are dropped, and a name made only of dots and spaces becomes empty, which
    // callers have to treat as no name.
    const QList<QPair<QString, QString>> names = {{"clip", "clip"}, {"../../etc/passwd", "passwd"}, {"..", ""},
                                                  {"a\nb", "ab"},   {"dir\\x", "x"},               {" . ", ""}};
    for (const auto& n : names)
        EXPECT_EQ(mediafile::cleanComponent(n.first), n.second) << n.first.toStdString();
}

// GoogleTest builds a new fixture object for each test, so every test gets its own empty folder,
// and the folder is deleted with the files in it when the test ends.
class FilePlayerTest : public PlaybackFixture
{
protected:
    QTemporaryDir dir;
};

TEST_F(FilePlayerTest, AFileWithoutAKindIsNotOpenedEvenAfterOneWithAKind)
{
    // Both files have the same kind of name and body and differ in the trailer alone, so the
    // refusal further down can come only from the missing kind.
    const QString good = writeFile(dir.filePath("5_0_20240101120000.dav"), QByteArray(100, 'x'), "manufactory:3");
    const QString bare = writeFile(dir.filePath("5_0_20240101130000.dav"), QByteArray(100, 'x'), QByteArray());
    PlayFileVideoWidget player;
    player.resize(640, 480);
    player.show();
    // The good file goes first on purpose: a kind left over from it would let the second file
    // through. From "5_0_..." the player reads device 5 and channel 1.
    player.setFilePath(good);
    EXPECT_EQ(player.fileKind(), 3);
    EXPECT_EQ(player.deviceId(), 5);
    EXPECT_EQ(player.channel(), 1);
    player.setFilePath(bare);
    EXPECT_EQ(player.fileKind(), -1) << "the kind belongs to each file";
    // Emptied just before the click, so that the one notice expected below is the one caused by
    // play.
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
    // Puts the bar into its playing state by hand; without this, the check that pause is not shown
    // would hold even if a refused play never touched the bar.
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
    // The target folder "out" is not created in this test: saveAsTarget() works out a path and
    // does not need it to exist.
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath("out/a.dav"), &error), dir.filePath("out/5_0_a.dav"));
    // The prefix is added before the comparison with the source: "5_0_" plus "20240101120000.dav"
    // is the source's own name. Copying a file onto itself is refused with an empty result and a
    // text in error.
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath("20240101120000.dav"), &error), QString())
        << "5_0_20240101120000.dav is the source";
    EXPECT_FALSE(error.isEmpty());
    // A name with nothing before its extension is refused as well, instead of producing
    // "5_0_.dav".
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath(".dav"), &error), QString());
    EXPECT_EQ(mediafile::saveAsTarget(source, dir.filePath("a\\b.dav"), &error), dir.filePath("5_0_b.dav"))
        << "the typed name is one component";
}

TEST_F(FilePlayerTest, SaveAsCopiesThroughTheProgressDialogAndTheListHearsOfIt)
{
    // Two and a half MiB, so the copy takes several chunks and ends with a partial one.
    // writeFile() adds 16 trailer bytes, for 2621456 in all, and the comparison at the end covers
    // them too.
    QByteArray body(2 * 1048576 + 524288, 'v');
    const QString source = writeFile(dir.filePath("5_0_20240101120000.dav"), body, "manufactory:3");
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    PlayFileVideoWidget player;
    // Removes the rest between chunks, which would only lengthen the test.
    player.progressDialog()->workThread()->setChunkPause(0);
    player.setFilePath(source);
    // Supplies the typed name in place of a question to the user. The setting outlives this player
    // and the lambda refers to the local folder, so it has to be cleared before the test ends.
    mediafile::setSaveNameSource(
        [&](const QString&, const QString&, const QString&) { return dir.filePath("out/clip.dav"); });
    QSignalSpy update(&player, &PlayFileVideoWidget::signalUpdateList);
    player.onClickedSaveAs();
    // wait() counts only a signal that arrives while it is waiting, so this also requires the copy
    // to finish after onClickedSaveAs() has returned, not inside it.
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
    // "007" is read as the number 7 and loses its zeros. For "clip.dav" both parts read 0, and the
    // channel goes back into the name counted from 0, not as the 1 that nameParts() gives.
    const Case cases[] = {
        {"5_0_20240101120000.dav", "5_0_clip.dav"},
        {"007_2_20240101120000.dav", "7_2_clip.dav"},
        {"clip.dav", "0_0_clip.dav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A new folder for each case, so that the listing at the end must hold exactly the one
        // copy and would reveal any extra file.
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
        // The name has been asked for by the time the click returns. Clearing the source before
        // the assertion matters, since a failed ASSERT leaves the test at once and the lambda
        // refers to the local folder out.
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
    // Asks the core afresh at each call and takes the handle from the player each time, so the
    // answer belongs to whatever is open at that moment. Entry 0 is playing, 1 paused and 2
    // stepping.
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
    // This click must have no effect, now or later: after the resume, a single click gives "2x",
    // whereas a remembered one would have moved the speed a step further.
    player.onClickedSpeedAdd();
    EXPECT_GT(status()[1], 0) << "speed buttons do nothing while paused";
    player.onClickedPlay();
    EXPECT_GT(status()[0], 0) << "play resumes the paused file";
    player.onClickedSpeedAdd();
    EXPECT_EQ(player.ctrlBar()->speedText(), "2x");
    // Stop must reach all three sides: the core reports no activity, listeners get exactly one
    // closing signal, and the bar shows play again.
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
    // An empty source reports no chunk, yet must still create the target and announce its
    // completion. The larger size fits chunks of 1 MiB: two full ones and a half one make three
    // reports.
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
        // Lets slots that are still queued run before the dialog's byte count and visibility are
        // read.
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
    // Eight MiB with 300 ms rests keep the copy running long after its first progress report,
    // which is the moment the test cancels.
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
    // The progress dialog makes its own cancel button and the test has no name for it, so it is
    // found by type.
    QPushButton* cancel = dialog.progressDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // The end may already have been recorded during the click. wait() sees only later signals and
    // would then run into its timeout, hence the count is looked at first.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("dst")));
    // Fewer bytes than the source holds proves that the cancel came in the middle of the copy.
    // Without this, a copy that had finished and was then deleted would look the same.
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
    // The lambda given to setHook() captures nothing, so it reaches this test's list through a
    // static pointer.
    static QStringList* s_shown = nullptr;
    s_shown = &shown;
    playbacknotice::setHook([](const QString& t) { *s_shown << t; });
    QSignalSpy failed(dialog.workThread(), &WorkThread::copyFailed);
    // The parent folders do not exist, so opening the target fails whatever rights the test runs
    // with.
    dialog.startCopy(source, dir.filePath("no/such/folder/dst"));
    ASSERT_TRUE(failed.wait(5000));
    QCoreApplication::processEvents();
    // Removed before the list goes out of scope, because a later notice would otherwise be written
    // through a dangling pointer.
    playbacknotice::setHook(nullptr);
    ASSERT_EQ(shown.size(), 1);
    // The message names the target by its file name, without the folders. Only the start is
    // compared, since the reason after the colon depends on the system.
    EXPECT_TRUE(shown.first().startsWith("Cannot write file dst:"));
}

TEST(CopyTest, TheBarScalesSizesAboveTwoGibibytes)
{
    // A progress bar counts in int, so larger sizes are shifted right until they fit. INT_MAX
    // still needs no shift, and one byte more needs one. Five GiB is 5368709120: one shift leaves
    // 2684354560, still too large, and two leave 1342177280, so the shift must be at least 2.
    EXPECT_EQ(DownloadProgressDialog::scaleShiftFor(0), 0);
    EXPECT_EQ(DownloadProgressDialog::scaleShiftFor(INT_MAX), 0);
    EXPECT_EQ(DownloadProgressDialog::scaleShiftFor(qint64(INT_MAX) + 1), 1);
    EXPECT_LE(qint64(5) * 1024 * 1024 * 1024 >> DownloadProgressDialog::scaleShiftFor(qint64(5) * 1024 * 1024 * 1024),
              INT_MAX);
}

// The tests' own theme, loaded the way the program loads it (Theme/tc.ini in the working
// folder when the theme is first used), before any test runs. Its colours differ from one
// another, from the picture area's black and from the shadow picture's black, so that a
// screenshot tells the dialog's frame, band and picture apart.
const QColor kTitleColour(40, 110, 190);

// Must be in place before anything else asks for the theme, as a theme made earlier would have
// been read from another folder. The registration below hands the object over to GoogleTest, which
// deletes it.
class PlayerThemeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        ASSERT_TRUE(QDir(folder->path()).mkpath(QStringLiteral("Theme")));
        QFile ini(folder->filePath(QStringLiteral("Theme/tc.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const QList<QPair<const char*, QColor>> colours = {
            {"title_color", kTitleColour},          {"back_color", QColor(200, 60, 60)},
            {"content_color", QColor(70, 160, 70)}, {"label_bg_color", QColor(150, 90, 170)},
            {"selected_color", QColor(220, 170, 40)}, {"p2p_color", QColor(30, 170, 170)},
        };
        // Writes one section per colour, for example [title_color] with RGB_R=40, RGB_G=110 and
        // RGB_B=190.
        for (const auto& c : colours) {
            ini.write(QStringLiteral("[%1]\nRGB_R=%2\nRGB_G=%3\nRGB_B=%4\n")
                          .arg(QLatin1String(c.first))
                          .arg(c.second.red())
                          .arg(c.second.green())
                          .arg(c.second.blue())
                          .toUtf8());
        }
        // Closed before the theme is loaded, so that buffered text is on disk when the file is
        // read.
        ini.close();
        // The working folder belongs to the whole process, so it is changed only around the first
        // use of the theme and put back for the tests that follow.
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder->path()));
        Theme::instance();
        QDir::setCurrent(before);
    }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<QTemporaryDir> folder;
};

::testing::Environment* const g_playerTheme = ::testing::AddGlobalTestEnvironment(new PlayerThemeEnvironment);

// The largest difference in a single channel, not a sum: (40, 110, 190) and (42, 110, 185) are 5
// apart. A limit of 2 thus means that no channel may be off by more than 2.
int colourDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The words tesseract reads in a piece of a screenshot with light text on a dark ground:
// grey, negated and enlarged first, as it reads dark letters of some size best.
QString readWords(const QImage& piece)
{
    QTemporaryDir work;
    // Failures here and below come back as text in angle brackets. Such text cannot equal the
    // expected title, so the comparison fails and prints the reason.
    if (!work.isValid())
        return QStringLiteral("<no folder>");
    QImage grey = piece.convertToFormat(QImage::Format_Grayscale8);
    grey.invertPixels();
    const QString path = work.filePath(QStringLiteral("words.png"));
    if (!grey.scaled(grey.size() * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path))
        return QStringLiteral("<not saved>");
    // Page mode 7 treats the picture as a single line of text, and "-" sends the result to
    // standard output. waitForFinished(-1) sets no time limit and also returns false if the
    // program did not start.
    QProcess tesseract;
    tesseract.start(QStringLiteral("tesseract"),
                    {path, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("7")});
    if (!tesseract.waitForFinished(-1) || tesseract.exitStatus() != QProcess::NormalExit || tesseract.exitCode() != 0)
        return QStringLiteral("<tesseract failed: %1>").arg(QString::fromLocal8Bit(tesseract.readAllStandardError()));
    // Tesseract ends its output with line breaks and a form feed; simplified() removes them and
    // reduces inner runs of white space to one space.
    return QString::fromUtf8(tesseract.readAllStandardOutput()).simplified();
}

class VideoDialogTest : public PlaybackFixture
{
};

// A page that plays nothing but notes what the dialog asks of it. The dialog cannot know this
// class, so it reaches the page through the meta-object: the slot, signal and invokable method
// must keep their exact names and arguments. Q_OBJECT in a .cpp file is also why the .moc file is
// included at the end.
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
        // Reports back at once, inside the call, as if playback had closed, which is what lets the
        // dialog clear its playing state.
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
    // 3 and -1 lie outside the pages and must fall back to 0. Page 2 is chosen before each, so
    // that arriving at 0 is a real change.
    for (int index : {3, -1, 0}) {
        dialog.setCurrentPage(2);
        dialog.setCurrentPage(index);
        EXPECT_EQ(dialog.currentPage(), 0) << index;
    }
    dialog.setCurrentPage(2);
    EXPECT_EQ(dialog.currentPage(), 2);
    auto* alarm = new FakeAlarmPage;
    EXPECT_TRUE(dialog.setPageWidget(1, alarm));
    // Page 2 cannot be replaced. The refused widget gets the dialog as parent, so it is still
    // deleted.
    EXPECT_FALSE(dialog.setPageWidget(2, new QWidget(&dialog)));
    EXPECT_EQ(dialog.pageWidget(1), alarm);
    auto* live = new FakeAlarmPage;
    ASSERT_TRUE(dialog.setPageWidget(0, live));
    // The request goes to the widget on page 0 although page 2 is the current one.
    dialog.startRealVideo(4, 2);
    EXPECT_EQ(live->started, (QList<QPair<int, int>>{{4, 2}}));
    EXPECT_TRUE(dialog.isPlaying());
    // Exit stops the page on show, so the alarm page gets the stop although the video was started
    // on page 0, and its report is enough to end isPlaying().
    dialog.setCurrentPage(1);
    dialog.show();
    dialog.onSlotExitDialog();
    EXPECT_EQ(alarm->stops, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isPlaying()) << "cleared by the page's report";
}

// What the dialog paints, read back from a screenshot under the tests' own theme: the
// window filled with the title colour, the frame cut from the shadow picture round its edge,
// the title band filled again over the frame's top with the title in white, and page 2's
// black picture area.
TEST_F(VideoDialogTest, AScreenshotShowsItsBackgroundFrameTitleBandAndPicture)
{
    const QColor title = Theme::instance()->titleColor();
    // Checked with ASSERT because every expected colour below is worked out from this one.
    ASSERT_EQ(title, kTitleColour) << "the tests' own theme is loaded";
    const QImage shadow = QImage(QStringLiteral(":/background/shadow")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shadow.isNull()) << "the shadow picture is compiled in";

    VideoDisplayWidget dialog;
    const QString text = QStringLiteral("Saved clip 42");
    dialog.setTitleText(text);
    dialog.setCurrentPage(VideoDisplayWidget::FileVideoPage);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(640, 480));
    const int w = shot.width();
    const int h = shot.height();

    // The frame: the outermost two lines of every edge and corner are the shadow picture's
    // pixel (by the piece that covers it) laid over the title colour, visibly darker than it.
    const QList<std::tuple<QPoint, QPoint, const char*>> frame = {
        {{0, h / 2}, {0, 70}, "left edge"},           {{1, h / 2}, {1, 70}, "left edge"},
        {{w - 1, h / 2}, {209, 70}, "right edge"},    {{w - 2, h / 2}, {208, 70}, "right edge"},
        {{w / 2, 0}, {100, 0}, "top edge"},           {{w / 2, 1}, {100, 1}, "top edge"},
        {{w / 2, h - 1}, {100, 142}, "bottom edge"},  {{w / 2, h - 2}, {100, 141}, "bottom edge"},
        {{0, 0}, {0, 0}, "top-left corner"},          {{1, 1}, {1, 1}, "top-left corner"},
        {{w - 1, 0}, {209, 0}, "top-right corner"},   {{w - 2, 1}, {208, 1}, "top-right corner"},
        {{0, h - 1}, {0, 142}, "bottom-left corner"}, {{1, h - 2}, {1, 141}, "bottom-left corner"},
        {{w - 1, h - 1}, {209, 142}, "bottom-right corner"}, {{w - 2, h - 2}, {208, 141}, "bottom-right corner"},
    };
    // Each entry pairs a point of the screenshot with the shadow picture's pixel expected there.
    // Corners keep their distance from the picture's own corner: (639, 479) takes (209, 142) and
    // (638, 478) takes (208, 141). Each edge is sampled at its middle, against row 70 or column
    // 100 of the picture.
    for (const auto& [at, source, where] : frame) {
        QImage expected(1, 1, QImage::Format_RGB32);
        expected.fill(title);
        {
            // The inner braces end the painter before the pixel is read.
            QPainter painter(&expected);
            painter.drawImage(QPoint(0, 0), shadow, QRect(source, QSize(1, 1)));
        }
        const QColor want = expected.pixelColor(0, 0);
        // Guards the next check: if the frame were not painted, the bare title colour would be at
        // least 8 away from the wanted one and could not pass the limit of 2, which leaves room
        // for rounding in the blending.
        ASSERT_GE(colourDistance(want, title), 8) << where << ": the theme lets the frame be seen";
        EXPECT_LE(colourDistance(shot.pixelColor(at), want), 2)
            << where << " at " << at.x() << "," << at.y() << ": " << qPrintable(shot.pixelColor(at).name());
    }

    // The title band: every pixel of (2, 2, w - 4, 33) that no child covers is the title
    // colour, also its top rows, where the frame's top edge lies under it.
    auto* label = dialog.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // The search takes the first label directly under the dialog; the text comparison that follows
    // confirms that it is the title.
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->text(), text);
    QList<QRect> children;
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden children paint nothing, so the pixels under them count as bare band and have to
        // show the title colour.
        if (child->isVisible())
            children << child->geometry();
    }
    const QRect band(2, 2, w - 4, 33);
    int bare = 0;
    int wrong = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, so the loops
    // include them: rows 2 to 34 and columns 2 to 637.
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QPoint p(x, y);
            if (std::any_of(children.begin(), children.end(), [&](const QRect& r) { return r.contains(p); }))
                continue;
            ++bare;
            if (shot.pixelColor(p) != title)
                ++wrong;
        }
    }
    // More than three full rows' worth, 1908 pixels, must be bare; otherwise the check for wrong
    // pixels could pass with almost nothing examined.
    EXPECT_GT(bare, band.width() * 3) << "the band shows between its children";
    EXPECT_EQ(wrong, 0) << "of " << bare << " bare pixels of the title band";
    EXPECT_EQ(shot.pixelColor(w / 2, 2), title) << "the band is filled again over the frame's top edge";

    // The background: between the band and the pages the window's own fill shows, the title
    // colour inside the frame's left and right edges.
    auto* pages = dialog.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(pages->geometry().top(), band.bottom() + 1) << "rows of background under the band";
    int unfilled = 0;
    for (int y = band.bottom() + 1; y < pages->geometry().top(); ++y) {
        // Columns 5 to 634 keep clear of the frame at both sides, where the shadow darkens the
        // fill.
        for (int x = 5; x < w - 5; ++x)
            unfilled += shot.pixelColor(x, y) == title ? 0 : 1;
    }
    EXPECT_EQ(unfilled, 0) << "of the background rows " << band.bottom() + 1 << " to " << pages->geometry().top() - 1;

    // The title: white letters in the band, left of the close button, read back as written.
    const QRect titleBox = label->geometry();
    EXPECT_TRUE(band.contains(titleBox.center()));
    EXPECT_GE(titleBox.width(), label->fontMetrics().horizontalAdvance(text)) << "the title is not cut";
    // Smoothed letter edges mix with the band colour, so only pixels within 16 of pure white
    // count, and just over 20 of them are asked for.
    int white = 0;
    for (int y = titleBox.top(); y <= titleBox.bottom(); ++y) {
        for (int x = titleBox.left(); x <= titleBox.right(); ++x)
            white += colourDistance(shot.pixelColor(x, y), Qt::white) <= 16 ? 1 : 0;
    }
    EXPECT_GT(white, 20) << "the title's letters are white";

    // The picture area: page 2's video area, black from edge to edge, fills the dialog's width
    // inside the frame under the band.
    QWidget* picture = dialog.fileVideoPage()->videoArea();
    // The video area lies deeper than a direct child, so its own position is relative to another
    // widget and has to be mapped to the dialog before it can be compared with the screenshot.
    const QRect area(picture->mapTo(&dialog, QPoint(0, 0)), picture->size());
    EXPECT_EQ(area.left(), 2);
    // right() is the last column inside, so 637 leaves the frame's two outer columns free, as the
    // left side does with 2. The area is 636 wide.
    EXPECT_EQ(area.right(), w - 3);
    EXPECT_GT(area.height(), h / 2);
    int notBlack = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            notBlack += shot.pixelColor(x, y) == QColor(Qt::black) ? 0 : 1;
    }
    EXPECT_EQ(notBlack, 0) << "of the picture area " << area.width() << "x" << area.height();
    EXPECT_EQ(dialog.titleText(), text);

    // Reading the text comes last, so all pixel checks above have run whether or not tesseract is
    // found.
    REQUIRE_OR_SKIP(!QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty(), "tesseract");
    // Four more pixels on each side keep letters at the label's edge from touching the border of
    // the piece that is read.
    EXPECT_EQ(readWords(shot.copy(titleBox.adjusted(-4, -4, 4, 4))), text);
}

} // namespace

#include "test_file_player.moc"
