// Behaviour every device family shares end to end, written once and run by each family's
// suite over its own fixture, with the family's row of one table of expected codes.
//
// The family's fixture (the type parameter) provides:
//   static constexpr const char* kFamily;      its row in kFamilyCodes
//   bool DeviceOnline();                       the state of the device it logged in
//   int32_t LoginWithWrongPassword();          the reply code of a login with a wrong password
//   void ExpectTheDevicesSideOfTheRefusal();   what the family's device shows of that login
//   std::vector<e2e::LiveCase> LiveCases();    the streams it decodes (logging in what they need)
//   Dorv_Proto_t LiveRecord(code, case, window) a live request for one window of a case
//   Dorv_Proto_t Post(record);                 the reply to a posted record
//   void RaiseAlarm();                         makes the device raise its row's alarm once
//   e2e::NoticeLog& Notices();                 what the host was told
//   INexcore* nexcore; std::unique_ptr<TempDir> dir;
#pragma once

#include "HikEndToEnd.h"
#include "PictureCheck.h"
#include "TestClock.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace e2e {

struct FamilyCodes {
    const char* family;
    int32_t wrongPassword;
    int32_t alarmType;      // the device alarm the family's test raises, as the host names it
    int32_t alarmChannel;   // and the channel it reports it on
};

inline constexpr FamilyCodes kFamilyCodes[] = {
    // The vendor's invalid password, mapped by the host; motion on the second channel.
    {"qx", -9998, 3, 1},
    // The same password code; the second channel's video lost.
    {"dh", -9998, 2, 1},
    // onvifbridge has no refusal codes: every failed login is -9979. Motion on the first
    // video source.
    {"onvif", -9979, 3, 0},
};

// One stream a family decodes live: the device and channel its records name, the sample the
// simulated device sends, and the windows that show it at once.
struct LiveCase {
    std::string device;
    int32_t channel;
    std::string sample;
    std::vector<intptr_t> windows;
};

inline const FamilyCodes& CodesOf(const char* family)
{
    for (const FamilyCodes& row : kFamilyCodes)
        if (std::strcmp(row.family, family) == 0)
            return row;
    ADD_FAILURE() << "no row for the family " << family;
    return kFamilyCodes[0];
}

} // namespace e2e

template <class FamilyFixture>
class FamilyEndToEnd : public FamilyFixture {};

TYPED_TEST_SUITE_P(FamilyEndToEnd);

TYPED_TEST_P(FamilyEndToEnd, LogsInOnlineAndAWrongPasswordIsRefusedWithTheFamilysCode)
{
    EXPECT_TRUE(this->DeviceOnline());
    EXPECT_EQ(e2e::CodesOf(TypeParam::kFamily).wrongPassword, this->LoginWithWrongPassword()) << TypeParam::kFamily;
    this->ExpectTheDevicesSideOfTheRefusal();
}

// Every window of a stream decodes the device's pictures at their size, and a snapshot of the
// first window is one of the sample's pictures as ffmpeg decodes them, bit for bit.
TYPED_TEST_P(FamilyEndToEnd, LiveDecodesInEveryWindowAndASnapshotIsOneOfFfmpegsPictures)
{
    const std::vector<e2e::LiveCase> cases = this->LiveCases();
    ASSERT_FALSE(cases.empty());
    int shot = 0;
    for (const e2e::LiveCase& c : cases) {
        SCOPED_TRACE(std::string(TypeParam::kFamily) + " device " + c.device + " channel " + std::to_string(c.channel));
        for (intptr_t window : c.windows) {
            ASSERT_EQ(0, this->Post(this->LiveRecord(LOT_RealMonitor_StartRealPlay, c, window)).nParam2);
            ASSERT_EQ(0, this->Post(this->LiveRecord(LOT_RealMonitor_EnableDrawCallback, c, window)).nParam2);
        }
        for (intptr_t window : c.windows)
            ASSERT_TRUE(e2e::WaitUntil([&] {
                int valid = 0, w = 0, h = 0;
                return this->nexcore->GetPictureSize(window, &valid, &w, &h) == 0 && valid == 1 && w == 320 &&
                       h == 240;
            })) << "no 320 x 240 picture decoded in window " << window;
        const QString folder = QString::fromStdString(this->dir->Path()) + QStringLiteral("/pictures-%1").arg(++shot);
        ASSERT_TRUE(QDir().mkpath(folder));
        Dorv_Proto_t snapshot = this->LiveRecord(LOT_RealMonitor_CaptureRealPicture, c, c.windows[0]);
        std::strncpy(snapshot.szText, folder.toUtf8().constData(), sizeof snapshot.szText - 1);
        ASSERT_EQ(0, this->Post(snapshot).nParam2);
        QStringList files;
        ASSERT_TRUE(e2e::WaitUntil([&] {
            files = QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files);
            return !files.isEmpty();
        })) << "no snapshot written";
        int width = 0, height = 0;
        const QByteArray pixels = BmpPixels(folder + QLatin1Char('/') + files[0], &width, &height);
        ASSERT_EQ(320, width);
        ASSERT_EQ(240, height);
        int matched = -1;
        ASSERT_TRUE(FindSnapshotPicture(QString::fromStdString(c.sample), pixels, 320, 240, &matched));
        EXPECT_GE(matched, 0) << "the snapshot is none of ffmpeg's pictures";
        for (intptr_t window : c.windows)
            ASSERT_EQ(0, this->Post(this->LiveRecord(LOT_RealMonitor_StopRealPlay, c, window)).nParam2);
    }
}

// A device alarm reaches the host as the family's alarm on its channel, and the host ends it
// itself after five seconds in which the device said nothing more of it.
TYPED_TEST_P(FamilyEndToEnd, ADeviceAlarmStartsAndEndsAfterFiveSecondsOfSilence)
{
    const e2e::FamilyCodes& codes = e2e::CodesOf(TypeParam::kFamily);
    this->RaiseAlarm();
    const auto told = [&](int32_t state) {
        return e2e::WaitUntil([&] {
            for (const Dorv_Proto_t& n : this->Notices().WithCode(LOT_Alarm_DeviceAlarm))
                if (n.nParam2 == codes.alarmType && n.nParam3 == state && n.nParam7 == codes.alarmChannel)
                    return true;
            return false;
        });
    };
    const auto seen = [&] {
        std::string all;
        for (const Dorv_Proto_t& n : this->Notices().WithCode(LOT_Alarm_DeviceAlarm))
            all += " {type " + std::to_string(n.nParam2) + ", state " + std::to_string(n.nParam3) + ", channel " +
                   std::to_string(n.nParam7) + "}";
        return all;
    };
    ASSERT_TRUE(told(1)) << "no alarm start; told:" << seen();
    testclock::Advance(6);
    EXPECT_TRUE(told(2)) << "no end after the silence; told:" << seen();
    testclock::Advance(-6);
}

REGISTER_TYPED_TEST_SUITE_P(FamilyEndToEnd, LogsInOnlineAndAWrongPasswordIsRefusedWithTheFamilysCode,
                            LiveDecodesInEveryWindowAndASnapshotIsOneOfFfmpegsPictures,
                            ADeviceAlarmStartsAndEndsAfterFiveSecondsOfSilence);
