// The constraint catalogue on replayed servers of every version: the unique keys, checks and
// foreign keys listed and handed to their tables, the statements sent, a read that fails (nothing
// half-listed, the primary keys kept, read again when next asked), one constraint read again into
// the same object; what a table answers of its indices and constraints before the schema's lists
// are read; the index refresh on 6.5, 7.0 and 2005; the 2005 scenario's statements as a script.
#include <gtest/gtest.h>

#include "MSListBench.h"
#include "uKLR_Statement.h"
#include "uMSSQLCheckConstraint.h"
#include "uMSSQLColumn.h"
#include "uMSSQLFKConstraint.h"
#include "uMSSQLIndex.h"
#include "uMSSQLPKConstraint.h"

using mscols::Raised;
using msrel::TableOf;

namespace {

// The schema with its metadata cursor and its single constraint loads in reach
class TCatalogueSchema : public TMSSQLSchema {
public:
    using TMSSQLSchema::DoLoadConstraint;
    using TMSSQLSchema::DoReloadConstraint;
    using TMSSQLSchema::Getq;
};

// Another database schema on the same server, whose lists hold what the test puts there
class TOtherCatalogueSchema : public TMSSQLSchema {
protected:
    void DoGetRelations() override {}
    void DoGetConstraints() override {}
    void DoGetIndices() override {}
    void DoGetPrimaryKeyConstraints() override {}
};

class TCatalogueSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    TKLR_InterfaceList Schemas{otUnknown};
    TKLR_InterfaceList* GetSchemas() override { return &Schemas; }
};

bool Is2005(const char* version) { return QLatin1String(version) == QLatin1String("ms2005.replay"); }

// The relations, keys and indices of the version's scenario with its constraints; `before` a
// fixture whose replies come first. On 2005 the schema is O'Neil, in a session with the schema
// "Jörg's", whose table Kunden has the key PK_Kunden (Nr)
struct TCatalogueBench {
    mscols::TServer server;
    TCatalogueSession session;
    std::unique_ptr<TOtherCatalogueSchema, mstest::FreeSchema> other;
    std::unique_ptr<TCatalogueSchema, mstest::FreeSchema> schema;

    explicit TCatalogueBench(const char* version, const char* before = nullptr) : server(version, "relations.replay") {
        for (const char* fixture : {"primarykeys.replay", "relcolumns.replay", "domains.replay", before, "indices.replay", "constraint_lists.replay"})
            if (fixture) server.replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(fixture));
        if (QLatin1String(version) == QLatin1String("ms70.replay")) server.replay->Load(QStringLiteral("klro_mssql/fixtures/constraint_lists70.replay"));
        if (QLatin1String(version) == QLatin1String("ms2000.replay"))
            server.replay->Load(QStringLiteral("klro_mssql/fixtures/constraint_lists2000.replay"));
        schema = server.Schema<TCatalogueSchema>(Is2005(version) ? QStringLiteral("O'Neil") : QString());
        if (Is2005(version)) MakeOtherSchema();
        server.replay->ClearLog();
    }
    ~TCatalogueBench() {
        session.Schemas.Clear();
        schema->SetSession(nullptr);
        if (other) other->SetSession(nullptr);
    }

    void MakeOtherSchema() {
        other = server.Schema<TOtherCatalogueSchema>(QStringLiteral("Jörg's"));
        auto* kunden = dynamic_cast<TMSSQLTable*>(other->CreateSchemaObject(otTable)->GetImplementor());
        auto* nr = new TMSSQLColumn;
        nr->Loading();
        nr->SetName(QStringLiteral("Nr"));
        nr->SetDatatype(dtInt32);
        nr->Loaded();
        kunden->AddColumn(nr);
        kunden->Loading();
        kunden->SetName(QStringLiteral("Kunden"));
        kunden->SetOwnerName(QStringLiteral("Jörg's"));
        kunden->SetID(9001);
        kunden->Loaded();
        other->AddSchemaObject(kunden);
        auto* key = dynamic_cast<TMSSQLPrimaryKeyConstraint*>(other->CreateConstraintObject(ctPrimaryKeyConstraint)->GetImplementor());
        key->Loading();
        key->SetName(QStringLiteral("PK_Kunden"));
        key->SetRelation(kunden);
        key->SetColumnNames(KStringList(QStringList{QStringLiteral("Nr")}));
        kunden->TakePrimaryKey(key);
        key->Loaded();
        other->AddSchemaObject(key);
        session.Schemas.Add(schema.get());
        session.Schemas.Add(other.get());
        schema->SetSession(&session);
        other->SetSession(&session);
    }

    TMSSQLTable* Table(int64_t id) { return TableOf(schema->GetTables(), id); }
    QStringList Sent() { return server.replay->Statements(); }
};

QString Flags(IKLR_BaseInterface* item) {
    QString out;
    if (auto* ms = dynamic_cast<IKLR_MSConstraint*>(item); ms && ms->GetCheckExistingRows()) out += QStringLiteral(" check");
    if (auto* r = dynamic_cast<IKLR_MSReplicationProps*>(item); r && r->GetNotForReplication()) out += QStringLiteral(" nfr");
    return out;
}

QString Joined(const KStringList* names) { return names->Lines().join(QStringLiteral(", ")); }

// A constraint as "<kind> <owner>.<table>.<name> ..." with what its kind has
QString ConstraintText(IKLR_BaseInterface* item) {
    auto* c = dynamic_cast<IKLR_Constraint*>(item);
    auto* table = dynamic_cast<IKLR_SchemaObject*>(c->GetRelation());
    const QString head = (table ? table->GetQualifiedName() : QStringLiteral("-")) + QLatin1Char('.') + c->GetName();
    if (auto* fk = dynamic_cast<IKLR_ForeignKeyConstraint*>(item))
        return QStringLiteral("FK %1 (%2) -> %3|%4.%5 (%6) %7/%8%9")
            .arg(head, Joined(fk->GetReferringColumnNames()), fk->GetRefRelationSchemaName(), fk->GetRefRelationName(), fk->GetRefConstraintName(),
                 Joined(fk->GetReferredColumnNames()), klrms::GetStringFromReferentialRule(fk->GetUpdateRule()),
                 klrms::GetStringFromReferentialRule(fk->GetDeleteRule()), Flags(item));
    if (auto* check = dynamic_cast<IKLR_CheckConstraint*>(item)) return QStringLiteral("CK %1 %2%3").arg(head, check->GetCheckSource(), Flags(item));
    auto* key = dynamic_cast<TMSSQLUniqueConstraint*>(item->GetImplementor());
    return QStringLiteral("%1 %2 (%3)%4 F%5")
        .arg(c->GetConstraintType() == ctPrimaryKeyConstraint ? QStringLiteral("PK") : QStringLiteral("UQ"), head, Joined(key->GetColumnNames()),
             key->GetIsClustered() ? QStringLiteral(" clustered") : QString())
        .arg(key->GetFillFactor());
}

QStringList Texts(TKLR_InterfaceList* list, bool sorted = true) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << ConstraintText(list->Get(i));
    if (sorted) out.sort();
    return out;
}

QStringList NamesOf(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->GetName();
    return out;
}

IKLR_SchemaObject* Listed(TKLR_InterfaceList* list, const char* name) {
    return dynamic_cast<IKLR_SchemaObject*>(list->ByName(QString::fromUtf8(name), QString(), false));
}

const QStringList kConstraints65 = {
    QStringLiteral("CK dbo.Cities.CK_Cities_Zip Zip like '[0-9]%' check nfr"),
    QStringLiteral("FK dbo.Cities.FK_Cities_Self (Name, Zip) -> shop|dbo.Cities.UQ Cities Name (Name, Zip) NO ACTION/NO ACTION check"),
    QStringLiteral("PK dbo.Cities.PK_Cities (ID) clustered F80"),
    QStringLiteral("UQ dbo.Cities.UQ Cities Name (Name, Zip) clustered F50"),
    QStringLiteral("UQ dbo.Cities.UQ_Cities (Zip) F0"),
};

QStringList Constraints7(bool sql2000) {
    const QString rules = sql2000 ? QStringLiteral("CASCADE/CASCADE") : QStringLiteral("NO ACTION/NO ACTION");
    QStringList out{
        QStringLiteral("CK dbo.Order Lines.CK_Lines_Qty [Qty] > 0 check"),
        QStringLiteral("CK dbo.Orders.CK_Orders_Code [Code] = 'A' or [Code] = 'B' or [Code] = N'Zürich' nfr"),
        QStringLiteral("FK dbo.Order Lines.FK Lines joe (Line, Qty) -> shop|joe.Orders.PK joe's Orders (Year, No) NO ACTION/NO ACTION check"),
        QStringLiteral("FK dbo.Order Lines.FK_Lines_Orders (Line) -> shop|dbo.Orders.PK_Orders (ID) %1 check nfr").arg(rules),
        QStringLiteral("FK dbo.Zürich.FK Zürich (Name) -> shop|dbo.Orders.UQ_Orders_Code (Code) NO ACTION/NO ACTION"),
        QStringLiteral("FK joe.Orders.FK_Orders_Zurich (Year) -> shop|dbo.Zürich.ix q'uote (Name) NO ACTION/NO ACTION check"),
        QStringLiteral("PK dbo.Orders.PK_Orders (ID) clustered F0"),
        QStringLiteral("PK dbo.Zürich.PK Zürich (Ort) clustered F0"),
        QStringLiteral("PK dbo.dtproperties.pk_dtproperties (id) clustered F0"),
        QStringLiteral("PK joe.Orders.PK joe's Orders (Year, No) F90"),
        QStringLiteral("UQ dbo.Orders.UQ_Orders_Code (Code) F0"),
        QStringLiteral("UQ dbo.Zürich.UQ Zürich's (Ort, Name) F85"),
        QStringLiteral("UQ joe.Orders.UQ_Orders_Code (Year) F0"),
    };
    out.sort();
    return out;
}

const QStringList kConstraints2005 = {
    QStringLiteral("CK O'Neil.Orders.CK_Orders_Amount [Amount]>=(0) check"),
    QStringLiteral("FK O'Neil.Orders.FK Jörg (Code) -> Jörg's|Jörg's.Kunden.PK_Kunden (Nr) NO ACTION/NO ACTION"),
    QStringLiteral("FK O'Neil.Orders.FK_Orders_Code (Code) -> O'Neil|O'Neil.Orders.UQ_Orders_Code (Code) CASCADE/SET NULL check nfr"),
    QStringLiteral("FK O'Neil.Orders.FK_Orders_PK (ID) -> O'Neil|O'Neil.Orders.PK_Orders (ID) SET DEFAULT/NO ACTION check"),
    QStringLiteral("PK O'Neil.Orders.PK_Orders (ID) F70"),
    QStringLiteral("UQ O'Neil.Orders.UQ_Orders_Code (Code) F0"),
};

}  // namespace

// Every kind per version: the primary keys copied in first, the unique keys (per table through
// sp_MStablekeys on 6.5), the checks with their text rows joined before 2005 (three rows on 7.0
// and 2000, one pair of parentheses off), the foreign keys to a primary key, a unique key and a
// unique index (the key of the referenced table where two owners have one of the name), their
// rules (cascading from 2000 on, all four on 2005), the referenced schema (2005: the other schema
// of the session); the statements sent once each
TEST(MSSQLConstraintCatalogue, ListsPerVersion) {
    struct TCase {
        const char* version;
        QStringList all;
        QStringList sent;  // a piece of each statement sent for the constraints, in order
    } const cases[] = {
        {"ms65.replay", kConstraints65,
         {QStringLiteral("EXEC sp_MStablekeys 'dbo.Cities', null, 4"), QStringLiteral("C.status&0x200000 as NotForReplication"),
          QStringLiteral("FROM sysobjects o LEFT OUTER JOIN syscomments"), QStringLiteral("con.status & 0x0F = 3 order by CONSTRAINT_NAME")}},
        {"ms70.replay", Constraints7(false),
         {QStringLiteral("c_obj.xtype IN ('UQ')"), QStringLiteral("c_obj.xtype = 'C'"), QStringLiteral("FROM sysobjects o with (readpast) LEFT OUTER JOIN"),
          QStringLiteral("c_obj.xtype IN ('F ')")}},
        {"ms2000.replay", Constraints7(true),
         {QStringLiteral("c_obj.xtype IN ('UQ')"), QStringLiteral("c_obj.xtype = 'C'"), QStringLiteral("FROM sysobjects o with (readpast) LEFT OUTER JOIN"),
          QStringLiteral("c_obj.xtype IN ('F ')")}},
        {"ms2005.replay", kConstraints2005,
         {QStringLiteral("and schema_name(o.schema_id) = 'O''Neil' order by o.name, ic.key_ordinal"),
          QStringLiteral("where c.type = 'C' and schema_name(c.schema_id) = 'O''Neil'"),
          QStringLiteral("where schema_name(t.schema_id) = 'O''Neil' order by fk.name, fkc.constraint_column_id")}},
    };
    for (const TCase& c : cases) {
        TCatalogueBench b(c.version);
        b.schema->GetTables();
        b.schema->GetIndices();
        b.server.replay->ClearLog();
        EXPECT_EQ(Texts(b.schema->GetConstraints()), c.all) << c.version;
        const QStringList sent = b.Sent();
        ASSERT_EQ(sent.size(), c.sent.size()) << c.version << sent.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < sent.size(); ++i) EXPECT_TRUE(sent[i].simplified().contains(c.sent[i])) << c.version << " " << sent[i].toStdString();
        // the kinds apart, the primary keys as read
        for (auto [list, prefix] : {std::pair{b.schema->GetUniqueConstraints(), "UQ"}, {b.schema->GetCheckConstraints(), "CK"},
                                    {b.schema->GetForeignKeyConstraints(), "FK"}, {b.schema->GetPrimaryKeyConstraints(), "PK"}})
            EXPECT_EQ(Texts(list), c.all.filter(QRegularExpression(QLatin1Char('^') + QLatin1String(prefix)))) << c.version << prefix;
        TKLR_InterfaceList* all = b.schema->GetConstraints();
        for (int i = 0; i < all->Count(); ++i) EXPECT_TRUE(dynamic_cast<IKLR_SchemaObject*>(all->Get(i))->IsClean()) << c.version;
        // asked again: nothing more read
        b.server.replay->ClearLog();
        b.schema->GetForeignKeyConstraints();
        EXPECT_TRUE(b.Sent().isEmpty()) << c.version;
    }
}

// Each table holds its own (AddConstraint): the kinds apart, the key among the constraints, the
// list in name order
TEST(MSSQLConstraintCatalogue, TablesHoldTheirConstraints) {
    TCatalogueBench b("ms2000.replay");
    TMSSQLTable* zurich = b.Table(2041058307);
    TMSSQLTable* orders = b.Table(1977058079);
    TMSSQLTable* joes = b.Table(1993058136);
    ASSERT_TRUE(zurich && orders && joes);
    EXPECT_EQ(NamesOf(zurich->GetConstraints()), (QStringList{QStringLiteral("FK Zürich"), QStringLiteral("PK Zürich"), QStringLiteral("UQ Zürich's")}));
    EXPECT_EQ(NamesOf(orders->GetConstraints()), (QStringList{QStringLiteral("CK_Orders_Code"), QStringLiteral("PK_Orders"), QStringLiteral("UQ_Orders_Code")}));
    EXPECT_EQ(NamesOf(zurich->GetUniqueConstraints()), QStringList{QStringLiteral("UQ Zürich's")});
    EXPECT_EQ(NamesOf(zurich->GetForeignKeyConstraints()), QStringList{QStringLiteral("FK Zürich")});
    EXPECT_EQ(NamesOf(orders->GetCheckConstraints()), QStringList{QStringLiteral("CK_Orders_Code")});
    EXPECT_EQ(NamesOf(joes->GetForeignKeyConstraints()), QStringList{QStringLiteral("FK_Orders_Zurich")});
    EXPECT_EQ(joes->GetPrimaryKey()->GetName(), QStringLiteral("PK joe's Orders"));
    // the schema's objects, not copies
    EXPECT_EQ(zurich->GetUniqueConstraints()->Get(0), b.schema->GetUniqueConstraints()->ByName(QStringLiteral("UQ Zürich's"), QString(), false));
}

// A stored table asked first reads the schema's lists: its indices (the schema's index list read
// then) and its constraints
TEST(MSSQLConstraintCatalogue, ATableAskedFirstReadsTheSchemasLists) {
    TCatalogueBench b("ms70.replay");
    TMSSQLTable* orders = b.Table(1977058079);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(b.schema->List(TKLR_Schema::lkIndices), nullptr);
    EXPECT_EQ(NamesOf(orders->GetIndices()), QStringList{QStringLiteral("ix_date")});
    EXPECT_NE(b.schema->List(TKLR_Schema::lkIndices), nullptr);
    EXPECT_EQ(b.schema->List(TKLR_Schema::lkConstraints), nullptr);
    EXPECT_EQ(NamesOf(orders->GetUniqueConstraints()), QStringList{QStringLiteral("UQ_Orders_Code")});
    EXPECT_NE(b.schema->List(TKLR_Schema::lkConstraints), nullptr);
}

// A foreign key of a schema the session does not list, and one whose key is nowhere: named
TEST(MSSQLConstraintCatalogue, AForeignKeyWhoseTargetIsMissingIsNamed) {
    TCatalogueBench b("ms2005.replay");
    b.session.Schemas.Clear();
    EXPECT_EQ(Raised([&] { b.schema->GetConstraints(); }),
              QStringLiteral("Cannot find target schema \"Jörg's\" in the list of schemas for constraint \"FK Jörg\" on table \"Orders\"."));
    EXPECT_EQ(b.schema->List(TKLR_Schema::lkForeignKeyConstraints), nullptr);
    // the other schema without a key or index of the name
    b.session.Schemas.Add(b.schema.get());
    b.session.Schemas.Add(b.other.get());
    IKLR_PrimaryKeyConstraint* key = dynamic_cast<IKLR_Table*>(b.other->GetTables()->Get(0))->GetPrimaryKey();
    key->Loading();
    key->SetName(QStringLiteral("PK_Kunden_2"));
    key->Loaded();
    EXPECT_EQ(Raised([&] { b.schema->GetConstraints(); }), QStringLiteral("Internal error: cannot fetch FK data, target constraint \"PK_Kunden\" not found."));
    EXPECT_FALSE(b.schema->Getq()->GetActive());
}

// An error reply on the foreign keys: the read raises with the cursor closed, no constraint list
// stays, the primary keys do; the next question (of the table that asked, or of another) reads
// again and the tables hold each constraint once
TEST(MSSQLConstraintCatalogue, AFailedReadLeavesNothingAndIsReadAgain) {
    TCatalogueBench b("ms2000.replay", "constraint_failures.replay");
    TMSSQLTable* zurich = b.Table(2041058307);
    TMSSQLTable* lines = b.Table(2009058193);
    ASSERT_TRUE(zurich && lines);
    EXPECT_NE(Raised([&] { zurich->GetConstraints(); }).indexOf(QStringLiteral("deadlock victim")), -1);
    EXPECT_FALSE(b.schema->Getq()->GetActive());
    for (TKLR_Schema::TListKind kind : {TKLR_Schema::lkConstraints, TKLR_Schema::lkUniqueConstraints, TKLR_Schema::lkCheckConstraints,
                                        TKLR_Schema::lkForeignKeyConstraints})
        EXPECT_EQ(b.schema->List(kind), nullptr);
    EXPECT_EQ(b.schema->GetPrimaryKeyConstraints()->Count(), 4);
    EXPECT_EQ(zurich->GetPrimaryKey()->GetName(), QStringLiteral("PK Zürich"));
    b.server.replay->ClearLog();
    EXPECT_EQ(NamesOf(zurich->GetConstraints()), (QStringList{QStringLiteral("FK Zürich"), QStringLiteral("PK Zürich"), QStringLiteral("UQ Zürich's")}));
    EXPECT_EQ(b.Sent().filter(QStringLiteral("c_obj.xtype IN ('F ')")).size(), 1);
    EXPECT_EQ(NamesOf(lines->GetForeignKeyConstraints()), (QStringList{QStringLiteral("FK Lines joe"), QStringLiteral("FK_Lines_Orders")}));
    EXPECT_EQ(Texts(b.schema->GetConstraints()), Constraints7(true));
}

// 6.5: an sp_MStablekeys call refused leaves the cursor closed, so the next read of the schema
// runs; the table's name is a literal with its quotes doubled
TEST(MSSQLConstraintCatalogue, SQLServer65KeysPerTable) {
    {
        TCatalogueBench b("ms65.replay", "constraint_failures.replay");
        b.schema->GetTables();
        EXPECT_EQ(Raised([&] { b.schema->GetConstraints(); }), QStringLiteral("Could not find stored procedure 'sp_MStablekeys'."));
        EXPECT_FALSE(b.schema->Getq()->GetActive());
        EXPECT_EQ(Texts(b.schema->GetConstraints()), kConstraints65);
    }
    TCatalogueBench b("ms65.replay");
    TMSSQLTable* cities = b.Table(16003088);
    cities->Loading();
    cities->SetName(QStringLiteral("Bob's"));
    cities->Loaded();
    b.server.replay->ClearLog();
    EXPECT_NE(Raised([&] { b.schema->GetConstraints(); }).indexOf(QStringLiteral("EXEC sp_MStablekeys 'dbo.Bob''s', null, 4")), -1);
    EXPECT_FALSE(b.schema->Getq()->GetActive());
}

// A reload reads the unique key or foreign key again into the same object (the server's columns,
// clustered flag, fill factor and rules taken); a check or a primary key is left as it is (nothing
// read, nothing emptied); a table or a constraint not listed: nothing read, nothing raised
TEST(MSSQLConstraintCatalogue, ReloadFillsTheSameObject) {
    TCatalogueBench b("ms2000.replay");
    TKLR_InterfaceList* all = b.schema->GetConstraints();
    IKLR_SchemaObject* unique = Listed(all, "UQ Zürich's");
    IKLR_SchemaObject* fk = Listed(all, "FK_Lines_Orders");
    ASSERT_TRUE(unique && fk);
    b.server.replay->ClearLog();
    b.schema->ReloadSchemaObject(unique);
    b.schema->ReloadSchemaObject(fk);
    const QStringList sent = b.Sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].simplified().endsWith(QStringLiteral("and c_obj.name = 'UQ Zürich''s' and t_obj.name = 'Zürich' ORDER BY i.name, v.number")));
    EXPECT_TRUE(sent[1].simplified().endsWith(
        QStringLiteral("and c_obj.name = 'FK_Lines_Orders' and t_obj.name = 'Order Lines' order by CONSTRAINT_NAME, ORDINAL_POSITION")));
    EXPECT_EQ(Listed(all, "UQ Zürich's"), unique);
    EXPECT_EQ(ConstraintText(unique), QStringLiteral("UQ dbo.Zürich.UQ Zürich's (Name) clustered F60"));
    EXPECT_EQ(ConstraintText(fk), QStringLiteral("FK dbo.Order Lines.FK_Lines_Orders (Qty) -> shop|dbo.Orders.PK_Orders (ID) CASCADE/NO ACTION check nfr"));
    EXPECT_TRUE(unique->IsClean() && fk->IsClean());
    EXPECT_EQ(b.schema->GetUniqueConstraints()->Count(), 3);
    EXPECT_EQ(NamesOf(b.Table(2041058307)->GetUniqueConstraints()), QStringList{QStringLiteral("UQ Zürich's")});

    b.server.replay->ClearLog();
    IKLR_SchemaObject* check = Listed(all, "CK_Orders_Code");
    IKLR_SchemaObject* key = Listed(all, "PK_Orders");
    const QString checkBefore = ConstraintText(check), keyBefore = ConstraintText(key);
    b.schema->ReloadSchemaObject(check);
    b.schema->ReloadSchemaObject(key);
    EXPECT_EQ(ConstraintText(check), checkBefore);
    EXPECT_EQ(ConstraintText(key), keyBefore);
    EXPECT_TRUE(check->IsClean() && key->IsClean());
    EXPECT_EQ(Raised([&] {
                  b.schema->DoReloadConstraint(QStringLiteral("UQ_Gone"), QStringLiteral("Orders"), ctUniqueConstraint);
                  b.schema->DoReloadConstraint(QStringLiteral("UQ_Orders_Code"), QStringLiteral("Gone"), ctUniqueConstraint);
              }),
              QStringLiteral("(nothing raised)"));
    EXPECT_TRUE(b.Sent().isEmpty());
}

// 6.5: a unique key read again through its table's sp_MStablekeys call, only its own row taken
TEST(MSSQLConstraintCatalogue, ReloadOn65) {
    TCatalogueBench b("ms65.replay");
    TKLR_InterfaceList* all = b.schema->GetConstraints();
    IKLR_SchemaObject* unique = Listed(all, "UQ_Cities");
    IKLR_SchemaObject* other = Listed(all, "UQ Cities Name");
    auto* otherKey = dynamic_cast<IKLR_UniqueConstraint*>(other);
    otherKey->GetColumnNames()->Clear();
    b.server.replay->ClearLog();
    b.schema->ReloadSchemaObject(unique);
    EXPECT_EQ(b.Sent(), QStringList{QStringLiteral("EXEC sp_MStablekeys 'dbo.Cities', null, 4")});
    EXPECT_EQ(Listed(all, "UQ_Cities"), unique);
    EXPECT_EQ(ConstraintText(unique), QStringLiteral("UQ dbo.Cities.UQ_Cities (Zip) F0"));
    EXPECT_TRUE(unique->IsClean());
    EXPECT_EQ(otherKey->GetColumnNames()->Count(), 0);
}

// A constraint of a table whose name another owner's table has too (joe.Orders beside
// dbo.Orders): read again on its own table
TEST(MSSQLConstraintCatalogue, ReloadOnTheTableThatHasIt) {
    TCatalogueBench b("ms70.replay");
    IKLR_SchemaObject* fk = Listed(b.schema->GetConstraints(), "FK_Orders_Zurich");
    ASSERT_NE(fk, nullptr);
    b.server.replay->ClearLog();
    b.schema->ReloadSchemaObject(fk);
    EXPECT_EQ(b.Sent().size(), 1);
    EXPECT_EQ(ConstraintText(fk), QStringLiteral("FK joe.Orders.FK_Orders_Zurich (No) -> shop|dbo.Zürich.ix q'uote (Name) NO ACTION/NO ACTION check"));
}

// 2005: the narrowed statements with the schema's name and the constraint's and table's literals
TEST(MSSQLConstraintCatalogue, ReloadOn2005) {
    TCatalogueBench b("ms2005.replay");
    TKLR_InterfaceList* all = b.schema->GetConstraints();
    IKLR_SchemaObject* unique = Listed(all, "UQ_Orders_Code");
    IKLR_SchemaObject* fk = Listed(all, "FK_Orders_Code");
    b.server.replay->ClearLog();
    b.schema->ReloadSchemaObject(unique);
    b.schema->ReloadSchemaObject(fk);
    const QStringList sent = b.Sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].simplified().endsWith(
        QStringLiteral("and schema_name(o.schema_id) = 'O''Neil' and o.name = 'UQ_Orders_Code' and t.name = 'Orders' order by o.name, ic.key_ordinal")));
    EXPECT_TRUE(sent[1].simplified().endsWith(
        QStringLiteral("= 'O''Neil' and t.name = 'Orders' and fk.name = 'FK_Orders_Code' order by fk.name, fkc.constraint_column_id")));
    EXPECT_EQ(ConstraintText(unique), QStringLiteral("UQ O'Neil.Orders.UQ_Orders_Code (Code, ID) clustered F0"));
    EXPECT_EQ(ConstraintText(fk), QStringLiteral("FK O'Neil.Orders.FK_Orders_Code (ID) -> O'Neil|O'Neil.Orders.PK_Orders (ID) CASCADE/CASCADE check"));
}

// One constraint by "<table>~<constraint>": the assertion of a name without "~"; a check or a
// primary key loads nothing
TEST(MSSQLConstraintCatalogue, LoadOneConstraint) {
    TCatalogueBench b("ms2000.replay");
    b.schema->GetConstraints();
    b.server.replay->ClearLog();
    EXPECT_NE(Raised([&] { b.schema->DoLoadConstraint(QStringLiteral("Zürich.UQ Zürich's"), ctUniqueConstraint); })
                  .indexOf(QStringLiteral("TMSSQLSchema.DoLoadConstraint: name must be in TABLENAME~CONSTRAINTNAME format.")),
              -1);
    b.schema->DoLoadConstraint(QStringLiteral("Orders~CK_Orders_Code"), ctCheckConstraint);
    b.schema->DoLoadConstraint(QStringLiteral("Orders~PK_Orders"), ctPrimaryKeyConstraint);
    EXPECT_TRUE(b.Sent().isEmpty());
}

// The refresh of the index list on 6.5, 7.0 and 2005: a dropped index leaves the list (its
// object alive), an unchanged one keeps its object, a new one is read with the version's
// condition and ordering (none on 6.5)
TEST(MSSQLConstraintCatalogue, IndexRefreshPerVersion) {
    struct TCase {
        const char* version;
        const char* kept;     // nullptr: none
        const char* dropped;
        QStringList after;
        const char* load;     // the end of the first narrowed statement
    } const cases[] = {
        {"ms65.replay", "ix_city", "ix_wide", {QStringLiteral("ix_city"), QStringLiteral("ix_new")}, "AND o.name = 'Cities' AND i.name = 'ix_new'"},
        {"ms70.replay", "ix_date", "ix q'uote", {QStringLiteral("ix_date"), QStringLiteral("ix_refused"), QStringLiteral("ix_fresh")},
         "(i.status & 8388608) = 0 AND o.name = 'Orders' AND i.name = 'ix_refused' order by o.name, i.name, i.indid, ik.keyno"},
        {"ms2005.replay", nullptr, "ix_o", {QStringLiteral("ix_new")},
         "= 'O''Neil' AND tab.name = 'Orders' AND i.name = 'ix_new' order by tab.name, i.name, ic.key_ordinal"},
    };
    for (const TCase& c : cases) {
        TCatalogueBench b(c.version, "index_refresh.replay");
        TKLR_InterfaceList* indices = b.schema->GetIndices();
        IKLR_BaseInterface* kept = c.kept ? indices->ByName(QString::fromUtf8(c.kept), QString(), false) : nullptr;
        auto* dropped = dynamic_cast<IKLR_Index*>(indices->ByName(QString::fromUtf8(c.dropped), QString(), false));
        ASSERT_NE(dropped, nullptr) << c.version;
        b.server.replay->ClearLog();
        b.schema->RefreshObjectList(otIndex);
        EXPECT_EQ(NamesOf(indices), c.after) << c.version;
        if (kept) EXPECT_EQ(indices->ByName(QString::fromUtf8(c.kept), QString(), false), kept) << c.version;
        EXPECT_EQ(dropped->GetName(), QString::fromUtf8(c.dropped));
        const QStringList sent = b.Sent();
        ASSERT_GE(sent.size(), 2) << c.version;
        EXPECT_TRUE(sent[1].simplified().endsWith(QString::fromUtf8(c.load))) << c.version << " " << sent[1].toStdString();
        EXPECT_FALSE(sent[1].contains(QStringLiteral("IsDescending"))) << c.version;
    }
}

// The 2005 scenario's indices and constraints, table by table, as one script
TEST(MSSQLConstraintCatalogue, ScriptOf2005) {
    TCatalogueBench b("ms2005.replay");
    QString script;
    TKLR_InterfaceList* tables = b.schema->GetTables();
    for (int t = 0; t < tables->Count(); ++t) {
        auto* table = dynamic_cast<IKLR_Table*>(tables->Get(t));
        for (TKLR_InterfaceList* list : {table->GetIndices(), table->GetConstraints()})
            for (int i = 0; i < list->Count(); ++i)
                if (TDDLList* ddl = dynamic_cast<IKLR_DDLExtractable*>(list->Get(i))->ExtractDDL(TMetadataExtractOptions{meoScript}))
                    for (int k = 0; k < ddl->Count(); ++k) script += ddl->Get(k)->SQL;
    }
    mscols::ExpectScriptText(script, "constraints_2005.sql");
}

// An edited copy taken back: the key its alter script adds is the stored table's key at once (in
// the schema's lists, the next script adds none); the table's foreign keys are read again
TEST(MSSQLConstraintCatalogue, TakeBackKnowsTheAddedKey) {
    TCatalogueBench b("ms70.replay");
    TMSSQLTable* lines = b.Table(2009058193);
    ASSERT_NE(lines, nullptr);
    b.schema->GetConstraints();
    EXPECT_EQ(lines->GetPrimaryKey(), nullptr);
    auto* copy = dynamic_cast<TMSSQLTable*>(lines->Copy()->GetImplementor());
    copy->SetPrimaryKeyName(QStringLiteral("PK_Lines"));
    dynamic_cast<IKLR_Column*>(copy->GetColumns()->ByName(QStringLiteral("Line"), QString(), false))->SetPrimaryKey(true);
    EXPECT_EQ(mscols::ItemsOf(copy->ExtractDDL(TMetadataExtractOptions{meoModified})).filter(QStringLiteral("PRIMARY KEY")),
              QStringList{QStringLiteral("Add Primary Key Constraint: ALTER TABLE dbo.\"Order Lines\"\r\n  ADD CONSTRAINT PK_Lines PRIMARY KEY  (Line)")});
    b.server.replay->ClearLog();
    b.schema->ModifySchemaObject(copy);
    FreeObject(copy);
    IKLR_PrimaryKeyConstraint* key = lines->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(ConstraintText(key), QStringLiteral("PK dbo.Order Lines.PK_Lines (Line) clustered F0"));
    EXPECT_TRUE(key->IsClean());
    EXPECT_EQ(b.schema->GetPrimaryKeyConstraints()->IIndexOf(key) >= 0, true);
    EXPECT_EQ(b.schema->GetConstraints()->IIndexOf(key) >= 0, true);
    EXPECT_EQ(NamesOf(lines->GetConstraints()),
              (QStringList{QStringLiteral("CK_Lines_Qty"), QStringLiteral("FK Lines joe"), QStringLiteral("FK_Lines_Orders"), QStringLiteral("PK_Lines")}));
    const QStringList sent = b.Sent();
    ASSERT_EQ(sent.size(), 2) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sent[0].simplified().contains(QStringLiteral("and c_obj.name = 'FK Lines joe' and t_obj.name = 'Order Lines'")));
    EXPECT_TRUE(sent[1].simplified().contains(QStringLiteral("and c_obj.name = 'FK_Lines_Orders' and t_obj.name = 'Order Lines'")));
    auto* again = dynamic_cast<TMSSQLTable*>(lines->Copy()->GetImplementor());
    EXPECT_TRUE(mscols::ItemsOf(again->ExtractDDL(TMetadataExtractOptions{meoModified})).filter(QStringLiteral("PRIMARY KEY")).isEmpty());
    FreeObject(again);
}

// The take-back reads the table's unique keys and indices again: what the server has now
TEST(MSSQLConstraintCatalogue, TakeBackReadsKeysAndIndicesAgain) {
    TCatalogueBench b("ms70.replay");
    TMSSQLTable* orders = b.Table(1977058079);
    ASSERT_NE(orders, nullptr);
    IKLR_BaseInterface* unique = orders->GetUniqueConstraints()->Get(0);
    IKLR_BaseInterface* index = orders->GetIndices()->Get(0);
    auto* copy = dynamic_cast<TMSSQLTable*>(orders->Copy()->GetImplementor());
    b.server.replay->ClearLog();
    b.schema->ModifySchemaObject(copy);
    FreeObject(copy);
    EXPECT_EQ(b.Sent().size(), 2);
    EXPECT_EQ(orders->GetUniqueConstraints()->Get(0), unique);
    EXPECT_EQ(ConstraintText(unique), QStringLiteral("UQ dbo.Orders.UQ_Orders_Code (Code) F90"));
    EXPECT_EQ(orders->GetIndices()->Get(0), index);
    auto* ix = dynamic_cast<IKLR_MSIndex*>(index);
    EXPECT_TRUE(ix->GetClustered());
    EXPECT_EQ(ix->GetFillFactor(), 60);
    EXPECT_TRUE(orders->IsClean());
}

// A fill factor beyond the 16-bit range raises before an index or a key is made for it: the
// lists are dropped with everything made so far, and read again when next asked
TEST(MSSQLConstraintCatalogue, FillFactorOutOfRange) {
    TCatalogueBench b("ms70.replay", "constraint_ranges.replay");
    EXPECT_EQ(Raised([&] { b.schema->GetIndices(); }), QStringLiteral("Range check error: fill factor 40000 of ix_big."));
    EXPECT_EQ(Raised([&] { b.schema->GetConstraints(); }), QStringLiteral("Range check error: fill factor 70000 of UQ_Big."));
    EXPECT_EQ(NamesOf(b.schema->GetIndices()), (QStringList{QStringLiteral("ix_date"), QStringLiteral("ix q'uote")}));
    EXPECT_EQ(Texts(b.schema->GetConstraints()), Constraints7(false));
}

// A key dropped elsewhere leaves the table's constraint list with the table's ownership (an
// editor's copy, whose key the schema does not list, as well)
TEST(MSSQLConstraintCatalogue, ADroppedKeyLeavesTheTablesConstraints) {
    TCatalogueBench b("ms70.replay");
    TMSSQLTable* orders = b.Table(1977058079);
    ASSERT_NE(orders, nullptr);
    auto* copy = dynamic_cast<TMSSQLTable*>(orders->Copy()->GetImplementor());
    for (TMSSQLTable* table : {copy, orders}) {
        IKLR_PrimaryKeyConstraint* key = table->GetPrimaryKey();
        ASSERT_EQ(table->GetConstraints()->IIndexOf(key) >= 0, true);
        key->ObjectDropped();
        FreeObject(key->GetImplementor());
        EXPECT_FALSE(NamesOf(table->GetConstraints()).contains(QStringLiteral("PK_Orders")));
        EXPECT_EQ(table->GetPrimaryKey(), nullptr);
    }
    FreeObject(copy);
}
