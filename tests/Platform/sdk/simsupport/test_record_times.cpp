// The vendors' time records the simulated SDKs convert through one local-time home: a record
// of any field type gives its seconds since 1970 and back, an impossible record gives -1, and
// only a well-formed, in-range text fills a record.
#include "SimLocalTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct UnsignedRecord {
    uint32_t year, month, day, hour, minute, second;
};
struct SignedRecord {
    int32_t year, month, day, hour, minute, second;
};

class RecordTimes : public ::testing::Test {
protected:
    // A zone without daylight saving: every local time is one moment, 8 hours ahead of UTC.
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC-8", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadTz_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadTz_ = false;
};

TEST_F(RecordTimes, RecordsGiveTheirSecondsAndBack)
{
    // 2024-02-29 12:34:56 at UTC+8 is 04:34:56 UTC: 1709181296.
    const UnsignedRecord u{2024, 2, 29, 12, 34, 56};
    const SignedRecord s{2024, 2, 29, 12, 34, 56};
    EXPECT_EQ(simsupport::RecordToEpoch(u), 1709181296);
    EXPECT_EQ(simsupport::RecordToEpoch(s), 1709181296);
    const auto back = simsupport::RecordFromEpoch<UnsignedRecord>(1709181296);
    EXPECT_EQ(back.year, 2024u);
    EXPECT_EQ(back.month, 2u);
    EXPECT_EQ(back.day, 29u);
    EXPECT_EQ(back.hour, 12u);
    EXPECT_EQ(back.minute, 34u);
    EXPECT_EQ(back.second, 56u);
    const auto first = simsupport::RecordFromEpoch<SignedRecord>(0);
    EXPECT_EQ(first.year, 1970);
    EXPECT_EQ(first.hour, 8);
}

TEST_F(RecordTimes, ImpossibleRecordsAreNoMoment)
{
    const UnsignedRecord cases[] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {0xFFFFFFFFu, 1, 1, 0, 0, 0},
                                    {2024, 1, 1, 24, 0, 0}, {1969, 12, 31, 23, 59, 59}};
    for (const auto& c : cases)
        EXPECT_EQ(simsupport::RecordToEpoch(c), -1) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
    const SignedRecord negative{2024, -1, 1, 0, 0, 0};
    EXPECT_EQ(simsupport::RecordToEpoch(negative), -1);
}

TEST_F(RecordTimes, OnlyAGoodTextFillsARecord)
{
    SignedRecord r{1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(simsupport::ParseRecordTime("2030-12-31 23:59:58", &r));
    EXPECT_EQ(r.year, 2030);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.day, 31);
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minute, 59);
    EXPECT_EQ(r.second, 58);
    for (const char* text : {"2030-02-30 00:00:00", "2030-12-31", "2030-12-31 23:59:58 x", "99999-01-01 00:00:00"}) {
        SignedRecord untouched{1, 2, 3, 4, 5, 6};
        EXPECT_FALSE(simsupport::ParseRecordTime(text, &untouched)) << text;
        EXPECT_EQ(untouched.year, 1) << text;
        EXPECT_EQ(untouched.second, 6) << text;
    }
}

} // namespace
