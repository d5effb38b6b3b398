// Operator password hashes.

#include "PasswordHash.h"
#include "support/DbTestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>


namespace {

// A bcrypt hash made by another tool (Debian's python3 crypt module over libxcrypt).
QByteArray foreignHash(const QString &password)
{
    // The password is passed as an argument of its own, read as sys.argv[1], so quotes, spaces or
    // dollar signs in it need no escaping for a shell or for the Python text.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
             QStringLiteral("import crypt,sys; print(crypt.crypt(sys.argv[1], crypt.mksalt(crypt.METHOD_BLOWFISH, rounds=1<<5)))"),
             password});
    // A Python that cannot start, overruns the minute or exits with an error gives an empty array,
    // which the caller must check before using it as a hash.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput().trimmed();
}

// Checks a current-form hash independently of the code under test: bcrypt (python3's crypt
// module) of the base64 SHA-256 of the password, with the salt and cost the stored value names.
bool foreignCheckOfPrehashed(const QString &password, const QByteArray &stored)
{
    QProcess p;
    // The script swaps the first four characters for "$2b$", so "$sb$05$..." becomes "$2b$05$...",
    // and crypt takes cost and salt from that setting. Equal output means the digest matches. The
    // phrase is the base64 of 32 bytes, 44 ASCII characters, which fits in bcrypt's 72 bytes.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
             QStringLiteral("import base64,crypt,hashlib,sys\n"
                            "s = sys.argv[2]\n"
                            "assert s.startswith('$sb$') and len(s) == 60\n"
                            "setting = '$2b$' + s[4:]\n"
                            "phrase = base64.b64encode(hashlib.sha256(sys.argv[1].encode()).digest()).decode()\n"
                            "sys.exit(0 if crypt.crypt(phrase, setting) == setting else 1)"),
             password, QString::fromLatin1(stored)});
    // False covers a timeout, a crash, a failed assert in the script and a mismatch alike, so a
    // false result means a wrong password just when a true result for the right one shows that the
    // tool runs.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

TEST(PasswordHashTest, HashesAreSaltedPrehashedBcryptAndCheckOnlyTheirPassword)
{
    const QString pw = QStringLiteral("Pässwort-1");
    // Cost 5 stands for 2^5 = 32 rounds and appears in the stored value as the two digits "05".
    const QByteArray a = PasswordHash::hash(pw, 5);
    const QByteArray b = PasswordHash::hash(pw, 5);
    // 60 is 7 characters of prefix and cost, 22 of salt and 31 of digest; with the closing NUL it
    // takes 61 bytes.
    ASSERT_EQ(a.size(), 60);
    EXPECT_TRUE(a.startsWith("$sb$05$"));
    EXPECT_TRUE(foreignCheckOfPrehashed(pw, a)) << a.constData();
    EXPECT_FALSE(foreignCheckOfPrehashed(QStringLiteral("pässwort-1"), a));
    EXPECT_FALSE(PasswordHash::needsRehash(a));
    EXPECT_NE(a, b) << "fresh salt per hash";
    EXPECT_TRUE(PasswordHash::isHash(a));
    EXPECT_LT(a.size(), 64) << "fits the 64-byte field with its NUL";

    // The last case matters for stored values that are compared as plain text: a real hash must
    // not fall into that path, or typing the stored value itself would log in.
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
    // QByteArray::number does not pad, so this prefix fits a two-digit kCost; a cost of 5 is
    // written "05" and would not match "5".
    EXPECT_TRUE(defaultCost.startsWith(QByteArray("$sb$") + QByteArray::number(PasswordHash::kCost) + "$"));
    // The explicit length 3 keeps the NUL and the "b" after it in the string; hash() refuses such
    // a password by returning an empty array.
    EXPECT_TRUE(PasswordHash::hash(QString::fromUtf8("a\0b", 3), 5).isEmpty()) << "a NUL would cut the password";
}

// bcrypt reads 72 bytes of its phrase; every byte of a longer password still counts.
TEST(PasswordHashTest, LongPasswordsDifferingPastTheSeventySecondByteDoNotMatch)
{
    const QString sharedCjk = QString(24, QChar(0x5BC6));   // 24 × "密": 72 bytes of UTF-8
    // In each pair the first 72 bytes are equal, so bcrypt fed the raw password would accept the
    // wrong one. The CJK strings are 64 × 3 = 192 bytes long and part at byte 73, the ASCII ones
    // at byte 80.
    struct { const char *name; QString stored; QString typed; } cases[] = {
        {"64 CJK characters, same first 24", sharedCjk + QString(40, QChar(0x7801)), sharedCjk + QString(40, QChar(0x6587))},
        {"80 ASCII, last byte differs", QString(79, QLatin1Char('a')) + QLatin1Char('1'), QString(79, QLatin1Char('a')) + QLatin1Char('2')},
        {"73 ASCII against its first 72", QString(73, QLatin1Char('k')), QString(72, QLatin1Char('k'))},
    };
    for (const auto &tc : cases) {
        const QByteArray stored = PasswordHash::hash(tc.stored, 5);
        ASSERT_TRUE(PasswordHash::isHash(stored)) << tc.name;
        EXPECT_TRUE(PasswordHash::verify(tc.stored, stored)) << tc.name;
        EXPECT_FALSE(PasswordHash::verify(tc.typed, stored)) << tc.name;
    }
}

TEST(PasswordHashTest, ClearLegacyValuesAndForeignHashes)
{
    // A stored value that is no hash is compared exactly, as text. One that begins like a hash but
    // is cut short matches nothing, not even the same characters typed in.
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
    EXPECT_TRUE(PasswordHash::needsRehash(foreign));
    EXPECT_TRUE(PasswordHash::needsRehash(QByteArray("admin123")));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("$sb$12$short"), QByteArray("$sb$12$short")))
        << "a damaged hash of the current form is no clear password";
}
