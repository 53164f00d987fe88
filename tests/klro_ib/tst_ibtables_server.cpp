// Tables and generators on the Firebird 3 test server over TCP: the generated statements run one
// item at a time, and the catalogue and the rows show what they did.
#include <gtest/gtest.h>

#include "IBServerSupport.h"
#include "IBTablesSupport.h"
#include "IBTestSupport.h"
#include "uIBSGenerator.h"
#include "uIBSTable.h"
#include "uIBSView.h"

// Builds or loads tables, views and generators in memory, asks them for their DDL, executes it and
// checks the outcome with plain SQL. New objects go through ExtractDDL with empty options. For a
// change, an object is loaded, an editing copy of it is altered, and the copy is asked for the
// meoModified statements. The object in memory and the server are separate states, so a test has
// to run the list before it queries, and calls Loaded or ModifyFromChangedCopy before it goes on
// with the original object. The tests share the fixture's schema and its helpers for running
// statements and reading values.
KLR_FB_TEST_PROGRAM();

namespace {

// The helpers here work on objects in memory only. Nothing reaches the database until a test runs
// the list that ExtractDDL returns.
class IBTablesServer : public ibserver::ServerDatabase {
protected:
    // A new column of `table`
    TIBSField* NewColumn(TIBSTable* table, const QString& name, TKLR_Datatype type, const QString& length = QString()) {
        // The raw pointer is handed to the table by AddColumn and no test deletes it. Callers go
        // on configuring the column through the returned pointer, so they use it only while the
        // table is alive.
        auto* f = new TIBSField;
        f->New();
        f->SetRelation(table);
        f->SetName(name);
        f->SetDatatype(type);
        if (!length.isEmpty()) f->SetLength(length);
        // The count is taken before the column is added, so it equals the new column's zero-based
        // index: 0 for the first column, 5 for the sixth. Reading it after AddColumn would shift
        // every position by one.
        f->SetPosition(table->GetColumns()->Count());
        table->AddColumn(f);
        return f;
    }
    std::unique_ptr<TIBSTable> NewTable(const QString& name) {
        auto t = std::make_unique<TIBSTable>();
        t->SetSchema(schema.get());
        t->New();
        t->SetName(name);
        return t;
    }
    // Gives one definition per column in table order, so two tables can be compared index by
    // index.
    QStringList Definitions(TIBSTable* table) {
        QStringList out;
        for (int i = 0; i < table->GetColumns()->Count(); ++i) out << Supports<IKLR_Column>(table->GetColumns()->Get(i))->GetCreateSQL();
        return out;
    }
};

TEST_F(IBTablesServer, TablesBuiltAsTheEditorDoesAreCreatedAndReadBackTheSame) {
    ASSERT_TRUE(schema->ServerIsFirebird);
    // The second name holds a space, double quotes and non-ASCII letters, so it works only where
    // statements delimit it and double the inner quotes.
    for (const QString& name : {QStringLiteral("ORDERS"), QString::fromUtf8("Bestellung \"Ä\" ß")}) {
        SCOPED_TRACE(name.toStdString());
        auto t = NewTable(name);
        TIBSField* a = NewColumn(t.get(), QStringLiteral("A"), dtInt32);
        TIBSField* b = NewColumn(t.get(), QString::fromUtf8("Größe"), dtVarChar, QStringLiteral("20"));
        TIBSField* arr = NewColumn(t.get(), QStringLiteral("ARR"), dtInt32);
        TIBSField* note = NewColumn(t.get(), QStringLiteral("NOTE"), dtVarChar, QStringLiteral("10"));
        TIBSField* price = NewColumn(t.get(), QStringLiteral("PRICE"), dtNumeric, QStringLiteral("15"));
        price->SetScale(QStringLiteral("2"));
        // No datatype is chosen because the expression set below decides it. As the last column it
        // has index 5, which the comparison further down relies on.
        TIBSField* total = NewColumn(t.get(), QStringLiteral("TOTAL"), dtUnknown);
        // Both key columns are made NOT NULL as well, which a primary key requires. The two-column
        // key also lets the catalogue query check the order of the index segments.
        for (TIBSField* k : {a, b}) {
            k->SetNotNULL(true);
            k->SetPrimaryKey(true);
        }
        arr->AddArrayDimension(1, 5);
        // The default is given as SQL source, with its quotes and the doubled apostrophe, and not
        // as the bare text. 'It''s' is therefore stored in a row as It's.
        note->SetDefault(QStringLiteral("'It''s'"));
        // The catalogue names the database's default collation of character columns
        b->SetCollation(QStringLiteral("UTF8"));
        note->SetCollation(QStringLiteral("UTF8"));
        total->SetComputedBy(QStringLiteral("A + 1"));
        t->SetPrimaryKeyName(name == QLatin1String("ORDERS") ? QStringLiteral("PK_ORDERS") : QString::fromUtf8("Pk \"Ä\""));
        // Warnings only (a name with special characters is allowed)
        const QStringList messages = ibtest::MessageLines(t->SaveMessages());
        for (const QString& m : messages) EXPECT_TRUE(m.startsWith(QLatin1String("W|"))) << m.toStdString();
        // Taken before the table is created, so it holds the definitions as built in memory, to be
        // compared with those read from the catalogue.
        const QStringList built = Definitions(t.get());
        RunAll(t->ExtractDDL({}));
        t->Loaded();
        // The constraint is joined to its index segments, and sorting by segment position makes
        // the result show the key's column order as well as its members.
        EXPECT_EQ(Rows(QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c join rdb$index_segments s on "
                                      "s.rdb$index_name = c.rdb$index_name where c.rdb$relation_name = %1 and "
                                      "c.rdb$constraint_type = 'PRIMARY KEY' order by s.rdb$field_position")
                           .arg(Literal(name))),
                  (QStringList{"A", QString::fromUtf8("Größe")}));
        auto read = ibtest::Loaded<TIBSTable>(schema.get(), name);
        // The computed column reads back with the type the server gave it and the same source
        const QStringList again = Definitions(read.get());
        // Fatal on a mismatch, because the lines below rely on six columns, up to index 5.
        ASSERT_EQ(again.size(), built.size());
        // Only the first five definitions are compared as text. The computed column at index 5 was
        // built without a type, so its definition can differ and is checked by its source alone.
        EXPECT_EQ(again.mid(0, 5).join(QLatin1Char('\n')).toStdString(), built.mid(0, 5).join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(Supports<IKLR_Column>(read->GetColumns()->Get(5))->GetComputedBy().contains(QStringLiteral("A + 1")));
        // Only the key columns get values. NOTE then takes its default and TOTAL is computed as 1
        // + 1, which gives It's|2 in the next check.
        Run(QStringLiteral("insert into %1 (A, %2) values (1, 'x')").arg(t->GetDelimitedName(), b->GetDelimitedName()));
        EXPECT_EQ(Value(QStringLiteral("select NOTE || '|' || TOTAL from %1").arg(t->GetDelimitedName())), QStringLiteral("It's|2"));
    }

    // A global temporary table keeps its rows to the end of the connection
    auto g = NewTable(QStringLiteral("TMP"));
    NewColumn(g.get(), QStringLiteral("A"), dtInt32);
    g->SetTableType(tabGlobalTemporary);
    g->SetTempOnCommitBehaviour(tcbPreserveRows);
    RunAll(g->ExtractDDL({}));
    // The catalogue marks a global temporary table that preserves its rows with type 4, so this
    // proves both the table type and the commit behaviour.
    EXPECT_EQ(Value(QStringLiteral("select rdb$relation_type from rdb$relations where rdb$relation_name = 'TMP'")), QStringLiteral("4"));
}

TEST_F(IBTablesServer, AnAlteredTableKeepsItsRowsAndARefusedColumnIsNotAdded) {
    Run(QStringLiteral("create table T1 (ID integer not null, A integer, B smallint)"));
    // The NULL in A is the case that matters: the column becomes NOT NULL below, and this row
    // needs a fill value while the row with 5 has to keep its own.
    Run(QStringLiteral("insert into T1 (ID, A, B) values (1, NULL, 7)"));
    Run(QStringLiteral("insert into T1 (ID, A, B) values (2, 5, 8)"));
    auto t = ibtest::Loaded<TIBSTable>(schema.get(), QStringLiteral("T1"));
    ASSERT_EQ(t->GetColumns()->Count(), 3);
    // Copy returns an interface. Its implementing object is unwrapped here and owned by the test,
    // and the edits go to it while t keeps the state before the change.
    std::unique_ptr<TIBSTable> copy(dynamic_cast<TIBSTable*>(t->Copy()->GetImplementor()));
    auto* a = Supports<IKLR_IBColumn>(copy->GetColumns()->Get(1));
    a->SetNotNULL(true);
    // The fill value for existing rows differs from the default set on the next line, so the
    // result tells them apart: the row with NULL must read 0 and not 9.
    a->SetNotNullValue(QStringLiteral("0"));
    a->SetDefault(QStringLiteral("9"));
    // B renamed, made BIGINT and moved to the front
    auto* b = dynamic_cast<TIBSField*>(copy->GetColumns()->Get(2)->GetImplementor());
    b->SetName(QStringLiteral("B2"));
    b->SetDatatype(dtInt64);
    // Each call moves the column at the given index one place up, so the second call has to use
    // the new index. ID, A, B2 becomes ID, B2, A and then B2, ID, A.
    copy->FieldList()->MoveFieldUp(2);
    copy->FieldList()->MoveFieldUp(1);
    TIBSField* n = NewColumn(copy.get(), QStringLiteral("N1"), dtInt32);
    n->SetNotNULL(true);
    // N1 is new, so both existing rows need this value to satisfy NOT NULL.
    n->SetNotNullValue(QStringLiteral("3"));
    TDDLList* list = copy->ExtractDDL({meoModified});
    RunAll(list);
    // Row 1 had A NULL and B 7 and reads 1:0:7:3. Row 2 keeps its 5 and 8 and reads 2:5:8:3. The B
    // values surviving under the new name show that the column was altered and not dropped and
    // added again.
    EXPECT_EQ(Rows(QStringLiteral("select ID || ':' || A || ':' || B2 || ':' || N1 from T1 order by ID")), (QStringList{"1:0:7:3", "2:5:8:3"}));
    EXPECT_EQ(Rows(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = 'T1' order by rdb$field_position")),
              (QStringList{"B2", "ID", "A", "N1"}));
    // Field type 16 is the catalogue's code for a 64-bit integer, so the former SMALLINT has
    // really changed its type.
    EXPECT_EQ(Value(QStringLiteral("select f.rdb$field_type from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                                   "rf.rdb$field_source where rf.rdb$relation_name = 'T1' and rf.rdb$field_name = 'B2'")),
              QStringLiteral("16"));
    // The three NOT NULL columns are ID, A and N1. B2 stays nullable.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'T1' and rdb$null_flag = 1")),
              QStringLiteral("3"));
    // Brings the original object level with the server after the change. The next copy is taken
    // from t, and its differences must be measured against four columns and not the earlier three.
    t->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(t->GetColumns()->Count(), 4);

    // A NOT NULL column without a fill value on a table with rows is refused whole
    std::unique_ptr<TIBSTable> again(dynamic_cast<TIBSTable*>(t->Copy()->GetImplementor()));
    TIBSField* m = NewColumn(again.get(), QStringLiteral("N2"), dtInt32);
    m->SetNotNULL(true);
    TDDLList* refused = again->ExtractDDL({meoModified});
    // A single item means that the statement run below is the whole change, so its failure cannot
    // leave an earlier item applied.
    ASSERT_EQ(refused->Count(), 1);
    EXPECT_FALSE(RunError(refused->Get(0)->SQL).isEmpty());
    // Still the four columns from the first change, without N2.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'T1'")), QStringLiteral("4"));
}

TEST_F(IBTablesServer, GeneratorValuesAreReadSetAndDropped) {
    auto g = std::make_unique<TIBSGenerator>();
    g->SetSchema(schema.get());
    g->New();
    g->SetName(QStringLiteral("G \"1\""));
    g->SetCurrentValue(41);
    RunAll(g->ExtractDDL({}));

    // Loading the generator does not fetch its value. The flag has to be checked before
    // GetCurrentValue, since that call is what reads 41 from the server.
    auto loaded = ibtest::Loaded<TIBSGenerator>(schema.get(), QStringLiteral("G \"1\""));
    EXPECT_FALSE(loaded->GetValueRead());
    EXPECT_EQ(loaded->GetCurrentValue(), 41);
    loaded->SetCurrentValue(100);
    RunAll(loaded->ExtractDDL({meoModified}));
    // A step of 0 returns the current value without advancing the generator. The name G "1" needs
    // its inner quotes doubled inside the delimited identifier.
    EXPECT_EQ(Value(QStringLiteral("select gen_id(\"G \"\"1\"\"\", 0) from rdb$database")), QStringLiteral("100"));

    // Dropped meanwhile: the server's error, the value still unread
    auto stale = ibtest::Loaded<TIBSGenerator>(schema.get(), QStringLiteral("G \"1\""));
    Run(loaded->GetDropSQL());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = 'G \"1\"'")), QStringLiteral("0"));
    try {
        // The value is read on demand, so the missing generator is noticed only here and not when
        // stale was loaded. The failed read must leave the flag false, as checked after the catch.
        stale->GetCurrentValue();
        ADD_FAILURE() << "no error for a dropped generator";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(stale->GetValueRead());
}

}  // namespace

namespace {

TEST_F(IBTablesServer, AnAlteredViewKeepsItsGrantTriggerAndDependentViewAndARefusedOneStaysWhole) {
    Run(QStringLiteral("create table T1 (ID integer, NAME varchar(10))"));
    Run(QStringLiteral("insert into T1 values (1, 'x')"));
    Run(QStringLiteral("create view V1 (ID, NAME) as select ID, NAME from T1"));
    // V2, the grant and the trigger all hang on V1. Dropping and recreating the view would lose
    // the grant and trigger or be refused because of V2, so the checks below show that it was
    // altered in place.
    Run(QStringLiteral("create view V2 (ID) as select ID from V1"));
    Run(QStringLiteral("grant select on V1 to user JOE"));
    Run(QStringLiteral("create trigger V1_BI for V1 before insert as begin end"));
    auto v = ibtest::Loaded<TIBSView>(schema.get(), QStringLiteral("V1"));
    v->Loading();
    // This changes the source in memory only, since no statement is run. V1 on the server keeps
    // its select without the WHERE clause.
    v->SetViewSource(KStringList(QStringList{"select ID, NAME from T1 where ID > 0"}));
    v->Loaded();
    ASSERT_EQ(v->GetColumns()->Count(), 2);
    std::unique_ptr<TIBSView> copy(dynamic_cast<TIBSView*>(v->Copy()->GetImplementor()));
    copy->SetViewSource(KStringList(QStringList{"select ID, NAME || '!' from T1"}));
    RunAll(copy->ExtractDDL({meoModified}));
    // The appended exclamation mark can come only from the new select, so x! proves that the
    // altered view is in force.
    EXPECT_EQ(Value(QStringLiteral("select NAME from V1")), QStringLiteral("x!"));
    EXPECT_EQ(Value(QStringLiteral("select ID from V2")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$user_privileges where rdb$relation_name = 'V1' and rdb$user = 'JOE'")),
              QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$triggers where rdb$relation_name = 'V1'")), QStringLiteral("1"));

    // A column that V2 uses dropped: refused, V1 stays as it was
    std::unique_ptr<TIBSView> narrow(dynamic_cast<TIBSView*>(v->Copy()->GetImplementor()));
    // The column at index 0 is ID, the one V2 selects. The source is narrowed with it, so column
    // list and select still match and the dependency is what the server objects to.
    narrow->RemoveColumn(Supports<IKLR_Column>(narrow->GetColumns()->Get(0)));
    narrow->SetViewSource(KStringList(QStringList{"select NAME from T1"}));
    TDDLList* refused = narrow->ExtractDDL({meoModified});
    ASSERT_EQ(refused->Count(), 1);
    EXPECT_FALSE(RunError(refused->Get(0)->SQL).isEmpty());
    // The value is still x!, the result of the first alteration, so the refused statement has
    // changed neither V1 nor the view built on it.
    EXPECT_EQ(Value(QStringLiteral("select NAME from V1")), QStringLiteral("x!"));
    EXPECT_EQ(Value(QStringLiteral("select ID from V2")), QStringLiteral("1"));
}

}  // namespace

namespace {

TEST_F(IBTablesServer, AnAutoIncrementColumnGetsItsIdFromTheGeneratorAndTheSpecialsBecomeObjects) {
    ibtables::TemplateSettings settings;
    // The plain run uses a name that needs no quotes. The script run uses a mixed-case name that
    // has to be delimited, and its trigger statements come wrapped in set-term lines.
    for (bool script : {false, true}) {
        SCOPED_TRACE(script);
        const QString name = script ? QStringLiteral("Orders") : QStringLiteral("ITEMS");
        auto t = NewTable(name);
        TIBSField* id = NewColumn(t.get(), QStringLiteral("ID"), dtInt32);
        id->SetNotNULL(true);
        id->SetPrimaryKey(true);
        // These flags ask for further objects beside the table: a generator with a trigger that
        // fills the ID, and an ascending index.
        id->SetFieldSpecials({fsAutoInc, fsAscIndex});
        TIBSField* label = NewColumn(t.get(), QStringLiteral("LABEL"), dtVarChar, QStringLiteral("10"));
        label->SetFieldSpecials({fsUpperField});
        TDDLList* list = t->ExtractDDL(script ? TMetadataExtractOptions{meoScript} : TMetadataExtractOptions{});
        for (int i = 0; i < list->Count(); ++i) {
            QString sql = list->Get(i)->SQL;
            if (script && sql.startsWith(cSetTerm)) {
                // The script runner's part: the set-term lines and the terminator go
                sql = sql.mid(cSetTerm.size());
                sql.chop(cResetTerm.size());
                sql = sql.trimmed();
                sql.chop(cTerm.size());
            }
            SCOPED_TRACE(sql.toStdString());
            Run(sql);
        }
        // No ID is given, so the trigger has to take it from the generator: 1 for this row and 2
        // for the next. The labels come back in upper case.
        Run(QStringLiteral("insert into %1 (LABEL) values ('abc')").arg(t->GetDelimitedName()));
        Run(QStringLiteral("insert into %1 (LABEL) values ('de')").arg(t->GetDelimitedName()));
        EXPECT_EQ(Rows(QStringLiteral("select ID || ':' || LABEL from %1 order by ID").arg(t->GetDelimitedName())),
                  (QStringList{"1:ABC", "2:DE"}));
        // The objects carry the names without quotes, as the catalogue holds them
        EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = %1").arg(Literal(name + "_GEN"))),
                  QStringLiteral("1"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$triggers where rdb$relation_name = %1").arg(Literal(name))), QStringLiteral("3"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = %1").arg(Literal(name + "_ID_A"))),
                  QStringLiteral("1"));

        // Saved: the specials turn into the schema's objects, found again by name, and end empty
        t->Loaded();
        EXPECT_FALSE(id->GetHasFieldSpecials());
        EXPECT_FALSE(label->GetHasFieldSpecials());
        // With the specials used up, the table's DDL is the table alone, so the generator,
        // triggers and index are not created a second time.
        EXPECT_EQ(ibtypes::Titles(t->ExtractDDL({})), QStringList{"Create Table"});
        EXPECT_NE(schema->GetSequences()->ByName(name + "_GEN", QString(), false), nullptr);
        EXPECT_NE(schema->GetTriggers()->ByName(name + "_ID", QString(), false), nullptr);
        ASSERT_NE(t->GetPrimaryKey(), nullptr);

        // The same specials again on an editing copy, synchronised as its take-over does (whose
        // reloading of the indices needs the table in the schema's list): the listed objects
        // of those names are reused, nothing is added
        const int sequences = schema->GetSequences()->Count();
        const int triggers = schema->GetTriggers()->Count();
        // The pointer is kept so that the check after the synchronisation can prove that the
        // listed generator is the same object, which equal counts alone would not show.
        IKLR_BaseInterface* generator = schema->GetSequences()->ByName(name + "_GEN", QString(), false);
        std::unique_ptr<TIBSTable> copy(dynamic_cast<TIBSTable*>(t->Copy()->GetImplementor()));
        auto* copiedId = Supports<IKLR_IBColumn>(copy->GetColumns()->Get(0));
        Supports<IKLR_FieldSpecials>(copiedId)->SetFieldSpecials({fsAutoInc});
        t->DoFieldSpecialsSync(copy.get());
        EXPECT_EQ(schema->GetSequences()->Count(), sequences);
        EXPECT_EQ(schema->GetTriggers()->Count(), triggers);
        EXPECT_EQ(schema->GetSequences()->ByName(name + "_GEN", QString(), false), generator);
        EXPECT_FALSE(Supports<IKLR_FieldSpecials>(copiedId)->GetHasFieldSpecials());
    }
}

}  // namespace
