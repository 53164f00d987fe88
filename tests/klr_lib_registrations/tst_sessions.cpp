/*
 * Tests how a database session builds, caches and releases its schemas and its database object. A
 * session fills its schema list through a callback on first use, completes each schema with
 * connection, session and load handler, and then keeps the list. Most tests supply that callback
 * themselves, so they decide which schemas exist and when a fill fails. SchemasAlive and the
 * destroyed count of the test database show whether ownership ends where it should; connections
 * are declared before the sessions that use them, so they outlive them.
 */
#include <QtGui/QAction>

#include <gtest/gtest.h>

#include "KlrFakeConnectivity.h"
#include "RegTestSupport.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

using namespace regtest;

namespace {

// Makes a session whose schema list will hold the given names in the given order. Nothing is
// created yet; the schemas appear when the list is first asked for.
IPtr<TTestSession> SessionWith(TKLR_Connection* connection, const QStringList& schemaNames) {
    IPtr<TTestSession> session(new TTestSession(connection));
    // The names are captured by value because the callback runs after this function has returned,
    // when the caller's list may be gone.
    session->Fill = [schemaNames](TKLR_InterfaceList* list) {
        for (const QString& n : schemaNames) list->Add(new TTestSchema(n));
    };
    return session;
}

}  // namespace

// The first match without regard to case wins, even over a later exact one: for user "bob" the
// list ALICE, BOB, bob gives BOB. If no schema matches, as for Carol, the first in the list is
// taken.
TEST(DatabaseSession, DefaultSchemaIsTheUsersRegardlessOfCaseElseTheFirst) {
    struct Case {
        const char* user;
        QStringList schemas;
        const char* expected;
    } cases[] = {
        {"bob", {"ALICE", "BOB", "bob"}, "BOB"},
        {"Carol", {"ALICE", "BOB"}, "ALICE"},
        {"", {"ONLY"}, "ONLY"},
    };
    for (const Case& c : cases) {
        klrfake::TFakeConnection connection(ctFirebird);
        connection.SetUserName(QLatin1String(c.user));
        IPtr<TTestSession> session = SessionWith(&connection, c.schemas);
        IKLR_Schema* schema = session->GetDefaultSchema();
        ASSERT_NE(schema, nullptr);
        EXPECT_EQ(schema->GetName(), QLatin1String(c.expected)) << c.user;
        // Cached: a later change of user does not move it
        connection.SetUserName(QStringLiteral("ALICE"));
        // Compares pointers, so it must be the same object and not just one of the same name.
        EXPECT_EQ(session->GetDefaultSchema(), schema);
    }
    // Each session ended with its loop pass, and its schemas must have gone with it.
    EXPECT_EQ(SchemasAlive(), 0);
}

TEST(DatabaseSession, DefaultSchemaOfASessionWithoutSchemasIsAnAssertion) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session = SessionWith(&connection, {});
    // An empty list has no first schema to fall back on, so the call throws instead of returning
    // null.
    EXPECT_THROW(session->GetDefaultSchema(), EAssertionFailed);
}

// GetSchemas fills in only what is missing: a connection or session that the callback has set is
// kept. The load handler is the exception and goes on both schemas.
TEST(DatabaseSession, SchemasGetConnectionSessionAndHandlerOnlyWhereTheyHaveNone) {
    klrfake::TFakeConnection connection(ctFirebird), other(ctFirebird);
    IPtr<TTestSession> foreignSession(new TTestSession(&other));
    IPtr<TTestSession> session(new TTestSession(&connection));
    TTestSchema* withBoth = nullptr;
    session->Fill = [&](TKLR_InterfaceList* list) {
        list->Add(new TTestSchema(QStringLiteral("PLAIN")));
        // Kept as a plain pointer for the checks below; the list owns the schema, so it is valid
        // only while the session lives.
        withBoth = new TTestSchema(QStringLiteral("OWN"));
        withBoth->SetConnection(&other);
        withBoth->SetSession(foreignSession.get());
        list->Add(withBoth);
    };
    TKLR_InterfaceList* schemas = session->GetSchemas();
    ASSERT_EQ(schemas->Count(), 2);
    auto* plain = dynamic_cast<TTestSchema*>(schemas->GetObject(0));
    EXPECT_EQ(plain->GetConnection(), &connection);
    EXPECT_EQ(plain->GetSession(), session.get());
    EXPECT_EQ(withBoth->GetConnection(), &other);
    EXPECT_EQ(withBoth->GetSession(), foreignSession.get());
    // Every schema asks the session before it loads an object
    for (TTestSchema* s : {plain, withBoth}) {
        // Starts as true, so the false seen afterwards must have been written by the handler.
        bool load = true;
        ASSERT_TRUE(bool(s->GetBeforeLoadObject()));
        s->GetBeforeLoadObject()(s, otTable, QStringLiteral("T1"), load);
        EXPECT_FALSE(load);
    }
    // Both requests arrive at the session that lists the schemas, even the one from OWN, which
    // belongs to another session.
    EXPECT_EQ(session->BeforeLoad, (QStringList{QStringLiteral("PLAIN.T1"), QStringLiteral("OWN.T1")}));
}

TEST(DatabaseSession, SchemasAndDatabaseAreMadeOnceOnFirstUse) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session = SessionWith(&connection, {QStringLiteral("A")});
    // SchemaList only peeks: it returns null before the first use and does not start a fill, as
    // the zero count confirms.
    EXPECT_EQ(session->SchemaList(), nullptr);
    EXPECT_EQ(session->FillCalls, 0);
    TKLR_InterfaceList* schemas = session->GetSchemas();
    EXPECT_EQ(session->GetSchemas(), schemas);
    EXPECT_EQ(session->FillCalls, 1);

    EXPECT_EQ(session->DatabaseCalls, 0);
    IKLR_Database* database = session->GetDatabase();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(session->GetDatabase(), database);
    EXPECT_EQ(session->DatabaseCalls, 1);
    // The database is linked back to the session that made it.
    EXPECT_EQ(database->GetSession(), session.get());
}

// The callback throws after adding one schema. The partial list must not be cached, or later calls
// would find FIRST alone and never try again.
TEST(DatabaseSession, AFailedSchemaFillLeavesNothingAndIsRetried) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session(new TTestSession(&connection));
    bool fail = true;
    session->Fill = [&](TKLR_InterfaceList* list) {
        list->Add(new TTestSchema(QStringLiteral("FIRST")));
        if (fail) throw Exception(QStringLiteral("catalog unreadable"));
        list->Add(new TTestSchema(QStringLiteral("SECOND")));
    };
    EXPECT_THROW(session->GetSchemas(), Exception);
    EXPECT_EQ(session->SchemaList(), nullptr);
    EXPECT_EQ(SchemasAlive(), 0);  // the schema added before the failure was freed
    fail = false;
    TKLR_InterfaceList* schemas = session->GetSchemas();
    // FIRST appears once, so the retry began with a new list; a fill count of 2 stands for one
    // failure and one success.
    ASSERT_EQ(schemas->Count(), 2);
    EXPECT_EQ(schemas->Get(0)->GetName(), QLatin1String("FIRST"));
    EXPECT_EQ(schemas->Get(1)->GetName(), QLatin1String("SECOND"));
    EXPECT_EQ(session->FillCalls, 2);
}

// Objects are joined in schema order and not sorted: by name A_B would come first, yet it is last
// because its schema is second.
TEST(DatabaseSession, AllObjectsComeSchemaBySchemaInListOrder) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session(new TTestSession(&connection));
    session->Fill = [](TKLR_InterfaceList* list) {
        auto* a = new TTestSchema(QStringLiteral("A"));
        a->AddTable(QStringLiteral("Z_A"));
        a->AddTable(QStringLiteral("B_A"));
        auto* b = new TTestSchema(QStringLiteral("B"));
        b->AddTable(QStringLiteral("A_B"));
        list->Add(a);
        list->Add(b);
    };
    IInterfaceList all = session->GetAllObjects(otTable);
    QStringList names;
    for (int i = 0; i < all->Count(); ++i) names << Supports<IKLR_BaseInterface>(all->Get(i))->GetName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Z_A"), QStringLiteral("B_A"), QStringLiteral("A_B")}));
    // A type without objects gives an empty list, not null.
    EXPECT_EQ(session->GetAllObjects(otView)->Count(), 0);
    EXPECT_TRUE(session->GetHasMultipleSchemas());
}

TEST(DatabaseSession, DeleteSessionReleasesTheDatabaseAndDeletesEverySchema) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session = SessionWith(&connection, {QStringLiteral("A"), QStringLiteral("B")});
    session->DeleteSession();  // before any list: nothing to do
    // The destroyed count runs on across tests in the process, so only the difference from this
    // starting value means anything.
    const int destroyed = TTestDatabase::Destroyed();
    session->GetDatabase();
    // Called for its side effect: it fills the schema list, so the next DeleteSession has schemas
    // to work on.
    session->GetDefaultSchema();
    session->DeleteSession();
    EXPECT_EQ(TTestDatabase::Destroyed(), destroyed + 1);
    // DeleteSession tells each schema once but leaves it in the list. A refilled list would hold
    // new schemas with a count of 0. They are freed only when the session itself goes.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(dynamic_cast<TTestSchema*>(session->GetSchemas()->GetObject(i))->Deleted, 1);
    session.reset();
    EXPECT_EQ(SchemasAlive(), 0);
}

// The session keeps its own copy, so the caller may change or destroy the list afterwards. Setting
// null empties the options, and the getter still returns a list.
TEST(DatabaseSession, RegistrationOptionsAreCopiedAndNeverNil) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session = SessionWith(&connection, {});
    KStringList options;
    options.SetValue(QStringLiteral("REGOPTION.LOG.DDLCHANGES"), QStringLiteral("1"));
    session->SetRegistrationOptions(&options);
    options.SetValue(QStringLiteral("REGOPTION.LOG.DDLCHANGES"), QStringLiteral("0"));
    EXPECT_EQ(session->GetRegistrationOptions()->Values(QStringLiteral("REGOPTION.LOG.DDLCHANGES")), QLatin1String("1"));
    session->SetRegistrationOptions(nullptr);
    ASSERT_NE(session->GetRegistrationOptions(), nullptr);
    EXPECT_EQ(session->GetRegistrationOptions()->Count(), 0);
}

namespace {
// Creator functions with the signature the schema factory expects. The schema type passed on lets
// the test see which of the two was used.
IKLR_Schema* NewADOSchema() { return new TTestSchema(QStringLiteral("ADO"), stADO); }
IKLR_Schema* NewODBCSchema() { return new TTestSchema(QStringLiteral("ODBC"), stODBC); }
}  // namespace

TEST(DatabaseSession, ADOAndODBCSessionsHaveOneFactorySchemaAndAnEmptyOptionList) {
    // Must come before the sessions are asked for schemas, since they get theirs from the creator
    // registered for their type.
    RegisterSchemaClass(stADO, &NewADOSchema);
    RegisterSchemaClass(stODBC, &NewODBCSchema);
    struct Case {
        TKLR_ConnectionType type;
        TKLR_SchemaType schemaType;
    } cases[] = {{ctADO, stADO}, {ctODBC, stODBC}};
    for (const Case& c : cases) {
        klrfake::TFakeConnection connection(c.type);
        IPtr<TKLR_DatabaseSession> session;
        // The two classes share only the base type, so the checks below run through that interface
        // for both.
        if (c.type == ctADO)
            session = new TADODatabaseSession(&connection);
        else
            session = new TODBCDatabaseSession(&connection);
        EXPECT_FALSE(session->GetHasMultipleSchemas());
        ASSERT_EQ(session->GetSchemas()->Count(), 1);
        IKLR_Schema* schema = session->GetDefaultSchema();
        EXPECT_EQ(schema->GetSchemaType(), c.schemaType);
        EXPECT_EQ(schema->GetConnection(), &connection);
        EXPECT_EQ(schema->GetSession(), session.get());
        EXPECT_EQ(session->GetServer(), nullptr);
        // No options were ever set here, and the list must still exist and be empty.
        ASSERT_NE(session->GetRegistrationOptions(), nullptr);
        EXPECT_EQ(session->GetRegistrationOptions()->Count(), 0);
    }
    EXPECT_EQ(SchemasAlive(), 0);
}

// There is no separately stored current session to set: it follows from the current schema, and
// without a schema it is null.
TEST(DatabaseSession, CurrentSessionIsTheCurrentSchemasSession) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session = SessionWith(&connection, {QStringLiteral("A")});
    KLR_SetCurrentSchema(nullptr);
    EXPECT_EQ(KLR_GetCurrentSession(), nullptr);
    KLR_SetCurrentSchema(session->GetDefaultSchema());
    // The cast picks the interface part of the object, whose address can differ from that of the
    // object under multiple inheritance.
    EXPECT_EQ(KLR_GetCurrentSession(), static_cast<IKLR_GUIDatabaseSession*>(session.get()));
    // Clears the global while the session that owns the schema still exists.
    KLR_SetCurrentSchema(nullptr);
}

// The image number travels in the action's dynamic "ImageIndex" property, the caption is its text,
// and the node keeps a pointer to the action, which therefore has to outlive the node's use.
TEST(DatabaseSession, AssignActionMakesAnActionNode) {
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session = SessionWith(&connection, {});
    QAction action(QStringLiteral("Refresh"));
    action.setProperty("ImageIndex", 42);
    TNavNode node;
    session->AssignAction(node, &action);
    EXPECT_EQ(node.Caption, QLatin1String("Refresh"));
    EXPECT_EQ(node.ImageIndex, 42);
    EXPECT_EQ(node.Action, &action);
    EXPECT_TRUE(node.IsAction);
    EXPECT_EQ(node.NodeType, ntActionRelated);
}
