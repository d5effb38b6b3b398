// The message record's 64-bit layout and the code tables that route it.
#include "NexcoreHarness.h"

#include <cstring>

using namespace nextest;

namespace {

TEST(RecordLayout, AddressFieldsArePointerSizedAndTextsFollowThem)
{
    static_assert(sizeof(Dorv_Proto_t::nParam4) == sizeof(void*));
    static_assert(sizeof(Dorv_Proto_t::nParam5) == sizeof(void*));
    static_assert(sizeof(Dorv_Proto_t::nParam7) == sizeof(void*));
    static_assert(sizeof(Dorv_Proto_t::szDevId) == 256 && sizeof(Dorv_Proto_t::szText) == 256 &&
                  sizeof(Dorv_Proto_t::byExtra) == 768);

    // A value above 32 bits survives in each widened field next to its neighbours.
    Dorv_Proto_t record;
    std::memset(&record, 0x5A, sizeof(record));
    const intptr_t high = static_cast<intptr_t>(0x7EDCBA9876543210LL);
    record.nParam3 = 3;
    record.nParam4 = high;
    record.nParam5 = high - 1;
    record.nParam6 = 6;
    record.nParam7 = high - 2;
    record.nParam8 = 8;
    EXPECT_EQ(record.nParam3, 3);
    EXPECT_EQ(record.nParam4, high);
    EXPECT_EQ(record.nParam5, high - 1);
    EXPECT_EQ(record.nParam6, 6);
    EXPECT_EQ(record.nParam7, high - 2);
    EXPECT_EQ(record.nParam8, 8);
}

TEST(RecordLayout, ResultCodesKeepTheirValues)
{
    struct Case { int32_t code; uint32_t value; };
    const Case cases[] = {{PROTO_OK, 0u},
                          {PROTO_ERR_FAILED, 0x81000001u},
                          {PROTO_ERR_CREATE, 0x81000003u},
                          {PROTO_ERR_PARAM, 0x81000005u},
                          {PROTO_ERR_NO_DEVICE, 0x81000006u},
                          {PROTO_ERR_OFFLINE, 0x81000009u},
                          {PROTO_ERR_NOT_STARTED, 0x8100000au}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(c.code), c.value);
}

TEST(RecordLayout, CodeRangesSelectTheirCategory)
{
    struct Case { int32_t code; int32_t category; };
    const Case cases[] = {
        {0, PROTO_CATEGORY_NONE},         {100, PROTO_CATEGORY_NONE},        {101, PROTO_CATEGORY_DATACENTER},
        {103, PROTO_CATEGORY_DATACENTER}, {104, PROTO_CATEGORY_NONE},        {150, PROTO_CATEGORY_NONE},
        {200, PROTO_CATEGORY_NONE},       {201, PROTO_CATEGORY_REALMONITOR}, {223, PROTO_CATEGORY_REALMONITOR},
        {224, PROTO_CATEGORY_NONE},       {400, PROTO_CATEGORY_NONE},        {401, PROTO_CATEGORY_DATACENTER},
        {421, PROTO_CATEGORY_DATACENTER}, {422, PROTO_CATEGORY_NONE},        {501, PROTO_CATEGORY_PLAYBACK},
        {519, PROTO_CATEGORY_PLAYBACK},   {520, PROTO_CATEGORY_NONE},        {601, PROTO_CATEGORY_PTZ},
        {610, PROTO_CATEGORY_PTZ},        {611, PROTO_CATEGORY_NONE},        {701, PROTO_CATEGORY_VOICETALK},
        {704, PROTO_CATEGORY_VOICETALK},  {705, PROTO_CATEGORY_NONE},        {801, PROTO_CATEGORY_ALARM},
        {806, PROTO_CATEGORY_ALARM},      {811, PROTO_CATEGORY_ALARM},       {812, PROTO_CATEGORY_NONE},
        {901, PROTO_CATEGORY_FACECOMPARE}, {923, PROTO_CATEGORY_FACECOMPARE}, {924, PROTO_CATEGORY_NONE},
        {1001, PROTO_CATEGORY_DECODE},    {1017, PROTO_CATEGORY_DECODE},     {1021, PROTO_CATEGORY_DECODE},
        {1022, PROTO_CATEGORY_NONE},      {2000, PROTO_CATEGORY_NONE},       {-401, PROTO_CATEGORY_NONE}};
    for (const Case& c : cases)
        EXPECT_EQ(ProtoCategoryOf(c.code), c.category) << "code " << c.code;
}

TEST(RecordLayout, AlarmTypeRangeEndsWhereItsBlocksEnd)
{
    for (int code : {0, 5, 20, 22, 50, 282})
        EXPECT_TRUE(InAlarmTypeRange(code)) << code;
    for (int code : {-1, 6, 19, 23, 49, 283})
        EXPECT_FALSE(InAlarmTypeRange(code)) << code;
}

using WidenedFields = NexcoreTest;

// The login reply hands out the address of its copy of the device's channel information in
// nParam5; on 64 bit it must arrive whole and point at the records the transport filled.
TEST_F(WidenedFields, LoginReplyCarriesAWholeChannelInformationAddress)
{
    relaydouble::Device device = ScriptedDevice("127.0.0.1", 8000);
    device.channels = 3;
    relaydouble::AddDevice(device);
    const Notice reply = Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "7", NextTag()));
    ASSERT_EQ(reply.record.nParam2, 0);
    ASSERT_EQ(reply.record.nParam7, 3);
    ASSERT_NE(reply.record.nParam5, 0);
    ASSERT_EQ(reply.channelNames.size(), 3u * DATARELAY_CHANNEL_INFO_SIZE);
    const char* info = reply.channelNames.data();
    EXPECT_STREQ(info, "127.0.0.1/ch0");
    EXPECT_STREQ(info + 2 * DATARELAY_CHANNEL_INFO_SIZE, "127.0.0.1/ch2");
}

// The device-search reply hands over a heap buffer in nParam4.
TEST_F(WidenedFields, SearchReplyCarriesAWholeBufferAddress)
{
    relaydouble::SetSearchResult(0, 2);
    Dorv_Proto_t search = MakeRecord(LOT_DataCenter_SearchDevice, NextTag());
    search.nParam2 = 5;
    const Notice reply = Request(search);
    ASSERT_EQ(reply.record.nParam2, PROTO_OK);
    auto* entries = reinterpret_cast<char*>(reply.record.nParam4);
    ASSERT_NE(entries, nullptr);
    EXPECT_STREQ(entries + DATARELAY_SEARCH_ENTRY_SIZE, "found-1");
    std::free(entries);
}

}  // namespace
