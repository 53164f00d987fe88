// The Firebird schema's catalogue queries, as the metadata cursor receives them, by version
// class; and rows to objects through the replay library.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "FBTestSupport.h"
#include "KlrIBFamilyTestSupport.h"
#include "KlrReplay.h"
#include "uFBDomain.h"
#include "uFBProcedure.h"
#include "uFBReferentialConstraint.h"
#include "uFBSchema.h"
#include "uFBUDF.h"
#include "uIBFCatalogueQueries.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"

#include "KlrQStringPrint.h"

namespace {

using fbtest::Classified;
using fbtest::ReplayDatabase;

// Joins without a newline at the end. Blanks before a line break stay in the result, which is why
// the expected texts carry them as well.
QString Lines(const QStringList& lines) { return lines.join(u'\n'); }

// The lines that differ between v2_5 (the classic catalogue) and v3 (temporary tables by their
// relation type, RDB$ADMIN flagged as a system role); the rest are the same on both
TEST(FBCatalogueQueries, LinesFollowTheVersionClass) {
    // No connection is involved: Classified gives each schema a version class, and the queries are
    // built from its QueryContext and compared as text.
    TFBSchema v25, v3;
    Classified(v25, klrfb::v2_5);
    Classified(v3, klrfb::v3);
    // Split after the select list, since version 3 puts one more line between this part and the
    // rest.
    const QString relations = QStringLiteral(
        "select rc.rdb$constraint_name, rel.rdb$relation_name, rel.rdb$description, rel.rdb$external_file, "
        "rel.rdb$system_flag, rel.rdb$view_source, rel.rdb$owner_name\n");
    const QString relationsRest = QStringLiteral(
        "from rdb$relations rel\n"
        "left outer join rdb$relation_constraints rc on (rc.rdb$relation_name = rel.rdb$relation_name and "
        "rc.rdb$constraint_type = 'PRIMARY KEY')\n"
        "order by rel.rdb$relation_name");
    EXPECT_EQ(Lines(IBFQueries::Relations(v25.QueryContext())), relations + relationsRest);
    // The added line brings its own leading comma, so the select list before it needs no change
    // between the versions.
    EXPECT_EQ(Lines(IBFQueries::Relations(v3.QueryContext())),
              relations + QStringLiteral(" , rel.rdb$relation_type \n") + relationsRest);
    // For a single relation the where clause is the last line, with no ordering after it. The
    // quote in O'NEIL is doubled, as the name is written into the statement as a literal.
    EXPECT_EQ(Lines(IBFQueries::Relations(v3.QueryContext(), QStringLiteral("O'NEIL"))).split(u'\n').last(),
              QStringLiteral("where rel.rdb$relation_name = 'O''NEIL'"));

    // The right outer join keeps roles that have no members; for these the user column is NULL.
    // Privilege 'M' is membership, and it stands in the join condition because in a where clause
    // it would drop those roles again.
    const QString roles = QStringLiteral(
        "right outer join rdb$roles r on (r.rdb$role_name = up.rdb$relation_name and up.rdb$privilege = 'M')");
    EXPECT_EQ(Lines(IBFQueries::Roles(v25.QueryContext())),
              QStringLiteral("select up.rdb$user, up.rdb$relation_name, r.rdb$owner_name, r.rdb$role_name from "
                             "rdb$user_privileges up \n") +
                  roles);
    // Unlike the relation type, the system flag is part of the first line here and not a line of
    // its own.
    EXPECT_EQ(Lines(IBFQueries::Roles(v3.QueryContext())),
              QStringLiteral("select up.rdb$user, up.rdb$relation_name, r.rdb$owner_name, r.rdb$role_name, "
                             "r.rdb$system_flag from rdb$user_privileges up \n") +
                  roles);

    for (TFBSchema* db : {&v25, &v3}) {
        SCOPED_TRACE(int(db->Version));
        const TIBFQueryContext c = db->QueryContext();
        // Joining the constraints and asking for a NULL type leaves out the indices that belong to
        // a primary, unique or foreign key. The left join to the segments keeps an expression
        // index, which has no segment rows.
        EXPECT_EQ(Lines(IBFQueries::Indices(c)),
                  QStringLiteral(
                      "select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, "
                      "i.rdb$index_inactive, i.rdb$relation_name\n"
                      ", i.rdb$index_type, i.rdb$expression_source \n"
                      "from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = "
                      "rc.rdb$index_name \n"
                      " left outer join rdb$index_segments idx on idx.rdb$index_name = i.rdb$index_name \n"
                      "where (i.rdb$system_flag is null or i.rdb$system_flag = 0) and rc.rdb$constraint_type is null \n"
                      " order by i.rdb$index_name, idx.rdb$field_position"));
        // Here the name becomes one more condition ahead of the ordering. The blanks at two line
        // ends differ from the list form above, so the two expected texts cannot be shared.
        EXPECT_EQ(Lines(IBFQueries::Indices(c, QStringLiteral("IX'1"))),
                  QStringLiteral(
                      "select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, "
                      "i.rdb$index_inactive, i.rdb$relation_name \n"
                      ", i.rdb$index_type, i.rdb$expression_source \n"
                      "from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = "
                      "rc.rdb$index_name \n"
                      " left outer join rdb$index_segments idx on idx.rdb$index_name = i.rdb$index_name\n"
                      "where (i.rdb$system_flag is null or i.rdb$system_flag = 0) and rc.rdb$constraint_type is null \n"
                      " and i.rdb$index_name = 'IX''1'\n"
                      " order by i.rdb$index_name, idx.rdb$field_position"));
        EXPECT_EQ(Lines(IBFQueries::Sequences(c)),
                  QStringLiteral("select rdb$generator_name from rdb$generators where (rdb$system_flag is null or "
                                 "rdb$system_flag = 0)"));
        // The filter on system generators stays in the single form and the name is added to it.
        EXPECT_EQ(Lines(IBFQueries::Sequences(c, QStringLiteral("G"))),
                  QStringLiteral("select rdb$generator_name from rdb$generators where (rdb$system_flag is null or "
                                 "rdb$system_flag = 0) and rdb$generator_name = 'G'"));
        // The left join to the dimensions gives an array domain one row per dimension and any
        // other domain one row with NULL bounds. Ordering by name and then dimension keeps the
        // rows of a domain together and in sequence.
        EXPECT_EQ(Lines(IBFQueries::Domains(c)),
                  QStringLiteral(
                      "select f.rdb$field_name, rdb$description, \n"
                      "       rdb$field_scale, rdb$field_type, rdb$field_sub_type,\n"
                      "       rdb$field_length, rdb$null_flag, rdb$character_set_id, rdb$collation_id, "
                      "rdb$character_length, \n"
                      "       rdb$default_source, rdb$validation_source, rdb$segment_length, f.rdb$dimensions, "
                      "fd.rdb$upper_bound, fd.rdb$lower_bound\n"
                      ", f.rdb$field_precision\n"
                      "from rdb$fields f left outer join rdb$field_dimensions fd on f.rdb$field_name = fd.rdb$field_name\n"
                      "where rdb$system_flag <> 1 and f.rdb$field_name not like 'RDB$%'\n"
                      "order by f.rdb$field_name, fd.rdb$dimension"));
        EXPECT_EQ(IBFQueries::Domains(c, QStringLiteral("D'X")).at(6), QStringLiteral("where f.rdb$field_name = 'D''X'"));
        // The checks by index depend on how many lines come before the condition; adding a line to
        // one of these queries moves it.
        EXPECT_EQ(IBFQueries::Triggers(c, QStringLiteral("T'1")).at(11), QStringLiteral(" and rdb$trigger_name = 'T''1'"));
        EXPECT_EQ(IBFQueries::Exceptions(c, QStringLiteral("E'1")).last(),
                  QStringLiteral("where rdb$exception_name = 'E''1'"));
        EXPECT_EQ(IBFQueries::UniqueConstraints(c, QStringLiteral("U'1")).at(1),
                  QStringLiteral(" and rc.rdb$constraint_name = 'U''1'"));
        EXPECT_EQ(IBFQueries::ForeignKeys(c, QStringLiteral("F'1")).at(1),
                  QStringLiteral(" and rc.rdb$constraint_name = 'F''1'"));
    }
}

// Without a connection a list stays empty and a single load changes nothing
TEST(FBCatalogueLists, ASchemaWithoutAConnectionHasEmptyLists) {
    TFBSchema db;
    Classified(db, klrfb::v3);
    // Asking for a list without a connection gives an empty one and raises nothing.
    EXPECT_EQ(db.GetTables()->Count(), 0);
    EXPECT_EQ(db.GetIndices()->Count(), 0);
    EXPECT_EQ(db.GetSequences()->Count(), 0);
    EXPECT_EQ(db.GetExceptions()->Count(), 0);
    // PUBLIC is always there
    ASSERT_EQ(db.GetRoles()->Count(), 1);
    // The role comes from the program and not from a row, so counts of roles start at one.
    EXPECT_EQ(db.GetRoles()->Get(0)->GetName(), QStringLiteral("PUBLIC"));
}

// A result set of named columns (string unless typed) and rows
klrreplay::ResultSet Rows(const QList<klrreplay::Column>& columns, const QList<QList<QVariant>>& rows) {
    // Values are matched to columns by position and nothing here checks the lengths, so a row has
    // to hold one value for every column, in the same order.
    klrreplay::ResultSet rs;
    rs.Columns = columns;
    rs.Rows = rows;
    return rs;
}
klrreplay::Column S(const char* name) { return {QString::fromLatin1(name), ftString, 31, 0}; }
klrreplay::Column I(const char* name) { return {QString::fromLatin1(name), ftInteger, 0, 0}; }
klrreplay::Column M(const char* name) { return {QString::fromLatin1(name), ftMemo, 0, 0}; }
// A default-constructed QVariant is null, and the rows use it as the SQL NULL.
const QVariant kNull;

// Lets a unique_ptr own a schema that is released through FreeObject instead of delete.
struct FreeSchema {
    void operator()(TFBSchema* s) const { FreeObject(s); }
};

// A v3 (or the given) replay database with a schema connected to it whose relations are the
// tables T_A (primary key PK_A) and T_B and the view V_A
struct CatalogueReplay {
    // Declared before the schema because the schema uses its connection: members are built in this
    // order and destroyed in reverse.
    ReplayDatabase rdb;
    std::unique_ptr<TFBSchema, FreeSchema> db{new TFBSchema};

    // The version text decides the version class of the schema. "WI-V1.5.6.5026 Firebird 1.5", for
    // example, gives klrfb::v1_5, and with it other queries and other columns.
    explicit CatalogueReplay(const char* version = "LI-V3.0.11 Firebird 3.0") : rdb(QString::fromLatin1(version)) {
        // Must come first: both the version read below and the query text built at the end depend
        // on the connection.
        db->SetConnection(rdb.connection.get());
        QList<klrreplay::Column> columns{S("rdb$constraint_name"), S("rdb$relation_name"), M("rdb$description"),
                                         S("rdb$external_file"),   I("rdb$system_flag"),   M("rdb$view_source"),
                                         S("rdb$owner_name")};
        // Follows the query, which asks for the relation type from version 3 on. The rows get
        // their eighth value under the same condition further down.
        if (db->Version >= klrfb::v3) columns << I("rdb$relation_type");
        // T_A has the name of a primary key in its first column, T_B has a description instead,
        // and V_A is a view because its source is not NULL.
        QList<QList<QVariant>> rows{{QStringLiteral("PK_A"), QStringLiteral("T_A"), kNull, kNull, 0, kNull, QStringLiteral("SYSDBA")},
                                    {kNull, QStringLiteral("T_B"), QStringLiteral("bee"), kNull, 0, kNull, QStringLiteral("SYSDBA")},
                                    {kNull, QStringLiteral("V_A"), kNull, kNull, 0, QStringLiteral("select * from T_A"), QStringLiteral("SYSDBA")}};
        if (db->Version >= klrfb::v3)
            for (auto& r : rows) r << 0;
        // The answer is filed under the text of the query built for this very version, so the
        // program has to send exactly these lines to receive the rows.
        On(IBFQueries::Relations(db->QueryContext()), Rows(columns, rows));
    }
    // The primary keys without rows (a table given an index asks for its key)
    void NoPrimaryKeys() {
        // An answer without rows still has its columns, and it is an answer: the statement is
        // known to the replay and the list simply ends up empty.
        On(IBFQueries::PrimaryKeys(db->QueryContext()),
           Rows({S("constraint_name"), S("relation_name"), S("index_name"), S("prim_key_field")}, {}));
    }
    // The character sets NONE (0) and UTF8 (4), with the collations UNICODE_CI (3) and UTF8 (0)
    void CharacterSets() {
        // The program sees ids in the domain and parameter rows, and these two answers are what
        // turns them into names. A test whose rows carry such ids calls this before it reads a
        // list.
        klrreplay::ResultSet cs = Rows({S("RDB$CHARACTER_SET_NAME"), {QStringLiteral("RDB$CHARACTER_SET_ID"), ftSmallint, 0, 0},
                                        S("RDB$DEFAULT_COLLATE_NAME")},
                                       {{QStringLiteral("NONE"), 0, QStringLiteral("NONE")}, {QStringLiteral("UTF8"), 4, QStringLiteral("UTF8")}});
        // The statement is spelled out here rather than taken from IBFQueries, so this text has to
        // change together with the one the program sends.
        rdb.replay->OnSql(QStringLiteral("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name from "
                                           "rdb$character_sets order by rdb$character_set_name"),
                            cs);
        // Both collations belong to character set 4. A collation is found by the pair of ids, so
        // id 3 means UNICODE_CI under UTF8 and nothing under NONE.
        rdb.replay->OnSql(QStringLiteral("select rdb$character_set_id, rdb$collation_id, rdb$collation_name from rdb$collations "
                                           "order by rdb$collation_name"),
                            Rows({{QStringLiteral("RDB$CHARACTER_SET_ID"), ftSmallint, 0, 0},
                                  {QStringLiteral("RDB$COLLATION_ID"), ftSmallint, 0, 0}, S("RDB$COLLATION_NAME")},
                                 {{4, 3, QStringLiteral("UNICODE_CI")}, {4, 0, QStringLiteral("UTF8")}}));
    }
    // The schema goes explicitly before any member is destroyed, while its connection is still
    // there.
    ~CatalogueReplay() { db.reset(); }
    // Joins the lines the way the text comparisons do.
    void On(const QStringList& lines, const klrreplay::ResultSet& rs) { rdb.replay->OnSql(Lines(lines), rs); }
};

// The tables and views of the relation rows; constraints: the check's two rows make one
// constraint, and a foreign key to a unique key of another table takes that table's name
TEST(FBCatalogueLists, RelationsAndConstraintsFromTheirRows) {
    CatalogueReplay r;
    TFBSchema* db = r.db.get();
    const TIBFQueryContext c = db->QueryContext();
    // The lists are read when first asked for, so all the answers have to be in place before the
    // first call on a constraint list.
    r.On(IBFQueries::PrimaryKeys(c),
         Rows({S("constraint_name"), S("relation_name"), S("index_name"), S("prim_key_field")},
              {{QStringLiteral("PK_A"), QStringLiteral("T_A"), QStringLiteral("RDB$PRIMARY1"), QStringLiteral("ID")}}));
    // The server carries out a check constraint with two triggers and so returns its source twice.
    // Only the names of the triggers differ between the rows.
    r.On(IBFQueries::CheckConstraints(c),
         Rows({S("constraint_name"), S("relation_name"), S("trigger_name"), M("rdb$trigger_source")},
              {{QStringLiteral("CK_B"), QStringLiteral("T_B"), QStringLiteral("CHECK_1"), QStringLiteral("check (X > 0)")},
               {QStringLiteral("CK_B"), QStringLiteral("T_B"), QStringLiteral("CHECK_2"), QStringLiteral("check (X > 0)")}}));
    // Two rows for a key over two columns; their order is the order of the columns in the key.
    r.On(IBFQueries::UniqueConstraints(c),
         Rows({S("rdb$constraint_name"), S("rdb$relation_name"), S("rdb$field_name"), S("rdb$index_name")},
              {{QStringLiteral("UQ_A"), QStringLiteral("T_A"), QStringLiteral("CODE"), QStringLiteral("RDB$4")},
               {QStringLiteral("UQ_A"), QStringLiteral("T_A"), QStringLiteral("KIND"), QStringLiteral("RDB$4")}}));
    // No column here names the referred table. The row has the name of the key, UQ_A, and the
    // table and its columns have to be found through that constraint.
    r.On(IBFQueries::ForeignKeys(c),
         Rows({S("rdb$constraint_name"), S("rdb$constraint_type"), S("rdb$relation_name"), S("rdb$index_name"),
               I("rdb$index_inactive"), S("rdb$field_name"), S("rdb$const_name_uq"), S("rdb$update_rule"),
               S("rdb$delete_rule")},
              {{QStringLiteral("FK_B"), QStringLiteral("FOREIGN KEY"), QStringLiteral("T_B"), QStringLiteral("RDB$FOREIGN5"), 0,
                QStringLiteral("A_CODE"), QStringLiteral("UQ_A"), QStringLiteral("CASCADE"), QStringLiteral("RESTRICT")},
               {QStringLiteral("FK_B"), QStringLiteral("FOREIGN KEY"), QStringLiteral("T_B"), QStringLiteral("RDB$FOREIGN5"), 0,
                QStringLiteral("A_KIND"), QStringLiteral("UQ_A"), QStringLiteral("CASCADE"), QStringLiteral("RESTRICT")}}));

    EXPECT_EQ(db->GetTables()->Count(), 2);
    EXPECT_EQ(db->GetViews()->Count(), 1);
    // Tables and views together: T_A, T_B and V_A.
    EXPECT_EQ(db->GetRelations()->Count(), 3);
    auto* b = Supports<IKLR_Table>(db->GetTables()->BySearchName(QStringLiteral("T_B"), false));
    ASSERT_TRUE(b);
    EXPECT_EQ(Supports<IKLR_Describable>(b)->GetDescription(), QStringLiteral("bee"));
    EXPECT_EQ(Supports<IKLR_View>(db->GetViews()->Get(0))->GetViewSource()->Text().trimmed(), QStringLiteral("select * from T_A"));

    // Seven rows make four constraints: PK_A from one, and CK_B, UQ_A and FK_B from two each.
    EXPECT_EQ(db->GetConstraints()->Count(), 4);
    EXPECT_EQ(db->GetCheckConstraints()->Count(), 1);
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(db->GetForeignKeyConstraints()->Get(0));
    ASSERT_TRUE(fk);
    // Reached by way of UQ_A, which belongs to T_A; this works only if the unique keys are loaded
    // before the foreign keys are resolved.
    EXPECT_EQ(fk->GetRefRelationName(), QStringLiteral("T_A"));
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), (QStringList{"CODE", "KIND"}));
    // Both column lists keep the order of the rows, so A_CODE pairs with CODE and A_KIND with
    // KIND.
    EXPECT_EQ(fk->GetReferringColumnNames()->Lines(), (QStringList{"A_CODE", "A_KIND"}));
    EXPECT_EQ(fk->GetUpdateRule(), rrCascade);

    // The rules as the catalogue holds them: the default RESTRICT by leaving its clause out, in a
    // copy too; a rule set since by its word
    auto* key = dynamic_cast<TFBReferentialConstraint*>(fk->GetImplementor());
    ASSERT_TRUE(key);
    EXPECT_EQ(fk->GetDeleteRule(), rrRestricted);
    // The rule and the mark are separate. RESTRICT from the catalogue gives the value rrRestricted
    // and also the mark that says no clause was written.
    EXPECT_TRUE(key->GetDeleteRuleIsDefault());
    // Collects the rule clauses of a key's script: the SQL is split at its CR LF line ends, and
    // the trimmed lines that begin with "ON " are kept in script order.
    const auto clauses = [](TFBReferentialConstraint* k) {
        QStringList on;
        TDDLList* ddl = k->ExtractDDL({meoVolatile});
        for (int i = 0; i < ddl->Count(); ++i)
            for (const QString& line : ddl->Get(i)->SQL.split(QStringLiteral("\r\n")))
                if (line.trimmed().startsWith(QLatin1String("ON "))) on << line.trimmed();
        return on;
    };
    EXPECT_EQ(clauses(key), QStringList{"ON UPDATE CASCADE"});
    // The test owns the copy and holds it through its implementor, because the rule setters and
    // the mark are used on the class itself.
    std::unique_ptr<TFBReferentialConstraint> copy(dynamic_cast<TFBReferentialConstraint*>(key->Copy()->GetImplementor()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(clauses(copy.get()), QStringList{"ON UPDATE CASCADE"});
    // The way over rrCascade ends at the value it started from, but the rule has now been set by
    // hand. The mark is gone, so the script writes ON DELETE NO ACTION where it had no line
    // before.
    copy->SetDeleteRule(rrCascade);
    copy->SetDeleteRule(rrRestricted);
    EXPECT_EQ(clauses(copy.get()), (QStringList{"ON DELETE NO ACTION", "ON UPDATE CASCADE"}));
    // Value and mark both travel from the copy. The delete rule has the same value in the two
    // objects, so the mark is the one thing that shows the transfer.
    key->ModifyFromChangedCopy(copy.get());
    EXPECT_FALSE(key->GetDeleteRuleIsDefault());
    // The update rule is the first argument, the delete rule the second. RESTRICT counts as the
    // default in lower case too and drops its clause; NO ACTION is a written rule and keeps it.
    key->SetRulesFromCatalogue(QStringLiteral("NO ACTION"), QStringLiteral("restrict"));
    EXPECT_EQ(clauses(key), QStringList{"ON UPDATE NO ACTION"});
}

// The texts the lists raise: a primary key of an unknown table, a foreign key to an unknown key
TEST(FBCatalogueLists, RowsThatCannotBeAttachedRaiseTheirMessages) {
    {
        // Each case has a replay and schema of its own, so the list that failed to load in the
        // first cannot influence the second.
        CatalogueReplay r;
        // T_X is not among the relations T_A, T_B and V_A that the replay database answers with.
        r.On(IBFQueries::PrimaryKeys(r.db->QueryContext()),
             Rows({S("constraint_name"), S("relation_name"), S("index_name"), S("prim_key_field")},
                  {{QStringLiteral("PK_X"), QStringLiteral("T_X"), QStringLiteral("RDB$PRIMARY9"), QStringLiteral("ID")}}));
        // Asking for the list is enough to raise the message, as the rows are attached while it
        // loads.
        EXPECT_EQ(klrtest::Raised([&] { r.db->GetPrimaryKeyConstraints(); }), QStringLiteral("Table T_X not found."));
    }
    {
        CatalogueReplay r;
        const TIBFQueryContext c = r.db->QueryContext();
        // The other kinds of constraint are answered without rows, so that loading them all gets
        // as far as the foreign key below.
        r.On(IBFQueries::PrimaryKeys(c), Rows({S("constraint_name"), S("relation_name"), S("index_name"), S("prim_key_field")}, {}));
        r.On(IBFQueries::CheckConstraints(c), Rows({S("constraint_name"), S("relation_name"), S("trigger_name"), M("rdb$trigger_source")}, {}));
        r.On(IBFQueries::UniqueConstraints(c),
             Rows({S("rdb$constraint_name"), S("rdb$relation_name"), S("rdb$field_name"), S("rdb$index_name")}, {}));
        // T_B exists, so the row fails for one reason: no unique or primary key called UQ_GONE is
        // loaded.
        r.On(IBFQueries::ForeignKeys(c),
             Rows({S("rdb$constraint_name"), S("rdb$constraint_type"), S("rdb$relation_name"), S("rdb$index_name"),
                   I("rdb$index_inactive"), S("rdb$field_name"), S("rdb$const_name_uq"), S("rdb$update_rule"),
                   S("rdb$delete_rule")},
                  {{QStringLiteral("FK_B"), QStringLiteral("FOREIGN KEY"), QStringLiteral("T_B"), QStringLiteral("RDB$FOREIGN5"), 0,
                    QStringLiteral("A_CODE"), QStringLiteral("UQ_GONE"), QStringLiteral("RESTRICT"), QStringLiteral("RESTRICT")}}));
        EXPECT_EQ(klrtest::Raised([&] { r.db->GetConstraints(); }), QStringLiteral("Refering constraint not found: UQ_GONE"));
    }
}

// The server's own roles are system roles, never created by an extraction: by a system flag
// other than 0 where the catalogue has the column (Firebird 3), by the RDB$ prefix of their
// name always (RDB$ADMIN of a 2.5 catalogue, read without the flag); their members are granted
// as any role's
TEST(FBCatalogueLists, TheServersRolesAreSystemRolesAndNeverCreated) {
    // The first case covers each form of the flag: 1 and 2 both mark a system role, while 0 and
    // NULL do not. The second has no flag at all and must recognise RDB$ADMIN by its name.
    const struct {
        const char* version;
        QList<QList<QVariant>> rows;  // user, relation, owner, role[, system flag]
        // Kept in sorted order, because the collected names are sorted before the comparison.
        // RDB$ADMIN comes before R_FLAGGED since a capital D sorts ahead of the underscore.
        QStringList system;           // the roles taken for the server's, PUBLIC beside them
    } cases[] = {
        {"LI-V3.0.11 Firebird 3.0",
         {{kNull, kNull, QStringLiteral("SYSDBA"), QStringLiteral("RDB$ADMIN"), 1},
          {kNull, kNull, QStringLiteral("SYSDBA"), QStringLiteral("R_FLAGGED"), 2},
          {QStringLiteral("JOE"), QStringLiteral("R_CLERK"), QStringLiteral("SYSDBA"), QStringLiteral("R_CLERK"), 0},
          {kNull, kNull, QStringLiteral("SYSDBA"), QStringLiteral("R_NULL"), kNull}},
         {"PUBLIC", "RDB$ADMIN", "R_FLAGGED"}},
        {"LI-V2.5.9 Firebird 2.5",
         {{kNull, kNull, QStringLiteral("SYSDBA"), QStringLiteral("RDB$ADMIN")},
          {QStringLiteral("JOE"), QStringLiteral("R_CLERK"), QStringLiteral("SYSDBA"), QStringLiteral("R_CLERK")}},
         {"PUBLIC", "RDB$ADMIN"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CatalogueReplay r(c.version);
        TFBSchema* db = r.db.get();
        QList<klrreplay::Column> columns{S("rdb$user"), S("rdb$relation_name"), S("rdb$owner_name"), S("rdb$role_name")};
        // The fifth column goes with the fifth value of the rows, which the 2.5 case leaves out.
        if (db->Version >= klrfb::v3) columns << I("rdb$system_flag");
        r.On(IBFQueries::Roles(db->QueryContext()), Rows(columns, c.rows));
        // The members, as each role reads them
        r.rdb.replay->SetStrict(false);
        // The role is a parameter and not part of the text, so this one answer serves every role
        // that asks: whichever it is, JOE is its member.
        r.rdb.replay->OnSql(QStringLiteral("select rdb$user, rdb$grant_option from rdb$user_privileges where rdb$relation_name = "
                                           ":klr_role and rdb$privilege = 'M'"),
                            Rows({S("rdb$user"), I("rdb$grant_option")}, {{QStringLiteral("JOE"), 0}}));
        QStringList system, created, granted;
        TKLR_InterfaceList* roles = db->GetRoles();
        for (int i = 0; i < roles->Count(); ++i) {
            IKLR_BaseInterface* role = roles->Get(i);
            if (Supports<IKLR_Role>(role)->GetSystemRole()) system << role->GetName();
            // The script is taken from system roles as well. They are expected to give their
            // grants, just no CREATE ROLE.
            TDDLList* ddl = Supports<IKLR_DDLExtractable>(role)->ExtractDDL({meoScript});
            for (int k = 0; k < ddl->Count(); ++k) {
                if (ddl->Get(k)->SQL.startsWith(QLatin1String("CREATE ROLE"))) created << ddl->Get(k)->SQL;
                // As JOE is returned for every role that asks, the grants are narrowed to those of
                // RDB$ADMIN, the role that is not created but still needs its members.
                if (ddl->Get(k)->SQL.startsWith(QLatin1String("GRANT ")) && role->GetName() == QLatin1String("RDB$ADMIN"))
                    granted << ddl->Get(k)->SQL;
            }
        }
        system.sort();
        EXPECT_EQ(system, c.system);
        // This loop would also pass with nothing collected, so the next check asks for a role that
        // has to be created.
        for (const QString& s : created) EXPECT_FALSE(s.contains(QLatin1String("RDB$")) || s.contains(QLatin1String("R_FLAGGED"))) << s.toStdString();
        EXPECT_TRUE(created.contains(QStringLiteral("CREATE ROLE R_CLERK;"))) << created.join(u'\n').toStdString();
        // Exactly one grant, without an admin option, as the member row has 0 for it.
        EXPECT_EQ(granted, QStringList{QStringLiteral("GRANT RDB$ADMIN TO JOE;")});
    }
}

// The eight columns in the order the index rows give their values; the list query and the single
// query share them.
QList<klrreplay::Column> IndexColumns() {
    return {S("rdb$field_name"), S("rdb$index_name"), M("rdb$description"), I("rdb$unique_flag"), I("rdb$index_inactive"),
            S("rdb$relation_name"), I("rdb$index_type"), M("rdb$expression_source")};
}

// An expression index is listed from v2 on with its source inside the parentheses, and left out
// below; a reloaded index is the same object, emptied and refilled
TEST(FBCatalogueLists, IndicesByVersionAndAReloadKeepsTheIndex) {
    // IX_EXPR has no field name because it rests on an expression, IX_N takes two rows for its two
    // columns, and IX_SYS lies on RDB$PAGES, which is not among the relations of the replay
    // database.
    const QList<QList<QVariant>> rows{
        {kNull, QStringLiteral("IX_EXPR"), kNull, 0, 0, QStringLiteral("T_A"), 0, QStringLiteral("(upper(NAME))")},
        {QStringLiteral("NAME"), QStringLiteral("IX_N"), QStringLiteral("by name"), 1, 1, QStringLiteral("T_A"), 1, kNull},
        {QStringLiteral("CODE"), QStringLiteral("IX_N"), QStringLiteral("by name"), 1, 1, QStringLiteral("T_A"), 1, kNull},
        {QStringLiteral("X"), QStringLiteral("IX_SYS"), kNull, 0, 0, QStringLiteral("RDB$PAGES"), 0, kNull}};
    {
        CatalogueReplay r("WI-V1.5.6.5026 Firebird 1.5");
        ASSERT_EQ(r.db->Version, klrfb::v1_5);
        r.NoPrimaryKeys();
        r.On(IBFQueries::Indices(r.db->QueryContext()), Rows(IndexColumns(), rows));
        // One index is left of three: the expression index is dropped for its version and IX_SYS
        // for its unknown table.
        ASSERT_EQ(r.db->GetIndices()->Count(), 1);
        EXPECT_EQ(r.db->GetIndices()->Get(0)->GetName(), QStringLiteral("IX_N"));
    }
    CatalogueReplay r;
    TFBSchema* db = r.db.get();
    r.NoPrimaryKeys();
    r.On(IBFQueries::Indices(db->QueryContext()), Rows(IndexColumns(), rows));
    // With version 3 the expression index joins IX_N. IX_SYS is still missing, so that does not
    // depend on the version.
    ASSERT_EQ(db->GetIndices()->Count(), 2);
    auto* expr = Supports<IKLR_Index>(db->GetIndices()->BySearchName(QStringLiteral("IX_EXPR"), false));
    ASSERT_TRUE(expr);
    // One outer pair of parentheses is taken off and the pair of the call stays: "(upper(NAME))"
    // becomes "upper(NAME)".
    EXPECT_EQ(expr->GetExpression(), QStringLiteral("upper(NAME)"));
    EXPECT_EQ(expr->GetColumnNames()->Count(), 0);
    // The pointer is kept to compare it with the listed object after the reload, and index looks
    // at the same object.
    IKLR_BaseInterface* listed = db->GetIndices()->BySearchName(QStringLiteral("IX_N"), false);
    auto* index = Supports<IKLR_Index>(listed);
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->GetUnique());
    // An index type of 1 in the row means descending, and the inactive flag of 1 turns into
    // GetActive() being false.
    EXPECT_EQ(index->GetSortOrder(), soDescending);
    EXPECT_FALSE(Supports<IKLR_Activatable>(index)->GetActive());
    EXPECT_EQ(index->GetColumnNames()->Lines(), (QStringList{"NAME", "CODE"}));

    // The new row differs from the old ones in everything checked below: one column instead of
    // two, not unique, and active.
    r.On(IBFQueries::Indices(db->QueryContext(), QStringLiteral("IX_N")),
         Rows(IndexColumns(), {{QStringLiteral("CODE"), QStringLiteral("IX_N"), kNull, 0, 0, QStringLiteral("T_A"), 0, kNull}}));
    db->ReloadSchemaObject(Supports<IKLR_SchemaObject>(listed));
    EXPECT_EQ(db->GetIndices()->Count(), 2);
    EXPECT_EQ(db->GetIndices()->BySearchName(QStringLiteral("IX_N"), false), listed) << "the same object";
    // Had the reload added to the old columns, this would read NAME, CODE, CODE.
    EXPECT_EQ(index->GetColumnNames()->Lines(), (QStringList{"CODE"}));
    // The zeros have to overwrite the earlier settings, not merely be skipped as empty values.
    EXPECT_FALSE(index->GetUnique());
    EXPECT_TRUE(Supports<IKLR_Activatable>(index)->GetActive());
}

// A domain with two dimensions is one domain; a collation id the character set lacks is named
// as unknown; a single load of a name with a quote sends it as a literal
TEST(FBCatalogueLists, DomainsWithDimensionsAndUnknownCollations) {
    CatalogueReplay r;
    TFBSchema* db = r.db.get();
    // Needed before the domains load, since their rows name character sets and collations by id.
    r.CharacterSets();
    // Seventeen columns in the order of the query, to which the rows below must keep. The two
    // bounds have the upper one first.
    const QList<klrreplay::Column> columns{
        S("rdb$field_name"),        M("rdb$description"),      I("rdb$field_scale"),     I("rdb$field_type"),
        I("rdb$field_sub_type"),    I("rdb$field_length"),     I("rdb$null_flag"),       I("rdb$character_set_id"),
        I("rdb$collation_id"),      I("rdb$character_length"), M("rdb$default_source"),  M("rdb$validation_source"),
        I("rdb$segment_length"),    I("rdb$dimensions"),       I("rdb$upper_bound"),     I("rdb$lower_bound"),
        I("rdb$field_precision")};
    // D_ARR comes in two rows that differ in their bounds alone, 1 to 3 and 0 to 9. D_NAME and
    // D_CI share character set 4, but collation 7 is not in it while collation 3 is.
    r.On(IBFQueries::Domains(db->QueryContext()),
         Rows(columns, {{QStringLiteral("D_ARR"), kNull, 0, 8, 0, 4, 0, kNull, kNull, kNull, kNull, kNull, 0, 2, 3, 1, 0},
                        {QStringLiteral("D_ARR"), kNull, 0, 8, 0, 4, 0, kNull, kNull, kNull, kNull, kNull, 0, 2, 9, 0, 0},
                        {QStringLiteral("D_NAME"), QStringLiteral("names"), 0, 37, 0, 80, 1, 4, 7, 20,
                         QStringLiteral("DEFAULT 'x'"), QStringLiteral("CHECK (VALUE <> '')"), 0, 0, kNull, kNull, kNull},
                        {QStringLiteral("D_CI"), kNull, 0, 37, 0, 80, 0, 4, 3, 20, kNull, kNull, 0, 0, kNull, kNull, kNull}}));
    // Four rows give three domains, as the second row of D_ARR adds a dimension to the first.
    ASSERT_EQ(db->GetDomains()->Count(), 3);
    auto* arr = Supports<IKLR_FBDomain>(db->GetDomains()->BySearchName(QStringLiteral("D_ARR"), false));
    ASSERT_TRUE(arr);
    // A lower bound of 1 is the default in Firebird and is left out, so 1 to 3 shows as 3, while 0
    // to 9 has to be written as 0:9.
    EXPECT_EQ(arr->GetDataTypeStringFull(), QStringLiteral("array[3, 0:9] of Integer"));
    auto* name = Supports<IKLR_FBDomain>(db->GetDomains()->BySearchName(QStringLiteral("D_NAME"), false));
    ASSERT_TRUE(name);
    // An id that cannot be resolved does not stop the load; the text keeps the number so that it
    // can be looked up.
    EXPECT_EQ(name->GetCollation(), QStringLiteral("[Unknown Collation (ID: 7) - perhaps not installed?]"));
    EXPECT_EQ(name->GetCharacterSet(), QStringLiteral("UTF8"));
    // The length is in characters, taken from the character length of 20 and not from the field
    // length of 80 bytes, which is 20 times the 4 bytes UTF8 may need.
    EXPECT_EQ(name->GetLength(), QStringLiteral("20"));
    EXPECT_TRUE(name->GetNotNULL());
    // Both the keyword and the quotes are gone: "DEFAULT 'x'" is kept as x. The parameters of a
    // procedure, further down, keep the quotes of theirs.
    EXPECT_EQ(name->GetDefault(), QStringLiteral("x"));
    EXPECT_EQ(Supports<IKLR_FBDomain>(db->GetDomains()->BySearchName(QStringLiteral("D_CI"), false))->GetCollation(),
              QStringLiteral("UNICODE_CI"));

    const QString quoted = QStringLiteral("D'Q");
    // The answer is filed under the query for this one name, so the list query registered above is
    // not touched.
    r.On(IBFQueries::Domains(db->QueryContext(), quoted),
         Rows(columns, {{quoted, kNull, 0, 7, 0, 2, 0, kNull, kNull, kNull, kNull, kNull, 0, 0, kNull, kNull, kNull}}));
    // The list is already loaded at this point, and the single domain is added to it. The caller
    // gives the raw name, without any quoting.
    db->LoadSchemaObject(quoted, otDomain);
    EXPECT_TRUE(db->GetDomains()->BySearchName(quoted, false));
    // The list knows the domain as D'Q, while the statement sent last carries it with the quote
    // doubled.
    EXPECT_TRUE(r.rdb.replay->Statements().last().contains(QLatin1String("where f.rdb$field_name = 'D''Q'")));
}

// The routine queries: v1_5 and v2_5 send the classic lines (v2_5 with the parameter's own
// default), v3 leaves packaged procedures, packaged parameters and PSQL functions out and reads
// a character argument's length in characters
TEST(FBCatalogueQueries, RoutineLinesFollowTheVersionClass) {
    TFBSchema v15, v25, v3;
    Classified(v15, klrfb::v1_5);
    Classified(v25, klrfb::v2_5);
    Classified(v3, klrfb::v3);
    // Builds the expected text with three gaps: where the default is read from, an extra join
    // condition for the parameters, and an extra filter for the procedures. Passing empty strings
    // for the last two gives the classic lines.
    const auto procedures = [](const QString& defaults, const QString& packagedParameters, const QString& packaged) {
        return QStringLiteral(
                   "select p.rdb$procedure_name, p.rdb$description, \n"
                   "       p.rdb$procedure_id, p.rdb$owner_name, \n"
                   "       p.rdb$procedure_source,\n"
                   "       pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$parameter_number, f.rdb$character_set_id, \n"
                   "       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, "
                   "f.rdb$character_length, f.rdb$field_scale, f.rdb$field_precision, \n") +
               defaults +
               QStringLiteral(
                   "\nfrom rdb$procedures p left outer join rdb$procedure_parameters pp on p.rdb$procedure_name = "
                   "pp.rdb$procedure_name \n") +
               packagedParameters +
               QStringLiteral(
                   "left outer join rdb$fields f on pp.rdb$field_source = f.rdb$field_name \n"
                   "where (p.rdb$system_flag = 0 or p.rdb$system_flag is null)\n") +
               packaged + QStringLiteral("order by p.rdb$procedure_name, pp.rdb$parameter_number");
    };
    // In version class 1.5 the default comes from the field behind the parameter (f); from 2.5 on
    // it comes from the parameter itself (pp).
    EXPECT_EQ(Lines(IBFQueries::StoredProcedures(v15.QueryContext())),
              procedures(QStringLiteral("       f.rdb$default_source "), QString(), QString()));
    EXPECT_EQ(Lines(IBFQueries::StoredProcedures(v25.QueryContext())),
              procedures(QStringLiteral("       pp.rdb$default_source "), QString(), QString()));
    // The parameters' condition belongs to the join. In the where clause it would lose a
    // standalone procedure without parameters if a packaged procedure of the same name had some.
    EXPECT_EQ(Lines(IBFQueries::StoredProcedures(v3.QueryContext())),
              procedures(QStringLiteral("       pp.rdb$default_source "), QStringLiteral(" and pp.rdb$package_name is null \n"),
                         QStringLiteral(" and p.rdb$package_name is null \n")));
    // The single form breaks its lines in other places than the list form, so it is checked line
    // by line and not against the builder above.
    const QStringList single = IBFQueries::StoredProcedure(v3.QueryContext(), QStringLiteral("P'1"));
    EXPECT_EQ(single.at(1), QStringLiteral("       p.rdb$procedure_id,"));
    EXPECT_EQ(single.at(5), QStringLiteral(", f.rdb$field_precision, "));
    // contains on a string list compares whole lines, so the blank at the end counts.
    EXPECT_TRUE(single.contains(QStringLiteral("where p.rdb$procedure_name = 'P''1' ")));
    EXPECT_TRUE(single.contains(QStringLiteral(" and p.rdb$package_name is null ")));

    const QString functions = QStringLiteral(
        "select f.rdb$system_flag, f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, "
        "f.rdb$return_argument,f.rdb$system_flag, \n"
        "fa.rdb$argument_position, fa.rdb$mechanism, fa.rdb$field_sub_type, fa.rdb$field_type, fa.rdb$field_scale,\n"
        "fa.rdb$field_length, fa.rdb$character_set_id, fa.rdb$field_precision\n");
    // The line ends inside the join condition, which lets version 3 continue it with an "and" on
    // the next line.
    const QString from = QStringLiteral("from rdb$functions f join rdb$function_arguments fa on f.rdb$function_name = fa.rdb$function_name \n");
    const QString order = QStringLiteral("order by f.rdb$function_name, fa.rdb$argument_position");
    EXPECT_EQ(Lines(IBFQueries::ExternalFunctions(v25.QueryContext())), functions + from + order);
    // Version 3 adds in two places: the character length closes the select list, and the package
    // conditions come between the join and the ordering.
    EXPECT_EQ(Lines(IBFQueries::ExternalFunctions(v3.QueryContext())),
              functions + QStringLiteral(", fa.rdb$character_length\n") + from +
                  QStringLiteral(" and fa.rdb$package_name is null \n"
                                 "where f.rdb$legacy_flag = 1 and f.rdb$package_name is null \n") +
                  order);
    // The classic query has no where clause, so the name starts one. In version 3 the clause is
    // already there and the name follows with "and", as checked next.
    EXPECT_EQ(IBFQueries::ExternalFunctions(v25.QueryContext(), QStringLiteral("F'1")).at(5),
              QStringLiteral(" where f.rdb$function_name = 'F''1'"));
    EXPECT_TRUE(IBFQueries::ExternalFunctions(v3.QueryContext(), QStringLiteral("F'1"))
                    .contains(QStringLiteral(" and f.rdb$function_name = 'F''1'")));
}

// Shared by the list and the single procedure: five columns of the procedure, then twelve of the
// parameter, which are NULL for a procedure without any.
QList<klrreplay::Column> ProcedureColumns() {
    return {S("rdb$procedure_name"),   M("rdb$description"),     I("rdb$procedure_id"),   S("rdb$owner_name"),
            M("rdb$procedure_source"), S("rdb$parameter_name"),  I("rdb$parameter_type"), I("rdb$parameter_number"),
            I("rdb$character_set_id"), I("rdb$field_type"),      I("rdb$field_sub_type"), I("rdb$segment_length"),
            I("rdb$field_length"),     I("rdb$character_length"), I("rdb$field_scale"),   I("rdb$field_precision"),
            M("rdb$default_source")};
}

// A procedure without parameters (one row of NULL parameter columns) and one whose parameters
// keep their own defaults without the leading "=" or DEFAULT; a reloaded procedure is the same
// object with exactly its new parameters
TEST(FBCatalogueLists, ProceduresFromTheirRowsAndAReloadKeepsTheProcedure) {
    CatalogueReplay r;
    TFBSchema* db = r.db.get();
    r.CharacterSets();
    const QVariant none;
    // P_ARGS repeats its own five values in each of its rows. A parameter type of 0 is input and 1
    // is output, and the numbers restart for each direction, so both A and R have number 0.
    r.On(IBFQueries::StoredProcedures(db->QueryContext()),
         Rows(ProcedureColumns(),
              {{QStringLiteral("P_BARE"), kNull, 1, QStringLiteral("SYSDBA"), QStringLiteral("begin end"), none, none, none,
                none, none, none, none, none, none, none, none, none},
               {QStringLiteral("P_ARGS"), QStringLiteral("with args"), 2, QStringLiteral("JOE"), QStringLiteral("begin suspend; end"),
                QStringLiteral("A"), 0, 0, kNull, 8, 0, 0, 4, kNull, 0, 0, QStringLiteral("= 5")},
               {QStringLiteral("P_ARGS"), QStringLiteral("with args"), 2, QStringLiteral("JOE"), QStringLiteral("begin suspend; end"),
                QStringLiteral("B"), 0, 1, kNull, 37, 0, 0, 10, 10, 0, kNull, QStringLiteral("DEFAULT 'no default'")},
               {QStringLiteral("P_ARGS"), QStringLiteral("with args"), 2, QStringLiteral("JOE"), QStringLiteral("begin suspend; end"),
                QStringLiteral("R"), 1, 0, kNull, 8, 0, 0, 4, kNull, 0, 0, kNull}}));
    ASSERT_EQ(db->GetStoredProcedures()->Count(), 2);
    // Input and output parameters are kept in separate lists, so the total needs both.
    const auto parameterCount = [](TFBProcedure* p) { return p->GetInputParams()->Count() + p->GetOutputParams()->Count(); };
    auto* bare = dynamic_cast<TFBProcedure*>(db->GetStoredProcedures()->BySearchName(QStringLiteral("P_BARE"), false)->GetImplementor());
    ASSERT_TRUE(bare);
    // The outer join returns a row even for a procedure without parameters, and that row must not
    // become a parameter without a name.
    EXPECT_EQ(parameterCount(bare), 0);
    // Kept for the check after the reload that the list still holds this very object.
    IKLR_BaseInterface* listed = db->GetStoredProcedures()->BySearchName(QStringLiteral("P_ARGS"), false);
    auto* args = dynamic_cast<TFBProcedure*>(listed->GetImplementor());
    ASSERT_TRUE(args);
    EXPECT_EQ(args->GetOwnerName(), QStringLiteral("JOE"));
    ASSERT_EQ(parameterCount(args), 3);
    IKLR_RoutineParameter* a = args->ParamByName(QStringLiteral("A"), rptIn);
    IKLR_RoutineParameter* b = args->ParamByName(QStringLiteral("B"), rptIn);
    ASSERT_TRUE(a && b);
    // The sign and the blank after it are removed, so "= 5" is kept as 5.
    EXPECT_EQ(a->GetParamDefault(), QStringLiteral("5"));
    // The keyword goes at the start alone; the word default inside the literal stays, and so do
    // the quotes, since this text is SQL.
    EXPECT_EQ(b->GetParamDefault(), QStringLiteral("'no default'"));
    EXPECT_EQ(b->GetDatatype(), dtVarChar);
    // A lookup takes the direction along with the name, as the two kinds are held apart.
    EXPECT_TRUE(args->ParamByName(QStringLiteral("R"), rptOut));

    // The new row has one parameter under a name not used before, no description and another
    // source, so anything left from the first load would show.
    r.On(IBFQueries::StoredProcedure(db->QueryContext(), QStringLiteral("P_ARGS")),
         Rows(ProcedureColumns(), {{QStringLiteral("P_ARGS"), kNull, 2, kNull, QStringLiteral("begin end"), QStringLiteral("C"), 0, 0,
                                    kNull, 8, 0, 0, 4, kNull, 0, 0, kNull}}));
    db->ReloadSchemaObject(Supports<IKLR_SchemaObject>(listed));
    EXPECT_EQ(db->GetStoredProcedures()->BySearchName(QStringLiteral("P_ARGS"), false), listed) << "the same object";
    // The three old parameters must have been removed; a reload that merely added C would give
    // four.
    ASSERT_EQ(parameterCount(args), 1);
    EXPECT_TRUE(args->ParamByName(QStringLiteral("C"), rptIn));
    // The source is replaced too: the first load had "begin suspend; end".
    EXPECT_EQ(args->GetProcedureSource()->Text().trimmed(), QStringLiteral("begin end"));
}

// One function per name with one argument per row; a system function is marked; a character
// argument takes its length in characters where the row has it
TEST(FBCatalogueLists, ExternalFunctionsFromTheirRows) {
    CatalogueReplay r;
    TFBSchema* db = r.db.get();
    // The return argument of both functions is at position 0. For STRLEN the row at that position
    // therefore describes the result, and the row at position 1 the first input.
    r.On(IBFQueries::ExternalFunctions(db->QueryContext()),
         Rows({I("rdb$system_flag"), S("rdb$function_name"), S("rdb$module_name"), S("rdb$entrypoint"),
               I("rdb$return_argument"), I("rdb$argument_position"), I("rdb$mechanism"), I("rdb$field_sub_type"),
               I("rdb$field_type"), I("rdb$field_scale"), I("rdb$field_length"), I("rdb$character_set_id"),
               I("rdb$field_precision"), I("rdb$character_length")},
              {{0, QStringLiteral("STRLEN"), QStringLiteral("ib_udf"), QStringLiteral("IB_UDF_strlen"), 0, 0, 0, 0, 8, 0, 4, kNull, 0, kNull},
               {0, QStringLiteral("STRLEN"), QStringLiteral("ib_udf"), QStringLiteral("IB_UDF_strlen"), 0, 1, 1, 0, 40, 0, 128, 4, kNull, 32},
               {1, QStringLiteral("SYS_F"), QStringLiteral("sys"), QStringLiteral("sys_f"), 0, 0, 0, 0, 8, 0, 4, kNull, 0, kNull}}));
    // Three rows make two functions, as STRLEN has two of them.
    ASSERT_EQ(db->GetExternalFunctions()->Count(), 2);
    auto* strlen = Supports<IKLR_FbExternalFunction>(db->GetExternalFunctions()->BySearchName(QStringLiteral("STRLEN"), false));
    ASSERT_TRUE(strlen);
    auto* udf = dynamic_cast<TFBUDF*>(strlen->GetImplementor());
    ASSERT_TRUE(udf);
    // Checked before its type is read, because a function whose rows had no match for the return
    // position would have nothing to look at.
    ASSERT_TRUE(udf->GetReturnArgument());
    EXPECT_EQ(udf->GetReturnArgument()->GetArgumentType(), dtInt32);
    // The result is not counted among the inputs, although it comes from the same kind of row.
    ASSERT_EQ(udf->GetInputArguments().size(), 1u);
    EXPECT_EQ(udf->GetInputArguments().front()->GetArgumentType(), dtCString);
    // The row has 128 as field length and 32 as character length; the latter is used, or a script
    // made from the object would declare an argument four times too long.
    EXPECT_EQ(udf->GetInputArguments().front()->GetArgumentLength(), 32);
    EXPECT_FALSE(udf->GetSystemUDF());
    // SYS_F has 1 in its system flag and STRLEN has 0. The function stays in the list and is
    // merely marked.
    auto* system = dynamic_cast<TFBUDF*>(db->GetExternalFunctions()->BySearchName(QStringLiteral("SYS_F"), false)->GetImplementor());
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->GetSystemUDF());
}

}  // namespace
