// A MariaDB server of the test's own, killed while the ODBC or the ADO schema reads its catalogue: the
// list being read raises one clear error and stays unread, and reads whole once the server is
// back.
#include <gtest/gtest.h>

#include "KlrScratchMariaDB.h"
#include "OdbcSources.h"
#include "uKLR_ADO.h"

using namespace gentest;

namespace {

// Tables t1..t3, each with a key and an index ix_v<n>
void MakeThreeTables(const klrtest::ScratchMariaDB& scratch) {
    KOdbcConnection admin;
    admin.SetConnectionString(ScratchString(scratch));
    admin.Connect();
    // arg replaces each occurrence of %1, so i = 2 gives "CREATE INDEX ix_v2 ON t2 (v)": the
    // number in an index name tells its table.
    for (int i = 1; i <= 3; ++i) {
        Exec(admin, QStringLiteral("CREATE TABLE t%1 (id INTEGER NOT NULL PRIMARY KEY, v INTEGER)").arg(i));
        Exec(admin, QStringLiteral("CREATE INDEX ix_v%1 ON t%1 (v)").arg(i));
    }
}

TEST(OdbcSchemaServerGone, KilledBetweenRelationsAndIndices) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    klrtest::ScratchMariaDB scratch;
    if (!scratch.Start()) {
        // FAIL returns from the test, so the skip below is reached only outside CI; there a
        // missing server is an error, not a reason to pass over the test.
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << scratch.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << scratch.Error().toStdString();
    }
    MakeThreeTables(scratch);
    OpenSchema o(ScratchString(scratch));
    // Reading the tables while the server is up leaves t1 usable after the kill, so the index list
    // is the first thing asked of the dead server.
    ASSERT_EQ(Names(o.Schema->GetTables()), QStringList({"t1", "t2", "t3"}));
    auto* t1 = Item<IKLR_Table>(o.Schema->GetTables(), "t1");

    scratch.Kill();
    // The second attempt shows that the first failure was not kept as an empty list: a list marked
    // as read would return without raising and reach ADD_FAILURE.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            t1->GetIndices();
            ADD_FAILURE() << "an index list was read from a server that is gone";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("The connection to the data source was lost while its catalogue was read"))
                << e.Message().toStdString();
        }
    }

    ASSERT_TRUE(scratch.Restart()) << scratch.Error().toStdString();
    // The string is built again from scratch after the restart, before connecting.
    o.Connection->Odbc().SetConnectionString(ScratchString(scratch));
    o.Connection->Connect();
    // The same t1 pointer from before the kill is asked again, so the schema object itself must
    // recover. The primary key's index is not expected in the list.
    EXPECT_EQ(Names(t1->GetIndices()), QStringList({"ix_v1"}));
    // The schema-wide list also takes in t2 and t3, whose indices were not asked for before the
    // kill.
    EXPECT_EQ(Names(o.Schema->GetIndices()), QStringList({"ix_v1", "ix_v2", "ix_v3"}));
}

TEST(AdoSchemaServerGone, KilledBetweenRelationsAndIndices) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    klrtest::ScratchMariaDB scratch;
    if (!scratch.Start()) {
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << scratch.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << scratch.Error().toStdString();
    }
    MakeThreeTables(scratch);
    TKLR_ADOConnection connection;
    // MSDASQL is the OLE DB provider for ODBC, so ADO reaches the same server through the same
    // ODBC string.
    connection.SetDatabaseName(QStringLiteral("Provider=MSDASQL;") + ScratchString(scratch));
    connection.Connect();
    IPtr<IKLR_DatabaseSession> session(new TADODatabaseSession(&connection));
    IKLR_Schema* schema = session->GetDefaultSchema();
    ASSERT_NE(schema, nullptr);
    ASSERT_EQ(Names(schema->GetTables()), QStringList({"t1", "t2", "t3"}));
    auto* t1 = Item<IKLR_Table>(schema->GetTables(), "t1");

    scratch.Kill();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            t1->GetIndices();
            ADD_FAILURE() << "an index list was read from a server that is gone";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("The connection to the data source was lost while its catalogue was read"))
                << e.Message().toStdString();
        }
    }

    ASSERT_TRUE(scratch.Restart()) << scratch.Error().toStdString();
    // Unlike the ODBC test, this one disconnects explicitly before setting the string and
    // connecting again.
    connection.Disconnect();
    connection.SetDatabaseName(QStringLiteral("Provider=MSDASQL;") + ScratchString(scratch));
    connection.Connect();
    EXPECT_EQ(Names(t1->GetIndices()), QStringList({"ix_v1"}));
    EXPECT_EQ(Names(schema->GetIndices()), QStringList({"ix_v1", "ix_v2", "ix_v3"}));
    // The session was built on a pointer to the local connection, so its reference is dropped
    // while that connection still exists. The raw pointers schema and t1 are not used past here.
    session = IPtr<IKLR_DatabaseSession>();
}

}  // namespace
