// The statement recorder over fake connections: what is recorded, terminators per server,
// log files, time stamps, masking, two recording threads and the indicator.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <atomic>
#include <memory>
#include <thread>

#include "KlrFakeConnectivity.h"
#include "KlrTestSupport.h"
#include "RecorderTestSupport.h"
#include "uKLR_DDLList.h"
#include "uKLR_ConnectivityFactory.h"

namespace {

using klrfake::TFakeConnection;
using rectest::Lines;
using rectest::ReadText;

// A connection of a type, its session, its database session and its recorder in the global manager
struct Recorded {
    // The member initialisers run in declaration order (conn, session, database), and the last two
    // take the address of conn, so conn has to stay the first member.
    explicit Recorded(TKLR_ConnectionType type)
        : conn(type), session(new TKLR_Session(&conn)), database(rectest::DatabaseSession(&conn)) {
        // The recorder is tied to this database session. Tests change options after this call and
        // still see them take effect, so the recorder may not copy the options when it is created.
        RecorderManager()->CreateRecorder(&conn, database.get());
    }
    ~Recorded() {
        // One test destroys the recorder itself before this runs, so StopRecording and
        // DestroyRecorder must both accept a connection that no longer has a recorder.
        RecorderManager()->StopRecording(&conn);
        RecorderManager()->DestroyRecorder(&conn);
        // Goes last, once the recorder is out of the manager, and still before conn, which as a
        // member is destroyed after this body has run.
        delete session;
    }
    // StatementList takes a non-const connection, hence the cast in a const method. The result
    // holds the statement's lines with the terminator, then an empty string as separator, so one
    // single-line statement gives two entries, or three where the terminator has its own line (GO,
    // /).
    QStringList Statements() const { return Lines(RecorderManager()->StatementList(const_cast<TFakeConnection*>(&conn))); }
    // Sets an option on this object's own database session, so two Recorded objects in one test
    // can hold different values.
    void SetOption(const char* name, const char* value) { rectest::SetOption(database.get(), name, value); }
    TFakeConnection conn;
    // Owned through a raw pointer and deleted in the destructor, so a Recorded is passed on by
    // pointer or reference and not copied.
    TKLR_Session* session;
    IPtr<TKLR_DatabaseSession> database;
};

// Base of the tests that go through the global manager. GoogleTest builds a new fixture object for
// each test, so the settings below start again from the same state, while the manager itself is
// shared by the whole process.
class Recorder : public ::testing::Test {
protected:
    // Tests point the current connection at objects on their own stack. Clearing it here, which
    // also happens after a failed ASSERT, keeps the next test from starting with a pointer to a
    // destroyed connection.
    void TearDown() override { KLR_SetCurrentConnection(nullptr); }
    klrtest::TempDir dir;
    // Recording of DDL and DML starts switched off, so a test that expects statements has to call
    // Set(ddl, dml) first or set the session's DDL option.
    rectest::RecorderSettings settings{false, false};
};

// Table of settings against statement types. The DML switch covers insert, update and delete; the
// DDL switch and the session option both cover stDDL and stUnknown. Select, procedure calls and
// commits stay out even with everything on.
TEST_F(Recorder, SettingsAndTheSessionsOwnOptionChooseWhatIsRecorded) {
    struct Case {
        // ddl and dml go to the shared settings, ddlOption to the session's own option. Either of
        // the two DDL sources is enough: {false, false, true, stDDL} is recorded.
        bool ddl, dml, ddlOption;
        TKLR_StatementType type;
        bool recorded;
    };
    const Case cases[] = {
        {false, true, false, stInsert, true},  {false, true, false, stDDL, false}, {false, true, false, stUpdate, true},
        {false, true, false, stDelete, true},  {true, false, false, stDDL, true},  {true, false, false, stUnknown, true},
        {true, false, false, stInsert, false}, {false, false, true, stDDL, true},  {false, false, true, stUnknown, true},
        {true, true, true, stSelect, false},   {true, true, true, stExecProcedure, false},
        {true, true, true, stCommitTrans, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ddl " << c.ddl << " dml " << c.dml << " option " << c.ddlOption << " type "
                                        << int(c.type));
        // A new recorder per case starts with an empty list, so the counts below don't depend on
        // the cases before.
        Recorded r(ctODBC);
        settings.Set(c.ddl, c.dml);
        if (c.ddlOption) r.SetOption("REGOPTION.LOG.DDLCHANGES", "1");
        // First attempt without StartRecording: the statement must be dropped and not kept for
        // later. Were it kept, the count after the second attempt would be 4 and not 2.
        RecorderManager()->RecordStatement(&r.conn, QStringLiteral("STATEMENT"), c.type);
        EXPECT_TRUE(r.Statements().isEmpty()) << "recorded while not recording";
        RecorderManager()->StartRecording(&r.conn, rtRegular, QString());
        RecorderManager()->RecordStatement(&r.conn, QStringLiteral("STATEMENT"), c.type);
        // An ODBC connection puts the terminator on the statement's last line, so one recorded
        // statement is "STATEMENT^" plus the empty separator, which makes 2 entries.
        EXPECT_EQ(r.Statements().size(), c.recorded ? 2 : 0);
    }

    // The DDL option comes from the recorder's own session, not from the current connection's
    settings.Set(false, false);
    // Two recorders with opposite options, and the shared settings off, so the session option
    // alone decides.
    Recorded a(ctODBC), b(ctODBC);
    b.SetOption("REGOPTION.LOG.DDLCHANGES", "1");
    a.SetOption("REGOPTION.LOG.DDLCHANGES", "0");
    // The current connection is the one with the option off. If the recorder asked the current
    // session, b would record nothing and the check on its list would fail.
    KLR_SetCurrentConnection(&a.conn);
    for (Recorded* r : {&a, &b}) {
        RecorderManager()->StartRecording(&r->conn, rtRegular, QString());
        RecorderManager()->RecordStatement(&r->conn, QStringLiteral("CREATE TABLE T (A INT)"), stDDL);
    }
    EXPECT_TRUE(a.Statements().isEmpty());
    EXPECT_EQ(b.Statements(), (QStringList{QStringLiteral("CREATE TABLE T (A INT)^"), QString()}));
    // The overload without a statement type records nothing
    settings.Set(true, true);
    // a is still recording and both settings are on, so the missing type is the one thing that can
    // keep this statement out.
    RecorderManager()->RecordStatement(&a.conn, QStringLiteral("CREATE TABLE U (A INT)"));
    EXPECT_TRUE(a.Statements().isEmpty());
}

// Both switches are on because each case records one insert and one DDL statement. The expected
// lists show the two ways a terminator is placed: on the statement's last line (^ and ;) or on a
// line of its own (GO and /).
TEST_F(Recorder, EveryServerGetsItsTerminatorAndInterBaseStartsWithSetTerm) {
    settings.Set(true, true);
    struct Case {
        TKLR_ConnectionType type;
        QStringList expected;  // after recording two statements
    };
    const QString x = QStringLiteral("INSERT INTO T VALUES (1)"), y = QStringLiteral("DROP TABLE T");
    const std::vector<Case> cases = {
        {ctInterBase, {QStringLiteral("SET TERM ^ ;"), x + "^", "", y + "^", ""}},
        {ctFirebird, {QStringLiteral("SET TERM ^ ;"), x + "^", "", y + "^", ""}},
        {ctMSSQL, {x, "GO", "", y, "GO", ""}},
        {ctMySQL, {x + ";", "", y + ";", ""}},
        {ctOracle, {x, "/", "", y, "/", ""}},
        {ctODBC, {x + "^", "", y + "^", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Recorded r(c.type);
        // rtRegular records to memory, so the file name is empty.
        RecorderManager()->StartRecording(&r.conn, rtRegular, QString());
        RecorderManager()->RecordStatement(&r.conn, x, stInsert);
        RecorderManager()->RecordStatement(&r.conn, y, stDDL);
        // For InterBase and Firebird the list opens with SET TERM once, not per statement, because
        // "^" has to be declared before a script can use it. The matching line that restores ";"
        // is checked in the log file test, after the stop.
        EXPECT_EQ(r.Statements(), c.expected);
    }

    // MS SQL Server log file: each statement is followed by its GO line
    Recorded ms(ctMSSQL);
    const QString log = dir.File(QStringLiteral("ms.sql"));
    RecorderManager()->StartRecording(&ms.conn, rtToFile, log);
    RecorderManager()->RecordStatement(&ms.conn, x, stInsert);
    // The end lines are written by the stop, so the file has to be read after it.
    RecorderManager()->StopRecording(&ms.conn);
    // Read in order: start banner, blank line, statement, GO, the blank line that closes the
    // statement, one more blank line, end banner. Line ends are CRLF, and there is no SET TERM for
    // this server.
    EXPECT_EQ(ReadText(log), QStringLiteral("/* ====  Start Log File  ==== */\r\n\r\n") + x +
                                 QStringLiteral("\r\nGO\r\n\r\n\r\n/* ====  End Log File ==== */\r\n"));

    // A terminator of the caller's own, and an emptied list
    Recorded own(ctMySQL);
    // Set before the start, which must not put the server's own ";" back. The text is appended as
    // given, leading blank included, so the result ends in " $$".
    RecorderManager()->SetTerminator(&own.conn, QStringLiteral(" $$"));
    RecorderManager()->StartRecording(&own.conn, rtRegular, QString());
    RecorderManager()->RecordStatement(&own.conn, x, stInsert);
    EXPECT_EQ(own.Statements(), (QStringList{x + " $$", ""}));
    // Clearing works on a recorder that is still recording; no stop is needed first.
    RecorderManager()->ClearRecorder(&own.conn);
    EXPECT_TRUE(own.Statements().isEmpty());
}

// Follows one log file through an append, a second start and stop, and a recorder freed in
// mid-recording. Firebird is used because its log also has the opening and closing SET TERM lines.
TEST_F(Recorder, StartingOnAnExistingFileAppendsTheBannerAfterTheOldContent) {
    settings.Set(true, false);
    const QString log = dir.File(QStringLiteral("fb.sql"));
    {
        // The inner scope closes the file, and with that flushes it, before the recorder opens it
        // for appending.
        QFile f(log);
        // Opened without QIODevice::Text, so the CRLF below reaches the disk unchanged on each
        // platform and the later comparison can be exact.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old line\r\n");
    }
    Recorded r(ctFirebird);
    RecorderManager()->StartRecording(&r.conn, rtToFile, log);
    EXPECT_TRUE(RecorderManager()->IsRecording(&r.conn));
    RecorderManager()->RecordStatement(&r.conn, QStringLiteral("CREATE TABLE T (A INT) -- note"), stDDL);
    RecorderManager()->StopRecording(&r.conn);
    EXPECT_FALSE(RecorderManager()->IsRecording(&r.conn));
    // Existing content is kept and gets a blank line before the banner; a new file, as in the MS
    // SQL Server check, starts with the banner directly. On stop, SET TERM ; ^ comes before the
    // end banner so that a script appended later finds the usual terminator again.
    EXPECT_EQ(ReadText(log), QStringLiteral("old line\r\n\r\n/* ====  Start Log File  ==== */\r\nSET TERM ^ ;\r\n\r\n"
                                            "CREATE TABLE T (A INT) /* note */^\r\n"
                                            "\r\nSET TERM ; ^\r\n/* ====  End Log File ==== */\r\n"));
    // Starting again on the same file appends once more
    RecorderManager()->StartRecording(&r.conn, rtToFile, log);
    RecorderManager()->StopRecording(&r.conn);
    // The second start and stop recorded no statement and still wrote both banners, so the count
    // goes from 1 to 2.
    EXPECT_EQ(ReadText(log).count(QStringLiteral("Start Log File")), 2);
    EXPECT_EQ(ReadText(log).count(QStringLiteral("End Log File")), 2);

    // A recorder freed while it records closes its file with the end lines
    const QString second = dir.File(QStringLiteral("freed.sql"));
    {
        Recorded freed(ctFirebird);
        RecorderManager()->StartRecording(&freed.conn, rtToFile, second);
        // No StopRecording before this on purpose: destroying the recorder must write the end
        // lines and close the file by itself. The destructor at the end of the scope then finds no
        // recorder left.
        RecorderManager()->DestroyRecorder(&freed.conn);
    }
    EXPECT_TRUE(ReadText(second).endsWith(QStringLiteral("/* ====  End Log File ==== */\r\n")));
}

// Checks the log line by line: one stamp per statement, however many lines it has, and no stamps
// in the in-memory list.
TEST_F(Recorder, TimeStampsComeOncePerStatementBeforeItsFirstLine) {
    settings.Set(true, true);
    const QString log = dir.File(QStringLiteral("stamped.sql"));
    Recorded r(ctMySQL);
    r.SetOption("REGOPTION.LOG.INCLUDETIMESTAMP", "1");
    RecorderManager()->StartRecording(&r.conn, rtToFile, log);
    KStringList lines;
    lines.Add(QStringLiteral("UPDATE T"));
    lines.Add(QStringLiteral("SET A = 1"));
    lines.Add(QStringLiteral("WHERE B = 2"));
    // A statement given as a list keeps its line breaks, and the terminator goes on the last line
    // alone: "WHERE B = 2;".
    RecorderManager()->RecordStatement(&r.conn, lines, stUpdate, true);
    // An empty list must leave no stamp, terminator or blank line behind. A stray stamp would make
    // the count below 3, and a stray blank line would move DELETE away from index 8.
    RecorderManager()->RecordStatement(&r.conn, KStringList(), stUpdate, true);  // nothing
    RecorderManager()->RecordStatement(&r.conn, QStringLiteral("DELETE FROM T"), stDelete);
    RecorderManager()->StopRecording(&r.conn);

    // Index map after the split: 0 banner, 1 blank, 2 stamp, 3 to 5 the update, 6 blank, 7 stamp,
    // 8 the delete.
    const QStringList file = ReadText(log).split(QStringLiteral("\r\n"));
    // A stamp has two blanks inside each comment mark, while the banners have one after the
    // opening mark. The checks further down rely on that to tell them apart.
    const QRegularExpression stamp(QStringLiteral("^/\\*  \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}  \\*/$"));
    // An ASSERT and not an EXPECT, because the lines below index into the list and would read past
    // the end of a shorter one.
    ASSERT_GE(file.size(), 12) << ReadText(log).toStdString();
    EXPECT_EQ(file[0], QStringLiteral("/* ====  Start Log File  ==== */"));
    EXPECT_EQ(file[1], QString());
    EXPECT_TRUE(stamp.match(file[2]).hasMatch()) << file[2].toStdString();
    EXPECT_EQ(file.mid(3, 4), (QStringList{"UPDATE T", "SET A = 1", "WHERE B = 2;", ""}));
    EXPECT_TRUE(stamp.match(file[7]).hasMatch()) << file[7].toStdString();
    EXPECT_EQ(file[8], QStringLiteral("DELETE FROM T;"));
    // Looks for two blanks and a digit after the comment mark, so the banners don't count. Two
    // statements give two stamps.
    EXPECT_EQ(ReadText(log).count(QRegularExpression(QStringLiteral("/\\*  \\d"))), 2);
    // The same two statements in memory, without stamps: the option affects the log file only.
    EXPECT_EQ(r.Statements(), (QStringList{"UPDATE T", "SET A = 1", "WHERE B = 2;", "", "DELETE FROM T;", ""}));

    // Off without the option
    Recorded plain(ctMySQL);
    const QString plainLog = dir.File(QStringLiteral("plain.sql"));
    RecorderManager()->StartRecording(&plain.conn, rtToFile, plainLog);
    RecorderManager()->RecordStatement(&plain.conn, QStringLiteral("DELETE FROM T"), stDelete);
    RecorderManager()->StopRecording(&plain.conn);
    // The stamp option was set on the other recorder's session, so this log must have none. The
    // two blanks in the search text keep the banners from matching.
    EXPECT_FALSE(ReadText(plainLog).contains(QStringLiteral("/*  ")));
}

// A failed start must leave the recorder stopped, so that later statements are dropped and not
// collected without a file.
TEST_F(Recorder, AnUnwritablePathRaisesAFileErrorNamingItAndNothingRecords) {
    settings.Set(true, true);
    Recorded r(ctFirebird);
    // The parent folders don't exist. The recorder is expected to report that and not to create
    // them, which the exists check below confirms.
    const QString bad = dir.File(QStringLiteral("no/such/folder/log.sql"));
    // A try block in place of EXPECT_THROW, since the message has to be compared as well. FAIL
    // returns from the test when nothing is thrown.
    try {
        RecorderManager()->StartRecording(&r.conn, rtToFile, bad);
        FAIL() << "no error";
    } catch (const ERecorderFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error creating or opening recorder file \"%1\".").arg(bad));
    }
    EXPECT_FALSE(RecorderManager()->IsRecording(&r.conn));
    // With both settings on, the empty list that follows can come only from the recorder not
    // recording.
    RecorderManager()->RecordStatement(&r.conn, QStringLiteral("DROP TABLE T"), stDDL);
    EXPECT_TRUE(r.Statements().isEmpty());
    EXPECT_FALSE(QFile::exists(bad));
    // A folder is no file either
    EXPECT_THROW(RecorderManager()->StartRecording(&r.conn, rtToFile, dir.Path()), ERecorderFileError);
    EXPECT_FALSE(RecorderManager()->IsRecording(&r.conn));
}

// Two threads write to one recorder, in memory and to a file at once. The order between the
// threads is left open; what counts is that each statement arrives once and with its lines
// together.
TEST_F(Recorder, TwoThreadsRecordingAtOnceLoseAndTearNoLine) {
    settings.Set(true, true);
    const QString log = dir.File(QStringLiteral("threads.sql"));
    Recorded r(ctMySQL);
    RecorderManager()->StartRecording(&r.conn, rtToFile, log);
    const int per = 400;
    auto work = [&](int thread) {
        for (int i = 0; i < per; ++i) {
            // Odd numbers give one-line statements through the string overload, even ones two-line
            // statements through the list overload. The second kind is where a missing lock would
            // show, as another thread's line between the two.
            if (i % 2) {
                RecorderManager()->RecordStatement(&r.conn, QStringLiteral("INSERT INTO T VALUES (%1, %2)").arg(thread).arg(i), stInsert);
            } else {
                KStringList lines;
                lines.Add(QStringLiteral("UPDATE T SET A = %1").arg(i));
                lines.Add(QStringLiteral("WHERE B = %1").arg(thread));
                RecorderManager()->RecordStatement(&r.conn, lines, stUpdate, true);
            }
        }
    };
    std::thread t1(work, 1), t2(work, 2);
    t1.join();
    t2.join();
    // Stopped after both joins, so no statement can arrive when the recorder is already closed,
    // and the file is complete when it is read.
    RecorderManager()->StopRecording(&r.conn);

    // Text and number make each of the 800 entries unique. Thread 1 gives "INSERT INTO T VALUES
    // (1, 3);" for i = 3 and "UPDATE T SET A = 4\nWHERE B = 1;" for i = 4.
    QStringList expected;
    for (int thread : {1, 2})
        for (int i = 0; i < per; ++i)
            expected << (i % 2 ? QStringLiteral("INSERT INTO T VALUES (%1, %2);").arg(thread).arg(i)
                               : QStringLiteral("UPDATE T SET A = %1\nWHERE B = %2;").arg(i).arg(thread));
    // In memory and in the file, each statement whole, once, its lines together
    for (const QString& text : {Lines(RecorderManager()->StatementList(&r.conn)).join(QStringLiteral("\r\n")), ReadText(log)}) {
        QStringList found;
        // Statements are separated by a blank line, that is two or more CRLFs in a row, while the
        // lines of one statement have a single CRLF between them. A torn statement therefore ends
        // up as a block that matches no expected entry.
        for (const QString& block : text.split(QRegularExpression(QStringLiteral("(\r\n){2,}")), Qt::SkipEmptyParts)) {
            // The banners are found in the file but not in the memory list; skipping them lets one
            // loop check both.
            if (block.startsWith(QLatin1String("/* ===="))) continue;
            found << block.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        EXPECT_EQ(found.size(), expected.size());
        // Sets, because the threads interleave freely. The list size rules out extra or missing
        // blocks, the set size rules out a duplicate that makes up for a lost statement, and the
        // comparison rules out changed text.
        const QSet<QString> foundSet(found.begin(), found.end()), expectedSet(expected.begin(), expected.end());
        EXPECT_EQ(foundSet.size(), expected.size());
        // Shows at most three unexpected blocks on failure, so that a broken run doesn't print
        // hundreds.
        EXPECT_TRUE(foundSet == expectedSet) << (foundSet - expectedSet).values().mid(0, 3).join(QLatin1Char('|')).toStdString();
    }
}

// Lifetime test: one thread records without pause while the main thread creates, starts and
// destroys recorders for the same connection. How many statements get in is a matter of timing and
// isn't checked; the point is that the manager keeps a recorder valid while it is in use.
TEST_F(Recorder, RecordersComeAndGoWhileAnotherThreadRecords) {
    settings.Set(true, true);
    TFakeConnection conn(ctMySQL);
    TKLR_Session session(&conn);
    std::atomic<bool> stop{false};
    // This thread may meet the connection with no recorder, with one not yet started, or with one
    // recording. RecordStatement has to cope with these states and with a change between them
    // during the call.
    std::thread recorder([&] {
        while (!stop) RecorderManager()->RecordStatement(&conn, QStringLiteral("DELETE FROM T"), stDelete);
    });
    for (int i = 0; i < 300; ++i) {
        RecorderManager()->CreateRecorder(&conn);
        RecorderManager()->StartRecording(&conn, rtRegular, QString());
        // Destroyed while recording, without a stop, which is the moment the other thread is most
        // likely to be inside the recorder.
        RecorderManager()->DestroyRecorder(&conn);
    }
    stop = true;
    // The join has to come before conn and session go out of scope, since the thread still uses
    // them, and destroying a std::thread that is still joinable ends the program.
    recorder.join();
    EXPECT_FALSE(RecorderManager()->IsRecording(&conn));
}

// Three stages: the masking function with general rules, the same function with MySQL's rules,
// then recorders, to prove that the masking reaches both the memory list and the log.
TEST_F(Recorder, PasswordLiteralsAreMaskedInMemoryAndInTheLog) {
    // Where sql and masked are equal, the text must come through unchanged; those rows guard
    // against masking too much.
    struct Case {
        const char* sql;
        const char* masked;
    };
    // The mask has eight stars whatever the length of the password. Quotes and an N prefix stay in
    // place, so the statement keeps its form, while an unquoted value such as tiger or a hex
    // number is replaced whole. A doubled quote, as in 'se''cret', belongs to the literal and
    // doesn't end it.
    const Case cases[] = {
        {"CREATE USER JOE PASSWORD 'se''cret'", "CREATE USER JOE PASSWORD '********'"},
        {"ALTER USER JOE SET PASSWORD 'secret' FIRSTNAME 'Joe'", "ALTER USER JOE SET PASSWORD '********' FIRSTNAME 'Joe'"},
        {"CREATE USER 'joe'@'%' IDENTIFIED BY 'secret'", "CREATE USER 'joe'@'%' IDENTIFIED BY '********'"},
        {"ALTER USER joe IDENTIFIED WITH mysql_native_password BY \"secret\"",
         "ALTER USER joe IDENTIFIED WITH mysql_native_password BY \"********\""},
        {"CREATE USER joe IDENTIFIED BY PASSWORD '*94BDCEBE19083CE2A1F959FD02F964C7AF4CFC29'",
         "CREATE USER joe IDENTIFIED BY PASSWORD '********'"},
        {"CREATE USER scott IDENTIFIED BY tiger DEFAULT TABLESPACE users",
         "CREATE USER scott IDENTIFIED BY ******** DEFAULT TABLESPACE users"},
        {"CREATE LOGIN joe WITH PASSWORD = N'secret', CHECK_POLICY = OFF",
         "CREATE LOGIN joe WITH PASSWORD = N'********', CHECK_POLICY = OFF"},
        {"ALTER LOGIN joe WITH PASSWORD = 'new' OLD_PASSWORD = 'old'",
         "ALTER LOGIN joe WITH PASSWORD = '********' OLD_PASSWORD = '********'"},
        {"CREATE LOGIN joe WITH PASSWORD = 0x0200AB12 HASHED", "CREATE LOGIN joe WITH PASSWORD = ******** HASHED"},
        {"SET PASSWORD FOR 'joe'@'%' = PASSWORD('secret')", "SET PASSWORD FOR 'joe'@'%' = PASSWORD('********')"},
        {"SET PASSWORD = 'secret'", "SET PASSWORD = '********'"},
        {"ALTER USER scott IDENTIFIED BY \"n3w\" REPLACE old", "ALTER USER scott IDENTIFIED BY \"********\" REPLACE ********"},
        {"ALTER USER JOE SET PASSWORD 'secret' FIRSTNAME 'A' LASTNAME 'B'",
         "ALTER USER JOE SET PASSWORD '********' FIRSTNAME 'A' LASTNAME 'B'"},
        {"CREATE USER joe PASSWORD 'x'; UPDATE T SET A = 'kept'", "CREATE USER joe PASSWORD '********'; UPDATE T SET A = 'kept'"},
        // Firebird takes the literal right after the keyword, and after a comment
        {"CREATE USER JOE PASSWORD'secret'", "CREATE USER JOE PASSWORD'********'"},
        {"ALTER USER JOE PASSWORD /* c */ 'secret'", "ALTER USER JOE PASSWORD /* c */ '********'"},
        {"ALTER USER JOE PASSWORD -- c\n'secret' FIRSTNAME 'J'", "ALTER USER JOE PASSWORD -- c\n'********' FIRSTNAME 'J'"},
        {"alter user bob password \"pw\"", "alter user bob password \"********\""},
        {"create database 'h:/x.fdb' user 'SYSDBA' password 'secret' page_size 8192",
         "create database 'h:/x.fdb' user 'SYSDBA' password '********' page_size 8192"},
        {"select password from t", "select password from t"},
        // Left alone: other literals, comments of the text, names that are no password clause
        {"INSERT INTO NOTES VALUES ('the password ''x'' is set')", "INSERT INTO NOTES VALUES ('the password ''x'' is set')"},
        {"COMMENT ON COLUMN USERS.PASSWORD IS 'hashed'", "COMMENT ON COLUMN USERS.PASSWORD IS 'hashed'"},
        {"CREATE TABLE T (PASSWORD VARCHAR(20), B INT)", "CREATE TABLE T (PASSWORD VARCHAR(20), B INT)"},
        // Columns named password in data changes and routine bodies are data, not a password clause
        {"UPDATE USERS SET PASSWORD = 'reset' WHERE ID = 1", "UPDATE USERS SET PASSWORD = 'reset' WHERE ID = 1"},
        {"UPDATE USERS SET NAME = 'a', PASSWORD = 'b'", "UPDATE USERS SET NAME = 'a', PASSWORD = 'b'"},
        {"DELETE FROM USERS WHERE PASSWORD = '' OR (PASSWORD = 'x')", "DELETE FROM USERS WHERE PASSWORD = '' OR (PASSWORD = 'x')"},
        {"CREATE TRIGGER T1 FOR USERS BEFORE INSERT AS BEGIN IF (NEW.PASSWORD = '') THEN NEW.PASSWORD = 'x'; END",
         "CREATE TRIGGER T1 FOR USERS BEFORE INSERT AS BEGIN IF (NEW.PASSWORD = '') THEN NEW.PASSWORD = 'x'; END"},
        {"ALTER USER joe IDENTIFIED BY RANDOM PASSWORD", "ALTER USER joe IDENTIFIED BY RANDOM PASSWORD"},
        // ... while the password forms around them still are masked
        {"UPDATE mysql.user SET Password = PASSWORD('secret') WHERE User = 'joe'",
         "UPDATE mysql.user SET Password = PASSWORD('********') WHERE User = 'joe'"},
        {"ALTER LOGIN joe WITH NAME = bob, PASSWORD = 'secret'", "ALTER LOGIN joe WITH NAME = bob, PASSWORD = '********'"},
        {"CREATE MASTER KEY ENCRYPTION BY PASSWORD = 'secret'", "CREATE MASTER KEY ENCRYPTION BY PASSWORD = '********'"},
        {"ALTER USER scott IDENTIFIED BY VALUES 'S:8F2D'", "ALTER USER scott IDENTIFIED BY VALUES '********'"},
        {"BEGIN SET PASSWORD = 'secret'; END", "BEGIN SET PASSWORD = '********'; END"},
        // Login and application-role procedures: the password arguments, by position or by name
        {"EXEC sp_addlogin 'joe', 'secret', 'sales'", "EXEC sp_addlogin 'joe', '********', 'sales'"},
        {"EXECUTE master.dbo.sp_addlogin N'joe', N'secret'", "EXECUTE master.dbo.sp_addlogin N'joe', N'********'"},
        {"exec master..sp_password 'old', 'new', 'joe'", "exec master..sp_password '********', '********', 'joe'"},
        {"EXEC sp_password NULL, 'new', 'joe'", "EXEC sp_password NULL, '********', 'joe'"},
        {"EXEC @rc = sp_addlogin @loginame = 'joe', @passwd = 'secret', @defdb = 'sales'",
         "EXEC @rc = sp_addlogin @loginame = 'joe', @passwd = '********', @defdb = 'sales'"},
        {"EXEC sp_password @new = 'n3w', @loginame = 'joe', @old = 'old'",
         "EXEC sp_password @new = '********', @loginame = 'joe', @old = '********'"},
        {"sp_setapprole 'clerks', 'secret'", "sp_setapprole 'clerks', '********'"},
        {"USE sales\r\nGO\r\nsp_addlogin 'joe', 'secret'\r\nGO\r\n", "USE sales\r\nGO\r\nsp_addlogin 'joe', '********'\r\nGO\r\n"},
        {"EXEC sp_addapprole 'clerks', 'secret'; EXEC sp_approlepassword 'clerks', 'n3w'",
         "EXEC sp_addapprole 'clerks', '********'; EXEC sp_approlepassword 'clerks', '********'"},
        {"EXEC sp_addlogin 'joe', @pwd", "EXEC sp_addlogin 'joe', @pwd"},
        // ... named only, not called, they leave the literals alone
        {"SELECT sp_password, 'kept' FROM T", "SELECT sp_password, 'kept' FROM T"},
        {"EXEC sp_helptext 'sp_addlogin', 'kept'", "EXEC sp_helptext 'sp_addlogin', 'kept'"},
        // MySQL and MariaDB: no blank before the literal, comments between keyword and literal
        {"CREATE USER 'u'@'%' IDENTIFIED BY'secret'", "CREATE USER 'u'@'%' IDENTIFIED BY'********'"},
        {"ALTER USER u IDENTIFIED BY /* c */ 'secret'", "ALTER USER u IDENTIFIED BY /* c */ '********'"},
        {"ALTER USER u IDENTIFIED BY -- c\n'secret'", "ALTER USER u IDENTIFIED BY -- c\n'********'"},
        {"ALTER USER u IDENTIFIED /* a */ BY/*b*/'secret'", "ALTER USER u IDENTIFIED /* a */ BY/*b*/'********'"},
        {"SET PASSWORD FOR u = PASSWORD /* c */ ('secret')", "SET PASSWORD FOR u = PASSWORD /* c */ ('********')"},
        {"ALTER USER u IDENTIFIED VIA mysql_native_password USING PASSWORD/**/('secret')",
         "ALTER USER u IDENTIFIED VIA mysql_native_password USING PASSWORD/**/('********')"},
        // ... the plug-in's own authentication string after USING or AS, each of several plug-ins
        {"CREATE USER u IDENTIFIED VIA ed25519 USING 'ZIgUREUg5PVgQ6LskhXmO+eZLS0nC8be6HPjYWR4YJY'",
         "CREATE USER u IDENTIFIED VIA ed25519 USING '********'"},
        {"CREATE USER u IDENTIFIED WITH mysql_native_password AS '*94BDCEBE19083CE2A1F959FD02F964C7AF4CFC29'",
         "CREATE USER u IDENTIFIED WITH mysql_native_password AS '********'"},
        {"CREATE USER `u`@`%` IDENTIFIED WITH 'caching_sha2_password' AS 0x244124303035 REQUIRE NONE PASSWORD EXPIRE DEFAULT",
         "CREATE USER `u`@`%` IDENTIFIED WITH 'caching_sha2_password' AS ******** REQUIRE NONE PASSWORD EXPIRE DEFAULT"},
        {"ALTER USER u IDENTIFIED VIA unix_socket OR mysql_native_password USING PASSWORD('secret')",
         "ALTER USER u IDENTIFIED VIA unix_socket OR mysql_native_password USING PASSWORD('********')"},
        {"ALTER USER u IDENTIFIED VIA ed25519 USING 'h1' OR mysql_native_password AS 'h2'",
         "ALTER USER u IDENTIFIED VIA ed25519 USING '********' OR mysql_native_password AS '********'"},
        {"ALTER USER u IDENTIFIED VIA ed25519 USING PASSWORD('a') OR mysql_native_password USING 'h'",
         "ALTER USER u IDENTIFIED VIA ed25519 USING PASSWORD('********') OR mysql_native_password USING '********'"},
        // ... the current password after REPLACE, the replication passwords
        {"SET PASSWORD FOR u = 'new' REPLACE 'old'", "SET PASSWORD FOR u = '********' REPLACE '********'"},
        {"ALTER USER u IDENTIFIED BY 'new' REPLACE 'old' RETAIN CURRENT PASSWORD",
         "ALTER USER u IDENTIFIED BY '********' REPLACE '********' RETAIN CURRENT PASSWORD"},
        {"CHANGE MASTER TO MASTER_HOST = 'h', MASTER_USER = 'r', MASTER_PASSWORD = 'secret'",
         "CHANGE MASTER TO MASTER_HOST = 'h', MASTER_USER = 'r', MASTER_PASSWORD = '********'"},
        {"CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD='secret'", "CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD='********'"},
        // ... executable comments are statement text, not comments
        {"/*!50000 CREATE USER 'u'@'%' IDENTIFIED BY 'secret' */", "/*!50000 CREATE USER 'u'@'%' IDENTIFIED BY '********' */"},
        {"/*M!100100 ALTER USER u IDENTIFIED BY 'secret' */;", "/*M!100100 ALTER USER u IDENTIFIED BY '********' */;"},
        {"CREATE USER u /*!IDENTIFIED BY 'secret'*/", "CREATE USER u /*!IDENTIFIED BY '********'*/"},
        {"/*!40101 SET NAMES utf8 */; /*!50003 SET PASSWORD = 'secret' */",
         "/*!40101 SET NAMES utf8 */; /*!50003 SET PASSWORD = '********' */"},
        {"/*!80000 CREATE USER u IDENTIFIED BY 'a' /* c */ PASSWORD EXPIRE */, 'kept'",
         "/*!80000 CREATE USER u IDENTIFIED BY '********' /* c */ PASSWORD EXPIRE */, 'kept'"},
        // ... while a table named identified, a literal or a comment that holds the words, are left alone
        {"SELECT * FROM identified WHERE note = 'kept'", "SELECT * FROM identified WHERE note = 'kept'"},
        {"INSERT INTO identified (by_) VALUES ('kept')", "INSERT INTO identified (by_) VALUES ('kept')"},
        {"WITH identified AS (SELECT 'kept' AS v) SELECT v FROM identified",
         "WITH identified AS (SELECT 'kept' AS v) SELECT v FROM identified"},
        {"SELECT 'IDENTIFIED BY ', 'kept'", "SELECT 'IDENTIFIED BY ', 'kept'"},
        {"/* IDENTIFIED BY */ SELECT 'kept'", "/* IDENTIFIED BY */ SELECT 'kept'"},
        {"-- ALTER USER u IDENTIFIED BY\nSELECT name FROM t", "-- ALTER USER u IDENTIFIED BY\nSELECT name FROM t"},
        {"SELECT * FROM #temp WHERE note = 'kept'", "SELECT * FROM #temp WHERE note = 'kept'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskPasswordLiterals(QString::fromLatin1(c.sql)), QString::fromLatin1(c.masked)) << c.sql;
    // MySQL's text rules: "#" starts a line comment, "--" only with a blank after it, a
    // backslash escapes the next character inside either kind of quotes
    const Case mysqlCases[] = {
        {"CREATE USER j IDENTIFIED BY 'a\\'b'", "CREATE USER j IDENTIFIED BY '********'"},
        {"CREATE USER j IDENTIFIED BY \"a\\\"b\" PASSWORD EXPIRE", "CREATE USER j IDENTIFIED BY \"********\" PASSWORD EXPIRE"},
        {"CREATE USER j IDENTIFIED BY 'a\\\\' -- 'kept'", "CREATE USER j IDENTIFIED BY '********' -- 'kept'"},
        {"grant all on *.* to u identified by 'Sec\\'r3t'", "grant all on *.* to u identified by '********'"},
        {"ALTER USER u IDENTIFIED BY # c\n'secret'", "ALTER USER u IDENTIFIED BY # c\n'********'"},
        {"ALTER USER u IDENTIFIED BY#c\n\"secret\"", "ALTER USER u IDENTIFIED BY#c\n\"********\""},
        {"SELECT 1--1, PASSWORD('secret')", "SELECT 1--1, PASSWORD('********')"},
        {"/*M!100301 ALTER USER u IDENTIFIED BY 'a\\'b' */", "/*M!100301 ALTER USER u IDENTIFIED BY '********' */"},
        {"# ALTER USER u IDENTIFIED BY\nSELECT name FROM t", "# ALTER USER u IDENTIFIED BY\nSELECT name FROM t"},
        {"SELECT 'it\\'s' FROM identified # was IDENTIFIED BY\n", "SELECT 'it\\'s' FROM identified # was IDENTIFIED BY\n"},
    };
    // The second argument turns on MySQL's text rules. With them 'a\'b' is one literal; ending it
    // at the escaped quote would leave b' readable after the mask. In 1--1 the dashes are no
    // comment, so the PASSWORD call after them is still found and masked.
    for (const Case& c : mysqlCases)
        EXPECT_EQ(MaskPasswordLiterals(QString::fromLatin1(c.sql), true), QString::fromLatin1(c.masked)) << c.sql;

    // From here on the masking is checked through recorders. DDL alone is switched on, which is
    // enough as the statements below are all DDL.
    settings.Set(true, false);
    const QString log = dir.File(QStringLiteral("users.sql"));
    Recorded r(ctFirebird);
    RecorderManager()->StartRecording(&r.conn, rtToFile, log);
    RecorderManager()->RecordStatement(&r.conn, QStringLiteral("CREATE USER JOE PASSWORD 'topsecret'"), stDDL);
    // ALTER USER and its PASSWORD clause stand on separate lines, so the masking has to look at
    // the statement as a whole; line by line, the second one would lack the words that make it a
    // password clause.
    KStringList lines;
    lines.Add(QStringLiteral("ALTER USER JOE"));
    lines.Add(QStringLiteral("PASSWORD 'topsecret2'"));
    RecorderManager()->RecordStatement(&r.conn, lines, stDDL, true);
    TDDLList ddl;
    ddl.Add(new TDDLItem(QStringLiteral("Create user"), QStringLiteral("CREATE USER ANN PASSWORD 'topsecret3'")));
    ddl.Add(new TDDLItem(QStringLiteral("Grant"), QStringLiteral("GRANT R TO ANN")));
    // The list overload takes no statement type and yet records while the DDL setting is on,
    // unlike the plain string overload without a type. Its items are masked and terminated one by
    // one.
    RecorderManager()->RecordStatement(&r.conn, &ddl);
    // A null list must be accepted and add nothing. The cast picks the overload for lists.
    RecorderManager()->RecordStatement(&r.conn, static_cast<const TDDLList*>(nullptr));
    // The items were allocated above with new and are released here, before the recording stops,
    // so the recorder must have taken over their text by the time RecordStatement returns.
    ddl.FreeItems();
    RecorderManager()->StopRecording(&r.conn);
    // Read after the stop: the statements in memory outlast the recording.
    const QString memory = r.Statements().join(QLatin1Char('\n'));
    for (const QString& text : {memory, ReadText(log)}) {
        EXPECT_FALSE(text.contains(QStringLiteral("topsecret"))) << text.toStdString();
        // Three passwords went in: through the string, the line list and the DDL list. The count
        // proves that they were masked and that no statement was simply left out.
        EXPECT_EQ(text.count(QStringLiteral("'********'")), 3) << text.toStdString();
        // A statement without a password passes unchanged and gets the Firebird terminator.
        EXPECT_TRUE(text.contains(QStringLiteral("GRANT R TO ANN^")));
    }
    // A MySQL session's recorder reads the text by MySQL's rules, executable comments included
    const QString mysqlLog = dir.File(QStringLiteral("mysql-users.sql"));
    Recorded my(ctMySQL);
    RecorderManager()->StartRecording(&my.conn, rtToFile, mysqlLog);
    RecorderManager()->RecordStatement(&my.conn, QStringLiteral("/*!50000 CREATE USER 'ann'@'%' IDENTIFIED BY 'topsecret4' */"), stDDL);
    // If the recorder didn't apply MySQL's rules, the literal would end at the escaped quote and
    // secret5 would remain, which the search for "secret" below would find.
    RecorderManager()->RecordStatement(&my.conn, QStringLiteral("ALTER USER 'ann'@'%' IDENTIFIED BY # c\n'top\\'secret5'"), stDDL);
    RecorderManager()->StopRecording(&my.conn);
    for (const QString& text : {my.Statements().join(QLatin1Char('\n')), ReadText(mysqlLog)}) {
        EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("'********'")), 2) << text.toStdString();
    }
}

// A server's message about a statement: the statement's passwords are masked where the message
// quotes it (MySQL nests the quotes without escapes and cuts them with "..."), and nothing else
// of the message changes
TEST(PasswordMask, AServerMessageIsMaskedWhereItQuotesTheStatement) {
    // The passwords are located in statement, and message is then searched for the places that
    // quote it. The message alone isn't enough: in ''TopSecret' garbage' no keyword is left to
    // show that the first word is a password.
    struct Case {
        const char* message;
        const char* statement;
        const char* shown;
    };
    // Put in front of both the input and the expected text, so each case also checks that the
    // words ahead of the quotation stay as they are.
    const QString near = QStringLiteral("You have an error in your SQL syntax; ... to use near ");
    // A cut quotation can end inside the password, so a beginning of it, such as TopS from
    // TopSecret, has to be recognised where the quotation stops. The same tolerance must not reach
    // other words: Tx and Tigers resemble Tiger and stay.
    const Case cases[] = {
        {"'nobody@x IDENTIFIED BY 'TopSecret'' at line 1", "ALTER USER garbage nobody@x IDENTIFIED BY 'TopSecret'",
         "'nobody@x IDENTIFIED BY '********'' at line 1"},
        {"'IDENTIFIED BY /* c */ \"Top\\\"Secret\" x' at line 2", "SELECT 1\n garbage IDENTIFIED BY /* c */ \"Top\\\"Secret\" x",
         "'IDENTIFIED BY /* c */ \"********\" x' at line 2"},
        // cut inside the password, with "..." (MariaDB) and without (MySQL)
        {"'x x x x x IDENTIFIED BY 'TopS...' at line 1", "SELECT garbage x x x x x IDENTIFIED BY 'TopSecret' y",
         "'x x x x x IDENTIFIED BY '********...' at line 1"},
        {"'x x x x x IDENTIFIED BY 'TopSe' at line 1", "SELECT garbage x x x x x IDENTIFIED BY 'TopSecret' y",
         "'x x x x x IDENTIFIED BY '********' at line 1"},
        // the error at the literal itself; a password that ends the statement unclosed
        {"''TopSecret' garbage' at line 1", "CREATE USER u IDENTIFIED BY 'TopSecret' garbage", "''********' garbage' at line 1"},
        {"''TopSecret' at line 1", "CREATE USER u IDENTIFIED BY 'TopSecret", "''********' at line 1"},
        // each of several passwords, and the same password twice
        {"'BY 'a1' REPLACE 'b2'' at line 1", "ALTER USER garbage u IDENTIFIED BY 'a1' REPLACE 'b2'",
         "'BY '********' REPLACE '********'' at line 1"},
        {"'u1 IDENTIFIED BY 'pw', u2 IDENTIFIED BY 'pw'' at line 1", "CREATE USER x u1 IDENTIFIED BY 'pw', u2 IDENTIFIED BY 'pw'",
         "'u1 IDENTIFIED BY '********', u2 IDENTIFIED BY '********'' at line 1"},
        // a message that repeats the statement, and one that quotes none of it
        {"Statement failed: ALTER USER u IDENTIFIED BY 'TopSecret' (1064)", "ALTER USER u IDENTIFIED BY 'TopSecret'",
         "Statement failed: ALTER USER u IDENTIFIED BY '********' (1064)"},
        {"Table 'db.no_such' doesn't exist", "INSERT INTO no_such SELECT PASSWORD('x')", "Table 'db.no_such' doesn't exist"},
        // left alone: what only starts like the password, the password's text outside a quote
        // of the statement, a message about a statement without a password
        {"Unknown column 'Tx' in 'field list'", "ALTER USER u IDENTIFIED BY 'Tiger'; SELECT Tx",
         "Unknown column 'Tx' in 'field list'"},
        {"Unknown column 'Tigers' in 'where clause'", "SELECT 1 FROM t WHERE a = Tigers OR PASSWORD('Tiger')",
         "Unknown column 'Tigers' in 'where clause'"},
        {"'IDENTIFIED BY x' at line 1", "SELECT 'a' garbage IDENTIFIED BY x", "'IDENTIFIED BY ********' at line 1"},
        {"'garbage 'kept'' at line 1", "SELECT 1 garbage 'kept'", "'garbage 'kept'' at line 1"},
    };
    // The last argument selects MySQL's text rules, as for MaskPasswordLiterals; the Firebird
    // check below leaves it out.
    for (const Case& c : cases)
        EXPECT_EQ(MaskPasswordsInServerMessage(near + QString::fromLatin1(c.message), QString::fromLatin1(c.statement), true),
                  near + QString::fromLatin1(c.shown))
            << c.message;
    // Firebird names the token it stopped at, which is a password only after PASSWORD
    EXPECT_EQ(MaskPasswordsInServerMessage(QStringLiteral("Token unknown - line 1, column 28\n'TopSecret'"),
                                           QStringLiteral("CREATE USER X PASSWORD\n'TopSecret'")),
              QStringLiteral("Token unknown - line 1, column 28\n'********'"));
}

// Here the password is known in advance, so no statement is parsed: the values are searched for in
// the text, wherever they stand.
TEST(PasswordMask, AKnownPasswordIsMaskedInEachOfItsForms) {
    // The same password in its escaped and its plain form. Both are replaced, and the quotes
    // around the first one stay because they aren't part of the value.
    EXPECT_EQ(MaskPasswordValue(QStringLiteral("near 'it\\'s' and it's"), {QStringLiteral("it\\'s"), QStringLiteral("it's")}),
              QStringLiteral("near '********' and ********"));
    // Two hits side by side give one mask of eight stars, not sixteen, and the stars put in are
    // not searched again although they equal the value. The empty value is skipped, as it would
    // otherwise match at each position.
    EXPECT_EQ(MaskPasswordValue(QStringLiteral("a**b"), {QStringLiteral("*"), QString()}), QStringLiteral("a********b"));
    EXPECT_EQ(MaskPasswordValue(QStringLiteral("kept"), {QString()}), QStringLiteral("kept"));
    EXPECT_EQ(PasswordMask(), QStringLiteral("********"));
}

// Update is first called by hand, which makes the sequence of values exact; the timer is then
// tried on its own in the last part.
TEST_F(Recorder, TheIndicatorBlinksOnlyForTheCurrentConnectionsRecordingSession) {
    // The indicator belongs to the global manager and outlives this test, so the handler connected
    // below has to be removed again before values goes out of scope.
    TRecorderIndicator* indicator = RecorderManager()->Indicator();
    std::vector<int> values;
    auto c = QObject::connect(indicator, &TRecorderIndicator::Changed, [&](int v) { values.push_back(v); });
    Recorded a(ctFirebird), b(ctFirebird);
    // The same object seen through its base class, so the lookup has to work for a plain
    // TKLR_Connection pointer as well.
    TKLR_Connection* clone = &a.conn;

    RecorderManager()->StartRecording(&a.conn, rtRegular, QString());
    EXPECT_TRUE(indicator->IsActive());
    // A Qt timer fires through the event loop of the thread its object lives in, so the indicator
    // has to live on the application's main thread.
    EXPECT_EQ(indicator->thread(), QCoreApplication::instance()->thread());
    KLR_SetCurrentConnection(clone);
    indicator->Update();
    indicator->Update();
    indicator->Update();
    // b has a recorder but hasn't started it. The indicator must go dark for it although a is
    // still recording.
    KLR_SetCurrentConnection(&b.conn);  // not recording
    indicator->Update();
    KLR_SetCurrentConnection(clone);
    indicator->Update();
    KLR_SetCurrentConnection(nullptr);
    indicator->Update();
    // Three updates on the recording connection give 1, 0, 1; the switch to b gives 0; back on the
    // first it lights again with 1; no current connection gives 0. No events are processed in
    // between, so the timer can't add values of its own.
    EXPECT_EQ(values, (std::vector<int>{1, 0, 1, 0, 1, 0}));
    RecorderManager()->StopRecording(&a.conn);
    KLR_SetCurrentConnection(clone);
    indicator->Update();
    // With the connection current again but its recording stopped, the last value reported must
    // still be 0.
    EXPECT_EQ(values.back(), 0);

    // The timer itself, on the main thread
    values.clear();
    RecorderManager()->StartRecording(&a.conn, rtRegular, QString());
    // Bounds the wait below to 20 seconds. The test has no running event loop, so events are
    // processed by hand there to let the timer fire.
    QElapsedTimer t;
    t.start();
    while (values.size() < 2 && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Guards the two index accesses that follow; after a timeout there may be fewer values.
    ASSERT_GE(values.size(), 2u);
    // Two successive values that differ are a blink; which one comes first is left open.
    EXPECT_NE(values[0], values[1]);
    QObject::disconnect(c);
    // Done here and not left to TearDown, because a and b are destroyed at the end of this body,
    // before TearDown runs.
    KLR_SetCurrentConnection(nullptr);
}

// Two recorders for one session: the newer one answers queries and takes the statements, the older
// one stays registered behind it until both are destroyed together.
TEST_F(Recorder, TheLastRecorderOfASessionAnswersAndDestroyRemovesThemAll) {
    settings.Set(true, true);
    TFakeConnection conn(ctMySQL);
    TKLR_Session session(&conn);
    TKLR_Connection* editor = &conn;
    // The manager is shared by the whole process, so the counts below are compared with this
    // starting value and not with zero.
    const int before = RecorderManager()->RecorderCount();
    RecorderManager()->CreateRecorder(&conn);
    // The first recorder is left recording on purpose, so that an answer from it can be told from
    // an answer by the second, which isn't started yet.
    RecorderManager()->StartRecording(&conn, rtRegular, QString());
    RecorderManager()->CreateRecorder(editor);  // the last one registered answers for the session
    // (the navigator's connection and an editor's share one session)
    EXPECT_FALSE(RecorderManager()->IsRecording(&conn));
    RecorderManager()->StartRecording(editor, rtRegular, QString());
    RecorderManager()->RecordStatement(editor, QStringLiteral("DELETE FROM T"), stDelete);
    EXPECT_EQ(Lines(RecorderManager()->StatementList(&conn)), (QStringList{"DELETE FROM T;", ""}));
    // Registering the second recorder didn't replace the first: both are counted.
    EXPECT_EQ(RecorderManager()->RecorderCount(), before + 2);
    // A single call has to remove both. If it took only the newer one, the count would be before +
    // 1, and the older one, still recording, would make IsRecording true again.
    RecorderManager()->DestroyRecorder(editor);
    EXPECT_EQ(RecorderManager()->RecorderCount(), before);
    EXPECT_FALSE(RecorderManager()->IsRecording(&conn));
    // With no recorder left, StatementList must still return a list that can be used, with nothing
    // in it.
    EXPECT_TRUE(RecorderManager()->StatementList(&conn).Count() == 0);
}

}  // namespace
