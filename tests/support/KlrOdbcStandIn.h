// The ODBC mechanics of a server library whose server does not run here (Oracle, NexusDB),
// against the test servers' SQLite and MariaDB data sources standing in for the server (named
// through the library's ODBC_DSN parameter): connect, a statement, a parameterised statement, a
// dataset, a transaction rolled back, server errors in the server's words, and a lost
// connection giving one clear error. A test program includes it and instantiates the suite with
// its library's record inside namespace klrtest, e.g.
//     INSTANTIATE_TEST_SUITE_P(Oracle, KlrOdbcStandIn, ::testing::ValuesIn(StandInCases(KLR_OracleEntryPoints(), true)),
//                              StandInName);
// and the lost-link suite KlrOdbcStandInLink with StandInLinkCases the same way.
// Each process works in tables of its own: every test program of the run shares the servers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>

#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_ODBCServer.h"
#include "uKLR_Statement.h"

namespace klrtest {

struct StandInCase {
    TKLR_ConnectivityDLLEntryPoints Library;
    Server Source = Server::OdbcSqlite;
    // A statement that changes data opens a transaction by itself (Oracle); else the caller
    // starts one
    bool CommitsOnlyWhenTold = false;
};

inline std::vector<StandInCase> StandInCases(const TKLR_ConnectivityDLLEntryPoints& library, bool commitsOnlyWhenTold) {
    return {StandInCase{library, Server::OdbcSqlite, commitsOnlyWhenTold},
            StandInCase{library, Server::OdbcMariaDB, commitsOnlyWhenTold}};
}

// The MariaDB case alone: the lost-link suite, since a file database has no link to lose
inline std::vector<StandInCase> StandInLinkCases(const TKLR_ConnectivityDLLEntryPoints& library, bool commitsOnlyWhenTold) {
    return {StandInCase{library, Server::OdbcMariaDB, commitsOnlyWhenTold}};
}

inline void PrintTo(const StandInCase& c, std::ostream* os) {
    *os << ServerName(c.Source) << " for connection type " << int(c.Library.ConnectionType);
}

inline std::string StandInName(const ::testing::TestParamInfo<StandInCase>& info) {
    return info.param.Source == Server::OdbcSqlite ? "SQLite" : "MariaDB";
}

class KlrOdbcStandIn : public ::testing::TestWithParam<StandInCase> {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(GetParam().Source);
        ConnectivityFactory()->RegisterInProcess(GetParam().Library);
        oldIni = qgetenv("ODBCINI");
        oldSysIni = qgetenv("ODBCSYSINI");
        qputenv("ODBCINI", Env("ODBCINI").toUtf8());
        const QString sys = Env("ODBCSYSINI");
        if (!sys.isEmpty()) qputenv("ODBCSYSINI", sys.toUtf8());
        table = QStringLiteral("klr_standin_%1_%2").arg(int(GetParam().Library.ConnectionType)).arg(QCoreApplication::applicationPid());
        conn = Connected();
        Run(QStringLiteral("drop table if exists %1").arg(table));
        Run(QStringLiteral("create table %1 (id integer, name varchar(40))").arg(table));
    }
    void TearDown() override {
        if (conn) {
            try {
                if (!conn->GetConnected()) conn->Connect();
                Run(QStringLiteral("drop table if exists %1").arg(table));
            } catch (const std::exception&) {
            }
            conn.reset();
        }
        qputenv("ODBCINI", oldIni);
        qputenv("ODBCSYSINI", oldSysIni);
    }
    bool OnMariaDB() const { return GetParam().Source == Server::OdbcMariaDB; }
    std::unique_ptr<TKLR_Connection> Connected() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(GetParam().Library.ConnectionType));
        if (OnMariaDB()) {
            c->GetParams().SetValue(QStringLiteral("ODBC_DSN"), Env("KLR_TEST_ODBC_MYSQL_DSN"));
            QString user = Env("KLR_TEST_ODBC_MYSQL_USER");
            c->SetUserName(user.isEmpty() ? Env("KLR_TEST_MYSQL_USER") : user);
            c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
            c->SetDatabaseName(Env("KLR_TEST_MYSQL_DATABASE"));
        } else {
            c->GetParams().SetValue(QStringLiteral("ODBC_DSN"), Env("KLR_TEST_ODBC_SQLITE_DSN"));
            c->SetDatabaseName(Env("KLR_TEST_ODBC_SQLITE_DATABASE"));
        }
        c->Connect();
        return c;
    }
    // Runs a text on the connection, committed at once
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn.get(), false));
        std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
        s->SetTransaction(t.get());
        s->GetSQL().SetText(sql);
        s->Execute();
        if (t->GetInTransaction()) t->Commit();
    }
    int Count(TKLR_Connection* c) {
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
        q->GetSQL().SetText(QStringLiteral("select count(*) from %1").arg(table));
        q->Open();
        const int n = q->GetFieldAsInteger(0);
        q->Close();
        return n;
    }

    QByteArray oldIni, oldSysIni;
    QString table;
    std::unique_ptr<TKLR_Connection> conn;
};

TEST_P(KlrOdbcStandIn, ConnectsAndRunsStatementsParametersAndDatasets) {
    EXPECT_TRUE(conn->GetConnected());
    EXPECT_EQ(conn->GetConnectionType(), GetParam().Library.ConnectionType);
    EXPECT_FALSE(conn->GetServerVersion().isEmpty());
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
    s->SetTransaction(t.get());
    s->GetSQL().SetText(QStringLiteral("insert into %1 (id, name) values (:id, :name)").arg(table));
    s->Prepare();
    ASSERT_EQ(s->GetParamCount(), 2);
    const QStringList names = {QStringLiteral("Ann"), QStringLiteral("O'Neil; drop table x"), QStringLiteral("Zoë")};
    for (int i = 0; i < names.size(); ++i) {
        s->SetParamAsInteger(0, i + 1);
        s->SetParamAsString(1, names[i]);
        s->Execute();
        EXPECT_EQ(s->GetRowsAffected(), 1);
    }
    if (t->GetInTransaction()) t->Commit();
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(conn.get()));
    d->SetTransaction(t.get());
    d->GetSQL().SetText(QStringLiteral("select id, name from %1 where id >= :low order by id").arg(table));
    d->SetParamAsInteger(0, 2);
    d->Open(true);
    QStringList got;
    for (; !d->GetEof(); d->Next()) got << QStringLiteral("%1 %2").arg(d->GetFieldAsInteger(0)).arg(d->GetFieldAsString(1));
    EXPECT_EQ(got, (QStringList{QStringLiteral("2 O'Neil; drop table x"), QStringLiteral("3 Zoë")}));
    d->First();
    EXPECT_EQ(d->GetFieldAsInteger(0), 2);
    d->Close();
    EXPECT_EQ(Count(conn.get()), 3);
}

TEST_P(KlrOdbcStandIn, ATransactionRolledBackLeavesNothing) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
    s->SetTransaction(t.get());
    if (!GetParam().CommitsOnlyWhenTold) t->StartTransaction();
    s->GetSQL().SetText(QStringLiteral("insert into %1 (id, name) values (1, 'gone')").arg(table));
    s->Execute();
    EXPECT_TRUE(t->GetInTransaction());
    t->Rollback();
    EXPECT_FALSE(t->GetInTransaction());
    EXPECT_EQ(Count(conn.get()), 0);
    // committed, the row stays for a second session
    if (!GetParam().CommitsOnlyWhenTold) t->StartTransaction();
    s->Execute();
    t->Commit();
    auto other = Connected();
    EXPECT_EQ(Count(other.get()), 1);
}

TEST_P(KlrOdbcStandIn, ServerErrorsComeInTheServersWords) {
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
    s->GetSQL().SetText(QStringLiteral("select * from klr_no_such_table_here"));
    try {
        s->Execute();
        FAIL() << "ran a statement on a missing table";
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_FALSE(e.Message().startsWith(QLatin1Char('['))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QLatin1String("klr_no_such_table_here"))) << e.Message().toStdString();
        EXPECT_EQ(e.GetMessage(0), KLR_ODBCServerText(e.GetMessage(0)));
    }
    EXPECT_TRUE(conn->GetConnected());
    EXPECT_EQ(Count(conn.get()), 0);
}

class KlrOdbcStandInLink : public KlrOdbcStandIn {};

TEST_P(KlrOdbcStandInLink, ALostConnectionGivesOneClearError) {
    std::unique_ptr<TKLR_Cursor> id(KLR_GetCursor(conn.get()));
    id->GetSQL().SetText(QStringLiteral("select connection_id()"));
    id->Open();
    const int session = id->GetFieldAsInteger(0);
    id->Close();
    auto killer = Connected();
    killer->ExecuteDirect(QStringLiteral("kill connection %1").arg(session));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
    s->GetSQL().SetText(QStringLiteral("select 1"));
    try {
        s->Execute();
        FAIL() << "ran a statement on a killed session";
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.GetMessage(0), KLR_ODBCLinkLostText()) << e.Message().toStdString();
    }
    EXPECT_FALSE(conn->GetConnected());
    // connected again, the connection works
    conn->Disconnect();
    conn->Connect();
    EXPECT_EQ(Count(conn.get()), 0);
}

}  // namespace klrtest
