// The alarm-type table: names (translated once), families, icons and the text naming an
// alarm's source from the device registry.
#include "EventPlanManage.h"
#include "support/CoreFixture.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

class AlarmTypeNamesTest : public CoreFixture
{
protected:
    void TearDown() override
    {
        EventPlanManage::destroyInstance();
        CoreFixture::TearDown();
    }
    EventPlanManage* names() { return EventPlanManage::getInstance(); }
};

// Every named code with its name, parent and icon base.
struct TypeRow
{
    int code;
    const char* name;
    int parent;
    const char* icon;
};

const TypeRow kTypes[] = {
    {0, "N/A", 0, ":/event/event"},
    {1, "General", 0, ":/event/event"},
    {2, "Video Loss", 1, ":/event/vlost"},
    {3, "Motion Detect", 1, ":/event/mdetect"},
    {4, "Video Block", 1, ":/event/event"},
    {5, "Out Alarm", 1, ":/event/outalarm"},
    {20, "Disk Full", 1, ":/event/diskfull"},
    {21, "Disk Error", 1, ":/event/diskerror"},
    {22, "Device Offline", 1, ":/event/disconnect"},
    {50, "ATM detect", 0, ":/event/atm"},
    {51, "ATM Paste", 50, ":/event/event"},
    {52, "ATM Face", 50, ":/event/event"},
    {53, "ATM Except Face", 50, ":/event/event"},
    {54, "ATM Enter", 50, ":/event/event"},
    {55, "ATM Leave", 50, ":/event/event"},
    {56, "ATM Long Time", 50, ":/event/event"},
    {57, "ATM Except Keyboard", 50, ":/event/event"},
    {58, "ATM Except Card Region", 50, ":/event/event"},
    {59, "ATM Except Shield", 50, ":/event/event"},
    {60, "Multiple Facial", 50, ":/event/event"},
    {61, "Fake Keyboard", 50, ":/event/event"},
    {62, "Fake Cardreader", 50, ":/event/event"},
    {63, "Phone Fraud", 50, ":/event/event"},
    {75, "Tank detect", 0, ":/event/atm"},
    {76, "Smash", 75, ":/event/event"},
    {77, "Tank Lie Down", 75, ":/event/event"},
    {78, "Tank Baggage", 75, ":/event/event"},
    {79, "Tank Gathering", 75, ":/event/event"},
    {80, "Tank Fighting", 75, ":/event/event"},
    {81, "Tank Hijacking", 75, ":/event/event"},
    {82, "Forceful Push", 75, ":/event/event"},
    {83, "Flame Detection", 75, ":/event/event"},
    {100, "SSB detect", 0, ":/event/atm"},
    {101, "SSB Trail", 100, ":/event/event"},
    {102, "SSB Baggage", 100, ":/event/event"},
    {103, "SSB Lingering", 100, ":/event/event"},
    {104, "SSB LieDown", 100, ":/event/event"},
    {105, "SSB Gathering", 100, ":/event/event"},
    {106, "SSB Active Invalid", 100, ":/event/event"},
    {107, "SSB SUSTRAILING", 100, ":/event/event"},
    {108, "SSB HIJACK", 100, ":/event/event"},
    {109, "SSB Human Number", 100, ":/event/event"},
    {110, "SSB FIGHT", 100, ":/event/event"},
    {150, "Human Face", 0, ":/event/face"},
    {151, "Face Unknown", 150, ":/event/event"},
    {152, "Except Face", 150, ":/event/event"},
    {153, "Face Known", 150, ":/event/event"},
    {155, "Face Unknown", 150, ":/event/event"},
    {180, "BZS detect", 0, ":/event/bound"},
    {181, "BZS Cross Line", 180, ":/event/event"},
    {182, "BZS Cross Twoline", 180, ":/event/event"},
    {183, "BZS Enter Area", 180, ":/event/event"},
    {184, "BZS_WANDER", 180, ":/event/event"},
    {185, "BZS Object Move", 180, ":/event/event"},
    {186, "BZS LEGACY", 180, ":/event/event"},
    {187, "BZS DENSITY", 180, ":/event/event"},
    {188, "BZS TRAFFIC", 180, ":/event/event"},
    {189, "BZS RETROGRADE", 180, ":/event/event"},
    {190, "BZS STANDINGPUNISH", 180, ":/event/event"},
    {191, "BZS DRESSCODE", 180, ":/event/event"},
    {192, "MOTOR DETECTION", 180, ":/event/event"},
    {193, "NONMOTOR DETECTION", 180, ":/event/event"},
    {194, "SMARTMOTION DETECTION", 180, ":/event/event"},
    {195, "Human Detection", 180, ":/event/event"},
    {196, "Rioter Detection", 180, ":/event/event"},
    {197, "Parking Detection", 180, ":/event/event"},
    {200, "VQD detect", 0, ":/event/vlost"},
    {201, "VQD Blue", 200, ":/event/event"},
    {202, "VQD Color", 200, ":/event/event"},
    {203, "VQD Cover", 200, ":/event/event"},
    {204, "VQD Shift", 200, ":/event/event"},
    {205, "VQD Loss", 200, ":/event/event"},
    {206, "VQD Change", 200, ":/event/event"},
    {280, "Thermal Detection", 0, ":/event/event"},
    {281, "Fire Detection", 280, ":/event/event"},
    {282, "Thermal Abnormal", 280, ":/event/event"},
};

TEST_F(AlarmTypeNamesTest, EveryNamedCodeHasItsNameFamilyAndIcon)
{
    ASSERT_EQ(sizeof(kTypes) / sizeof(kTypes[0]), 76u);
    for (const TypeRow& row : kTypes) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(names()->getEventTypeName(row.code), QString::fromLatin1(row.name));
        EXPECT_EQ(EventPlanManage::getParentEventType(row.code), row.parent);
        EXPECT_EQ(names()->getEventIcon(row.code, 1), QString::fromLatin1(row.icon) + "-green-small");
    }
}

TEST_F(AlarmTypeNamesTest, CodesWithoutANameOfTheirOwnAreNotAvailable)
{
    for (int code : {6, 19, 23, 24, 49, 64, 84, 111, 154, 156, 198, 207, 279, 283, -1, 100000}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(names()->getEventTypeName(code), "N/A");
    }
}

TEST_F(AlarmTypeNamesTest, FamiliesCoverTheirWholeRangesAndNothingElse)
{
    struct Range
    {
        int first;
        int last;
        int parent;
    };
    const Range ranges[] = {
        {-5, 1, 0},      {2, 49, 1},      {50, 50, 0},     {51, 74, 50},   {75, 75, 0},
        {76, 99, 75},    {100, 100, 0},   {101, 149, 100}, {150, 150, 0},  {151, 179, 150},
        {180, 180, 0},   {181, 199, 180}, {200, 200, 0},   {201, 206, 200}, {207, 280, 0},
        {281, 282, 280}, {283, 400, 0},
    };
    for (const Range& range : ranges) {
        for (int code = range.first; code <= range.last; ++code) {
            ASSERT_EQ(EventPlanManage::getParentEventType(code), range.parent) << "code " << code;
        }
    }
}

TEST_F(AlarmTypeNamesTest, IconSuffixFollowsTheLevel)
{
    struct Row
    {
        int code;
        int level;
        const char* icon;
    };
    const Row rows[] = {
        {21, 4, ":/event/diskerror-red-small"}, {3, 3, ":/event/mdetect-orange-small"},
        {2, 2, ":/event/vlost-yellow-small"},   {200, 2, ":/event/vlost-yellow-small"},
        {4, 4, ":/event/event-red-small"},      {150, 1, ":/event/face-green-small"},
        {180, 0, ":/event/bound-green-small"},  {22, 5, ":/event/disconnect-green-small"},
        {999, -1, ":/event/event-green-small"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(names()->getEventIcon(row.code, row.level), row.icon);
    }
}

// Translates every source text of the context by decorating it.
class DecoratingTranslator : public QTranslator
{
public:
    explicit DecoratingTranslator(QString prefix)
        : m_prefix(std::move(prefix))
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) != QLatin1String("EventPlanManage")) {
            return QString();
        }
        return m_prefix + QString::fromUtf8(source);
    }

private:
    QString m_prefix;
};

TEST_F(AlarmTypeNamesTest, NamesAreTranslatedOnceOnTheFirstCall)
{
    DecoratingTranslator german("de:");
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(names()->getEventTypeName(3), "de:Motion Detect");
    EXPECT_EQ(names()->getEventTypeName(154), "de:N/A") << "an absent code gets the translated N/A";
    QCoreApplication::removeTranslator(&german);

    DecoratingTranslator french("fr:");
    QCoreApplication::installTranslator(&french);
    EXPECT_EQ(names()->getEventTypeName(3), "de:Motion Detect") << "names already in the map stay";
    EXPECT_EQ(names()->getEventTypeName(154), "fr:N/A") << "the fallback is translated at each call";
    QCoreApplication::removeTranslator(&french);
}

TEST_F(AlarmTypeNamesTest, ChannelDescriptionNamesTheDeviceTheAlarmInputOrTheVideoChannel)
{
    CDevManager* registry = CDevManager::GetInstance();
    DeviceRecord device;
    device.deviceId = 7;
    device.name = "Gate";
    device.ip = "127.0.0.1";
    device.myGroup = 2;  // the registry builds the device's own group with its channels
    device.devclass = 1;
    device.addingMode = 1;
    device.videoInNum = 4;
    device.alarmInNum = 4;
    registry->AddDevice(device, true);

    struct Row
    {
        int device;
        int channel;
        int type;
        QString expected;
    };
    const Row rows[] = {
        {7, 3, 3, "Gate-3"},                     // motion: video channel 3
        {7, 3, 5, "Gate-alarm3"},                // "Out Alarm": alarm input 3
        {7, 4, 5, "Gate-alarm4"},
        {7, 3, 22, "Gate"},                      // offline: the device, whatever the channel
        {7, 99, 20, "Gate"},                     // disk full
        {7, 0, 21, "Gate"},                      // disk error
        {7, 9, 3, "channel not exists!"},        // no such channel
        {8, 1, 3, "channel not exists!"},        // no such device
        {8, 1, 22, "channel not exists!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(names()->getChannelDescription(row.device, row.channel, row.type), row.expected);
    }
}

}  // namespace
