// The configuration archive against a real program folder: the layouts it writes (read
// back by Python's zipfile), consistent database copies under load, hostile archives that
// must leave every file as it was, and imports that fail at any step putting every file
// back.
#include "support/SetupTestSupport.h"
#include "support/ShellTestSupport.h"

#include "DatabaseFolder.h"
#include "SecretBox.h"
#include "SqlLogDatabase.h"
#include "archive/ConfigArchiveFormat.h"
#include "archive/ConfigArchiveStage.h"
#include "archive/ConfigArchiveWriter.h"
#include "archive/ConfigImport.h"
#include "archive/ExportRight.h"
#include "archive/ProgramDatabases.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

using namespace setuptest;
using namespace ConfigArchive;

namespace {

// Builds an archive with Python: a list of (name, hex bytes, kind) where kind is "file",
// "link" or "dir"; with utf8 false names carry no UTF-8 flag and are written as GB18030.
QString pythonArchive(const QString& path, const QList<QStringList>& entries, bool utf8 = true)
{
    // The script gets a flat list after the path and the flag, so each entry must hold exactly
    // three strings. Two entries give six arguments, which the loop takes apart at 0 and 3; a
    // short entry would shift all that follow it.
    QStringList args{path, utf8 ? QStringLiteral("1") : QStringLiteral("0")};
    for (const QStringList& e : entries)
        args << e;
    // Zipfile marks names as UTF-8 by itself, so for utf8 false its name encoder is replaced by
    // one that returns GB18030 bytes and leaves the flag unset. create_system 3 (Unix) makes
    // readers take the upper 16 bits of external_attr as a file mode, which is what turns an entry
    // into a link. A "bomb" gives a decimal count of zero bytes instead of hex, but the text still
    // passes through fromhex first and so needs an even number of digits. Warnings are silenced
    // because duplicate names raise one.
    return python(QStringLiteral(
                      "import sys,zipfile\n"
                      "path,utf8=sys.argv[1],sys.argv[2]=='1'\n"
                      "a=sys.argv[3:]\n"
                      "import warnings\nwarnings.simplefilter('ignore')\n"
                      "if not utf8: zipfile.ZipInfo._encodeFilenameFlags=lambda self:(self.filename.encode('gb18030'),self.flag_bits)\n"
                      "z=zipfile.ZipFile(path,'w',zipfile.ZIP_DEFLATED)\n"
                      "for i in range(0,len(a),3):\n"
                      "  name,data,kind=a[i],bytes.fromhex(a[i+1]),a[i+2]\n"
                      "  if kind=='bomb': data=b'\\0'*int(a[i+1])\n"
                      "  zi=zipfile.ZipInfo(name)\n"
                      "  zi.compress_type=zipfile.ZIP_DEFLATED\n"
                      "  zi.create_system=3\n"
                      "  if kind=='link': zi.external_attr=(0o120777<<16)\n"
                      "  elif kind=='dir': zi.external_attr=(0o40755<<16)|0x10\n"
                      "  else: zi.external_attr=(0o100644<<16)\n"
                      "  z.writestr(zi,data)\n"
                      "z.close()\n"
                      "print('ok')\n"),
                  args);
}

// Uses lstat, so a link reports its own mode and not that of its target. A failed call gives
// 0xffff, which no value masked with 07777 can equal, so a comparison with an expected mode then
// fails.
unsigned modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xffffu;
}

// Gives the form that the Python script reads back with bytes.fromhex, since raw bytes with zeros
// could not travel as a command line argument.
QString hexOf(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex());
}

// A file that can't be opened gives an empty array, the same as an empty file. Where the
// difference matters, the caller checks the size or that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Encodes a real picture in memory, for imports that accept a map file by its content. The same
// color gives the same bytes again, so a test can compare an imported file with a second call;
// different colors keep the files distinguishable.
QByteArray pngBytes(QColor color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every test gets its own root with the program folder, the temporary folder and the key folder
// side by side. The separation matters: hashes of the program folder are not disturbed by staging
// files or by the key, and anything left in the temporary folder was left by the code under test.
class ConfigArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends the set-up and gtest then skips the test body, so no test runs
        // against an empty root path.
        ASSERT_TRUE(root.isValid());
        program = root.filePath(QStringLiteral("program"));
        tmp = root.filePath(QStringLiteral("tmp"));
        QDir().mkpath(program);
        QDir().mkpath(tmp);
        // Staging folders and snapshots go under a temporary folder of this test only, so
        // "nothing outside" can be checked exactly.
        qputenv("TMPDIR", QFile::encodeName(tmp));
        // The key lies outside the program folder, so creating it on first use does not change the
        // result of hashTree(program).
        SecretBox::setSharedKeyFolder(root.filePath(QStringLiteral("key")));
        makeProgramFiles(program);
        // Limits, failure probe and rights source are set through static or free functions and
        // outlive a test. They are put back to a known state before each test as well as after it.
        ConfigArchiveStage::setLimits(ConfigArchiveStage::Limits());
        ConfigImport::setFailureProbe({});
        // An administrator is logged in unless a test says otherwise.
        ConfigArchive::setRightsSource([] { return 16383; });
    }
    // Runs even when an ASSERT ended the test early. The probes and rights sources of the tests
    // capture local variables by reference, so none of them may stay installed once the test body
    // has returned.
    void TearDown() override
    {
        ConfigImport::setFailureProbe({});
        ConfigArchiveStage::setLimits(ConfigArchiveStage::Limits());
        ConfigArchive::setRightsSource({});
    }
    QString archivePath(const QString& name) const { return root.filePath(name); }

    // Removes the whole tree when the fixture is destroyed, archives, copies and key included.
    QTemporaryDir root;
    QString program;
    QString tmp;
};

// Checks which entries each choice of parts produces and in what order, the bytes of the marker,
// and that neither the key nor any leftover escapes. The order counts, because the lists are
// compared as they stand.
TEST_F(ConfigArchiveTest, ExportLayoutsFollowTheCheckedParts)
{
    const QString mapimg = QDir(program).filePath(QStringLiteral("mapimg"));
    // The inner folder and the link made below are there to be left out: the expected entries name
    // only a.png and b.png.
    QDir().mkpath(mapimg + QStringLiteral("/sub"));
    QFile a(mapimg + QStringLiteral("/a.png"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(pngBytes(Qt::red));
    a.close();
    QFile b(mapimg + QStringLiteral("/b.png"));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(pngBytes(Qt::blue));
    b.close();
    ASSERT_TRUE(QFile::link(mapimg + QStringLiteral("/a.png"), mapimg + QStringLiteral("/link.png")));

    struct Case
    {
        int parts;
        QStringList entries;
        // The last four bytes of the marker entry in hex: the chosen parts as one number, high
        // byte first.
        const char* flagBytes;
    };
    // Devices and Groups live in the same database, so ticking both still gives a single
    // db_device.db entry. With Emap added the parts make 0x203, which is written as 00000203. The
    // marker entry "config" comes first and is not to be confused with config.ini, which belongs
    // to System.
    const Case cases[] = {
        {User, {"config", "db_log.db"}, "00000080"},
        {Devices | Groups | Emap, {"config", "db_device.db", "db_emap.db", "a.png", "b.png"}, "00000203"},
        {System, {"config", "config.ini", "basedata.db"}, "00000100"},
    };
    // A sealed value exists, so the key file exists and must appear in no entry.
    QString sealed;
    ASSERT_TRUE(SecretBox::shared().protect(QStringLiteral("secret"), &sealed));
    const QByteArray key = fileBytes(SecretBox::shared().keyFilePath());
    // Proves that the key was really read. The search through the entries below would mean nothing
    // with an empty or partial key.
    ASSERT_EQ(key.size(), SecretBox::kKeyBytes);
    for (const Case& c : cases) {
        // The number of the parts keeps the archives apart: User is 0x80, so its archive is
        // out-128.cfg.
        const QString path = archivePath(QStringLiteral("out-%1.cfg").arg(c.parts));
        const ExportOutcome outcome = writeArchive(path, c.parts, program);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(entryNames(path), c.entries) << c.parts;
        EXPECT_EQ(hexOf(entryBytes(path, QStringLiteral("config"))),
                  QStringLiteral("e1e2e3e5") + QLatin1String(c.flagBytes));
        // The search runs on the unpacked bytes of each entry. Looking through the archive file
        // itself could miss the key, because compression changes the bytes.
        for (const QString& name : c.entries)
            EXPECT_FALSE(entryBytes(path, name).contains(key)) << name.toStdString();
        // Only the owner may read or write the archive, whatever the umask of the process would
        // have allowed.
        EXPECT_EQ(modeOf(path), 0600u);
        if (c.parts & Emap) {
            EXPECT_EQ(entryBytes(path, QStringLiteral("a.png")), fileBytes(mapimg + QStringLiteral("/a.png")));
        }
    }
    // Nothing is left behind beside the archives or in the temporary folder.
    EXPECT_EQ(filesIn(tmp), QStringList());
}

// The archive holds every operator's password hash: whoever calls the writer, a user who may
// not manage users gets no archive, no file and no copy left behind, and the rights notice.
TEST_F(ConfigArchiveTest, OnlyAUserWhoMayManageUsersGetsAnArchive)
{
    // The second case clears a single bit from the full set and the third sets that bit alone.
    // Together they show that this one right decides, and that no other right stands in for it.
    const struct { const char* who; int rights; bool written; } cases[] = {
        {"no rights", 0, false},
        {"every right but managing users", 16383 & ~ConfigArchive::kUserManageRight, false},
        {"managing users alone", ConfigArchive::kUserManageRight, true},
        {"an administrator", 16383, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // Captures the loop's case by reference, which holds because the next round replaces the
        // source and TearDown clears it after the last one.
        ConfigArchive::setRightsSource([&] { return c.rights; });
        const QString path = archivePath(QStringLiteral("rights%1.cfg").arg(n++));
        // The call goes straight to the writer with no dialog in between, so the refusal has to
        // come from the writer itself.
        const ExportOutcome outcome = writeArchive(path, User | System | Devices, program);
        EXPECT_EQ(outcome.ok, c.written);
        EXPECT_EQ(QFileInfo::exists(path), c.written);
        if (!c.written) {
            EXPECT_EQ(outcome.error, QStringLiteral("Has no enough right!"));
            EXPECT_TRUE(outcome.entries.isEmpty());
        }
        // Hidden entries and folders are asked for too, so a staging folder or a dot file would
        // also show up.
        EXPECT_TRUE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty())
            << "nothing left in the temporary folder";
    }
}

// The export is made to fail by a missing source file, and afterwards neither a finished nor a
// partial archive may exist under any name.
TEST_F(ConfigArchiveTest, AFailedExportLeavesNoArchive)
{
    QFile::remove(QDir(program).filePath(QStringLiteral("db_viewplan.db")));
    const QString path = archivePath(QStringLiteral("fail.cfg"));
    const ExportOutcome outcome = writeArchive(path, ViewPlan, program);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());
    // Lists all that lies in the root and takes away what the fixture put there. Any other name,
    // such as a partial file beside the target, fails the test. Removing a name that is not in the
    // list has no effect, so it does not matter whether the key folder was created.
    QStringList left = filesIn(root.path());
    left.removeAll(QStringLiteral("program"));
    left.removeAll(QStringLiteral("tmp"));
    left.removeAll(QStringLiteral("key"));
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(filesIn(tmp), QStringList());
}

// The export runs while another process keeps committing to the same database. In WAL mode recent
// commits sit in a second file beside the database, so copying the main file alone could lose rows
// or mix states.
TEST_F(ConfigArchiveTest, ADatabaseWrittenDuringExportGivesAConsistentCopy)
{
    const QString db = QDir(program).filePath(QStringLiteral("db_alarm.db"));
    // The journal mode is stored in the database file, so the writer's own connection works in WAL
    // mode as well.
    ASSERT_FALSE(sqlite(db, QStringLiteral("PRAGMA journal_mode=WAL;")).isNull());
    const QString stop = root.filePath(QStringLiteral("stop"));
    QProcess writer;
    // Commits 200 rows at a time until the stop file appears. After the third commit it creates
    // the ".started" file, so at least 600 rows are committed before the export begins. The
    // timeout lets it wait for a lock instead of failing.
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3,os,sys\n"
                                 "c=sqlite3.connect(sys.argv[1],timeout=30)\n"
                                 "n=0\n"
                                 "while not os.path.exists(sys.argv[2]):\n"
                                 "  c.executemany('insert into table_alarm(note) values(?)',[('x'*200,)]*200)\n"
                                 "  c.commit(); n+=1\n"
                                 "  if n==3: open(sys.argv[2]+'.started','w').close()\n"),
                  db, stop});
    ASSERT_TRUE(shelltest::waitFor([&] { return QFile::exists(stop + QStringLiteral(".started")); }, 30000));
    const QString path = archivePath(QStringLiteral("busy.cfg"));
    const ExportOutcome outcome = writeArchive(path, AlarmEvent, program);
    // Creating the file is the signal for the writer to end. It comes before the outcome is
    // asserted, so a failed export does not leave the writer running.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    const QString copy = root.filePath(QStringLiteral("copy.db"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The entry is written out as a file of its own, with no journal beside it, so the checks that
    // follow see only what the archive carries.
    out.write(entryBytes(path, QStringLiteral("db_alarm.db")));
    out.close();
    // SQLite answers with the single word "ok" when the structure of the file is sound; a copy
    // torn between two commits would list errors instead.
    EXPECT_EQ(sqlite(copy, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    // The exact number depends on when the copy was taken, so only the presence of rows is
    // checked.
    EXPECT_GT(sqlite(copy, QStringLiteral("SELECT count(*) FROM table_alarm;")).toInt(), 0);
}

// Each archive must be stopped at one of two points, while unpacking or while preparing the
// import, and must leave the program folder, the temporary folder and the places its paths aim at
// as they were.
TEST_F(ConfigArchiveTest, HostileArchivesChangeNothing)
{
    ConfigArchiveStage::Limits limits;
    // One entry may unpack to 1,048,576 bytes and all together to 2,097,152. The bomb entry
    // unpacks to 50,000,000 zeros and passes both limits although its archive is small, so the
    // compressed size can't be what is judged.
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 2 << 20;
    ConfigArchiveStage::setLimits(limits);
    const QString good = hexOf(fileBytes(QDir(program).filePath(QStringLiteral("db_log.db"))));
    const QString userMarker = hexOf(marker(User));
    struct Case
    {
        const char* what;
        QList<QStringList> entries;
        // What unpacking alone must answer. Cases with Ok have acceptable names and sizes, and
        // must be refused later by prepare, which looks into the database.
        ConfigArchiveStage::Result extract;
    };
    using R = ConfigArchiveStage::Result;
    // A link entry stores its target path as its data, hence the path in hex. The old magic
    // differs from the present one only in its fourth byte, e4 instead of e5, and has a result of
    // its own. The last case puts a sound database under the wrong name, so an integrity check
    // alone would let it pass.
    const QList<Case> cases = {
        {"parent path", {{"config", userMarker, "file"}, {"../x", "41", "file"}}, R::Invalid},
        {"absolute path", {{"config", userMarker, "file"}, {"/abs", "41", "file"}}, R::Invalid},
        {"inner folder", {{"config", userMarker, "file"}, {"a/db_log.db", good, "file"}}, R::Invalid},
        {"link", {{"config", userMarker, "file"}, {"db_log.db", hexOf("/etc/passwd"), "link"}}, R::Invalid},
        {"duplicate", {{"config", userMarker, "file"}, {"db_log.db", good, "file"}, {"db_log.db", good, "file"}}, R::Invalid},
        {"directory", {{"config", userMarker, "file"}, {"mapimg/", "", "dir"}}, R::Invalid},
        {"zip bomb", {{"config", userMarker, "file"}, {"db_alarm.db", "50000000", "bomb"}}, R::Invalid},
        {"backslash path", {{"config", userMarker, "file"}, {"..\\x", "41", "file"}}, R::Invalid},
        {"control character", {{"config", userMarker, "file"}, {"a\x01.png", "41", "file"}}, R::Invalid},
        {"old magic", {{"config", "e1e2e3e400000080", "file"}, {"db_log.db", good, "file"}}, R::OldVersion},
        {"foreign magic", {{"config", "0102030400000080", "file"}, {"db_log.db", good, "file"}}, R::Invalid},
        {"corrupt database", {{"config", userMarker, "file"}, {"db_log.db", hexOf(QByteArray(8192, 'z')), "file"}}, R::Ok},
        {"database without its tables",
         {{"config", userMarker, "file"},
          {"db_log.db", hexOf(fileBytes(QDir(program).filePath(QStringLiteral("db_emap.db")))), "file"}},
         R::Ok},
    };
    // Taken once for all cases: since none may change anything, the first state stays the
    // reference, and a change by one case can't be hidden by a new snapshot.
    const auto before = hashTree(program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = archivePath(QStringLiteral("hostile.cfg"));
        QFile::remove(path);
        // The script prints "ok" as its last step, so a builder that broke off halfway is not
        // mistaken for a refused archive.
        ASSERT_EQ(pythonArchive(path, c.entries).trimmed(), QStringLiteral("ok"));
        {
            // The inner block ends the life of the stage before the temporary folder is checked,
            // because its staging folder goes away with it.
            ConfigArchiveStage stage;
            EXPECT_EQ(stage.extractDir(path), c.extract);
            if (stage.isReady()) {
                ConfigImport::Plan plan;
                QString error;
                EXPECT_FALSE(ConfigImport::prepare(stage, User, program, &plan, &error));
                EXPECT_FALSE(error.isEmpty());
            }
        }
        EXPECT_EQ(hashTree(program), before);
        EXPECT_EQ(filesIn(tmp), QStringList());
        // Where a path with ".." would land if it were resolved from the temporary folder. A file
        // one level lower would already show in the listing of that folder.
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("x"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
    }
}

// Without a marker the archive can't say which parts it holds, so the ticked parts decide and the
// files that are absent are reported instead of failing the import.
TEST_F(ConfigArchiveTest, AnArchiveWithoutMarkerImportsTheTickedPartsOnly)
{
    const QString other = root.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    makeProgramFiles(other);
    // The second user must arrive with the import, while the added log row must not.
    sqlite(QDir(other).filePath(QStringLiteral("db_log.db")),
           QStringLiteral("INSERT INTO table_user VALUES(2,'guard',1);INSERT INTO table_log VALUES(2,'x');"));
    const QString log = hexOf(fileBytes(QDir(other).filePath(QStringLiteral("db_log.db"))));

    // An archive with a marker and pictures first: the next one must not inherit them.
    const QString withMarker = archivePath(QStringLiteral("marked.cfg"));
    ASSERT_FALSE(pythonArchive(withMarker, {{"config", hexOf(marker(User | Emap | Devices | Groups)), "file"},
                                            {"p.png", hexOf(pngBytes(Qt::green)), "file"}})
                     .isNull());
    const QString bare = archivePath(QStringLiteral("bare.cfg"));
    ASSERT_FALSE(pythonArchive(bare, {{"db_log.db", log, "file"}}).isNull());
    // One stage is used for both archives on purpose: unpacking the second has to clear the marker
    // state, the pictures and the files of the first.
    ConfigArchiveStage stage;
    ASSERT_EQ(stage.extractDir(withMarker), ConfigArchiveStage::Result::Ok);
    EXPECT_TRUE(stage.hasMarker());
    ASSERT_EQ(stage.extractDir(bare), ConfigArchiveStage::Result::Ok);
    EXPECT_FALSE(stage.hasMarker());
    EXPECT_EQ(stage.pictures(), QStringList());
    EXPECT_EQ(stage.files(), QStringList{QStringLiteral("db_log.db")});

    const QByteArray iniBefore = fileBytes(QDir(program).filePath(QStringLiteral("config.ini")));
    const QByteArray baseBefore = fileBytes(QDir(program).filePath(QStringLiteral("basedata.db")));
    ConfigImport::Plan plan;
    QString error;
    // User and System are ticked but only db_log.db is there. prepare still succeeds and names the
    // two System files as missing.
    ASSERT_TRUE(ConfigImport::prepare(stage, User | System, program, &plan, &error)) << error.toStdString();
    EXPECT_EQ(plan.missing, (QStringList{QStringLiteral("config.ini"), QStringLiteral("basedata.db")}));
    ASSERT_TRUE(ConfigImport::apply(plan, program, &error)) << error.toStdString();
    const QString db = QDir(program).filePath(QStringLiteral("db_log.db"));
    // The users come from the archive, but the log table ends up empty although the archive's
    // database had at least the row inserted above. The role table keeps its row, so only the log
    // records are dropped.
    EXPECT_EQ(sqlite(db, QStringLiteral("SELECT name FROM table_user ORDER BY id;")), QStringLiteral("admin\nguard"));
    EXPECT_EQ(sqlite(db, QStringLiteral("SELECT count(*) FROM table_log;")), QStringLiteral("0"));
    EXPECT_EQ(sqlite(db, QStringLiteral("SELECT count(*) FROM table_role;")), QStringLiteral("1"));
    EXPECT_EQ(fileBytes(QDir(program).filePath(QStringLiteral("config.ini"))), iniBefore);
    EXPECT_EQ(fileBytes(QDir(program).filePath(QStringLiteral("basedata.db"))), baseBefore);
    // The replaced database is readable by its owner only, as it holds the users.
    EXPECT_EQ(modeOf(db), 0600u);
    // No kept old file or half-written new file remains.
    for (const QString& name : filesIn(program))
        EXPECT_FALSE(name.contains(QStringLiteral(".import-"))) << name.toStdString();
}

// Between closing the databases for an import and the restart, a database that would open
// itself again on its next use stays closed: a write of the running session (an operator's
// role, a log line) must not land in the file just brought in. A failed import lifts that.
TEST_F(ConfigArchiveTest, NothingReopensAReplacedDatabaseWhileTheImportHoldsThem)
{
    // The folder is shared by the whole process, so the old value is kept and put back at the end
    // for the tests that follow.
    const QString before = DatabaseFolder::path();
    DatabaseFolder::setPath(program);
    // Drops an instance that may still be open on another folder, so that the next call opens
    // db_log.db in this test's program folder.
    SqlLogDatabase::release();
    ASSERT_TRUE(SqlLogDatabase::instance()->isOpen());
    const QString db = QDir(program).filePath(QStringLiteral("db_log.db"));

    ProgramDatabases::closeForImport(User);
    // The import puts its own file in place.
    ASSERT_TRUE(QFile::remove(db));
    // The new file has the table that addRole writes to. A refused write below is therefore due to
    // the database being held closed and not to a missing table.
    sqlite(db, QStringLiteral("CREATE TABLE table_role (id INTEGER PRIMARY KEY,name VARCHAR(32),right INTEGER,"
                              "org INTEGER,mark VARCHAR(64));"));
    const QByteArray imported = fileBytes(db);
    RoleRecord role;
    std::strcpy(role.name, "late");
    // A call that needs the database is what would normally open it again; here it has to fail and
    // leave the database closed.
    EXPECT_FALSE(SqlLogDatabase::instance()->addRole(&role));
    EXPECT_FALSE(SqlLogDatabase::instance()->isOpen());
    // The bytes are compared besides the row count, because merely opening the database for
    // writing could change the file without adding a role.
    EXPECT_EQ(fileBytes(db), imported);
    EXPECT_EQ(sqlite(db, QStringLiteral("SELECT count(*) FROM table_role;")), QStringLiteral("0"));

    // Ends the hold and opens the database again, this time on the file that now lies in the
    // folder.
    ProgramDatabases::reopenAfterFailedImport(User);
    EXPECT_TRUE(SqlLogDatabase::instance()->isOpen());
    // Closes the database before the fixture deletes the folder below it.
    SqlLogDatabase::release();
    DatabaseFolder::setPath(before);
}

// Breaks the import off at each step of each target in turn and compares the whole program folder
// with its state before. The same archive is then applied without a failure, to show that the
// earlier refusals came from the probe alone.
TEST_F(ConfigArchiveTest, AFailureAtAnyReplaceStepPutsEveryFileBack)
{
    // An archive of another installation: devices without groups, users, system files.
    const QString other = root.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    makeProgramFiles(other);
    sqlite(QDir(other).filePath(QStringLiteral("db_device.db")), QStringLiteral("INSERT INTO DeviceTable VALUES(9,'Yard','127.0.0.2',8000,'a','',1);"));
    const QString path = archivePath(QStringLiteral("full.cfg"));
    // Groups is left out on purpose, so the import has to drop the groups that the copied device
    // database would otherwise bring along.
    ASSERT_TRUE(writeArchive(path, Devices | User | System, other).ok);
    // Journal files beside a target are moved aside and must come back too.
    QFile wal(QDir(program).filePath(QStringLiteral("db_log.db-wal")));
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write("journal");
    wal.close();
    const auto before = hashTree(program);
    // The files that the chosen parts replace, by name; the probe is compared with their full
    // paths.
    const QStringList targets = {QStringLiteral("db_device.db"), QStringLiteral("db_log.db"),
                                 QStringLiteral("config.ini"), QStringLiteral("basedata.db")};
    int failures = 0;
    for (const QString& target : targets) {
        for (int step = 0; step <= 3; ++step) {
            // Step 2 is reached only for a target with journal files beside it, and only db_log.db
            // was given one. For the others the probe would never fire and the import would
            // succeed.
            if (step == 2 && target != QLatin1String("db_log.db"))
                continue;
            SCOPED_TRACE((target + QStringLiteral(" step ") + QString::number(step)).toStdString());
            ConfigArchiveStage stage;
            // Every round unpacks and prepares afresh, so no round depends on what a broken import
            // left of the staged files.
            ASSERT_EQ(stage.extractDir(path), ConfigArchiveStage::Result::Ok);
            ConfigImport::Plan plan;
            QString error;
            ASSERT_TRUE(ConfigImport::prepare(stage, Devices | User | System, program, &plan, &error));
            const QString full = QDir(program).filePath(target);
            ConfigImport::setFailureProbe([&](const QString& t, int s) { return t == full && s == step; });
            EXPECT_FALSE(ConfigImport::apply(plan, program, &error));
            ++failures;
            EXPECT_EQ(hashTree(program), before);
        }
    }
    // Steps 0, 1 and 3 for four targets make 12, and step 2 for db_log.db makes 13. The fixed
    // number catches a loop that skips cases without notice.
    EXPECT_EQ(failures, 13);
    // And once all targets were in place.
    ConfigArchiveStage stage;
    ASSERT_EQ(stage.extractDir(path), ConfigArchiveStage::Result::Ok);
    ConfigImport::Plan plan;
    QString error;
    ASSERT_TRUE(ConfigImport::prepare(stage, Devices | User | System, program, &plan, &error));
    // Step 4 comes once, after the last target, so the target's name is ignored here.
    ConfigImport::setFailureProbe([](const QString&, int s) { return s == 4; });
    EXPECT_FALSE(ConfigImport::apply(plan, program, &error));
    EXPECT_EQ(hashTree(program), before);

    // Without a failure: the devices of the archive, its groups dropped.
    ConfigImport::setFailureProbe({});
    // Applies the very plan that has just failed, so a rolled back import must leave the staged
    // files usable for another try.
    ASSERT_TRUE(ConfigImport::apply(plan, program, &error)) << error.toStdString();
    const QString devices = QDir(program).filePath(QStringLiteral("db_device.db"));
    // Each device stands in group 0, because the groups it could refer to did not come along; the
    // check after it shows that the group table itself is gone.
    EXPECT_EQ(sqlite(devices, QStringLiteral("SELECT name||':'||myGroup FROM DeviceTable ORDER BY deviceId;")),
              QStringLiteral("Gate:0\nYard:0"));
    EXPECT_EQ(sqlite(devices, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='GroupTable';")),
              QStringLiteral("0"));
    // The old journal must not lie beside the new database, because SQLite would take it for that
    // database's own.
    EXPECT_FALSE(QFileInfo::exists(QDir(program).filePath(QStringLiteral("db_log.db-wal"))));
}

// The targets that did not exist before the import (a database this folder never had,
// a map picture, the map folder itself) are gone again after a failure, whether it comes
// at a later target or once every target is in place.
TEST_F(ConfigArchiveTest, AFailedImportRemovesTheFilesItAdded)
{
    const QString other = root.filePath(QStringLiteral("other"));
    QDir().mkpath(other + QStringLiteral("/mapimg"));
    makeProgramFiles(other);
    QFile picture(other + QStringLiteral("/mapimg/floor.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(pngBytes(Qt::yellow));
    picture.close();
    const QString path = archivePath(QStringLiteral("with-new-files.cfg"));
    ASSERT_TRUE(writeArchive(path, Emap | System, other).ok);

    struct Case
    {
        const char* name;
        bool mapFolderBefore;
        // The probe is called with an empty target at step 4, so an empty text here matches
        // exactly that call.
        const char* failingTarget; // empty: after every target was in place
        int step;
    };
    // basedata.db is the last target in the import's order, so a failure there finds the e-map
    // database and the picture already in place and has to remove them again.
    const Case cases[] = {
        {"after all, map folder absent", false, "", 4},
        {"after all, map folder present", true, "", 4},
        {"at the last target, map folder absent", false, "basedata.db", 3},
        {"at the last target, map folder present", true, "basedata.db", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString mapimg = QDir(program).filePath(QStringLiteral("mapimg"));
        // Clears what an earlier round or the set-up left, so each case starts from the folder
        // state it names.
        QDir(mapimg).removeRecursively();
        if (c.mapFolderBefore) {
            ASSERT_TRUE(QDir().mkpath(mapimg));
        }
        // This folder has never had the system database.
        QFile::remove(QDir(program).filePath(QStringLiteral("db_emap.db")));
        const auto before = hashTree(program);
        // Makes sure that the database is really new to this folder; otherwise the test would
        // check restoring a file and not removing one.
        ASSERT_FALSE(before.contains(QStringLiteral("db_emap.db")));

        ConfigArchiveStage stage;
        ASSERT_EQ(stage.extractDir(path), ConfigArchiveStage::Result::Ok);
        ConfigImport::Plan plan;
        QString error;
        ASSERT_TRUE(ConfigImport::prepare(stage, Emap | System, program, &plan, &error)) << error.toStdString();
        QStringList targets;
        for (const auto& file : plan.files)
            targets << QDir(program).relativeFilePath(file.second);
        // Both new files have to be in the plan, or their absence after the failure would prove
        // nothing.
        ASSERT_TRUE(targets.contains(QStringLiteral("mapimg/floor.png"))) << targets.join(',').toStdString();
        ASSERT_TRUE(targets.contains(QStringLiteral("db_emap.db")));
        // A null text compares equal to an empty one in Qt, so QString() matches the empty target
        // of step 4.
        const QString failing =
            *c.failingTarget ? QDir(program).filePath(QLatin1String(c.failingTarget)) : QString();
        ConfigImport::setFailureProbe([&](const QString& t, int s) { return t == failing && s == c.step; });
        EXPECT_FALSE(ConfigImport::apply(plan, program, &error));
        EXPECT_EQ(hashTree(program), before);
        EXPECT_FALSE(QFileInfo::exists(QDir(program).filePath(QStringLiteral("db_emap.db"))));
        EXPECT_FALSE(QFileInfo::exists(mapimg + QStringLiteral("/floor.png")));
        // The hashes cover files only, so an empty map folder left behind would not show in them
        // and is checked separately.
        EXPECT_EQ(QFileInfo::exists(mapimg), c.mapFolderBefore);
        ConfigImport::setFailureProbe({});
    }
}

// Every regular file of the map folder goes into the archive, whatever its name; an import
// brings in those that read as pictures and leaves the rest in the private staging folder,
// without refusing the archive for them.
TEST_F(ConfigArchiveTest, TheMapFolderTravelsWholeAndOnlyPicturesComeIn)
{
    const QString mapimg = QDir(program).filePath(QStringLiteral("mapimg"));
    QDir().mkpath(mapimg + QStringLiteral("/sub"));
    // "floor" is a picture without a file extension and notes.txt is no picture at all. The
    // content therefore has to decide about the import, not the name.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("a.png"), pngBytes(Qt::red)},
        {QStringLiteral("floor"), pngBytes(Qt::green)},
        {QStringLiteral("notes.txt"), QByteArray("not a picture")},
    };
    for (const auto& f : files) {
        QFile out(mapimg + QLatin1Char('/') + f.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.second);
    }
    const QString path = archivePath(QStringLiteral("maps.cfg"));
    ASSERT_TRUE(writeArchive(path, Devices | Groups | Emap, program).ok);
    EXPECT_EQ(entryNames(path), (QStringList{"config", "db_device.db", "db_emap.db", "a.png", "floor", "notes.txt"}));
    EXPECT_EQ(entryBytes(path, QStringLiteral("notes.txt")), QByteArray("not a picture"));

    // Into a folder without a map folder: the two pictures come in, the text does not.
    const QString other = root.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    makeProgramFiles(other);
    ConfigArchiveStage stage;
    ASSERT_EQ(stage.extractDir(path), ConfigArchiveStage::Result::Ok);
    ConfigImport::Plan plan;
    QString error;
    ASSERT_TRUE(ConfigImport::prepare(stage, Devices | Groups | Emap, other, &plan, &error)) << error.toStdString();
    QStringList targets;
    for (const auto& file : plan.files)
        targets << QDir(other).relativeFilePath(file.second);
    // The plan already leaves out notes.txt, and the pictures stand before the e-map database.
    EXPECT_EQ(targets, (QStringList{"db_device.db", "mapimg/a.png", "mapimg/floor", "db_emap.db"}));
    ASSERT_TRUE(ConfigImport::apply(plan, other, &error)) << error.toStdString();
    EXPECT_EQ(filesIn(other + QStringLiteral("/mapimg")), (QStringList{"a.png", "floor"}));
    EXPECT_EQ(fileBytes(other + QStringLiteral("/mapimg/floor")), pngBytes(Qt::green));

    // An archive with a file of any other name only: taken apart, nothing of it brought in.
    const QString odd = archivePath(QStringLiteral("odd.cfg"));
    ASSERT_FALSE(pythonArchive(odd, {{"config", hexOf(marker(Devices | Groups | Emap)), "file"},
                                     {"libNexcore.so", "7f454c46", "file"}})
                     .isNull());
    const auto before = hashTree(program);
    ConfigArchiveStage oddStage;
    ASSERT_EQ(oddStage.extractDir(odd), ConfigArchiveStage::Result::Ok);
    // Reuses the plan of the import above, so prepare has to clear its old files; the empty list
    // proves it. Having nothing to bring in counts as success, both here and in apply.
    ASSERT_TRUE(ConfigImport::prepare(oddStage, Devices | Groups | Emap, program, &plan, &error));
    EXPECT_TRUE(plan.files.isEmpty());
    ASSERT_TRUE(ConfigImport::apply(plan, program, &error)) << error.toStdString();
    EXPECT_EQ(hashTree(program), before);
}

// The files are replaced part by part: devices, subscriptions, map pictures and e-maps,
// alarm records, users, plan views, then the system files.
TEST_F(ConfigArchiveTest, AnImportReplacesThePartsInItsOwnOrder)
{
    QDir().mkpath(QDir(program).filePath(QStringLiteral("mapimg")));
    QFile picture(QDir(program).filePath(QStringLiteral("mapimg/hall.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(pngBytes(Qt::blue));
    picture.close();
    const int parts = Devices | Groups | AlarmSub | ViewPlan | AlarmEvent | User | System | Emap;
    const QString path = archivePath(QStringLiteral("all.cfg"));
    ASSERT_TRUE(writeArchive(path, parts, program).ok);
    ConfigArchiveStage stage;
    ASSERT_EQ(stage.extractDir(path), ConfigArchiveStage::Result::Ok);
    ConfigImport::Plan plan;
    QString error;
    ASSERT_TRUE(ConfigImport::prepare(stage, parts, program, &plan, &error)) << error.toStdString();
    QStringList targets;
    for (const auto& file : plan.files)
        targets << QDir(program).relativeFilePath(file.second);
    // The order of the plan. It differs from the alphabetical one and holds each file once,
    // although Devices and Groups share a database.
    EXPECT_EQ(targets, (QStringList{"db_device.db", "db_subscribe.db", "mapimg/hall.png", "db_emap.db", "db_alarm.db",
                                    "db_log.db", "db_viewplan.db", "config.ini", "basedata.db"}));
    QStringList replaced;
    // Serves as an observer here: it returns false, so no step fails, and notes each target at
    // step 3, which comes once per target. This shows the order in which files were really
    // replaced, not just the one planned.
    ConfigImport::setFailureProbe([&](const QString& t, int step) {
        if (step == 3)
            replaced << QDir(program).relativeFilePath(t);
        return false;
    });
    ASSERT_TRUE(ConfigImport::apply(plan, program, &error)) << error.toStdString();
    EXPECT_EQ(replaced, targets);
}

TEST_F(ConfigArchiveTest, ForeignSecretsAreCountedAndForeignFoldersDropped)
{
    const QString other = root.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    makeProgramFiles(other);
    // Sealed by another installation's key.
    SecretBox foreign(root.filePath(QStringLiteral("foreign-key")));
    QString sealed;
    ASSERT_TRUE(foreign.protect(QStringLiteral("pass1"), &sealed));
    // The same sealed text goes into the device's password and a node row, and below into the mail
    // password and the default password. That makes the four unreadable secrets counted after
    // prepare.
    sqlite(QDir(other).filePath(QStringLiteral("db_device.db")),
           QStringLiteral("UPDATE DeviceTable SET passwd='%1';INSERT INTO NvdNodeTable VALUES(1,'%1');").arg(sealed));
    sqlite(QDir(other).filePath(QStringLiteral("basedata.db")),
           QStringLiteral("INSERT INTO emailconfig(id,mailPass) VALUES(1,'%1');").arg(sealed));
    {
        // The block ends before the export because QSettings writes its pending changes when it is
        // destroyed; without it the archive could carry the old config.ini.
        QSettings ini(QDir(other).filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("system/defaultPass"), sealed);
        // Folders with a drive letter mean nothing on this system and must be gone after the
        // import, while the absolute Unix path set below has to stay.
        ini.setValue(QStringLiteral("system/storepath"), QStringLiteral("D:/"));
        ini.setValue(QStringLiteral("FilePath/capturefile"), QStringLiteral("D:/capture"));
        ini.setValue(QStringLiteral("FilePath/videofile"), QStringLiteral("/srv/video"));
    }
    const QString path = archivePath(QStringLiteral("foreign.cfg"));
    ASSERT_TRUE(writeArchive(path, Devices | Groups | System, other).ok);
    ConfigArchiveStage stage;
    ASSERT_EQ(stage.extractDir(path), ConfigArchiveStage::Result::Ok);
    EXPECT_EQ(stage.flags(), Devices | Groups | System);
    ConfigImport::Plan plan;
    QString error;
    ASSERT_TRUE(ConfigImport::prepare(stage, Devices | Groups | System, program, &plan, &error));
    EXPECT_EQ(plan.unreadableSecrets, 4);
    // Groups is ticked and present in the archive this time, so the groups stay and their table
    // still has its row at the end.
    EXPECT_FALSE(plan.dropGroups);
    ASSERT_TRUE(ConfigImport::apply(plan, program, &error));
    QSettings ini(QDir(program).filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    EXPECT_FALSE(ini.contains(QStringLiteral("system/storepath")));
    EXPECT_FALSE(ini.contains(QStringLiteral("FilePath/capturefile")));
    EXPECT_EQ(ini.value(QStringLiteral("FilePath/videofile")).toString(), QStringLiteral("/srv/video"));
    EXPECT_EQ(sqlite(QDir(program).filePath(QStringLiteral("db_device.db")),
                     QStringLiteral("SELECT count(*) FROM GroupTable;")),
              QStringLiteral("1"));
}

TEST_F(ConfigArchiveTest, NamesWithoutTheUtf8FlagReadAsGb18030)
{
    // Spelled as UTF-8 bytes so that the test does not depend on the encoding of the source file.
    // The archive carries the same two characters as GB18030 bytes without the flag, and a reader
    // that assumed UTF-8 would get another name.
    const QString name = QString::fromUtf8("\xe5\x9c\xb0\xe5\x9b\xbe.png"); // 地图.png
    const QString path = archivePath(QStringLiteral("gbk.cfg"));
    ASSERT_FALSE(pythonArchive(path, {{"config", hexOf(marker(Devices | Groups | Emap)), "file"},
                                      {name, hexOf(pngBytes(Qt::red)), "file"}},
                               false)
                     .isNull());
    ConfigArchiveStage stage;
    ASSERT_EQ(stage.extractDir(path), ConfigArchiveStage::Result::Ok);
    EXPECT_EQ(stage.pictures(), QStringList{name});
    const QFileInfo staged(stage.filePath(name));
    EXPECT_TRUE(staged.isFile());
    EXPECT_EQ(modeOf(staged.filePath()), 0600u);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(stage.folder()).constData(), &st), 0);
    // Only the owner may enter the staging folder, and the file in it is 0600, since staged
    // databases can hold users and passwords.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ConfigArchiveRules, CheckBoxRulesFollowTheClick)
{
    // One click on a check box: the boxes ticked before it, the box clicked, its new state, and
    // the boxes that must be ticked afterwards.
    struct Case
    {
        int before;
        int clicked;
        bool checked;
        int after;
    };
    // Ticking a part also ticks those it needs: AlarmEvent brings Groups, AlarmSub and Devices.
    // Unticking works the other way and reaches further: without Devices nothing stays ticked, and
    // without Groups only Devices remains of that set, even User being cleared.
    const Case cases[] = {
        {kAllParts & ~Devices, Devices, false, 0},
        {0, AlarmEvent, true, AlarmEvent | Groups | AlarmSub | Devices},
        {0, Emap, true, Emap | Devices | Groups},
        {0, User, true, User},
        {System, User, true, System | User},
        {Devices | Groups | AlarmSub | Emap | User, Groups, false, Devices},
        {0, ViewPlan, true, ViewPlan | Devices | Groups},
    };
    for (const Case& c : cases) {
        // The rules expect the state with the click already applied, as a check box reports it.
        // Ticking User on an empty set passes 0x80; unticking Groups passes the old set without
        // that bit.
        const int clickedState = c.checked ? (c.before | c.clicked) : (c.before & ~c.clicked);
        EXPECT_EQ(applyCheckRules(clickedState, c.clicked, c.checked), c.after) << c.clicked;
    }
}

// All four magic bytes are above 0x7f. Read as signed characters they would turn negative and
// spoil the comparison, so a valid marker has to be recognised here.
TEST(ConfigArchiveRules, MarkerReadsTheMagicUnsigned)
{
    // Starts at a value no valid marker can give, so the check on 0x203 proves that the flags were
    // really written.
    int flags = -1;
    EXPECT_EQ(readMarker(QByteArray::fromHex("e1e2e3e500000203"), &flags), MarkerState::Valid);
    EXPECT_EQ(flags, 0x203);
    EXPECT_EQ(readMarker(QByteArray::fromHex("e1e2e3e400000001"), &flags), MarkerState::OldVersion);
    // The magic alone, without the four bytes of flags, is too short to be a marker.
    EXPECT_EQ(readMarker(QByteArray::fromHex("e1e2e3e5"), &flags), MarkerState::Invalid);
    // The highest bit would make the flags negative as an int, so the marker is refused although
    // its magic is right.
    EXPECT_EQ(readMarker(QByteArray::fromHex("e1e2e3e580000000"), &flags), MarkerState::Invalid);
    // The writing side gives the same eight bytes that the reading side expects: the magic, then
    // 0x100 as 00000100.
    EXPECT_EQ(marker(0x100).toHex(), QByteArray("e1e2e3e500000100"));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
