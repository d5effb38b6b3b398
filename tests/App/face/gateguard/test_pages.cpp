// The gate-guard pages on the real manager and registry, against the simulated terminal:
// the live table and panel (row limit, running number, pause and picking, ticks), the
// record query with its messages, span and pager, and the detail dialog.
#include "CGateGuardManager.h"
#include "GateGuardQuery.h"
#include "GateGuardRealtime.h"
#include "GatePrompt.h"
#include "GateSearchRightWidget.h"
#include "GlobalDataCenter.h"
#include "QueryDetail.h"
#include "QueryTable.h"
#include "RealtimeLeftShow.h"
#include "RealtimeTable.h"
#include "SearchCondLeftWidget.h"
#include "buttons/CPicLabel.h"
#include "calendar/HCalendarWidget.h"

#include <QCursor>
#include "buttons/LayoutPushButton.h"
#include "buttons/MyPushButton.h"
#include "picturebuttons/PushButton.h"
#include "support/ResourceFixture.h"
#include "support/face_terminal_peer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <cstring>

// Texts in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The terminal's loopback address, free when this test process took it.
const std::string& terminalAddress()
{
    static const std::string address = mirel_test::free_loopback_address();
    return address;
}

// A JPEG of one colour.
void writeJpeg(const QString& path, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "JPG", 95)) << path.toStdString();
}

// The colour in the middle of what the widget shows.
QColor shownColour(QWidget* widget)
{
    const QImage shot = widget->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

class GatePages : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        store = programDir.path() + "/store";
        QDir().mkpath(store);
        QSettings(GlobalDataCenter::settingsFile(), QSettings::IniFormat).setValue("system/storepath", store);
        peer = std::make_unique<mirel_test::FaceTerminalPeer>(terminalAddress());
        ASSERT_TRUE(peer->ok());
        const QString ftp = QString::fromStdString(peer->folder()) + "/ftp";
        for (int i = 0; i < 4; ++i)
            writeJpeg(ftp + QString("/faces/%1.jpg").arg(i), QColor::fromHsv(40 * i, 255, 200));
        GlobalDataCenter::getInstance()->setGateListenAddress(QString::fromStdString(terminalAddress()),
                                                              test_tools::free_port(terminalAddress()));
        GateGuardService::setFactory([] { return new CGateGuardManager(); });
        manager = CGateGuardManager::instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->isSdkRunning());
        gateguard::setTeller([this](const QString& text) { told << text; });
        DeviceRecord d;
        d.deviceId = registry->GetNewDeviceId();
        d.name = "Front gate";
        d.ip = QString::fromStdString(terminalAddress());
        d.port = peer->port();
        d.passwd = QString::fromStdString(peer->password());
        d.devclass = 4;
        registry->AddDevice(d, true);
        deviceId = d.deviceId;
        ASSERT_EQ(manager->loginDevice(d), 0);
        addPerson("p1", "张三", "1001");
        addPerson("p2", "李四", "1002");
    }
    void TearDown() override
    {
        gateguard::setTeller({});
        ResourceFixture::TearDown();
        peer.reset();
    }
    void addPerson(const char* id, const char* name, const char* ic)
    {
        Mrl_PersonInfo p{};
        std::strcpy(p.id, id);
        std::strcpy(p.name, name);
        std::strcpy(p.idcardNum, ic);
        Mrl_PersonInfo out{};
        ASSERT_EQ(Mrl_PersonCreate(manager->getDeviceById(deviceId).llHandle, &p, &out), 1);
    }
    GateGuardAlarm alarm(int kind, int64_t seconds, const char* person = "p1")
    {
        GateGuardAlarm a;
        a.nType = kind;
        a.llTime = seconds;
        std::strcpy(a.szPersonId, person);
        a.strName = kind ? "张三" : "";
        return a;
    }

    QString store;
    std::unique_ptr<mirel_test::FaceTerminalPeer> peer;
    CGateGuardManager* manager = nullptr;
    int deviceId = 0;
    QStringList told;
};

TEST_F(GatePages, TheLiveTableKeeps200RowsAndCountsOn)
{
    GateGuardRealtime live;
    RealtimeTable* table = live.table();
    table->addAlarm(deviceId, alarm(1, 1700000000));
    const int first = table->item(0, 0)->text().toInt();
    for (int i = 1; i <= 200; ++i)
        live.slotGetAlarm(deviceId, alarm(i % 5, 1700000000 + i));
    EXPECT_EQ(table->rowCount(), 200);
    EXPECT_EQ(table->item(0, 0)->text().toInt(), first + 200);
    EXPECT_EQ(table->item(199, 0)->text().toInt(), first + 1);
    // The newest row: time, device, kind, and the person asked afresh from the terminal.
    EXPECT_EQ(table->item(0, 1)->text(), QDateTime::fromSecsSinceEpoch(1700000200).toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(table->item(0, 2)->text(), "Front gate");
    EXPECT_EQ(table->item(0, 3)->text(), "Stranger");
    EXPECT_EQ(table->item(0, 4)->text(), "张三");
    EXPECT_EQ(table->item(0, 5)->text(), "1001");
    EXPECT_EQ(table->item(1, 3)->text(), "By card(no permission)");
}

TEST_F(GatePages, PickingARowPausesThePanel)
{
    GateGuardRealtime live;
    live.show();
    RealtimeLeftShow* panel = live.panel();
    live.slotGetAlarm(deviceId, alarm(1, 1700000100, "p1"));
    EXPECT_EQ(panel->nameText(), "张三");
    EXPECT_FALSE(panel->pauseBox()->isChecked());
    // A registered face: the panel shows the terminal's first face picture.
    EXPECT_TRUE(near(shownColour(panel->facePicture()), QColor::fromHsv(0, 255, 200)));
    live.slotGetAlarm(deviceId, alarm(0, 1700000200, "x"));
    EXPECT_EQ(panel->nameText(), "");
    EXPECT_TRUE(panel->facePicture()->picturePath().isEmpty()) << "a stranger has no face picture";

    // Picking the older row shows it and ticks "Pause Receive".
    RealtimeTable* table = live.table();
    const QRect row1 = table->visualItemRect(table->item(1, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_TRUE(panel->pauseBox()->isChecked());
    EXPECT_EQ(panel->nameText(), "张三");
    EXPECT_EQ(panel->timeText(), QDateTime::fromSecsSinceEpoch(1700000100).toString("yyyy-MM-dd hh:mm:ss"));
    live.slotGetAlarm(deviceId, alarm(3, 1700000300, "p2"));
    EXPECT_EQ(table->rowCount(), 3) << "events are still listed";
    EXPECT_EQ(panel->nameText(), "张三") << "the picked event stays";
    panel->pauseBox()->setChecked(false);
    GateGuardAlarm next = alarm(3, 1700000400, "p2");
    next.strName = "李四";
    live.slotGetAlarm(deviceId, next);
    EXPECT_EQ(panel->nameText(), "李四");
}

// The panel's three parts fill its height: the captions' rows take the room left below the
// pictures, so the last caption reaches down to the panel's margin.
TEST_F(GatePages, ThePanelsCaptionsFillTheRoomBelowThePictures)
{
    RealtimeLeftShow panel;
    panel.resize(260, 900);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QLabel* last = nullptr;
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->text() == "IC Number: ")
            last = label;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->geometry().bottom(), panel.height() - 10 - 1);
}

TEST_F(GatePages, TicksStartAndStopThePushesAndPushesBecomeRows)
{
    GateGuardRealtime live;
    TreeNodeData node;
    node.nodeType = 4;
    node.deviceId = deviceId;
    live.slotDevChecked({node});
    EXPECT_EQ(peer->count("/setIdentifyCallBack"), 1u);
    const std::string answer = peer->command("attendance inline p2 type=face_0 time=1700000500123");
    ASSERT_NE(answer.find("status=200"), std::string::npos) << answer;
    ASSERT_TRUE(waitFor([&] { return live.table()->rowCount() == 1; }, 15000));
    EXPECT_EQ(live.table()->item(0, 4)->text(), "李四");
    EXPECT_EQ(live.panel()->icText(), "1002");
    live.slotDevChecked({});
    EXPECT_EQ(peer->count("/setIdentifyCallBack"), 2u);
    live.slotDevChecked({node});
    EXPECT_EQ(peer->count("/setIdentifyCallBack"), 3u);
}

class GateQuery : public GatePages
{
protected:
    void SetUp() override
    {
        GatePages::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // 40 records a minute apart, from 10:00 today; the span below keeps the 33 from
        // 10:03 to 10:35.
        const QDateTime ten(QDate::currentDate(), QTime(10, 0));
        const std::string line = "records 40 " + std::to_string(ten.toMSecsSinceEpoch()) + " 60000 p1 p2";
        ASSERT_EQ(peer->command(line).rfind("DONE", 0), 0u);
        const QString ftp = QString::fromStdString(peer->folder()) + "/ftp";
        writeJpeg(ftp + "/rec/3.jpg", Qt::red);
        query = std::make_unique<GateGuardQuery>();
        query->show();
        left = query->conditions();
        right = query->results();
        left->slotChangedGate(TreeNodeData{4, "Front gate", 0, deviceId, 0});
        left->startEdit()->setDateTime(ten.addSecs(3 * 60));
        left->endEdit()->setDateTime(ten.addSecs(35 * 60));
    }
    void enter(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    std::unique_ptr<GateGuardQuery> query;
    SearchCondLeftWidget* left = nullptr;
    GateSearchRightWidget* right = nullptr;
};

TEST_F(GateQuery, TheSpanIsKeptAndPaged)
{
    left->slotSearchClicked();
    EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
    EXPECT_EQ(right->statusLabel()->text(), "page 1 of 3, total 33");
    EXPECT_EQ(right->table()->rowCount(), 16);
    EXPECT_EQ(right->table()->item(0, 0)->text(), "1");
    EXPECT_EQ(right->table()->item(0, 1)->text(),
              QDateTime(QDate::currentDate(), QTime(10, 3)).toString("yyyy-MM-dd hh:mm:ss"));
    // The terminal was asked for the window too.
    bool windowed = false;
    for (const std::string& l : peer->requests())
        windowed |= l.find("/findRecords") != std::string::npos && l.find("startTime=0") == std::string::npos;
    EXPECT_TRUE(windowed);

    right->pageButton(3)->click();
    EXPECT_EQ(right->statusLabel()->text(), "page 3 of 3, total 33");
    ASSERT_EQ(right->table()->rowCount(), 1);
    EXPECT_EQ(right->table()->item(0, 0)->text(), "33");
    right->pageButton(0)->click();
    EXPECT_EQ(right->pageEdit()->text(), "1");
    enter(right->pageEdit(), "9");
    EXPECT_EQ(right->pageEdit()->text(), "3");
    EXPECT_EQ(right->table()->rowCount(), 1);

    enter(right->pageSizeEdit(), "");
    EXPECT_EQ(told.value(0), "Invalid number!");
    enter(right->pageEdit(), "");
    EXPECT_EQ(told.value(1), "Invalid page number!");
    right->pageSizeEdit()->clear();
    right->pageButton(1)->click();
    EXPECT_EQ(right->pageSizeEdit()->text(), "16") << "an empty page size is restored";
    EXPECT_EQ(right->statusLabel()->text(), "page 2 of 3, total 33");
}

// The calendar opens from its buttons only; a direct call neither opens it nor turns the
// next chosen date to the other edit.
TEST_F(GateQuery, TheCalendarFollowsItsButtonsOnly)
{
    const QList<HCalendarWidget*> calendars = left->findChildren<HCalendarWidget*>();
    ASSERT_EQ(calendars.size(), 1);
    HCalendarWidget* calendar = calendars.first();
    const QList<PushButton*> buttons = left->findChildren<PushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 2);
    const QDateTime startBefore = left->startEdit()->dateTime();
    const QDateTime endBefore = left->endEdit()->dateTime();

    left->popCalenderStart();
    EXPECT_FALSE(calendar->isVisible());
    buttons[1]->click(); // the end edit's button
    EXPECT_TRUE(calendar->isVisible());
    left->popCalenderStart();
    const QDateTime chosen(QDate(2020, 5, 6), QTime(7, 8, 9));
    emit calendar->clicked(chosen);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(left->endEdit()->dateTime(), chosen);
    EXPECT_EQ(left->startEdit()->dateTime(), startBefore);
    EXPECT_NE(endBefore, chosen);
}

// The pop-up is a window of its own: it opens left of the mouse pointer on the screen,
// wherever the page is.
TEST_F(GateQuery, TheCalendarOpensLeftOfThePointerWhereverThePageIs)
{
    query->move(230, 140);
    HCalendarWidget* calendar = left->findChild<HCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    const QList<PushButton*> buttons = left->findChildren<PushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 2);
    const QPoint pointer(700, 300); // the pop-up's place lies on the 800 x 600 screen
    QCursor::setPos(pointer);
    ASSERT_EQ(QCursor::pos(), pointer);
    buttons[0]->click();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->pos(), QPoint(pointer.x() - calendar->width() - 20, pointer.y()));
    calendar->hide();
}

TEST_F(GateQuery, TheConditionsAnswerWithTheirMessages)
{
    struct Case {
        int type;
        const char* name;
        const char* ic;
        const char* message;
    } cases[] = {{2, "", "", "Please input condition!"},
                 {2, "张三", "1002", "No Such Person!"},
                 {2, "王五", "", "No Such Person!"}};
    for (const Case& c : cases) {
        told.clear();
        left->typeCombo()->setCurrentIndex(c.type);
        left->nameEdit()->setText(QString::fromUtf8(c.name));
        left->icEdit()->setText(c.ic);
        left->slotSearchClicked();
        EXPECT_EQ(told, QStringList({c.message})) << c.name << " " << c.ic;
    }
    told.clear();
    left->nameEdit()->setText("李四。");
    EXPECT_EQ(left->nameEdit()->text(), "李四");
    left->slotSearchClicked();
    EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
    EXPECT_EQ(right->statusLabel()->text(), "page 1 of 2, total 17") << "p2's records in the span";

    left->typeCombo()->setCurrentIndex(0);
    EXPECT_TRUE(left->nameEdit()->text().isEmpty());
    EXPECT_FALSE(left->nameEdit()->isEnabled());
    told.clear();
    left->endEdit()->setDateTime(left->startEdit()->dateTime());
    left->slotSearchClicked();
    EXPECT_EQ(told, QStringList({"End time must greater than begin time!"}));
    EXPECT_EQ(right->statusLabel()->text(), "No Records") << "every search clears the results first";
    told.clear();
    left->slotChangedGate(TreeNodeData{});
    left->slotSearchClicked();
    EXPECT_EQ(told, QStringList({"No device is selected!"}));
}

TEST_F(GateQuery, TheDetailShowsThreeOfFourFaces)
{
    ASSERT_EQ(peer->command("faces 4").rfind("DONE", 0), 0u);
    left->slotSearchClicked();
    ASSERT_GE(right->table()->rowCount(), 1);
    // Row 1 is record 3 (person p2, 10:03) with its red picture.
    Mrl_RecordInfo record{};
    int id = 0;
    auto* button = right->table()->cellWidget(0, 6)->findChild<MyPushButton*>();
    ASSERT_NE(button, nullptr);
    button->getData(id, record);
    EXPECT_EQ(id, deviceId);
    QueryDetail detail;
    detail.showRecord(id, record);
    detail.show();
    EXPECT_EQ(detail.nameText(), "李四");
    EXPECT_EQ(detail.icText(), "1002");
    EXPECT_TRUE(near(shownColour(detail.capturedPicture()), Qt::red));
    for (int i = 0; i < QueryDetail::kFaceBoxes; ++i)
        EXPECT_TRUE(near(shownColour(detail.facePicture(i)), QColor::fromHsv(40 * i, 255, 200))) << i;
    EXPECT_EQ(peer->count("/face/find"), 1u);
}

}  // namespace
