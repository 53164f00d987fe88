// The SQL Server schema on replayed servers of each version: what it reads when the connection
// is set (the name, the database's collation), the filegroups, a catalogue that refuses a read,
// Clear, and the extended procedures that only master has.
#include <gtest/gtest.h>

#include "KlrGuiTestSupport.h"
#include "MSReplayedServer.h"
#include "uKLR_DBEvents.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

using namespace klrms;
using mstest::Scenario;
using mstest::TReplayedServer;

namespace {

// A null list gives an empty result, because the loop tests the pointer before it calls Count.
QStringList NamesOf(TKLR_InterfaceList* list) {
    QStringList names;
    for (int i = 0; list && i < list->Count(); ++i) names << list->Get(i)->GetName();
    return names;
}

// Compared whole with the logged statement, so a change of spacing or letter case in the schema's
// query fails the test.
const QString kCollation2000 = QStringLiteral("select databasepropertyex(N'O''Brien', 'Collation') from sysfiles");

}  // namespace

TEST(MSSQLReplayedServers, TheConnectionGivesNameVersionAndCollation) {
    const struct {
        const char* file;
        TVersion version;
        const char* collation;  // nullptr: no query sent
    } cases[] = {
        {"ms65.replay", vSQL6_5, nullptr},
        {"ms70.replay", vSQL7, nullptr},
        {"ms2000.replay", vSQL8, "Latin1_General_CI_AS"},
        {"ms2005.replay", vSQL9, "German_PhoneBook_CI_AS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // All versions get the name with the quote in it: GetName has to return it unescaped, also
        // where no query is sent.
        TReplayedServer server(Scenario(c.file), QStringLiteral("O'Brien"));
        auto schema = server.Schema();
        EXPECT_EQ(schema->GetName(), QStringLiteral("O'Brien"));
        EXPECT_EQ(schema->GetVersion(), c.version);
        if (c.collation) {
            // the name goes in as a string literal, its quote doubled
            EXPECT_EQ(server.replay->Statements(), QStringList{kCollation2000});
            EXPECT_EQ(schema->GetDefaultCharacterset(), QLatin1String(c.collation));
        } else {
            // Without a query there is no source for the collation, so on 6.5 and 7 the character
            // set stays empty rather than taking some default.
            EXPECT_EQ(server.replay->Statements(), QStringList());
            EXPECT_EQ(schema->GetDefaultCharacterset(), QString());
        }
    }
}

TEST(MSSQLReplayedServers, ANamedSchemaKeepsItsName) {
    TReplayedServer server(Scenario("ms2005.replay"));
    auto schema = server.Schema(QStringLiteral("sales"));
    // A name given explicitly wins; without one the schema takes the connection's database name,
    // as O'Brien in the test above.
    EXPECT_EQ(schema->GetName(), QStringLiteral("sales"));
    // the collation is the database's, whatever the schema is called
    EXPECT_EQ(schema->GetDefaultCharacterset(), QStringLiteral("Latin1_General_CI_AS"));
}

TEST(MSSQLReplayedServers, AFailedCollationQueryRaisesAndKeepsTheVersion) {
    TReplayedServer server(Scenario("ms_locked.replay"));
    // Built by hand, because server.Schema() returns a schema that is already connected: here
    // SetConnection has to throw inside the try while the schema stays alive for the checks that
    // follow.
    mstest::SchemaPtr schema(new mstest::TOpenSchema);
    try {
        schema->SetConnection(server.connection.get());
        FAIL() << "the refused query raised nothing";
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Messages().Lines(), QStringList{QStringLiteral("Lock request time out period exceeded.")});
    }
    // The cast holds because the object was created as TOpenSchema above. After the error the
    // query is closed, and version and name are set; only the collation is empty.
    auto* open = static_cast<mstest::TOpenSchema*>(schema.get());
    EXPECT_FALSE(open->Getq()->GetActive());
    EXPECT_EQ(schema->GetVersion(), vSQL8);
    EXPECT_EQ(schema->GetDefaultCharacterset(), QString());
    EXPECT_EQ(schema->GetName(), QStringLiteral("shop"));
}

TEST(MSSQLReplayedServers, FilegroupsAreReadOnceUntilClear) {
    const struct {
        const char* file;
        const char* sql;
        QStringList groups;
    } cases[] = {
        {"ms70.replay", "SELECT groupname FROM sysfilegroups ORDER BY groupname", {QStringLiteral("PRIMARY")}},
        {"ms2000.replay", "SELECT groupname FROM sysfilegroups ORDER BY groupname", {QStringLiteral("PRIMARY"), QStringLiteral("USERDATA")}},
        {"ms2005.replay", "select name as groupname from sys.data_spaces where type = 'FG' order by name",
         {QStringLiteral("ARCHIVE"), QStringLiteral("PRIMARY")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TReplayedServer server(Scenario(c.file));
        auto schema = server.Schema();
        // On 2000 and 2005 connecting has already logged the collation query, which would break
        // the comparison with a single statement below.
        server.replay->ClearLog();
        TKLR_InterfaceList* groups = schema->GetFilegroups();
        EXPECT_EQ(NamesOf(groups), c.groups);
        EXPECT_TRUE(groups->Get(0)->IsClean());
        // The same pointer, together with one logged statement for two calls, shows that the
        // second call is answered from the list already read.
        EXPECT_EQ(schema->GetFilegroups(), groups);
        EXPECT_EQ(server.replay->Statements(), QStringList{QLatin1String(c.sql)});
        // Clear frees the list: the next question reads again
        schema->Clear();
        // The pointer in groups must not be used after Clear, so the list is asked for anew.
        EXPECT_EQ(NamesOf(schema->GetFilegroups()), c.groups);
        // One read before Clear and one after it make 2.
        EXPECT_EQ(server.replay->Count(QLatin1String(c.sql)), 2);
        // Clear drops what was read from the catalogue but not the version found when connecting.
        EXPECT_EQ(schema->GetVersion(), GetVersionFromString(server.replay->ServerVersion().toUpper()));
    }
}

TEST(MSSQLReplayedServers, AFailedFilegroupReadIsReadAgain) {
    TReplayedServer server(Scenario("ms_locked.replay"));
    mstest::SchemaPtr schema(new mstest::TOpenSchema);
    // This server refuses the collation query too, yet the schema keeps the connection and can go
    // on to read filegroups.
    EXPECT_THROW(schema->SetConnection(server.connection.get()), EKLR_DatabaseException);
    EXPECT_THROW(schema->GetFilegroups(), EKLR_DatabaseException);
    EXPECT_FALSE(static_cast<mstest::TOpenSchema*>(schema.get())->Getq()->GetActive());
    // no list read in part is taken for the whole one
    EXPECT_EQ(NamesOf(schema->GetFilegroups()), (QStringList{QStringLiteral("PRIMARY"), QStringLiteral("USERDATA")}));
    // The log also counts refused statements: the read that threw and the one that succeeded make
    // 2.
    EXPECT_EQ(server.replay->Count(QStringLiteral("SELECT groupname FROM sysfilegroups ORDER BY groupname")), 2);
}

TEST(MSSQLReplayedServers, SQLServer65HasNoFilegroups) {
    TReplayedServer server(Scenario("ms65.replay"));
    auto schema = server.Schema();
    try {
        schema->GetFilegroups();
        FAIL() << "6.5 answered filegroups";
    } catch (const Exception& e) {
        // The text is compared word for word, so rewording the message in the schema means
        // changing it here as well.
        EXPECT_EQ(e.Message(), QStringLiteral("Filegroups not support in MS SQL 6.5 - internal error."));
    }
    // The log was not cleared, so this covers connecting as well as the refused call.
    EXPECT_EQ(server.replay->Statements(), QStringList());
}

TEST(MSSQLReplayedServers, ExtendedProceduresOnlyInASessionNamedMaster) {
    TReplayedServer server(Scenario("ms2000.replay"));
    const struct {
        const char* session;  // nullptr: the schema has no session
        bool supported;
    } cases[] = {{"master", true}, {"Master", false}, {"shop", false}, {nullptr, false}};
    // The session's name decides, compared with case: "master" is accepted, "Master" is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session ? c.session : "(no session)");
        // Declared before the schema, which is reset at the end of each pass, so the session
        // outlives the schema that was given it.
        IPtr<klrtest::TTestDatabaseSession> session(new klrtest::TTestDatabaseSession(server.connection.get()));
        auto schema = server.Schema();
        if (c.session) {
            session->Name = QLatin1String(c.session);
            schema->SetSession(session.get());
        }
        EXPECT_EQ(schema->SupportsObjectType(otExternalFunction), c.supported);
        // Unlike support for the type, this answer does not depend on the session and is true in
        // all four cases.
        EXPECT_EQ(schema->SupportsObjectAsGrantable(otExternalFunction), true);
        schema.reset();
    }
}

TEST(MSSQLReplayedServers, PossibleOwnersAreTheSchemasOwnList) {
    TReplayedServer server(Scenario("ms2000.replay"));
    // the users and roles the owners are made of
    server.replay->Load(QStringLiteral("klro_mssql/fixtures/principals.replay"));
    auto schema = server.Schema();
    TKLR_InterfaceList* owners = schema->GetPossibleOwners();
    // Has to stop the test: with null, both pointer comparisons below could pass without any list.
    ASSERT_NE(owners, nullptr);
    EXPECT_EQ(schema->GetPossibleOwners(), owners);
    schema->Clear();
    // Clear leaves this list in place, unlike the filegroups, so a pointer taken earlier still
    // matches.
    EXPECT_EQ(schema->GetPossibleOwners(), owners);
}

TEST(MSSQLReplayedServers, AConnectionNotMadeYetIsNotAsked) {
    TReplayedServer server(Scenario("ms2000.replay"));
    // A second connection that is given a database name but never opened; the replayed server
    // serves to show that nothing is sent.
    std::unique_ptr<TKLR_Connection> later(KLR_GetConnection(ctMSSQL));
    later->SetDatabaseName(QStringLiteral("shop"));
    server.replay->ClearLog();
    mstest::SchemaPtr schema(new TMSSQLSchema);
    EXPECT_NO_THROW(schema->SetConnection(later.get()));
    EXPECT_EQ(server.replay->Statements(), QStringList());
    // The name comes from the connection's settings and needs no server, while the collation,
    // which 2000 would be asked for, stays empty.
    EXPECT_EQ(schema->GetName(), QStringLiteral("shop"));
    EXPECT_EQ(schema->GetDefaultCharacterset(), QString());
    schema.reset();
}
