// The program runs' probe: where it may listen, and that it leaves alone what it may not
// replace. Each case works in a fresh folder under umask 000, the mode that let another user
// read the figures when the socket took the umask's mode.
#include "support/ShellTestSupport.h"

#include "startup/TestProbe.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The umask of a case, restored after it.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// ORVANE_TEST_PROBE set for a case and unset after it.
class ProbeVariable
{
public:
    explicit ProbeVariable(const QString& path) { qputenv("ORVANE_TEST_PROBE", QFile::encodeName(path)); }
    ~ProbeVariable() { qunsetenv("ORVANE_TEST_PROBE"); }
};

// A socket file bound at path with nothing listening: what a probe that ended leaves.
bool makeStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Zeroed first, so the name copied in below is followed by a zero byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Equality is refused too, which keeps one byte for the closing zero: where sun_path has 108
    // bytes, 107 is the longest name accepted.
    if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    // bind creates the file, and closing the descriptor does not remove it. With no listen call,
    // nothing can connect to what is left.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// What stands at the probe's path before it starts.
enum class Before { Nothing, RegularFile, Folder, StaleSocket };

struct PlaceCase
{
    const char* what;
    Before before;
    mode_t folderMode;  // of the folder the path lies in
    bool relative;      // the path given without its folder
    bool listens;
};

// GoogleTest finds this by argument lookup and shows the description for a parameter, where it
// would otherwise dump the struct's bytes.
void PrintTo(const PlaceCase& c, std::ostream* out)
{
    *out << c.what;
}

class ProbePlace : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(ProbePlace, ListensOnlyWherePrivateAndLeavesOtherFilesAlone)
{
    const PlaceCase c = GetParam();
    // With a mask of 0, mkdir gives folderMode unchanged; under 022 the 0777 folder would come out
    // as 0755 and repeat another case.
    Umask mask(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An inner folder, since QTemporaryDir creates its own for the owner alone and the cases need
    // the mode to vary.
    const QString folder = dir.filePath(QStringLiteral("run"));
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), c.folderMode), 0);
    const QString path = folder + QStringLiteral("/probe");
    const QByteArray content("the operator's notes\n");
    switch (c.before) {
    case Before::Nothing:
        break;
    case Before::RegularFile: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
        break;
    }
    case Before::Folder:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
    case Before::StaleSocket:
        ASSERT_TRUE(makeStaleSocket(path));
        break;
    }

    QString named = path;
    const QString before = QDir::currentPath();
    // The probe's folder becomes the current one, so the bare name leads to a private place and a
    // refusal can come from the form of the name alone.
    if (c.relative) {
        ASSERT_TRUE(QDir::setCurrent(folder));
        named = QStringLiteral("probe");
    }
    bool listened = false;
    {
        // Set before the probe is constructed and, as locals go in reverse order, unset after it
        // is destroyed. The outer flag carries the answer out of the block.
        ProbeVariable variable(named);
        TestProbe probe;
        probe.add("one", [] { return int64_t(1); });
        listened = probe.listening();
        if (listened) {
            struct stat at {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &at), 0);
            EXPECT_TRUE(S_ISSOCK(at.st_mode)) << c.what;
            // 077 picks the group and other bits: 0700 leaves 0, while 0755 leaves 055 and fails.
            EXPECT_EQ(at.st_mode & 077, 0u) << c.what << ": the socket is open to others, mode "
                                            << std::oct << (at.st_mode & 0777);
        }
    }
    if (c.relative)
        QDir::setCurrent(before);
    EXPECT_EQ(listened, c.listens) << c.what;

    struct stat after {};
    // Looked at after the probe's destructor, so its clean-up is tested as well as its start.
    // lstat does not follow a link.
    const bool present = ::lstat(QFile::encodeName(path).constData(), &after) == 0;
    if (c.before == Before::RegularFile) {
        ASSERT_TRUE(present) << c.what << ": the file at the path was removed";
        EXPECT_TRUE(S_ISREG(after.st_mode)) << c.what;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The content is compared too, as a file emptied or rewritten in place would still pass as
        // regular.
        EXPECT_EQ(file.readAll(), content) << c.what;
    }
    if (c.before == Before::Folder) {
        ASSERT_TRUE(present) << c.what;
        EXPECT_TRUE(S_ISDIR(after.st_mode)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ProbePlace,
    ::testing::Values(PlaceCase{"a private folder", Before::Nothing, 0700, false, true},
                      PlaceCase{"a stale socket in a private folder", Before::StaleSocket, 0700, false, true},
                      PlaceCase{"a regular file at the path", Before::RegularFile, 0700, false, false},
                      PlaceCase{"a folder at the path", Before::Folder, 0700, false, false},
                      PlaceCase{"a folder others may enter", Before::Nothing, 0755, false, false},
                      PlaceCase{"a folder others may write to", Before::Nothing, 0777, false, false},
                      PlaceCase{"a regular file in a folder others may write to", Before::RegularFile, 0777, false, false},
                      PlaceCase{"a bare name", Before::Nothing, 0700, true, false}));

TEST(TestProbe, WithoutTheVariableNothingListens)
{
    // Cleared in case the environment of the run sets it.
    qunsetenv("ORVANE_TEST_PROBE");
    TestProbe probe;
    EXPECT_FALSE(probe.listening());
}

}  // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
