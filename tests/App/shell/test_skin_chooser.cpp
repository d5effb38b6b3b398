// The skin chooser: the listed pictures, the saved skin, previews, custom skins and their
// deletion.
#include "support/ShellTestSupport.h"

#include "GlobalDataCenter.h"
#include "Theme.h"
#include "skin/SkinChooseWidget.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests SkinChooseWidget on a fresh temporary folder per test, with small one-colour pictures as
// skins. Two states are kept apart throughout: the skin Theme shows, which changes with a preview,
// and the path in the settings, which changes only on save. Rows 0 to 3 of the list are the
// built-in skins and custom ones follow from row 4. Pictures start in a folder outside the skin
// folder, so that adding one has to copy it.
bool writePicture(const QString& path, QRgb colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

class SkinChooser : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running. The folder is set before any test
    // opens the settings or makes a chooser.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        shelltest::useFolder(dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("skin")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
        skin = dir.filePath(QStringLiteral("skin"));
    }
    // The settings object is local: its destructor writes the value out, so a chooser made
    // afterwards finds it.
    void save(const QString& path)
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("skin/skinPath"), path);
    }
    QString saved() const
    {
        return QSettings(GlobalDataCenter::settingsFile(), QSettings::IniFormat).value(QStringLiteral("skin/skinPath")).toString();
    }
    QTemporaryDir dir;
    QString skin;
};

TEST_F(SkinChooser, ListsPlainPicturesByNameWithoutRegardToCase)
{
    ASSERT_TRUE(writePicture(skin + QStringLiteral("/b.JPEG"), qRgb(1, 2, 3)));
    ASSERT_TRUE(writePicture(skin + QStringLiteral("/A.png"), qRgb(1, 2, 3)));
    ASSERT_TRUE(writePicture(skin + QStringLiteral("/c.bmp"), qRgb(1, 2, 3)));
    // The temporary QFile leaves an empty file behind. Neither this type nor the symbolic link
    // made next may be listed, while the capital extension of b.JPEG is accepted.
    QFile(skin + QStringLiteral("/d.gif")).open(QIODevice::WriteOnly);
    QFile::link(skin + QStringLiteral("/A.png"), skin + QStringLiteral("/e.png"));
    const QStringList listed = SkinChooseWidget::listSkinPictures(skin);
    EXPECT_EQ(listed, (QStringList{skin + QStringLiteral("/A.png"), skin + QStringLiteral("/b.JPEG"),
                                   skin + QStringLiteral("/c.bmp")}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(SkinChooseWidget::listSkinPictures(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST_F(SkinChooser, TheSavedSkinIsSelectedWithoutRegardToCase)
{
    // Differs from the built-in path only in case and must still find skin_2, which is row 1.
    save(QStringLiteral(":/SKIN/skin_2"));
    SkinChooseWidget first;
    EXPECT_EQ(first.list()->currentRow(), 1);

    save(skin + QStringLiteral("/gone.png")); // a deleted custom picture
    SkinChooseWidget second;
    // A saved path with no matching row falls back to row 0, the default skin.
    EXPECT_EQ(second.list()->currentRow(), 0);
    EXPECT_TRUE(Theme::instance()->isDefaultSkin());
}

TEST_F(SkinChooser, CustomSkinsAreAddedPreviewedSavedAndDeleted)
{
    save(QStringLiteral(":/skin/skin_1"));
    const QString red = dir.filePath(QStringLiteral("elsewhere/red.png"));
    const QString blue = dir.filePath(QStringLiteral("elsewhere/blue.png"));
    ASSERT_TRUE(writePicture(red, qRgb(255, 0, 0)));
    ASSERT_TRUE(writePicture(blue, qRgb(0, 0, 255)));
    SkinChooseWidget chooser;
    chooser.setQuiet(true);

    // Not a picture: nothing is added.
    const QString text = dir.filePath(QStringLiteral("elsewhere/notes.png"));
    // The name ends in .png but the content is text, so the refusal has to come from reading the
    // file, not from its extension.
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    EXPECT_FALSE(chooser.addCustomSkin(text));
    EXPECT_EQ(chooser.lastMessage(), QStringLiteral("failed to open file!"));
    EXPECT_EQ(chooser.list()->count(), 4);

    ASSERT_TRUE(chooser.addCustomSkin(red));
    ASSERT_TRUE(chooser.addCustomSkin(blue));
    // Four built-in rows and two custom ones; the numbering of custom skins starts at 1 in row 4.
    ASSERT_EQ(chooser.list()->count(), 6);
    EXPECT_EQ(chooser.list()->item(4)->text(), QStringLiteral("custom skin 1"));
    EXPECT_EQ(chooser.list()->item(5)->text(), QStringLiteral("custom skin 2"));
    EXPECT_TRUE(QFile::exists(skin + QStringLiteral("/red.png")));
    EXPECT_EQ(Theme::instance()->skinPath(), skin + QStringLiteral("/blue.png")) << "previewed at once";
    EXPECT_EQ(saved(), QStringLiteral(":/skin/skin_1")) << "not saved before save";

    // A picture of a name that exists keeps the old file.
    const QString otherRed = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(writePicture(otherRed, qRgb(0, 255, 0)));
    // The add succeeds and gives a new row, yet the green picture does not replace the red one
    // already stored as red.png.
    ASSERT_TRUE(chooser.addCustomSkin(otherRed));
    EXPECT_EQ(QImage(skin + QStringLiteral("/red.png")).pixel(0, 0), qRgb(255, 0, 0));
    // takeItem() hands the item to the caller, who must delete it. This brings the list back to
    // six rows for the checks that follow.
    delete chooser.list()->takeItem(6);

    // Built-in skins cannot be deleted.
    chooser.deleteSkinAt(2);
    EXPECT_EQ(chooser.lastMessage(), QStringLiteral("select a custom skin!"));
    EXPECT_EQ(chooser.list()->count(), 6);

    // Deleting the first renumbers the second; deleting the skin in use falls back to the last row.
    chooser.deleteSkinAt(4);
    // Blue moves from row 5 to row 4 and becomes custom skin 1, so the next deletion uses index 4
    // again.
    ASSERT_EQ(chooser.list()->count(), 5);
    EXPECT_EQ(chooser.list()->item(4)->text(), QStringLiteral("custom skin 1"));
    EXPECT_FALSE(QFile::exists(skin + QStringLiteral("/red.png")));
    chooser.deleteSkinAt(4);
    EXPECT_EQ(chooser.list()->count(), 4);
    EXPECT_FALSE(Theme::instance()->isDefaultSkin()) << "the built-in skin 4 is shown";
    EXPECT_EQ(Theme::instance()->skinPath(), QStringLiteral(":/skin/skin_4")) << "the last row is in use";
    EXPECT_FALSE(Theme::instance()->skinPixmap(false).isNull());
    // Previews and deletions have left the saved path alone.
    EXPECT_EQ(saved(), QStringLiteral(":/skin/skin_1"));
}

TEST_F(SkinChooser, SaveWritesTheCurrentRowAndCancelRestoresTheSavedSkin)
{
    const QString green = dir.filePath(QStringLiteral("elsewhere/green.png"));
    ASSERT_TRUE(writePicture(green, qRgb(0, 255, 0)));
    save(QStringLiteral(":/skin/skin_1"));
    {
        SkinChooseWidget chooser;
        chooser.setQuiet(true);
        ASSERT_TRUE(chooser.addCustomSkin(green));
        EXPECT_FALSE(Theme::instance()->isDefaultSkin());
        // Cancel undoes the preview only: the copied picture stays in the skin folder, and the
        // next chooser counts on it.
        chooser.onSlotCancelHandle();
        EXPECT_TRUE(Theme::instance()->isDefaultSkin()) << "cancel puts the saved skin back";
        EXPECT_EQ(saved(), QStringLiteral(":/skin/skin_1"));
    }
    {
        SkinChooseWidget chooser; // lists the copied picture as custom skin 1
        ASSERT_EQ(chooser.list()->count(), 5);
        chooser.list()->setCurrentRow(4);
        // The index passed is invalid, so the skin is taken from the current row set just before.
        chooser.onSlotReviewSkin(QModelIndex());
        chooser.onSlotSaveSkin();
        EXPECT_EQ(saved(), skin + QStringLiteral("/green.png"));
    }
    // A new chooser has only the settings and the folder to go by, so row 4 shows that the saved
    // path is matched to a custom skin and applied.
    SkinChooseWidget reopened;
    EXPECT_EQ(reopened.list()->currentRow(), 4);
    EXPECT_FALSE(Theme::instance()->isDefaultSkin());
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
