// The ADO schema on schema rowsets of a SQL Server provider recorded in the replay library: the
// reading rules, the answers that need no data source, errors on the way and the calls it makes.
#include <gtest/gtest.h>

#include "GenSchemaSupport.h"
#include "KlrReplay.h"
#include "uKLR_ADOSchema.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"

using namespace gentest;

namespace {

// Several tests load this one catalogue and share its numbers: five relations, of which four are
// tables and one a view, with the name T used under two owners. A change to the recording has to
// be carried through the names and call counts in all of them.
const char* const kShop = "klrdb_gen/scenarios/ado_sqlserver_shop.replay";

// Schema() connects on its first call, so a test sets up its recording before that. Resetting only
// the schema is enough for a fresh start, because the next Schema() call makes a new connection as
// well.
class AdoSchemaReplay : public ::testing::Test {
protected:
    // The replay is installed before Schema() asks KLR_GetConnection for an ADO connection, so
    // that the connection made there runs on recordings.
    void SetUp() override { replay = klrreplay::KReplay::Install(ctADO); }
    void TearDown() override {
        // The schema holds a raw pointer to the connection, so it has to go first.
        schema.reset();
        connection.reset();
    }
    // A connected replay ADO connection and the schema on it
    TADOSchema& Schema() {
        // The old connection is replaced only when no schema exists, so no schema is left pointing
        // at a deleted one. While the schema lives, later calls return the same object with what
        // it has read so far.
        if (!schema) {
            connection.reset(KLR_GetConnection(ctADO));
            connection->Connect();
            schema.reset(new TADOSchema());
            schema->SetConnection(connection.get());
        }
        // The cast is not checked at run time. It holds because the only schema stored here is the
        // TADOSchema made above.
        return *static_cast<TADOSchema*>(schema->GetImplementor());
    }
    // The lookup goes through GetTables, so the first call makes the schema read its tables. A
    // test that counts calls or checks the unread state has to allow for that. The owner is needed
    // because a name alone does not tell the two T tables apart.
    IKLR_Table* Table(const QString& name, const QString& owner) {
        TKLR_InterfaceList* tables = Schema().GetTables();
        return Supports<IKLR_Table>(tables->ByName(name, owner, false));
    }

    // Members are destroyed in reverse order, so the schema goes before the connection and the
    // connection before the replay. Keep this order if members are added.
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    SchemaPtr schema;
};

TEST_F(AdoSchemaReplay, TypeTableAndRuleTexts) {
    // Several codes may share one type: 7, 133 and 135 all give dtDateTime, and 20 and 21 both
    // give dtInt64. The rows at the end pin the fallback: a code without a mapping, 0 and -1
    // included, gives dtUnknown and raises nothing.
    const std::pair<int, TKLR_Datatype> types[] = {
        {2, dtInt16},      {3, dtInt32},     {10, dtInt32},     {4, dtFloat32},    {5, dtDouble},
        {6, dtMoney},      {7, dtDateTime},  {133, dtDateTime}, {135, dtDateTime}, {8, dtVarChar},
        {129, dtVarChar},  {11, dtBoolean},  {12, dtVariant},   {14, dtDecimal},   {16, dtInt8},
        {17, dtWord8},     {18, dtWord16},   {19, dtWord32},    {20, dtInt64},     {21, dtInt64},
        {72, dtGUID},      {128, dtBinary},  {130, dtNVarChar}, {131, dtNumeric},  {139, dtNumeric},
        {134, dtTime},     {0, dtUnknown},   {9, dtUnknown},    {13, dtUnknown},   {132, dtUnknown},
        {136, dtUnknown},  {204, dtUnknown}, {-1, dtUnknown},
    };
    for (const auto& [code, type] : types) EXPECT_EQ(TADOSchema::AdoTypeToDatatype(code), type) << code;
    // Case and outer blanks do not matter, so "  cascade " is still rrCascade, but the blank
    // inside does: "SETNULL" is not "SET NULL". Unrecognized and empty texts fall back to
    // rrRestricted.
    const std::pair<const char*, TKLR_ReferentialRule> rules[] = {
        {"CASCADE", rrCascade},   {"  cascade ", rrCascade},    {"SET NULL", rrSetNULL},
        {"set null", rrSetNULL},  {"SET DEFAULT", rrSetDefault}, {"NO ACTION", rrRestricted},
        {"RESTRICT", rrRestricted}, {"", rrRestricted},         {"SETNULL", rrRestricted},
    };
    for (const auto& [text, rule] : rules) EXPECT_EQ(TADOSchema::FKRuleToType(text), rule) << text;
}

TEST_F(AdoSchemaReplay, RelationsAndColumnsFollowTheRowsetRules) {
    replay->Load(kShop);
    TADOSchema& s = Schema();
    // system tables and synonyms are left out; lists sorted by name
    EXPECT_EQ(Names(s.GetRelations()), QStringList({"customers", "orders", "T", "T", "v_orders"}));
    // GetRelations holds tables and views together, so v_orders appears there and again here.
    EXPECT_EQ(Names(s.GetViews()), QStringList({"v_orders"}));
    EXPECT_EQ(Table("T", "sales")->GetOwnerName(), "sales");

    auto* customers = Table("customers", "dbo");
    // Length, precision and scale are compared as text because "" and "0" are different answers:
    // visits has the length "0" but an empty precision.
    struct Col {
        const char* name;
        TKLR_Datatype type;
        const char* length;  // as the column answers it
        const char* precision;
        const char* scale;
        bool notNull, key;
    };
    // The order matters: row i is compared with the i-th column of the table.
    const Col expected[] = {
        {"id", dtInt32, "", "10", "", true, true},
        {"name", dtVarChar, "100", "", "", false, false},
        {"notes", dtText, "", "", "", false, false},       // a VarChar memo
        {"remark", dtText, "", "", "", false, false},      // a wide memo
        {"visits", dtInt64, "0", "", "", false, false},    // no precision reported
        {"credit", dtNumeric, "12", "12", "2", true, false},  // an exact number's length is its precision
        {"born", dtDateTime, "", "", "", false, false},
    };
    TKLR_InterfaceList* cols = customers->GetColumns();
    // This has to stop the test, not just fail it: the loop below runs to cols->Count() and would
    // read past the end of expected if the table gave more columns.
    ASSERT_EQ(cols->Count(), int(std::size(expected)));
    for (int i = 0; i < cols->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(cols->Get(i));
        const Col& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c->GetName(), e.name);
        EXPECT_EQ(c->GetDatatype(), e.type);
        EXPECT_EQ(c->GetLength(), e.length);
        EXPECT_EQ(c->GetPrecision(), e.precision);
        EXPECT_EQ(c->GetScale(), e.scale);
        EXPECT_EQ(c->GetNotNULL(), e.notNull);
        EXPECT_EQ(c->GetPrimaryKey(), e.key);
        // These three answers are the same for each column whatever its type, so they are not part
        // of the expected rows.
        EXPECT_FALSE(c->GetAutoInc());
        EXPECT_EQ(c->GetDefault(), "");
        EXPECT_EQ(c->GetObjectType(), otUnknown);
    }
    // the columns of the other T are that table's own
    EXPECT_EQ(Names(Table("T", "sales")->GetColumns()), QStringList({"sale_no", "cust"}));
    // The two T tables have no column name in common, so columns attached to the wrong owner show
    // up in either check.
    EXPECT_EQ(Names(Table("T", "dbo")->GetColumns()), QStringList({"id", "cust_id"}));
    EXPECT_EQ(Names(Supports<IKLR_Relation>(s.GetViews()->Get(0))->GetColumns()), QStringList({"order_no"}));
}

TEST_F(AdoSchemaReplay, KeysIndicesAndForeignKeysAttachToTheirOwnersTable) {
    replay->Load(kShop);
    TADOSchema& s = Schema();
    auto* orders = Table("orders", "dbo");
    EXPECT_EQ(orders->GetPrimaryKeyName(), "PK_orders");
    ASSERT_NE(orders->GetPrimaryKey(), nullptr);
    EXPECT_EQ(Lines(orders->GetPrimaryKey()->GetColumnNames()), QStringList({"order_no", "line"}));
    // The name can be read but not set. The text of the exception is checked with the other
    // refused changes in AnswersThatNeedNoDataSource.
    EXPECT_THROW(orders->SetPrimaryKeyName("x"), Exception);
    // two owners, one name: each table its own key
    EXPECT_EQ(Table("T", "dbo")->GetPrimaryKeyName(), "PK_dbo_T");
    EXPECT_EQ(Table("T", "sales")->GetPrimaryKeyName(), "PK_sales_T");
    EXPECT_EQ(Lines(Table("T", "sales")->GetPrimaryKey()->GetColumnNames()), QStringList({"sale_no"}));
    // key columns are marked once the columns are read
    EXPECT_TRUE(Item<IKLR_Column>(Table("T", "sales")->GetColumns(), "sale_no")->GetPrimaryKey());
    EXPECT_FALSE(Item<IKLR_Column>(Table("T", "sales")->GetColumns(), "cust")->GetPrimaryKey());

    // the key indices are not listed; the index of a table no longer there is skipped
    QStringList indices;
    for (int i = 0; i < s.GetIndices()->Count(); ++i) {
        auto* x = Supports<IKLR_Index>(s.GetIndices()->Get(i));
        // The owner is part of the text because both T tables have an index ix_t; without it the
        // two would read alike.
        indices << QStringLiteral("%1.%2.%3").arg(x->GetRelation()->GetOwnerName(), x->GetRelationName(), x->GetName());
    }
    // The list is compared in the order the schema gives it, and it is not sorted by owner:
    // sales.T comes before dbo.T.
    EXPECT_EQ(indices, QStringList({"dbo.customers.ix_name", "dbo.orders.ix_when", "sales.T.ix_t", "dbo.T.ix_t"}));
    auto* when = Item<IKLR_Index>(orders->GetIndices(), "ix_when");
    ASSERT_NE(when, nullptr);
    EXPECT_EQ(Lines(when->GetColumnNames()), QStringList({"line", "order_no"}));
    // The argument is the position within the index, not within the table: 0 is line, 1 is
    // order_no. One descending and one ascending column make the whole index soMultiDirectional,
    // while the single descending column of the sales index below gives plain soDescending.
    EXPECT_EQ(when->GetColumnSortOrder(0), soDescending);
    EXPECT_EQ(when->GetColumnSortOrder(1), soAscending);
    EXPECT_EQ(when->GetSortOrder(), soMultiDirectional);
    EXPECT_FALSE(when->GetUnique());
    auto* salesIx = Item<IKLR_Index>(Table("T", "sales")->GetIndices(), "ix_t");
    auto* dboIx = Item<IKLR_Index>(Table("T", "dbo")->GetIndices(), "ix_t");
    ASSERT_TRUE(salesIx && dboIx);
    // Two separate objects are expected, not one index ix_t that has gathered the columns of both
    // tables.
    EXPECT_NE(salesIx, dboIx);
    EXPECT_EQ(Lines(salesIx->GetColumnNames()), QStringList({"sale_no"}));
    EXPECT_TRUE(salesIx->GetUnique());
    EXPECT_EQ(salesIx->GetSortOrder(), soDescending);
    EXPECT_EQ(Lines(dboIx->GetColumnNames()), QStringList({"cust_id"}));

    // the key without a name is ignored; the same key name under two owners gives two keys
    EXPECT_EQ(Names(s.GetForeignKeyConstraints()), QStringList({"fk_orders_customers", "fk_t_customers", "fk_t_customers"}));
    // Only the three foreign keys count as constraints here. Primary keys are reached through
    // their table, and GetPrimaryKeyConstraints answers nullptr.
    EXPECT_EQ(s.GetConstraints()->Count(), 3);
    auto* fk = Item<IKLR_ForeignKeyConstraint>(orders->GetForeignKeyConstraints(), "fk_orders_customers");
    ASSERT_NE(fk, nullptr);
    EXPECT_EQ(Lines(fk->GetReferringColumnNames()), QStringList({"customer_id"}));
    EXPECT_EQ(Lines(fk->GetReferredColumnNames()), QStringList({"id"}));
    EXPECT_EQ(fk->GetRefRelationName(), "customers");
    // The two rules differ on purpose of the check: CASCADE for delete and restricted for update,
    // so reading one from the other's column would fail.
    EXPECT_EQ(fk->GetDeleteRule(), rrCascade);
    EXPECT_EQ(fk->GetUpdateRule(), rrRestricted);
    auto* salesFk = Item<IKLR_ForeignKeyConstraint>(Table("T", "sales")->GetForeignKeyConstraints(), "fk_t_customers");
    auto* dboFk = Item<IKLR_ForeignKeyConstraint>(Table("T", "dbo")->GetForeignKeyConstraints(), "fk_t_customers");
    ASSERT_TRUE(salesFk && dboFk);
    EXPECT_EQ(Lines(salesFk->GetReferringColumnNames()), QStringList({"cust"}));
    EXPECT_EQ(salesFk->GetUpdateRule(), rrSetNULL);
    EXPECT_EQ(salesFk->GetDeleteRule(), rrSetDefault);
    EXPECT_EQ(Supports<IKLR_Constraint>(salesFk)->GetRelation()->GetOwnerName(), "sales");
    EXPECT_EQ(Lines(dboFk->GetReferringColumnNames()), QStringList({"cust_id"}));
    EXPECT_EQ(dboFk->GetUpdateRule(), rrRestricted);
}

TEST_F(AdoSchemaReplay, AnswersThatNeedNoDataSource) {
    replay->Load(kShop);
    TADOSchema& s = Schema();
    EXPECT_EQ(s.GetSchemaType(), stADO);
    EXPECT_EQ(s.GetDBVersionString(), "");
    for (int feature = 0; feature < 64; ++feature) EXPECT_FALSE(s.SupportsFeature(feature)) << feature;
    for (TKLR_ObjectType t : {otTable, otView, otColumn, otIndex}) EXPECT_EQ(s.GetMaxIdentifierLength(t), 0);
    EXPECT_EQ(s.GetOption("SO_OBJ_DELIMITER"), "");
    // a provider that tells no name literals (no reply recorded) delimits nothing
    EXPECT_EQ(s.GetObjectDelimitedName("order items", false), "order items");
    EXPECT_EQ(s.GetObjectDelimitedName("dbo.q\"uote", true), "dbo.q\"uote");

    // tables only, and only once they are read
    EXPECT_EQ(s.ObjectByName(otTable, "CUSTOMERS"), nullptr);
    // The lookup above found nothing because nothing had been read, not because the table is
    // missing: no rowset was requested, and the same lookup succeeds after GetTables. It also
    // ignores case, as "CUSTOMERS" finds customers.
    EXPECT_TRUE(replay->CallLines().filter("openschema").isEmpty());
    s.GetTables();
    IKLR_BaseInterface* found = s.ObjectByName(otTable, "CUSTOMERS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), "customers");
    EXPECT_EQ(found->GetDelimitedName(), "customers");
    EXPECT_EQ(s.ObjectByName(otView, "v_orders"), nullptr);
    EXPECT_EQ(s.ObjectByName(otTable, "nope"), nullptr);

    // empty lists here where the ODBC schema has none; none for the other kinds
    ASSERT_NE(s.GetStoredProcedures(), nullptr);
    EXPECT_EQ(s.GetStoredProcedures()->Count(), 0);
    ASSERT_NE(s.GetUniqueConstraints(), nullptr);
    EXPECT_EQ(s.GetUniqueConstraints()->Count(), 0);
    EXPECT_EQ(s.GetSequences()->Count(), 0);
    // These compare pointers, so the very same list object has to come back. The mapping is not
    // the obvious one: otDomain gives the sequences although GetDomains is nullptr, and otRelation
    // gives the views, not GetRelations.
    EXPECT_EQ(s.GetObjectList(otDomain), s.GetSequences());
    EXPECT_EQ(s.GetObjectList(otRelation), s.GetViews());
    EXPECT_EQ(s.GetObjectList(otIndex), s.GetIndices());
    EXPECT_EQ(s.GetObjectList(otConstraint), s.GetConstraints());
    for (TKLR_InterfaceList* none : {s.GetRules(), s.GetDefaults(), s.GetSystemTables(), s.GetTriggers(), s.GetDomains(),
                                      s.GetStoredFunctions(), s.GetCheckConstraints(), s.GetPrimaryKeyConstraints(),
                                      s.GetRoles(), s.GetUsers()})
        EXPECT_EQ(none, nullptr);

    // what would change the schema raises the one message
    auto refused = [](const std::function<void()>& f) {
        // A call that does not raise returns a text of its own, so it fails the comparison with
        // the expected message and cannot pass unnoticed.
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    };
    auto* t = Table("customers", "dbo");
    // The null arguments are enough because the refusal is expected whatever is passed. All calls
    // in the braces run before the first message is compared.
    for (const QString& message : {
             refused([&] { s.AddSchemaObject(nullptr); }), refused([&] { s.ModifySchemaObject(nullptr); }),
             refused([&] { s.DeleteItemByName(nullptr); }), refused([&] { s.LoadSchemaObject("x", otTable); }),
             refused([&] { s.ReloadSchemaObject(nullptr); }), refused([&] { s.RefreshObjectList(otTable); }),
             refused([&] { s.RegisterListListener(nullptr); }), refused([&] { s.Search("x", {}, {}); }),
             refused([&] { t->SetPrimaryKeyName("x"); }), refused([&] { t->RemoveConstraint(nullptr); }),
             refused([&] { t->Copy(); }),
             refused([&] { Supports<IKLR_View>(s.GetViews()->Get(0))->GetViewSource(); })})
        EXPECT_EQ(message, "Operation not supported");
    // Unregistering is the exception: it does nothing and stays quiet, although registering is
    // refused.
    EXPECT_EQ(refused([&] { s.UnregisterListListener(nullptr); }), "(no error)");
    EXPECT_EQ(refused([&] { Supports<IKLR_SchemaObject>(t)->SaveToXMLFile("x"); }),
              "SaveToXMLFile not supported for object TADOSchemaTable");
}

TEST_F(AdoSchemaReplay, OneRowsetPerListOneColumnsPerRelationTwoKeysPerTable) {
    replay->Load(kShop);
    TADOSchema& s = Schema();
    // Schema() has already connected, so the log is cleared to count only what the reading below
    // asks for.
    replay->ClearLog();
    for (int i = 0; i < s.GetRelations()->Count(); ++i) Supports<IKLR_Relation>(s.GetRelations()->Get(i))->GetColumns();
    s.GetIndices();
    s.GetConstraints();
    // reading again asks nothing
    s.GetIndices();
    s.GetForeignKeyConstraints();
    Table("orders", "dbo")->GetColumns();
    QStringList calls = replay->CallLines();
    EXPECT_EQ(calls.filter("OPENSCHEMA TABLES").size(), 1);
    EXPECT_EQ(calls.filter("OPENSCHEMA INDEXES").size(), 1);
    EXPECT_EQ(calls.filter("OPENSCHEMA FOREIGN_KEYS").size(), 1);
    // One request for each of the five relations, the view and both T tables included. The second
    // GetColumns on orders adds none.
    EXPECT_EQ(calls.filter("OPENSCHEMA COLUMNS").size(), 5);
    // Two for each of the four tables and none for the view. The lines for orders below show where
    // they fall: one before its columns are requested and one after.
    EXPECT_EQ(calls.filter("OPENSCHEMA PRIMARY_KEYS").size(), 8);
    // The quotes in the filter keep v_orders out. The key request passes NULL for the owner where
    // the column request passes 'dbo', so both T tables ask for keys with the same arguments and
    // only the returned rows can tell their owners apart.
    EXPECT_EQ(calls.filter("'orders'"),
              QStringList({"openschema: OPENSCHEMA PRIMARY_KEYS [NULL, NULL, 'orders']",
                           "openschema: OPENSCHEMA COLUMNS [NULL, 'dbo', 'orders']",
                           "openschema: OPENSCHEMA PRIMARY_KEYS [NULL, NULL, 'orders']"}));
    EXPECT_TRUE(calls.contains("openschema: OPENSCHEMA INDEXES [NULL, NULL, NULL, NULL, NULL]"));
    // every recorded rowset was asked for
    EXPECT_EQ(replay->Unused(), QStringList());
    // Clear makes the next request read again
    s.Clear();
    replay->ClearLog();
    EXPECT_EQ(s.GetTables()->Count(), 4);
    EXPECT_EQ(replay->CallLines().filter("OPENSCHEMA TABLES").size(), 1);
}

// A small catalogue of one table whose rowsets the cases below replace
const char* const kOneTable = R"(
> OPENSCHEMA TABLES
columns: TABLE_SCHEMA widestring, TABLE_NAME widestring, TABLE_TYPE widestring
row: 'dbo', 't', 'TABLE'
> OPENSCHEMA PRIMARY_KEYS
columns: TABLE_SCHEMA widestring, TABLE_NAME widestring, COLUMN_NAME widestring, PK_NAME widestring
)";

TEST_F(AdoSchemaReplay, ProviderErrorsAndALostConnection) {
    // An error line appended to this text strikes after the row for ix_a has been delivered, which
    // is what makes a reading break off midway. The table has no key rows, so ix_a is not left out
    // as a key index.
    const QString indexColumns = QStringLiteral(
        "columns: TABLE_SCHEMA widestring, TABLE_NAME widestring, INDEX_NAME widestring, COLUMN_NAME widestring\n"
        "row: 'dbo', 't', 'ix_a', 'a'\n");
    struct Case {
        const char* what;
        QString scenario;
        bool raises;
        QStringList indices;
    };
    // The SQLSTATE decides: 08S01 is the ODBC state for a failed communication link and raises,
    // while HY000 or an error without a state counts as a refusal and just ends the list.
    const Case cases[] = {
        // a provider refusal mid-indices ends the reading: what came before stays
        {"refusal", QStringLiteral("> OPENSCHEMA INDEXES\n") + indexColumns + "error: [HY000] Query timeout expired\n",
         false, {"ix_a"}},
        // a refusal at once leaves no index
        {"refusal at once", QStringLiteral("> OPENSCHEMA INDEXES\nerror: Object not supported\n"), false, {}},
        // a lost link raises, and no partial list is kept
        {"link lost", QStringLiteral("> OPENSCHEMA INDEXES\n") + indexColumns + "error: [08S01] Communication link failure\n",
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LoadText adds to what is loaded, so the entries of the previous case are dropped first.
        // The schema is reset too, or it would answer from the lists it already has.
        replay->Reset();
        replay->LoadText(QString::fromLatin1(kOneTable) + c.scenario);
        schema.reset();
        TADOSchema& s = Schema();
        if (!c.raises) {
            EXPECT_EQ(Names(s.GetIndices()), c.indices);
            continue;
        }
        try {
            s.GetIndices();
            ADD_FAILURE() << "no error";
        } catch (const EOdbcError& e) {
            EXPECT_TRUE(e.Message().contains("The connection to the data source was lost while its catalogue was read"))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("Communication link failure")) << e.Message().toStdString();
        }
        // the list stays unread: after reconnecting, a whole read
        replay->Reset();
        // The same schema is kept and only the connection is opened again. The row for ix_a has
        // now been delivered twice, yet the list holds it once, so nothing of the broken reading
        // was left behind.
        replay->LoadText(QString::fromLatin1(kOneTable) + "> OPENSCHEMA INDEXES\n" + indexColumns);
        connection->Connect();
        EXPECT_EQ(Names(s.GetIndices()), QStringList({"ix_a"}));
        EXPECT_EQ(Names(Table("t", "dbo")->GetIndices()), QStringList({"ix_a"}));
    }

    // errors while columns are read reach the caller, and the columns are read again next time
    replay->Reset();
    replay->LoadText(QString::fromLatin1(kOneTable) +
                     "> OPENSCHEMA COLUMNS\ncolumns: COLUMN_NAME widestring, DATA_TYPE integer\nrow: 'a', 3\n"
                     "error: [42000] The SELECT permission was denied\n");
    schema.reset();
    auto* t = Table("t", "dbo");
    // Unlike the indices, columns raise on an ordinary refusal too, here 42000. The row for a had
    // already arrived; the second reading below, on the same table object, still gives a single a.
    EXPECT_THROW(t->GetColumns(), EOdbcError);
    replay->Reset();
    replay->LoadText(QString::fromLatin1(kOneTable) +
                     "> OPENSCHEMA COLUMNS\ncolumns: COLUMN_NAME widestring, DATA_TYPE integer\nrow: 'a', 3\n");
    EXPECT_EQ(Names(t->GetColumns()), QStringList({"a"}));

    // a lost link while the keys are read raises too (the relations stay unread)
    replay->Reset();
    replay->LoadText(
        "> OPENSCHEMA TABLES\ncolumns: TABLE_NAME widestring, TABLE_TYPE widestring\nrow: 't', 'TABLE'\n"
        "> OPENSCHEMA PRIMARY_KEYS\nerror: [08S01] Communication link failure\n"
        "> OPENSCHEMA FOREIGN_KEYS\nerror: [HY000] refused\n");
    schema.reset();
    // The schema is stored in the fixture before GetTables raises, so the Schema() calls below
    // return this same object and show that it reads its relations afresh after the failure.
    EXPECT_THROW(Schema().GetTables(), EOdbcError);
    connection->Connect();
    replay->Reset();
    replay->LoadText(
        "> OPENSCHEMA TABLES\ncolumns: TABLE_NAME widestring, TABLE_TYPE widestring\nrow: 't', 'TABLE'\n"
        "> OPENSCHEMA PRIMARY_KEYS\ncolumns: TABLE_NAME widestring, COLUMN_NAME widestring, PK_NAME widestring\n"
        "> OPENSCHEMA FOREIGN_KEYS\nerror: [HY000] refused\n");
    EXPECT_EQ(Names(Schema().GetTables()), QStringList({"t"}));
    // a refused foreign key rowset leaves no key, silently
    EXPECT_EQ(Schema().GetForeignKeyConstraints()->Count(), 0);
}

// The name literals of a provider that quotes with brackets
const char* const kBrackets = R"(
> LITERALINFO
columns: QUOTE_PREFIX widestring, QUOTE_SUFFIX widestring, CATALOG_SEPARATOR widestring, SCHEMA_SEPARATOR widestring
row: '[', ']', '.', '.'
)";

TEST_F(AdoSchemaReplay, NamesAreDelimitedWholeByTheProvidersLiteralsAndQualifiedByTheirOwner) {
    replay->Load(kShop);
    // This adds the literals to the shop catalogue. With the catalogue alone names stay
    // undelimited, as AnswersThatNeedNoDataSource checks.
    replay->LoadText(QString::fromLatin1(kBrackets));
    TADOSchema& s = Schema();
    // the whole name, dots and all, the suffix doubled inside
    EXPECT_EQ(s.GetObjectDelimitedName("order items", false), "[order items]");
    // Only the suffix is doubled: the ] inside becomes ]], while the double quote stays single
    // because this provider does not quote with it. The dot is part of the name and does not split
    // it.
    EXPECT_EQ(s.GetObjectDelimitedName("dbo.q]uo\"te", true), "[dbo.q]]uo\"te]");
    EXPECT_EQ(s.GetObjectDelimitedName(QString::fromUtf8("Größe"), false), QString::fromUtf8("[Größe]"));
    EXPECT_EQ(s.GetOption("SO_OBJ_DELIMITER"), "[");
    // objects: their own name delimited; qualified by the owner the TABLES rowset gave them, so
    // that the two tables named T stay apart
    auto* customers = Table("customers", "dbo");
    EXPECT_EQ(customers->GetDelimitedName(), "[customers]");
    // Here owner and name are two parts, each delimited by itself, with the separator outside the
    // brackets. Passing "dbo.customers" as one name would give a single pair of brackets instead.
    EXPECT_EQ(Supports<IKLR_SchemaObject>(customers)->GetQualifiedDelimitedName(), "[dbo].[customers]");
    EXPECT_EQ(Supports<IKLR_SchemaObject>(Table("T", "sales"))->GetQualifiedDelimitedName(), "[sales].[T]");
    EXPECT_EQ(Supports<IKLR_SchemaObject>(Table("T", "dbo"))->GetQualifiedDelimitedName(), "[dbo].[T]");
    EXPECT_EQ(Supports<IKLR_SchemaObject>(s.GetViews()->Get(0))->GetQualifiedDelimitedName(), "[dbo].[v_orders]");
    EXPECT_EQ(Item<IKLR_Column>(customers->GetColumns(), "name")->GetDelimitedName(), "[name]");
    // asked once for the connection
    EXPECT_EQ(replay->CallLines().filter("literals").size(), 1);
}

TEST_F(AdoSchemaReplay, ProvidersThatTellNoQuoteDelimitNothingAndALostLinkAsksAgain) {
    struct Case {
        const char* what;
        QString literals;  // the LITERALINFO entries
        QString name;      // "my`t" delimited
        QString table;     // the table dbo.t delimited
    };
    // In the prefix-only case the prefix also serves as the suffix, so it is the character doubled
    // inside: my`t becomes my``t and then gets one ` at each end. An empty prefix, a refusal and
    // no reply all leave names as they are.
    const Case cases[] = {
        {"no reply", QString(), "my`t", "dbo.t"},
        {"no quote", "> LITERALINFO\ncolumns: QUOTE_PREFIX widestring\nrow: ''\n", "my`t", "dbo.t"},
        // one character both ends; no separator told: "."
        {"prefix only", "> LITERALINFO\ncolumns: QUOTE_PREFIX widestring\nrow: '`'\n", "`my``t`", "`dbo`.`t`"},
        {"refused", "> LITERALINFO\nerror: [HY000] not supported\n", "my`t", "dbo.t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        replay->Reset();
        replay->LoadText(QString::fromLatin1(kOneTable) + c.literals);
        replay->ClearLog();
        // The next Schema() call makes a new connection, so literals kept for the previous case's
        // connection cannot answer this one.
        schema.reset();
        TADOSchema& s = Schema();
        EXPECT_EQ(s.GetObjectDelimitedName("my`t", false), c.name);
        EXPECT_EQ(Supports<IKLR_SchemaObject>(Table("t", "dbo"))->GetQualifiedDelimitedName(), c.table);
        // Two names were delimited above, so a refusal or a missing reply is remembered just like
        // a real answer.
        EXPECT_EQ(replay->CallLines().filter("literals").size(), 1) << "asked once";
    }

    // a lost link tells nothing and is not kept: asked again once connected
    replay->Reset();
    // The two LITERALINFO entries answer successive requests: the first meets the lost link, the
    // second gets the quotes.
    replay->LoadText(QString::fromLatin1(kOneTable) +
                     "> LITERALINFO\nerror: [08S01] Communication link failure\n"
                     "> LITERALINFO\ncolumns: QUOTE_PREFIX widestring, QUOTE_SUFFIX widestring\nrow: '\"', '\"'\n");
    schema.reset();
    TADOSchema& s = Schema();
    // A lost link does not raise here, as it does while indices are read; the name just comes back
    // undelimited.
    EXPECT_EQ(s.GetObjectDelimitedName("my t", false), "my t");
    connection->Connect();
    EXPECT_EQ(s.GetObjectDelimitedName("my t", false), "\"my t\"");
    // The doubling applies to a double quote as well: a"b becomes a""b between the outer quotes.
    EXPECT_EQ(s.GetObjectDelimitedName("a\"b", false), "\"a\"\"b\"");
}

TEST_F(AdoSchemaReplay, AConnectionWithoutSchemaRowsetsIsRefused) {
    // Declared first so that this replay outlives the connection, and the connection in turn
    // outlives the schema.
    auto other = klrreplay::KReplay::Install(ctMSSQL);
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    SchemaPtr s(new TADOSchema());
    try {
        s->SetConnection(c.get());
        ADD_FAILURE() << "accepted";
    } catch (const EIntfCastError& e) {
        EXPECT_TRUE(e.Message().contains("connection type 5")) << e.Message().toStdString();
    }
    // The refused connection must not stay attached to the schema after the exception.
    EXPECT_EQ(s->GetConnection(), nullptr);
}

}  // namespace
