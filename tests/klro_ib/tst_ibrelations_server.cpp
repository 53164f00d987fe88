// Relations, constraints, indices, triggers, privileges and descriptions on the Firebird 3 test
// server over TCP: every generated statement runs, and the catalogue reads back what they did.
#include <gtest/gtest.h>

#include <map>

#include "IBRelationsSupport.h"
#include "IBServerSupport.h"
#include "IBTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "uIBSCharacterSet.h"

// The tests build schema objects for a Firebird database, let them write their own SQL, run that
// SQL on the server and then query the rdb$ system tables to see what it did. The fixture lends
// every test one schema on one connection, and table objects are loaded only after the matching
// table has been created. Within a test the steps build on each other: a key must exist before a
// foreign key refers to it, and rows left by one step decide what a later query returns. Two tests
// also take the connection away, to show that columns already read stay available and that a
// failed read keeps no partial result.
KLR_FB_TEST_PROGRAM();

using namespace ibrel;

namespace {

class IBRelationsServer : public ibserver::ServerDatabase {
protected:
    // Gives a name in the form an identifier needs inside a statement. Comparisons with catalogue
    // columns take Literal with the bare name instead, because the system tables store names
    // without delimiters.
    QString Q(const QString& name) { return schema->GetObjectDelimitedName(name, false); }
    // A relation of the catalogue as the schema would load it
    std::unique_ptr<TTestIBTable> Table(const QString& name) { return ibtest::Loaded<TTestIBTable>(schema.get(), name); }
    // Takes the bare table name and the constraint type as the catalogue spells it, such as
    // "PRIMARY KEY". The sorted result lets callers compare whole lists, so an extra or a missing
    // constraint both show up. Both values go into one arg call, which replaces the markers in a
    // single pass and leaves a percent sign inside a name alone.
    QStringList Constraints(const QString& table, const char* type) {
        return Rows(QStringLiteral("select rdb$constraint_name from rdb$relation_constraints where rdb$relation_name = %1 and "
                                   "rdb$constraint_type = '%2' order by 1")
                        .arg(Literal(table), QString::fromLatin1(type)));
    }
};

// Serves where the grantee calls below want the object a privilege is on; everything but the name
// comes from the stub.
struct NamedGrantableT1 : klrstub::Stub_IKLR_Grantable {
    QString GetName() override { return QStringLiteral("T1"); }
};

// One full set of names for the scenario below. The sets are filled by position and every field is
// a QString, so swapping two fields here compiles and silently swaps their roles; keep this order
// and the initialisers in step.
struct Names {
    QString dept, emp, deptNo, empNo, code, branch, salary, name;
    QString pkDept, uq, fk, chk, idx, idxInactive, trigger;
};

TEST_F(IBRelationsServer, EveryGeneratedStatementRunsAlsoOnQuotedAndNonAsciiNames) {
    // The first set works without delimiters, the second has spaces, lower case, embedded double
    // quotes and non-ASCII letters, so it only works if each generated statement delimits and
    // doubles quotes correctly. Both sets run in the same database and the first one's tables
    // stay, so no table, constraint, index or trigger name may occur in both.
    const Names sets[] = {
        {"DEPARTMENT", "EMPLOYEE", "DEPT_NO", "EMP_NO", "CODE", "BRANCH", "SALARY", "LAST_NAME",
         "PK_DEPT", "UQ_CODE", "FK_DEPT", "CHK_SALARY", "IDX_NAME", "IDX_SALARY", "SET_ID"},
        {QString::fromUtf8("Abt \"Ö\""), QString::fromUtf8("Mitarbeiter \"ß\""), QString::fromUtf8("Abt Nr"), QString::fromUtf8("Nr \"1\""),
         QString::fromUtf8("Kürzel"), QString::fromUtf8("Filiale"), QString::fromUtf8("Gehalt €"), QString::fromUtf8("Name \"é\""),
         QString::fromUtf8("Pk \"Ä\""), QString::fromUtf8("Uq \"ü\""), QString::fromUtf8("Fk \"ä\""), QString::fromUtf8("Chk \"ö\""),
         QString::fromUtf8("Idx \"é\""), QString::fromUtf8("Idx aus"), QString::fromUtf8("Trg \"ü\"")},
    };
    for (const Names& n : sets) {
        SCOPED_TRACE(n.emp.toStdString());
        // The key columns are declared not null because Firebird refuses a primary key on a
        // nullable column.
        Run(QStringLiteral("create table %1 (%2 integer not null)").arg(Q(n.dept), Q(n.deptNo)));
        Run(QStringLiteral("create table %1 (%2 integer not null, %3 varchar(10), %4 integer, %5 integer, %6 numeric(10,2), %7 varchar(30))")
                .arg(Q(n.emp), Q(n.empNo), Q(n.code), Q(n.branch), Q(n.deptNo), Q(n.salary), Q(n.name)));
        // The constraints, indices and trigger below get raw pointers to these two. They are
        // declared later and so destroyed first, which keeps the tables alive for as long as
        // anything points at them.
        auto dept = Table(n.dept);
        auto emp = Table(n.emp);
        ASSERT_EQ(emp->GetColumns()->Count(), 6);

        // Keys: a named primary key, one the server names (INTEG_ in a script), unique, foreign
        auto pkDept = Constraint<TIBSPrimaryKeyConstraint>(schema.get(), n.pkDept, dept.get(), {}, {n.deptNo});
        RunAll(pkDept->ExtractDDL({}));
        EXPECT_EQ(Constraints(n.dept, "PRIMARY KEY"), QStringList{n.pkDept});
        // The server numbers unnamed constraints itself, and the not null columns take such
        // numbers too, so the resulting number can't be foretold. Only the count and the prefix
        // are compared.
        auto pkEmp = Constraint<TIBSPrimaryKeyConstraint>(schema.get(), QStringLiteral("INTEG_99"), emp.get(), {}, {n.empNo});
        RunAll(pkEmp->ExtractDDL({meoScript}));
        // Stops here on a wrong count, since first() on an empty list would be undefined.
        ASSERT_EQ(Constraints(n.emp, "PRIMARY KEY").size(), 1);
        EXPECT_TRUE(Constraints(n.emp, "PRIMARY KEY").first().startsWith(QLatin1String("INTEG_")));

        auto uq = Constraint<TIBSUniqueConstraint>(schema.get(), n.uq, emp.get(), {}, {n.code, n.branch});
        RunAll(uq->ExtractDDL({meoScript}));
        EXPECT_EQ(Constraints(n.emp, "UNIQUE"), QStringList{n.uq});
        // The constraint already exists at this point. Its modified form must leave exactly one of
        // that name: a drop without a new add would give an empty list below, and a plain second
        // add would be refused by the server as a duplicate.
        RunAll(uq->ExtractDDL({meoModified}));
        EXPECT_EQ(Constraints(n.emp, "UNIQUE"), QStringList{n.uq});

        // Needs the department's primary key made above, since a foreign key must refer to an
        // existing primary or unique key. Both sides use the same column name, once for the
        // employee's own column and once for the referred one.
        auto fk = Constraint<TIBSReferentialConstraint>(schema.get(), n.fk, emp.get(), {}, {n.deptNo});
        fk->SetReferredColumnNames(KStringList(QStringList{n.deptNo}));
        fk->Loading();
        fk->SetRefRelationName(n.dept);
        fk->SetRefConstraintName(n.pkDept);
        fk->SetDeleteRule(rrCascade);
        fk->SetUpdateRule(rrRestricted);
        fk->Loaded();
        RunAll(fk->ExtractDDL({meoScript}));
        EXPECT_EQ(Constraints(n.emp, "FOREIGN KEY"), QStringList{n.fk});
        // Shared tail of the two queries below. The rule text is turned back into the enum before
        // comparing, so the test doesn't depend on how the catalogue words a rule.
        const QString rules = QStringLiteral("from rdb$ref_constraints where rdb$constraint_name = ") + Literal(n.fk);
        EXPECT_EQ(IBFReferentialRuleFromString(Value(QStringLiteral("select rdb$delete_rule ") + rules)), rrCascade);
        EXPECT_EQ(IBFReferentialRuleFromString(Value(QStringLiteral("select rdb$update_rule ") + rules)), rrRestricted);
        // The cascade works: deleting the department deletes the employee
        Run(QStringLiteral("insert into %1 values (1)").arg(Q(n.dept)));
        // The employee refers to department 1, so that row has to be there first. The cascade then
        // empties the employee table again, which the trigger step further down relies on.
        Run(QStringLiteral("insert into %1 (%2, %3) values (1, 1)").arg(Q(n.emp), Q(n.empNo), Q(n.deptNo)));
        Run(QStringLiteral("delete from %1").arg(Q(n.dept)));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from %1").arg(Q(n.emp))), QStringLiteral("0"));

        auto chk = Constraint<TIBSCheckConstraint>(schema.get(), n.chk, emp.get());
        chk->Loading();
        // The source is the bare condition, without the word CHECK or parentheses around it.
        chk->SetCheckSource(Q(n.salary) + QStringLiteral(" > 0"));
        chk->Loaded();
        RunAll(chk->ExtractDDL({meoScript}));
        RunAll(chk->ExtractDDL({meoModified}));
        EXPECT_EQ(Constraints(n.emp, "CHECK"), QStringList{n.chk});
        // Salary -1 fails the condition "> 0". Number 5 is unused and the department stays null,
        // which a foreign key lets pass, so the check is the constraint that rejects the row.
        EXPECT_FALSE(RunError(QStringLiteral("insert into %1 (%2, %3) values (5, -1)").arg(Q(n.emp), Q(n.empNo), Q(n.salary))).isEmpty());

        // Dropping the marked unique constraint
        uq->MarkDelete();
        // The same option that kept the constraint earlier now has to produce its removal, because
        // the object is marked as deleted.
        RunAll(uq->ExtractDDL({meoModified}));
        EXPECT_TRUE(Constraints(n.emp, "UNIQUE").isEmpty());

        // A descending unique index and an inactive one
        auto idx = ibtest::Loaded<TIBSIndex>(schema.get(), n.idx);
        idx->Loading();
        idx->SetRelation(emp.get());
        idx->SetUnique(true);
        idx->SetSortOrder(soDescending);
        // The name comes before the code here, while the table has them the other way round. The
        // segment query below thus shows that the index keeps its own column order and not the
        // table's.
        idx->SetColumnNames(KStringList(QStringList{n.name, n.code}));
        idx->Loaded();
        RunAll(idx->ExtractDDL({meoScript}));
        const QString index = QStringLiteral(" from rdb$indices where rdb$index_name = ") + Literal(n.idx);
        // An index type of 1 stands for descending in the catalogue.
        EXPECT_EQ(Value(QStringLiteral("select rdb$index_type") + index), QStringLiteral("1"));
        EXPECT_EQ(Value(QStringLiteral("select rdb$unique_flag") + index), QStringLiteral("1"));
        EXPECT_EQ(Rows(QStringLiteral("select rdb$field_name from rdb$index_segments where rdb$index_name = %1 order by rdb$field_position")
                           .arg(Literal(n.idx))),
                  (QStringList{n.name, n.code}));
        // Nothing is read back here; the step only asks that the server accepts the modified form
        // for an index that already exists.
        RunAll(idx->ExtractDDL({meoModified}));

        auto off = ibtest::Loaded<TIBSIndex>(schema.get(), n.idxInactive);
        off->Loading();
        off->SetRelation(emp.get());
        off->SetActive(false);
        off->SetColumnNames(KStringList(QStringList{n.salary}));
        off->Loaded();
        // The inactive state has to survive creation: the flag reads 1 right after this and turns
        // to 0 only through the activation statement.
        RunAll(off->ExtractDDL({}));
        const QString offIndex = QStringLiteral(" from rdb$indices where rdb$index_name = ") + Literal(n.idxInactive);
        EXPECT_EQ(Value(QStringLiteral("select rdb$index_inactive") + offIndex), QStringLiteral("1"));
        Run(off->GetActivateSQL());
        EXPECT_EQ(Value(QStringLiteral("select rdb$index_inactive") + offIndex), QStringLiteral("0"));
        off->MarkDelete();
        RunAll(off->ExtractDDL({meoModified}));
        EXPECT_EQ(Value(QStringLiteral("select count(*)") + offIndex), QStringLiteral("0"));

        // A trigger created, altered, emptied, switched off and on, dropped
        std::unique_ptr<TIBSTrigger> trg(NewTrigger(schema.get(), n.trigger, n.emp, 1, 0,
                                                    QStringLiteral("AS\r\nBEGIN\r\n  IF (NEW.%1 IS NULL) THEN NEW.%1 = 42;\r\nEND")
                                                        .arg(Q(n.branch))));
        trg->SetRelation(emp.get());
        RunAll(trg->ExtractDDL({meoComments}));
        // Leaves out the branch, so it arrives as null and the trigger turns it into 42. This is
        // the only row in the table, as the cascade removed the earlier one and the check refused
        // the other, so the query below gets a single value.
        Run(QStringLiteral("insert into %1 (%2) values (7)").arg(Q(n.emp), Q(n.empNo)));
        EXPECT_EQ(Value(QStringLiteral("select %1 from %2").arg(Q(n.branch), Q(n.emp))), QStringLiteral("42"));
        const QString trigger = QStringLiteral(" from rdb$triggers where rdb$trigger_name = ") + Literal(n.trigger);
        // The position and the body change together and go out in one extraction; the position is
        // then read back as the trigger's sequence, 3.
        trg->SetPosition(3);
        trg->SetSource(QStringLiteral("BEGIN\r\n  NEW.%1 = 43;\r\nEND").arg(Q(n.branch)));
        RunAll(trg->ExtractDDL({meoModified}));
        EXPECT_EQ(Value(QStringLiteral("select rdb$trigger_sequence") + trigger), QStringLiteral("3"));
        // The header form replaces the trigger's body with a placeholder, recognised by its text
        // in the stored source. The assignment of 43 is gone from the server after this.
        RunAll(trg->ExtractDDL({meoTriggerHeader}));
        EXPECT_TRUE(Value(QStringLiteral("select rdb$trigger_source") + trigger).contains(QLatin1String("dummy statement")));
        Run(trg->GetDeactivateSQL());
        EXPECT_EQ(Value(QStringLiteral("select rdb$trigger_inactive") + trigger), QStringLiteral("1"));
        Run(trg->GetActivateSQL());
        EXPECT_EQ(Value(QStringLiteral("select rdb$trigger_inactive") + trigger), QStringLiteral("0"));
        trg->MarkDelete();
        RunAll(trg->ExtractDDL({meoModified}));
        EXPECT_EQ(Value(QStringLiteral("select count(*)") + trigger), QStringLiteral("0"));
    }
}

TEST_F(IBRelationsServer, TheColumnQueryReadsAFixtureTable) {
    Run(QStringLiteral("create domain D_INT as integer default 7"));
    Run(QStringLiteral("create domain D_SAME as integer default 5"));
    // Each column covers one case of the reader: array bounds, a character set and collation of
    // its own, a blob, defaults that are absent, inherited, overridden or equal to the domain's,
    // and a computed column. LATE, added below, is the twelfth.
    Run(QStringLiteral("create table FIX (GRID integer[1:3, 0:2], V20 varchar(20), C5 char(5) character set ISO8859_1 collate DE_DE, "
                       "MEMO blob sub_type text segment size 80, N numeric(9,2) default 0, DOM D_INT, DOM_OWN D_INT default 9, "
                       "SAME D_SAME default 5, E varchar(5) default '', PLAIN integer, COMP computed by (V20 || 'x'))"));
    Run(QStringLiteral("comment on column FIX.V20 is 'twenty'"));
    // A collation made after the schema read its collations is unknown to it
    schema->GetCollations();
    // The order matters: the schema's list of collations was read just before, so this one can't
    // be in it and LATE has to show the fallback text instead of a name.
    Run(QStringLiteral("create collation UNICODE_CI_X for UTF8 from UNICODE case insensitive"));
    Run(QStringLiteral("alter table FIX add LATE varchar(5) character set UTF8 collate UNICODE_CI_X"));
    auto t = Table(QStringLiteral("FIX"));
    TIBSFieldList* columns = t->FieldList();
    ASSERT_EQ(columns->Count(), 12);
    // Reports a missing column by name before the caller uses the result. It can't stop the test
    // itself, because the ASSERT macros only work in functions returning void.
    auto col = [&](const char* name) {
        IKLR_IBColumn* c = columns->ByName(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    };
    // Two dimensions folded into one column; a lower bound of 1 is not written
    EXPECT_EQ(col("GRID")->GetArrayDefinition(), QStringLiteral("3, 0:2"));
    // The length is counted in characters. In UTF8 the catalogue's byte length for this column is
    // 80, four bytes for each of the 20 characters.
    EXPECT_EQ(col("V20")->GetLength(), QStringLiteral("20"));
    EXPECT_EQ(dynamic_cast<TIBSField*>(col("V20"))->GetDescription(), QStringLiteral("twenty"));
    // V20 names no character set, so this is the default of the test database.
    EXPECT_EQ(col("V20")->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(col("C5")->GetLength(), QStringLiteral("5"));
    EXPECT_EQ(col("C5")->GetCharacterSet(), QStringLiteral("ISO8859_1"));
    EXPECT_EQ(col("C5")->GetCollation(), QStringLiteral("DE_DE"));
    EXPECT_EQ(col("MEMO")->GetDatatype(), dtBLOB);
    // For a blob the length is its segment size.
    EXPECT_EQ(col("MEMO")->GetLength(), QStringLiteral("80"));
    EXPECT_EQ(col("N")->GetDefault(), QStringLiteral("0"));
    // The catalogue stores the scale as -2; the column answers with the positive number used in a
    // declaration.
    EXPECT_EQ(col("N")->GetScale(), QStringLiteral("2"));
    EXPECT_EQ(col("DOM")->GetDomainName(), QStringLiteral("D_INT"));
    EXPECT_EQ(col("DOM")->GetDefault(), QStringLiteral("7"));
    EXPECT_EQ(col("DOM_OWN")->GetDefault(), QStringLiteral("9"));
    // A default that equals the domain's own must still be reported.
    EXPECT_EQ(col("SAME")->GetDefault(), QStringLiteral("5"));
    // An empty string as default comes back as two quote characters, which keeps it apart from
    // PLAIN, which has no default and answers with an empty text.
    EXPECT_EQ(col("E")->GetDefault(), QStringLiteral("''"));
    EXPECT_EQ(col("PLAIN")->GetDefault(), QString());
    EXPECT_TRUE(col("COMP")->GetIsComputed());
    // Positions count from zero, so the eleventh column is 10.
    EXPECT_EQ(col("COMP")->GetPosition(), 10);
    // The server hands out the collation's number, so it is looked up and not written into the
    // test.
    const QString lateID = Value(QStringLiteral("select rdb$collation_id from rdb$relation_fields where rdb$field_name = 'LATE'"));
    EXPECT_EQ(col("LATE")->GetCollation(), QStringLiteral("[Unknown Collation (ID: %1) - perhaps not installed?]").arg(lateID));
    EXPECT_EQ(QString::number(col("LATE")->GetCollationID()), lateID);
    // Filling the columns from the catalogue must not leave them marked as changed.
    for (int i = 0; i < columns->Count(); ++i) EXPECT_TRUE(columns->Get(i)->IsClean()) << columns->Get(i)->GetName().toStdString();

    // A relation made new and saved without columns reads them once loaded
    TTestIBTable fresh;
    fresh.SetSchema(schema.get());
    fresh.New();
    fresh.SetName(QStringLiteral("FIX"));
    // The name already matches a table on the server, yet while the object counts as new nothing
    // is read for it. After Loaded the next call for the columns fetches all twelve.
    EXPECT_EQ(fresh.GetColumns()->Count(), 0);
    fresh.Loaded();
    EXPECT_EQ(fresh.GetColumns()->Count(), 12);
}

namespace {

// Everything a column read from the catalogue answers, one line per column
QStringList ColumnLines(IKLR_Relation* relation) {
    // Works on any relation, read or not, since asking for the columns fetches them if needed. Two
    // reads can therefore be compared as plain lists. An entry of another type gets a line of its
    // own, so it shows as a difference instead of being skipped.
    QStringList lines;
    TKLR_InterfaceList* columns = relation->GetColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_IBColumn>(columns->Get(i));
        if (!c) {
            lines << QStringLiteral("not a column");
            continue;
        }
        lines << QStringList{c->GetName(), QString::number(int(c->GetDatatype())), c->GetSubtype(), c->GetLength(), c->GetScale(),
                             c->GetPrecision(), c->GetDefault(), c->GetDomainName(), c->GetCharacterSet(), c->GetCollation(),
                             c->GetArrayDefinition(), c->GetComputedBy(), QString::number(c->GetPosition()),
                             QString::number(c->GetNotNULL()), dynamic_cast<TIBSField*>(c)->GetDescription(),
                             QString::number(c->IsClean())}
                     .join(QLatin1Char('|'));
    }
    return lines;
}

// Tables first, then views. The pointers are borrowed from the schema's lists and hold only while
// that schema lives.
std::vector<IKLR_Relation*> Relations(IKLR_Schema* schema) {
    std::vector<IKLR_Relation*> relations;
    for (TKLR_InterfaceList* list : {schema->GetTables(), schema->GetViews()})
        for (int i = 0; i < list->Count(); ++i) relations.push_back(Supports<IKLR_Relation>(list->Get(i)));
    return relations;
}

// Asks the reader directly, because calling GetColumns would itself start the read whose absence
// is being checked. A relation that isn't such a reader, or a null one, counts as not unread.
bool Unread(IKLR_Relation* relation) {
    auto* reader = dynamic_cast<TIBFColumnReader*>(relation);
    return reader && reader->NeedsColumns();
}

}  // namespace

TEST_F(IBRelationsServer, TheColumnsOfManyRelationsComeFromOneReadAsEachWouldReadThemAlone) {
    Run(QStringLiteral("create domain D_INT as integer default 7"));
    Run(QStringLiteral("create table FIX (GRID integer[1:3, 0:2], V20 varchar(20), C5 char(5) character set ISO8859_1 collate DE_DE, "
                       "MEMO blob sub_type text segment size 80, N numeric(9,2) default 0, DOM D_INT, DOM_OWN D_INT default 9, "
                       "E varchar(5) default '', COMP computed by (V20 || 'x'))"));
    Run(QStringLiteral("comment on column FIX.V20 is 'twenty'"));
    // Has an array column called GRID just as FIX does, but with other bounds, so a batch that
    // matched dimensions by column name alone would mix the two tables.
    Run(QString::fromUtf8("create table \"Tab \"\"ü\"\"\" (\"Spalte \"\"é\"\"\" varchar(10) character set UTF8 not null, "
                          "\"GRID\" integer[2])"));
    Run(QStringLiteral("create table ONE (A integer)"));
    Run(QStringLiteral("create view V_FIX (V, N2) as select V20, N * 2 from FIX"));

    // Each relation alone, through a schema of its own
    std::map<QString, QStringList> alone;
    {
        // This schema is gone at the end of the block; the map keeps only text, so nothing points
        // into it.
        TIBSDatabase other;
        other.SetConnection(conn.get());
        for (IKLR_Relation* r : Relations(&other)) alone[r->GetName()] = ColumnLines(r);
    }
    // The count is checked before the lookup below, because operator[] on a map adds an empty
    // entry for a key that isn't there.
    ASSERT_EQ(alone.size(), 4u);
    ASSERT_EQ(alone[QStringLiteral("FIX")].size(), 9);

    TIBSDatabase second;
    second.SetConnection(conn.get());
    std::vector<IKLR_Relation*> relations = Relations(schema.get());
    IKLR_Relation* one = nullptr;
    for (IKLR_Relation* r : relations)
        if (r->GetName() == QStringLiteral("ONE")) one = r;
    ASSERT_NE(one, nullptr);
    // One read already: its columns stay the objects they are
    IKLR_BaseInterface* held = Supports<IKLR_BaseInterface>(one->GetColumns()->Get(0));
    // A new relation has nothing to read; another schema's relation is that schema's business
    // The factory's objects are the caller's to free
    struct TFree {
        void operator()(IKLR_SchemaObject* o) const { FreeObject(o->GetImplementor()); }
    };
    std::unique_ptr<IKLR_SchemaObject, TFree> fresh(schema->GetSchemaObjectFactory()->CreateSchemaObject(otTable));
    // Shares its name with a real table on purpose: a batch that matched by name alone would fill
    // it, and its count is expected to stay 0.
    fresh->SetName(QStringLiteral("FIX"));
    // Taking this relation also fills the second schema's lists while the connection is still up,
    // which the failing read at the end depends on.
    IKLR_Relation* foreign = Relations(&second).front();
    std::vector<IKLR_Relation*> asked = relations;
    asked.push_back(Supports<IKLR_Relation>(fresh.get()));
    asked.push_back(nullptr);
    // The list mixes unread relations, one that was read already, a new one and a null pointer;
    // the batch has to cope with all four kinds.
    KLR_ReadColumnsOf(asked);
    Supports<IKLR_ColumnBatchReader>(schema.get())->ReadColumnsOf({foreign});

    // Every column is there with the connection gone: nothing is read one by one any more
    conn->Disconnect();
    // With no connection left, a column the batch had missed could not be fetched now, so equal
    // lines mean the batch delivered everything.
    for (IKLR_Relation* r : relations) EXPECT_EQ(ColumnLines(r), alone[r->GetName()]) << r->GetName().toStdString();
    EXPECT_EQ(Supports<IKLR_BaseInterface>(one->GetColumns()->Get(0)), held);
    EXPECT_EQ(Supports<IKLR_Relation>(fresh.get())->GetColumns()->Count(), 0);
    EXPECT_TRUE(Unread(foreign));

    // A read that fails raises and leaves its relations to read again later
    std::vector<IKLR_Relation*> pair = Relations(&second);
    // The relations come from lists filled earlier, so it is the column read that meets the closed
    // connection. Each relation must afterwards still report that it needs its columns, or it
    // would pass for one without any.
    EXPECT_THROW(KLR_ReadColumnsOf(pair), std::exception);
    for (IKLR_Relation* r : pair) EXPECT_TRUE(Unread(r)) << r->GetName().toStdString();
}

TEST_F(IBRelationsServer, GrantsOfATableAndPrivilegesOfAUser) {
    Run(QStringLiteral("create table T1 (ID integer)"));
    Run(QStringLiteral("create generator G1"));
    Run(QStringLiteral("create role R1"));
    Run(QStringLiteral("create procedure P1 returns (N integer) as begin select count(*) from T1 into :N; suspend; end"));
    Run(QStringLiteral("create function F1 returns integer as begin return (select count(*) from T1); end"));
    Run(QStringLiteral("create package PK1 as begin function PF returns integer; end"));
    Run(QStringLiteral("create package body PK1 as begin function PF returns integer as begin return (select count(*) from T1); end end"));
    // Covers every kind of grantee the table has to list or leave out, and for JOE the kinds of
    // privilege his own list has to leave out.
    for (const char* sql : {"grant select on T1 to user JOE", "grant references on T1 to PUBLIC", "grant select, update on T1 to role R1", "grant insert on T1 to procedure P1",
                            "grant select on T1 to function F1", "grant select on T1 to package PK1", "grant usage on generator G1 to JOE",
                            "grant R1 to JOE", "grant execute on function F1 to JOE", "grant execute on package PK1 to JOE",
                            "grant execute on procedure P1 to JOE"})
        Run(QString::fromLatin1(sql));

    // The table's grantees by name descending, the owner included (holding every privilege with
    // the grant option); the function and the package are left out. PUBLIC is recorded as a
    // user: the line names the same grantee.
    auto t = Table(QStringLiteral("T1"));
    // Upper case, as the catalogue stores undelimited names. The expected list puts the owner
    // first, which with descending order holds for a user name that sorts after R1.
    const QString owner = klrtest::Env("KLR_TEST_FB_USER").toUpper();
    const QStringList grants = t->GetGrantStatements()->Lines();
    EXPECT_EQ(grants, (QStringList{QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON T1 TO USER %1 WITH GRANT OPTION;").arg(owner),
                                   "GRANT SELECT, UPDATE ON T1 TO R1;", "GRANT REFERENCES ON T1 TO USER \"PUBLIC\";",
                                   "GRANT INSERT ON T1 TO PROCEDURE P1;",
                                   "GRANT SELECT ON T1 TO USER JOE;"}))
        << grants.join(QLatin1Char('|')).toStdString();
    // Takes the privilege away before the generated grants are run, so the single row counted
    // below can only come from the generated line for PUBLIC.
    Run(QStringLiteral("revoke references on T1 from PUBLIC"));
    for (const QString& g : grants) Run(g);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$user_privileges where rdb$user = 'PUBLIC' and rdb$user_type = 8 "
                                 "and rdb$relation_name = 'T1'")),
              QStringLiteral("1"));

    // JOE's privileges: no generator usage, no role membership, no EXECUTE on a function or package
    TIBSLoadingGranteeImpl joe(schema.get(), QStringLiteral("JOE"), gtUser);
    const QStringList lines = joe.GetGrantStatements(stAll)->Lines();
    EXPECT_EQ(lines, (QStringList{"GRANT EXECUTE ON PROCEDURE P1 TO USER JOE;", "GRANT SELECT ON T1 TO USER JOE;"}));
    for (const QString& g : lines) Run(g);
    // PUBLIC as a role: read under the users' kind, written without quotes
    TIBSLoadingGranteeImpl everyone(schema.get(), QStringLiteral("PUBLIC"), gtRole);
    QStringList publicLines;
    // In Firebird PUBLIC also holds privileges on system tables, so only the lines about T1 are
    // kept.
    for (const QString& line : everyone.GetGrantStatements(stAll)->Lines())
        if (line.contains(QLatin1String(" ON T1 "))) publicLines << line;
    EXPECT_EQ(publicLines, QStringList{QStringLiteral("GRANT REFERENCES ON T1 TO PUBLIC;")});
    for (const QString& g : publicLines) Run(g);
    NamedGrantableT1 t1;
    EXPECT_EQ(joe.PrivilegeState(&t1, prSelect), psGranted);
    // JOE is a member of R1, which may update T1, but a privilege that comes through a role is not
    // counted as his own.
    EXPECT_EQ(joe.PrivilegeState(&t1, prUpdate), psNotGranted);
    // A pending revoke carried out
    joe.Revoke(&t1, {prSelect});
    // Revoke only notes the change; with stChangesOnly the statements hold what is pending, and
    // running them removes the row from the catalogue. Save follows once they have run.
    for (const QString& g : joe.GetGrantStatements(stChangesOnly)->Lines()) Run(g);
    joe.Save(&t1, {});
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$user_privileges where rdb$user = 'JOE' and rdb$relation_name = 'T1'")),
              QStringLiteral("0"));
}

TEST_F(IBRelationsServer, APrivilegeQueryOnAnEndedAttachmentRaisesAndKeepsNoList) {
    Run(QStringLiteral("create table T1 (ID integer)"));
    Run(QStringLiteral("grant select on T1 to user JOE"));
    // A second attachment ends every other attachment of this database
    auto killer = klrfbtest::NewServerConnection(ctInterBase, file);
    killer->Connect();
    {
        // The inner block frees the statement first and then the transaction, both before the
        // connection they belong to is closed.
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(killer.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(killer.get()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
        tr->StartTransaction();
        st->Execute();
        tr->Commit();
    }
    TIBSLoadingGranteeImpl joe(schema.get(), QStringLiteral("JOE"), gtUser);
    // The grantee has read nothing yet, so this call has to query through the fixture's
    // attachment, which no longer exists.
    const QString error = Raised([&] { joe.GetGrantStatements(stAll); });
    EXPECT_NE(error, QStringLiteral("(nothing raised)"));
    EXPECT_FALSE(error.isEmpty());
    // The qualified call asks the base class directly, so it shows what is held without starting
    // another load.
    EXPECT_EQ(joe.TIBSGranteeImpl::GetPrivileges(), nullptr) << "a part of the privileges would be answered as all";
    killer->Disconnect();
}

TEST_F(IBRelationsServer, DescriptionsWithQuotesReadBack) {
    Run(QStringLiteral("create table T1 (ID integer)"));
    Run(QStringLiteral("create view V1 as select ID from T1"));
    Run(QStringLiteral("create index IX1 on T1 (ID)"));
    Run(QStringLiteral("create trigger TR1 for T1 before insert as begin end"));
    // The apostrophe has to be doubled inside an SQL literal, while the double quotes, the dash
    // and the accented letters must pass unchanged.
    const QString text = QStringLiteral("It's \"quoted\" – ünïcødé");
    auto t = Table(QStringLiteral("T1"));
    t->SetDescription(text);
    Run(t->GetDescriptionSQL({}));
    auto v = ibtest::Loaded<TTestIBView>(schema.get(), QStringLiteral("V1"));
    // Each object gets its own suffix, so a description written to the wrong one is noticed; the
    // table and the view even share one system table.
    v->SetDescription(text + QStringLiteral(" view"));
    Run(v->GetDescriptionSQL({}));
    auto ix = ibtest::Loaded<TIBSIndex>(schema.get(), QStringLiteral("IX1"));
    ix->SetDescription(text + QStringLiteral(" index"));
    Run(ix->GetDescriptionSQL({}));
    // This object only describes the trigger created above; just its description statement is run,
    // so the trigger on the server is otherwise left as it was.
    std::unique_ptr<TIBSTrigger> tr(NewTrigger(schema.get(), QStringLiteral("TR1"), QStringLiteral("T1"), 1, 0, QStringLiteral("begin end")));
    tr->SetDescription(text + QStringLiteral(" trigger"));
    Run(tr->GetDescriptionSQL({}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'T1'")), text);
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'V1'")), text + QStringLiteral(" view"));
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$indices where rdb$index_name = 'IX1'")), text + QStringLiteral(" index"));
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$triggers where rdb$trigger_name = 'TR1'")), text + QStringLiteral(" trigger"));
}

}  // namespace
