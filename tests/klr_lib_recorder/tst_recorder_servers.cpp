// The recorder of real sessions: a Firebird 3 session starts its recording with SET TERM, a
// MariaDB session ends its statements with ";". The statements recorded are run on the server.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "RecorderTestSupport.h"
#include "uKLR_DB.h"

namespace {

using klrtest::Env;
using klrtest::Server;
using rectest::Lines;
using rectest::ReadText;

// Execute comes first, so a statement that raises on the server is not handed to the recorder. The
// recorder gets only the text and the type given here; the type must match the text, since
// recording is filtered by it.
void RunAndRecord(TKLR_Connection* c, const QString& sql, TKLR_StatementType type) {
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->GetSQL().SetText(sql);
    st->Execute();
    RecorderManager()->RecordStatement(c, sql, type);
}

class RecorderServers : public ::testing::Test {
protected:
    void RecordOnFirebirdServer(TKLR_ConnectionType type);
    klrtest::TempDir dir;
    rectest::RecorderSettings settings{false, true};  // data changes only
};

// Both libraries of the Firebird server: the Firebird one and the InterBase one
TEST_F(RecorderServers, FirebirdAndInterBaseSessionsStartWithSetTerm) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    for (TKLR_ConnectionType type : {ctFirebird, ctInterBase}) {
        // A failed check inside RecordOnFirebirdServer does not show the loop's value, so the
        // trace adds it.
        SCOPED_TRACE(int(type));
        RecordOnFirebirdServer(type);
    }
}

void RecorderServers::RecordOnFirebirdServer(TKLR_ConnectionType type) {
    // The process ID keeps two runs on one server apart, and the type keeps the two passes of the
    // loop apart.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("recorder_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(int(type)));
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> conn = klrfbtest::NewServerConnection(type, file);
    klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
    {
        // The inner block ends the transaction, the database and the session, in that order,
        // before DropDatabase needs the connection for itself.
        TKLR_Session session(conn.get());
        IPtr<TKLR_DatabaseSession> database = rectest::DatabaseSession(conn.get());
        // The fixture's settings leave DDL out. This option overrides them for one database, which
        // is why CREATE TABLE appears in the list and the file below.
        rectest::SetOption(database.get(), "REGOPTION.LOG.DDLCHANGES", "1");  // this database records its DDL too
        RecorderManager()->CreateRecorder(conn.get(), database.get());
        EXPECT_EQ(conn->GetConnectionType(), type);
        const QString log = dir.File(QStringLiteral("fb%1.sql").arg(int(type)));
        RecorderManager()->StartRecording(conn.get(), rtToFile, log);
        RunAndRecord(conn.get(), QStringLiteral("CREATE TABLE REC_T (A INTEGER)"), stDDL);
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), false));
        RunAndRecord(conn.get(), QStringLiteral("INSERT INTO REC_T VALUES (1)"), stInsert);
        RecorderManager()->StopRecording(conn.get());
        // The list can still be read after StopRecording, but not after DestroyRecorder. Each
        // statement is followed by an empty entry; SET TERM is not.
        EXPECT_EQ(Lines(RecorderManager()->StatementList(conn.get())),
                  (QStringList{"SET TERM ^ ;", "CREATE TABLE REC_T (A INTEGER)^", "", "INSERT INTO REC_T VALUES (1)^", ""}));
        // The file is laid out differently from the list: CRLF line ends, start and end marks, no
        // blank line between the two statements, and a last SET TERM that restores ";". It is read
        // after StopRecording so that the end is in it.
        EXPECT_EQ(ReadText(log), QStringLiteral("/* ====  Start Log File  ==== */\r\nSET TERM ^ ;\r\n\r\n"
                                                "CREATE TABLE REC_T (A INTEGER)^\r\nINSERT INTO REC_T VALUES (1)^\r\n"
                                                "\r\nSET TERM ; ^\r\n/* ====  End Log File ==== */\r\n"));
        RecorderManager()->DestroyRecorder(conn.get());
    }
    conn->DropDatabase();
}

TEST_F(RecorderServers, AMariaDBSessionEndsStatementsWithASemicolon) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    const QString db = QStringLiteral("klrtest_recorder_%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<TKLR_Connection> conn(KLR_GetConnection(ctMySQL));
    conn->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
    conn->SetUserName(Env("KLR_TEST_MYSQL_USER"));
    conn->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
    conn->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
    conn->Connect();
    // Both statements run before a recorder exists, so they cannot show up in the list. USE is
    // needed because the statements below name their table without a database.
    conn->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + db);
    conn->ExecuteDirect(QStringLiteral("USE ") + db);
    {
        TKLR_Session session(conn.get());
        RecorderManager()->CreateRecorder(conn.get());
        RecorderManager()->StartRecording(conn.get(), rtRegular, QString());
        RunAndRecord(conn.get(), QStringLiteral("CREATE TABLE rec_t (a INT)"), stDDL);  // DDL is off
        RunAndRecord(conn.get(), QStringLiteral("INSERT INTO rec_t VALUES (1)"), stInsert);
        RunAndRecord(conn.get(), QStringLiteral("UPDATE rec_t SET a = 2"), stUpdate);
        // Three statements ran and two are listed: with no database option here, the CREATE TABLE
        // is filtered out although the server executed it.
        EXPECT_EQ(Lines(RecorderManager()->StatementList(conn.get())),
                  (QStringList{"INSERT INTO rec_t VALUES (1);", "", "UPDATE rec_t SET a = 2;", ""}));
        RecorderManager()->StopRecording(conn.get());
        RecorderManager()->DestroyRecorder(conn.get());
    }
    // The checks above are EXPECT, not ASSERT, so a mismatch still lets the test reach this line
    // and remove its database.
    conn->ExecuteDirect(QStringLiteral("DROP DATABASE ") + db);
}

}  // namespace
