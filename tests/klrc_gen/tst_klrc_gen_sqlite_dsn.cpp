// The library's statements on SQLite through the test servers' ODBC data source: what the
// parameter check and the parameters' types send to a real driver. Each process works in tables
// of its own, since every test program of the run shares the one database file.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <memory>

#include "GenTestSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_ConnectivityFactory.h"

namespace {

class GenSqliteSource : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
        gentest::RegisterInProcess();
        oldIni = qgetenv("ODBCINI");
        oldSysIni = qgetenv("ODBCSYSINI");
        qputenv("ODBCINI", klrtest::Env("ODBCINI").toUtf8());
        const QString sys = klrtest::Env("ODBCSYSINI");
        if (!sys.isEmpty()) qputenv("ODBCSYSINI", sys.toUtf8());
        table = QStringLiteral("klrc_gen_types_%1").arg(QCoreApplication::applicationPid());
        for (TKLR_ConnectionType type : {ctODBC, ctADO}) {
            auto c = Connected(type);
            c->ExecuteDirect(QStringLiteral("drop table if exists %1").arg(table));
        }
    }
    void TearDown() override {
        if (!table.isEmpty() && klrtest::ServerAvailable(klrtest::Server::OdbcSqlite)) {
            auto c = Connected(ctODBC);
            c->ExecuteDirect(QStringLiteral("drop table if exists %1").arg(table));
        }
        qputenv("ODBCINI", oldIni);
        qputenv("ODBCSYSINI", oldSysIni);
    }
    // ODBC through the data source, ADO through a connection string naming the same file
    std::unique_ptr<TKLR_Connection> Connected(TKLR_ConnectionType type) {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(type));
        if (type == ctODBC)
            c->SetDatabaseName(klrtest::Env("KLR_TEST_ODBC_SQLITE_DSN"));
        else
            c->SetDatabaseName(QStringLiteral("Driver=SQLite3;Database=%1").arg(klrtest::Env("KLR_TEST_ODBC_SQLITE_DATABASE")));
        c->Connect();
        return c;
    }
    // "type|value" of the row's columns, as SQLite stored them
    QStringList Stored(TKLR_Connection* c, const QString& columns) {
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
        QStringList parts;
        for (const QString& col : columns.split(QLatin1Char(',')))
            parts << QStringLiteral("typeof(%1) || '|' || coalesce(%1, 'NULL')").arg(col.trimmed());
        q->GetSQL().SetText(QStringLiteral("select %1 from %2").arg(parts.join(QStringLiteral(", ")), table));
        q->Open();
        QStringList out;
        for (int i = 0; i < q->GetFieldCount(); ++i) out << q->GetFieldAsString(i);
        q->Close();
        return out;
    }

    QByteArray oldIni, oldSysIni;
    QString table;
};

// With the check off the text goes to the driver as it stands: the driver finds the parameter
// marker ":b" itself and refuses the statement, as nothing was bound to it; a text without one
// runs. With the check on the library binds the value it was given.
TEST_F(GenSqliteSource, ParameterCheckOffSendsTheTextAsItStands) {
    for (TKLR_ConnectionType type : {ctODBC, ctADO}) {
        SCOPED_TRACE(type == ctODBC ? "ODBC" : "ADO");
        auto c = Connected(type);
        c->ExecuteDirect(QStringLiteral("create table %1 (a, b)").arg(table));
        std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
        s->SetParamCheck(false);
        s->GetSQL().SetText(QStringLiteral("insert into %1 values (':a', :b)").arg(table));
        try {
            s->Prepare();
            EXPECT_EQ(s->GetParamCount(), 0);
            s->Execute();
            ADD_FAILURE() << "the driver ran a statement with an unbound parameter marker";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("parameter marker"))) << e.what();
        }
        s.reset(KLR_GetStatement(c.get()));
        s->SetParamCheck(false);
        s->GetSQL().SetText(QStringLiteral("insert into %1 values (':a', 'x:b')").arg(table));
        s->Execute();
        EXPECT_EQ(Stored(c.get(), QStringLiteral("a, b")), (QStringList{QStringLiteral("text|:a"), QStringLiteral("text|x:b")}));

        c->ExecuteDirect(QStringLiteral("delete from %1").arg(table));
        s->GetSQL().SetText(QStringLiteral("insert into %1 values (':a', :b)").arg(table));
        s->SetParamCheck(true);
        s->Prepare();
        ASSERT_EQ(s->GetParamCount(), 1);
        EXPECT_EQ(s->GetParamName(0), QStringLiteral("b"));
        s->SetParamAsInteger(0, 7);
        s->Execute();
        EXPECT_EQ(Stored(c.get(), QStringLiteral("a, b")), (QStringList{QStringLiteral("text|:a"), QStringLiteral("integer|7")}));
        s.reset();
        c->ExecuteDirect(QStringLiteral("drop table %1").arg(table));
    }
}

// Text given to a parameter that already has a type is converted to that type before it is
// bound: the columns have no type of their own, so SQLite keeps what the driver was given
TEST_F(GenSqliteSource, TextGivenToATypedParameterIsBoundAsThatType) {
    for (TKLR_ConnectionType type : {ctODBC, ctADO}) {
        SCOPED_TRACE(type == ctODBC ? "ODBC" : "ADO");
        auto c = Connected(type);
        c->ExecuteDirect(QStringLiteral("create table %1 (i, f, t)").arg(table));
        std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
        s->GetSQL().SetText(QStringLiteral("insert into %1 values (:i, :f, :t)").arg(table));
        s->Prepare();
        ASSERT_EQ(s->GetParamCount(), 3);
        s->SetParamAsInteger(0, 0);
        s->SetParamAsFloat(1, 0.5);
        s->SetParamAsString(2, QStringLiteral("x"));
        s->SetParamAsString(0, QStringLiteral("42"));    // read as a number, not as the bytes of "42"
        s->SetParamAsString(1, QStringLiteral("2.25"));
        s->SetParamAsString(2, QString::fromUtf8("Grüße"));  // text stays text
        EXPECT_EQ(s->GetParamDataType(0), ftInteger);
        s->Execute();
        EXPECT_EQ(Stored(c.get(), QStringLiteral("i, f, t")),
                  (QStringList{QStringLiteral("integer|42"), QStringLiteral("real|2.25"), QString::fromUtf8("text|Grüße")}));
        s.reset();
        c->ExecuteDirect(QStringLiteral("drop table %1").arg(table));
    }
}

}  // namespace
