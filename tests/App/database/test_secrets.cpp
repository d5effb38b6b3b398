// Operator password hashes and the reversible secret box.

#include "PasswordHash.h"
#include "SecretBox.h"
#include "support/DbTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

namespace {

// A bcrypt hash made by another tool (Debian's python3 crypt module over libxcrypt).
QByteArray foreignHash(const QString &password)
{
    QProcess p;
    // The arguments are passed as a list without a shell, so quotes or spaces in the password need
    // no escaping. rounds=1<<5 is bcrypt cost 5, that is 32 rounds, which keeps the helper quick.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
             QStringLiteral("import crypt,sys; print(crypt.crypt(sys.argv[1], crypt.mksalt(crypt.METHOD_BLOWFISH, rounds=1<<5)))"),
             password});
    // A timeout, a failed start or a non-zero exit all give an empty array, which the caller must
    // check before using it as a hash.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput().trimmed();
}

// Checks a current-form hash independently of the code under test: bcrypt (python3's crypt
// module) of the base64 SHA-256 of the password, with the salt and cost the stored value names.
bool foreignCheckOfPrehashed(const QString &password, const QByteArray &stored)
{
    // s[4:] drops the four characters "$sb$", so "$sb$05$..." becomes the ordinary bcrypt string
    // "$2b$05$...". Given a complete hash as its setting, crypt takes cost and salt from it and
    // returns the same string only for the right phrase. A failed Python assert also exits
    // non-zero and so counts as a mismatch.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
             QStringLiteral("import base64,crypt,hashlib,sys\n"
                            "s = sys.argv[2]\n"
                            "assert s.startswith('$sb$') and len(s) == 60\n"
                            "setting = '$2b$' + s[4:]\n"
                            "phrase = base64.b64encode(hashlib.sha256(sys.argv[1].encode()).digest()).decode()\n"
                            "sys.exit(0 if crypt.crypt(phrase, setting) == setting else 1)"),
             password, QString::fromLatin1(stored)});
    // The exit status is checked as well because the exit code means nothing after a crash.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Keeps only the nine permission bits. A failed stat gives 0, which cannot be mistaken for the
// 0600 or 0700 the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

} // namespace

TEST(PasswordHashTest, HashesAreSaltedPrehashedBcryptAndCheckOnlyTheirPassword)
{
    // The non-ASCII letter makes the test depend on the password being hashed as UTF-8, which is
    // what the Python check encodes.
    const QString pw = QStringLiteral("Pässwort-1");
    // Cost 5 means 2^5 = 32 rounds, far quicker than a higher cost; each further step doubles the
    // work.
    const QByteArray a = PasswordHash::hash(pw, 5);
    const QByteArray b = PasswordHash::hash(pw, 5);
    ASSERT_EQ(a.size(), 60);
    EXPECT_TRUE(a.startsWith("$sb$05$"));
    EXPECT_TRUE(foreignCheckOfPrehashed(pw, a)) << a.constData();
    EXPECT_FALSE(foreignCheckOfPrehashed(QStringLiteral("pässwort-1"), a));
    EXPECT_FALSE(PasswordHash::needsRehash(a));
    EXPECT_NE(a, b) << "fresh salt per hash";
    EXPECT_TRUE(PasswordHash::isHash(a));
    EXPECT_LT(a.size(), 64) << "fits the 64-byte field with its NUL";

    // The last case makes sure that the stored value itself does not work as a password, so
    // verify() must not fall back to comparing text when it holds a hash.
    struct { const char *name; QString typed; bool ok; } cases[] = {
        {"same", pw, true},
        {"other case", QStringLiteral("pässwort-1"), false},
        {"prefix", QStringLiteral("Pässwort-"), false},
        {"empty", QString(), false},
        {"the hash itself", QString::fromLatin1(a), false},
    };
    for (const auto &tc : cases)
        EXPECT_EQ(PasswordHash::verify(tc.typed, a), tc.ok) << tc.name;

    const QByteArray defaultCost = PasswordHash::hash(QStringLiteral("x"));
    // QByteArray::number does not pad with zeros, while the stored cost has two digits ("05"
    // above), so this comparison needs a kCost of 10 or more.
    EXPECT_TRUE(defaultCost.startsWith(QByteArray("$sb$") + QByteArray::number(PasswordHash::kCost) + "$"));
    // The explicit length 3 keeps the NUL inside the string. hash() answers such a password with
    // an empty array, so callers must treat an empty result as a refusal.
    EXPECT_TRUE(PasswordHash::hash(QString::fromUtf8("a\0b", 3), 5).isEmpty()) << "a NUL would cut the password";
}

// bcrypt reads 72 bytes of its phrase; every byte of a longer password still counts.
TEST(PasswordHashTest, LongPasswordsDifferingPastTheSeventySecondByteDoNotMatch)
{
    // Each of these characters takes 3 bytes in UTF-8, and 24 × 3 = 72 fills bcrypt's limit
    // exactly.
    const QString sharedCjk = QString(24, QChar(0x5BC6));   // 24 × "密": 72 bytes of UTF-8
    // Within each pair the first 72 bytes are equal, so bcrypt on the bare password would accept
    // all three. Hashing with SHA-256 first makes the later bytes count: the 80-character pair
    // differs only in byte 80.
    struct { const char *name; QString stored; QString typed; } cases[] = {
        {"64 CJK characters, same first 24", sharedCjk + QString(40, QChar(0x7801)), sharedCjk + QString(40, QChar(0x6587))},
        {"80 ASCII, last byte differs", QString(79, QLatin1Char('a')) + QLatin1Char('1'), QString(79, QLatin1Char('a')) + QLatin1Char('2')},
        {"73 ASCII against its first 72", QString(73, QLatin1Char('k')), QString(72, QLatin1Char('k'))},
    };
    for (const auto &tc : cases) {
        const QByteArray stored = PasswordHash::hash(tc.stored, 5);
        // An empty hash would let the last expectation below pass for the wrong reason, since an
        // empty stored value matches no typed password.
        ASSERT_TRUE(PasswordHash::isHash(stored)) << tc.name;
        EXPECT_TRUE(PasswordHash::verify(tc.stored, stored)) << tc.name;
        EXPECT_FALSE(PasswordHash::verify(tc.typed, stored)) << tc.name;
    }
}

TEST(PasswordHashTest, ClearLegacyValuesAndForeignHashes)
{
    // Stored values without a hash prefix are compared as clear text, exactly and in UTF-8, and an
    // empty one matches only an empty password. A value that begins like a hash but is cut short
    // matches nothing, not even the same text typed in.
    struct { const char *name; QString typed; QByteArray stored; bool ok; } legacy[] = {
        {"clear equal", QStringLiteral("admin123"), QByteArray("admin123"), true},
        {"clear case differs", QStringLiteral("Admin123"), QByteArray("admin123"), false},
        {"clear longer", QStringLiteral("admin1234"), QByteArray("admin123"), false},
        {"clear utf8", QStringLiteral("密码"), QStringLiteral("密码").toUtf8(), true},
        {"both empty", QString(), QByteArray(), true},
        {"empty stored", QStringLiteral("x"), QByteArray(), false},
        {"damaged hash typed as text", QStringLiteral("$2b$12$short"), QByteArray("$2b$12$short"), false},
    };
    for (const auto &tc : legacy)
        EXPECT_EQ(PasswordHash::verify(tc.typed, tc.stored), tc.ok) << tc.name;

    const QByteArray foreign = foreignHash(QStringLiteral("from-python"));
    ASSERT_FALSE(foreign.isEmpty()) << "python3 could not make a bcrypt hash";
    EXPECT_TRUE(foreign.startsWith("$2b$"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("from-python"), foreign));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("from-pythoN"), foreign));
    // A plain bcrypt hash of an older file and a clear value are due for the current form.
    EXPECT_TRUE(PasswordHash::isHash(foreign));
    // isHash() and needsRehash() are separate questions: a plain "$2b$" hash still verifies, yet
    // is reported as due for replacement, just like a clear value.
    EXPECT_TRUE(PasswordHash::needsRehash(foreign));
    EXPECT_TRUE(PasswordHash::needsRehash(QByteArray("admin123")));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("$sb$12$short"), QByteArray("$sb$12$short")))
        << "a damaged hash of the current form is no clear password";
}

TEST(SecretBoxTest, ProtectsRevealsAndKeepsTheKeyPrivate)
{
    QTemporaryDir tmp;
    // Neither level of this path exists yet, so the box has to create both.
    const QString folder = tmp.path() + QStringLiteral("/cfg/orvane");
    SecretBox box(folder);
    QString stored, error;
    ASSERT_TRUE(box.protect(QStringLiteral("dev-Pass'1\""), &stored, &error)) << error.toStdString();
    EXPECT_TRUE(SecretBox::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("dev-Pass")));
    // The key file must be open to its owner alone, and its size shows that it holds the bare key
    // with nothing around it.
    EXPECT_EQ(modeOf(box.keyFilePath()), mode_t(0600));
    EXPECT_EQ(QFileInfo(box.keyFilePath()).size(), SecretBox::kKeyBytes);
    EXPECT_EQ(modeOf(folder), mode_t(0700));

    QString again;
    // The error argument is optional and is left out here.
    ASSERT_TRUE(box.protect(QStringLiteral("dev-Pass'1\""), &again));
    EXPECT_NE(stored, again) << "fresh nonce per value";

    // A second box on the same folder (the next start of the program) opens both.
    SecretBox later(folder);
    for (const QString &s : {stored, again}) {
        QString clear;
        ASSERT_TRUE(later.reveal(s, &clear, &error)) << error.toStdString();
        EXPECT_EQ(clear, QStringLiteral("dev-Pass'1\""));
    }

    QString empty;
    // An empty value stays empty instead of becoming ciphertext, so an unset password still looks
    // unset in storage.
    ASSERT_TRUE(box.protect(QString(), &empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(SecretBoxTest, LegacyClearValuesForeignKeysAndDamage)
{
    QTemporaryDir tmp;
    // Two folders mean two keys, which stands in for two installations.
    SecretBox mine(tmp.path() + QStringLiteral("/a"));
    SecretBox other(tmp.path() + QStringLiteral("/b"));
    QString fromOther;
    ASSERT_TRUE(other.protect(QStringLiteral("hunter2"), &fromOther));
    QString mineStored;
    ASSERT_TRUE(mine.protect(QStringLiteral("hunter2"), &mineStored));
    QString tampered = mineStored;
    // Swaps one character near the end for another base64 letter. The choice between A and B
    // guarantees a change whichever letter stood there, and the text still decodes, unlike the
    // "!!!!" case.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // A value without the marker passes through unchanged as an old clear value. Once the marker
    // is there, anything that cannot be decrypted is an error and is never handed back as text.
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
        // The starting text proves that a failed reveal() empties its output and does not merely
        // leave it alone.
        QString clear = QStringLiteral("untouched");
        QString error;
        EXPECT_EQ(mine.reveal(tc.stored, &clear, &error), tc.ok) << tc.name;
        EXPECT_EQ(clear, tc.clear) << tc.name << ": never ciphertext as a password";
        // The error text must be filled exactly when the call fails; it is declared inside the
        // loop so that no message carries over from an earlier case.
        EXPECT_EQ(error.isEmpty(), tc.ok) << tc.name;
    }
}

TEST(SecretBoxTest, DamagedKeyFileRefusesToProtect)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/k");
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + QString::fromLatin1(SecretBox::kKeyFileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five bytes are no valid key. The box must refuse and not quietly replace the file, because a
    // new key would make everything protected with the old one unreadable.
    f.write("short");
    f.close();
    SecretBox box(folder);
    QString stored = QStringLiteral("before"), error;
    EXPECT_FALSE(box.protect(QStringLiteral("secret"), &stored, &error));
    // On failure protect() leaves its output as it was, unlike reveal(), which empties it.
    EXPECT_EQ(stored, QStringLiteral("before"));
    EXPECT_FALSE(error.isEmpty());

    // No folder can be created under /proc, not even by root, so this fails whatever rights the
    // test runs with.
    SecretBox unwritable(QStringLiteral("/proc/orvane-no-such-folder"));
    EXPECT_FALSE(unwritable.protect(QStringLiteral("secret"), &stored, &error));
}

TEST(SecretBoxTest, ConcurrentFirstUseAgreesOnOneKey)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/race");
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread writes only its own element and the vector
    // never reallocates; this needs no lock.
    std::vector<QString> stored(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own box, so they can agree on a key only through the folder. Had
            // one thread kept a key that another then replaced, its value would fail to open in
            // the reader below.
            SecretBox box(folder);
            box.protect(QStringLiteral("value-%1").arg(i), &stored[i]);
        });
    // All threads must have finished before their results are read.
    for (auto &t : threads)
        t.join();
    SecretBox reader(folder);
    for (int i = 0; i < kThreads; ++i) {
        QString clear;
        EXPECT_TRUE(reader.reveal(stored[i], &clear)) << i;
        EXPECT_EQ(clear, QStringLiteral("value-%1").arg(i));
    }
    // The single remaining file is the key itself.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << "no temporary files left";
}

TEST(SecretBoxTest, SharedBoxFollowsTheConfiguredFolder)
{
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
    EXPECT_EQ(SecretBox::defaultKeyFolder(), tmp.path() + QStringLiteral("/orvane"));
    // The XDG rules accept absolute paths only, so a relative value is ignored and the default
    // under .config applies.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_TRUE(SecretBox::defaultKeyFolder().endsWith(QStringLiteral("/.config/orvane")));
    // An explicitly set folder wins over the environment, which still holds the relative path at
    // this point.
    SecretBox::setSharedKeyFolder(tmp.path() + QStringLiteral("/shared"));
    QString stored;
    ASSERT_TRUE(SecretBox::shared().protect(QStringLiteral("s"), &stored));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/shared/") + QString::fromLatin1(SecretBox::kKeyFileName)));
    // The shared box serves the whole process, and this folder disappears with tmp, so the setting
    // is cleared before the test ends.
    SecretBox::setSharedKeyFolder(QString());
}
