// The map editor: its eight refusals, the name limits in bytes, where the chosen picture
// goes and what the stored url says, and which picture files survive an edit.
#include "EMapEditWidget.h"
#include "support/EmapFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTextEdit>

// Drives the map edit dialog without showing it: the fields are filled, the save slot is called
// directly, and the outcome is read from the dialog's result, the recorded prompts and the files
// in the map folder. Sources are normally written beside the map folder, so accepting one involves
// a copy. Seeded map rows supply the names and urls that a new map may not repeat. The dialog
// hands its values back through getMapInfo; storing the row and removing a replaced picture are
// left to its caller.
class EmapEditor : public EmapFixture
{
protected:
    // Fills the dialog as the operator would and presses Save; true when it closed accepted.
    bool save(EMapEditWidget& dialog, const QString& name, const QString& path, const QString& describe = QString())
    {
        dialog.nameEdit()->setText(name);
        dialog.pathEdit()->setText(path);
        dialog.describeEdit()->setPlainText(describe);
        // Clears any earlier result, so an accepted state seen afterwards can only come from this
        // save. A refusal leaves it at 0, which is not Accepted.
        dialog.setResult(0);
        dialog.onSlotClickedSave();
        return dialog.result() == QDialog::Accepted;
    }
    QString outside(const QString& name, QColor colour = QColor(40, 120, 60))
    {
        // Placed directly in the program folder, outside mapimg, so that saving has to bring the
        // file over.
        return writePicture(programDir.filePath(name), 64, 48, colour);
    }
};

TEST_F(EmapEditor, EachRefusalNamesItsReasonAndKeepsTheDialogOpen)
{
    const QString picture = outside(QStringLiteral("plan.png"));
    // The extension says PNG but the content is plain text, so the refusal has to come from
    // reading the file and not from its name.
    QFile text(programDir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A header that claims 20000 x 20000 pixels: refused before anything is decoded.
    QFile huge(programDir.filePath(QStringLiteral("huge.ppm")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // At three bytes a pixel this header promises 1.2 billion bytes, while just 64 follow.
    huge.write("P6\n20000 20000\n255\n");
    huge.write(QByteArray(64, '\0'));
    huge.close();
    // These rows occupy the name Lobby and the url mapimg/plan.png. No picture files are written
    // for them, so the map folder starts empty and the check after the loop can demand that it
    // still is.
    seedMap("Lobby", 0, QStringLiteral("mapimg/lobby.png"));
    seedMap("Roof", 0, QStringLiteral("mapimg/plan.png"));

    struct Case {
        QString name;
        QString path;
        QString message;
    };
    // The order of the checks shows in the rows that break several rules. With both fields empty a
    // message of its own appears, and Lobby with plan.png repeats a name and a url but reports the
    // name. The length limit counts UTF-8 bytes: 64 letters make 64, and 22 characters of three
    // bytes make 66, both above 63.
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("Map can't be null!")},
        {QString(), picture, QStringLiteral("Map name can't be null!")},
        {QStringLiteral("Hall"), QString(), QStringLiteral("Url can't be null!")},
        {QString(64, QLatin1Char('n')), picture, QStringLiteral("name is too long!")},
        {QString(22, QChar(0x5730)), picture, QStringLiteral("name is too long!")},
        {QStringLiteral("Hall"), text.fileName(), QStringLiteral("Pictures are not supported,please choose another!")},
        {QStringLiteral("Hall"), huge.fileName(), QStringLiteral("Pictures are not supported,please choose another!")},
        {QStringLiteral("Hall"), programDir.filePath(QStringLiteral("missing.png")),
         QStringLiteral("Pictures are not supported,please choose another!")},
        {QStringLiteral("Lobby"), picture, QStringLiteral("Hot zone already exists!")},
        {QStringLiteral("Hall"), picture, QStringLiteral("Picture already exists!")},
    };
    for (const Case& c : cases) {
        EMapEditWidget dialog;
        // Emptied per case, so a size of 1 means that this save asked exactly once.
        prompts.clear();
        EXPECT_FALSE(save(dialog, c.name, c.path)) << c.message.toStdString();
        ASSERT_EQ(prompts.size(), 1) << c.message.toStdString();
        EXPECT_EQ(prompts[0].text, c.message);
        EXPECT_EQ(prompts[0].buttons, 0x400);
        EXPECT_TRUE(prompts[0].title.isEmpty()) << "the box shows its default title";
    }
    EXPECT_EQ(QDir(mapFolder()).entryList(QDir::Files), QStringList()) << "no refusal copied anything";

    // A picture that cannot be copied: an edit bringing another file of the name the map
    // folder already holds.
    writePicture(mapFolder() + QStringLiteral("/taken.png"), 10, 10, Qt::red);
    // Same file name, different colour: the pixel read at the end tells whether the red file in
    // the map folder was overwritten by the blue one.
    const QString other = outside(QStringLiteral("taken.png"), Qt::blue);
    EMapEditWidget edit;
    MapDBInfo record;
    record.id = 1;
    // The record's own picture is lobby.png, so the clash is with a file lying in the folder and
    // not with the picture being edited.
    SqlRecordText::copy(record.url, QByteArray("mapimg/lobby.png"));
    edit.setMapInfo(record);
    edit.setAddMode(false);
    prompts.clear();
    EXPECT_FALSE(save(edit, QStringLiteral("Lobby"), other));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("img save fail!")});
    EXPECT_EQ(QImage(mapFolder() + QStringLiteral("/taken.png")).pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(EmapEditor, NamesUpToSixtyThreeBytesAreTakenAndThePictureIsCopiedUnderMapimg)
{
    struct Case {
        QString name;
        QString file;
    };
    // Both names are exactly 63 bytes long, once as 63 single-byte letters and once as 21
    // characters of three bytes each.
    const Case cases[] = {
        {QString(63, QLatin1Char('a')), QStringLiteral("ascii.png")},
        {QString(21, QChar(0x5730)), QStringLiteral("three.png")},
    };
    for (const Case& c : cases) {
        EMapEditWidget dialog;
        prompts.clear();
        const QString source = outside(c.file);
        ASSERT_TRUE(save(dialog, c.name, source, QString(300, QLatin1Char('d')))) << promptTexts().join(',').toStdString();
        EXPECT_TRUE(prompts.isEmpty());
        MapDBInfo out;
        dialog.getMapInfo(&out);
        EXPECT_EQ(QString::fromUtf8(out.name), c.name);
        EXPECT_EQ(QString::fromUtf8(out.url), QStringLiteral("mapimg/") + c.file);
        // Of the 300 letters given, 255 arrive, and strlen shows that the text is still
        // terminated.
        EXPECT_EQ(std::strlen(out.mark), 255u) << "the description is cut to its field";
        EXPECT_TRUE(QFileInfo(mapFolder() + QLatin1Char('/') + c.file).isFile());
        EXPECT_TRUE(QFileInfo(source).isFile()) << "the chosen file stays where it was";
    }
}

TEST_F(EmapEditor, AFileChosenFromTheMapFolderItselfIsNeitherDeletedNorCopied)
{
    const QString inPlace = writePicture(mapFolder() + QStringLiteral("/left.png"), 30, 20, Qt::yellow);
    EMapEditWidget dialog;
    ASSERT_TRUE(save(dialog, QStringLiteral("Left"), inPlace)) << promptTexts().join(',').toStdString();
    // Source and destination are the same file here. Reading back the 30 by 20 size shows that it
    // is still a whole picture.
    EXPECT_EQ(QImage(inPlace).size(), QSize(30, 20));
    MapDBInfo out;
    dialog.getMapInfo(&out);
    EXPECT_STREQ(out.url, "mapimg/left.png");
}

TEST_F(EmapEditor, AnEditLeavesTheOldPictureToTheCallerAndKeepsAnUntouchedOne)
{
    writePicture(mapFolder() + QStringLiteral("/old.png"), 20, 20);
    MapDBInfo record;
    record.id = 4;
    record.parent = 0;
    SqlRecordText::copy(record.name, QByteArray("Yard"));
    SqlRecordText::copy(record.url, QByteArray("mapimg/old.png"));

    EMapEditWidget keep;
    keep.setAddMode(false);
    keep.setMapInfo(record);
    EXPECT_EQ(keep.pathEdit()->text(), QStringLiteral("mapimg/old.png"));
    // The path is the stored url exactly as the dialog displayed it, a relative one. Passing it
    // back unchanged means that the picture was not touched, so nothing is reported as replaced.
    ASSERT_TRUE(save(keep, QStringLiteral("Yard 2"), QStringLiteral("mapimg/old.png")));
    EXPECT_TRUE(keep.replacedPictureUrl().isEmpty());
    // Starts as a copy of the record, so that a field which getMapInfo does not write keeps its
    // old value and can be checked.
    MapDBInfo kept = record;
    keep.getMapInfo(&kept);
    EXPECT_STREQ(kept.url, "mapimg/old.png");
    EXPECT_STREQ(kept.name, "Yard 2");
    EXPECT_EQ(kept.id, 4) << "fields the dialog does not own stay";

    EMapEditWidget change;
    change.setAddMode(false);
    change.setMapInfo(record);
    ASSERT_TRUE(save(change, QStringLiteral("Yard"), outside(QStringLiteral("new.png"))));
    // The dialog only names the old picture. If it deleted the file itself and storing the row
    // then failed, the row would point to a missing picture.
    EXPECT_EQ(change.replacedPictureUrl(), QStringLiteral("mapimg/old.png"));
    EXPECT_TRUE(QFileInfo::exists(mapFolder() + QStringLiteral("/old.png"))) << "removed only once the row is stored";
    EXPECT_TRUE(QFileInfo::exists(mapFolder() + QStringLiteral("/new.png")));
}
