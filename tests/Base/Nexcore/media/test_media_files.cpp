// Files of the media channels: parts split by minutes on a clock the test moves, their
// trailers and endings, and file-name components made from outside text.
#include "MediaFile.h"
#include "../support/LocalTime.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::time_t g_now = 0;
std::time_t TestClock()
{
    return g_now;
}

std::time_t Local(int hour, int minute, int second)
{
    return LocalTime(2024, 3, 1, hour, minute, second);
}

std::vector<uint8_t> Read(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> WithTrailer(std::vector<uint8_t> data, int manufactory)
{
    char trailer[16] = {};
    std::snprintf(trailer, sizeof(trailer), "manufactory:%d", manufactory);
    data.insert(data.end(), trailer, trailer + 16);
    return data;
}

class SplitFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetMediaClock(&TestClock);
        g_now = Local(10, 0, 0);
    }
    void TearDown() override { SetMediaClock(nullptr); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir;
};

TEST_F(SplitFileTest, TalkRecordingSplitsAfterItsMinutes)
{
    struct Case {
        int minutes;
        int splitAfter;  // seconds after which the next part begins
    };
    for (const Case c : {Case{0, 301}, Case{1, 61}, Case{2, 121}}) {
        QTemporaryDir d;
        SplitFile file(".dav", false);
        g_now = Local(10, 0, 0);
        ASSERT_TRUE(file.Start(d.path().toUtf8().constData(), "7_0", c.minutes, 3, MediaNow()));
        ASSERT_TRUE(file.Write("a", 1));
        g_now += c.splitAfter - 1;
        EXPECT_FALSE(file.SplitIfDue(MediaNow())) << c.minutes << " min: not at exactly the split time";
        g_now += 1;
        EXPECT_TRUE(file.SplitIfDue(MediaNow())) << c.minutes << " min";
        ASSERT_TRUE(file.Write("b", 1));
        file.Close();
        const QStringList files = QDir(d.path()).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files[0].toStdString(), "7_0_20240301100000.dav");
        EXPECT_EQ(Read(d.path() + "/" + files[0]), WithTrailer({'a'}, 3));
        EXPECT_EQ(Read(d.path() + "/" + files[1]), WithTrailer({'b'}, 3));
    }
}

TEST_F(SplitFileTest, SavedPartsGetTheirEndingWhenClosed)
{
    SplitFile file(".dav", true);
    ASSERT_TRUE(file.Start(dir.path().toUtf8().constData(), "7_1", 1, 2, MediaNow()));
    file.Write("x", 1);
    EXPECT_EQ(Files(), QStringList{"7_1_20240301100000"});
    g_now += 61;
    ASSERT_TRUE(file.SplitIfDue(MediaNow()));
    file.Write("y", 1);
    EXPECT_EQ(Files(), (QStringList{"7_1_20240301100000.dav", "7_1_20240301100101"}));
    file.Close();
    EXPECT_EQ(Files(), (QStringList{"7_1_20240301100000.dav", "7_1_20240301100101.dav"}));
    EXPECT_EQ(Read(dir.path() + "/7_1_20240301100101.dav"), WithTrailer({'y'}, 2));
    file.Close();  // a second close does nothing
    EXPECT_EQ(Files().size(), 2);
}

TEST_F(SplitFileTest, AFolderThatCannotBeWrittenFails)
{
    SplitFile file(".dav", false);
    EXPECT_FALSE(file.Start((dir.path() + "/missing").toUtf8().constData(), "7_0", 5, 1, MediaNow()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Write("a", 1));
    EXPECT_FALSE(file.Start("", "7_0", 5, 1, MediaNow()));
    EXPECT_FALSE(file.Start(nullptr, "7_0", 5, 1, MediaNow()));
    EXPECT_FALSE(file.Start(dir.path().toUtf8().constData(), "7_0", -1, 1, MediaNow()));
}

TEST(FileComponent, OutsideTextStaysOneComponent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"},           {"../etc", "_._etc"}, {"a/b\\c", "a_b_c"}, {"", "_"},
        {".hidden", "_hidden"}, {"x:y", "x_y"},        {"tab\tx", "tab_x"}, {"ünï", "ünï"},
    };
    for (const auto& c : cases) {
        char out[64];
        CleanFileComponent(out, sizeof(out), c.first);
        EXPECT_STREQ(out, c.second) << c.first;
    }
    char small[4];
    CleanFileComponent(small, sizeof(small), "abcdef");
    EXPECT_STREQ(small, "abc");
}

}  // namespace
