// The ODBC schema against the scripted backend: the cases no real driver here shows (other
// DBMS kinds, refused and failing calls, a link lost on the way) and the reading rules.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <functional>

#include "GenSchemaSupport.h"
#include "uKLR_ADO.h"
#include "uKLR_ODBC.h"
#include "uKLR_ODBCSchema.h"

using namespace gentest;

namespace {

// The fake looks up a scripted answer by the arguments of the call. For SQLTables these are
// catalogue, schema, table name and types; the first is empty as long as the driver reports no
// current database.
const QStringList kTablesArgs{"", "", "", "TABLE,VIEW"};
// Arguments for columns, primary keys and statistics: catalogue and schema stay empty, only the
// table is named.
QStringList Args(const QString& table) { return {"", "", table}; }
// SQLForeignKeys takes the referenced table's three names first and the referring table's three
// after them. The name in last place asks for the keys the table itself holds, not for those that
// point to it.
QStringList FkArgs(const QString& table) { return {"", "", "", "", "", table}; }
// A single diagnostic record. The tests vary mainly the SQLSTATE, because it decides whether the
// schema treats a failure as a refusal or as a lost link (08S01).
KOdbcDiagList Diag(const char* state, const char* text = "driver says no") {
    return {{QString::fromLatin1(state), 0, QString::fromLatin1(text)}};
}

// Runs a real TKLR_ODBCConnection and TODBCSchema on a scripted backend. A test scripts the
// driver's answers first and then reads through Schema(), which builds the schema on first use.
// Scripting the same call again replaces its answer, and schema.reset() makes the next read start
// from nothing while the connection stays open; the tests that loop over cases rely on both.
class OdbcSchemaFake : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake has to be in place before Connect, otherwise the connection would go to the
        // real driver manager.
        KOdbcBackend::SetCurrent(&fake);
        // A name the schema has no special rules for, so tests start with the general reading;
        // those about one DBMS set another name before they first use the schema.
        fake.SetInfo(SQL_DBMS_NAME, "SomeDBMS");
        fake.SetInfo(SQL_IDENTIFIER_QUOTE_CHAR, "\"");
        connection = std::make_unique<TKLR_ODBCConnection>();
        connection->SetDatabaseName("src");
        connection->Connect();
    }
    // Taken down from the user to the used: the schema reads through the connection and the
    // connection through the backend. The fake is deregistered last, before it is destroyed as a
    // member, so no pointer to it stays behind.
    void TearDown() override {
        schema.reset();
        connection.reset();
        KOdbcBackend::SetCurrent(nullptr);
    }
    // Builds the schema on demand and connects it to the fixture's connection. The reference and
    // everything read through it are invalid after schema.reset(), so loops must call this again
    // and fetch their tables anew.
    TODBCSchema& Schema() {
        if (!schema) {
            schema.reset(new TODBCSchema());
            schema->SetConnection(connection.get());
        }
        // SchemaPtr holds the interface; the tests need the class behind it. The cast is unchecked
        // and right only because a TODBCSchema is created just above.
        return *static_cast<TODBCSchema*>(schema->GetImplementor());
    }
    // The number given to Rows here and in the helpers below is the column count ODBC defines for
    // that result set: 5 for tables, 18 for columns, 6 for primary keys, 13 for statistics and 14
    // for foreign keys.
    void Tables(const QList<QList<QVariant>>& rows) { fake.OnCatalog(KOdbcCatalog::Tables, kTablesArgs, Rows(5, rows)); }
    void Columns(const QString& table, const QList<QList<QVariant>>& rows) {
        fake.OnCatalog(KOdbcCatalog::Columns, Args(table), Rows(18, rows));
    }
    void Keys(const QString& table, const QList<QList<QVariant>>& rows) {
        fake.OnCatalog(KOdbcCatalog::PrimaryKeys, Args(table), Rows(6, rows));
    }
    void Stats(const QString& table, const QList<QList<QVariant>>& rows) {
        fake.OnCatalog(KOdbcCatalog::Statistics, Args(table), Rows(13, rows));
    }
    void ForeignKeys(const QString& table, const QList<QList<QVariant>>& rows) {
        fake.OnCatalog(KOdbcCatalog::ForeignKeys, FkArgs(table), Rows(14, rows));
    }
    // A reply that ends in an error. With afterRows left at -1 the call itself fails; with a
    // number, that many rows are delivered before the fetch fails. Three rows and afterRows 2 thus
    // give two rows and then the error.
    static KOdbcFakeBackend::Reply Failing(const KOdbcDiagList& error, const KOdbcFakeBackend::Result& rows = {},
                                           int afterRows = -1) {
        KOdbcFakeBackend::Reply r;
        r.Results = {rows};
        r.Error = error;
        r.ErrorAfterRows = afterRows;
        return r;
    }

    // Declared before the connection and the schema, so it is destroyed after them; both may still
    // call the backend while they go.
    KOdbcFakeBackend fake;
    std::unique_ptr<TKLR_ODBCConnection> connection;
    SchemaPtr schema;
};

// One outer pair is taken off, not all: "((0))" becomes "(0)". A text with nothing between the
// parentheses, or with only one of them, stays as it is, and so does any default from another
// DBMS.
TEST_F(OdbcSchemaFake, DefaultsLoseTheOuterParenthesesOnMicrosoftSqlServerOnly) {
    struct Case {
        const char* dbms;
        const char* reported;
        const char* expected;
    };
    const Case cases[] = {
        {"Microsoft SQL Server", "((0))", "(0)"},
        {"Microsoft SQL Server", "('abc')", "'abc'"},
        {"Microsoft SQL Server", "()", "()"},
        {"Microsoft SQL Server", "(", "("},
        {"SomeDBMS", "((0))", "((0))"},
        {"Oracle", "((0))", "((0))"},
    };
    for (const Case& c : cases) {
        schema.reset();
        // The connection was opened under another name, so the new one takes effect only because
        // each fresh schema asks the driver for it again.
        fake.SetInfo(SQL_DBMS_NAME, c.dbms);
        Tables({TableRow("t", "TABLE")});
        Columns("t", {ColumnRow("t", "n", SQL_INTEGER, 10, 0, 1, c.reported)});
        auto* t = Item<IKLR_Table>(Schema().GetTables(), "t");
        ASSERT_NE(t, nullptr);
        auto* n = Item<IKLR_Column>(t->GetColumns(), "n");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetDefault(), c.expected) << c.dbms << " " << c.reported;
        EXPECT_EQ(n->GetDefaultValue(), c.expected);
    }
}

// The DBMS name is compared whole and with its case: "Oracle" is known and "oracle" is not, and a
// version added to "Microsoft SQL Server" makes it unknown. MariaDB and MySQL share one kind.
TEST_F(OdbcSchemaFake, KindOfDataSourceFromItsDbmsName) {
    struct Case {
        const char* dbms;
        TODBCSchemaType kind;
    };
    const Case cases[] = {{"Oracle", ostOracle},           {"ACCESS", ostAccess},   {"Microsoft SQL Server", ostMSSQL},
                          {"oracle", ostUnknown},          {"Access", ostUnknown},  {"MariaDB", ostMySQL},
                          {"MySQL", ostMySQL},             {"mariadb", ostUnknown}, {"Microsoft SQL Server 2019", ostUnknown}};
    for (const Case& c : cases) {
        schema.reset();
        fake.SetInfo(SQL_DBMS_NAME, c.dbms);
        EXPECT_EQ(Schema().GetODBCSchemaType(), c.kind) << c.dbms;
        // Feature 1 depends on the kind and is offered for SQL Server only; feature 2 is refused
        // for every kind in the table.
        EXPECT_EQ(Schema().SupportsFeature(1), c.kind == ostMSSQL) << c.dbms;
        EXPECT_FALSE(Schema().SupportsFeature(2));
    }
}

// The whole name goes between the driver's quote characters and each quote inside is doubled, so
// a\"b becomes \"a\"\"b\". A name that already comes with quotes is not recognised as delimited:
// its own quotes are taken as letters of the name and doubled too.
TEST_F(OdbcSchemaFake, DelimitedNamesUseTheDriversQuoteAndDoubleIt) {
    TODBCSchema& s = Schema();
    // a dot is part of the name: the schema never makes a qualifier of it
    EXPECT_EQ(s.GetObjectDelimitedName("own.tab", false), "\"own.tab\"");
    // The flag makes no difference to a dotted name: with true as well as with false the result is
    // a single identifier.
    EXPECT_EQ(s.GetObjectDelimitedName("a.b.c", true), "\"a.b.c\"");
    EXPECT_EQ(s.GetObjectDelimitedName("a\"b", false), "\"a\"\"b\"");
    EXPECT_EQ(s.GetObjectDelimitedName("\"a\".\"b\"", false), "\"\"\"a\"\".\"\"b\"\"\"");
    EXPECT_EQ(s.GetOption("SO_OBJ_DELIMITER"), "\"");
    EXPECT_EQ(s.GetOption("SO_OTHER"), QString());
    // an object carries no owner: its whole name is one identifier
    Tables({TableRow("a.b", "TABLE"), TableRow("x\"y", "VIEW")});
    EXPECT_EQ(Item<IKLR_Table>(s.GetTables(), "a.b")->GetDelimitedName(), "\"a.b\"");
    EXPECT_EQ(Item<IKLR_View>(s.GetViews(), "x\"y")->GetQualifiedDelimitedName(), "\"x\"\"y\"");
    EXPECT_EQ(fake.Count("getinfo") > 0, true);
}

// A driver that cannot quote answers the inquiry with a blank. That blank must not be put around
// names, and a refused inquiry has the same result: the bare name and an empty delimiter option.
TEST_F(OdbcSchemaFake, NamesStayUnchangedWithoutAQuoteCharacter) {
    struct Case {
        const char* what;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"inquiry fails", [&] { fake.FailInfo(SQL_IDENTIFIER_QUOTE_CHAR, Diag("HY096")); }},
        {"blank answer", [&] { fake.SetInfo(SQL_IDENTIFIER_QUOTE_CHAR, " "); }},
    };
    for (const Case& c : cases) {
        schema.reset();
        // Scripted after the reset and before the schema is used, because a schema keeps the quote
        // character once it has it.
        c.script();
        EXPECT_EQ(Schema().GetObjectDelimitedName("own.tab", false), "own.tab") << c.what;
        EXPECT_EQ(Schema().GetOption("SO_OBJ_DELIMITER"), QString()) << c.what;
    }
}

// A refusal and a lost link differ in what is remembered. On 08S01 the name is returned bare for
// this one call and the question stays open; the empty diagnostic list then takes the scripted
// failure away and the same schema gets its quote.
TEST_F(OdbcSchemaFake, AQuoteCharacterNotToldForALostLinkIsAskedAgain) {
    fake.FailInfo(SQL_IDENTIFIER_QUOTE_CHAR, Diag("08S01"));
    EXPECT_EQ(Schema().GetObjectDelimitedName("my t", false), "my t");
    // the link is back: the driver's answer counts, and is kept
    fake.FailInfo(SQL_IDENTIFIER_QUOTE_CHAR, {});
    EXPECT_EQ(Schema().GetObjectDelimitedName("my t", false), "\"my t\"");
    // The driver refuses from here on, yet the name is still delimited: the earlier answer is used
    // and not asked for again.
    fake.FailInfo(SQL_IDENTIFIER_QUOTE_CHAR, Diag("HY096"));
    EXPECT_EQ(Schema().GetObjectDelimitedName("my t", false), "\"my t\"");
}

// Rows left out are the table statistics, the index with the primary key's name (pk_t) and the
// unique clustered one (cx). The clustered but not unique cn stays, so being clustered is not
// enough to be skipped.
TEST_F(OdbcSchemaFake, IndicesSkipStatisticsTheKeyAndClusteredUniqueOnes) {
    Tables({TableRow("t", "TABLE"), TableRow("u", "TABLE")});
    // Without this row pk_t would be an ordinary unique index to the reader; it is known as the
    // key's index by its name.
    Keys("t", {KeyRow("t", "id", 1, "pk_t")});
    // After the table, a row holds the NON_UNIQUE flag (0 means unique), index name, index type,
    // column and order (A or D). Rows with the same index name add their columns to one index in
    // row order, so ix_code gets code and then other.
    Stats("t", {
                   StatRow("t", QVariant(), QVariant(), SQL_TABLE_STAT, "", QVariant()),
                   StatRow("t", 0, "pk_t", SQL_INDEX_OTHER, "id", "A"),
                   StatRow("t", 0, "cx", SQL_INDEX_CLUSTERED, "code", "A"),
                   StatRow("t", 1, "cn", SQL_INDEX_CLUSTERED, "code", "A"),
                   StatRow("t", 1, "ix_code", SQL_INDEX_HASHED, "code", "A"),
                   StatRow("t", 1, "ix_code", SQL_INDEX_HASHED, "other", QVariant()),
                   StatRow("t", 1, "ix_mixed", SQL_INDEX_OTHER, "a", "A"),
                   StatRow("t", 1, "ix_mixed", SQL_INDEX_OTHER, "b", "D"),
                   StatRow("t", 0, "ux", SQL_INDEX_OTHER, "b", "D"),
               });
    // the same index name on another table is another index
    Stats("u", {StatRow("u", 0, "ix_code", SQL_INDEX_OTHER, "u_code", "A")});

    TODBCSchema& s = Schema();
    auto* t = Item<IKLR_Table>(s.GetTables(), "t");
    auto* u = Item<IKLR_Table>(s.GetTables(), "u");
    // the schema's list read first: the tables still get theirs
    EXPECT_EQ(Names(s.GetIndices()), QStringList({"cn", "ix_code", "ix_mixed", "ux", "ix_code"}));
    // The schema's list holds the indices of all tables one after the other, and this one only the
    // table's own; ix_code is therefore twice in the former and once here.
    EXPECT_EQ(Names(t->GetIndices()), QStringList({"cn", "ix_code", "ix_mixed", "ux"}));
    ASSERT_EQ(Names(u->GetIndices()), QStringList({"ix_code"}));

    auto* code = Item<IKLR_Index>(t->GetIndices(), "ix_code");
    EXPECT_EQ(Lines(code->GetColumnNames()), QStringList({"code", "other"}));
    EXPECT_EQ(code->GetColumnSortOrder(1), soAscending);  // order not reported: ascending
    EXPECT_EQ(code->GetSortOrder(), soAscending);
    EXPECT_FALSE(code->GetUnique());
    EXPECT_EQ(code->GetRelationName(), "t");
    auto* mixed = Item<IKLR_Index>(t->GetIndices(), "ix_mixed");
    // Column a is ascending and b descending, which folds to soMultiDirectional.
    EXPECT_EQ(mixed->GetSortOrder(), soMultiDirectional);
    auto* ux = Item<IKLR_Index>(t->GetIndices(), "ux");
    EXPECT_TRUE(ux->GetUnique());
    EXPECT_EQ(ux->GetSortOrder(), soDescending);
    EXPECT_TRUE(ux->IsClean());
    auto* uCode = Item<IKLR_Index>(u->GetIndices(), "ix_code");
    // An index is identified by table and name together. Merged by name alone, u's ix_code would
    // add its column to the index of t, and its uniqueness would be lost.
    EXPECT_NE(uCode, code);
    EXPECT_EQ(Lines(uCode->GetColumnNames()), QStringList({"u_code"}));
    EXPECT_TRUE(uCode->GetUnique());
}

// Two things are kept apart: the mark on a column depends on whether the driver reports
// SQLPrimaryKeys as available, while the table's key is read and filled in both rounds.
TEST_F(OdbcSchemaFake, KeyColumnsAreMarkedOnlyWhenTheDriverHasPrimaryKeys) {
    for (bool offered : {true, false}) {
        schema.reset();
        fake.SetFunction(SQL_API_SQLPRIMARYKEYS, offered);
        Tables({TableRow("t", "TABLE"), TableRow("v", "VIEW")});
        // rows out of key order: the key lists them by KEY_SEQ
        Keys("t", {KeyRow("t", "b", 2, "pk_t"), KeyRow("t", "a", 1, "pk_t")});
        // Column b is reported with size 20 and as not nullable, which the checks below find as
        // its length and NOT NULL; c is outside the key and must never be marked.
        Columns("t", {ColumnRow("t", "a", SQL_INTEGER), ColumnRow("t", "b", SQL_VARCHAR, 20, QVariant(), 0),
                      ColumnRow("t", "c", SQL_INTEGER)});
        Columns("v", {ColumnRow("v", "a", SQL_INTEGER)});
        auto* t = Item<IKLR_Table>(Schema().GetTables(), "t");
        QStringList marked;
        for (int i = 0; i < t->GetColumns()->Count(); ++i) {
            auto* c = Supports<IKLR_Column>(t->GetColumns()->Get(i));
            if (c->GetPrimaryKey()) marked << c->GetName();
        }
        EXPECT_EQ(marked, offered ? QStringList({"a", "b"}) : QStringList()) << offered;
        EXPECT_EQ(t->GetPrimaryKeyName(), "pk_t");
        IKLR_PrimaryKeyConstraint* key = t->GetPrimaryKey();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetName(), "pk_t");
        EXPECT_EQ(Lines(key->GetColumnNames()), QStringList({"a", "b"}));
        EXPECT_EQ(key->GetConstraintType(), ctPrimaryKeyConstraint);
        EXPECT_EQ(key->GetRelation(), static_cast<IKLR_Relation*>(t));
        // The primary key is reached through the table only, so code that walks the constraint
        // lists does not meet it.
        EXPECT_EQ(Names(t->GetConstraints()), QStringList());  // not in the constraint lists
        auto* b = Item<IKLR_Column>(t->GetColumns(), "b");
        EXPECT_TRUE(b->GetNotNULL());
        EXPECT_EQ(b->GetDatatype(), dtVarChar);
        EXPECT_EQ(b->GetLength(), "20");
        auto* v = Item<IKLR_View>(Schema().GetViews(), "v");
        // The view has a column a, like the key of t; marking by column name without regard to the
        // relation would mark this one too.
        EXPECT_FALSE(Supports<IKLR_Column>(v->GetColumns()->Get(0))->GetPrimaryKey());
    }
}

// MySQL and MariaDB: the keys from information_schema, the first tables' alone and then every
// table's in one question; rows of a table or a database whose name differs in case only are
// not the table's
TEST_F(OdbcSchemaFake, MySqlKeysComeFromTheCatalogueAloneFirstThenAllAtOnce) {
    // Both texts are the script's lookup keys and are compared again when the calls are counted,
    // so a change to the schema's query has to be made here as well.
    const QString one = "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE "
                        "WHERE TABLE_SCHEMA = ? AND CONSTRAINT_NAME = 'PRIMARY' AND TABLE_NAME = ? ORDER BY TABLE_NAME, ORDINAL_POSITION";
    const QString all = "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE "
                        "WHERE TABLE_SCHEMA = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY TABLE_NAME, ORDINAL_POSITION";
    fake.SetInfo(SQL_DBMS_NAME, "MariaDB");
    // With a catalogue name supported and a current database reported, the schema passes \"db\" as
    // the catalogue, which is why the Tables call is scripted with it instead of through the
    // helper.
    fake.SetInfo(SQL_CATALOG_NAME, "Y");
    fake.SetInfo(SQL_DATABASE_NAME, "db");
    QList<QList<QVariant>> tables, keys;
    // Tied to the constant, so there are always tables past the limit, whatever its value; the
    // last four must be served by the question about all tables.
    const int count = TODBCSchema::kKeysReadAlone + 4;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        tables << TableRow(name, "TABLE");
        // every table's key in key order, not column order; t03 has none
        if (i != 3) keys << QList<QVariant>{"db", name, "b", "PRIMARY"} << QList<QVariant>{"db", name, "a", "PRIMARY"};
    }
    // If names were compared without case, t03 would get a key with x or y; it has to stay without
    // one.
    keys << QList<QVariant>{"DB", "t03", "x", "PRIMARY"} << QList<QVariant>{"db", "T03", "y", "PRIMARY"};
    fake.OnCatalog(KOdbcCatalog::Tables, {"db", "", "", "TABLE,VIEW"}, Rows(5, tables));
    // Both statements return the rows of all tables, so even the question about one table only
    // comes out right if the schema picks that table's rows from the answer.
    fake.OnSql(one, Rows(4, keys));
    fake.OnSql(all, Rows(4, keys));
    fake.ClearLog();
    TKLR_InterfaceList* list = Schema().GetTables();
    ASSERT_EQ(list->Count(), count);
    // The tables are asked in list order, and each of the first kKeysReadAlone sends its own
    // statement. The next one triggers the question about all tables, and the rest are answered
    // from that result.
    for (int i = 0; i < count; ++i) {
        auto* t = Supports<IKLR_Table>(list->Get(i));
        const bool keyed = t->GetName() != "t03";
        EXPECT_EQ(t->GetPrimaryKeyName(), keyed ? "PRIMARY" : "") << t->GetName().toStdString();
        IKLR_PrimaryKeyConstraint* key = t->GetPrimaryKey();
        // Column b comes before a because the rows arrive in ORDINAL_POSITION order; sorting by
        // name or by column position would turn them round.
        EXPECT_EQ(key ? Lines(key->GetColumnNames()) : QStringList(), keyed ? QStringList({"b", "a"}) : QStringList())
            << t->GetName().toStdString();
    }
    int alone = 0, atOnce = 0;
    for (const KOdbcFakeBackend::Call& c : fake.Calls()) {
        // Only executions count, whether prepared or direct; a prepare entry for the same text
        // would otherwise count the statement twice.
        if (c.What != "execute" && c.What != "execdirect") continue;
        alone += c.Text.trimmed() == one;
        atOnce += c.Text.trimmed() == all;
    }
    EXPECT_EQ(alone, TODBCSchema::kKeysReadAlone);
    EXPECT_EQ(atOnce, 1);
    EXPECT_FALSE(fake.Log().join('\n').contains("PrimaryKeys"));
}

// A MySQL server that refuses information_schema: the driver's SQLPrimaryKeys answers, and the
// catalogue is not asked again
TEST_F(OdbcSchemaFake, MySqlKeysFallBackToTheDriverWhenTheCatalogueRefuses) {
    // No answer is scripted for the information_schema statement, and that is what makes it fail
    // here. Two tables are needed to show that the refusal is remembered: the second goes straight
    // to the driver and the log has one attempt in all.
    fake.SetInfo(SQL_DBMS_NAME, "MySQL");
    fake.SetInfo(SQL_CATALOG_NAME, "Y");
    fake.SetInfo(SQL_DATABASE_NAME, "db");
    fake.OnCatalog(KOdbcCatalog::Tables, {"db", "", "", "TABLE,VIEW"}, Rows(5, {TableRow("t", "TABLE"), TableRow("u", "TABLE")}));
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {"db", "", "t"}, Rows(6, {KeyRow("t", "a", 1, "PRIMARY")}));
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {"db", "", "u"}, Rows(6, {KeyRow("u", "c", 1, "PRIMARY")}));
    fake.ClearLog();
    auto* t = Item<IKLR_Table>(Schema().GetTables(), "t");
    auto* u = Item<IKLR_Table>(Schema().GetTables(), "u");
    ASSERT_NE(t->GetPrimaryKey(), nullptr);
    EXPECT_EQ(Lines(t->GetPrimaryKey()->GetColumnNames()), QStringList({"a"}));
    ASSERT_NE(u->GetPrimaryKey(), nullptr);
    EXPECT_EQ(Lines(u->GetPrimaryKey()->GetColumnNames()), QStringList({"c"}));
    EXPECT_EQ(fake.Log().filter("information_schema").size(), 1) << fake.Log().join('\n').toStdString();
}

// SQLColumns takes the table name as a search pattern in which an underscore stands for any one
// character, so a question about a_b also returns the columns of axb. The schema must compare the
// table name in each row.
TEST_F(OdbcSchemaFake, ColumnsOfOtherTablesTheNameMatchesAsPatternAreLeftOut) {
    Tables({TableRow("a_b", "TABLE"), TableRow("axb", "TABLE")});
    Columns("a_b", {ColumnRow("a_b", "mine", SQL_INTEGER), ColumnRow("axb", "theirs", SQL_INTEGER)});
    EXPECT_EQ(Names(Item<IKLR_Table>(Schema().GetTables(), "a_b")->GetColumns()), QStringList({"mine"}));
}

// HY000 says nothing about the link, so the read ends quietly with what has arrived.
TEST_F(OdbcSchemaFake, AnErrorMidColumnsKeepsThoseRead) {
    Tables({TableRow("t", "TABLE")});
    // Three rows are scripted and the error comes after two, so column c never reaches the schema.
    fake.OnCatalog(KOdbcCatalog::Columns, Args("t"),
                   Failing(Diag("HY000"), Rows(18, {ColumnRow("t", "a", SQL_INTEGER), ColumnRow("t", "b", SQL_INTEGER),
                                                    ColumnRow("t", "c", SQL_INTEGER)}),
                           2));
    EXPECT_EQ(Names(Item<IKLR_Table>(Schema().GetTables(), "t")->GetColumns()), QStringList({"a", "b"}));
}

// A refusal costs only the entries of the table it concerns: t ends up with no key, index or
// foreign key, while u is still read and nothing is raised. The states stand for an optional
// feature not implemented, a function the driver lacks and a general error; all three are handled
// alike.
TEST_F(OdbcSchemaFake, RefusedCatalogCallsLeaveTheirEntriesOutSilently) {
    for (const char* state : {"HYC00", "IM001", "HY000"}) {
        schema.reset();
        Tables({TableRow("t", "TABLE"), TableRow("u", "TABLE")});
        fake.OnCatalog(KOdbcCatalog::PrimaryKeys, Args("t"), Failing(Diag(state)));
        fake.OnCatalog(KOdbcCatalog::Statistics, Args("t"), Failing(Diag(state)));
        fake.OnCatalog(KOdbcCatalog::ForeignKeys, FkArgs("t"), Failing(Diag(state)));
        Stats("u", {StatRow("u", 1, "ix_u", SQL_INDEX_OTHER, "x", "A")});
        ForeignKeys("u", {ForeignKeyRow("t", "id", "u", "t_id", 1, SQL_NO_ACTION, SQL_CASCADE, "fk_u")});
        EXPECT_EQ(Item<IKLR_Table>(Schema().GetTables(), "t")->GetPrimaryKeyName(), QString()) << state;
        EXPECT_EQ(Names(Schema().GetIndices()), QStringList({"ix_u"})) << state;
        EXPECT_EQ(Names(Schema().GetForeignKeyConstraints()), QStringList({"fk_u"})) << state;
    }
}

// The request is for t's indices, but it fails on the statistics of u, because indices are read
// for all tables at once. What was already read for t must be thrown away, or the next attempt
// would add it again.
TEST_F(OdbcSchemaFake, ALostConnectionRaisesAndLeavesTheListUnread) {
    struct Case {
        const char* what;
        KOdbcFakeBackend::Reply reply;
    };
    // In the second case one of the two rows of ix_u arrives before the link goes, so a half-built
    // index exists at that moment and must not survive.
    const Case cases[] = {
        {"call fails", Failing(Diag("08S01", "Communication link failure"))},
        {"fetch fails", Failing(Diag("08S01", "Communication link failure"),
                                Rows(13, {StatRow("u", 1, "ix_u", SQL_INDEX_OTHER, "x", "A"),
                                          StatRow("u", 1, "ix_u", SQL_INDEX_OTHER, "y", "A")}),
                                1)},
    };
    for (const Case& c : cases) {
        schema.reset();
        Tables({TableRow("t", "TABLE"), TableRow("u", "TABLE"), TableRow("w", "TABLE")});
        Stats("t", {StatRow("t", 1, "ix_t", SQL_INDEX_OTHER, "x", "A")});
        fake.OnCatalog(KOdbcCatalog::Statistics, Args("u"), c.reply);
        auto* t = Item<IKLR_Table>(Schema().GetTables(), "t");
        // Caught by hand instead of with EXPECT_THROW because the text and the state are both
        // checked: the message is the schema's own wording, while the state is still the driver's.
        try {
            t->GetIndices();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const EOdbcError& e) {
            EXPECT_TRUE(e.Message().contains("connection to the data source was lost")) << e.Message().toStdString();
            EXPECT_EQ(e.State(), "08S01");
        }
        // the link is back: the next request reads everything, nothing twice
        Stats("u", {StatRow("u", 1, "ix_u", SQL_INDEX_OTHER, "x", "A")});
        // The same table pointer is used as before the failure, so the failed read must leave the
        // list of tables standing.
        EXPECT_EQ(Names(t->GetIndices()), QStringList({"ix_t"})) << c.what;
        EXPECT_EQ(Names(Schema().GetIndices()), QStringList({"ix_t", "ix_u"})) << c.what;
        EXPECT_EQ(Names(t->GetIndices()), QStringList({"ix_t"})) << c.what;
    }
}

// Unlike after a general error, the one column that arrived is not kept. If it were, the second
// request would return a shortened list or show column a twice.
TEST_F(OdbcSchemaFake, ALostConnectionWhileColumnsAreReadRaises) {
    Tables({TableRow("t", "TABLE")});
    fake.OnCatalog(KOdbcCatalog::Columns, Args("t"),
                   Failing(Diag("08S01"), Rows(18, {ColumnRow("t", "a", SQL_INTEGER), ColumnRow("t", "b", SQL_INTEGER)}), 1));
    auto* t = Item<IKLR_Table>(Schema().GetTables(), "t");
    EXPECT_THROW(t->GetColumns(), EOdbcError);
    Columns("t", {ColumnRow("t", "a", SQL_INTEGER), ColumnRow("t", "b", SQL_INTEGER)});
    EXPECT_EQ(Names(t->GetColumns()), QStringList({"a", "b"}));
}

// Without names, KEY_SEQ is what separates the keys: a 1 starts a new key and a higher number
// continues the current one. The numbers in the made-up names count only nameless keys, so fk_p3
// uses none up and the last key, whose name is empty rather than null, becomes FK_child_3.
TEST_F(OdbcSchemaFake, ForeignKeysWithoutNamesStayApart) {
    Tables({TableRow("child", "TABLE"), TableRow("p1", "TABLE"), TableRow("p2", "TABLE"), TableRow("p3", "TABLE")});
    // A row names the referenced table and column, then the referring table and column, the
    // sequence number, the update rule, the delete rule and the key's name.
    ForeignKeys("child", {
                             ForeignKeyRow("p1", "a", "child", "p1_a", 1, SQL_CASCADE, SQL_SET_NULL, QVariant()),
                             ForeignKeyRow("p1", "b", "child", "p1_b", 2, SQL_CASCADE, SQL_SET_NULL, QVariant()),
                             ForeignKeyRow("p2", "id", "child", "p2_id", 1, SQL_NO_ACTION, SQL_CASCADE, QVariant()),
                             ForeignKeyRow("p3", "id", "child", "p3_id", 1, SQL_SET_DEFAULT, SQL_RESTRICT, "fk_p3"),
                             ForeignKeyRow("p2", "id", "child", "p2_again", 1, SQL_NO_ACTION, SQL_NO_ACTION, ""),
                         });
    TODBCSchema& s = Schema();
    auto* child = Item<IKLR_Table>(s.GetTables(), "child");
    EXPECT_EQ(Names(child->GetForeignKeyConstraints()), QStringList({"FK_child_1", "FK_child_2", "fk_p3", "FK_child_3"}));
    // Foreign keys are all that the constraint list holds; primary keys are not part of it.
    EXPECT_EQ(Names(s.GetConstraints()), Names(s.GetForeignKeyConstraints()));
    auto* first = Item<IKLR_ForeignKeyConstraint>(child->GetConstraints(), "FK_child_1");
    EXPECT_EQ(Lines(first->GetReferringColumnNames()), QStringList({"p1_a", "p1_b"}));
    EXPECT_EQ(Lines(first->GetReferredColumnNames()), QStringList({"a", "b"}));
    EXPECT_EQ(first->GetRefRelationName(), "p1");
    EXPECT_EQ(first->GetRelationName(), "child");
    EXPECT_EQ(first->GetRelation(), static_cast<IKLR_Relation*>(child));
    // The two rules differ in the script, so exchanging update and delete would be noticed.
    EXPECT_EQ(first->GetUpdateRule(), rrCascade);
    EXPECT_EQ(first->GetDeleteRule(), rrSetNULL);
    auto* p3 = Item<IKLR_ForeignKeyConstraint>(child->GetConstraints(), "fk_p3");
    EXPECT_EQ(p3->GetUpdateRule(), rrSetDefault);
    EXPECT_EQ(p3->GetDeleteRule(), rrRestricted);
    // The second key to p2 stays a key of its own, although it refers to the same column as
    // FK_child_2.
    EXPECT_EQ(Lines(Item<IKLR_ForeignKeyConstraint>(child->GetConstraints(), "FK_child_3")->GetReferringColumnNames()),
              QStringList({"p2_again"}));
    // A foreign key belongs to the referring table only; p1 is referred to and lists nothing.
    EXPECT_EQ(Item<IKLR_Table>(s.GetTables(), "p1")->GetForeignKeyConstraints()->Count(), 0);
}

// A table's foreign keys are read alone when its list is first asked; the schema's whole list
// reads only the tables not read yet, tells the progress hook each table, and a cancel raises
// and publishes no whole list, the keys read so far staying with their tables: nothing twice
TEST_F(OdbcSchemaFake, ForeignKeysAreReadPerTableWhenFirstAskedAndWholeOnlyForTheWholeList) {
    Tables({TableRow("a", "TABLE"), TableRow("b", "TABLE"), TableRow("c", "TABLE"), TableRow("d", "TABLE")});
    // Every table gets an empty answer first and the next lines replace those of b, c and d, which
    // leaves a as the table without keys.
    for (const char* t : {"a", "b", "c", "d"}) ForeignKeys(t, {});
    ForeignKeys("b", {ForeignKeyRow("a", "id", "b", "a_id", 1, SQL_CASCADE, SQL_CASCADE, "fk_b")});
    ForeignKeys("c", {ForeignKeyRow("b", "id", "c", "b_id", 1, SQL_CASCADE, SQL_CASCADE, "fk_c")});
    ForeignKeys("d", {ForeignKeyRow("c", "id", "d", "c_id", 1, SQL_CASCADE, SQL_CASCADE, "fk_d")});
    // A logged foreign key call shows its six arguments with commas between them. The first five
    // are empty, so what follows this prefix is the name of the table asked about.
    const QString prefix = QStringLiteral("catalog %1 ,,,,,").arg(int(KOdbcCatalog::ForeignKeys));
    const auto keyCalls = [&] {
        QStringList tables;
        for (const QString& line : fake.Log())
            if (line.startsWith(prefix)) tables << line.mid(prefix.size());
        return tables;
    };
    TODBCSchema& s = Schema();
    auto* c = Item<IKLR_Table>(s.GetTables(), "c");
    fake.ClearLog();
    EXPECT_EQ(Names(c->GetForeignKeyConstraints()), QStringList({"fk_c"}));
    EXPECT_EQ(keyCalls(), QStringList({"c"}));

    std::vector<std::pair<int, int>> told;
    // The hook is told how many tables are done and how many there are, and false cancels. With
    // done < 2 it agrees after the first table and stops the read after the second.
    s.SetCatalogProgress([&](int done, int total) {
        told.emplace_back(done, total);
        return done < 2;
    });
    fake.ClearLog();
    // By the second report b has been read as well, so a table is reported once its keys are in.
    // The total is 4 and includes c, which was read earlier.
    EXPECT_THROW(s.GetForeignKeyConstraints(), ESchemaReadCancelled);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
    EXPECT_EQ(keyCalls(), QStringList({"a", "b"}));

    s.SetCatalogProgress(nullptr);
    fake.ClearLog();
    // The whole list follows the order of the tables, not the order of reading, in which c came
    // first.
    EXPECT_EQ(Names(s.GetForeignKeyConstraints()), QStringList({"fk_b", "fk_c", "fk_d"}));
    EXPECT_EQ(Names(s.GetConstraints()), QStringList({"fk_b", "fk_c", "fk_d"}));
    // Tables a and b were kept from the cancelled read and c from the first request, so only d is
    // left to ask for. The empty result of a counts as read too.
    EXPECT_EQ(keyCalls(), QStringList({"d"}));
    for (const char* t : {"a", "b", "c", "d"}) {
        const QString want = QString::fromLatin1(t) == "a" ? QString() : QStringLiteral("fk_") + QLatin1String(t);
        EXPECT_EQ(Names(Item<IKLR_Table>(s.GetTables(), t)->GetForeignKeyConstraints()), want.isEmpty() ? QStringList() : QStringList{want})
            << t;
    }
    // The loop above asked every table again and added no call to the log.
    EXPECT_EQ(keyCalls(), QStringList({"d"}));
}

// Both mappings are static and need no schema. A rule that isn't known counts as rrRestricted, the
// same as SQL_NO_ACTION, and a type that isn't known becomes dtUnknown. Several SQL types share
// one datatype: SQL_FLOAT and SQL_REAL are both dtFloat32, and the three binary types are all
// dtBLOB.
TEST_F(OdbcSchemaFake, RuleAndTypeTables) {
    const std::pair<int, TKLR_ReferentialRule> rules[] = {{SQL_CASCADE, rrCascade},   {SQL_RESTRICT, rrRestricted},
                                                          {SQL_SET_NULL, rrSetNULL},   {SQL_NO_ACTION, rrRestricted},
                                                          {SQL_SET_DEFAULT, rrSetDefault}, {99, rrRestricted}};
    for (auto [rule, expected] : rules) EXPECT_EQ(TODBCSchema::FKRuleToType(rule), expected) << rule;
    const std::pair<int, TKLR_Datatype> types[] = {
        {SQL_CHAR, dtChar},          {SQL_NUMERIC, dtNumeric},     {SQL_DECIMAL, dtDecimal},
        {SQL_INTEGER, dtInt32},      {SQL_SMALLINT, dtInt16},      {SQL_FLOAT, dtFloat32},
        {SQL_REAL, dtFloat32},       {SQL_DOUBLE, dtDouble},       {9, dtDateTime},
        {11, dtDateTime},            {SQL_TYPE_TIMESTAMP, dtDateTime}, {SQL_VARCHAR, dtVarChar},
        {SQL_TYPE_DATE, dtDate},     {SQL_TYPE_TIME, dtTime},      {SQL_GUID, dtGUID},
        {SQL_WLONGVARCHAR, dtNText}, {SQL_WVARCHAR, dtNVarChar},   {SQL_WCHAR, dtNChar},
        {SQL_BIT, dtBit},            {SQL_TINYINT, dtInt8},        {SQL_BIGINT, dtInt64},
        {SQL_LONGVARBINARY, dtBLOB}, {SQL_VARBINARY, dtBLOB},      {SQL_BINARY, dtBLOB},
        {SQL_LONGVARCHAR, dtText},   {10, dtUnknown},              {-155, dtUnknown}};
    for (auto [type, expected] : types) EXPECT_EQ(TODBCSchema::SqlTypeToDatatype(type), expected) << type;
}

// The driver also returns a row of type SYSTEM TABLE, although only TABLE and VIEW are asked for;
// the schema must check the type of each row and leave s out.
TEST_F(OdbcSchemaFake, ListsAnsweredAndLeftOut) {
    Tables({TableRow("t", "TABLE"), TableRow("B", "TABLE"), TableRow("v", "VIEW"), TableRow("s", "SYSTEM TABLE")});
    TODBCSchema& s = Schema();
    EXPECT_EQ(Names(s.GetRelations()), QStringList({"B", "t", "v"}));  // sorted without case
    EXPECT_EQ(Names(s.GetTables()), QStringList({"B", "t"}));
    EXPECT_EQ(s.GetObjectList(otRelation), s.GetViews());
    EXPECT_EQ(s.GetObjectList(otView), s.GetViews());
    EXPECT_EQ(s.GetObjectList(otTable), s.GetTables());
    EXPECT_EQ(s.GetObjectList(otIndex), s.GetIndices());
    EXPECT_EQ(s.GetObjectList(otConstraint), s.GetConstraints());
    EXPECT_EQ(s.GetObjectList(otStoredProcedure), s.GetSequences());
    EXPECT_EQ(s.GetSequences()->Count(), 0);
    // Kinds the schema doesn't have are answered with null and not with an empty list, unlike the
    // sequences just above, so callers must test before they use these lists.
    EXPECT_EQ(s.GetStoredProcedures(), nullptr);
    EXPECT_EQ(s.GetTriggers(), nullptr);
    EXPECT_EQ(s.GetDomains(), nullptr);
    EXPECT_EQ(s.GetPrimaryKeyConstraints(), nullptr);
    // Names are looked up without regard to case: \"b\" finds B, which sorts first in the table
    // list.
    EXPECT_EQ(s.ObjectByName(otTable, "b"), s.GetTables()->Get(0));
    EXPECT_EQ(s.ObjectByName(otView, "v"), nullptr);
    EXPECT_EQ(s.GetSchemaType(), stODBC);
    EXPECT_TRUE(s.SupportsObjectType(otConstraint));
    EXPECT_FALSE(s.SupportsObjectType(otTrigger));
    fake.SetInfo(SQL_MAX_TABLE_NAME_LEN, 128);
    // The driver's limit for table names is used for other kinds as well, here for an index.
    EXPECT_EQ(s.GetMaxIdentifierLength(otIndex), 128);
    EXPECT_TRUE(s.SupportsConstraintType(ctForeignKeyConstraint));
    EXPECT_FALSE(s.SupportsConstraintType(ctPrimaryKeyConstraint));
    // Clear frees everything; the next request reads the catalogue again
    const int calls = fake.Count("catalog");
    // Lists and objects obtained before this call are gone afterwards and must be fetched again
    // through the schema.
    s.Clear();
    EXPECT_EQ(Names(s.GetRelations()), QStringList({"B", "t", "v"}));
    EXPECT_GT(fake.Count("catalog"), calls);
}

// The arguments are mostly null because the refusal must come before any of them is used; a method
// that looked at its argument first would crash here instead of raising.
TEST_F(OdbcSchemaFake, OperationsThatWouldChangeTheSchemaRaise) {
    TODBCSchema& s = Schema();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"AddSchemaObject", [&] { s.AddSchemaObject(nullptr); }},
        {"ModifySchemaObject", [&] { s.ModifySchemaObject(nullptr); }},
        {"DeleteItemByName", [&] { s.DeleteItemByName(nullptr); }},
        {"LoadSchemaObject", [&] { s.LoadSchemaObject("t", otTable); }},
        {"ReloadSchemaObject", [&] { s.ReloadSchemaObject(nullptr); }},
        {"RefreshObjectList", [&] { s.RefreshObjectList(otTable); }},
        {"RegisterListListener", [&] { s.RegisterListListener(nullptr); }},
        {"Search", [&] { s.Search("x", {}, {}); }},
    };
    for (const auto& [what, call] : cases) {
        try {
            call();
            ADD_FAILURE() << what << ": nothing raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Operation not supported") << what;
        }
    }
    // quietly ignored; nothing was registered, so unregistering (as windows do while they close)
    // does nothing
    s.UnregisterListListener(nullptr);
    s.UnregisterObjectListener(nullptr);
    // Dropping is among the calls that are ignored, not refused, so a caller gets no sign that
    // nothing was dropped.
    s.DropObject(nullptr);
    s.SortLists();
    s.SetDBVersionString("1");
    // The text set just before is not stored; the version stays empty.
    EXPECT_EQ(s.GetDBVersionString(), QString());
}

// An ADO connection is also a TKLR_Connection, so the compiler accepts it and the class can only
// be checked at run time, when it is set.
TEST_F(OdbcSchemaFake, OnlyTheConnectionOfAnOdbcSourceIsTaken) {
    TKLR_ADOConnection ado;
    TODBCSchema s;
    try {
        s.SetConnection(&ado);
        ADD_FAILURE() << "an ADO connection was taken";
    } catch (const EIntfCastError& e) {
        EXPECT_TRUE(e.Message().contains("ODBC")) << e.Message().toStdString();
    }
    // The refused connection must not be stored, or later reads would go to a source of the wrong
    // kind.
    EXPECT_EQ(s.GetConnection(), nullptr);
    // Reading with no connection raises the library's own error and doesn't return an empty list,
    // which could be taken for a source without tables.
    EXPECT_THROW(s.GetTables(), EKLR);  // no connection to read
}

}  // namespace
