// SQL Server relations: the columns read per server version (the statements sent, the columns
// filled), a failed read, a new relation, drop statements, copies and take-overs.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "MSListBench.h"
#include "uMSSQLColumn.h"
#include "uKLR_DBExceptions.h"
#include "uMSSQLRelation.h"
#include "uMSSQLTable.h"
#include "uMSSQLView.h"

using mscols::TListedObject;
using mscols::TListingSession;
using mscols::TServer;

namespace {

// A relation of the kind the test gives it; a table's identity column takes Seed and Inc
class TBenchRelation : public TMSSQLRelation {
public:
    KLR_DECLARE_NEW_INSTANCE(TBenchRelation)
    TKLR_ObjectType Kind = otTable;
    int Seed = 1, Inc = 1;
    TKLR_ObjectType GetObjectType() override { return Kind; }
    using TMSSQLRelation::ColumnsBuilt;

protected:
    bool IdentityValues(int& seed, int& increment) override {
        if (Kind != otTable) return false;
        seed = Seed;
        increment = Inc;
        return true;
    }
};

struct FreeRelation {
    void operator()(TBenchRelation* r) const { FreeObject(r); }
};
using RelationPtr = std::unique_ptr<TBenchRelation, FreeRelation>;

// The server of the version with the relation columns loaded, a schema (named for 2005) with a
// session listing the XML schema collection dbo.C
struct TRelationBench {
    TServer server;
    mstest::SchemaPtr schema;
    TListingSession session;
    TListedObject<klrstub::Stub_IKLR_XMLSchemaCollection> collection;
    QString owner;

    explicit TRelationBench(const char* file, const char* schemaName = nullptr)
        : server(file, "relcolumns.replay"), schema(server.NewSchema(schemaName ? QString::fromLatin1(schemaName) : QString())),
          owner(schemaName ? QString::fromLatin1(schemaName) : QStringLiteral("dbo")) {
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/domains.replay"));
        collection.Name = QStringLiteral("C");
        collection.ID = 65536;
        session.Collections = {static_cast<IKLR_XMLSchemaCollection*>(&collection)};
        schema->SetSession(&session);
        server.replay->ClearLog();
    }
    ~TRelationBench() { schema->SetSession(nullptr); }

    RelationPtr Relation(const char* name, int64_t id, TKLR_ObjectType kind = otTable) {
        RelationPtr r(new TBenchRelation);
        r->Kind = kind;
        r->SetSchema(schema.get());
        r->Loading();
        r->SetName(QString::fromUtf8(name));
        r->SetOwnerName(owner);
        r->SetID(id);
        r->Loaded();
        return r;
    }
};

TMSSQLColumn* ColumnAt(IKLR_Relation& relation, int index) {
    return dynamic_cast<TMSSQLColumn*>(relation.GetColumns()->Get(index)->GetImplementor());
}

// "name type length/scale nn pk id(seed,inc) nfr guid def=<> dc=<> comp=<> coll=<> dom=<> xml"
QString Describe(TMSSQLColumn* c) {
    QStringList parts{c->GetName(), QString::number(int(c->GetDatatype())), c->GetLength() + QLatin1Char('/') + c->GetScale()};
    if (c->GetNotNULL()) parts << QStringLiteral("nn");
    if (c->GetPrimaryKey()) parts << QStringLiteral("pk");
    if (c->GetIsIdentity()) parts << QStringLiteral("id(%1,%2)").arg(c->GetIdentitySeed()).arg(c->GetIdentityInc());
    if (c->GetNotForReplication()) parts << QStringLiteral("nfr");
    if (c->GetIsRowGuidCol()) parts << QStringLiteral("guid");
    if (!c->GetDefault().isEmpty()) parts << QStringLiteral("def=") + c->GetDefault();
    if (!c->GetDefaultConstraint().isEmpty()) parts << QStringLiteral("dc=") + c->GetDefaultConstraint();
    if (!c->GetComputedBy().isEmpty()) parts << QStringLiteral("comp=") + c->GetComputedBy();
    if (!c->GetCollation().isEmpty()) parts << QStringLiteral("coll=") + c->GetCollation();
    if (!c->GetDomainName().isEmpty()) parts << QStringLiteral("dom=") + c->GetDomainName();
    if (c->GetIsXMLDocument()) parts << QStringLiteral("xml=") + c->GetXMLSchemaCollection();
    return parts.join(QLatin1Char(' '));
}

QStringList DescribeAll(IKLR_Relation& relation) {
    QStringList out;
    for (int i = 0; i < relation.GetColumns()->Count(); ++i) out << Describe(ColumnAt(relation, i));
    return out;
}

struct TVersionCase {
    const char* server;
    const char* schema;
    const char* table;
    int64_t id;
    QStringList columns;
    // a word the statement must not hold, and one it must
    const char* absent;
    const char* present;
};

}  // namespace

// One statement per relation, the scenario's (the texts as the server is asked after the mends:
// 6.5 without "with (readpast)" and with user types from 100 on, 7.0 without the collation line,
// 2005 with NOT FOR REPLICATION from sys.identity_columns), each row filling one column
TEST(MSSQLRelations, ColumnsPerVersion) {
    const TVersionCase cases[] = {
        {"ms65.replay", nullptr, "Cities", 16003088,
         {QStringLiteral("ID %1 / nn pk id(5,2) nfr").arg(int(dtInt32)),
          QStringLiteral("Zip %1 10/ nfr def=dbo.dfZip dom=Zip").arg(int(dtVarChar)),
          // one pair of parentheses taken off, not both
          QStringLiteral("Name %1 30/ nfr def=('x') dc=DF__Cities__Name__1").arg(int(dtVarChar))},
         "readpast", "t.usertype >= 100"},
        {"ms70.replay", nullptr, "Orders", 1977058079,
         {QStringLiteral("ID %1 / nn pk id(5,2)").arg(int(dtInt32)), QStringLiteral("Note %1 20/").arg(int(dtVarChar)),
          QStringLiteral("Code %1 10/ def='A' dc=DF Orders Code").arg(int(dtVarChar))},
         "c.collation", "c.xusertype"},
        {"ms2000.replay", nullptr, "Orders", 1977058079,
         {QStringLiteral("ID %1 / nn pk id(5,2) nfr").arg(int(dtInt32)),
          QStringLiteral("Name %1 40/ def='x' dc=DF_Orders_Name coll=Latin1_General_CS_AS").arg(int(dtNVarChar)),
          QStringLiteral("Total %1 / comp=([ID] * 2)").arg(int(dtInt32)), QStringLiteral("Guid %1 / nn guid").arg(int(dtGUID))},
         "is_replicated", "c.collation"},
        {"ms2005.replay", "sales", "Orders", 325576198,
         {QStringLiteral("ID %1 / nn pk id(5,2) nfr").arg(int(dtInt32)), QStringLiteral("Doc %1 / xml=dbo.C").arg(int(dtXML)),
          // the precision, not the 9 bytes it takes
          QStringLiteral("Amount %1 10/2 def=(0) dc=DF_Orders_Amount").arg(int(dtDecimal)),
          QStringLiteral("Code %1 10/ coll=Latin1_General_CI_AS").arg(int(dtNVarChar))},
         "is_replicated", "sys.identity_columns"},
    };
    for (const TVersionCase& c : cases) {
        SCOPED_TRACE(c.server);
        TRelationBench bench(c.server, c.schema);
        RelationPtr table = bench.Relation(c.table, c.id);
        table->Seed = 5;
        table->Inc = 2;
        try {
            EXPECT_EQ(DescribeAll(*table), c.columns);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().left(200).toStdString();
            continue;
        }
        // read once
        table->GetColumns();
        const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("columns c"));
        ASSERT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(sent[0].contains(QLatin1String(c.absent))) << c.absent;
        EXPECT_TRUE(sent[0].contains(QLatin1String(c.present))) << c.present;
        EXPECT_TRUE(sent[0].contains(QString::number(c.id)));
    }
}

// A view's identity column takes no seed and increment of its own
TEST(MSSQLRelations, ViewIdentityKeepsItsDefaults) {
    TRelationBench bench("ms2000.replay");
    RelationPtr view = bench.Relation("Orders", 1977058079, otView);
    view->Seed = 5;
    EXPECT_EQ(Describe(ColumnAt(*view, 0)), QStringLiteral("ID %1 / nn pk id(1,1) nfr").arg(int(dtInt32)));
}

// A read the server refuses leaves no column list; the next request reads again
TEST(MSSQLRelations, FailedColumnReadReadsAgain) {
    TRelationBench bench("ms2000.replay");
    RelationPtr table = bench.Relation("Broken", 2041058307);
    try {
        table->GetColumns();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("Lock request time out period exceeded."))) << e.Message().toStdString();
    }
    EXPECT_FALSE(table->ColumnsBuilt());
    EXPECT_EQ(DescribeAll(*table),
              (QStringList{QStringLiteral("A %1 / nn").arg(int(dtInt32)), QStringLiteral("B %1 /").arg(int(dtInt32))}));
    EXPECT_EQ(bench.server.replay->Statements().size(), 2);
}

// A new relation has an empty list and asks nothing
TEST(MSSQLRelations, NewRelationAsksNothing) {
    TRelationBench bench("ms2000.replay");
    RelationPtr table(new TBenchRelation);
    table->SetSchema(bench.schema.get());
    table->New();
    EXPECT_EQ(table->GetColumns()->Count(), 0);
    EXPECT_TRUE(bench.server.replay->Statements().isEmpty());
}

TEST(MSSQLRelations, DropStatementAndPermission) {
    TRelationBench bench("ms2000.replay");
    RelationPtr table = bench.Relation("Order Lines", 1);
    RelationPtr view = bench.Relation("V", 2, otView);
    EXPECT_EQ(table->GetDropSQL(), QStringLiteral("DROP TABLE dbo.\"Order Lines\""));
    EXPECT_EQ(view->GetDropSQL(), QStringLiteral("DROP VIEW dbo.V"));
    EXPECT_TRUE(table->GetCanDrop());
    table->SetSystemRelation(true);
    EXPECT_FALSE(table->GetCanDrop());
}

// The copy has copies of the columns; the take-over adds, changes and removes, and the removed
// columns stay alive with the relation; a namesake is not added twice
TEST(MSSQLRelations, CopyAndTakeOver) {
    // 7.0 keeps no descriptions: the copy asks nothing more
    TRelationBench bench("ms70.replay");
    RelationPtr table = bench.Relation("Orders", 1977058079);
    TMSSQLColumn* note = ColumnAt(*table, 1);
    auto* copy = dynamic_cast<TBenchRelation*>(table->Copy()->GetImplementor());
    ASSERT_NE(copy, nullptr);
    RelationPtr owned(copy);
    ASSERT_EQ(copy->GetColumns()->Count(), 3);
    EXPECT_NE(ColumnAt(*copy, 0), ColumnAt(*table, 0));
    EXPECT_EQ(ColumnAt(*copy, 0)->GetRelation(), static_cast<IKLR_Relation*>(copy));
    // Note out, Extra in, ID's seed changed
    copy->RemoveColumn(ColumnAt(*copy, 1));
    auto* extra = new TMSSQLColumn;
    extra->New();
    extra->SetName(QStringLiteral("Extra"));
    extra->SetDatatype(dtInt32);
    copy->AddColumn(extra);
    auto* twin = new TMSSQLColumn;
    twin->SetName(QStringLiteral("Extra"));
    copy->AddColumn(twin);
    EXPECT_EQ(copy->GetColumns()->Count(), 3);
    delete twin;
    ColumnAt(*copy, 0)->SetIdentitySeed(100);
    table->ModifyFromChangedCopy(copy);
    QStringList names;
    for (int i = 0; i < table->GetColumns()->Count(); ++i) names << table->GetColumns()->Get(i)->GetName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Extra")}));
    EXPECT_EQ(ColumnAt(*table, 0)->GetIdentitySeed(), 100);
    // still alive: its name is read
    EXPECT_EQ(note->GetName(), QStringLiteral("Note"));
}

using msrel::SearchNames;
using msrel::TableOf;
using msrel::TListBench;

// 6.5: one statement, tables, views and system tables apart, the identity values kept
TEST(MSSQLRelationLists, SQLServer65) {
    TListBench bench("ms65.replay");
    EXPECT_EQ(SearchNames(bench.schema->GetTables()), QStringList{QStringLiteral("dbo.Cities")});
    EXPECT_EQ(SearchNames(bench.schema->GetViews()), QStringList{QStringLiteral("dbo.vCities")});
    EXPECT_EQ(SearchNames(bench.schema->GetSystemTables()), QStringList{QStringLiteral("dbo.sysobjects")});
    EXPECT_EQ(SearchNames(bench.schema->GetRelations()), (QStringList{QStringLiteral("dbo.Cities"), QStringLiteral("dbo.vCities")}));
    TMSSQLTable* cities = TableOf(bench.schema->GetTables(), 16003088);
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(cities->IdentitySeed(), 5);
    EXPECT_EQ(cities->IdentityIncr(), 2);
    EXPECT_FALSE(cities->IsNew());
    auto* system = dynamic_cast<IKLR_Relation*>(bench.schema->GetSystemTables()->Get(0));
    EXPECT_TRUE(system->GetSystemRelation());
    EXPECT_FALSE(dynamic_cast<IKLR_Dropable*>(system)->GetCanDrop());
    EXPECT_EQ(bench.server.replay->Statements().filter(QStringLiteral("FROM sysobjects o ")).size(), 1);
    auto* view = dynamic_cast<TMSSQLView*>(bench.schema->GetViews()->Get(0)->GetImplementor());
    EXPECT_EQ(view->GetViewSource()->Text().trimmed(), QStringLiteral("SELECT ID FROM Cities"));
    EXPECT_TRUE(view->GetScriptComment().isEmpty());
}

// 2000 lists every owner: joe.Orders beside dbo.Orders with its own identity values (asked by
// the owner-qualified name) and filegroup; the shipped table among the system tables; names
// with blanks, an umlaut and 128 characters as they are
TEST(MSSQLRelationLists, SQLServer2000EveryOwner) {
    TListBench bench("ms2000.replay");
    const QString longName = QStringLiteral("T") + QString(127, QLatin1Char('x'));
    EXPECT_EQ(SearchNames(bench.schema->GetTables()),
              (QStringList{QStringLiteral("dbo.Order Lines"), QStringLiteral("dbo.Orders"), QStringLiteral("joe.Orders"),
                           QStringLiteral("dbo.") + longName, QStringLiteral("dbo.Zürich")}));
    EXPECT_EQ(SearchNames(bench.schema->GetSystemTables()), QStringList{QStringLiteral("dbo.dtproperties")});
    TMSSQLTable* joe = TableOf(bench.schema->GetTables(), 1993058136);
    TMSSQLTable* dbo = TableOf(bench.schema->GetTables(), 1977058079);
    ASSERT_TRUE(joe && dbo);
    EXPECT_EQ(std::make_pair(joe->IdentitySeed(), joe->IdentityIncr()), std::make_pair(100, 10));
    EXPECT_EQ(std::make_pair(dbo->IdentitySeed(), dbo->IdentityIncr()), std::make_pair(1, 1));
    EXPECT_EQ(joe->GetFilegroup(), QStringLiteral("ARCHIVE"));
    auto* view = dynamic_cast<TMSSQLView*>(bench.schema->GetViews()->Get(0)->GetImplementor());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetSchemaBinding());
    EXPECT_TRUE(view->GetViewMetadata());
    EXPECT_FALSE(view->GetIsMaterializedView());
    // the source over two rows, the header comment before CREATE, the text after the first AS
    // outside comments
    EXPECT_EQ(view->GetViewSource()->Text().trimmed(), QStringLiteral("SELECT ID, Name\r\nFROM dbo.Orders"));
    EXPECT_EQ(view->GetScriptComment(), QStringLiteral("/*\r\n  -- Zürich orders\r\n*/"));
    EXPECT_FALSE(view->IsChanged());
    const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("ident_seed"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].contains(QLatin1String("object_id (o.name)")));
    EXPECT_FALSE(sent[0].contains(QLatin1String("IDENT_SEED(o.name)")));
    // an existing table keeps its filegroup; a table is always a normal one
    EXPECT_THROW(joe->SetFilegroup(QStringLiteral("PRIMARY")), EAttributeCannotBeModified);
    EXPECT_THROW(joe->SetTableType(tabGlobalTemporary), EAttributeCannotBeModified);
}

// 2005 lists its schema's own, the schema's name a literal with its quote doubled; the
// filegroup of the table's data, not of FILESTREAM; the indexed view
TEST(MSSQLRelationLists, SQLServer2005OwnSchema) {
    TListBench bench("ms2005.replay", "O'Neil");
    EXPECT_EQ(SearchNames(bench.schema->GetTables()), QStringList{QStringLiteral("O'Neil.Orders")});
    TMSSQLTable* orders = TableOf(bench.schema->GetTables(), 325576198);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetFilegroup(), QStringLiteral("ARCHIVE"));
    EXPECT_EQ(std::make_pair(orders->IdentitySeed(), orders->IdentityIncr()), std::make_pair(7, 3));
    auto* view = dynamic_cast<TMSSQLView*>(bench.schema->GetViews()->Get(0)->GetImplementor());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetIsMaterializedView());
    EXPECT_TRUE(view->GetSchemaBinding());
    int image = 7;
    bench.schema->GetObjectImage(static_cast<IKLR_View*>(view), image);
    EXPECT_EQ(image, 291);
    image = 7;
    bench.schema->GetObjectImage(static_cast<IKLR_Table*>(orders), image);
    EXPECT_EQ(image, 7);
    EXPECT_EQ(view->GetViewSource()->Text().trimmed(), QStringLiteral("SELECT COUNT_BIG(*) AS N FROM [O'Neil].Orders"));
    const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("ident_seed"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(QLatin1String("= 'O''Neil'")));
    EXPECT_FALSE(sent[0].contains(QLatin1String("filestream")));
}

// A refused read leaves no lists, the message prefixed; the next request reads again
TEST(MSSQLRelationLists, RefusedReadLeavesNoLists) {
    TListBench bench("ms2005.replay", "sales");
    const QString message = mscols::Raised([&] { bench.schema->GetTables(); });
    EXPECT_TRUE(message.startsWith(QLatin1String("Error while fetching metadata information for tables and/or views."))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("SELECT permission was denied")));
    EXPECT_EQ(bench.schema->List(TKLR_Schema::lkTables), nullptr);
    EXPECT_EQ(bench.schema->List(TKLR_Schema::lkRelations), nullptr);
    EXPECT_ANY_THROW(bench.schema->GetRelations());
    EXPECT_EQ(bench.server.replay->Statements().size(), 2);
}

namespace {

// A new table dbo.Orders on the schema: ID int IDENTITY, the key; Name nvarchar(40) NOT NULL
std::unique_ptr<TMSSQLTable, void (*)(TMSSQLTable*)> MakeNewTable(IKLR_Schema* schema, const char* filegroup, const char* keyName) {
    std::unique_ptr<TMSSQLTable, void (*)(TMSSQLTable*)> table(new TMSSQLTable, [](TMSSQLTable* t) { FreeObject(t); });
    table->SetSchema(schema);
    table->New();
    table->SetName(QStringLiteral("Orders"));
    table->SetOwnerName(QStringLiteral("dbo"));
    table->SetFilegroup(QString::fromLatin1(filegroup));
    table->SetPrimaryKeyName(QString::fromLatin1(keyName));
    const auto add = [&](const char* name, TKLR_Datatype type, const char* length, bool key) {
        auto* column = new TMSSQLColumn;
        column->New();
        column->SetName(QString::fromLatin1(name));
        column->SetDatatype(type);
        if (*length) column->SetLength(QString::fromLatin1(length));
        column->SetNotNULL(true);
        if (key) {
            column->SetIsIdentity(true);
            column->SetPrimaryKey(true);
        }
        table->AddColumn(column);
    };
    add("ID", dtInt32, "", true);
    add("Name", dtNVarChar, "40", false);
    return table;
}

}  // namespace

// CREATE TABLE with the key inline (unless a script leaves it to the constraint), the filegroup
// in an ON clause; a blank filegroup has none
TEST(MSSQLTableScripts, CreateTable) {
    TRelationBench bench("ms70.replay");
    auto table = MakeNewTable(bench.schema.get(), "ARCHIVE", "PK Orders");
    mscols::ExpectScript(table->ExtractDDL(TMetadataExtractOptions{meoScript, meoPrimaryKeyConstraint}), "table_create_key.sql");
    mscols::ExpectScript(table->ExtractDDL(TMetadataExtractOptions{meoScript}), "table_create_script.sql");
    auto plain = MakeNewTable(bench.schema.get(), "  ", "");
    EXPECT_EQ(mscols::ItemsOf(plain->ExtractDDL(TMetadataExtractOptions{})),
              QStringList{QStringLiteral("Create Table: CREATE TABLE dbo.Orders (\r\n    ID Int IDENTITY NOT NULL,\r\n    Name NVarChar(40) NOT NULL, "
                                         "\r\n     PRIMARY KEY (\r\n      ID\r\n    )\r\n)")});
}

// The alter script of an edited copy of the stored 7.0 table dbo.Orders (ID, the key PK_Orders;
// Note; Code with the DEFAULT constraint "DF Orders Code"), section by section
TEST(MSSQLTableScripts, AlterSections) {
    TListBench bench("ms70.replay");
    TMSSQLTable* stored = TableOf(bench.schema->GetTables(), 1977058079);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetColumns()->Count(), 3);
    const auto edited = [&](const std::function<void(TMSSQLTable&)>& edit) {
        auto* copy = dynamic_cast<TMSSQLTable*>(stored->Copy()->GetImplementor());
        edit(*copy);
        QStringList items = mscols::ItemsOf(copy->ExtractDDL(TMetadataExtractOptions{meoModified}));
        FreeObject(copy);
        return items;
    };
    const auto column = [](TMSSQLTable& t, const char* name) {
        return dynamic_cast<TMSSQLColumn*>(t.GetColumns()->ByName(QString::fromLatin1(name), QString(), false)->GetImplementor());
    };
    const auto newColumn = [](TMSSQLTable& t, const char* name) {
        auto* c = new TMSSQLColumn;
        c->New();
        c->SetName(QString::fromLatin1(name));
        c->SetDatatype(dtInt32);
        t.AddColumn(c);
    };
    // one column with a default constraint: the constraint (delimited) and the column
    EXPECT_EQ(edited([&](TMSSQLTable& t) { t.RemoveColumn(column(t, "Code")); }),
              QStringList{QStringLiteral("Drop Columns: ALTER TABLE dbo.Orders\r\n  DROP CONSTRAINT \"DF Orders Code\"\r\n  , COLUMN Code")});
    EXPECT_EQ(edited([&](TMSSQLTable& t) { t.RemoveColumn(column(t, "Note")); }),
              QStringList{QStringLiteral("Drop Columns: ALTER TABLE dbo.Orders\r\n  DROP COLUMN Note")});
    EXPECT_EQ(edited([&](TMSSQLTable& t) {
                  t.RemoveColumn(column(t, "Note"));
                  t.RemoveColumn(column(t, "ID"));
              }),
              QStringList{QStringLiteral("Drop Columns: ALTER TABLE dbo.Orders\r\n  DROP COLUMN Note \r\n  , COLUMN ID")});
    EXPECT_EQ(edited([&](TMSSQLTable& t) {
                  newColumn(t, "A");
                  newColumn(t, "B");
                  newColumn(t, "C");
              }),
              QStringList{QStringLiteral("Add Columns: ALTER TABLE dbo.Orders\r\n  ADD A Int,\r\n      B Int,\r\n      C Int")});
    EXPECT_EQ(edited([&](TMSSQLTable& t) { newColumn(t, "A"); }), QStringList{QStringLiteral("Add Columns: ALTER TABLE dbo.Orders\r\n  ADD A Int")});
    // a table with its key object gets no second key; one without gets the key of its flagged
    // columns: two blanks before "(", its name where it has one
    EXPECT_TRUE(edited([&](TMSSQLTable& t) { column(t, "Note")->SetPrimaryKey(true); }).filter(QStringLiteral("Primary Key")).isEmpty());
    stored = TableOf(bench.schema->GetTables(), 2009058193);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetPrimaryKey(), nullptr);
    EXPECT_EQ(edited([&](TMSSQLTable& t) {
                  column(t, "Qty")->SetPrimaryKey(true);
                  column(t, "Line")->SetPrimaryKey(true);
              }).filter(QStringLiteral("Primary Key")),
              QStringList{QStringLiteral("Add Primary Key Constraint: ALTER TABLE dbo.\"Order Lines\"\r\n  ADD PRIMARY KEY  (Line, Qty)")});
    EXPECT_EQ(edited([&](TMSSQLTable& t) {
                  column(t, "Line")->SetPrimaryKey(true);
                  t.SetPrimaryKeyName(QStringLiteral("PK Lines"));
              }).filter(QStringLiteral("Primary Key")),
              QStringList{QStringLiteral("Add Primary Key Constraint: ALTER TABLE dbo.\"Order Lines\"\r\n  ADD CONSTRAINT \"PK Lines\" PRIMARY KEY  (Line)")});
}

namespace {

std::unique_ptr<TMSSQLView, void (*)(TMSSQLView*)> MakeView(IKLR_Schema* schema, bool isNew, const QString& source) {
    std::unique_ptr<TMSSQLView, void (*)(TMSSQLView*)> view(dynamic_cast<TMSSQLView*>(schema->GetSchemaObjectFactory()->CreateSchemaObject(otView)->GetImplementor()),
                                                            [](TMSSQLView* v) { FreeObject(v); });
    view->Loading();
    view->SetName(QStringLiteral("Orders"));
    view->SetOwnerName(QStringLiteral("dbo"));
    view->SetID(1977058079);
    KStringList lines;
    lines.SetText(source);
    view->SetViewSource(lines);
    view->Loaded();
    if (isNew) view->New();
    return view;
}

}  // namespace

TEST(MSSQLViewScripts, CreateView) {
    TRelationBench bench("ms70.replay");
    auto view = MakeView(bench.schema.get(), true, QStringLiteral("\r\nSELECT 1 AS One\r\n\r\n"));
    EXPECT_EQ(view->GetCreateSQL(), QStringLiteral("CREATE VIEW dbo.Orders  \r\nAS\r\nSELECT 1 AS One"));
    view->SetScriptComment(QStringLiteral("  Totals per day "));
    view->SetSchemaBinding(true);
    view->SetViewMetadata(true);
    EXPECT_EQ(mscols::ItemsOf(view->ExtractDDL(TMetadataExtractOptions{meoScript})),
              QStringList{QStringLiteral("Create View: /*\r\n  Totals per day\r\n*/\r\nCREATE VIEW dbo.Orders  \r\nWITH SCHEMABINDING, "
                                         "VIEW_METADATA\r\nAS\r\nSELECT 1 AS One\r\nGO\r\n")});
    // a comment in block form stays as it is; one option alone
    view->SetScriptComment(QStringLiteral("/* kept */"));
    view->SetSchemaBinding(false);
    EXPECT_EQ(view->GetCreateSQL(), QStringLiteral("/* kept */\r\nCREATE VIEW dbo.Orders  \r\nWITH VIEW_METADATA\r\nAS\r\nSELECT 1 AS One"));
}

TEST(MSSQLViewScripts, SameSourceTrimmedChangesNothing) {
    TRelationBench bench("ms70.replay");
    auto view = MakeView(bench.schema.get(), false, QStringLiteral("SELECT ID FROM Orders"));
    KStringList lines;
    lines.SetText(QStringLiteral("\r\n\r\nSELECT ID FROM Orders\r\n"));
    view->SetViewSource(lines);
    EXPECT_FALSE(view->IsChanged());
    lines.SetText(QStringLiteral("SELECT ID, Note FROM Orders"));
    view->SetViewSource(lines);
    EXPECT_TRUE(view->IsChanged());
}

// ALTER VIEW restates the stored column list only over the body it was read with: a changed
// select list would not fit it
TEST(MSSQLViewScripts, AlterViewColumnListOnlyOverTheLoadedBody) {
    TRelationBench bench("ms70.replay");
    auto view = MakeView(bench.schema.get(), false, QStringLiteral("SELECT ID, Note, Code FROM Orders"));
    EXPECT_EQ(mscols::ItemsOf(view->ExtractDDL(TMetadataExtractOptions{meoModified})),
              QStringList{QStringLiteral("Alter View: ALTER VIEW dbo.Orders (ID, Note, Code) \r\nAS\r\nSELECT ID, Note, Code FROM Orders")});
    KStringList lines;
    lines.SetText(QStringLiteral("SELECT ID FROM Orders"));
    view->SetViewSource(lines);
    EXPECT_EQ(mscols::ItemsOf(view->ExtractDDL(TMetadataExtractOptions{meoModified})),
              QStringList{QStringLiteral("Alter View: ALTER VIEW dbo.Orders  \r\nAS\r\nSELECT ID FROM Orders")});
}

// Tables and views are found by name (exactly in case only when asked), columns and computed
// sources by part, a view's body by line
TEST(MSSQLRelationSearch, TablesAndViews) {
    TRelationBench bench("ms2000.replay");
    auto* table = dynamic_cast<TMSSQLTable*>(bench.schema->CreateSchemaObject(otTable)->GetImplementor());
    std::unique_ptr<TMSSQLTable, void (*)(TMSSQLTable*)> owned(table, [](TMSSQLTable* t) { FreeObject(t); });
    table->Loading();
    table->SetName(QStringLiteral("Orders"));
    table->SetOwnerName(QStringLiteral("dbo"));
    table->SetID(1977058079);
    table->Loaded();
    const auto hits = [](TSearchResults* r) {
        QStringList out;
        for (int i = 0; i < r->Count(); ++i) out << QString::number(int(r->Get(i)->ResultType)) + QLatin1Char(':') + r->Get(i)->Text;
        return out;
    };
    EXPECT_EQ(hits(table->Search(QStringLiteral("orders"), TFindOptions{})), QStringList{QStringLiteral("0:Orders")});
    EXPECT_TRUE(hits(table->Search(QStringLiteral("orders"), TFindOptions{foCaseSensitive})).isEmpty());
    EXPECT_EQ(hits(table->Search(QStringLiteral("Orders"), TFindOptions{foCaseSensitive})), QStringList{QStringLiteral("0:Orders")});
    // the computed source of Total holds [ID]: found also under foNoName
    EXPECT_EQ(hits(table->Search(QStringLiteral("id"), TFindOptions{foNoName})), QStringList{QStringLiteral("4:Total: ([ID] * 2)")});
    EXPECT_EQ(hits(table->Search(QStringLiteral("id"), TFindOptions{})).size(), 3);

    auto view = MakeView(bench.schema.get(), true, QStringLiteral("SELECT ID\r\nFROM Orders"));
    EXPECT_EQ(hits(view->Search(QStringLiteral("from"), TFindOptions{})), QStringList{QStringLiteral("1:FROM Orders")});
    EXPECT_EQ(view->Search(QStringLiteral("select"), TFindOptions{})->Get(0)->Position, 1);
    EXPECT_TRUE(hits(view->Search(QStringLiteral("from"), TFindOptions{foCaseSensitive})).isEmpty());
}

// Without automatic key naming a renamed table's primary key name is emptied
TEST(MSSQLTableScripts, RenameWithoutAutomaticKeyNaming) {
    TRelationBench bench("ms70.replay");
    auto table = MakeNewTable(bench.schema.get(), "", "PK_Orders");
    EXPECT_EQ(table->GetPrimaryKeyName(), QStringLiteral("PK_Orders"));
    table->SetName(QStringLiteral("Sales"));
    EXPECT_TRUE(table->GetPrimaryKeyName().isEmpty());
}

// One relation loaded by name into the lists read; nothing before they are read
TEST(MSSQLRelationLists, NarrowedLoad) {
    TListBench bench("ms2000.replay");
    bench.schema->LoadSchemaObject(QStringLiteral("joe.Archive"), otTable);
    EXPECT_TRUE(bench.server.replay->Statements().isEmpty());
    EXPECT_EQ(bench.schema->List(TKLR_Schema::lkTables), nullptr);
    bench.schema->GetTables();
    bench.server.replay->ClearLog();
    bench.schema->LoadSchemaObject(QStringLiteral("joe.Archive"), otTable);
    const QStringList sent = bench.server.replay->Statements();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].endsWith(QLatin1String("AND (user_name(o.uid) + '.' + o.name) = 'joe.Archive'")));
    TMSSQLTable* archive = TableOf(bench.schema->GetTables(), 2089058478);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->IdentitySeed(), 100);
    EXPECT_NE(bench.schema->GetRelations()->ByID(2089058478), nullptr);
}

TEST(MSSQLRelationLists, NameLists) {
    {
        TListBench bench("ms2000.replay");
        KStringList names;
        bench.schema->GetObjectNames(otTable, names);
        ASSERT_EQ(names.Count(), 3);
        EXPECT_EQ(QStringList({names[0], names[1], names[2]}),
                  (QStringList{QStringLiteral("dbo.Order Lines"), QStringLiteral("dbo.Orders"), QStringLiteral("joe.Orders")}));
    }
    TListBench bench("ms2005.replay", "O'Neil");
    KStringList names;
    bench.schema->GetObjectNames(otView, names);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names[0], QStringLiteral("O'Neil.vTotals"));
}

// Clear drops the lists; the next request reads them again
TEST(MSSQLRelationLists, ClearThenReadAgain) {
    TListBench bench("ms65.replay");
    EXPECT_EQ(bench.schema->GetTables()->Count(), 1);
    bench.schema->Clear();
    EXPECT_EQ(bench.schema->List(TKLR_Schema::lkTables), nullptr);
    EXPECT_EQ(bench.schema->GetTables()->Count(), 1);
    EXPECT_EQ(bench.server.replay->Statements().filter(QStringLiteral("ident_seed")).size(), 2);
}

TEST(MSSQLTableScripts, SaveMessages) {
    TRelationBench bench("ms70.replay");
    auto table = MakeNewTable(bench.schema.get(), "", "");
    EXPECT_TRUE(mscols::MessagesOf(table->SaveMessages()).filter(QStringLiteral("E|")).isEmpty());
    auto* nameless = new TMSSQLColumn;
    nameless->New();
    table->AddColumn(nameless);
    auto* computed = new TMSSQLColumn;
    computed->New();
    computed->SetName(QStringLiteral("Twice"));
    computed->SetComputedBy(QStringLiteral("ID * 2"));
    table->AddColumn(computed);
    dynamic_cast<TMSSQLColumn*>(table->GetColumns()->Get(0)->GetImplementor())->SetPrimaryKey(false);
    const QStringList messages = mscols::MessagesOf(table->SaveMessages());
    EXPECT_TRUE(messages.contains(QStringLiteral("E|No datatype assigned to column (nameless)"))) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.filter(QStringLiteral("Twice")).isEmpty());
    EXPECT_TRUE(messages.contains(QStringLiteral("W|Table has no primary key.")));
}

// A view loaded by name: the condition line with the quoted name, then its source, split at
// CREATE VIEW (the comment before it) and the first AS
TEST(MSSQLRelationLists, NarrowedViewLoad) {
    TListBench bench("ms2005.replay", "O'Neil");
    bench.schema->GetViews();
    bench.server.replay->ClearLog();
    bench.schema->LoadSchemaObject(QStringLiteral("O'Neil.vNew"), otView);
    const QStringList sent = bench.server.replay->Statements();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].endsWith(QLatin1String("AND (schema_name(o.schema_id) + '.' + o.name) = 'O''Neil.vNew'")));
    IKLR_BaseInterface* found = bench.schema->GetViews()->ByID(357576312);
    ASSERT_NE(found, nullptr);
    auto* view = dynamic_cast<TMSSQLView*>(found->GetImplementor());
    EXPECT_EQ(view->GetScriptComment(), QStringLiteral("/* header */"));
    EXPECT_EQ(view->GetViewSource()->Text().trimmed(), QStringLiteral("SELECT 1 AS One"));
}
