// The ids of SQL Server objects just created and their dependency lists, per server version,
// on replayed servers: the texts the server receives and what the lists hold.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_InterfaceList.h"

using mscols::TKindObject;
using mscols::TServer;

namespace {

// A schema whose constraint lists hold what a test puts there (no catalogue read)
class TDependencySchema : public TMSSQLSchema {
protected:
    // Doing nothing here leaves the constraint lists empty, so a table's dependencies consist of
    // the catalogue's rows plus the keys a test adds itself.
    void DoGetConstraints() override {}
};

// The server's schema of that kind, the log emptied of what setting it up asked
std::unique_ptr<TDependencySchema, mstest::FreeSchema> DependencySchema(TServer& server) {
    auto schema = server.Schema<TDependencySchema>();
    // Tests take the first logged statement as the dependency query, so anything sent while the
    // schema was being set up has to be gone by then.
    server.replay->ClearLog();
    return schema;
}

struct TIdCase {
    const char* server;
    const char* schemaName;  // the 2005 schema, else nullptr
    TKLR_ObjectType kind;
    // Matters only for otConstraint, where it selects the catalogue's type code, such as 'C' or
    // 'PK' on 2005. The other kinds carry ctUnknown.
    TKLR_ConstraintType constraint;
    // The plain name, with any quote single: O'Brien here appears as 'O''Brien' in the expected
    // statement.
    const char* name;
    const char* sql;
    int64_t id;
};

// A new object of the kind on the server's schema, saved and reloaded for the first time
void SaveNew(TKindObject& o, IKLR_Schema* schema, const TIdCase& c) {
    // Kind, constraint type and schema all go into the query, so they are set before Loaded, which
    // sends it. New is what makes Loaded ask at all: an object that was not marked new gets no id
    // query.
    o.Kind = c.kind;
    o.ConstraintType = c.constraint;
    o.SetSchema(schema);
    o.New();
    o.SetName(QString::fromUtf8(c.name));
    o.Loaded();
}

}  // namespace

TEST(MSSQLDBObjects, FetchIDReadsTheNewObjectsIdPerKindAndVersion) {
    // The kinds differ in where they are looked up and what narrows the search. On 2005, types,
    // constraints, tables and schema collections are also restricted to the schema, 'sales' here,
    // whereas roles and users are found by name alone, since principals belong to the database and
    // not to a schema.
    const TIdCase cases[] = {
        // 6.5: user types from 100 on; either role flag with the name (not every SQL role)
        {"ms65.replay", nullptr, otDomain, ctUnknown, "Zip", "SELECT usertype as id FROM systypes WHERE name = 'Zip' AND (usertype >= 100) ", 100},
        {"ms65.replay", nullptr, otRole, ctUnknown, "clerks",
         "SELECT u.uid as id FROM sysusers u WHERE ((u.issqlrole = 1) or (u.isapprole = 1)) and u.name = 'clerks'", 16390},
        {"ms65.replay", nullptr, otGroup, ctUnknown, "staff", "SELECT u.uid as id FROM sysusers u WHERE name = 'staff' and (u.uid >= 16384) ", 16400},
        {"ms65.replay", nullptr, otUser, ctUnknown, "ann", "SELECT u.uid as id FROM sysusers u WHERE name = 'ann' and (u.uid < 16384) ", 5},
        // the constraint's own object, keys included
        {"ms65.replay", nullptr, otConstraint, ctPrimaryKeyConstraint, "PK_Orders",
         "SELECT c.constid as id from sysconstraints c join sysobjects o on (o.id = c.constid) and o.name = 'PK_Orders' and o.type in ('C ', "
         "'F ', 'K ') ",
         1077578877},
        // a quote in the name is doubled
        {"ms65.replay", nullptr, otTable, ctUnknown, "O'Brien", "select id from sysobjects where name = 'O''Brien' and type = 'U'", 1977058079},
        {"ms2000.replay", nullptr, otDomain, ctUnknown, "Zip", "SELECT xusertype as id FROM systypes WHERE name = 'Zip' AND (xusertype > 256) ", 257},
        {"ms2000.replay", nullptr, otRole, ctUnknown, "clerks",
         "SELECT u.uid as id FROM sysusers u WHERE ((u.issqlrole = 1) or (u.isapprole = 1)) and u.name = 'clerks'", 16390},
        // the three user flags together, then the name
        {"ms70.replay", nullptr, otUser, ctUnknown, "ann",
         "SELECT u.uid as id FROM sysusers u WHERE ((u.islogin = 1) or (u.issqluser = 1) or (u.isntuser = 1)) and u.name = 'ann'", 5},
        {"ms2000.replay", nullptr, otConstraint, ctPrimaryKeyConstraint, "PK_Orders", "select id from sysobjects where name = 'PK_Orders' and type = 'K'",
         2025058250},
        {"ms70.replay", nullptr, otStoredFunction, ctUnknown, "fn_total",
         "select id from sysobjects where name = 'fn_total' and type in ('FN', 'IF', 'TF')", 2041058307},
        {"ms2005.replay", "sales", otDomain, ctUnknown, "Zip",
         "SELECT user_type_id as id FROM sys.types WHERE name = 'Zip' AND schema_name(schema_id) = 'sales'", 257},
        {"ms2005.replay", "sales", otRole, ctUnknown, "clerks",
         "select principal_id as id from sys.database_principals where type in ('R', 'A') and name = 'clerks' ", 5},
        {"ms2005.replay", "sales", otUser, ctUnknown, "ann", "select principal_id as id from sys.database_principals where type = 'S' and name = 'ann' ", 6},
        {"ms2005.replay", "sales", otConstraint, ctCheckConstraint, "CK_Qty",
         "select object_id as id from sys.objects where name = 'CK_Qty' and type = 'C' AND schema_name(schema_id) = 'sales'", 309576141},
        {"ms2005.replay", "sales", otConstraint, ctPrimaryKeyConstraint, "PK_Orders",
         "select object_id as id from sys.objects where name = 'PK_Orders' and type = 'PK'  AND schema_name(schema_id) = 'sales'", 325576198},
        // kept outside sys.objects
        {"ms2005.replay", "sales", otXMLSchemaCollection, ctUnknown, "Orders'Schema",
         "select xml_collection_id as id from sys.xml_schema_collections where name = 'Orders''Schema' and schema_name(schema_id) = 'sales'", 65536},
        {"ms2005.replay", "sales", otTable, ctUnknown, "O'Brien",
         "select object_id as id from sys.objects where name = 'O''Brien' and type = 'U' AND schema_name(schema_id) = 'sales'", 2073058421},
    };
    for (const TIdCase& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.name);
        // A new server per case keeps the versions apart, and the statements checked below belong
        // to this case only.
        TServer server(c.server, "ids.replay");
        auto schema = server.NewSchema(c.schemaName ? QString::fromLatin1(c.schemaName) : QString());
        server.replay->ClearLog();
        TKindObject o;
        // An error is recorded as a failure of this case and the loop goes on, so one run reports
        // every case that is broken.
        try {
            SaveNew(o, schema.get(), c);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        // the text as sent (the log keeps it trimmed)
        EXPECT_EQ(server.replay->Statements(), QStringList{QString::fromUtf8(c.sql).trimmed()});
        EXPECT_EQ(o.GetID(), c.id);
        // With the id still 0, the reload would rightly ask again, and the check below would only
        // repeat a failure already reported above.
        if (o.GetID() == 0) continue;
        // the id is read once: a reload asks nothing
        server.replay->ClearLog();
        // Loading and Loaded imitate a refresh of an object that is already saved. FetchID is then
        // called directly as well, to show that it checks for a known id itself and does not rely
        // on its caller.
        o.Loading();
        o.Loaded();
        o.FetchID();
        EXPECT_EQ(server.replay->Statements(), QStringList());
    }
}

TEST(MSSQLDBObjects, FetchIDWithoutARowRaisesAndLeavesTheIdZero) {
    TServer server("ms2000.replay", "ids.replay");
    auto schema = server.NewSchema();
    TKindObject view;
    view.Kind = otView;
    view.SetSchema(schema.get());
    view.SetName(QStringLiteral("Gone"));
    try {
        // Called without New and Loaded, so the error is seen as FetchID itself raises it. The id
        // stays 0, and a later call can therefore try again.
        view.FetchID();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Object Gone not found!"));
    }
    EXPECT_EQ(view.GetID(), 0);
    // closed and committed: the next query runs on the same cursor
    EXPECT_EQ(server.replay->Statements(), QStringList{QStringLiteral("select id from sysobjects where name = 'Gone' and type = 'V'")});
    // an index has no id of its own, an object loaded from the catalogue keeps its own
    server.replay->ClearLog();
    // The index is marked new just like the objects in SaveNew, so its being new is not what keeps
    // it silent: the query text for otIndex is empty, and an empty text means that there is
    // nothing to send.
    TKindObject index;
    index.Kind = otIndex;
    index.SetSchema(schema.get());
    index.New();
    index.Loaded();
    // New is left out here. Loaded then asks nothing, even though no id has been set on the
    // object.
    TKindObject loaded;
    loaded.SetSchema(schema.get());
    loaded.SetName(QStringLiteral("Orders"));
    loaded.Loaded();
    EXPECT_EQ(server.replay->Statements(), QStringList());
}

TEST(MSSQLDBObjects, CatalogueTypeCodes) {
    // Trailing blanks and letter case are ignored, as "U " and "v" show. The mapping is not the
    // reverse of CatalogTypeCondition: a stored function is searched for as 'FN', 'IF' or 'TF',
    // but only "FN" maps back to otStoredFunction. Likewise "R" maps to otUnknown, although rules
    // are searched for with it.
    const std::pair<const char*, TKLR_ObjectType> codes[] = {
        {"U ", otTable},          {"v", otView},          {"P", otStoredProcedure}, {"FN", otStoredFunction}, {"C", otConstraint},
        {"UQ", otConstraint},     {"PK", otConstraint},   {"F ", otConstraint},     {"TR", otTrigger},        {"X", otExternalFunction},
        {"D", otDefault},         {"IF", otUnknown},      {"TF", otUnknown},        {"R", otUnknown},         {"", otUnknown}};
    for (const auto& [code, kind] : codes) EXPECT_EQ(ObjectTypeFromCatalogType(QLatin1String(code)), kind) << code;
    // Before 2005 the catalogue has one code, 'K', for primary and unique keys alike; 2005
    // separates them into 'PK' and 'UQ'. The condition carries its own operator, because some
    // kinds need "in" with several codes.
    EXPECT_EQ(CatalogTypeCondition(otConstraint, ctUniqueConstraint, klrms::vSQL8), QStringLiteral("= 'K'"));
    EXPECT_EQ(CatalogTypeCondition(otConstraint, ctUniqueConstraint, klrms::vSQL9), QStringLiteral("= 'UQ' "));
    EXPECT_EQ(CatalogTypeCondition(otRule, ctUnknown, klrms::vSQL7), QStringLiteral("= 'R'"));
    // The empty text is the agreed answer for a kind without an id of its own; a caller has to
    // check for it before sending.
    EXPECT_EQ(MSSQLFetchIDQuery(otIndex, ctUnknown, klrms::vSQL9, QStringLiteral("ix"), QStringLiteral("dbo")), QString());
}

namespace {

// A plain copy of what one dependency entry shows. A test can write it down as an expected value,
// and it remains usable after the list it came from has been cleared.
struct TEntry {
    QString name, schema;
    TKLR_ObjectType kind;
    TKLR_ConstraintType constraint;
    QStringList children;
    // The defaulted comparison covers all the members, and children are compared in order, so an
    // expected entry must give its columns sorted, as the lists do.
    bool operator==(const TEntry&) const = default;
};

// Googletest finds this operator through the type's namespace and uses it when a comparison fails.
// Without it, a failed entry would be printed as raw bytes. The kinds appear as numbers.
std::ostream& operator<<(std::ostream& os, const TEntry& e) {
    return os << e.schema.toStdString() << "." << e.name.toStdString() << " kind " << int(e.kind) << " ct " << int(e.constraint) << " ["
              << e.children.join(QLatin1Char(',')).toStdString() << "]";
}

std::vector<TEntry> EntriesOf(TKLR_InterfaceList* list) {
    std::vector<TEntry> out;
    for (int i = 0; i < list->Count(); ++i) {
        // The cast is used without a check, so this helper is meant for dependency lists only,
        // whose items all have this interface.
        auto* d = dynamic_cast<IKLR_Dependency*>(list->Get(i));
        out.push_back({d->GetName(), d->GetDependencySchemaName(), d->GetObjectType(), d->GetConstraintType(), d->GetChildItems()->Lines()});
    }
    return out;
}

}  // namespace

TEST(MSSQLDBObjects, TableDependenciesOn2000AreReadOnceAndAgainAfterClearing) {
    TServer server("ms2000.replay", "dependencies.replay");
    auto schema = DependencySchema(server);
    TKindObject table;
    table.SetSchema(schema.get());
    table.SetName(QStringLiteral("Orders"));
    table.SetOwnerName(QStringLiteral("dbo"));
    // The dependency query works by id, so an id has to be there before the first read; setting it
    // by hand saves the lookup that FetchID would make.
    table.SetID(1977058079);
    table.Loaded();
    const std::vector<TEntry> expected = {
        // one entry for the view, its three columns sorted
        {QStringLiteral("OrderTotals"), QString(), otView, ctUnknown, {QStringLiteral("Amount"), QStringLiteral("Customer"), QStringLiteral("Qty")}},
        {QStringLiteral("fn_total"), QString(), otStoredFunction, ctUnknown, {QStringLiteral("Amount")}},
        {QStringLiteral("FK_Lines_Orders"), QString(), otConstraint, ctForeignKeyConstraint, {}},
        {QStringLiteral("PK_Orders"), QString(), otConstraint, ctPrimaryKeyConstraint, {}},
    };
    EXPECT_EQ(EntriesOf(table.GetDependencies()), expected);
    // The value(0) call gives an empty string when nothing was sent, so the check below fails with
    // a message where an index into an empty list would be invalid.
    const QString query = server.replay->Statements().value(0);
    EXPECT_TRUE(query.startsWith(QStringLiteral("select o1.id,/* DEPENDENCIES */"))) << query.toStdString();
    EXPECT_EQ(server.replay->Count(query), 1);
    // the entry knows its list's object and refuses a schema of its own
    auto* entry = dynamic_cast<TMSSQLDependency*>(table.GetDependencies()->Get(0)->GetImplementor());
    // Both sides must have the same pointer type: an object with several base classes can have a
    // different address for each of them, so the table is converted to the interface before the
    // comparison.
    EXPECT_EQ(entry->Owner(), static_cast<IKLR_BaseInterface*>(&table));
    try {
        entry->GetCurrentSchema();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TMSSQLDependency does not support calls to GetCurrentSchema"));
    }
    // cached, then read again after clearing
    table.GetDependencies();
    EXPECT_EQ(server.replay->Count(query), 1);
    table.ClearDependencies();
    // Four entries again and not eight: clearing empties the list, and the second read does not
    // add to the old rows.
    EXPECT_EQ(EntriesOf(table.GetDependencies()).size(), 4u);
    EXPECT_EQ(server.replay->Count(query), 2);
    EXPECT_TRUE(table.GetCanHaveDependencies());
    EXPECT_TRUE(table.GetCanHaveDependsOn());
}

TEST(MSSQLDBObjects, UserTypeDependenciesListEachTableOnceWithItsColumns) {
    const struct {
        const char* server;
        int64_t id;
        std::vector<TEntry> expected;
    } cases[] = {
        {"ms2000.replay",
         257,
         {{QStringLiteral("Customers"), QString(), otTable, ctUnknown, {QStringLiteral("DeliveryZip"), QStringLiteral("Zip")}},
          {QStringLiteral("Shops"), QString(), otTable, ctUnknown, {QStringLiteral("Zip")}}}},
        // the first type of a 6.5 database is numbered 100: its tables are found
        {"ms65.replay", 100, {{QStringLiteral("Customers"), QString(), otTable, ctUnknown, {QStringLiteral("Zip")}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        TServer server(c.server, "dependencies.replay");
        auto schema = server.NewSchema();
        TKindObject type;
        type.Kind = otDomain;
        type.SetSchema(schema.get());
        type.SetName(QStringLiteral("Zip"));
        // The ids match those FetchID reads for Zip in the cases above: 257 on 2000, where user
        // types begin above 256, and 100 on 6.5, where they begin at 100. A search starting above
        // 100 would miss the second one.
        type.SetID(c.id);
        EXPECT_EQ(EntriesOf(type.GetDependencies()), c.expected);
        EXPECT_FALSE(type.GetCanHaveDependsOn());
    }
}

TEST(MSSQLDBObjects, XMLCollectionDependenciesOn2005NameAFunctionsResult) {
    TServer server("ms2005.replay", "dependencies.replay");
    auto schema = server.NewSchema(QStringLiteral("sales"));
    TKindObject collection;
    collection.Kind = otXMLSchemaCollection;
    collection.SetSchema(schema.get());
    collection.SetName(QStringLiteral("OrderSchema"));
    collection.SetID(65536);
    // On 2005 each entry carries its schema. The function uses the collection in two places, which
    // become two children of one entry: the parameter by its name, and the return value, which has
    // no name, as RESULT.
    const std::vector<TEntry> expected = {
        {QStringLiteral("Orders"), QStringLiteral("sales"), otTable, ctUnknown, {QStringLiteral("Details")}},
        {QStringLiteral("fn_order"), QStringLiteral("sales"), otStoredFunction, ctUnknown, {QStringLiteral("@doc"), QStringLiteral("RESULT")}},
    };
    EXPECT_EQ(EntriesOf(collection.GetDependencies()), expected);
}

TEST(MSSQLDBObjects, DependsOnOn2005ListsObjectsThenTheUserTypes) {
    TServer server("ms2005.replay", "dependencies.replay");
    auto schema = server.NewSchema(QStringLiteral("sales"));
    TKindObject view;
    view.Kind = otView;
    view.SetSchema(schema.get());
    view.SetName(QStringLiteral("OrderTotals"));
    view.SetID(2009058193);
    // The objects come first, their columns gathered and sorted; fn_total has no columns to show.
    // The user types follow, and two of the same name in different schemas remain two entries.
    const std::vector<TEntry> expected = {
        {QStringLiteral("Orders"), QStringLiteral("sales"), otTable, ctUnknown, {QStringLiteral("Amount"), QStringLiteral("Qty")}},
        {QStringLiteral("fn_total"), QStringLiteral("dbo"), otStoredFunction, ctUnknown, {}},
        // a type per row, without a search
        {QStringLiteral("Zip"), QStringLiteral("sales"), otDomain, ctUnknown, {}},
        {QStringLiteral("Zip"), QStringLiteral("dbo"), otDomain, ctUnknown, {}},
    };
    EXPECT_EQ(EntriesOf(view.GetDependsOn()), expected);
    // One query for the objects and one for the types. The count staying at two after the next
    // call shows that the result of both is kept.
    EXPECT_EQ(server.replay->Statements().size(), 2);
    view.GetDependsOn();
    EXPECT_EQ(server.replay->Statements().size(), 2);
}

TEST(MSSQLDBObjects, AnObjectWithoutIdHasNoDependencies) {
    TServer server("ms2000.replay", "dependencies.replay");
    auto schema = server.NewSchema();
    TKindObject table;
    table.SetSchema(schema.get());
    table.SetName(QStringLiteral("Orders"));
    // Both getters go through the same steps here, so one loop over member pointers checks the id
    // rule for each direction.
    for (auto read : {&TMSSQLDBObject::GetDependencies, &TMSSQLDBObject::GetDependsOn}) {
        try {
            (table.*read)();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot fetch dependencies for object with ID 0"));
        }
        // the empty list stays
        TKLR_InterfaceList* list = (table.*read)();
        // The first call creates the list before it finds the id missing, and the list survives
        // the error. The second call therefore returns it empty and does not raise again; an empty
        // list here does not mean that the object has no dependencies.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), 0);
    }
    // The id is checked before a query is built, so neither direction has sent anything to the
    // server.
    EXPECT_EQ(server.replay->Statements(), QStringList());
}

namespace {

// Constraints a schema's lists can hold (the lists keep their implementors)
class TKeyStub : public TObject, public klrstub::Stub_IKLR_UniqueConstraint {
public:
    TObject* GetImplementor() override { return this; }
    QString Name;
    // The getter returns the address of this member, so the stub must outlive each use of the
    // column list.
    KStringList Columns;
    QString GetName() override { return Name; }
    KStringList* GetColumnNames() override { return &Columns; }
    TKLR_ConstraintType GetConstraintType() override { return ctPrimaryKeyConstraint; }
};

class TForeignKeyStub : public TObject, public klrstub::Stub_IKLR_ForeignKeyConstraint {
public:
    TObject* GetImplementor() override { return this; }
    // Referenced holds the owner and the table together, as in "dbo.Orders", while ReferencedKey
    // is the bare name of the key. The dependency list needs the first to match the table and the
    // second to find the key's columns.
    QString Name, Referenced, ReferencedKey;
    // The entry made from a matching foreign key takes its schema name from here. The key that
    // refers to another table leaves it null, because no entry is made for it.
    IKLR_Schema* Schema = nullptr;
    QString GetName() override { return Name; }
    QString GetRefRelationName() override { return Referenced; }
    QString GetRefConstraintName() override { return ReferencedKey; }
    IKLR_Schema* GetSchema() override { return Schema; }
    TKLR_ConstraintType GetConstraintType() override { return ctForeignKeyConstraint; }
};

}  // namespace

TEST(MSSQLDBObjects, ATableListsTheForeignKeysThatReferToIt) {
    TServer server("ms2000.replay", "dependencies.replay");
    auto schema = DependencySchema(server);
    TKeyStub key;
    key.Name = QStringLiteral("PK_Orders");
    key.Columns.Add(QStringLiteral("OrderNo"));
    key.Columns.Add(QStringLiteral("Branch"));
    TForeignKeyStub lines, shops;
    lines.Name = QStringLiteral("FK_Lines_Orders");
    lines.Referenced = QStringLiteral("dbo.Orders");
    lines.ReferencedKey = QStringLiteral("PK_Orders");
    lines.Schema = schema.get();
    shops.Name = QStringLiteral("FK_Shops_Regions");
    // A key to a different table, present to show that the list is filtered: five entries result,
    // the catalogue's four and one from lines, and none from shops.
    shops.Referenced = QStringLiteral("dbo.Regions");
    schema->GetConstraints()->Add(&key);
    schema->GetForeignKeyConstraints()->Add(&lines);
    schema->GetForeignKeyConstraints()->Add(&shops);
    TKindObject table;
    table.SetSchema(schema.get());
    table.SetName(QStringLiteral("Orders"));
    // Owner and name together give dbo.Orders, the form in which the foreign key names its table.
    table.SetOwnerName(QStringLiteral("dbo"));
    table.SetID(1977058079);
    const std::vector<TEntry> entries = EntriesOf(table.GetDependencies());
    // The stubs are local objects that die before the schema, so its lists must let go of them
    // first. This has to come ahead of the ASSERT below, which leaves the test at once when it
    // fails; the entries were copied out for the same reason.
    schema->GetConstraints()->Clear();
    schema->GetForeignKeyConstraints()->Clear();
    ASSERT_EQ(entries.size(), 5u);
    // after the catalogue's four, without a check for the key the catalogue listed already
    EXPECT_EQ(entries[2].name, QStringLiteral("FK_Lines_Orders"));
    // FK_Lines_Orders appears twice. The catalogue's entry at index 2 comes without children,
    // while this one has the schema's name and the columns of the referenced key PK_Orders,
    // sorted: added as OrderNo and Branch, listed as Branch and OrderNo.
    EXPECT_EQ(entries[4], (TEntry{QStringLiteral("FK_Lines_Orders"), QStringLiteral("shop"), otConstraint, ctForeignKeyConstraint,
                                  {QStringLiteral("Branch"), QStringLiteral("OrderNo")}}));
}

// The statements around a re-created object: the temporary name in the object's own owner, the
// new name of sp_rename plain, every name in a literal with its quotes doubled
TEST(MSSQLDBObjects, RecreationThroughATemporaryNameKeepsTheOwnerAndDoublesQuotes) {
    struct TCase {
        const char* server;
        const char* owner;
        const char* name;
        const char* kind;
        // Appended to both statements exactly as given, including its leading line break; an empty
        // one leaves the statement without an ending.
        const char* terminator;
        // Puts a blank after the first statement only: in the 6.5 case the move aside ends in
        // "OBJECT " and the second statement in "OBJECT".
        bool blank;
        const char* moveAside;
        const char* dropOrRestore;
    };
    // In the first case dbo.p1 is renamed to KLR$TEMP and the new version is then created. If
    // dbo.p1 exists afterwards, the creation worked and the old copy is dropped; if not, the old
    // copy gets its name back, so a failed creation does not lose the object.
    const TCase cases[] = {
        {"ms65.replay", "dbo", "p1", "PROCEDURE", "", true, "EXEC sp_rename 'dbo.p1', 'KLR$TEMP', OBJECT ",
         "IF OBJECT_ID('dbo.p1') IS NOT NULL \r\n  DROP PROCEDURE dbo.KLR$TEMP\r\nELSE\r\n  EXEC sp_rename 'dbo.KLR$TEMP', 'p1', OBJECT"},
        {"ms2000.replay", "sales", "r1", "RULE", "\r\nGO\r\n", false, "EXEC sp_rename 'sales.r1', 'KLR$TEMP', OBJECT\r\nGO\r\n",
         "IF OBJECT_ID('sales.r1') IS NOT NULL \r\n  DROP RULE sales.KLR$TEMP\r\nELSE\r\n  EXEC sp_rename 'sales.KLR$TEMP', 'r1', OBJECT\r\nGO\r\n"},
        // delimited parts inside the literals, their quotes doubled; the plain name as it is
        {"ms2000.replay", "jo'e", "it's Zürich", "RULE", "", false, "EXEC sp_rename '\"jo''e\".\"it''s Zürich\"', 'KLR$TEMP', OBJECT",
         "IF OBJECT_ID('\"jo''e\".\"it''s Zürich\"') IS NOT NULL \r\n  DROP RULE \"jo'e\".KLR$TEMP\r\nELSE\r\n"
         "  EXEC sp_rename '\"jo''e\".KLR$TEMP', 'it''s Zürich', OBJECT"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TServer server(c.server, "ids.replay");
        auto schema = server.NewSchema();
        TKindObject o;
        // The object stays a rule in all the cases, even where the expected text says DROP
        // PROCEDURE: that word comes from the argument and not from the object's kind.
        o.Kind = otRule;
        o.SetSchema(schema.get());
        o.SetOwnerName(QString::fromUtf8(c.owner));
        // The name with the umlaut is stored as UTF-8, so names and expected texts are decoded
        // that way; kind and terminator are plain ASCII, for which Latin-1 gives the same result.
        o.SetName(QString::fromUtf8(c.name));
        const TMSSQLRecreation r = MSSQLRecreationStatements(&o, QStringLiteral("KLR$TEMP"), QString::fromLatin1(c.kind),
                                                             QString::fromLatin1(c.terminator), c.blank);
        EXPECT_EQ(r.MoveAside, QString::fromUtf8(c.moveAside));
        EXPECT_EQ(r.DropOrRestore, QString::fromUtf8(c.dropOrRestore));
    }
}
