// The InterBase code completion over a fake schema (EMPLOYEE and DEPARTMENT joined by a foreign
// key, a selectable and an executable procedure, a generator, a trigger): each case a text with
// the caret at its "|", and the items, the word taken as the prefilter and the statement type.
#include <gtest/gtest.h>

#include "FakeModule.h"
#include "KlrIBFamilyInsightSupport.h"
#include "uIBSQLInsight.h"
#include "uKLR_Database.h"
#include "uKLR_InterfaceList.h"

#include "KlrQStringPrint.h"

namespace {

// A procedure that can stand in a FROM list. The plain fake behind EXE_EMP is offered only after
// EXECUTE PROCEDURE, while this one is offered in both places.
class TSelectable : public fake::TFakeProcedure {
public:
    bool GetIsSelectable() override { return true; }
    // The cases expect this text only up to the end of the first parameter, 40 characters, so the
    // second output must not appear in an item.
    QString GetProcedureDef(bool) override { return QStringLiteral("RETURNS (A_VERY_LONG_OUTPUT_NAME INTEGER, ANOTHER_ONE INTEGER)"); }
};

class IBInsight : public ::testing::Test {
protected:
    void SetUp() override {
        schema.Catalog.tables = {{QStringLiteral("EMPLOYEE"), false, {"EMP_NO", "FIRST_NAME", "DEPT_NO"}},
                                 {QStringLiteral("DEPARTMENT"), false, {"DEPT_NO", "NAME"}}};
        schema.Catalog.constraints = {{QStringLiteral("FK_EMP_DEPT"), QStringLiteral("EMPLOYEE"), ctForeignKeyConstraint, QStringLiteral("DEPARTMENT")}};
        schema.Catalog.procedures = {{QStringLiteral("EXE_EMP"), QString()}};
        schema.Catalog.sequences = {QStringLiteral("GEN_EMP")};
        schema.Catalog.triggers = {{QStringLiteral("TR_EMP"), QStringLiteral("EMPLOYEE"), QString()}};
        // The lists are asked for after the catalogue has been filled, and the loop below needs
        // the foreign key object to exist.
        schema.GetRelations();
        schema.GetConstraints();
        // The catalogue entry names the two tables of the key but not its column, so DEPT_NO is
        // set on the object itself. The join case shows it as "(DEPT_NO)". The list is fetched in
        // the loop condition, which also ends the loop if there is none.
        for (int i = 0; TKLR_InterfaceList* fks = schema.GetForeignKeyConstraints(); ++i) {
            if (i >= fks->Count()) break;
            if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(fks->Get(i))) fk->SetReferringColumnNames(KStringList(QStringList{"DEPT_NO"}));
        }
        // SEL_EMP needs its own class, so it is put straight into the list instead of coming from
        // the catalogue.
        auto* selectable = new TSelectable;
        selectable->SetName(QStringLiteral("SEL_EMP"));
        schema.GetStoredProcedures()->Add(selectable);
        database.Schema = &schema;
    }
    using TResult = klrtest::TInsightResult;
    TResult Complete(const QString& text, IKLR_BaseInterface* object = nullptr) {
        return klrtest::CompleteAtBar(insight, &database, text, object);
    }

    // Declared ahead of the database, which keeps a pointer to it. Members are destroyed in
    // reverse order, so the schema outlives its user.
    fake::TFakeSchema schema;
    klrtest::TSchemaDatabase database;
    TIBSQLInsight insight;
};

TEST_F(IBInsight, ContextsAtTheCaret) {
    // The common ending of the column items: an item is a tilde, the name, a second tilde and the
    // detail text, here the type.
    const QString i = QStringLiteral("~|INTEGER");
    // The word before the caret is reported but does not narrow the items: after "EMPLOYEE, D"
    // both tables are still listed, with D as the prefilter. Column names stand bare for a single
    // table without alias, carry the alias where there is one, and carry the table name when
    // several tables are read, as in the union.
    const struct {
        const char* text;
        QStringList items;
        const char* preFilter;
        TKLR_StatementType type;
    } cases[] = {
        {"SELECT | FROM EMPLOYEE", {"~DEPT_NO" + i, "~EMP_NO" + i, "~FIRST_NAME" + i}, "", stSelect},
        {"SELECT | FROM EMPLOYEE E", {"~E.DEPT_NO" + i, "~E.EMP_NO" + i, "~E.FIRST_NAME" + i}, "", stSelect},
        {"SELECT E.| FROM EMPLOYEE E", {"~E.DEPT_NO" + i, "~E.EMP_NO" + i, "~E.FIRST_NAME" + i}, "E.", stSelect},
        {"SELECT * FROM |", {"~DEPARTMENT~", "~EMPLOYEE~", "~SEL_EMP~RETURNS (A_VERY_LONG_OUTPUT_NAME INTEGER"}, "", stSelect},
        {"SELECT * FROM EMPLOYEE, D|", {"~DEPARTMENT~", "~EMPLOYEE~", "~SEL_EMP~RETURNS (A_VERY_LONG_OUTPUT_NAME INTEGER"}, "D", stSelect},
        {"SELECT GEN_ID(|", {"~GEN_EMP~"}, "", stSelect},
        {"SELECT GEN_ID(G|", {"~GEN_EMP~"}, "G", stSelect},
        {"EXECUTE PROCEDURE |", {"~EXE_EMP~", "~SEL_EMP~"}, "", stUnknown},
        {"EXECUTE PROCEDURE S|", {"~EXE_EMP~", "~SEL_EMP~"}, "S", stUnknown},
        {"DROP TABLE |", {"~DEPARTMENT~", "~EMPLOYEE~"}, "", stDDL},
        {"ALTER TRIGGER T|", {"~TR_EMP~"}, "T", stDDL},
        {"INSERT INTO |", {"~DEPARTMENT~", "~EMPLOYEE~"}, "", stInsert},
        {"DELETE FROM E|", {"~DEPARTMENT~", "~EMPLOYEE~"}, "E", stDelete},
        {"UPDATE |", {"~DEPARTMENT~", "~EMPLOYEE~"}, "", stUpdate},
        {"SELECT * FROM EMPLOYEE WHERE |", {"~DEPT_NO" + i, "~EMP_NO" + i, "~FIRST_NAME" + i}, "", stSelect},
        // A join condition: the foreign key first, then the columns of both tables
        {"SELECT * FROM EMPLOYEE E JOIN DEPARTMENT D ON |",
         {"~EMPLOYEE -> DEPARTMENT ~| (DEPT_NO)", "~D.DEPT_NO" + i, "~D.NAME" + i, "~E.DEPT_NO" + i, "~E.EMP_NO" + i,
          "~E.FIRST_NAME" + i},
         "", stSelect},
        // In a script only the caret's statement counts; a union's second FROM list is read too
        {"SELECT * FROM DEPARTMENT;\nSELECT | FROM EMPLOYEE X", {"~X.DEPT_NO" + i, "~X.EMP_NO" + i, "~X.FIRST_NAME" + i}, "", stSelect},
        {"SELECT | FROM EMPLOYEE UNION SELECT NAME FROM DEPARTMENT",
         {"~DEPARTMENT.DEPT_NO" + i, "~DEPARTMENT.NAME" + i, "~EMPLOYEE.DEPT_NO" + i, "~EMPLOYEE.EMP_NO" + i, "~EMPLOYEE.FIRST_NAME" + i},
         "", stSelect},
        // Nothing: an empty text, a caret before the first token, a text ending right after a keyword
        {"", {}, "", stUnknown},
        {"|  SELECT", {}, "", stSelect},
        {"SELECT * FROM|", {}, "", stSelect},
        {"SELECT * FROM A JOIN|", {}, "", stSelect},
        {"SELECT A,|", {}, "", stSelect},
        {"SELECT 'abc|", {}, "", stSelect},
    };
    for (const auto& c : cases) {
        // Names the text in every failure below, since all cases share the same expectations.
        SCOPED_TRACE(c.text);
        TResult r;
        // The result is declared outside because the macro runs its statement in a block of its
        // own. An exception ends the whole test, as there would be no result to compare.
        ASSERT_NO_THROW(r = Complete(QString::fromLatin1(c.text)));
        QStringList items = r.Items;
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(r.PreFilter, QLatin1String(c.preFilter));
        EXPECT_EQ(r.Type, c.type);
    }
}

TEST_F(IBInsight, TriggerColumnsAsNewAndOld) {
    IKLR_BaseInterface* trigger = schema.GetTriggers()->ByName(QStringLiteral("TR_EMP"), QString(), false);
    ASSERT_NE(trigger, nullptr);
    // The text names no table, so the columns can come only from the trigger passed along, which
    // belongs to EMPLOYEE.
    const TResult r = Complete(QStringLiteral("AS BEGIN\n  NEW.F|"), trigger);
    EXPECT_EQ(r.PreFilter, QStringLiteral("NEW.F"));
    // Three columns, each once as NEW and once as OLD, give six items. The prefilter NEW.F does
    // not remove the OLD ones here either.
    EXPECT_EQ(r.Items.size(), 6);
    EXPECT_TRUE(r.Items.contains(QStringLiteral("~NEW.FIRST_NAME~|INTEGER")) && r.Items.contains(QStringLiteral("~OLD.EMP_NO~|INTEGER")))
        << r.Items.join(u' ').toStdString();
}

}  // namespace
