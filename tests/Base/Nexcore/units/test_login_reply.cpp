// The login reply's channel count and channel names: the count is the one of the names the
// reply carries, whatever the device's snapshot, taken a moment earlier, said.
#include "CDevice.h"
#include "LoginReply.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(LoginReply, CarriesTheCountOfItsOwnCopyOfTheChannelNames)
{
    struct Case {
        const char* what;
        int32_t snapshotCount;  // the device's count when the snapshot was taken
        int32_t copiedCount;    // records in the copy taken after it; -1: no copy
        int32_t expected;
    };
    const Case cases[] = {
        {"a reconnect lowered the count between the snapshot and the copy", 8, 4, 4},
        {"a reconnect raised it", 8, 16, 16},
        {"nothing changed", 8, 8, 8},
        {"the device has no channel names", 8, -1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceSnapshot s;
        s.channelCount = c.snapshotCount;
        s.secondCount = 2;
        s.value1 = 11;
        s.value2 = 12;
        s.value3 = 13;
        s.model = "NVR-16";
        void* names = c.copiedCount < 0 ? nullptr : std::calloc(static_cast<std::size_t>(c.copiedCount), 64);
        ProtoRecord request{};
        request.proto.nParam1 = 77;
        request.proto.nParam3 = 8000;
        std::strcpy(request.proto.szDevId, "10.0.0.5");
        std::strcpy(request.proto.byExtra, "42");
        ProtoRecord reply{};
        FillLoginReplyFrom(reply, request, s, names, c.copiedCount < 0 ? 0 : c.copiedCount, 0);

        EXPECT_EQ(reply.proto.nParam7, c.expected);
        EXPECT_EQ(reply.proto.nParam5, reinterpret_cast<intptr_t>(names));
        EXPECT_EQ(reply.proto.nParam1, 77);
        EXPECT_EQ(reply.proto.nParam2, 0);
        EXPECT_EQ(reply.proto.nParam3, 8000);
        EXPECT_EQ(reply.proto.nParam6, 12);
        EXPECT_EQ(reply.proto.nParam8, 2);
        EXPECT_EQ(reply.proto.llValue1, 13);
        EXPECT_EQ(reply.proto.llValue2, 11);
        EXPECT_STREQ(reply.proto.szDevId, "10.0.0.5");
        EXPECT_STREQ(reply.proto.byExtra, "42");
        EXPECT_STREQ(reply.proto.szText, "NVR-16");
        std::free(names);
    }
}

} // namespace
