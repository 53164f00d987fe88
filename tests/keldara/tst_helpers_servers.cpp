// The row count and delete-all helpers against real servers: embedded Firebird and the Firebird
// test server (one connection, several transactions), MariaDB (one transaction: a clone does
// the work), names with a quote and non-ASCII letters, an error in the middle of a delete, and
// the sample database the run script makes.
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrInterfaceStubs.h"
#include "KlrTestSupport.h"
#include "uAlgemeen.h"
#include "uKLR_DB.h"

KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;
using klrtest::Server;

// Tables and views need the same three name overrides on different stub bases, so the base is the
// template parameter.
template <class Stub>
class TNamedRelation : public Stub {
public:
    TNamedRelation(const QString& name, const QString& qualified) : m_name(name), m_qualified(qualified) {}
    QString GetName() override { return m_name; }
    // Takes what follows the last dot: `a`.`b` gives `b`, and a name without a dot comes back
    // whole. It works on plain text, so a dot inside a quoted name would split it too.
    QString GetDelimitedName() override { return m_qualified.section(QLatin1Char('.'), -1); }
    QString GetQualifiedDelimitedName() override { return m_qualified; }

private:
    QString m_name, m_qualified;
};
using TTable = TNamedRelation<klrstub::Stub_IKLR_Table>;
using TView = TNamedRelation<klrstub::Stub_IKLR_View>;

// "It's Ünïcødé" as the servers quote it
const QString kOddName = QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9");

// Each statement gets a transaction of its own and is committed at once, because Firebird makes a
// new table or trigger usable for others only after the commit. The statement is declared after
// the transaction, so it is destroyed first.
void RunSql(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

// Counts in a new transaction, apart from the helper under test, so its result doesn't rest on
// what that helper reports. The text goes into the query as it is, so callers pass the name
// already quoted.
QString Count(TKLR_Connection* c, const QString& from) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
    cur->SetTransaction(t.get());
    t->StartTransaction();
    cur->GetSQL().SetText(QStringLiteral("select count(*) from ") + from);
    cur->Open();
    // The value is read before Close, while the cursor still stands on its row.
    const QString n = cur->GetFieldAsString(0);
    cur->Close();
    t->Commit();
    return n;
}

std::unique_ptr<TKLR_Connection> EmbeddedDatabase(const QString& file) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    c->SetUserName(QStringLiteral("SYSDBA"));
    c->SetDatabaseName(file);
    // The create clause is needed for CreateDatabase only. It is cleared before Connect, so the
    // connection opens the new file with ordinary parameters. No server name is set, which keeps
    // the engine embedded.
    KStringList params;
    params.Add(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file));
    c->SetParams(params);
    c->CreateDatabase();
    c->SetParams(KStringList());
    c->Connect();
    return c;
}

// A table with an odd name and three rows, and a view on it
void MakeFirebirdObjects(TKLR_Connection* c) {
    RunSql(c, QStringLiteral("create table \"%1\" (id integer not null primary key, name varchar(20))").arg(kOddName));
    // The second arg fills both places marked %2, so i = 2 inserts (2, 'r2').
    for (int i = 1; i <= 3; ++i)
        RunSql(c, QStringLiteral("insert into \"%1\" values (%2, 'r%2')").arg(kOddName).arg(i));
    // Written without quotes, so Firebird stores the name as V_ODD, which is how the view is
    // looked up later.
    RunSql(c, QStringLiteral("create view v_odd as select * from \"%1\"").arg(kOddName));
}

// The scripted prompter takes both the questions and the result messages, so the tests read row
// counts from its request texts.
class ServerHelpers : public ::testing::Test {
protected:
    void SetUp() override { SetPrompter(&prompter); }
    KScriptedPrompter prompter;
    klrtest::TempDir dir;
};

}  // namespace

TEST_F(ServerHelpers, CountAndDeleteOnEmbeddedFirebirdWithAnOddTableName) {
    std::unique_ptr<TKLR_Connection> c = EmbeddedDatabase(dir.File(QStringLiteral("helpers.fdb")));
    MakeFirebirdObjects(c.get());
    TTable table(kOddName, QLatin1Char('"') + kOddName + QLatin1Char('"'));
    TView view(QStringLiteral("V_ODD"), QStringLiteral("V_ODD"));
    CountRows(c.get(), &table);
    CountRows(c.get(), &view);
    // One message for each count. The ASSERT keeps the indexing below in range.
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Table \"%1\" contains 3 rows.").arg(kOddName));
    EXPECT_EQ(prompter.Requests()[1].text, QStringLiteral("View \"V_ODD\" contains 3 rows."));
    // Empties the list so that request 0 is the delete question and request 1 the result.
    prompter.Clear();
    prompter.Push(mrYes);
    DeleteAllRows(c.get(), &table);
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[1].text, QStringLiteral("3 rows deleted from table \"%1\".").arg(kOddName));
    // Counted again independently, so the message's "3 rows deleted" is not taken at its word.
    EXPECT_EQ(Count(c.get(), QLatin1Char('"') + kOddName + QLatin1Char('"')), QStringLiteral("0"));
    EXPECT_TRUE(c->GetConnected());
    // Dropping needs a live connection, which the check above has just confirmed.
    c->DropDatabase();
}

TEST_F(ServerHelpers, AnErrorInTheMiddleOfTheDeleteRollsBackAndReachesTheCaller) {
    std::unique_ptr<TKLR_Connection> c = EmbeddedDatabase(dir.File(QStringLiteral("gone.fdb")));
    MakeFirebirdObjects(c.get());
    RunSql(c.get(), QStringLiteral("create exception e_stop 'stopped in the middle'"));
    // The trigger runs once for each row: ids 1 and 2 pass and id 3 raises, so the delete
    // statement fails after it has started. The exception is created first because the trigger
    // refers to it.
    RunSql(c.get(), QStringLiteral("create trigger odd_bd for \"%1\" before delete as begin if (old.id = 3) then exception e_stop; end")
                     .arg(kOddName));
    TTable table(kOddName, QLatin1Char('"') + kOddName + QLatin1Char('"'));
    prompter.Push(mrYes);
    try {
        DeleteAllRows(c.get(), &table);
        // Reached only if nothing was thrown, so a swallowed error fails the test as well.
        FAIL() << "the delete went through";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("stopped in the middle")), -1) << e.what();
    }
    EXPECT_EQ(prompter.Count(), 1);  // no success message
    // Nothing was deleted and nothing is left open: a new transaction deletes the rows freely
    EXPECT_EQ(Count(c.get(), QLatin1Char('"') + kOddName + QLatin1Char('"')), QStringLiteral("3"));
    // The trigger has to go first, or this plain delete would be stopped at row 3 again.
    RunSql(c.get(), QStringLiteral("drop trigger odd_bd"));
    RunSql(c.get(), QStringLiteral("delete from \"%1\"").arg(kOddName));
    c->DropDatabase();
}

TEST_F(ServerHelpers, CountRowsOnTheFirebirdTestServer) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // The process id in the name keeps test programs running side by side off each other's
    // database.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("shell_helpers_%1.fdb").arg(QCoreApplication::applicationPid()));
    // Process ids are used again, so a file left by an earlier run may bear this name. A missing
    // file is no error here.
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctFirebird, file);
    klrfbtest::CreateDatabaseAndConnect(c.get(), file);
    MakeFirebirdObjects(c.get());
    TTable table(kOddName, QLatin1Char('"') + kOddName + QLatin1Char('"'));
    CountRows(c.get(), &table);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Table \"%1\" contains 3 rows.").arg(kOddName));
    // The file lies in the server's folder, not in the temporary one, so it is dropped explicitly.
    c->DropDatabase();
}

TEST_F(ServerHelpers, DeleteAllRowsOnMariaDBRunsOnAFreedCloneAndOnlyInTheNamedDatabase) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Two databases hold the same table name and rows, so a delete that lands in the wrong one
    // shows in the counts.
    const QString named = QStringLiteral("klrtest_shell_a") + pid, other = QStringLiteral("klrtest_shell_b") + pid;
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
    c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
    c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
    c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
    c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
    c->Connect();
    const QString oddMy = QStringLiteral("it's \u00fcn\u00efc\u00f8d\u00e9");
    for (const QString& db : {named, other}) {
        // Removes what a run that broke off may have left, since the CREATE would fail on an
        // existing database.
        c->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
        c->ExecuteDirect(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(db));
        // InnoDB is named explicitly because the delete relies on transactions, which not every
        // engine of the server has.
        c->ExecuteDirect(QStringLiteral("CREATE TABLE `%1`.`%2` (id INT PRIMARY KEY) ENGINE=InnoDB").arg(db, oddMy));
        c->ExecuteDirect(QStringLiteral("INSERT INTO `%1`.`%2` VALUES (1), (2), (3)").arg(db, oddMy));
    }
    // The connection's default database is the other one
    c->ExecuteDirect(QStringLiteral("USE `%1`").arg(other));
    // This is the condition that sends the delete to a clone. If it didn't hold, the test would
    // check another path than its name says.
    ASSERT_FALSE(c->GetSupportsMultipleTransactions());
    // Taken before the delete: the same number afterwards means the clone was freed and not merely
    // disconnected.
    const int connections = ConnectivityFactory()->GetConnectionCount();
    TTable table(oddMy, QStringLiteral("`%1`.`%2`").arg(named, oddMy));
    CountRows(c.get(), &table);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Table \"%1\" contains 3 rows.").arg(oddMy));
    prompter.Clear();
    prompter.Push(mrYes);
    DeleteAllRows(c.get(), &table);
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), connections);
    EXPECT_TRUE(c->GetConnected());
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[1].text, QStringLiteral("3 rows deleted from table \"%1\".").arg(oddMy));
    EXPECT_EQ(Count(c.get(), QStringLiteral("`%1`.`%2`").arg(named, oddMy)), QStringLiteral("0"));
    // Still 3 rows, although this is the database the connection uses by default.
    EXPECT_EQ(Count(c.get(), QStringLiteral("`%1`.`%2`").arg(other, oddMy)), QStringLiteral("3"));
    for (const QString& db : {named, other}) c->ExecuteDirect(QStringLiteral("DROP DATABASE `%1`").arg(db));
}

TEST_F(ServerHelpers, TheShippedSampleScriptGivesADatabaseTheFirebirdLibraryReadsEmbedded) {
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        // In CI a missing tool counts as a failure, so the check can't drop out unnoticed. On
        // other machines the test is skipped.
        if (klrtest::InCI()) FAIL() << "isql-fb is not installed";
        GTEST_SKIP() << "isql-fb is not installed";
    }
    const QString script = QDir(klrtest::SourceDir()).filePath(QStringLiteral("data/sample/keldara-sample.sql"));
    ASSERT_TRUE(QFile::exists(script)) << script.toStdString();
    const QString file = dir.File(QStringLiteral("sample.fdb"));
    {
        // The database is created and released within this block, so isql, a separate process,
        // opens a file no longer held here.
        std::unique_ptr<TKLR_Connection> made = EmbeddedDatabase(file);
        made->Disconnect();
    }
    QProcess p;
    // With -b isql stops at the first failing statement and returns a non-zero code, which the
    // exit code check relies on. -ch UTF8 makes it read the script's accented letters correctly.
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                   QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, file});
    // False after 60 seconds or when the process could not be started, so a hanging isql fails the
    // test instead of blocking it.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    c->SetUserName(QStringLiteral("SYSDBA"));
    c->SetDatabaseName(file);
    c->Connect();
    EXPECT_EQ(Count(c.get(), QStringLiteral("customer")), QStringLiteral("3"));
    // The counts show that the script's rows were committed and can be read by another process
    // than the one that wrote them.
    EXPECT_EQ(Count(c.get(), QStringLiteral("order_total")), QStringLiteral("2"));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    cur->GetSQL().SetText(QStringLiteral("select name from customer where city = 'Bergen'"));
    cur->Open();
    // The accented letters have gone from the script through isql into the file and back through
    // the library, so a wrong character set at either end would change them.
    EXPECT_EQ(cur->GetFieldAsString(0), QStringLiteral("Caf\u00e9 \u00d8deg\u00e5rd"));
    cur->Close();
    c->Disconnect();
}
