// The catalogue queries of the InterBase schema's lists and single loads, as the server receives
// them: the classic lines for InterBase, the forms Firebird needs, the setting that orders the
// indices, and names written as literals.
#include <gtest/gtest.h>

#include "IBTestSupport.h"
#include "uIBSCatalogueQueries.h"
#include "uIBSDomain.h"
#include "uIBSTable.h"

namespace {

// Collects the names in the order the list holds them, so a comparison with a literal QStringList
// checks the order too and not merely the set. An empty list gives an empty result. The list
// pointer is used without a test, so callers pass one that exists.
QStringList Names(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->GetName();
    return out;
}

// The defaults describe plain InterBase with indices ordered by name, so a case names just what
// differs from that. Context(ods112, true, true) is Firebird at ods112 with the table first, while
// Context(ods11, false, true) switches the index order alone. No connection is involved: the query
// functions work from these values and an optional name.
TIBSQueryContext Context(TODS ods, bool firebird = false, bool tableFirst = false) {
    TIBSQueryContext c;
    c.ODS = ods;
    c.Firebird = firebird;
    c.ShowTableNameWithIndex = tableFirst;
    return c;
}

// One query with the text it must have. The query functions run while the table of cases is built,
// so by the time the loop starts each case already holds its finished lines.
struct QueryCase {
    const char* what;
    // The list as the query function returned it. Where a line ends is part of what is tested,
    // since two lists with the same words but other breaks join to different texts.
    QStringList lines;
    // Blanks next to a bar belong to the line and count in the comparison: "| , rel.rdb$flags,
    // rel.rdb$relation_type |" stands for a line that begins and ends with a blank. Two bars in a
    // row would mean an empty line.
    const char* expected;  // the lines joined by "|"
};

// Neighbouring cases differ in few inputs, so the difference between their texts shows one rule.
// At ods112 the relations gain the line with the flags and the relation type. Procedures at ods9
// have no precision column, at ods10 they have it. On Firebird "is null" on the system flag
// becomes coalesce(..., 0) = 0 for indices and generators, which takes in rows with null and rows
// with 0.
TEST(IBSQueries, TheListQueriesAreTheCataloguesLinesForEachServer) {
    // A name turns a list query into a single load and is written as a literal with its quotes
    // doubled: O'NEIL becomes 'O''NEIL'. The single relation and the single exception drop the
    // order by, but one index keeps it, because an index gives a row per column and the field
    // position must stay in order. With a name the table-first setting has no effect on that
    // order, as the case "IX" shows.
    const QueryCase cases[] = {
        {"relations below ods112", IBSQueries::Relations(Context(ods11)),
         "select rc.rdb$constraint_name, rel.rdb$relation_name, rel.rdb$description, rel.rdb$external_file, rel.rdb$system_flag, rel.rdb$view_source, rel.rdb$owner_name"
         "|from rdb$relations rel"
         "|left outer join rdb$relation_constraints rc on (rc.rdb$relation_name = rel.rdb$relation_name and rc.rdb$constraint_type = 'PRIMARY KEY')"
         "|order by rel.rdb$relation_name"},
        {"relations at ods112", IBSQueries::Relations(Context(ods112)),
         "select rc.rdb$constraint_name, rel.rdb$relation_name, rel.rdb$description, rel.rdb$external_file, rel.rdb$system_flag, rel.rdb$view_source, rel.rdb$owner_name"
         "| , rel.rdb$flags, rel.rdb$relation_type "
         "|from rdb$relations rel"
         "|left outer join rdb$relation_constraints rc on (rc.rdb$relation_name = rel.rdb$relation_name and rc.rdb$constraint_type = 'PRIMARY KEY')"
         "|order by rel.rdb$relation_name"},
        // Mended: the single relation reads the flags too, so a temporary table stays one
        {"one relation at ods112", IBSQueries::Relations(Context(ods112), "O'NEIL"),
         "select rc.rdb$constraint_name, rel.rdb$relation_name, rel.rdb$description, rel.rdb$external_file, rel.rdb$system_flag, rel.rdb$view_source, rel.rdb$owner_name"
         "| , rel.rdb$flags, rel.rdb$relation_type "
         "|from rdb$relations rel"
         "|left outer join rdb$relation_constraints rc on (rc.rdb$relation_name = rel.rdb$relation_name and rc.rdb$constraint_type = 'PRIMARY KEY')"
         "|where rel.rdb$relation_name = 'O''NEIL'"},
        {"indices by name", IBSQueries::Indices(Context(ods11)),
         "select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, i.rdb$index_inactive, i.rdb$relation_name"
         "|, i.rdb$index_type "
         "|from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = rc.rdb$index_name,"
         "| rdb$index_segments idx"
         "|where idx.rdb$index_name = i.rdb$index_name and i.rdb$system_flag is null and rc.rdb$constraint_type is null "
         "| order by i.rdb$index_name, idx.rdb$field_position"},
        {"indices by table, on Firebird", IBSQueries::Indices(Context(ods112, true, true)),
         "select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, i.rdb$index_inactive, i.rdb$relation_name"
         "|, i.rdb$index_type "
         "|from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = rc.rdb$index_name,"
         "| rdb$index_segments idx"
         "|where idx.rdb$index_name = i.rdb$index_name and coalesce(i.rdb$system_flag, 0) = 0 and rc.rdb$constraint_type is null "
         "| order by i.rdb$relation_name, i.rdb$index_name, idx.rdb$field_position"},
        {"one index, whatever the setting", IBSQueries::Indices(Context(ods11, false, true), "IX"),
         "select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, i.rdb$index_inactive, i.rdb$relation_name"
         "|, i.rdb$index_type "
         "|from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = rc.rdb$index_name,"
         "| rdb$index_segments idx"
         "|where idx.rdb$index_name = i.rdb$index_name and i.rdb$system_flag is null and rc.rdb$constraint_type is null "
         "| and i.rdb$index_name = 'IX'"
         "| order by i.rdb$index_name, idx.rdb$field_position"},
        {"generators", IBSQueries::Sequences(Context(ods11)),
         "select rdb$generator_name from rdb$generators where rdb$system_flag is null"},
        {"one generator on Firebird", IBSQueries::Sequences(Context(ods112, true), "G"),
         "select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0 and rdb$generator_name = 'G'"},
        {"exceptions", IBSQueries::Exceptions(Context(ods8)),
         "select rdb$description, rdb$exception_name, |       rdb$exception_number,|       rdb$message|from rdb$exceptions"
         "|order by rdb$exception_name"},
        {"one exception", IBSQueries::Exceptions(Context(ods8), "E"),
         "select rdb$description, rdb$exception_name, |       rdb$exception_number,|       rdb$message|from rdb$exceptions"
         "|where rdb$exception_name = 'E'"},
        {"procedures below ods10", IBSQueries::StoredProcedures(Context(ods9)),
         "select p.rdb$procedure_name, p.rdb$description, "
         "|       p.rdb$procedure_id, p.rdb$owner_name, "
         "|       p.rdb$procedure_source,"
         "|       pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$parameter_number, f.rdb$character_set_id, "
         "|       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, f.rdb$character_length,  f.rdb$field_scale "
         "|from rdb$procedures p left outer join rdb$procedure_parameters pp on p.rdb$procedure_name = pp.rdb$procedure_name "
         "|left outer join rdb$fields f on pp.rdb$field_source = f.rdb$field_name "
         "|where (p.rdb$system_flag = 0 or p.rdb$system_flag is null)"
         "|order by p.rdb$procedure_name, pp.rdb$parameter_number"},
        {"procedures on Firebird", IBSQueries::StoredProcedures(Context(ods112, true)),
         "select p.rdb$procedure_name, p.rdb$description, "
         "|       p.rdb$procedure_id, p.rdb$owner_name, "
         "|       p.rdb$procedure_source,"
         "|       pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$parameter_number, f.rdb$character_set_id, "
         "|       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, f.rdb$character_length,  f.rdb$field_scale "
         "|, f.rdb$field_precision"
         "|from rdb$procedures p left outer join rdb$procedure_parameters pp on p.rdb$procedure_name = pp.rdb$procedure_name "
         "| and pp.rdb$package_name is null "
         "|left outer join rdb$fields f on pp.rdb$field_source = f.rdb$field_name "
         "|where (p.rdb$system_flag = 0 or p.rdb$system_flag is null)"
         "| and p.rdb$package_name is null "
         "|order by p.rdb$procedure_name, pp.rdb$parameter_number"},
        {"one procedure", IBSQueries::StoredProcedure(Context(ods10), "P"),
         "select p.rdb$procedure_name, p.rdb$description, "
         "|       p.rdb$procedure_id,"
         "|       p.rdb$procedure_source,"
         "|       pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$parameter_number, f.rdb$character_set_id, "
         "|       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, f.rdb$character_length, f.rdb$field_scale "
         "|, f.rdb$field_precision"
         "|from rdb$procedures p left outer join rdb$procedure_parameters pp on p.rdb$procedure_name = pp.rdb$procedure_name "
         "|left outer join rdb$fields f on pp.rdb$field_source = f.rdb$field_name "
         "|where p.rdb$procedure_name = 'P' "
         "|and (p.rdb$system_flag = 0 or p.rdb$system_flag is null)"
         "|order by p.rdb$procedure_name, pp.rdb$parameter_number"},
        {"one external function", IBSQueries::ExternalFunctions(Context(ods10), "F"),
         "select f.rdb$system_flag, f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, f.rdb$return_argument,"
         "|fa.rdb$argument_position, fa.rdb$mechanism, fa.rdb$field_sub_type, fa.rdb$field_type, fa.rdb$field_scale,"
         "|fa.rdb$field_length, fa.rdb$character_set_id"
         "|, fa.rdb$field_precision"
         "|from rdb$functions f join rdb$function_arguments fa on f.rdb$function_name = fa.rdb$function_name "
         "| where f.rdb$function_name = 'F'"
         "|order by f.rdb$function_name, fa.rdb$argument_position"},
        {"one domain", IBSQueries::Domains(Context(ods9), "RDB$1"),
         "select f.rdb$field_name, rdb$description, "
         "|       rdb$field_scale, rdb$field_type, rdb$field_sub_type,"
         "|       rdb$field_length, rdb$null_flag, rdb$character_set_id, rdb$collation_id, rdb$character_length, "
         "|       rdb$default_source, rdb$validation_source, rdb$segment_length, f.rdb$dimensions, fd.rdb$upper_bound, fd.rdb$lower_bound"
         "|from rdb$fields f left outer join rdb$field_dimensions fd on f.rdb$field_name = fd.rdb$field_name"
         "|where f.rdb$field_name = 'RDB$1'"
         "|order by f.rdb$field_name, fd.rdb$dimension"},
        {"one trigger", IBSQueries::Triggers(Context(ods9), "T"),
         "select rdb$trigger_name, rdb$trigger_type, rdb$trigger_sequence, rdb$description, "
         "|       rdb$trigger_source, rdb$trigger_inactive, rdb$relation_name "
         "|from rdb$triggers "
         "|where (rdb$system_flag = 0 or rdb$system_flag is null) "
         "|  and rdb$trigger_name not in "
         "|     (select cc.rdb$trigger_name"
         "|        from rdb$check_constraints cc,"
         "|             rdb$relation_constraints rc"
         "|       where rc.rdb$constraint_type <> 'NOT NULL'"
         "|         and rc.rdb$constraint_name = cc.rdb$constraint_name)"
         "| and rdb$trigger_name not like 'CHECK%' "
         "| and rdb$trigger_name = 'T'"
         "|order by rdb$trigger_name"},
        {"one unique constraint", IBSQueries::UniqueConstraints(Context(ods9), "U"),
         "select rc.rdb$constraint_name, rc.rdb$relation_name, idx.rdb$field_name, idx.rdb$index_name  from rdb$relation_constraints rc, rdb$index_segments idx  where rc.rdb$constraint_type = 'UNIQUE' and rc.rdb$index_name = idx.rdb$index_name "
         "| and rc.rdb$constraint_name = 'U'"
         "|order by rc.rdb$constraint_name, rc.rdb$relation_name, idx.rdb$field_position"},
        {"roles", IBSQueries::Roles(Context(ods9)),
         "select up.rdb$user, up.rdb$relation_name, r.rdb$owner_name, r.rdb$role_name from rdb$user_privileges up "
         "|right outer join rdb$roles r on (r.rdb$role_name = up.rdb$relation_name and up.rdb$privilege = 'M')"},
        {"roles on Firebird", IBSQueries::Roles(Context(ods112, true)),
         "select up.rdb$user, up.rdb$relation_name, r.rdb$owner_name, r.rdb$role_name, r.rdb$system_flag from rdb$user_privileges up "
         "|right outer join rdb$roles r on (r.rdb$role_name = up.rdb$relation_name and up.rdb$privilege = 'M')"},
        {"users", IBSQueries::Users(Context(ods112)),
         " select RDB$USER_NAME, RDB$SYSTEM_USER_NAME, RDB$GROUP_NAME, RDB$UID, RDB$GID, RDB$PASSWORD, RDB$USER_ACTIVE,   RDB$USER_PRIVILEGE, RDB$DESCRIPTION, RDB$FIRST_NAME, RDB$MIDDLE_NAME, RDB$LAST_NAME, RDB$DEFAULT_ROLE from RDB$USERS "},
    };
    // The expectation does not stop the loop, so one run reports every case that differs, each
    // with its description. Both sides are made std::string so that a failure prints the two texts
    // in readable form.
    for (const QueryCase& c : cases)
        EXPECT_EQ(c.lines.join(QLatin1Char('|')).toStdString(), std::string(c.expected)) << c.what;
}

// Checks fragments instead of the whole text. Firebird 3 keeps PSQL and packaged functions in
// rdb$functions beside the declared external ones, so the list needs conditions that InterBase
// does not, and these are what the fragments pin down.
TEST(IBSQueries, TheFirebirdExternalFunctionListKeepsToFunctionsTheModelCanHold) {
    // Joined with line breaks and not with bars, so that a fragment with a break at both ends can
    // stand for one whole line, as the check for the character length does.
    const QString text = IBSQueries::ExternalFunctions(Context(ods112, true), "F").join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains("where f.rdb$legacy_flag = 1 and f.rdb$package_name is null"));
    EXPECT_TRUE(text.contains("not in (0, 1, 2, 3, -1)"));
    // The name follows "and" here because the Firebird form already has a where clause. Without
    // Firebird the same function begins the clause itself, as the case "one external function"
    // shows with " where f.rdb$function_name = 'F'".
    EXPECT_TRUE(text.contains(" and f.rdb$function_name = 'F'"));
    EXPECT_TRUE(text.contains("\n, fa.rdb$character_length\n"));
    EXPECT_TRUE(text.endsWith("order by f.rdb$function_name, fa.rdb$argument_position"));
    // The ODS is the same as above and just the Firebird mark differs, so this shows that the mark
    // and not the ODS brings in the legacy condition.
    EXPECT_FALSE(IBSQueries::ExternalFunctions(Context(ods112, false)).join(' ').contains("legacy"));
}

// ---------------------------------------------------------------------------------------------
// Row mappings on replayed catalogues (InterBase 7.5, ODS 11.2)

class IBSCatalogueReplay : public ::testing::Test {
protected:
    // Goes through Reset so that a test with several cases can start each of them with the same
    // fresh state as the first.
    void SetUp() override { Reset(); }
    // A new replayed database and schema
    void Reset() {
        // The old schema goes first, because it was given a bare pointer to the connection that
        // the old replayed database owns. Replacing the database before that would leave the
        // schema with a dangling pointer while it is being destroyed.
        owned.reset();
        replayed = std::make_unique<ibtest::ReplayDatabase>(QStringLiteral("WI-V7.5.1.80"));
        owned = std::make_unique<TIBSDatabase>();
        // Hands over the connection without its ownership. The schema has worked out the server
        // kind and the ODS when this call returns, as the two checks below rely on it.
        owned->SetConnection(replayed->connection.get());
        // The replies are registered under texts built from the schema's own query context, and
        // their columns are those of the ods112 form, so a replay classified otherwise would not
        // fit them. A failed ASSERT leaves Reset but not its caller: after SetUp the test body is
        // skipped by googletest, while a test that calls Reset itself runs on.
        ASSERT_FALSE(owned->ServerIsFirebird);
        ASSERT_EQ(owned->ODS, ods112);
    }
    void TearDown() override { owned.reset(); }
    // Gives the key under which a reply is registered, which must be the text the schema sends:
    // the query's lines joined by line breaks. As the key comes from the same query functions, a
    // changed query does not upset the row mapping tests; its wording is checked by the IBSQueries
    // tests.
    QString Sql(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }
    // The relation list: tables by name with their flags (RDB$ names are system tables)
    void Relations(const QList<QPair<QString, int>>& tables) {
        klrreplay::ResultSet rs;
        // The columns stand in the order of the select, with the two that ods112 adds, the flags
        // and the relation type, at the end. The rows below are filled by position and must keep
        // to the same order.
        rs.Columns = {{"RDB$CONSTRAINT_NAME", ftString, 31, 0}, {"RDB$RELATION_NAME", ftString, 31, 0},
                      {"RDB$DESCRIPTION", ftMemo, 0, 0},      {"RDB$EXTERNAL_FILE", ftString, 255, 0},
                      {"RDB$SYSTEM_FLAG", ftSmallint, 0, 0},  {"RDB$VIEW_SOURCE", ftMemo, 0, 0},
                      {"RDB$OWNER_NAME", ftString, 31, 0},    {"RDB$FLAGS", ftSmallint, 0, 0},
                      {"RDB$RELATION_TYPE", ftSmallint, 0, 0}};
        // The null constraint name means a relation without a primary key, and the null view
        // source makes it a table and not a view. The prefix RDB$ sets the system flag to 1, so
        // {"RDB$RELATIONS", 0} ends up among the system tables.
        for (const auto& t : tables)
            rs.Rows << QList<QVariant>{QVariant(), t.first, QVariant(), QVariant(), t.first.startsWith("RDB$") ? 1 : 0,
                                       QVariant(), "SYSDBA", t.second, QVariant()};
        replayed->replay->OnSql(Sql(IBSQueries::Relations(owned->QueryContext())), rs);
        // Reading the relations also reads the primary keys, so that query needs a reply as well.
        // It has no rows, which leaves the tables without keys.
        klrreplay::ResultSet none;
        none.Columns = {{"CONSTRAINT_NAME", ftString, 31, 0}};
        replayed->replay->OnSql(Sql(IBSQueries::PrimaryKeys(owned->QueryContext())), none);
    }
    // Answers the query for check constraints with no rows. Fetching the constraints sends it
    // beside those for unique and foreign keys, so a test that calls GetConstraints registers all
    // three.
    void NoChecks() {
        klrreplay::ResultSet none;
        none.Columns = {{"CONSTRAINT_NAME", ftString, 31, 0}};
        replayed->replay->OnSql(Sql(IBSQueries::CheckConstraints(owned->QueryContext())), none);
    }
    // A row is the constraint, its table, one column and the index, in that order; a key over two
    // columns would take two rows. An empty list of rows still registers a reply, namely that
    // there are no unique keys.
    void Uniques(const QList<QList<QVariant>>& rows) {
        klrreplay::ResultSet rs;
        rs.Columns = {{"RDB$CONSTRAINT_NAME", ftString, 31, 0}, {"RDB$RELATION_NAME", ftString, 31, 0},
                      {"RDB$FIELD_NAME", ftString, 31, 0}, {"RDB$INDEX_NAME", ftString, 31, 0}};
        rs.Rows = rows;
        replayed->replay->OnSql(Sql(IBSQueries::UniqueConstraints(owned->QueryContext())), rs);
    }
    // A row is the constraint, its type, the table, the index, the inactive flag, one column, the
    // constraint referred to, the update rule and the delete rule. It does not name the table
    // referred to: the schema has to find that through the constraint in RDB$CONST_NAME_UQ.
    void ForeignKeys(const QList<QList<QVariant>>& rows) {
        klrreplay::ResultSet rs;
        rs.Columns = {{"RDB$CONSTRAINT_NAME", ftString, 31, 0}, {"RDB$CONSTRAINT_TYPE", ftString, 11, 0},
                      {"RDB$RELATION_NAME", ftString, 31, 0},   {"RDB$INDEX_NAME", ftString, 31, 0},
                      {"RDB$INDEX_INACTIVE", ftSmallint, 0, 0}, {"RDB$FIELD_NAME", ftString, 31, 0},
                      {"RDB$CONST_NAME_UQ", ftString, 31, 0},   {"RDB$UPDATE_RULE", ftString, 11, 0},
                      {"RDB$DELETE_RULE", ftString, 11, 0}};
        rs.Rows = rows;
        replayed->replay->OnSql(Sql(IBSQueries::ForeignKeys(owned->QueryContext())), rs);
    }
    // Turns the outcome of a fetch into a text: the message of the Exception, or an empty string
    // when the fetch succeeded. This lets one loop treat cases that fail and cases that succeed
    // alike. Exceptions of other types pass through to the test framework.
    QString ConstraintError() {
        try {
            owned->GetConstraints();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    // Declared before the schema on purpose. Members are destroyed in reverse order, so the schema
    // goes before the connection it points to even without TearDown.
    std::unique_ptr<ibtest::ReplayDatabase> replayed;
    std::unique_ptr<TIBSDatabase> owned;
};

TEST_F(IBSCatalogueReplay, InterBaseFlagsTellTheTemporaryTablesAndTheirCommitBehaviour) {
    // The flags are combinations of bits: 2 | 8 is 10 and must give a temporary table that deletes
    // its rows, 2 | 16 is 18 and must give one that preserves them. The value 1 shows that a flag
    // other than 0 does not by itself make a table temporary.
    Relations({{"T_NORMAL", 0}, {"T_DELETE", 2 | 8}, {"T_PRESERVE", 2 | 16}, {"T_FLAGGED", 1}, {"RDB$RELATIONS", 0}});
    struct Case {
        const char* table;
        TKLR_TableType type;
        TKLR_TempOnCommitBehaviour onCommit;
    };
    const Case cases[] = {{"T_NORMAL", tabNormal, tcbDefault},
                          {"T_DELETE", tabGlobalTemporary, tcbDeleteRows},
                          {"T_PRESERVE", tabGlobalTemporary, tcbPreserveRows},
                          {"T_FLAGGED", tabNormal, tcbDefault}};
    for (const Case& c : cases) {
        auto* t = dynamic_cast<TIBSTable*>(owned->GetTables()->BySearchName(c.table, false)->GetImplementor());
        EXPECT_EQ(t->GetTableType(), c.type) << c.table;
        EXPECT_EQ(t->GetTempOnCommitBehaviour(), c.onCommit) << c.table;
    }
    // Five relations went in. The four without the prefix RDB$ are the tables, the fifth is the
    // one system table, and the relations count 4 because they hold tables and views but no system
    // tables.
    EXPECT_EQ(owned->GetTables()->Count(), 4);
    ASSERT_EQ(owned->GetSystemTables()->Count(), 1);
    EXPECT_EQ(owned->GetRelations()->Count(), 4);
}

TEST_F(IBSCatalogueReplay, ConstraintRowsFailWithTheirMessagesAndSystemTableRowsAreSkipped) {
    struct Case {
        const char* what;
        // Rows in the layout that Uniques and ForeignKeys expect, one per column of a key.
        QList<QList<QVariant>> uniques;
        QList<QList<QVariant>> foreignKeys;
        const char* error;  // empty: the fetch succeeds
    };
    // The first two cases belong together: RDB$RELATIONS is known as a system table, so its key is
    // skipped in silence, while GHOST is in neither list and must raise an error. The case with a
    // valid foreign key has to stay last, because the checks after the loop read the schema it
    // leaves behind.
    const Case cases[] = {
        {"a unique key of a system table is left out",
         {{"RDB$INDEX_0", "RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$INDEX_0"}, {"UQ_T", "T", "A", "UQ_T"}},
         {},
         ""},
        {"a unique key of a relation in neither list",
         {{"UQ_GHOST", "GHOST", "A", "UQ_GHOST"}},
         {},
         "Table not found: GHOST"},
        {"a foreign key to a constraint that is not listed",
         {},
         {{"FK_T", "FOREIGN KEY", "T", "FK_T", 0, "A", "NOPE", "RESTRICT", "CASCADE"}},
         "Refering constraint not found: NOPE"},
        {"a foreign key to a unique key",
         {{"UQ_T", "T", "A", "UQ_T"}},
         {{"FK_T", "FOREIGN KEY", "T", "FK_T", 0, "B", "UQ_T", "RESTRICT", "CASCADE"}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh schema for each case, or else lists and replies of the case before would still
        // be there and the fetch would not read the new rows.
        Reset();
        Relations({{"T", 0}, {"RDB$RELATIONS", 0}});
        NoChecks();
        Uniques(c.uniques);
        ForeignKeys(c.foreignKeys);
        const QString error = ConstraintError();
        // Every text contains the empty string, so for a case without an error this line passes
        // whatever happened. The next line closes that gap: with "" as the expected error,
        // !*c.error is true and the message has to be empty as well.
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), !*c.error) << error.toStdString();
        // A failed fetch leaves no half list behind
        if (!error.isEmpty()) {
            // The list pointer stays null after a failure, so the next request reads the catalogue
            // again instead of getting the constraints that were read before the bad row.
            EXPECT_EQ(owned->List(TKLR_Schema::lkConstraints), nullptr);
        }
    }
    ASSERT_NE(owned->List(TKLR_Schema::lkForeignKeyConstraints), nullptr);
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(owned->GetForeignKeyConstraints()->Get(0));
    // The foreign key's row names just UQ_T. That the key refers to table T and column A is taken
    // from the unique key found under this name, whose row is {"UQ_T", "T", "A", "UQ_T"}.
    EXPECT_EQ(fk->GetRefRelationName(), "T");
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), QStringList{"A"});
    EXPECT_EQ(fk->GetDeleteRule(), rrCascade);
    EXPECT_EQ(Names(owned->GetUniqueConstraints()), QStringList{"UQ_T"});
}

TEST_F(IBSCatalogueReplay, DomainRowsFoldDimensionsStripDefaultsAndNameUnknownCollations) {
    // Three replies are needed, as a fetch of the domains reads the character sets and the
    // collations before it can name those of a domain. The statements for these two are written
    // out here, so they must agree with the schema's text to the letter.
    klrreplay::ResultSet sets;
    sets.Columns = {{"RDB$CHARACTER_SET_NAME", ftString, 31, 0}, {"RDB$CHARACTER_SET_ID", ftSmallint, 0, 0},
                    {"RDB$DEFAULT_COLLATE_NAME", ftString, 31, 0}};
    sets.Rows = {{"UTF8", 4, "UTF8"}};
    replayed->replay->OnSql("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name from rdb$character_sets "
                      "order by rdb$character_set_name",
                      sets);
    klrreplay::ResultSet collations;
    collations.Columns = {{"RDB$CHARACTER_SET_ID", ftSmallint, 0, 0}, {"RDB$COLLATION_ID", ftSmallint, 0, 0},
                          {"RDB$COLLATION_NAME", ftString, 31, 0}};
    // The only collation known is number 0 of character set 4. The domain D_TEXT below asks for
    // number 99 and so finds none.
    collations.Rows = {{4, 0, "UTF8"}};
    replayed->replay->OnSql("select rdb$character_set_id, rdb$collation_id, rdb$collation_name from rdb$collations order by "
                      "rdb$collation_name",
                      collations);
    klrreplay::ResultSet rs;
    rs.Columns = {{"RDB$FIELD_NAME", ftString, 31, 0},       {"RDB$DESCRIPTION", ftMemo, 0, 0},
                  {"RDB$FIELD_SCALE", ftSmallint, 0, 0},     {"RDB$FIELD_TYPE", ftSmallint, 0, 0},
                  {"RDB$FIELD_SUB_TYPE", ftSmallint, 0, 0},  {"RDB$FIELD_LENGTH", ftSmallint, 0, 0},
                  {"RDB$NULL_FLAG", ftSmallint, 0, 0},       {"RDB$CHARACTER_SET_ID", ftSmallint, 0, 0},
                  {"RDB$COLLATION_ID", ftSmallint, 0, 0},    {"RDB$CHARACTER_LENGTH", ftSmallint, 0, 0},
                  {"RDB$DEFAULT_SOURCE", ftMemo, 0, 0},      {"RDB$VALIDATION_SOURCE", ftMemo, 0, 0},
                  {"RDB$SEGMENT_LENGTH", ftSmallint, 0, 0},  {"RDB$DIMENSIONS", ftSmallint, 0, 0},
                  {"RDB$UPPER_BOUND", ftInteger, 0, 0},      {"RDB$LOWER_BOUND", ftInteger, 0, 0},
                  {"RDB$FIELD_PRECISION", ftSmallint, 0, 0}};
    // An array domain comes as one row per dimension, with the upper bound before the lower one in
    // the row. D_ARRAY has 3 and 1 in its first row, 4 and 0 in its second. Both must end in one
    // domain, which is why four rows give three domains.
    rs.Rows = {
        {"D_ARRAY", QVariant(), 0, 8, 0, 4, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2, 3, 1, 0},
        {"D_ARRAY", QVariant(), 0, 8, 0, 4, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2, 4, 0, 0},
        {"D_DEF", QVariant(), 0, 8, 0, 4, 1, QVariant(), QVariant(), QVariant(), "  default 0", QVariant(), QVariant(), 0, QVariant(), QVariant(), 0},
        {"D_TEXT", QVariant(), 0, 37, 0, 40, QVariant(), 4, 99, 10, "DEFAULT 'It''s'", QVariant(), QVariant(), 0, QVariant(), QVariant(), 0},
    };
    replayed->replay->OnSql(Sql(IBSQueries::Domains(owned->QueryContext())), rs);
    TKLR_InterfaceList* domains = owned->GetDomains();
    ASSERT_EQ(domains->Count(), 3);
    auto domain = [&](const char* name) { return dynamic_cast<TIBSDomain*>(domains->BySearchName(name, false)->GetImplementor()); };
    // The first dimension runs from 1 to 3 and is written as 3 alone, since a lower bound of 1 is
    // left out; the second runs from 0 to 4 and is written 0:4. Blanks are removed so that spacing
    // does not matter.
    EXPECT_EQ(domain("D_ARRAY")->GetSQLArrayDefinition().remove(' '), "[3,0:4]");
    // The catalogue holds the default with its keyword, here "  default 0". The leading blanks and
    // the keyword are taken off, in lower case as here or in upper case as in D_TEXT.
    EXPECT_EQ(domain("D_DEF")->GetDefault(), "0");
    EXPECT_TRUE(domain("D_DEF")->GetNotNULL());
    EXPECT_EQ(domain("D_DEF")->GetCharacterSet(), "");
    EXPECT_EQ(domain("D_TEXT")->GetDefault(), "It's");  // a string default is kept unquoted
    // Taken from the length in characters, which is 10, and not from the field length of 40, which
    // counts four bytes for each UTF8 character.
    EXPECT_EQ(domain("D_TEXT")->GetLength(), "10");
    EXPECT_EQ(domain("D_TEXT")->GetCharacterSet(), "UTF8");
    // An unknown collation does not make the fetch fail. The domain gets a text with the missing
    // number in the place of the name.
    EXPECT_EQ(domain("D_TEXT")->GetCollation(), "[Unknown Collation (ID: 99) - perhaps not installed?]");
    // Filling an object from the catalogue goes through the same properties a user could change,
    // so the load has to leave it marked as unchanged.
    for (int i = 0; i < domains->Count(); ++i) EXPECT_TRUE(Supports<IKLR_SchemaObject>(domains->Get(i))->IsClean());
}

TEST_F(IBSCatalogueReplay, DomainsWithoutCharacterSetsFailWithTheirOwnMessage) {
    // Fails the query for the character sets, which the domains depend on. The exact comparison of
    // the message below shows that GetDomains reports its own sentence and not the server's text.
    klrreplay::Reply fails;
    fails.Errors = QStringList{"Dynamic SQL Error; Table unknown; RDB$CHARACTER_SETS"};
    replayed->replay->OnSql("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name from rdb$character_sets "
                      "order by rdb$character_set_name",
                      fails);
    try {
        owned->GetDomains();
        // Without this line the test would pass when nothing is thrown, because the check of the
        // message sits in the catch block.
        ADD_FAILURE() << "the fetch succeeded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TIBSDatabase.GetDomains: error while getting domains.");
    }
    // A failed fetch must not count as done, or later calls would take the domains for read.
    EXPECT_FALSE(owned->GetDomainsFetched());
}

}  // namespace
