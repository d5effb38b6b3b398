// The reversible secret box: sealing and opening, the private key file, older clear values,
// other installations' keys and damage.

#include "SecretBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

namespace {

// Gives 0 when stat fails, so a missing file or folder fails a comparison with 0600 or 0700
// instead of passing unnoticed.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    return st.st_mode & 0777;
}

} // namespace

TEST(SecretBoxTest, ProtectsRevealsAndKeepsTheKeyPrivate)
{
    QTemporaryDir tmp;
    // Neither level below the temporary folder exists yet, so the box has to create the path
    // itself before it can store a key.
    const QString folder = tmp.path() + QStringLiteral("/cfg/orvane");
    SecretBox box(folder);
    QString stored, error;
    ASSERT_TRUE(box.protect(QStringLiteral("dev-Pass'1\""), &stored, &error)) << error.toStdString();
    EXPECT_TRUE(SecretBox::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("dev-Pass")));
    EXPECT_EQ(modeOf(box.keyFilePath()), mode_t(0600));
    // The file holds the bare key and nothing else, so its length alone can show damage.
    EXPECT_EQ(QFileInfo(box.keyFilePath()).size(), SecretBox::kKeyBytes);
    EXPECT_EQ(modeOf(folder), mode_t(0700));

    // Equal output for equal input would show anyone reading the settings which stored passwords
    // are the same.
    QString again;
    ASSERT_TRUE(box.protect(QStringLiteral("dev-Pass'1\""), &again));
    EXPECT_NE(stored, again) << "fresh nonce per value";

    // A second box on the same folder (the next start of the program) opens both.
    SecretBox later(folder);
    for (const QString &s : {stored, again}) {
        QString clear;
        ASSERT_TRUE(later.reveal(s, &clear, &error)) << error.toStdString();
        EXPECT_EQ(clear, QStringLiteral("dev-Pass'1\""));
    }

    // An empty value stays empty instead of being sealed, so "no password" can still be told from
    // a stored one.
    QString empty;
    ASSERT_TRUE(box.protect(QString(), &empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(SecretBoxTest, LegacyClearValuesForeignKeysAndDamage)
{
    QTemporaryDir tmp;
    SecretBox mine(tmp.path() + QStringLiteral("/a"));
    // Two folders mean two keys. Both boxes seal the same text, so the key is what separates the
    // "own" row from the "other installation" row.
    SecretBox other(tmp.path() + QStringLiteral("/b"));
    QString fromOther;
    ASSERT_TRUE(other.protect(QStringLiteral("hunter2"), &fromOther));
    QString mineStored;
    ASSERT_TRUE(mine.protect(QStringLiteral("hunter2"), &mineStored));
    QString tampered = mineStored;
    // Writing a fixed letter could leave the text as it was. Turning 'A' into 'B' and anything
    // else into 'A' guarantees a change, while the length and the base64 alphabet stay valid.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // The ok column is both the expected return value and whether the error text must be empty.
    // Text without the marker comes back as it is, but once the marker is there, a bad remainder
    // is a failure and not an older clear value.
    struct { const char *name; QString stored; bool ok; QString clear; } cases[] = {
        {"clear legacy", QStringLiteral("plain-old"), true, QStringLiteral("plain-old")},
        {"empty", QString(), true, QString()},
        {"other installation", fromOther, false, QString()},
        {"tampered", tampered, false, QString()},
        {"marker only", QString::fromLatin1(SecretBox::kMarker), false, QString()},
        {"not base64", QString::fromLatin1(SecretBox::kMarker) + QStringLiteral("!!!!"), false, QString()},
        {"own", mineStored, true, QStringLiteral("hunter2")},
    };
    for (const auto &tc : cases) {
        // The preset shows that reveal writes its output on failure too: a refused value must
        // leave an empty string, not the old content.
        QString clear = QStringLiteral("untouched");
        QString error;
        EXPECT_EQ(mine.reveal(tc.stored, &clear, &error), tc.ok) << tc.name;
        EXPECT_EQ(clear, tc.clear) << tc.name << ": never ciphertext as a password";
        EXPECT_EQ(error.isEmpty(), tc.ok) << tc.name;
    }
}

// Quietly making a new key in place of a damaged one would leave everything sealed under the old
// key unreadable, so protect has to fail and say why.
TEST(SecretBoxTest, DamagedKeyFileRefusesToProtect)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/k");
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + QString::fromLatin1(SecretBox::kKeyFileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    // Closing flushes the five bytes to disk before the box looks at the file.
    f.close();
    SecretBox box(folder);
    // In contrast to reveal, a failed protect must leave its output alone, which the preset makes
    // visible.
    QString stored = QStringLiteral("before"), error;
    EXPECT_FALSE(box.protect(QStringLiteral("secret"), &stored, &error));
    EXPECT_EQ(stored, QStringLiteral("before"));
    EXPECT_FALSE(error.isEmpty());

    // Folders cannot be created under /proc, not even by root, so this fails whichever user runs
    // the tests.
    SecretBox unwritable(QStringLiteral("/proc/orvane-no-such-folder"));
    EXPECT_FALSE(unwritable.protect(QStringLiteral("secret"), &stored, &error));
}

// Each thread has its own box, so agreement on the key has to come from the folder and not from a
// lock inside one object.
TEST(SecretBoxTest, ConcurrentFirstUseAgreesOnOneKey)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/race");
    constexpr int kThreads = 8;
    std::vector<QString> stored(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            SecretBox box(folder);
            // Every thread writes only its own slot of a vector sized beforehand, so no lock is
            // needed. A failed protect leaves the slot empty; that reveals as an empty text and
            // fails the comparison below.
            box.protect(QStringLiteral("value-%1").arg(i), &stored[i]);
        });
    for (auto &t : threads)
        t.join();
    // One reader has one key, so a value sealed with a different key by a thread that lost the
    // race would not open here.
    SecretBox reader(folder);
    for (int i = 0; i < kThreads; ++i) {
        QString clear;
        EXPECT_TRUE(reader.reveal(stored[i], &clear)) << i;
        EXPECT_EQ(clear, QStringLiteral("value-%1").arg(i));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << "no temporary files left";
}

TEST(SecretBoxTest, SharedBoxFollowsTheConfiguredFolder)
{
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
    EXPECT_EQ(SecretBox::defaultKeyFolder(), tmp.path() + QStringLiteral("/orvane"));
    // A relative path in this variable is to be ignored, which leaves the default below the home
    // folder. Only the ending is compared, because the home folder differs between machines.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_TRUE(SecretBox::defaultKeyFolder().endsWith(QStringLiteral("/.config/orvane")));
    // The explicit folder has to win over the environment, and it is set before shared() is used.
    SecretBox::setSharedKeyFolder(tmp.path() + QStringLiteral("/shared"));
    QString stored;
    ASSERT_TRUE(SecretBox::shared().protect(QStringLiteral("s"), &stored));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/shared/") + QString::fromLatin1(SecretBox::kKeyFileName)));
    // The temporary folder disappears with this test, so the shared box must not be left pointing
    // at it.
    SecretBox::setSharedKeyFolder(QString());
}
