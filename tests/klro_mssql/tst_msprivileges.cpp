// SQL Server object privileges: the catalogue's codes, the state table with DENY, the statement
// texts, a grantee's and a grantable's privileges read per version (keyed by owner and name,
// column grants kept on their columns), the grantable view of tables and of a procedure; the
// statement privileges' names per version.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uMSSQLGrantee.h"
#include "uMSSQLExtendedProcedure.h"
#include "uMSSQLStoredFunction.h"
#include "uMSSQLStoredProcedure.h"
#include "uMSSQLTable.h"

using mscols::TServer;
using namespace klrms;

namespace {

// The principals' scenario over a server's
struct TPrivServer : TServer {
    explicit TPrivServer(const char* server, const char* fixture = "principals.replay") : TServer(server, fixture) {}
};

// A procedure as the routines will be: an object of the module that answers IKLR_Grantable by
// holding a grantable
class TPrivProcedure : public TMSSQLDBObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TPrivProcedure)
    TKLR_ObjectType GetObjectType() override { return otStoredProcedure; }
    IInterface* QueryInterfaceObject(const TGUID& iid) override {
        if (iid == IKLR_Grantable::IID) return m_grantable.Get(this);
        return TMSSQLDBObject::QueryInterfaceObject(iid);
    }

private:
    TMSSQLGrantableHolder m_grantable;
};

QStringList PrivLines(KStringList* list) { return list ? list->Lines() : QStringList(); }

}  // namespace

TEST(MSSQLPrivileges, CatalogueCodesAndTheirErrors) {
    const std::pair<int, TPrivilege> actions[] = {{193, prSelect}, {195, prInsert}, {197, prUpdate},
                                                  {196, prDelete}, {26, prReference}, {224, prExecute}};
    for (const auto& [code, privilege] : actions) EXPECT_EQ(MSSQLIntToPrivilege(code), privilege) << code;
    EXPECT_EQ(MSSQLIntToPrivilegeState(204), psGranted);  // the grant option is not kept
    EXPECT_EQ(MSSQLIntToPrivilegeState(205), psGranted);
    EXPECT_EQ(MSSQLIntToPrivilegeState(206), psDenied);
    try {
        MSSQLIntToPrivilege(198);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "uMSSQLGrantee-IntToPrivilege: Unknown privilege: 198");
    }
    try {
        MSSQLIntToPrivilegeState(207);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "uMSSQLGrantee-IntToPrivilegeState: Unknown privilege state: 207");
    }
    EXPECT_STREQ(PrivilegeStrings[prReference], "REFERENCES");
    EXPECT_STREQ(PrivilegeStrings[prGrant], "(GRANT)");
}

// Each operation from each state a privilege can be in, for each state it can be loaded in
TEST(MSSQLPrivileges, StateTableOfEveryOperation) {
    const TPrivilegeState NG = psNotGranted, G = psGranted, D = psDenied, GP = psGrantPending, RP = psRevokePending,
                          DP = psDenyPending;
    const struct {
        TPrivilegeState loaded, current, grant, revoke, reset, save, toggle;
    } rows[] = {
        {NG, NG, GP, NG, NG, NG, GP}, {NG, GP, GP, NG, NG, G, DP},  {NG, RP, GP, NG, NG, NG, NG}, {NG, DP, GP, NG, NG, D, NG},
        {G, G, G, RP, G, G, DP},      {G, GP, G, RP, G, G, DP},     {G, RP, G, RP, G, NG, G},     {G, DP, G, RP, G, D, RP},
        {D, D, GP, RP, D, D, RP},     {D, GP, GP, RP, D, G, D},     {D, RP, GP, RP, D, NG, GP},   {D, DP, GP, RP, D, D, RP},
    };
    TMSSQLGrantableImpl table(nullptr, "T", "dbo", otTable);
    using TOp = void (TMSSQLGranteeImpl::*)(IKLR_Grantable*, TPrivileges);
    const std::pair<const char*, TOp> ops[] = {{"grant", &TMSSQLGranteeImpl::Grant}, {"revoke", &TMSSQLGranteeImpl::Revoke},
                                               {"reset", &TMSSQLGranteeImpl::Reset}, {"save", &TMSSQLGranteeImpl::Save},
                                               {"toggle", &TMSSQLGranteeImpl::TogglePrivilegeState}};
    for (const auto& r : rows) {
        const TPrivilegeState want[] = {r.grant, r.revoke, r.reset, r.save, r.toggle};
        for (int i = 0; i < 5; ++i) {
            TMSSQLGranteeImpl ann(nullptr, "ann", 5, gtUser, false);
            ann.AddLoaded("dbo.T", otTable, prUpdate, r.loaded);
            ann.RecordOf("dbo.T", otTable).States[prUpdate] = r.current;
            (ann.*ops[i].second)(&table, TPrivileges{prUpdate});
            EXPECT_EQ(ann.PrivilegeState(&table, prUpdate), want[i]) << ops[i].first << " loaded " << int(r.loaded) << " from "
                                                                    << int(r.current);
            EXPECT_EQ(ann.GetGrantsChanged(), i != 2 && i != 3) << ops[i].first;
        }
    }
    // three toggles go back to the loaded state
    for (TPrivilegeState loaded : {NG, G, D}) {
        TMSSQLGranteeImpl ann(nullptr, "ann", 5, gtUser, false);
        ann.AddLoaded("dbo.T", otTable, prSelect, loaded);
        for (int i = 0; i < 3; ++i) ann.TogglePrivilegeState(&table, TPrivileges{prSelect});
        EXPECT_EQ(ann.PrivilegeState(&table, prSelect), loaded);
    }
}

TEST(MSSQLPrivileges, StatementsRevokeGrantDenyEachWithGo) {
    TMSSQLGrantableImpl table(nullptr, "Order Lines", "joe's", otTable);
    TMSSQLGranteeImpl ann(nullptr, "O'Hara Jr", 6, gtUser, false);
    const QString key = "\"joe's\".\"Order Lines\"";
    EXPECT_EQ(table.Key(), key);
    ann.AddLoaded(key, otTable, prSelect, psGranted);
    ann.AddLoaded(key, otTable, prUpdate, psGranted);
    ann.Revoke(&table, TPrivileges{prUpdate});
    ann.TogglePrivilegeState(&table, TPrivileges{prDelete});
    ann.TogglePrivilegeState(&table, TPrivileges{prDelete});
    ASSERT_EQ(ann.PrivilegeState(&table, prDelete), psDenyPending);
    const QString on = " ON " + key + " ";
    EXPECT_EQ(PrivLines(ann.GetGrantStatements(stChangesOnly)),
              QStringList({"REVOKE UPDATE" + on + "FROM \"O'Hara Jr\"", "GO", "", "DENY DELETE" + on + "TO \"O'Hara Jr\"", "GO"}));
    EXPECT_EQ(PrivLines(ann.GetGrantStatements(stAll)),
              QStringList({"REVOKE UPDATE" + on + "FROM \"O'Hara Jr\"", "GO", "GRANT SELECT" + on + "TO \"O'Hara Jr\"", "GO",
                           "DENY DELETE" + on + "TO \"O'Hara Jr\"", "GO"}));
    // a grant of what is granted writes nothing; a record of another object is not asked
    ann.Reset(&table, TPrivileges{prUpdate, prDelete});
    ann.Grant(&table, TPrivileges{prSelect});
    EXPECT_TRUE(ann.GetGrantStatements(stChangesOnly)->IsEmpty());
    EXPECT_TRUE(ann.GetGrantStatements(stAll, "dbo.Other")->IsEmpty());
    // REFERENCES and EXECUTE are the last words with statements
    ann.Grant(&table, TPrivileges{prReference, prExecute, prCreate, prIndex});
    EXPECT_EQ(PrivLines(ann.GetGrantStatements(stChangesOnly)),
              QStringList({"GRANT REFERENCES, EXECUTE" + on + "TO \"O'Hara Jr\"", "GO"}));
}

TEST(MSSQLPrivileges, AGranteeReadsItsPrivilegesOncePerOwnerAndColumn) {
    TPrivServer server("ms2000.replay");
    auto schema = server.NewSchema();
    // never read: no statement for the changes, and nothing asked
    TMSSQLGranteeImpl unread(schema.get(), "ann", 5, gtUser, false);
    EXPECT_TRUE(unread.GetGrantStatements(stChangesOnly)->IsEmpty());
    EXPECT_TRUE(server.replay->Statements().isEmpty());
    // stAll reads them (once)
    EXPECT_EQ(PrivLines(unread.GetGrantStatements(stAll)),
              QStringList({"GRANT SELECT ON dbo.Orders TO ann", "GO", "GRANT UPDATE (Qty, Price) ON dbo.Orders TO ann", "GO",
                           "DENY DELETE ON joe.Orders TO ann", "GO", "GRANT EXECUTE ON dbo.add_order TO ann", "GO"}));
    unread.GetGrantStatements(stAll);
    ASSERT_EQ(server.replay->Statements().size(), 1);
    EXPECT_TRUE(server.replay->Statements()[0].contains("and p.uid = 5"));
    EXPECT_TRUE(server.replay->Statements()[0].startsWith("select o.name as grantable, user_name(o.uid) as owner, "));
    // grants on two owners' tables of one name are two records
    TMSSQLGrantableImpl mine(schema.get(), "Orders", "dbo", otTable), joes(schema.get(), "Orders", "joe", otTable);
    EXPECT_EQ(unread.PrivilegeState(&mine, prSelect), psGranted);
    EXPECT_EQ(unread.PrivilegeState(&mine, prDelete), psNotGranted);
    EXPECT_EQ(unread.PrivilegeState(&joes, prSelect), psNotGranted);
    EXPECT_EQ(unread.PrivilegeState(&joes, prDelete), psDenied);
    // a column grant shows as held on the object; changed, it is one on the whole object
    EXPECT_EQ(unread.PrivilegeState(&mine, prUpdate), psGranted);
    unread.TogglePrivilegeState(&mine, TPrivileges{prUpdate});
    unread.TogglePrivilegeState(&mine, TPrivileges{prUpdate});
    EXPECT_EQ(PrivLines(unread.GetGrantStatements(stChangesOnly, "dbo.Orders")), QStringList({"REVOKE UPDATE ON dbo.Orders FROM ann", "GO"}));
    // a grantee that reads on access reads when its records are first made
    server.replay->ClearLog();
    TMSSQLGranteeImpl eager(schema.get(), "ann", 5, gtUser, true);
    EXPECT_EQ(eager.PrivilegeState(&joes, prDelete), psDenied);
    EXPECT_EQ(server.replay->Statements().size(), 1);
}

TEST(MSSQLPrivileges, ATableAndAProcedureGiveTheGrantsOnThem) {
    TPrivServer server("ms2000.replay");
    auto schema = server.NewSchema();
    std::unique_ptr<IKLR_SchemaObject, void (*)(IKLR_SchemaObject*)> table(schema->CreateSchemaObject(otTable),
                                                                          [](IKLR_SchemaObject* o) { FreeObject(o->GetImplementor()); });
    table->Loading();
    table->SetName("Orders");
    table->SetOwnerName("dbo");
    table->Loaded();
    IKLR_Grantable* grantable = Supports<IKLR_Grantable>(table.get());
    ASSERT_NE(grantable, nullptr);
    EXPECT_EQ(grantable, Supports<IKLR_Grantable>(table.get()));
    EXPECT_EQ(grantable->GetName(), "Orders");
    EXPECT_EQ(grantable->GetObjectType(), otTable);
    EXPECT_EQ(PrivLines(grantable->GetGrantStatements()),
              QStringList({"GRANT SELECT ON dbo.Orders TO \"public\"", "GO", "GRANT SELECT ON dbo.Orders TO ann", "GO",
                           "GRANT UPDATE (Qty) ON dbo.Orders TO ann", "GO", "DENY INSERT ON dbo.Orders TO \"O'Hara Jr\"", "GO",
                           "GRANT DELETE ON dbo.Orders TO ghost", "GO"}));
    const QStringList sent = server.replay->Statements();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent[0].contains("and o.name = 'Orders' and user_name(o.uid) = 'dbo'"));
    // the grantees are the grantable's own, typed as the schema lists them
    auto* impl = dynamic_cast<TMSSQLGrantableImpl*>(grantable);
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GranteeByName("public")->GetGranteeType(), gtRole);
    EXPECT_EQ(impl->GranteeByName("ann")->GetGranteeType(), gtUser);
    EXPECT_EQ(impl->GranteeByName("ghost")->GetGranteeType(), gtUser);
    EXPECT_EQ(impl->GranteeByName("ann")->GetID(), 5);
    // read once
    server.replay->ClearLog();
    grantable->GetGrantStatements();
    EXPECT_TRUE(server.replay->Statements().isEmpty());
    // renamed, the same grantable reads the grants under the new name
    table->Loading();
    table->SetName("add_order");
    table->Loaded();
    EXPECT_EQ(Supports<IKLR_Grantable>(table.get()), grantable);
    EXPECT_EQ(PrivLines(grantable->GetGrantStatements()), QStringList({"GRANT EXECUTE ON dbo.add_order TO ann", "GO"}));

    // a procedure holds its grantable the same way
    TPrivProcedure procedure;
    procedure.Loading();
    procedure.SetSchema(schema.get());
    procedure.SetName("add_order");
    procedure.SetOwnerName("dbo");
    procedure.Loaded();
    IKLR_Grantable* p = Supports<IKLR_Grantable>(static_cast<IKLR_BaseInterface*>(&procedure));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetObjectType(), otStoredProcedure);
    EXPECT_EQ(PrivLines(p->GetGrantStatements()), QStringList({"GRANT EXECUTE ON dbo.add_order TO ann", "GO"}));
}

TEST(MSSQLPrivileges, GrantableReadsPerVersionAndFailures) {
    {
        // 7.0: public not listed by the schema is a role, another name a user
        TPrivServer server("ms70.replay", "principals70.replay");
        auto schema = server.NewSchema();
        TMSSQLGrantableImpl orders(schema.get(), "Orders", "dbo", otTable);
        EXPECT_EQ(PrivLines(orders.GetGrantStatements()),
                  QStringList({"GRANT SELECT ON dbo.Orders TO ghost", "GO", "GRANT SELECT ON dbo.Orders TO \"public\"", "GO"}));
        EXPECT_EQ(orders.GranteeByName("public")->GetGranteeType(), gtRole);
        EXPECT_EQ(orders.GranteeByName("ghost")->GetGranteeType(), gtUser);
    }
    {
        // 2005: the object's schema, not its owner's name, narrows the query
        TPrivServer server("ms2005.replay");
        auto schema = server.NewSchema("dbo");
        TMSSQLGrantableImpl orders(schema.get(), "Orders", "dbo", otTable);
        EXPECT_EQ(PrivLines(orders.GetGrantStatements()), QStringList({"GRANT SELECT ON dbo.Orders TO ann", "GO"}));
        EXPECT_TRUE(server.replay->Statements()[0].contains("and o.name = 'Orders' and schema_name(o.uid) = 'dbo'"));
    }
    {
        // a failed read reaches the caller and is tried again
        TPrivServer server("ms2000.replay");
        auto schema = server.NewSchema();
        TMSSQLGrantableImpl locked(schema.get(), "Locked", "dbo", otTable);
        EXPECT_ANY_THROW(locked.GetGrantStatements());
        EXPECT_ANY_THROW(locked.GetGrantStatements());
        EXPECT_EQ(locked.GranteeCount(), 0);
        // a grantee's likewise, whether it reads on access or on its first full statement list
        for (bool onAccess : {false, true}) {
            TMSSQLGranteeImpl joe(schema.get(), "joe", 13, gtUser, onAccess);
            EXPECT_ANY_THROW(joe.GetGrantStatements(stAll));
            EXPECT_FALSE(joe.HasRecords());
            EXPECT_ANY_THROW(joe.GetGrantStatements(stAll));
        }
    }
}

TEST(MSSQLPrivileges, StatementPrivilegeNamesPerVersion) {
    EXPECT_EQ(MSSQLSystemPrivilegeName(spBackupTransactionLog, vSQL8), "BACKUP LOG");
    EXPECT_EQ(MSSQLSystemPrivilegeName(spBackupTransactionLog, vSQL7), "DUMP TRANSACTION");
    EXPECT_EQ(MSSQLSystemPrivilegeName(spBackupDatabase, vSQL6_5), "DUMP DATABASE");
    EXPECT_EQ(MSSQLSystemPrivilegeName(spConnect, vSQL9), "CONNECT");
    EXPECT_EQ(MSSQLSystemPrivilegeName(spViewDefinition, vSQL9), "VIEW DEFINITION");
    // beyond the first nine before 2005: no statement
    EXPECT_EQ(MSSQLSystemPrivilegeName(spConnect, vSQL8), QString());
    EXPECT_EQ(MSSQLSystemPrivilegeStatements(TSystemPrivileges{spConnect, spCreateTable}, vSQL8, "O'Hara Jr", true),
              QStringList{"GRANT CREATE TABLE TO \"O'Hara Jr\""});
    EXPECT_EQ(MSSQLSystemPrivilegeStatements(TSystemPrivileges{spConnect, spCreateTable}, vSQL9, "ann", false),
              QStringList({"REVOKE CREATE TABLE FROM ann", "REVOKE CONNECT FROM ann"}));
    const struct {
        const char* text;
        TVersion version;
        TSystemPrivilege want;
    } names[] = {{"Create Table", vSQL8, spCreateTable},       {"DUMP TRANSACTION", vSQL7, spBackupTransactionLog},
                 {"backup log", vSQL8, spBackupTransactionLog}, {"dump database", vSQL6_5, spBackupDatabase},
                 {"connect", vSQL9, spConnect},                {"ALTER ANY ASYMMETRIC KEY", vSQL9, spAlterAnyAsymetricKey}};
    for (const auto& n : names) EXPECT_EQ(PrivStrToPrivilege(n.text, n.version), n.want) << n.text;
    for (const auto& [text, version] : {std::pair{"CONNECT", vSQL8}, std::pair{"CREATE FULLTEXT STOPLIST", vSQL9}}) {
        try {
            PrivStrToPrivilege(text, version);
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString("Unknown system privilege: ") + text);
        }
    }
    EXPECT_STREQ(SQL_PRIVILEGES_7[spCreateFunction], "CREATE FUNCTION ..not supported..");
    EXPECT_STREQ(SQL_PRIVILEGES_9[SystemPrivilegeCount - 1], "VIEW DEFINITION");
}

// A procedure re-created on 6.5 loses its grants with the old object dropped: its grants in
// force, read before, are given back after the new one is made
TEST(MSSQLPrivileges, AProcedureRecreatedOn65GetsItsGrantsBack) {
    TPrivServer server("ms65.replay");
    auto schema = server.NewSchema();
    TPrivProcedure procedure;
    procedure.Loading();
    procedure.SetSchema(schema.get());
    procedure.SetName("add_order");
    procedure.SetOwnerName("joe");
    procedure.Loaded();
    EXPECT_EQ(MSSQLRegrantStatements(Supports<IKLR_Grantable>(static_cast<IKLR_BaseInterface*>(&procedure)), "\r\nGO\r\n"),
              QStringList({"GRANT EXECUTE ON joe.add_order TO ann\r\nGO\r\n", "DENY EXECUTE ON joe.add_order TO \"public\"\r\nGO\r\n"}));
    EXPECT_TRUE(MSSQLRegrantStatements(nullptr, QString()).isEmpty());
}

// The schema's grantables begin with its tables and views (functions, procedures and extended
// procedures follow where the schema reads them)
TEST(MSSQLPrivileges, TheSchemasGrantablesBeginWithItsRelations) {
    TPrivServer server("ms2000.replay", "relations.replay");
    // the procedures and functions listed after the relations
    server.replay->Load(QStringLiteral("klro_mssql/fixtures/routinereaders.replay"));
    server.replay->Load(QStringLiteral("klro_mssql/fixtures/primarykeys.replay"));
    server.replay->SetStrict(false);
    auto schema = server.NewSchema();
    TKLR_InterfaceList* grantables = schema->GetGrantables();
    TKLR_InterfaceList* relations = schema->GetRelations();
    ASSERT_GE(relations->Count(), 2);
    ASSERT_GE(grantables->Count(), relations->Count());
    for (int i = 0; i < relations->Count(); ++i) {
        EXPECT_EQ(grantables->Get(i), relations->Get(i));
        EXPECT_NE(Supports<IKLR_Grantable>(grantables->Get(i)), nullptr);
    }
}

// Procedures, functions and extended procedures answer their grants as relations do, each its own
TEST(MSSQLPrivileges, RoutinesAndExtendedProceduresAnswerTheirOwnGrantable) {
    TPrivServer server("ms2000.replay");
    auto schema = server.NewSchema();
    TMSSQLStoredProcedure procedure;
    TMSSQLStoredFunction function;
    TMSSQLExtendedProcedure extended;
    IKLR_BaseInterface* objects[] = {&procedure, &function, &extended};
    for (IKLR_BaseInterface* o : objects) {
        auto* so = dynamic_cast<IKLR_SchemaObject*>(o);
        ASSERT_NE(so, nullptr);
        so->SetSchema(schema.get());
        IKLR_Grantable* grantable = Supports<IKLR_Grantable>(o);
        ASSERT_NE(grantable, nullptr);
        EXPECT_EQ(Supports<IKLR_Grantable>(o), grantable);
    }
    EXPECT_NE(Supports<IKLR_Grantable>(static_cast<IKLR_BaseInterface*>(&procedure)),
              Supports<IKLR_Grantable>(static_cast<IKLR_BaseInterface*>(&function)));
}
