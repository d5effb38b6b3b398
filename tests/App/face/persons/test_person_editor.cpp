// The person editor: the order of its checks, the blacklist mode, a save with a scripted
// face feature (row, photo, the 903 request and its block freed once on the reply), and
// the limits of its fields and of the feature.
#include "personsupport/PersonPagesSupport.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "FacePhotoStore.h"
#include "FeatureRequests.h"
#include "GuestEditWindow.h"
#include "MessageCenter.h"
#include "support/ShellTestSupport.h"
#include "ZMenu.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace facetest;

namespace {

FaceWorld* world = nullptr;
constexpr int kWords = 8;

class PersonEditor : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { world = new FaceWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    void SetUp() override
    {
        world->clearTables();
        world->nexcore()->clearPosts();
        world->nexcore()->failPosts(false);
        world->nexcore()->scriptFeature(kWords, 1, 0x11223344);
        QFile::remove(FacePhotoStore::pathFor(1));
        QFile::remove(FacePhotoStore::pathFor(2));
    }

    // Takes a picture for the editor from a scripted capture alarm; the boxes it showed.
    static QString capture(GuestEditWindow& editor, int alarmType = 151)
    {
        if (!editor.isCapturing())
            editor.toggleCapture();
        const QString path = FaceWorld::writePicture(world->storeRoot() + QStringLiteral("/cap.jpg"), Qt::green);
        BoxAnswerer boxes;
        DEVICENOTICE* n = makeCapture(alarmType, path);
        editor.dispatchMessage(n);
        n->Release();
        return boxes.texts().join(QLatin1Char('/'));
    }
    static void fill(GuestEditWindow& e, const QString& name, const QString& number, const QString& unit)
    {
        e.nameEdit()->setText(name);
        e.numberEdit()->setText(number);
        e.unitEdit()->setText(unit);
    }
};

TEST_F(PersonEditor, ChecksRunInOrderAndOnlyTheFirstFailingOneSpeaks)
{
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Head Office"), 1, 0);
    struct Step { const char* name; const char* number; const char* unit; bool chooseOrg; const char* message; };
    const Step steps[] = {
        {"", "", "", false, "Name is empty!"},
        {"Ann", "", "", false, "Number is empty!"},
        {"Ann", "N1", "", false, "Unit is empty!"},
        {"Ann", "N1", "Acme", false, "Organization is empty!"},
        {"Ann", "N1", "Acme", true, "Feature is empty!"},
    };
    GuestEditWindow editor;
    for (const Step& s : steps) {
        BoxAnswerer boxes;
        fill(editor, QString::fromUtf8(s.name), QString::fromUtf8(s.number), QString::fromUtf8(s.unit));
        if (s.chooseOrg)
            editor.chooseOrg(QStringLiteral("Head Office"), QStringLiteral("000000010"));
        EXPECT_EQ(editor.savePerson(true), -1) << s.message;
        ASSERT_EQ(boxes.texts().size(), 1) << s.message;
        EXPECT_TRUE(boxes.saw(QString::fromUtf8(s.message))) << boxes.texts().join(QLatin1Char('/')).toStdString();
    }
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select count(*) from table_person")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(postsOf(world->nexcore(), 903).empty());
}

TEST_F(PersonEditor, TextsLongerThanTheirFieldsAreRefusedNamingTheField)
{
    struct Case { int nameBytes, numberBytes, unitBytes; const char* field; };
    const Case cases[] = {{64, 1, 1, "Name"}, {1, 64, 1, "Number"}, {1, 1, 256, "Unit"}};
    for (const Case& c : cases) {
        GuestEditWindow editor;
        editor.setBlackMode(true);
        capture(editor);
        fill(editor, QString(c.nameBytes, QLatin1Char('n')), QString(c.numberBytes, QLatin1Char('1')),
             QString(c.unitBytes, QLatin1Char('u')));
        BoxAnswerer boxes;
        EXPECT_EQ(editor.savePerson(true), -1);
        EXPECT_TRUE(boxes.saw(QString::fromLatin1(c.field) + QStringLiteral(" is too long"))) << c.field;
    }
    // 63 name bytes, 63 number bytes and 255 unit bytes (three-byte characters count as three) fit.
    GuestEditWindow editor;
    editor.setBlackMode(true);
    capture(editor);
    fill(editor, QString(21, QChar(0x5F20)), QString(63, QLatin1Char('1')), QString(255, QLatin1Char('u')));
    BoxAnswerer boxes;
    EXPECT_EQ(editor.savePerson(true), 0);
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select length(name), length(certificate), length(company) "
                                                   "from table_person")),
              QStringList{QStringLiteral("21|63|255")});
}

TEST_F(PersonEditor, BlacklistSaveStoresRowAndPhotoAndFreesTheFeatureOnTheReply)
{
    GuestEditWindow editor;
    FeatureRequests requests;
    editor.setFeatureRequests(&requests);
    editor.setBlackMode(true);
    EXPECT_EQ(editor.orgButton()->text(), QStringLiteral("Black Person"));
    EXPECT_FALSE(editor.orgButton()->isEnabled());
    editor.toggleCapture();
    EXPECT_FALSE(editor.takePicButton()->isEnabled());
    // Another alarm type changes nothing.
    EXPECT_TRUE(capture(editor, 153).isEmpty());
    EXPECT_TRUE(editor.isCapturing());
    EXPECT_FALSE(editor.featureReady());
    EXPECT_TRUE(capture(editor).contains(QStringLiteral("Recognition Successfull!")));
    EXPECT_TRUE(editor.featureReady());
    EXPECT_TRUE(editor.takePicButton()->isEnabled());
    fill(editor, QStringLiteral("O'Brien <b>"), QStringLiteral("X-1"), QStringLiteral("=SUM(A1)"));
    {
        BoxAnswerer boxes;
        ASSERT_EQ(editor.savePerson(true), 0);
        EXPECT_TRUE(boxes.saw(QStringLiteral("Add Successfull!")));
    }
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select personId, name, org, type, certificate, company, picturePath, "
                                                   "length(characterCode) from table_person")),
              QStringList{QStringLiteral("1|O'Brien <b>|-1|1|X-1|=SUM(A1)|%1|%2")
                              .arg(FacePhotoStore::pathFor(1))
                              .arg(kWords * 4)});
    EXPECT_TRUE(QImage(FacePhotoStore::pathFor(1)).width() > 0);
    const auto posts = postsOf(world->nexcore(), 903);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].nParam2, 1);
    EXPECT_EQ(posts[0].nParam3, 1);
    auto* block = reinterpret_cast<const int32_t*>(posts[0].nParam4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0x11223344);
    EXPECT_EQ(requests.pendingCount(), 1);
    // The reply echoes the block; it is freed once, and a second reply finds nothing to free.
    for (int i = 0; i < 2; ++i) {
        DEVICENOTICE* reply = makeNotice(903);
        reply->nHandle = static_cast<intptr_t>(posts[0].nParam4);
        emitNotice(reply);
        reply->Release();
        EXPECT_EQ(requests.pendingCount(), 0);
    }
    // After "Save and Continue" the editor stays in blacklist mode and needs a new picture.
    {
        BoxAnswerer boxes;
        editor.saveAndContinue();
    }
    EXPECT_EQ(editor.person().org, -1);
    EXPECT_EQ(editor.orgButton()->text(), QStringLiteral("Black Person"));
    EXPECT_FALSE(editor.featureReady());
    EXPECT_TRUE(editor.nameEdit()->text().isEmpty());
}

TEST_F(PersonEditor, ConsecutiveSavesGetConsecutiveIdsAndAFailedPostFreesAtOnce)
{
    FeatureRequests requests;
    for (int id = 1; id <= 2; ++id) {
        GuestEditWindow editor;
        editor.setFeatureRequests(&requests);
        editor.chooseOrg(QStringLiteral("R&D"), QStringLiteral("000100020"));
        EXPECT_EQ(editor.orgButton()->text(), QStringLiteral("R&&D"));
        capture(editor);
        fill(editor, QStringLiteral("P%1").arg(id), QStringLiteral("N"), QStringLiteral("U"));
        world->nexcore()->failPosts(id == 2);
        BoxAnswerer boxes;
        ASSERT_EQ(editor.savePerson(true), 0);
    }
    EXPECT_EQ(rows(world->dbFile(), QStringLiteral("select personId, org from table_person order by personId")),
              (QStringList{QStringLiteral("1|2"), QStringLiteral("2|2")}));
    EXPECT_TRUE(QFileInfo::exists(FacePhotoStore::pathFor(2)));
    // The first request waits for its reply; the failed one was freed when it failed.
    EXPECT_EQ(requests.pendingCount(), 1);
}

TEST_F(PersonEditor, AFeatureLongerThanFourThousandNinetySixWordsIsRefused)
{
    world->nexcore()->scriptFeature(4097, 1, 1);
    const int callsBefore = world->nexcore()->featureCalls();
    GuestEditWindow editor;
    EXPECT_TRUE(capture(editor).contains(QStringLiteral("The face feature is too long!")));
    EXPECT_FALSE(editor.featureReady());
    EXPECT_TRUE(editor.isCapturing());
    EXPECT_EQ(world->nexcore()->featureCalls(), callsBefore);
}

TEST_F(PersonEditor, WithTheProgramsFeatureServiceNoCaptureCompletes)
{
    world->nexcore()->scriptFeature(0, 0, 0);
    GuestEditWindow editor;
    capture(editor);
    EXPECT_FALSE(editor.featureReady());
    EXPECT_TRUE(editor.isCapturing());
}

TEST_F(PersonEditor, CapturePicturesOutsideTheStoreRootAreNotRead)
{
    const QString outside = FaceWorld::writePicture(world->folder() + QStringLiteral("/outside.jpg"), Qt::red);
    GuestEditWindow editor;
    editor.toggleCapture();
    BoxAnswerer boxes;
    DEVICENOTICE* n = makeCapture(151, outside);
    editor.dispatchMessage(n);
    n->Release();
    EXPECT_TRUE(boxes.saw(QStringLiteral("picture load fail!")));
    EXPECT_FALSE(editor.featureReady());
}

TEST_F(PersonEditor, OrganisationMenuFollowsTheTreeAndReportsTheChosenCode)
{
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Head Office"), 1, 0);
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("R&D"), 2, 1);
    SqlVisitorDatabase::instance()->addOrg(QStringLiteral("Lab"), 3, 2);
    GuestEditWindow editor;
    ZMenu* top = editor.orgMenu();
    ASSERT_EQ(top->actions().size(), 1);
    auto* head = qobject_cast<ZMenu*>(top->actions().at(0)->menu());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->objectName(), QStringLiteral("000000010"));
    auto* rnd = qobject_cast<ZMenu*>(head->actions().at(0)->menu());
    ASSERT_NE(rnd, nullptr);
    EXPECT_EQ(rnd->title(), QStringLiteral("R&&D"));
    auto* lab = qobject_cast<ZMenu*>(rnd->actions().at(0)->menu());
    ASSERT_NE(lab, nullptr);
    // A press in the deepest menu reaches the editor through the forwarded signals.
    emit lab->signalPressed(lab->name(), lab->objectName());
    EXPECT_EQ(editor.person().org, 3);
    EXPECT_EQ(editor.orgButton()->text(), QStringLiteral("Lab"));
}

TEST_F(PersonEditor, TheEditorLeavesTheMessageCentreWhenDestroyed)
{
    MessageCenter* centre = MessageCenter::getInstance();
    const int before = centre->dispatcherCount();
    QPointer<GuestEditWindow> editor = new GuestEditWindow;
    EXPECT_EQ(centre->dispatcherCount(), before + 1);
    editor->toggleCapture();
    delete editor;
    EXPECT_EQ(centre->dispatcherCount(), before);
    // The message centre hands the next alarm to those still there: a living editor takes
    // its picture from it.
    GuestEditWindow other;
    other.toggleCapture();
    const QString path = FaceWorld::writePicture(world->storeRoot() + QStringLiteral("/cap.jpg"), Qt::green);
    DEVICENOTICE* n = makeCapture(151, path);
    BoxAnswerer boxes;
    centre->dispatchAlarmMessage(n);
    n->Release();
    EXPECT_TRUE(boxes.saw(QStringLiteral("Recognition Successfull!")));
    EXPECT_TRUE(other.featureReady());
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
