// The Firebird schema's catalogue lists and single-object loads on the Firebird 3 test server
// (over TCP and embedded), on a database of the test's own holding an object of each listed kind.
#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <functional>
#include <ostream>

#include "FBServerSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrFBCatalogueFixture.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIBFamilyCatalogueSupport.h"
#include "KlrIsqlSupport.h"
#include "KlrTcpRelay.h"
#include "KlrIBFamilyTestSupport.h"
#include "uFBDomain.h"
#include "uFBProcedure.h"
#include "uFBUDF.h"
#include "uFBUser.h"
#include "uFBSchema.h"
#include "uFBTrigger.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

namespace {

using fbtest::FBServerSchema;

QString Sorted(TKLR_InterfaceList* list, const std::function<QString(IKLR_BaseInterface*)>& show) {
    QStringList items;
    for (int i = 0; i < list->Count(); ++i) items << show(list->Get(i));
    items.sort();
    return items.join(QStringLiteral(" | "));
}
QString NameOf(IKLR_BaseInterface* o) { return o->GetName(); }

// Every list of the fixture database holds its objects with their attributes
void CheckLists(TKLR_Connection* c, TFBSchema* db) {
    for (const QString& sql : klrfbtest::FBCatalogueFixtureStatements()) klrfbtest::Execute(c, sql);
    ASSERT_EQ(db->Version, klrfb::v3);

    EXPECT_EQ(Sorted(db->GetTables(), [](IKLR_BaseInterface* o) {
                  auto* t = Supports<IKLR_Table>(o);
                  return o->GetName() + QLatin1Char(':') + QString::number(int(t->GetTableType())) + QLatin1Char(':') +
                         t->GetPrimaryKeyName().remove(QRegularExpression(QStringLiteral("\\d+$")));
              }),
              QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE:%1: | Child O'Hara:%1:INTEG_ | Größe \"Q\":%1:PK Größe | "
                                "T_IDENT:%1:INTEG_ | T_PARENT:%1:PK_PARENT | T_RULES:%1:INTEG_ | T_TEMP:%2: | "
                                "ÄÖÜäöüßÀÁÂÃÅÆÇÈX:%1:")
                  .arg(int(tabNormal))
                  .arg(int(tabGlobalTemporary)));
    EXPECT_EQ(Sorted(db->GetViews(), NameOf), QStringLiteral("V_ON_VIEW | V_PARENT"));
    EXPECT_EQ(Supports<IKLR_Describable>(db->GetTables()->BySearchName(QStringLiteral("T_PARENT"), false))->GetDescription(),
              QStringLiteral("parents"));

    EXPECT_EQ(Sorted(db->GetDomains(), [](IKLR_BaseInterface* o) {
                  auto* d = Supports<IKLR_FBDomain>(o);
                  return o->GetName() + QLatin1Char(':') + d->GetDataTypeStringFull() + QLatin1Char(':') + d->GetDefault() +
                         QLatin1Char(':') + d->GetCollation();
              }),
              QStringLiteral("D_FLAG:Boolean:false: | D_GRID:array[3, 0:9] of Integer:: | D_MONEY:Numeric(15, 2):0: | "
                             "D_NAME:VarChar(30):O'Brien:UNICODE_CI"));

    EXPECT_EQ(Sorted(db->GetIndices(), [](IKLR_BaseInterface* o) {
                  auto* i = Supports<IKLR_Index>(o);
                  return o->GetName() + QLatin1Char(':') + i->GetColumnNames()->Lines().join(u',') + QLatin1Char(':') +
                         i->GetExpression() + QLatin1Char(':') + QString::number(int(i->GetSortOrder())) + QLatin1Char(':') +
                         QString::number(Supports<IKLR_Activatable>(o)->GetActive());
              }),
              QString::fromUtf8("IX Größe \"Q\":Näme::%1:1 | IX_INACTIVE:CODE::%1:0 | IX_PARENT_NAME:NAME,ID::%2:1 | "
                                "IX_PARENT_UPPER::upper(NAME):%1:1")
                  .arg(int(soAscending))
                  .arg(int(soDescending)));

    EXPECT_EQ(Sorted(db->GetTriggers(), [](IKLR_BaseInterface* o) {
                  auto* t = Supports<IKLR_FBTrigger>(o);
                  return o->GetName() + QLatin1Char(':') + t->GetRelationName() + QLatin1Char(':') +
                         QString::number(t->GetPosition()) + QLatin1Char(':') + QString::number(t->GetActive());
              }),
              QString::fromUtf8("TR Größe:Größe \"Q\":3:1 | T_PARENT_AD:T_PARENT:0:0 | T_PARENT_BI:T_PARENT:5:1"));
    auto* bi = Supports<IKLR_FBTrigger>(db->GetTriggers()->BySearchName(QStringLiteral("T_PARENT_BI"), false));
    ASSERT_TRUE(bi);
    EXPECT_EQ(bi->GetFireOperations(), (TKLR_TriggerFireOperations{tfoInsert, tfoUpdate}));

    // The identity column's generator is the server's own
    EXPECT_EQ(Sorted(db->GetSequences(), NameOf), QStringLiteral("G_ONE"));
    EXPECT_EQ(Sorted(db->GetExceptions(), [](IKLR_BaseInterface* o) {
                  auto* e = Supports<IKLR_Exception>(o);
                  return o->GetName() + QLatin1Char(':') + e->GetMessage() + QLatin1Char(':') +
                         Supports<IKLR_Describable>(o)->GetDescription();
              }),
              QStringLiteral("E_QUOTE:It's gone:a quote"));

    EXPECT_EQ(Sorted(db->GetRoles(), [](IKLR_BaseInterface* o) {
                  return o->GetName() + QLatin1Char(':') + QString::number(Supports<IKLR_Role>(o)->GetSystemRole());
              }),
              QStringLiteral("PUBLIC:1 | RDB$ADMIN:1 | R_READER:0"));

    // Constraints: the primary keys, the check once, the unique key and the foreign key to it
    QStringList constraints;
    TKLR_InterfaceList* all = db->GetConstraints();
    for (int i = 0; i < all->Count(); ++i)
        if (!all->Get(i)->GetName().startsWith(QLatin1String("INTEG_"))) constraints << all->Get(i)->GetName();
    constraints.sort();
    EXPECT_EQ(constraints, (QStringList{"CK_CHILD", "FK_CHILD", klrfbtest::FixtureUmlautKey(), "PK_PARENT", "UQ_PARENT"}));
    EXPECT_EQ(db->GetCheckConstraints()->Count(), 1);
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(db->GetForeignKeyConstraints()->BySearchName(QStringLiteral("FK_CHILD"), false));
    ASSERT_TRUE(fk);
    EXPECT_EQ(fk->GetRefRelationName(), QStringLiteral("T_PARENT"));
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), QStringList{"CODE"});
    EXPECT_EQ(fk->GetDeleteRule(), rrCascade);
    EXPECT_EQ(fk->GetUpdateRule(), rrSetNULL);
    auto* pk = Supports<IKLR_UniqueConstraint>(db->GetPrimaryKeyConstraints()->BySearchName(QStringLiteral("PK_PARENT"), false));
    ASSERT_TRUE(pk);
    EXPECT_EQ(pk->GetColumnNames()->Lines(), QStringList{"ID"});

    // Procedures: the standalone P1 without the parameter of the packaged PK1.P1; the parameters'
    // own defaults without their "=" or DEFAULT
    EXPECT_EQ(Sorted(db->GetStoredProcedures(), [](IKLR_BaseInterface* o) {
                  auto* p = dynamic_cast<TFBProcedure*>(o->GetImplementor());
                  QStringList names;
                  for (auto* list : {p->GetInputParams(), p->GetOutputParams()})
                      for (int i = 0; i < list->Count(); ++i)
                          names << list->Get(i)->GetName() + QLatin1Char('=') + list->Get(i)->GetParamDefault();
                  return o->GetName() + QLatin1Char(':') + names.join(u',');
              }),
              QStringLiteral("P1:A= | P_CALLEE:A=5,B='it''s',C=true,R= | P_CALLER:R="));
    EXPECT_EQ(Supports<IKLR_Describable>(db->GetStoredProcedures()->BySearchName(QStringLiteral("P_CALLEE"), false))->GetDescription(),
              QStringLiteral("it's called"));
    // External functions: ib_udf's and fbudf's, not the PSQL function
    EXPECT_EQ(Sorted(db->GetExternalFunctions(), [](IKLR_BaseInterface* o) {
                  auto* f = dynamic_cast<TFBUDF*>(o->GetImplementor());
                  return o->GetName() + QLatin1Char(':') + f->GetModuleName() + QLatin1Char(':') + f->GetEntryPoint() +
                         QLatin1Char(':') + QString::number(f->GetInputArguments().size());
              }),
              QStringLiteral("ADDDAY:fbudf:addDay:2 | STRLEN:ib_udf:IB_UDF_strlen:1"));

    // The grantables: the tables, views and procedures
    EXPECT_EQ(Sorted(db->GetGrantables(), NameOf),
              QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE | Child O'Hara | Größe \"Q\" | P1 | P_CALLEE | P_CALLER | "
                                "T_IDENT | T_PARENT | T_RULES | T_TEMP | V_ON_VIEW | V_PARENT | ÄÖÜäöüßÀÁÂÃÅÆÇÈX"));
}

TEST_F(FBServerSchema, EveryListHoldsTheDatabasesObjects) {
    TKLR_Connection* c = NewDatabase(3);
    CheckLists(c, Connect(c));
}

TEST(FBEmbeddedCatalogue, EveryListHoldsTheDatabasesObjects) {
    fbtest::OnEmbeddedDatabase(QStringLiteral("fbcat_lists.fdb"), [](TKLR_Connection* c, TFBSchema* db) { CheckLists(c, db); });
}

// The InterBase module's catalogue fixture: every list loads; what the model cannot hold (the
// package, the PSQL function, the ON CONNECT trigger, the identity generator) is left out, and
// the multi-event trigger and the identity column's table are listed
TEST_F(FBServerSchema, TheSharedCatalogueFixtureLoadsWhole) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::RunCatalogueFixture(c);
    TFBSchema* db = Connect(c);
    QStringList tables;
    for (int i = 0; i < db->GetTables()->Count(); ++i) tables << db->GetTables()->Get(i)->GetName();
    tables.sort();
    QStringList expected = klrfbtest::FixtureTables();
    expected.sort();
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(Sorted(db->GetViews(), NameOf), QStringLiteral("V_ORDERS"));
    EXPECT_EQ(Sorted(db->GetSequences(), NameOf), QStringLiteral("G_ORDERS"));
    EXPECT_EQ(Sorted(db->GetExceptions(), NameOf), QStringLiteral("E_FAIL"));
    const QString triggers = Sorted(db->GetTriggers(), NameOf);
    EXPECT_TRUE(triggers.contains(QLatin1String("TR_ORDERS_MULTI"))) << triggers.toStdString();
    EXPECT_FALSE(triggers.contains(QLatin1String("TR_ON_CONNECT"))) << triggers.toStdString();
    EXPECT_TRUE(db->GetIndices()->BySearchName(klrfbtest::FixtureUmlautIndex(), false));
    EXPECT_TRUE(db->GetDomains()->BySearchName(QString::fromUtf8("Dom \"Q\" Ä"), false));
    EXPECT_GT(db->GetConstraints()->Count(), 0);
    EXPECT_TRUE(db->GetRoles()->BySearchName(QStringLiteral("R_CLERK"), false));
    EXPECT_EQ(db->GetBLOBFilters()->Count(), 0);
    // The standalone P_FIVE keeps its own parameters, not those of the packaged PKG.P_FIVE
    EXPECT_EQ(Sorted(db->GetStoredProcedures(), [](IKLR_BaseInterface* o) {
                  auto* p = dynamic_cast<TFBProcedure*>(o->GetImplementor());
                  QStringList names;
                  for (auto* list : {p->GetInputParams(), p->GetOutputParams()})
                      for (int i = 0; i < list->Count(); ++i) names << list->Get(i)->GetName();
                  return o->GetName() + QLatin1Char(':') + names.join(u',');
              }),
              QStringLiteral("P_FIVE:A,B,C,X,Y | P_NONE:"));
    // The external functions, the one with a NULL argument too; not the PSQL or packaged ones
    EXPECT_EQ(Sorted(db->GetExternalFunctions(), NameOf), QStringLiteral("F3 | F_NULL"));
}

using TFakeServer = klrfbtest::TFakeServerT<TFBUser>;

// The grantees are the roles, views, procedures and triggers, and a copy of every user of the
// server; the role members are the server's users; a user added to or removed from the server's
// list is added or removed here at once
TEST_F(FBServerSchema, ServerUsersBecomeGranteesAndRoleMembersAlsoWhenAddedLater) {
    TKLR_Connection* c = NewDatabase(3);
    for (const QString& sql : klrfbtest::FBCatalogueFixtureStatements()) klrfbtest::Execute(c, sql);
    TFBSchema* db = Connect(c);
    IPtr<TFakeServer> server(new TFakeServer);
    server->AddUser(QStringLiteral("ALICE"));
    db->SetServer(server.get());
    auto names = [](TInterfaceList* list, TGranteeType type) {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantee>(list->Get(i)); g && g->GetGranteeType() == type) out << g->GetName();
        out.sort();
        return out;
    };
    TInterfaceList* grantees = db->GetGrantees();
    EXPECT_EQ(names(grantees, gtServerUser), QStringList{"ALICE"});
    EXPECT_EQ(names(grantees, gtRole), (QStringList{"PUBLIC", "RDB$ADMIN", "R_READER"}));
    EXPECT_EQ(names(grantees, gtView), (QStringList{"V_ON_VIEW", "V_PARENT"}));
    EXPECT_EQ(names(grantees, gtProcedure), (QStringList{"P1", "P_CALLEE", "P_CALLER"}));
    EXPECT_EQ(names(grantees, gtTrigger), (QStringList{klrfbtest::FixtureUmlautTrigger(), "T_PARENT_AD", "T_PARENT_BI"}));
    EXPECT_EQ(db->GetRoleMembers()->Count(), 1);

    server->AddUser(QString::fromUtf8("BJÖRN"));
    EXPECT_EQ(names(db->GetGrantees(), gtServerUser), (QStringList{"ALICE", QString::fromUtf8("BJÖRN")}));
    EXPECT_EQ(db->GetRoleMembers()->Count(), 2);
    IKLR_BaseInterface* alice = server->users.Get(0);
    server->users.DeleteItem(alice);
    FreeObject(alice->GetImplementor());
    EXPECT_EQ(names(db->GetGrantees(), gtServerUser), QStringList{QString::fromUtf8("BJÖRN")});
    ASSERT_EQ(db->GetRoleMembers()->Count(), 1);
    EXPECT_EQ(Supports<IKLR_RoleMember>(db->GetRoleMembers()->Get(0))->GetName(), QString::fromUtf8("BJÖRN"));
    db->Clear();
    schemas.clear();
}

// Routines made after their lists were read come in one by one (a name with a quote too); a
// reloaded procedure is the same object with what the server holds now; a generator loaded
// alone reads its value from the server
TEST_F(FBServerSchema, RoutinesLoadSinglyAndAReloadedProcedureKeepsItsIdentity) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create procedure P_A (X integer) returns (Y integer) as begin Y = X; suspend; end"));
    TFBSchema* db = Connect(c);
    ASSERT_EQ(db->GetStoredProcedures()->Count(), 1);
    ASSERT_EQ(db->GetExternalFunctions()->Count(), 0);
    ASSERT_EQ(db->GetSequences()->Count(), 0);
    klrfbtest::Execute(c, QStringLiteral("create procedure \"P'Q\" (A varchar(5) = 'x') as begin end"));
    klrfbtest::Execute(c, QStringLiteral("declare external function \"F'Q\" integer returns integer by value "
                                         "entry_point 'IB_UDF_abs' module_name 'ib_udf'"));
    klrfbtest::Execute(c, QStringLiteral("create generator G_LATE"));
    klrfbtest::Execute(c, QStringLiteral("set generator G_LATE to 7"));
    db->LoadSchemaObject(QStringLiteral("P'Q"), otStoredProcedure);
    db->LoadSchemaObject(QStringLiteral("F'Q"), otExternalFunction);
    db->LoadSchemaObject(QStringLiteral("G_LATE"), otSequence);
    auto* quoted = dynamic_cast<TFBProcedure*>(db->GetStoredProcedures()->BySearchName(QStringLiteral("P'Q"), false)->GetImplementor());
    ASSERT_TRUE(quoted);
    ASSERT_EQ(quoted->GetInputParams()->Count(), 1);
    EXPECT_EQ(quoted->GetInputParams()->Get(0)->GetParamDefault(), QStringLiteral("'x'"));
    EXPECT_TRUE(db->GetExternalFunctions()->BySearchName(QStringLiteral("F'Q"), false));
    auto* late = Supports<IKLR_Sequence>(db->GetSequences()->BySearchName(QStringLiteral("G_LATE"), false));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->GetCurrentValue(), 7);

    IKLR_BaseInterface* listed = db->GetStoredProcedures()->BySearchName(QStringLiteral("P_A"), false);
    ASSERT_TRUE(listed);
    klrfbtest::Execute(c, QStringLiteral("alter procedure P_A (X integer, Z integer = 2) returns (Y integer) as begin Y = X + Z; "
                                         "suspend; end"));
    db->ReloadSchemaObject(Supports<IKLR_SchemaObject>(listed));
    EXPECT_EQ(db->GetStoredProcedures()->BySearchName(QStringLiteral("P_A"), false), listed) << "the same object";
    auto* p = dynamic_cast<TFBProcedure*>(listed->GetImplementor());
    ASSERT_EQ(p->GetInputParams()->Count(), 2);
    EXPECT_EQ(p->GetInputParams()->Get(1)->GetParamDefault(), QStringLiteral("2"));
    EXPECT_EQ(p->GetOutputParams()->Count(), 1);
    EXPECT_EQ(db->GetStoredProcedures()->Count(), 2);
}

// A name of 31 bytes is taken; one of 32 bytes (16 two-byte letters, within the 31 characters
// the model counts) is refused by the server, whose error reaches the caller as it is, and
// nothing of it is listed
TEST_F(FBServerSchema, ANameOf32BytesIsRefusedWithTheServersError) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* db = Connect(c);
    ASSERT_EQ(db->GetTables()->Count(), 0);
    ASSERT_EQ(klrfbtest::Fixture31Bytes().toUtf8().size(), 31);
    ASSERT_EQ(klrfbtest::Fixture32Bytes().toUtf8().size(), 32);
    EXPECT_LE(klrfbtest::Fixture32Bytes().size(), db->GetMaxIdentifierLength(otTable));
    for (const QString& name : {klrfbtest::Fixture31Bytes(), klrfbtest::Fixture32Bytes()}) {
        const QString error = klrtest::Raised([&] {
            klrfbtest::Execute(c, QStringLiteral("create table %1 (X integer)").arg(klrfbtest::Delimited(name)));
            db->LoadSchemaObject(name, otTable);
        });
        if (name == klrfbtest::Fixture31Bytes()) {
            EXPECT_EQ(error, QStringLiteral("(nothing raised)"));
            EXPECT_TRUE(db->GetTables()->BySearchName(name, false));
        } else {
            EXPECT_TRUE(error.contains(QLatin1String("Name longer than database column size"))) << error.toStdString();
            EXPECT_FALSE(db->GetTables()->BySearchName(name, false));
        }
    }
    EXPECT_EQ(db->GetTables()->Count(), 1);
}

// The server's extract of a database with what depends on the file and the server's own names
// (INTEG_n, RDB$n, RDB$PRIMARYn, RDB$FOREIGNn) made alike
QString NormalisedExtract(const QString& file) {
    QStringList lines = klrfbtest::IsqlExtractLines(file);
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("CREATE DATABASE")); });
    static const QRegularExpression generated(QStringLiteral("\\b(INTEG_|RDB\\$PRIMARY|RDB\\$FOREIGN|RDB\\$)\\d+\\b"));
    return lines.join(u'\n').replace(generated, QStringLiteral("\\1n"));
}

// The whole extracted script of the fixture (descriptions and grants included, every procedure's
// header before any body) run into a second, empty database of the same dialect and character
// set gives a copy that the server's own extract cannot tell from the original; the generator
// values agree. The fixture's objects the model does not hold are left out of the original.
TEST_F(FBServerSchema, TheExtractedScriptMakesACopyTheServersExtractCannotTellApart) {
    if (klrfbtest::IsqlPath().isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
    TKLR_Connection* c = NewDatabase(3);
    static const QRegularExpression unheld(QStringLiteral("package|F_PSQL|on connect|identity"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The stored texts in the forms the model writes them (the DEFAULT word, a default without
    // "=", a trigger's AS on a line of its own), so that the extracts compare what was read
    const auto inModelForms = [](QString sql) {
        return sql.replace(QLatin1String(" default "), QLatin1String(" DEFAULT "))
            .replace(QLatin1String(" = 5"), QLatin1String(" DEFAULT 5"))
            .replace(QLatin1String(" as begin"), QLatin1String(" AS\nbegin"));
    };
    for (const QString& sql : klrfbtest::FBCatalogueFixtureStatements())
        if (!sql.contains(unheld)) klrfbtest::Execute(c, inModelForms(sql));
    TFBSchema* db = Connect(c);
    // A generator's value goes into the script once it has been read
    for (int i = 0; i < db->GetSequences()->Count(); ++i) Supports<IKLR_Sequence>(db->GetSequences()->Get(i))->GetCurrentValue();
    const QString script =
        klrfbtest::ExtractAll(db, {meoScript, meoGrants, meoObjectDescription, meoViewDependenciesTracking, meoSetGenerator});
    ASSERT_FALSE(script.isEmpty());
    TKLR_Connection* copy = NewDatabase(3);
    try {
        klrfbtest::RunScriptParts(copy, script);
    } catch (const Exception& e) {
        FAIL() << e.Message().toStdString() << "\n" << script.toStdString();
    }
    const auto value = [](TKLR_Connection* on) {
        std::unique_ptr<TFBSchema, void (*)(TFBSchema*)> s(new TFBSchema, [](TFBSchema* x) { FreeObject(x); });
        s->SetConnection(on);
        auto* g = Supports<IKLR_Sequence>(s->GetSequences()->BySearchName(QStringLiteral("G_ONE"), false));
        return g ? g->GetCurrentValue() : -1;
    };
    EXPECT_EQ(value(copy), value(c));
    EXPECT_EQ(value(c), 42);
    const QString original = NormalisedExtract(c->GetDatabaseName()), again = NormalisedExtract(copy->GetDatabaseName());
    EXPECT_TRUE(original.contains(QLatin1String("GRANT SELECT ON V_PARENT TO PUBLIC"))) << original.toStdString();
    EXPECT_EQ(again.toStdString(), original.toStdString()) << script.toStdString();
}

// A new database: every list empty but the server's own role and PUBLIC; its system tables are listed
TEST_F(FBServerSchema, AnEmptyDatabaseHasEmptyLists) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* db = Connect(c);
    for (TKLR_InterfaceList* l : {db->GetTables(), db->GetViews(), db->GetIndices(), db->GetDomains(), db->GetTriggers(),
                                  db->GetSequences(), db->GetExceptions(), db->GetConstraints(), db->GetBLOBFilters()})
        EXPECT_EQ(l->Count(), 0) << l->ObjectType();
    EXPECT_GT(db->GetSystemTables()->Count(), 0);
    EXPECT_EQ(Sorted(db->GetRoles(), NameOf), QStringLiteral("PUBLIC | RDB$ADMIN"));
}

// Objects made after the lists were read come in one by one, quotes and non-ASCII names
// included; a reloaded index is the same object with what the server holds now
TEST_F(FBServerSchema, SingleObjectsLoadAndAnIndexReloadKeepsItsIdentity) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* db = Connect(c);
    klrfbtest::Execute(c, QStringLiteral("create table T_A (ID integer, NAME varchar(20))"));
    klrfbtest::Execute(c, QStringLiteral("create index IX_A on T_A (ID)"));
    for (TKLR_InterfaceList* l : {db->GetTables(), db->GetIndices(), db->GetDomains(), db->GetSequences(), db->GetExceptions(),
                                  db->GetTriggers(), db->GetConstraints()})
        ASSERT_TRUE(l);
    klrfbtest::Execute(c, QStringLiteral("create table \"Zoë's table\" (X integer not null, constraint \"UQ 'z'\" unique (X))"));
    klrfbtest::Execute(c, QStringLiteral("create domain \"D'Q\" integer"));
    klrfbtest::Execute(c, QStringLiteral("create generator \"G'Q\""));
    klrfbtest::Execute(c, QStringLiteral("create exception \"E'Q\" 'x'"));
    klrfbtest::Execute(c, QStringLiteral("create trigger \"T'Q\" for T_A before insert as begin end"));
    db->LoadSchemaObject(QStringLiteral("Zoë's table"), otTable);
    db->LoadSchemaObject(QStringLiteral("D'Q"), otDomain);
    db->LoadSchemaObject(QStringLiteral("G'Q"), otSequence);
    db->LoadSchemaObject(QStringLiteral("E'Q"), otException);
    db->LoadSchemaObject(QStringLiteral("T'Q"), otTrigger);
    EXPECT_TRUE(db->GetTables()->BySearchName(QStringLiteral("Zoë's table"), false));
    EXPECT_TRUE(db->GetDomains()->BySearchName(QStringLiteral("D'Q"), false));
    EXPECT_TRUE(db->GetSequences()->BySearchName(QStringLiteral("G'Q"), false));
    EXPECT_TRUE(db->GetExceptions()->BySearchName(QStringLiteral("E'Q"), false));
    EXPECT_TRUE(db->GetTriggers()->BySearchName(QStringLiteral("T'Q"), false));

    IKLR_BaseInterface* listed = db->GetIndices()->BySearchName(QStringLiteral("IX_A"), false);
    ASSERT_TRUE(listed);
    klrfbtest::Execute(c, QStringLiteral("drop index IX_A"));
    klrfbtest::Execute(c, QStringLiteral("create unique descending index IX_A on T_A (NAME, ID)"));
    db->ReloadSchemaObject(Supports<IKLR_SchemaObject>(listed));
    EXPECT_EQ(db->GetIndices()->BySearchName(QStringLiteral("IX_A"), false), listed);
    auto* index = Supports<IKLR_Index>(listed);
    EXPECT_EQ(index->GetColumnNames()->Lines(), (QStringList{"NAME", "ID"}));
    EXPECT_TRUE(index->GetUnique());
    EXPECT_EQ(index->GetSortOrder(), soDescending);
    EXPECT_EQ(db->GetIndices()->Count(), 1);
}

// A catalogue read on an attachment the server has ended raises the server's error, keeps no
// half list, and the next request after reconnecting loads whole
TEST_F(FBServerSchema, AListReadOnAnEndedAttachmentRaisesAndTheNextLoadsWhole) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create table T_A (ID integer)"));
    klrfbtest::Execute(c, QStringLiteral("create table T_B (ID integer)"));
    TFBSchema* db = Connect(c);
    std::unique_ptr<TKLR_Connection> other = klrfbtest::NewServerConnection(ctFirebird, c->GetDatabaseName());
    other->Connect();
    klrfbtest::Execute(other.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
    other->Disconnect();
    const QString error = klrtest::Raised([&] { db->GetTables(); });
    EXPECT_NE(error, QStringLiteral("(nothing raised)"));
    EXPECT_FALSE(db->GetTablesFetched());
    c->Disconnect();
    c->Connect();
    db->SetConnection(c);
    EXPECT_EQ(Sorted(db->GetTables(), NameOf), QStringLiteral("T_A | T_B"));
}

// The connection is cut (a relay closes both ends) as the relations or the procedures query
// goes to the server: the getter raises the server's error, no half list stays, and after
// reconnecting the next request loads whole
TEST_F(FBServerSchema, AConnectionCutDuringAFetchRaisesAndTheNextLoadsWhole) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create table T_A (ID integer)"));
    klrfbtest::Execute(c, QStringLiteral("create table T_B (ID integer)"));
    klrfbtest::Execute(c, QStringLiteral("create procedure P_A (X integer) as begin end"));
    klrfbtest::Execute(c, QStringLiteral("create procedure P_B as begin end"));
    struct Case {
        const char* query;  // a text of the query at whose sending the connection is cut
        std::function<TKLR_InterfaceList*(TFBSchema*)> get;
        std::function<bool(TFBSchema*)> fetched;
        QString whole;
    };
    const Case cases[] = {
        {"from rdb$relations", [](TFBSchema* s) { return s->GetTables(); }, [](TFBSchema* s) { return s->GetTablesFetched(); },
         QStringLiteral("T_A | T_B")},
        {"from rdb$procedures", [](TFBSchema* s) { return s->GetStoredProcedures(); },
         [](TFBSchema* s) { return s->GetProceduresFetched(); }, QStringLiteral("P_A | P_B")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.query);
        klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
        std::unique_ptr<TKLR_Connection> viaRelay = klrfbtest::NewServerConnection(ctFirebird, c->GetDatabaseName());
        viaRelay->SetServerName(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
        viaRelay->Connect();
        TFBSchema* db = Connect(viaRelay.get());
        std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctFirebird));
        monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& text) {
            if (text.contains(QLatin1String(k.query))) relay.Cut();
        };
        const QString error = klrtest::Raised([&] { k.get(db); });
        monitor.reset();
        EXPECT_NE(error, QStringLiteral("(nothing raised)"));
        EXPECT_FALSE(k.fetched(db)) << "no half list";
        try {
            viaRelay->Disconnect();
        } catch (const Exception&) {
        }
        viaRelay->SetServerName(klrfbtest::ServerName());
        viaRelay->Connect();
        db->SetConnection(viaRelay.get());
        EXPECT_EQ(Sorted(k.get(db), NameOf), k.whole);
        schemas.pop_back();
        viaRelay->Disconnect();
    }
}

}  // namespace
