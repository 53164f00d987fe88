// The service components against the Firebird 3 test server over TCP with the run's SYSDBA
// login; every case works on databases, backup files and users of its own.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include <unistd.h>

#include <cstdio>

#include "IbxTestSupport.h"

// Drives the service components through complete jobs on a live server and checks both the text
// they return and the databases and files they leave. Most cases follow one path: set the login
// with Prepare, fill in names and options, Attach, start a job, then read its output to the end or
// wait with WaitDone before looking at the result. Errors can come from the start or from a later
// read, so both calls often sit in one ErrorOf lambda. The tests look at server-written files
// through QFileInfo, so the server and this program must see the same file system. The login
// handler, the standard descriptors and the Qt message handler belong to the whole process, and a
// case that replaces one puts it back.
KLR_FB_TEST_PROGRAM();

namespace {

using namespace ibxtest;
using klrtest::Server;

// Gives the text of the EIBError that f raises, or a null string if f returns normally. Searching
// a null string yields -1, so checks of the form EXPECT_NE(indexOf(...), -1) also fail when no
// error was raised. Exceptions of other types pass through to the caller.
template <typename F>
QString ErrorOf(F&& f) {
    try {
        f();
    } catch (const EIBError& e) {
        // An error without text would look like success to the callers that test the result with
        // isEmpty().
        EXPECT_FALSE(e.Message().isEmpty());
        return e.Message();
    }
    return QString();
}

// A table of 3,000 rows whose text makes a backup of several hundred kilobytes
void FillItems(const QString& file) {
    Exec(file, {QStringLiteral("create table items (id integer not null constraint items_pk primary key, "
                               "name varchar(200) character set utf8, price numeric(10,2))")});
    // The loop runs inside the server as one statement, which spares 3,000 round trips. The
    // two-file backup test needs this amount of data: it expects a first part of more than 150,000
    // bytes and a second part that is not empty.
    Exec(file, {QStringLiteral("execute block as declare i integer = 1; begin while (i <= 3000) do begin "
                               "insert into items values (:i, 'Grüße, item ' || :i || ' ' || lpad('', 150, 'x'), :i / 4.0); "
                               "i = i + 1; end end")});
}

// The order by makes two of these lists comparable with ==, as a restored table need not return
// its rows in the stored order of the source.
QStringList Items(const QString& file) { return Rows(file, QStringLiteral("select id, name, price from items order by id")); }

// The column name goes into the SQL text as it stands, so pass plain literals only. Without a row
// the result is a null string, which fails a comparison with an expected value.
QString MonDatabase(const QString& file, const char* column) {
    const QStringList r = Rows(file, QStringLiteral("select %1 from mon$database").arg(QLatin1String(column)));
    return r.isEmpty() ? QString() : r.first();
}

class IbxServer : public ::testing::Test {
protected:
    // Runs before the body of each TEST_F case; gtest builds a new fixture object per case, so
    // nothing carries over through the fixture.
    void SetUp() override { KLR_REQUIRE_SERVER(Server::Firebird); }
};

}  // namespace

TEST_F(IbxServer, AttachWithAGoodLoginAWrongOneAndADeadPort) {
    TIBServerProperties good;
    Prepare(good);
    good.Attach();
    EXPECT_TRUE(good.GetActive());
    good.Attach();  // again: nothing happens
    EXPECT_TRUE(good.GetActive());
    // The server name is fixed while attached. The setter raises an error that mentions detaching,
    // and the checks that follow show that the object can still detach and attach again.
    EXPECT_NE(ErrorOf([&] { good.SetServerName(QStringLiteral("elsewhere")); }).indexOf(QLatin1String("detach")), -1);
    good.Detach();
    EXPECT_FALSE(good.GetActive());
    // SetActive(true) and SetActive(false) must do the same as Attach and Detach, here on an
    // object that has already been used once.
    good.SetActive(true);
    EXPECT_TRUE(good.GetActive());
    good.SetActive(false);

    TIBServerProperties wrong;
    Prepare(wrong, QStringLiteral("not-the-password"));
    const QString e = ErrorOf([&] { wrong.Attach(); });
    EXPECT_NE(e.indexOf(QLatin1String("not defined")), -1) << e.toStdString();
    EXPECT_FALSE(wrong.GetActive());

    TIBServerProperties dead;
    Prepare(dead);
    // The "/1" after the host selects port 1, where no Firebird server is expected to listen. The
    // time limit below makes sure that the failure is reported and does not turn into a long hang.
    dead.SetServerName(klrtest::Env("KLR_TEST_FB_HOST") + QStringLiteral("/1"));
    QElapsedTimer t;
    t.start();
    const QString d = ErrorOf([&] { dead.Attach(); });
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_NE(d.indexOf(QLatin1String("Unable to complete network request")), -1) << d.toStdString();
    EXPECT_FALSE(dead.GetActive());
}

TEST_F(IbxServer, LoginPromptAsksTheInstalledHandlerOrRaisesTheServersError) {
    TIBServerProperties s;
    Prepare(s, QStringLiteral("stale-password"));
    s.SetLoginPrompt(true);
    // Without a handler the server's own error comes back
    const TIBServiceLoginHandler old = IBX_SetServiceLoginHandler(nullptr);
    // The failed Attach must leave the object usable, because the same object attaches again below
    // with a handler installed.
    EXPECT_NE(ErrorOf([&] { s.Attach(); }).indexOf(QLatin1String("not defined")), -1);
    int asked = 0;
    // The strings come in by reference: user already holds the configured name, and the handler
    // writes the password to use into the third one. The lambda refers to the local counter, so it
    // must not stay installed after this function.
    IBX_SetServiceLoginHandler([&](const QString&, QString& user, QString& password) {
        ++asked;
        EXPECT_EQ(user, klrtest::Env("KLR_TEST_FB_USER"));
        password = klrtest::Env("KLR_TEST_FB_PASSWORD");
        return true;
    });
    // The object still carries the stale password, so success here shows that the handler's
    // password reached the server. The count of one shows that a good answer is not followed by a
    // second question.
    s.Attach();
    EXPECT_TRUE(s.GetActive());
    EXPECT_EQ(asked, 1);
    s.FetchVersionInfo();
    EXPECT_TRUE(s.VersionInfo().ServerVersion.startsWith(QLatin1String("LI-V3.0")));
    // Puts back the handler that was installed before, for the cases that run later in the same
    // process.
    IBX_SetServiceLoginHandler(old);
}

TEST_F(IbxServer, VersionTextAndTwoOpenDatabases) {
    TIBServerProperties s;
    Prepare(s);
    s.Attach();
    s.FetchVersionInfo();
    EXPECT_TRUE(s.VersionInfo().ServerVersion.startsWith(QLatin1String("LI-V3.0"))) << s.VersionInfo().ServerVersion.toStdString();
    EXPECT_FALSE(s.VersionInfo().ServerImplementation.isEmpty());

    ScratchDb one(QStringLiteral("info_one")), two(QStringLiteral("info_two"));
    KFB_Attachment a1, a2;
    // The databases must be held open by real attachments while the information is fetched, since
    // the service lists what is in use at that moment.
    a1.Attach(TcpName(one.File), Dpb());
    a2.Attach(TcpName(two.File), Dpb());
    s.FetchDatabaseInfo();
    const TIBDatabaseInfo& info = s.DatabaseInfo();
    // Other tests may have databases open on the same server at the same time
    EXPECT_GE(info.NoOfAttachments, 2);
    EXPECT_GE(info.NoOfDatabases, 2);
    // The count and the list of names are separate fields and have to agree.
    EXPECT_EQ(info.DbName.size(), info.NoOfDatabases);
    EXPECT_TRUE(info.DbName.contains(one.File)) << info.DbName.join(u',').toStdString();
    EXPECT_TRUE(info.DbName.contains(two.File));
    // Closing only the second database separates two mistakes: if a fetch added to the old list,
    // the second name would still be there, and if it lost entries, the first would be gone.
    a2.Detach();
    s.FetchDatabaseInfo();
    EXPECT_TRUE(s.DatabaseInfo().DbName.contains(one.File));
    EXPECT_FALSE(s.DatabaseInfo().DbName.contains(two.File));
    a1.Detach();
}

TEST_F(IbxServer, BackupToTwoFilesThenRestoreCreatingAndReplacing) {
    ScratchDb db(QStringLiteral("backup"));
    FillItems(db.File);
    const QStringList original = Items(db.File);
    ASSERT_EQ(original.size(), 3000);
    const QString f1 = DbPath(QStringLiteral("part1"), QStringLiteral("fbk"));
    const QString f2 = DbPath(QStringLiteral("part2"), QStringLiteral("fbk"));
    const QString restored = DbPath(QStringLiteral("restored"));
    // A failed ASSERT leaves the function at once, and the destructor still removes the backup
    // parts then. The restored database is not in this list; it goes through ScratchDb::Drop at
    // the end of each round.
    struct Cleanup {
        QStringList files;
        ~Cleanup() {
            for (const QString& f : files) QFile::remove(f);
        }
    } cleanup{{f1, f2}};

    for (const bool verbose : {true, false}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // Without this, files from the verbose round would satisfy the existence checks of the
        // quiet round.
        QFile::remove(f1);
        QFile::remove(f2);
        TIBBackupService b;
        Prepare(b);
        b.SetDatabaseName(db.File);
        // For a backup file the number after "=" is a length in bytes. The first part takes up to
        // 200000 bytes and the second, named without a length, takes the rest. The size checks
        // below allow the first part to end somewhat short of its limit but not to exceed it.
        b.BackupFile().Add(f1 + QStringLiteral("=200000"));
        b.BackupFile().Add(f2);
        b.SetVerbose(verbose);
        b.Attach();
        b.ServiceStart();
        const QStringList lines = ReadAllLines(b);
        EXPECT_TRUE(b.Eof());
        // After the last line has been read the service has to count as finished, so that the
        // object could start another job.
        EXPECT_FALSE(b.GetIsServiceRunning());
        if (verbose) {
            EXPECT_GT(lines.size(), 10);
            EXPECT_TRUE(lines.last().contains(QLatin1String("closing file"))) << lines.last().toStdString();
            EXPECT_FALSE(lines.contains(QStringLiteral(" ")));  // the server's blank for a line break is gone
        } else {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        }
        ASSERT_TRUE(QFileInfo::exists(f1));
        ASSERT_TRUE(QFileInfo::exists(f2));
        EXPECT_LE(QFileInfo(f1).size(), 200000);
        EXPECT_GT(QFileInfo(f1).size(), 150000);
        EXPECT_GT(QFileInfo(f2).size(), 0);
        b.Detach();

        // Once making a new database, once replacing it
        for (const int options : {IBX_Option(IBX::CreateNewDB), IBX_Option(IBX::Replace)}) {
            // The order of the two options matters: the creating pass needs the path to be free,
            // and the replacing pass needs the database which the creating pass has just left
            // there.
            if (options == IBX_Option(IBX::CreateNewDB)) QFile::remove(restored);
            TIBRestoreService r;
            Prepare(r);
            // The parts are added in the order in which the backup wrote them.
            r.BackupFile().Add(f1);
            r.BackupFile().Add(f2);
            r.DatabaseName().Add(restored);
            r.SetOptions(options);
            r.SetPageSize(16384);
            r.SetVerbose(verbose);
            r.Attach();
            r.ServiceStart();
            const QStringList rl = ReadAllLines(r);
            if (verbose) {
                EXPECT_GT(rl.size(), 10);
                EXPECT_TRUE(rl.join(u'\n').contains(QLatin1String("finishing"))) << rl.join(u'\n').toStdString();
            } else {
                EXPECT_TRUE(rl.isEmpty());
            }
            r.Detach();
            EXPECT_EQ(Items(restored), original);
            // Reading the page size back from the new database shows that the setting took effect;
            // equal rows alone would not tell.
            EXPECT_EQ(MonDatabase(restored, "mon$page_size"), QLatin1String("16384"));
        }
        // Creating over an existing database is refused by the server and reaches the caller
        TIBRestoreService again;
        // No options are set on this object, so the expected refusal also shows that the defaults
        // do not replace an existing database.
        Prepare(again);
        again.BackupFile().Add(f1);
        again.BackupFile().Add(f2);
        again.DatabaseName().Add(restored);
        again.Attach();
        EXPECT_FALSE(ErrorOf([&] {
                         again.ServiceStart();
                         ReadAllLines(again);
                     }).isEmpty());
        // Eof must be true after a failure too, since loops that read until Eof would otherwise go
        // on.
        EXPECT_TRUE(again.Eof());
        ScratchDb::Drop(restored);
    }
}

TEST_F(IbxServer, BadPathsMissingDatabasesAndBadListsFailAndNeverFinish) {
    ScratchDb db(QStringLiteral("badpaths"));
    const QString fbk = DbPath(QStringLiteral("bad"), QStringLiteral("fbk"));
    struct Cleanup {
        QString f;
        ~Cleanup() { QFile::remove(f); }
    } cleanup{fbk};
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // A backup file the server cannot write
        TIBBackupService b;
        Prepare(b);
        b.SetDatabaseName(db.File);
        b.BackupFile().Add(QStringLiteral("/nonexistent-folder/x.fbk"));
        b.SetVerbose(verbose);
        b.Attach();
        // Start and read share one lambda, as the server may report the problem at either call.
        // The same holds for the other failing jobs in these tests.
        const QString e = ErrorOf([&] {
            b.ServiceStart();
            ReadAllLines(b);
        });
        EXPECT_NE(e.indexOf(QLatin1String("cannot open backup file")), -1) << e.toStdString();
        EXPECT_TRUE(b.Eof());
        EXPECT_FALSE(b.GetIsServiceRunning());

        // A database that does not exist
        b.SetDatabaseName(db.File + QStringLiteral(".missing"));
        // The list keeps its entries from one start to the next. Without Clear the job would still
        // name the unwritable path, and the error might no longer come from the missing database.
        b.BackupFile().Clear();
        b.BackupFile().Add(fbk);
        const QString m = ErrorOf([&] {
            b.ServiceStart();
            ReadAllLines(b);
        });
        EXPECT_NE(m.indexOf(QLatin1String("I/O error")), -1) << m.toStdString();
        EXPECT_FALSE(QFileInfo::exists(fbk));
    }
    // Bad lists are refused before anything starts, and the service stays usable
    TIBBackupService b;
    Prepare(b);
    b.Attach();
    // Nothing but the login is set yet, so the database check answers first. The next steps fill
    // in one value at a time to reach the checks behind it.
    EXPECT_NE(ErrorOf([&] { b.ServiceStart(); }).indexOf(QLatin1String("No database")), -1);
    b.SetDatabaseName(db.File);
    // A name made only of blanks counts as no name at all.
    b.BackupFile().Add(QStringLiteral("   "));
    EXPECT_NE(ErrorOf([&] { b.ServiceStart(); }).indexOf(QLatin1String("No backup file")), -1);
    b.BackupFile().Clear();
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and look like a valid length,
    // so it has to be refused before the conversion.
    b.BackupFile().Add(fbk + QStringLiteral("=4294967297"));
    b.BackupFile().Add(fbk + QStringLiteral(".2"));
    EXPECT_NE(ErrorOf([&] { b.ServiceStart(); }).indexOf(QLatin1String("too large")), -1);
    EXPECT_FALSE(b.GetIsServiceRunning());
    EXPECT_FALSE(QFileInfo::exists(fbk));
    b.BackupFile().Clear();
    b.BackupFile().Add(fbk);
    // The same object, still attached after three refusals, now runs a valid backup. Its file is
    // also the input of the restore checks below, so this step has to stay ahead of them.
    b.ServiceStart();
    ReadAllLines(b);
    EXPECT_TRUE(QFileInfo::exists(fbk));

    // A restore into a folder that does not exist, and one with no database file
    TIBRestoreService r;
    Prepare(r);
    r.Attach();
    r.BackupFile().Add(fbk);
    EXPECT_NE(ErrorOf([&] { r.ServiceStart(); }).indexOf(QLatin1String("No database file")), -1);
    r.DatabaseName().Add(QStringLiteral("/nonexistent-folder/r.fdb"));
    EXPECT_FALSE(ErrorOf([&] {
                     r.ServiceStart();
                     ReadAllLines(r);
                 }).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent-folder/r.fdb")));
    r.BackupFile().Clear();
    // The database name is still set from the step before, so only the emptied backup list can
    // cause this error.
    EXPECT_NE(ErrorOf([&] { r.ServiceStart(); }).indexOf(QLatin1String("No backup file")), -1);
}

TEST_F(IbxServer, FileNamesWithBlanksQuotesAndNonAsciiLettersTravelAsUtf8) {
    ScratchDb db(QStringLiteral("names"));
    FillItems(db.File);
    // The new files go into the folder of the scratch database, a place where the server has
    // already been able to create a file.
    const QString dir = QFileInfo(db.File).absolutePath();
    // Blanks, both kinds of quotes and letters outside ASCII are combined in one name, so that a
    // mistake in quoting or in the encoding ends in a missing file or an error.
    const QString fbk = QDir(dir).filePath(QStringLiteral("ibxib %1 it's \"Grüße\" ñ.fbk").arg(UniqueTag()));
    const QString restored = QDir(dir).filePath(QStringLiteral("ibxib %1 wieder hergestellt ü.fdb").arg(UniqueTag()));
    struct Cleanup {
        QString f;
        ~Cleanup() { QFile::remove(f); }
    } cleanup{fbk};
    TIBBackupService b;
    Prepare(b);
    b.SetDatabaseName(db.File);
    b.BackupFile().Add(fbk);
    b.Attach();
    b.ServiceStart();
    ReadAllLines(b);
    // Stops here if the backup is missing, because the restore below would only fail for the same
    // reason.
    ASSERT_TRUE(QFileInfo::exists(fbk)) << fbk.toStdString();
    TIBRestoreService r;
    Prepare(r);
    r.BackupFile().Add(fbk);
    r.DatabaseName().Add(restored);
    r.Attach();
    r.ServiceStart();
    ReadAllLines(r);
    ASSERT_TRUE(QFileInfo::exists(restored));
    EXPECT_EQ(Items(restored), Items(db.File));
    ScratchDb::Drop(restored);
}

TEST_F(IbxServer, ValidationOfACleanDatabaseGivesNoLines) {
    ScratchDb db(QStringLiteral("validate"));
    FillItems(db.File);
    // The options are bits and can be joined with |, as the second entry does for a full
    // validation. The number streamed into the check tells which entry failed.
    for (const int options : {IBX_Option(IBX::ValidateDB), IBX_Option(IBX::ValidateDB) | IBX_Option(IBX::ValidateFull), IBX_Option(IBX::SweepDB)}) {
        TIBValidationService v;
        Prepare(v);
        v.SetDatabaseName(db.File);
        v.SetOptions(options);
        v.Attach();
        v.ServiceStart();
        EXPECT_TRUE(ReadAllLines(v).isEmpty()) << options;
        EXPECT_TRUE(v.Eof());
    }
    TIBValidationService missing;
    Prepare(missing);
    missing.SetDatabaseName(db.File + QStringLiteral(".missing"));
    missing.SetOptions(IBX_Option(IBX::ValidateDB));
    missing.Attach();
    // A failure shows at the start or at the first read, depending on how fast the server is
    EXPECT_NE(ErrorOf([&] {
                  missing.ServiceStart();
                  ReadAllLines(missing);
              }).indexOf(QLatin1String("I/O error")),
              -1);
    EXPECT_TRUE(missing.Eof());
}

TEST_F(IbxServer, StatisticsTextForEachOptionAndTheLogPagesRefusal) {
    ScratchDb db(QStringLiteral("stats"));
    FillItems(db.File);
    // Each entry names a text the option must produce and, where there is one, a text that belongs
    // to a different option. Data and index pages use each other's text as the absent one, so
    // mixing up the two options fails in both directions.
    const struct {
        int option;
        const char* expect;
        const char* absent;
    } cases[] = {
        {IBX::HeaderPages, "Database header page information", "Analyzing database pages"},
        {IBX::DataPages, "Primary pointer page", "Index ITEMS_PK"},
        {IBX::IndexPages, "Index ITEMS_PK", "Primary pointer page"},
        {IBX::SystemRelations, "RDB$DATABASE (", nullptr},
    };
    for (const auto& c : cases) {
        TIBStatisticalService s;
        Prepare(s);
        s.SetDatabaseName(db.File);
        s.SetOptions(IBX_Option(c.option));
        s.Attach();
        s.ServiceStart();
        int chunks = 0;
        const QString text = ReadAllChunks(s, &chunks);
        EXPECT_GE(chunks, 1);
        EXPECT_TRUE(text.contains(QLatin1String(c.expect))) << c.option << ":\n" << text.toStdString();
        // A null pointer means that the entry has no text to exclude; it must not reach
        // QLatin1String as a search text, since an empty one is found in every string.
        if (c.absent) {
            EXPECT_FALSE(text.contains(QLatin1String(c.absent))) << c.option;
        }
        EXPECT_TRUE(text.contains(db.File));
    }
    // Firebird 3 has no log pages: the refusal reaches the caller, not an empty success
    TIBStatisticalService s;
    Prepare(s);
    s.SetDatabaseName(db.File);
    s.SetOptions(IBX_Option(IBX::DbLog));
    s.Attach();
    const QString e = ErrorOf([&] {
        s.ServiceStart();
        ReadAllChunks(s);
    });
    EXPECT_NE(e.indexOf(QLatin1String("unrecognized service parameter block")), -1) << e.toStdString();
}

TEST_F(IbxServer, TheServerLogIsReadInChunksToItsEnd) {
    TIBLogService l;
    Prepare(l);
    l.Attach();
    l.ServiceStart();
    int chunks = 0;
    const QString text = ReadAllChunks(l, &chunks);
    EXPECT_GE(chunks, 1);
    EXPECT_FALSE(text.trimmed().isEmpty());
    EXPECT_TRUE(l.Eof());
    // Reading past the end is allowed and gives a null string, which callers can tell apart from
    // an empty line.
    EXPECT_TRUE(l.GetNextChunk().isNull());
    EXPECT_TRUE(l.GetNextLine().isNull());
}

TEST_F(IbxServer, AddModifyAndDeleteAServerUser) {
    TestUser user;
    const QString otherDb = klrtest::Env("KLR_TEST_FB_DATABASE");
    TIBSecurityService s;
    Prepare(s);
    s.Attach();
    // Fetches the user list again and returns a pointer to the entry, or null if the name is not
    // listed. The pointer leads into data held by the service object, so take a new one after each
    // later fetch and don't keep the old. The comparison ignores case because the server may
    // report the name in upper case.
    auto find = [&]() -> const TUserInfo* {
        s.DisplayUsers();
        for (int i = 0; i < s.GetUserInfoCount(); ++i)
            if (s.GetUserInfo(i).UserName.compare(user.Name, Qt::CaseInsensitive) == 0) return &s.GetUserInfo(i);
        return nullptr;
    };
    s.SetUserName(user.Name);
    s.SetPassword(user.Password);
    s.SetFirstName(QStringLiteral("Åsa"));
    s.SetLastName(QStringLiteral("Öberg"));
    s.AddUser();
    // The call only starts the job on the server. The list must not be read before it has
    // finished.
    WaitDone(s);
    const TUserInfo* u = find();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->FirstName, QStringLiteral("Åsa"));
    EXPECT_EQ(u->MiddleName, QString());
    EXPECT_EQ(u->LastName, QStringLiteral("Öberg"));
    EXPECT_GE(s.GetUserInfoCount(), 2);  // SYSDBA too

    // Adding the same user again is refused and the error reaches the caller
    s.SetUserName(user.Name);
    s.SetPassword(user.Password);
    EXPECT_FALSE(ErrorOf([&] {
                     s.AddUser();
                     WaitDone(s);
                 }).isEmpty());

    // Names only: the password is not sent, so the old one still logs in
    s.SetUserName(user.Name);
    s.SetMiddleName(QStringLiteral("M."));
    s.SetLastName(QStringLiteral("Berg"));
    s.ModifyUser();
    WaitDone(s);
    u = find();
    ASSERT_NE(u, nullptr);
    // ModifyUser was given no first name, so the stored one has to survive; only the middle and
    // last names change.
    EXPECT_EQ(u->FirstName, QStringLiteral("Åsa"));
    EXPECT_EQ(u->MiddleName, QLatin1String("M."));
    EXPECT_EQ(u->LastName, QLatin1String("Berg"));
    {
        KFB_Attachment att;
        // A real login is the only proof that the password is unchanged, as the user list does not
        // show it.
        att.Attach(TcpName(otherDb), Dpb(user.Name, user.Password));
        EXPECT_TRUE(att.Attached());
    }

    s.SetUserName(user.Name);
    s.DeleteUser();
    WaitDone(s);
    EXPECT_EQ(find(), nullptr);
    // Valid indexes run from 0 to the count minus 1, so the count itself is the first one that
    // must be refused.
    EXPECT_NE(ErrorOf([&] { s.GetUserInfo(s.GetUserInfoCount()); }).indexOf(QLatin1String("no user")), -1);
    s.SetUserName(QString());
    EXPECT_NE(ErrorOf([&] { s.DeleteUser(); }).indexOf(QLatin1String("No user name")), -1);
}

TEST_F(IbxServer, EachConfigurationCallIsSeenOnANewAttachment) {
    ScratchDb db(QStringLiteral("config"), 1);
    // Confirms that the database really starts in dialect 1; otherwise the later change to 3 would
    // prove nothing.
    ASSERT_EQ(MonDatabase(db.File, "mon$sql_dialect"), QLatin1String("1"));
    TIBConfigService c;
    Prepare(c);
    c.SetDatabaseName(db.File);
    c.Attach();
    // The entries run in this order on one attached service. Each pair, async then sync and
    // read-only then read-write, sets a state and takes it back, which leaves the database
    // writable for the steps after the loop. Async mode and mon$forced_writes are opposites: async
    // on reads as 0.
    const struct {
        const char* what;
        std::function<void()> call;
        const char* column;
        const char* value;
    } cases[] = {
        {"page buffers", [&] { c.SetPageBuffers(3000); }, "mon$page_buffers", "3000"},
        {"dialect", [&] { c.SetDBSqlDialect(3); }, "mon$sql_dialect", "3"},
        {"sweep interval", [&] { c.SetSweepInterval(12345); }, "mon$sweep_interval", "12345"},
        {"async", [&] { c.SetAsyncMode(true); }, "mon$forced_writes", "0"},
        {"sync", [&] { c.SetAsyncMode(false); }, "mon$forced_writes", "1"},
        {"read-only", [&] { c.SetReadOnly(true); }, "mon$read_only", "1"},
        {"read-write", [&] { c.SetReadOnly(false); }, "mon$read_only", "0"},
    };
    for (const auto& k : cases) {
        k.call();
        // The query has to wait for the job to end, or it could still see the old value.
        WaitDone(c);
        EXPECT_EQ(MonDatabase(db.File, k.column), QLatin1String(k.value)) << k.what;
    }
    // These two bad arguments, an unknown shutdown mode and a negative buffer count, are refused
    // by the call itself; no WaitDone is needed to see the error.
    EXPECT_FALSE(ErrorOf([&] { c.ShutdownDatabase(5, 0); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { c.SetPageBuffers(-1); }).isEmpty());
    // A refused change raises where the caller waits for it
    EXPECT_NE(ErrorOf([&] {
                  c.SetDBSqlDialect(2);
                  WaitDone(c);
              }).indexOf(QLatin1String("not a valid dialect")),
              -1);
    // ... and the next call finds the service free
    c.SetSweepInterval(20000);
    WaitDone(c);
    EXPECT_EQ(MonDatabase(db.File, "mon$sweep_interval"), QLatin1String("20000"));
}

TEST_F(IbxServer, AShutdownDenyingAttachmentsRefusesAUserUntilTheDatabaseIsOnline) {
    ScratchDb db(QStringLiteral("shutdown"));
    TestUser user;
    user.Create();
    {
        // Shows that this user can log in beforehand, so that the later refusal can only be put
        // down to the shutdown. The block ends the attachment object's life before the shutdown
        // starts.
        KFB_Attachment att;
        att.Attach(TcpName(db.File), Dpb(user.Name, user.Password));
    }
    TIBConfigService c;
    Prepare(c);
    c.SetDatabaseName(db.File);
    c.Attach();
    c.ShutdownDatabase(IBX::DenyAttachment, 0);
    WaitDone(c);
    // SYSDBA and the owner still get in (multi-user shutdown)
    EXPECT_EQ(MonDatabase(db.File, "mon$shutdown_mode"), QLatin1String("1"));
    // A database attachment raises EFB_Error and not EIBError, so ErrorOf cannot be used here.
    try {
        KFB_Attachment att;
        att.Attach(TcpName(db.File), Dpb(user.Name, user.Password));
        ADD_FAILURE() << "the user attached to a database shut down";
    } catch (const EFB_Error& e) {
        EXPECT_NE(e.Message().indexOf(QLatin1String("shutdown")), -1) << e.Message().toStdString();
    }
    c.BringDatabaseOnline();
    WaitDone(c);
    EXPECT_EQ(MonDatabase(db.File, "mon$shutdown_mode"), QLatin1String("0"));
    // Repeats the login that was refused above with the same name and password, now that the
    // database is online.
    KFB_Attachment att;
    att.Attach(TcpName(db.File), Dpb(user.Name, user.Password));
    EXPECT_TRUE(att.Attached());
}

namespace {

// Everything the process writes to its standard output and error, and every Qt message, while
// it lives
class CapturedOutput {
public:
    // Sends descriptors 1 and 2 to a temporary file, which also catches text that libraries write
    // past the C++ streams. The flushes come first so that text buffered earlier still goes to the
    // real output. The file must be open before its handle is used, and dup keeps the old targets
    // for Stop.
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        m_file.open();
        m_out = dup(1);
        m_err = dup(2);
        dup2(m_file.handle(), 1);
        dup2(m_file.handle(), 2);
        s_messages.clear();
        // The lambda becomes a plain function pointer and so can capture nothing; that is why the
        // messages are collected in a static list.
        m_old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { s_messages << m; });
    }
    ~CapturedOutput() { Stop(); }
    // Restores the output and returns the captured text. The first call does the work and sets
    // m_out to -1; later calls, including the one from the destructor, just return the stored
    // text.
    QByteArray Stop() {
        if (m_out >= 0) {
            qDebug() << "captured";  // the handler is live
            qInstallMessageHandler(m_old);
            // Text still in the C buffers must be flushed while the descriptors point to the file.
            // After dup2 it would appear on the real output and be missing from the capture.
            std::fflush(stdout);
            std::fflush(stderr);
            dup2(m_out, 1);
            dup2(m_err, 2);
            close(m_out);
            close(m_err);
            m_out = m_err = -1;
            // The redirected descriptors share the file's position, which now stands at the end of
            // what was written, so it has to go back to the start before reading. Qt messages are
            // added after the file's text and not in their order of time.
            m_file.seek(0);
            m_text = m_file.readAll() + s_messages.join(u'\n').toUtf8();
        }
        return m_text;
    }

private:
    // Shared by all objects of this class and cleared by the constructor, so only one capture may
    // be alive at a time.
    static inline QStringList s_messages;
    QTemporaryFile m_file;
    int m_out = -1, m_err = -1;
    QtMessageHandler m_old = nullptr;
    QByteArray m_text;
};

}  // namespace

TEST_F(IbxServer, NoPasswordInTheOutputOfABackupAndAFailedLogin) {
    ScratchDb db(QStringLiteral("secret"));
    const QString password = klrtest::Env("KLR_TEST_FB_PASSWORD");
    // The random part makes it practically impossible for this text to turn up in the output by
    // chance, so finding it means that the password was written out.
    const QString wrong = QStringLiteral("wrong-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString fbk = DbPath(QStringLiteral("secret"), QStringLiteral("fbk"));
    QStringList seen;
    QByteArray captured;
    {
        CapturedOutput capture;
        TIBBackupService b;
        Prepare(b);
        b.SetDatabaseName(db.File);
        b.BackupFile().Add(fbk);
        b.SetVerbose(true);
        b.Attach();
        b.ServiceStart();
        seen << ReadAllLines(b);
        std::printf("%s\n", qPrintable(seen.join(u'\n')));

        // Covers both ways a password gets in: from the parameters without a prompt, and from the
        // handler with one. Both attempts must fail, and the handler is put back after each.
        for (const bool prompt : {false, true}) {
            TIBServerProperties s;
            Prepare(s, wrong);
            const TIBServiceLoginHandler old = IBX_SetServiceLoginHandler(
                [&](const QString&, QString&, QString& pw) { pw = wrong; return true; });
            s.SetLoginPrompt(prompt);
            try {
                s.Attach();
                ADD_FAILURE() << "attached with a wrong password";
            } catch (const EIBError& e) {
                // Gathers the message, the separate lines and what(), since a password could show
                // up in one of them and not in the others.
                seen << e.Message() << e.Lines << QString::fromUtf8(e.what());
                std::fprintf(stderr, "%s\n", e.what());
            }
            IBX_SetServiceLoginHandler(old);
        }
        // An unknown parameter next to the password
        TIBServerProperties bad;
        Prepare(bad);
        // The misspelt key carries the real password as its value, so an error that quotes the
        // whole parameter would give it away.
        bad.Params().Add(QStringLiteral("pasword=") + password);
        try {
            bad.Attach();
        } catch (const EIBError& e) {
            seen << e.Message();
        }
        // Stop is called inside the block to fetch the text while the object still exists; its
        // destructor then has nothing left to undo.
        captured = capture.Stop();
    }
    QFile::remove(fbk);
    // Guards against an empty success: with no lines gathered, the searches for the passwords
    // below would pass without having checked anything.
    EXPECT_GT(seen.size(), 10);
    EXPECT_TRUE(captured.contains("closing file"));  // the capture did see the output
    EXPECT_TRUE(captured.contains("not defined"));
    const QString all = seen.join(u'\n') + QString::fromUtf8(captured);
    // The text is not streamed into these two checks on purpose of the test itself: a failure then
    // prints only the expression and not the password.
    EXPECT_FALSE(all.contains(password));
    EXPECT_FALSE(all.contains(wrong));
}

TEST_F(IbxServer, AStartWhileTheLastServiceHasOutputLeftIsRefusedAndLosesNothing) {
    ScratchDb db(QStringLiteral("busy"));
    FillItems(db.File);
    const QString fbk = DbPath(QStringLiteral("busy"), QStringLiteral("fbk"));
    struct Cleanup {
        QString f;
        ~Cleanup() { QFile::remove(f); }
    } cleanup{fbk};
    TIBBackupService b;
    Prepare(b);
    b.SetDatabaseName(db.File);
    b.BackupFile().Add(fbk);
    b.SetVerbose(true);
    b.Attach();
    // Verbose output is left unread here, which keeps the first job alive for the second start to
    // run into.
    b.ServiceStart();
    // The server keeps a service running until its output is read
    const QString e = ErrorOf([&] { b.ServiceStart(); });
    EXPECT_NE(e.indexOf(QLatin1String("busy")), -1) << e.toStdString();
    EXPECT_FALSE(b.Eof());
    // The refused start must not have consumed or dropped pending output, so the lines still run
    // through to the closing one.
    const QStringList lines = ReadAllLines(b);
    EXPECT_GT(lines.size(), 10);
    EXPECT_TRUE(lines.last().contains(QLatin1String("closing file")));
    // Some output kept by GetIsServiceRunning is handed out by the line reads that follow
    b.ServiceStart();
    ASSERT_TRUE(b.GetIsServiceRunning() || b.Eof());
    const QStringList again = ReadAllLines(b);
    // The same backup gives the same number of lines. A shorter list or a different first line
    // would mean that output fetched by GetIsServiceRunning had been lost.
    EXPECT_EQ(again.size(), lines.size());
    EXPECT_EQ(again.first(), lines.first());
    EXPECT_TRUE(again.last().contains(QLatin1String("closing file")));
}

TEST_F(IbxServer, ARestoreIntoTwoDatabaseFilesTakesTheFirstOnesLengthInPages) {
    ScratchDb db(QStringLiteral("twofiles"));
    FillItems(db.File);
    const QString fbk = DbPath(QStringLiteral("twofiles"), QStringLiteral("fbk"));
    const QString primary = DbPath(QStringLiteral("twofiles_restored"));
    const QString secondary = primary + QStringLiteral(".2");
    struct Cleanup {
        QStringList f;
        ~Cleanup() {
            for (const QString& x : f) QFile::remove(x);
        }
    } cleanup{{fbk, secondary}};
    // Some 600 pages, so that the second file gets a share (the server takes at least 200 pages
    // for a file with a length)
    Exec(db.File, {QStringLiteral("insert into items select id + 3000, name, price from items"),
                   QStringLiteral("insert into items select id + 6000, name, price from items"),
                   QStringLiteral("insert into items select id + 12000, name, price from items")});
    // The table now holds 24,000 rows: 3,000 at first, doubled to 6,000, 12,000 and 24,000. The
    // offsets equal the highest id of each step, so the new ids start right behind the old ones
    // and the primary key holds.
    TIBBackupService b;
    Prepare(b);
    b.SetDatabaseName(db.File);
    b.BackupFile().Add(fbk);
    b.Attach();
    b.ServiceStart();
    ReadAllLines(b);
    TIBRestoreService r;
    Prepare(r);
    r.BackupFile().Add(fbk);
    // For a database file the number after "=" counts pages, unlike the bytes of a backup file.
    // With pages of 8192 bytes, 250 pages are 2,048,000 bytes; the checks below accept from 240 to
    // 251 pages.
    r.DatabaseName().Add(primary + QStringLiteral("=250"));
    r.DatabaseName().Add(secondary);
    r.SetPageSize(8192);
    r.Attach();
    r.ServiceStart();
    ReadAllLines(r);
    EXPECT_GT(QFileInfo(secondary).size(), 0);
    EXPECT_LE(QFileInfo(primary).size(), 251 * 8192);
    EXPECT_GE(QFileInfo(primary).size(), 240 * 8192);
    // Reading all rows through the primary file shows that it knows the second file and that both
    // together hold the full table.
    EXPECT_EQ(Items(primary), Items(db.File));
    ScratchDb::Drop(primary);
}

TEST_F(IbxServer, EachReadWaitsAtMostAboutASecondWhileTheServiceWorks) {
    ScratchDb db(QStringLiteral("waits"));
    // A backup without verbose output says nothing until it is done, some seconds here
    Exec(db.File, {QStringLiteral("create table big (id integer, note varchar(10))")});
    // 300,000 small rows keep the backup busy for a while and need little space.
    Exec(db.File, {QStringLiteral("execute block as declare i integer = 1; begin while (i <= 300000) do begin "
                                  "insert into big values (:i, 'n'); i = i + 1; end end")});
    const QString fbk = DbPath(QStringLiteral("waits"), QStringLiteral("fbk"));
    struct Cleanup {
        QString f;
        ~Cleanup() { QFile::remove(f); }
    } cleanup{fbk};
    TIBBackupService b;
    Prepare(b);
    b.SetDatabaseName(db.File);
    b.BackupFile().Add(fbk);
    b.Attach();
    b.ServiceStart();
    QElapsedTimer total;
    total.start();
    int emptyReads = 0;
    qint64 longest = 0;
    while (!b.Eof()) {
        QElapsedTimer one;
        one.start();
        const QString line = b.GetNextLine();
        longest = std::max(longest, one.elapsed());
        // A null line before Eof is a read that ran out of time while the service was still
        // working. The one that comes with the end is not counted.
        if (line.isNull() && !b.Eof()) ++emptyReads;
        // Ends the loop if the service never finishes; without it a stuck job would block the
        // whole run.
        ASSERT_LT(total.elapsed(), 120000);
    }
    // The limit leaves room above the wait of about one second for a loaded machine.
    EXPECT_LT(longest, 2500) << "of " << total.elapsed() << " ms";
    // A fast server may finish before a read has timed out, so an empty read is demanded only of
    // longer runs. A backup of 3.2 seconds, for example, should give about three.
    if (total.elapsed() > 1500) {
        EXPECT_GE(emptyReads, 1);
    }
    EXPECT_GT(QFileInfo(fbk).size(), 0);
}

TEST_F(IbxServer, AShutdownThatCannotFinishWithinItsWaitIsAnErrorAndLeavesTheDatabaseOnline) {
    ScratchDb db(QStringLiteral("noshutdown"));
    KFB_Attachment att;
    // This attachment stays open for the whole test. It is what keeps the shutdown from finishing,
    // so it must not be closed before the check.
    att.Attach(TcpName(db.File), Dpb());
    TIBConfigService c;
    Prepare(c);
    c.SetDatabaseName(db.File);
    c.Attach();
    // The server answers the start only when the wait is over
    const QString e = ErrorOf([&] {
        // The second argument is the time the server waits for others to leave, here one second,
        // after which it gives up.
        c.ShutdownDatabase(IBX::DenyAttachment, 1);
        WaitDone(c);
    });
    EXPECT_NE(e.indexOf(QLatin1String("shutdown unsuccessful")), -1) << e.toStdString();
    // The failed shutdown must not leave the database half closed: mode 0 is the normal online
    // state.
    EXPECT_EQ(MonDatabase(db.File, "mon$shutdown_mode"), QLatin1String("0"));
    // and the service is free again
    c.SetSweepInterval(777);
    WaitDone(c);
    EXPECT_EQ(MonDatabase(db.File, "mon$sweep_interval"), QLatin1String("777"));
}
