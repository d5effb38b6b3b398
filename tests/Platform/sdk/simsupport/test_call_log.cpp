// The call log the simulated SDKs keep for tests: lines come back in order, each ending in
// '\n'; the limits keep only the newest lines or bytes; a copy into a short buffer is cut and
// ended with '\0' while it reports the whole length.
#include "SimCallLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using simsupport::CallLog;

std::string Numbered(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST(SimCallLog, KeepsLinesInOrderUntilCleared)
{
    CallLog log;
    log.Add("first");
    log.Add("second call=1");
    log.Add("");
    EXPECT_EQ(log.Text(), "first\nsecond call=1\n\n");
    log.Clear();
    EXPECT_EQ(log.Text(), "");
    log.Add("again");
    EXPECT_EQ(log.Text(), "again\n");
}

TEST(SimCallLog, LimitsKeepTheNewest)
{
    struct Case {
        const char* name;
        CallLog::Limit limit;
        int lines;
        std::string expected;
    } cases[] = {
        {"under the line limit", {10, 6, 0, 0}, 10, Numbered(1, 10)},
        {"past the line limit", {10, 6, 0, 0}, 11, Numbered(6, 11)},
        {"past it twice", {10, 6, 0, 0}, 16, Numbered(11, 16)},
        // "line N\n" is 7 bytes for N < 10: nine lines are 63 bytes, the tenth makes 71; past 64
        // the newest 20 stay, the first of them cut.
        {"past the byte limit", {0, 0, 64, 20}, 10, Numbered(1, 10).substr(51)},
        {"exactly at the byte limit", {0, 0, 63, 20}, 9, Numbered(1, 9)},
    };
    for (const Case& c : cases) {
        CallLog log(c.limit);
        for (int i = 1; i <= c.lines; ++i)
            log.Add("line " + std::to_string(i));
        EXPECT_EQ(log.Text(), c.expected) << c.name;
    }
}

TEST(SimCallLog, CopyIsCutAndEndedButReportsTheWholeLength)
{
    CallLog log;
    log.Add("abc");
    log.Add("defg");
    struct Case {
        int capacity;
        std::string expected;
    } cases[] = {{1, ""}, {4, "abc"}, {5, "abc\n"}, {9, "abc\ndefg"}, {10, "abc\ndefg\n"}, {64, "abc\ndefg\n"}};
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(log.CopyTo(buffer, c.capacity), 9) << c.capacity;
        EXPECT_EQ(std::string(buffer), c.expected) << c.capacity;
    }
    EXPECT_EQ(log.CopyTo(nullptr, 0), 9);
}

TEST(SimCallLog, AppendLineAddsOneLineAtATime)
{
    char path[] = "/tmp/orvane-calllog-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    simsupport::AppendLine(path, "one");
    simsupport::AppendLine(path, "two words");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "one\ntwo words\n");
    std::remove(path);
    // A file that can not be opened is passed by.
    simsupport::AppendLine("/nonexistent-folder/x/log", "lost");
}

TEST(SimCallLog, StampsHaveTheirFixedShape)
{
    const std::string stamp = simsupport::LocalStamp(0);
    ASSERT_EQ(stamp.size(), 19u) << stamp;
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[13], ':');
    const std::string millis = simsupport::LocalStampMillis();
    ASSERT_EQ(millis.size(), 23u) << millis;
    EXPECT_EQ(millis[19], '.');
}

} // namespace
