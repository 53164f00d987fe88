// A migration between two databases of the test's own on the Firebird test server: the source
// built from the catalogue fixture and read through the InterBase object module, migrated with
// the base migrator into an empty database, whose objects are then created there. Firebird's own
// extraction of both databases must agree except for what a migration does not carry. Then the
// same run with the target reached through a relay that is cut part way.
#include <gtest/gtest.h>

#include "KlrIBCatalogueFixture.h"
#include "KlrIsqlSupport.h"
#include "KlrTcpRelay.h"
#include "SmServerSupport.h"
#include "uIBSDatabase.h"
#include "uSchemaMigrationGeneral.h"

KLR_FB_TEST_PROGRAM();

namespace {

std::string Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// The kinds read from the source and handed to the migrator
const TKLR_ObjectType kKinds[] = {otDomain,          otTable,    otView,      otIndex,      otTrigger,
                                  otStoredProcedure, otSequence, otException, otConstraint, otStoredFunction, otRole};

class MigrationServer : public smtest::TwoServerDatabases {
protected:
    MigrationServer() : TwoServerDatabases("_target") {}
    void TearDown() override {
        DestroyListAndItems(results);
        TwoServerDatabases::TearDown();
    }
    // Every object of the migrated kinds of the source, migrated into the target schema
    void Migrate(IKLR_Schema* source, IKLR_Schema* target) {
        TKLR_InterfaceList list(otUnknown);
        for (TKLR_ObjectType k : kKinds) {
            IInterfaceList all = source->GetSession()->GetAllObjects(k);
            for (int i = 0; i < all->Count(); ++i) {
                // The key goes with its table
                if (Supports<IKLR_PrimaryKeyConstraint>(all->Get(i))) continue;
                list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
            }
        }
        objectCount = list.Count();
        migrator.MigrateSchema(source, target, &list, results,
                               {moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers, moSequenceCopyValue},
                               nullptr, nullptr, map, messages);
    }
    // "level text" of every message that is not a plain one
    QStringList Problems() const {
        QStringList out;
        for (const auto& m : messages)
            for (int i = 0; m && i < m->Count(); ++i)
                if (m->Level(i) != mlMessage) out << QString::number(int(m->Level(i))) + QLatin1Char(' ') + m->Strings(i);
        return out;
    }
    QStringList MessagesMatching(const QString& text) const {
        QStringList out;
        for (const auto& m : messages)
            for (int i = 0; m && i < m->Count(); ++i)
                if (m->Strings(i).contains(text)) out << m->Strings(i);
        return out;
    }

    TDefaultSchemaMigrator migrator;
    TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
    TMigrationMessageList messages;
    TObjIndexToMessageMap map;
    int objectCount = 0;
};

}  // namespace

TEST_F(MigrationServer, TheFixtureMigratedIntoAnEmptyDatabaseExtractsAlike) {
    klrfbtest::RunCatalogueFixture(conn.get());
    // Names with quotes, letters beyond ASCII and of the longest length
    const QString longName = QStringLiteral("KLR_MIG_THIRTY_ONE_CHARACTERS_X");
    ASSERT_EQ(longName.size(), 31);
    Run(QStringLiteral("create table %1 (A integer not null, \"B \"\"q\"\" ß\" varchar(5) default 'x', "
                       "constraint PK_%2 primary key (A))")
            .arg(longName, longName.left(28)));
    Run(QStringLiteral("create sequence G_VALUE"));
    Run(QStringLiteral("set generator G_VALUE to 41"));
    IKLR_Schema* source = Open(conn.get());
    IKLR_Schema* target = Open(conn2.get());
    Migrate(source, target);
    // Names the target delimits as the source does are reported, nothing else
    QStringList warnings = Problems();
    for (const QString& w : warnings) EXPECT_TRUE(w.endsWith(QLatin1String("has become a delimited identifier."))) << w.toStdString();
    EXPECT_EQ(warnings.size(), 7) << Joined(warnings);
    const int made = results->Count();
    EXPECT_GT(made, 30);
    QStringList progress;
    CreateObjects(results, messages, conn2.get(), map,
                  [&](TCustomSchemaMigrator* sender, const QString& msg, int current, int max) {
                      EXPECT_EQ(sender, nullptr);
                      EXPECT_EQ(max, made);
                      progress << QStringLiteral("%1 %2").arg(current).arg(msg);
                  });
    EXPECT_EQ(Joined(Problems()), Joined(warnings)) << "every object created";
    EXPECT_EQ(MessagesMatching(QStringLiteral("Successfully created object (")).size(), made + 2)
        << "procedures count twice";
    EXPECT_EQ(progress.size(), made + 2);

    const QStringList want = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file));
    const QStringList got = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2));
    ASSERT_GT(want.size(), 40);
    // What the source holds that a migration with the base migrator does not carry
    smtest::ExpectExactly(smtest::Missing(want, got),
                  {{"declare external function f3", "the base migrator copies no attributes of external functions"},
                   {"declare external function f_null", "the same"},
                   {"create domain d_array as integer[3, 0:4];", "array bounds are no common attribute of domains"},
                   {"create table t_ident (id integer generated by default as identity", "the module has no identity columns"},
                   {"create trigger \"tr größe\" for \"größe \"\"q\"\"\" inactive after delete position 1", "trigger positions are no common attribute"},
                   {"create trigger tr_orders_bi for orders active before insert position 5", "the same"},
                   {"create or alter function f_psql", "functions of PSQL are unknown to the module"},
                   {"alter function f_psql", "the same"},
                   {"create package pkg", "packages are unknown to the module"},
                   {"create package body pkg", "the same"},
                   {"create trigger tr_on_connect", "database triggers are unknown to the module"},
                   {"create trigger tr_orders_multi", "the module does not list triggers of several events"},
                   {"create index ix_my_rdb", "the module does not list this index"},
                   {"create role r_clerk", "roles are not migrated"},
                   {"grant r_clerk to klr_member", "grants are not migrated"},
                   {"alter table item_ref add constraint fk_item_ref", "comes back with its rules written out (below)"},
                   {"alter table orders add constraint fk_orders_customer", "the same"},
                   {"alter table orders add constraint fk_orders_parent", "the same"},
                   {"create table orders (", "comes back with the domain's default on its column (below)"}},
                  "source only");
    // What the target holds in place of those
    smtest::ExpectExactly(smtest::Missing(got, want),
                  {{"create domain d_array as integer;", "without its bounds"},
                   {"create table t_ident (id integer not null,", "without identity"},
                   {"create trigger \"tr größe\" for \"größe \"\"q\"\"\" inactive after delete position 0", "at position 0"},
                   {"create trigger tr_orders_bi for orders active before insert position 0", "at position 0"},
                   {"alter table item_ref add constraint fk_item_ref foreign key (r1, r2, r3) references item_key (k1, k2, k3) on update cascade on delete no action;",
                    "the module writes the default rule as NO ACTION, which the server treats as RESTRICT"},
                   {"alter table orders add constraint fk_orders_customer foreign key (cust_id, cust_region) references customer (id, region) on update no action on delete cascade;", "the same"},
                   {"alter table orders add constraint fk_orders_parent foreign key (parent_id) references orders (id) on update no action on delete no action;", "the same"},
                   {"create table orders (id integer not null, cust_id integer, cust_region char(2), amount d_default default 0,",
                    "the module reads a domain's default as the column's own"}},
                  "target only");
    // The sequence's value comes with it
    std::swap(conn, conn2);
    EXPECT_EQ(Value(QStringLiteral("select gen_id(G_VALUE, 0) from rdb$database")), QStringLiteral("41"));
    std::swap(conn, conn2);
}

// The target's connection cut after the tenth object: one error on the object being created,
// the run ended there, nothing recorded for the objects after it
TEST_F(MigrationServer, ATargetConnectionLostMidRunEndsTheRunWithOneError) {
    klrfbtest::RunCatalogueFixture(conn.get());
    IKLR_Schema* source = Open(conn.get());
    IKLR_Schema* target = Open(conn2.get());
    Migrate(source, target);
    ASSERT_GT(results->Count(), 15);
    const auto success = [&] { return MessagesMatching(QStringLiteral("Successfully created object (")).size(); };
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    std::unique_ptr<TKLR_Connection> cut = klrfbtest::NewServerConnection(ctInterBase, file2);
    cut->SetServerName(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    cut->Connect();
    int calls = 0;
    CreateObjects(results, messages, cut.get(), map, [&](TCustomSchemaMigrator*, const QString& msg, int, int) {
        ++calls;
        if (msg.startsWith(QLatin1String("Successfully created object")) && success() == 10) relay.Cut();
    });
    EXPECT_EQ(success(), 10);
    const QStringList lost = MessagesMatching(QStringLiteral("Connection to the target database lost."));
    ASSERT_EQ(lost.size(), 1) << Joined(Problems());
    QStringList errors;
    for (const QString& p : Problems())
        if (p.startsWith(QLatin1String("2 "))) errors << p;
    EXPECT_EQ(errors.size(), 1) << Joined(errors);
    EXPECT_EQ(calls, 11) << "ten objects and the failed one";
    EXPECT_FALSE(cut->GetConnected());
}

// The target's own ORDERS, which the run was not told of (no names looked up first): its CREATE
// fails, nothing more of it runs (its description would go to the user's table), and what
// belongs to it is skipped, each with the reason; the user's table keeps its definition,
// description and rows, and the run's totals say so
TEST_F(MigrationServer, ACreateThatFailsOnTheTargetsOwnTableRunsNothingMoreAndSkipsWhatBelongsToIt) {
    klrfbtest::RunCatalogueFixture(conn.get());
    Run(QStringLiteral("comment on table ORDERS is 'the source''s orders'"));
    for (const char* sql : {"create table ORDERS (ID integer not null, AMOUNT integer, NOTE varchar(50), PARENT_ID integer, "
                            "constraint PK_MINE primary key (ID))",
                            "comment on table ORDERS is 'mine'", "insert into ORDERS (ID, AMOUNT, NOTE) values (1, 10, 'first')"})
        RunOn(conn2.get(), QString::fromLatin1(sql));
    const auto orders = [&] {
        std::swap(conn, conn2);
        QStringList state;
        for (const char* sql :
             {"select 'description ' || rdb$description from rdb$relations where rdb$relation_name = 'ORDERS'",
              "select 'column ' || trim(rdb$field_name) || ' ' || rdb$field_position from rdb$relation_fields "
              "where rdb$relation_name = 'ORDERS' order by 1",
              "select 'index ' || trim(rdb$index_name) from rdb$indices where rdb$relation_name = 'ORDERS' order by 1",
              "select 'constraint ' || trim(rdb$constraint_name) from rdb$relation_constraints where rdb$relation_name = 'ORDERS' order by 1",
              "select 'trigger ' || trim(rdb$trigger_name) from rdb$triggers where rdb$relation_name = 'ORDERS' order by 1",
              "select 'row ' || ID || ' ' || AMOUNT || ' ' || NOTE from ORDERS order by ID"})
            state << Rows(QString::fromLatin1(sql));
        std::swap(conn, conn2);
        return state;
    };
    const QStringList before = orders();
    ASSERT_EQ(before.size(), 9) << Joined(before);
    IKLR_Schema* source = Open(conn.get());
    IKLR_Schema* target = Open(conn2.get());
    Migrate(source, target);
    const int made = results->Count();
    const TCreateObjectsTotals totals = CreateObjects(results, messages, conn2.get(), map, nullptr);
    EXPECT_EQ(Joined(orders()), Joined(before));
    const QStringList errors = MessagesMatching(QStringLiteral("Error while trying to create object ("));
    ASSERT_EQ(errors.size(), 1) << Joined(Problems());
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("Error while trying to create object (ORDERS)|CREATE TABLE ORDERS"), Qt::CaseInsensitive))
        << errors[0].toStdString();
    QStringList skipped = MessagesMatching(QStringLiteral("Skipped "));
    skipped.sort();
    EXPECT_EQ(Joined(skipped),
              Joined({QStringLiteral("Skipped object (FK_ORDERS_CUSTOMER): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (FK_ORDERS_PARENT): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (IX_ORDERS_AMOUNT): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (IX_ORDERS_NOTE): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (TR_ORDERS_BI): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (TR_V_ORDERS_BU): the view it belongs to (V_ORDERS) was not created."),
                      QStringLiteral("Skipped object (V_ORDERS): the table it reads (ORDERS) was not created.")}));
    EXPECT_EQ(totals.Failed, 1);
    EXPECT_EQ(totals.Skipped, 7);
    EXPECT_EQ(totals.NotTried, 0);
    EXPECT_EQ(totals.Created, made - 8);
}
