// Device texts made into path components, and what lies under the alarm-picture root.
#include "AlarmPathGuard.h"
#include "AlarmTypeMap.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Tables of hostile and ordinary inputs are run through the path guard, first as plain text and
// then against real folders and symbolic links. The chain under test is the one a device text
// takes: it is reduced to a single component, folders are made from such components below the
// root, and a file is created there without following a link. The tests that touch the disk each
// build their own temporary tree. The last test is separate and looks up alarm types by kind and
// code.
TEST(AlarmPaths, ComponentsLoseEverythingThatCouldLeaveTheirFolder)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Only the exact names "." and ".." are replaced as a whole; in "../x" just the slash changes,
    // which gives ".._x". The strings built with a length carry bytes such as an embedded NUL into
    // the call, and the result ends at that NUL.
    const Case cases[] = {
        {"IPC-100", "IPC-100"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"...", "..."},
        {"../x", ".._x"},
        {"a/b\\c", "a_b_c"},
        {std::string("a\x01z\x7f", 4), "a_z_"},
        {"line\nbreak\ttab", "line_break_tab"},
        {std::string("nul\0rest", 8), "nul"},
        {std::string(100, 'x'), std::string(64, 'x')},
        // 21 three-byte characters are 63 bytes; the 22nd would be cut in the middle.
        {[] { std::string s; for (int i = 0; i < 30; ++i) s += "\xe4\xb8\xad"; return s; }(),
         [] { std::string s; for (int i = 0; i < 21; ++i) s += "\xe4\xb8\xad"; return s; }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alarmpath::CleanComponent(c.in), c.out) << c.in;
}

TEST(AlarmPaths, OnlyLocationsUnderTheRealRootLieUnderIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string root = base + "/root";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/a/b")));
    // This sibling begins with the same text as the root, so comparing plain string prefixes would
    // wrongly accept it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(base + "/rootother")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(base + "/outside")));
    // One link leads out of the root and the next leads into it from outside, so the answer must
    // follow where a path really ends and not how it is spelled.
    ASSERT_EQ(::symlink((base + "/outside").c_str(), (root + "/jump").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/a").c_str(), (base + "/inner").c_str()), 0);

    struct Case {
        std::string path;
        bool under;
    };
    // Paths need not exist to be judged. In root/new/../../outside/x the folder new is missing,
    // yet its two upward steps still count and the path ends beside the root.
    const Case cases[] = {
        {root, true},
        {root + "/a/b", true},
        {root + "/a/b/not-yet.jpg", true},
        {root + "/new/deeper/file", true},
        {root + "/a/../a/b", true},
        {root + "/../outside", false},
        {root + "/a/../../outside", false},
        {root + "/jump", false},
        {root + "/jump/file.jpg", false},
        {base + "/rootother/x", false},
        {base + "/inner/b", true},
        {root + "/new/../../outside/x", false},
        {"", false},
        {"/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alarmpath::LiesUnder(root, c.path), c.under) << c.path;
    EXPECT_FALSE(alarmpath::LiesUnder(base + "/missing-root", root)) << "a root that does not exist holds nothing";
}

TEST(AlarmPaths, FoldersAreMadeOnlyInsideTheRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string root = base + "/root";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(base + "/outside")));
    ASSERT_EQ(::symlink((base + "/outside").c_str(), (root + "/link").c_str()), 0);
    // Results are compared with the resolved root, because the temporary directory may itself be
    // reached through a link.
    const std::string realRoot = alarmpath::RealRoot(root);

    const std::string plain[] = {"model", "20260101", "001"};
    EXPECT_EQ(alarmpath::MakeFolderUnder(root, plain, 3), realRoot + "/model/20260101/001");
    // Each element stays one folder name: ".." becomes "_", the slashes of "../../outside" become
    // underscores, and "/etc" loses its absolute meaning as "_etc".
    const std::string hostile[] = {"..", "../../outside", "/etc"};
    EXPECT_EQ(alarmpath::MakeFolderUnder(root, hostile, 3), realRoot + "/_/.._.._outside/_etc");
    const std::string throughLink[] = {"link", "x"};
    EXPECT_EQ(alarmpath::MakeFolderUnder(root, throughLink, 2), "") << "a link is never entered";
    // Shows that x was not created on the far side of the link either.
    EXPECT_TRUE(QDir(QString::fromStdString(base + "/outside")).isEmpty());
    EXPECT_EQ(alarmpath::MakeFolderUnder(base + "/missing", plain, 3), "") << "the root itself is never made";
}

TEST(AlarmPaths, NewFilesAreNeverWrittenThroughALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string target = base + "/target.txt";
    {
        FILE* f = std::fopen(target.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("keep", f);
        std::fclose(f);
    }
    ASSERT_EQ(::symlink(target.c_str(), (base + "/pic.jpg").c_str()), 0);
    EXPECT_FALSE(alarmpath::WriteNewFile(base + "/pic.jpg", "new", 3));
    // At most seven bytes are read into eight zeroed ones, so the text is always terminated for
    // the comparison.
    char text[8] = {};
    FILE* f = std::fopen(target.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fread(text, 1, sizeof(text) - 1, f);
    std::fclose(f);
    EXPECT_STREQ(text, "keep");
    // The same call succeeds for a plain new name, so the refusal above comes from the link; a
    // missing parent folder is refused, not created.
    EXPECT_TRUE(alarmpath::WriteNewFile(base + "/real.jpg", "abc", 3));
    EXPECT_FALSE(alarmpath::WriteNewFile(base + "/no-folder/real.jpg", "abc", 3));
}

TEST(AlarmTypeTables, DeliveredNoticesMapKindsWithoutATableToZero)
{
    struct Case {
        int kind;
        int code;
        bool forDelivery;
        int type;
    };
    // The flag alone can change the answer: 22/65 gives 5 without it and 0 with it, while 11/65
    // still gives 5 with it.
    const Case cases[] = {
        {22, 65, false, 5}, {23, 202, false, 153}, {22, 65, true, 0}, {23, 202, true, 0},
        {24, 65, false, 0}, {14, 65, false, 0},    {11, 65, true, 5}, {28, 651, true, 201},
        {12, 65, false, 0}, {13, 118, false, 0},   {99, 65, false, 0}, {16, 65, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapAlarmType(c.kind, c.code, c.forDelivery), c.type) << c.kind << "/" << c.code;
}

}  // namespace
