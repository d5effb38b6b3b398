// The library dialogs of the face match page against the scripted face device, through the
// real facade and Nexcore: what the device is asked, in which order, and what the operator
// is told.
#include "AddPersonPage.h"
#include "CCommon.h"
#include "FaceHorizonShow.h"
#include "FacePictures.h"
#include "LibrarySupplementPage.h"
#include "RealtimeFaceImpliment.h"
#include "buttons/CPicLabel.h"
#include "buttons/ClickedLabel.h"
#include "buttons/MyPushButton.h"
#include "support/FaceFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>
#include <cstring>

namespace {

// Each test scripts the fake device's libraries and persons, drives a dialog through its own
// widgets or signals, and then reads two records: the calls the device received and the texts the
// watcher collected. SetUp first logs the device in and writes a small capture picture that the
// upload tests hand to the dialogs. The dialogs report their outcome through result(), where 1
// means accepted.
class LibraryDialogsTest : public FaceFixture
{
protected:
    // The base SetUp must come first, because the login and programDir rest on it. An ASSERT
    // failing in here ends SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        FaceFixture::SetUp();
        ASSERT_TRUE(loginFaceDevice());
        capture = programDir.filePath(QStringLiteral("store/alarmpic/capture.jpg"));
        QDir().mkpath(QFileInfo(capture).absolutePath());
        QFile file(capture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the bytes are binary: 4 + 6 + 2 = 12, without the literal's
        // closing null. The file is flushed and closed when it goes out of scope at the end of
        // SetUp, so tests find all the bytes on disk.
        file.write(QByteArray("\xFF\xD8\xFF\xE0orange\xFF\xD9", 12));
    }
    // The calls of one kind, in order.
    static QStringList calls()
    {
        // Each entry is decoded as UTF-8. A call carrying a GBK name does not survive that, so
        // such a call has to be compared on the raw list from facedevice::Calls().
        QStringList out;
        for (const std::string& c : facedevice::Calls())
            out << QString::fromStdString(c);
        return out;
    }
    QString capture;
};

TEST_F(LibraryDialogsTest, SupplementDeletesTheStoredPictureBeforeTheUpload)
{
    facedevice::SetLibraries({library("g1", "Staff")});
    // The name is given as GBK bytes, as the device holds it. The dialog has to show it as
    // Unicode, sex 1 as Male and age 30 as a number. The picture f1 takes position 0.
    facedevice::SetPersons("g1", {person("g1", "p7", "\xD5\xC5\xC8\xFD", 1, 30, "f1")});
    LibrarySupplementPage page;
    ASSERT_TRUE(page.loadFaceLibs(1));
    page.setCapturePicture(capture);
    ASSERT_EQ(1, page.personBox()->count());
    EXPECT_EQ(QString::fromUtf8("张三"), page.personBox()->currentText());
    EXPECT_EQ(QStringLiteral("Male"), page.sexField()->text());
    EXPECT_EQ(QStringLiteral("30"), page.ageField()->text());
    page.show();
    // OK without a chosen position only brings the message. The dialog stays usable, since the
    // second OK further down still ends it.
    page.okButton()->click();
    EXPECT_EQ(QStringList{QStringLiteral("Chose a position below to add this picture")}, watcher->texts);
    emit page.positionPicture(0)->clicked(QStringLiteral("0"));
    EXPECT_EQ(0, page.selectedPosition());
    emit page.positionPicture(0)->clicked(QStringLiteral("0"));
    EXPECT_EQ(0, page.selectedPosition()) << "the chosen position again changes nothing";
    // Position 0 already holds f1, so accepting means a delete of f1 followed by an upload for p7.
    page.okButton()->click();
    EXPECT_EQ(1, page.result());
    const QStringList made = calls();
    // indexOf gives -1 for a call that was not made. The ASSERT rules that out for the delete, and
    // a missing upload fails the comparison too, since no index from 0 up is less than -1.
    const int deleted = made.indexOf(QStringLiteral("DeleteFacePicture f1"));
    const int added = made.indexOf(QStringLiteral("AddFacePicture p7"));
    ASSERT_GE(deleted, 0) << made.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(deleted, added);
    ASSERT_EQ(1u, facedevice::Uploads().size());
    EXPECT_EQ(std::vector<unsigned char>({0xFF, 0xD8, 0xFF, 0xE0, 'o', 'r', 'a', 'n', 'g', 'e', 0xFF, 0xD9}),
              facedevice::Uploads()[0])
        << "the capture's bytes";
}

TEST_F(LibraryDialogsTest, FailuresKeepTheDialogOpenAndEmptyLibrariesCallNothing)
{
    facedevice::SetLibraries({library("g1", "Staff"), library("g2", "Empty")});
    facedevice::SetPersons("g1", {person("g1", "p7", "Li", 2, 0, "f1")});
    LibrarySupplementPage page;
    ASSERT_TRUE(page.loadFaceLibs(1));
    EXPECT_TRUE(page.ageField()->text().isEmpty()) << "age 0 shows nothing";
    page.setCapturePicture(capture);
    page.show();
    struct Case {
        const char* operation;
        const char* message;
    };
    // One round for each of the two device steps. Since the delete comes first, the second round
    // gets as far as the upload only because its delete succeeds.
    for (const Case& c : {Case{"DeleteFacePicture", "Delete Face Image Failed!"},
                          Case{"AddFacePicture", "Add Face Image Failed!"}}) {
        // Both failures are switched off before one is switched on, so a round never inherits the
        // failure of the round before.
        facedevice::Fail("DeleteFacePicture", 0);
        facedevice::Fail("AddFacePicture", 0);
        facedevice::Fail(c.operation, -5);
        watcher->texts.clear();
        // Clicking position 1 and then 0 ends on position 0 in both rounds, whatever the last
        // round left chosen. Position 0 is the one with a stored picture, which the delete step
        // needs.
        emit page.positionPicture(1)->clicked(QStringLiteral("1"));
        emit page.positionPicture(0)->clicked(QStringLiteral("0"));
        page.okButton()->click();
        // The whole list is compared, so a failed delete must not be followed by a second message
        // about the upload.
        EXPECT_EQ(QStringList{QString::fromLatin1(c.message)}, watcher->texts);
        EXPECT_TRUE(page.isVisible()) << c.operation;
    }
    // A library without persons: the message, each time it is chosen; OK then closes
    // without asking the device anything.
    facedevice::Fail("AddFacePicture", 0);
    watcher->texts.clear();
    // Index 1 is the empty g2 and index 0 is g1, so g2 is chosen twice and g1 is returned to once.
    // The g2 query runs both times, while g1 keeps the persons read by loadFaceLibs.
    page.libraryBox()->setCurrentIndex(1);
    page.libraryBox()->setCurrentIndex(0);
    page.libraryBox()->setCurrentIndex(1);
    EXPECT_EQ(2, watcher->texts.count(QStringLiteral("No Person In this FaceLib!")));
    EXPECT_EQ(2, calls().count(QStringLiteral("QueryFacePersons g2")));
    EXPECT_EQ(1, calls().count(QStringLiteral("QueryFacePersons g1"))) << "a library's persons are read once";
    // A position is chosen first, so that OK gets past the position message and the missing person
    // alone decides what happens.
    emit page.positionPicture(2)->clicked(QStringLiteral("2"));
    const int before = facedevice::Calls().size();
    page.okButton()->click();
    EXPECT_EQ(1, page.result());
    EXPECT_EQ(before, static_cast<int>(facedevice::Calls().size()));
}

TEST_F(LibraryDialogsTest, LibrariesAreClampedToTheRoomGiven)
{
    std::vector<Kelmar_FACE_LIB> many;
    for (int i = 0; i < 100; ++i) {
        const std::string id = "g" + std::to_string(i);
        many.push_back(library(id.c_str(), id.c_str()));
    }
    // The device offers 100 libraries, more than the 64 the dialog has room for. The box must stop
    // at 64 entries instead of running over.
    facedevice::SetLibraries(many, 100);
    LibrarySupplementPage page;
    ASSERT_TRUE(page.loadFaceLibs(1));
    EXPECT_EQ(64, page.libraryBox()->count());
    facedevice::SetLibraries({}, 0);
    LibrarySupplementPage none;
    EXPECT_FALSE(none.loadFaceLibs(1));
    EXPECT_TRUE(watcher->texts.contains(QStringLiteral("Get FaceLib Failed")));
}

TEST_F(LibraryDialogsTest, AddPersonCreatesThePersonOnceAndUploadsTheCapture)
{
    facedevice::SetLibraries({library("g1", "Staff")});
    AddPersonPage page(1, 2);
    Kelmar_FACE_PERSON empty;
    // The zeroed record has empty strings in all its text fields, so the dialog starts with
    // nothing filled in.
    std::memset(&empty, 0, sizeof empty);
    ASSERT_EQ(0, page.setPerson(empty, capture));
    page.show();
    // Three blanks count as an empty name, so this OK is refused before anything is created.
    page.nameField()->setText(QStringLiteral("   "));
    page.okButton()->click();
    page.nameField()->setText(QString::fromUtf8("王五"));
    // Entry 2 of the ID types asks for a number, and none is entered. Entry 0, chosen further
    // down, goes through without one.
    page.idTypeBox()->setCurrentIndex(2);
    page.okButton()->click();
    EXPECT_EQ((QStringList{QStringLiteral("Name can't be empty!"), QStringLiteral("Please enter the ID Number!")}),
              watcher->texts);
    EXPECT_FALSE(page.changed());
    page.idTypeBox()->setCurrentIndex(0);
    page.okButton()->click();
    EXPECT_EQ(1, page.result()) << watcher->texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(page.changed());
    const QStringList made = calls();
    const std::vector<std::string> raw = facedevice::Calls();
    // The raw list is counted here because the GBK bytes of the name would be lost in calls().
    // Exactly one entry shows that the two refused attempts created no person.
    EXPECT_EQ(1, std::count(raw.begin(), raw.end(), std::string("AddFacePerson g1 \xCD\xF5\xCE\xE5")))
        << "the name in GBK";
    EXPECT_TRUE(made.contains(QStringLiteral("AddFacePicture p1")));

    // No library: the dialog is not shown.
    facedevice::SetLibraries({}, 0);
    AddPersonPage none(1, 2);
    watcher->texts.clear();
    EXPECT_EQ(-1, none.setPerson(empty, capture));
    EXPECT_EQ(QStringList{QStringLiteral("No FaceLib!Please add a FaceLib!")}, watcher->texts);
}

TEST_F(LibraryDialogsTest, TheLibraryChangedSignalComesOnlyWhenADialogEndsAccepted)
{
    facedevice::SetLibraries({library("g1", "Staff")});
    facedevice::SetPersons("g1", {person("g1", "p7", "Li", 2, 0)});
    RealtimeFaceImpliment page;
    QSignalSpy changed(CCommon::GetInstance(), &CCommon::signalFaceLibChanged);
    // The handler ends the dialog that opens with result 0, as a cancel would. The signal count is
    // read straight after the emission, so the dialog has to open and end within it.
    watcher->onDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->done(0); });
    emit page.captureStrip()->signalLibSupplement(capture, QStringLiteral("1"));
    EXPECT_EQ(0, changed.count()) << "cancelled";
    watcher->onDialog([](QWidget* w) {
        auto* dialog = qobject_cast<LibrarySupplementPage*>(w);
        // An ASSERT works here because the lambda returns void. It leaves only the lambda, so the
        // test goes on to its own checks.
        ASSERT_NE(nullptr, dialog);
        emit dialog->positionPicture(1)->clicked(QStringLiteral("1"));
        dialog->okButton()->click();
    });
    emit page.captureStrip()->signalLibSupplement(capture, QStringLiteral("1"));
    EXPECT_EQ(1, changed.count()) << "accepted";
    // The accepting handler is still set. A dialog opened by either of the next two signals would
    // therefore reach it, and one of another type would fail its ASSERT.
    facedevice::SetLibraries({}, 0);
    emit page.captureStrip()->signalLibSupplement(capture, QStringLiteral("1"));
    emit page.captureStrip()->signalAddPerson(capture, QStringLiteral("1"));
    EXPECT_EQ(1, changed.count()) << "no library, no dialog";
}

TEST_F(LibraryDialogsTest, OnlyALibraryFileOfTheDeviceFolderIsRemoved)
{
    Kelmar_FACE_PICTURE picture;
    // Zeroing first leaves the unused fields as empty strings and zeros. Only the name and the
    // year are then filled in, and the same record must lead both calls to the same path.
    std::memset(&picture, 0, sizeof picture);
    std::strcpy(picture.szPicName, "f1");
    picture.nYear = 2026;
    QString path;
    ASSERT_TRUE(facepictures::libraryPicture(1, picture, path, true));
    ASSERT_TRUE(path.startsWith(programDir.filePath(QStringLiteral("store/Facelib/1/"))));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A link in the device's folder that points elsewhere stays, and so does its target.
    const QString outside = programDir.filePath(QStringLiteral("precious.jpg"));
    {
        // The inner block closes the file, so its content is on disk before the link is made.
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // The first argument is the existing file and the second is the name of the link, so the link
    // sits exactly where the library copy would be.
    ASSERT_TRUE(QFile::link(outside, path));
    EXPECT_FALSE(facepictures::removeLibraryCopy(1, picture));
    EXPECT_TRUE(QFileInfo::exists(outside));
    // This removes the link itself, not its target. Were it left in place, the write below would
    // go through it into precious.jpg, and the path would still not be a plain file.
    QFile::remove(path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("copy");
    }
    EXPECT_TRUE(facepictures::removeLibraryCopy(1, picture));
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
