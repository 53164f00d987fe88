// The procedure generator frame: which columns fill which grid, the procedure check boxes and
// tabs, the names (template, typed, upper case) and the order in which the schema loads the new
// procedures.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "FrameworkTestSupport.h"
#include "TestDoubles.h"
#include "fIBSCreateSUIDFrame.h"
#include "uKLR_DDLList.h"
#include "uObjectTemplates.h"
#include "uSyntaxEditor.h"

using namespace fwtest;

namespace {

// Each source names the procedure and its ticked columns; every generation is counted
class TTestSUIDFrame : public TfrmIBSCreateSUIDFrame {
public:
    using TfrmIBSCreateSUIDFrame::TfrmIBSCreateSUIDFrame;
    // Indexed by the pk constants, so a test can read one entry before and after an action and see
    // exactly which kind was regenerated.
    int Generated[cSUIDProcKindCount] = {0, 0, 0, 0, 0};
    QString Source(int kind, const char* verb) {
        ++Generated[kind];
        QStringList names;
        for (IKLR_Column* c : CheckedColumns(kind)) names << c->GetName();
        // The three values go in with one arg call, which substitutes in a single pass, so a "%1"
        // inside a column name would stay as it is. Chained calls would replace it.
        return QStringLiteral("CREATE PROCEDURE %1 /* %2 %3 */").arg(GetProcName(kind), QLatin1String(verb),
                                                                      names.join(QStringLiteral(", ")));
    }
    QString GetSelectSQL() override { return Source(pkSelect, "select"); }
    QString GetUpdateSQL() override { return Source(pkUpdate, "update"); }
    QString GetInsertSQL() override { return Source(pkInsert, "insert"); }
    QString GetDeleteSQL() override { return Source(pkDelete, "delete"); }
    QString GetInsertUpdateSQL() override { return Source(pkInsertUpdate, "insert or update"); }
    TDDLList* GetScript() override {
        TDDLList* list = TfrmIBSCreateSUIDFrame::GetScript();
        // Items are appended in the order of the kinds, and an unticked procedure adds none. The
        // memo's text is taken as it stands, so nothing is regenerated here.
        for (int kind = 0; kind < cSUIDProcKindCount; ++kind)
            if (ProcedureChecked(kind)) list->Add(new TDDLItem(GetProcName(kind), Memo(kind)->text()));
        return list;
    }
};

class SUIDTest : public FrameworkTest {
protected:
    void SetUp() override {
        // The base part runs first because settings is inherited from it and is used on the next
        // line.
        FrameworkTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
    }
    std::unique_ptr<TTestSUIDFrame> Make() {
        // The form is created without a parent, so the unique_ptr is its one owner and it goes
        // away at the end of the test body, before the fixture's schema and table.
        return std::unique_ptr<TTestSUIDFrame>(KLR_CreateForm<TTestSUIDFrame>(nullptr, &schema));
    }
    // Column 1 of a grid holds the name; column 0 carries the check box and column 2 the type. The
    // grid must not be null, which rules out pkDelete.
    static QStringList Names(QTableWidget* grid) {
        QStringList r;
        for (int i = 0; i < grid->rowCount(); ++i) r << grid->item(i, 1)->text();
        return r;
    }
    // Declared before table, whose initializer takes its address; in the reverse order of
    // destruction the schema also outlives the table.
    TSchemaDouble schema;
    TRelationDouble table{QStringLiteral("EMPLOYEE"), &schema};
};

}  // namespace

TEST_F(SUIDTest, GridsTakeTheQualifyingColumnsInTableOrder) {
    // The last two arguments mark a key column and a computed column. EMP_NO is the key, FULL_NAME
    // is computed and SALARY is neither, so the three rows tell the rules of the grids apart.
    table.Add(new TColumnDouble(QStringLiteral("EMP_NO"), dtInt32, QStringLiteral("INTEGER"), true));
    table.Add(new TColumnDouble(QStringLiteral("FULL_NAME"), dtVarChar, QStringLiteral("VARCHAR(37)"), false, true));
    table.Add(new TColumnDouble(QStringLiteral("SALARY"), dtNumeric, QStringLiteral("NUMERIC(10,2)")));
    auto frame = Make();
    frame->SetRelation(&table);
    EXPECT_EQ(Names(frame->Grid(pkSelect)), (QStringList{"EMP_NO", "FULL_NAME", "SALARY"}));
    // Insert leaves out the computed column but keeps the key, since a new row needs its key
    // value.
    EXPECT_EQ(Names(frame->Grid(pkInsert)), (QStringList{"EMP_NO", "SALARY"}));
    // Update leaves out the key as well as the computed column, and insert or update follows the
    // same rule, so SALARY alone remains in both.
    EXPECT_EQ(Names(frame->Grid(pkUpdate)), (QStringList{"SALARY"}));
    EXPECT_EQ(Names(frame->Grid(pkInsertUpdate)), (QStringList{"SALARY"}));
    // A delete procedure has no columns to choose and therefore no grid; code that loops over the
    // kinds has to expect null here.
    EXPECT_EQ(frame->Grid(pkDelete), nullptr);
    EXPECT_EQ(frame->Grid(pkSelect)->item(2, 2)->text(), QLatin1String("NUMERIC(10,2)"));
    EXPECT_EQ(frame->Grid(pkSelect)->item(0, 0)->checkState(), Qt::Checked);
    // Delete is included: it is ticked, named and generated like the others although it has no
    // grid.
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) {
        EXPECT_TRUE(frame->ProcedureChecked(kind)) << kind;
        EXPECT_EQ(frame->NameEdit(kind)->text(), GetNewSUIDProcName(&schema, QStringLiteral("EMPLOYEE"),
                                                                    KLR_SUIDKindCode(kind)));
        EXPECT_TRUE(frame->Memo(kind)->text().startsWith(QStringLiteral("CREATE PROCEDURE EMPLOYEE_"))) << kind;
    }
    EXPECT_EQ(frame->Memo(pkUpdate)->text(), QLatin1String("CREATE PROCEDURE EMPLOYEE_U /* update SALARY */"));
    // unticking a column regenerates that tab only
    const int before = frame->Generated[pkSelect];
    // Row 0 of this grid is SALARY, its only row, so the procedure is left without columns and its
    // source is still generated.
    frame->Grid(pkUpdate)->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(frame->Memo(pkUpdate)->text(), QLatin1String("CREATE PROCEDURE EMPLOYEE_U /* update  */"));
    EXPECT_EQ(frame->Generated[pkSelect], before);
}

TEST_F(SUIDTest, OnlyKeyOrComputedColumnsLeaveUpdateAndInsertUpdateEmptyAndUnticked) {
    // ID is a key and TOTAL is computed, so neither qualifies for update, while ID still qualifies
    // for insert.
    table.Add(new TColumnDouble(QStringLiteral("ID"), dtInt32, QStringLiteral("INTEGER"), true));
    table.Add(new TColumnDouble(QStringLiteral("TOTAL"), dtInt32, QStringLiteral("COMPUTED BY"), false, true));
    auto frame = Make();
    frame->SetRelation(&table);
    EXPECT_EQ(frame->Grid(pkUpdate)->rowCount(), 0);
    EXPECT_EQ(frame->Grid(pkInsertUpdate)->rowCount(), 0);
    // An empty grid unticks its procedure, and the tab goes with it. The kind serves as the tab
    // index too, so the tabs of pcMain must stay in the order of the kinds.
    EXPECT_FALSE(frame->ProcedureChecked(pkUpdate));
    EXPECT_FALSE(frame->ProcedureChecked(pkInsertUpdate));
    EXPECT_FALSE(frame->pcMain->isTabVisible(pkUpdate));
    EXPECT_FALSE(frame->pcMain->isTabVisible(pkInsertUpdate));
    EXPECT_TRUE(frame->ProcedureChecked(pkSelect));
    EXPECT_EQ(frame->Grid(pkInsert)->rowCount(), 1);
    // the script and the schema's loads skip the unticked ones, in the order S, U, D, I, IU
    TDDLList* script = frame->GetScript();
    // Three are left of five: select, delete and insert. The assertion also shows that the base
    // class puts no items of its own into the script.
    ASSERT_EQ(script->Count(), 3);
    frame->SyncSchema();
    // Stops the test here if the count is wrong, because the lines below index into the vector.
    ASSERT_EQ(schema.Loaded.size(), 3u);
    EXPECT_EQ(schema.Loaded[0].first, QLatin1String("EMPLOYEE_S"));
    EXPECT_EQ(schema.Loaded[1].first, QLatin1String("EMPLOYEE_D"));
    EXPECT_EQ(schema.Loaded[2].first, QLatin1String("EMPLOYEE_I"));
    EXPECT_EQ(schema.Loaded[0].second, otStoredProcedure);
}

TEST_F(SUIDTest, SyncSchemaLoadsSelectUpdateDeleteInsertInsertUpdate) {
    table.Add(new TColumnDouble(QStringLiteral("A"), dtInt32, QStringLiteral("INTEGER")));
    auto frame = Make();
    frame->SetRelation(&table);
    // The changed name shows that the load takes the name from the field, while its place in the
    // order comes from the kind: ADD_EMPLOYEE stands fourth, where EMPLOYEE_I would be.
    frame->NameEdit(pkInsert)->setText(QStringLiteral("ADD_EMPLOYEE"));
    frame->SyncSchema();
    QStringList order;
    for (const auto& [name, type] : schema.Loaded) order << name;
    EXPECT_EQ(order, (QStringList{"EMPLOYEE_S", "EMPLOYEE_U", "EMPLOYEE_D", "ADD_EMPLOYEE", "EMPLOYEE_IU"}));
}

TEST_F(SUIDTest, AClearedNameBringsBackTheTemplateNameATypedOneIsKept) {
    table.Add(new TColumnDouble(QStringLiteral("A"), dtInt32, QStringLiteral("INTEGER")));
    auto frame = Make();
    frame->SetRelation(&table);
    frame->show();
    QLineEdit* edit = frame->NameEdit(pkSelect);
    edit->setFocus();
    // With the whole text selected, typing replaces the template name instead of being inserted
    // into it.
    edit->selectAll();
    TypeText(edit, QStringLiteral("GET_STAFF"));
    EXPECT_EQ(frame->GetProcName(pkSelect), QLatin1String("GET_STAFF"));
    // A typed name regenerates the source, so the memo and the title in the script agree with the
    // field.
    EXPECT_EQ(frame->Memo(pkSelect)->text(), QLatin1String("CREATE PROCEDURE GET_STAFF /* select A */"));
    EXPECT_EQ(frame->GetScript()->Get(0)->Title, QLatin1String("GET_STAFF"));
    // An empty field is not taken as an empty name: GetProcName falls back to the template name,
    // and the source is generated again with it.
    edit->clear();
    EXPECT_EQ(frame->GetProcName(pkSelect), QLatin1String("EMPLOYEE_S"));
    EXPECT_EQ(frame->Memo(pkSelect)->text(), QLatin1String("CREATE PROCEDURE EMPLOYEE_S /* select A */"));
}

TEST_F(SUIDTest, UpperCaseFollowsTheServerAndTheRegistrationOption) {
    // Names go to upper case when the server has no mixed case, whatever the option says, or when
    // the option is "1". With mixed case an empty option counts like "0".
    const struct {
        bool mixedCase;
        const char* option;
        bool upper;
    } cases[] = {{false, "0", true}, {false, "", true}, {false, "1", true}, {true, "1", true}, {true, "0", false},
                 {true, "", false}};
    for (const auto& c : cases) {
        // Both settings are in place before the frame is made, and each case gets a new frame, so
        // no case inherits a name field from the one before.
        schema.Options.MixedCase = c.mixedCase;
        schema.SetUpperCaseOption(QLatin1String(c.option));
        auto frame = Make();
        EXPECT_EQ(frame->NamesUpperCase(), c.upper) << c.mixedCase << " " << c.option;
        frame->show();
        // No relation has been set, so the name field has to work on its own. The letter outside
        // ASCII must come through in both modes.
        TypeText(frame->NameEdit(pkDelete), QStringLiteral("drop_Äny"));
        EXPECT_EQ(frame->NameEdit(pkDelete)->text(), c.upper ? QStringLiteral("DROP_ÄNY") : QStringLiteral("drop_Äny"));
        // The limit of 31 characters holds with and without upper case.
        EXPECT_EQ(frame->NameEdit(pkDelete)->maxLength(), 31);
    }
}

TEST_F(SUIDTest, TickingInsertShowsActivatesAndRegeneratesItsTab) {
    table.Add(new TColumnDouble(QStringLiteral("A"), dtInt32, QStringLiteral("INTEGER")));
    auto frame = Make();
    frame->SetRelation(&table);
    EXPECT_EQ(frame->pcMain->currentIndex(), pkSelect);
    frame->ProcedureCheckBox(pkInsert)->setChecked(false);
    EXPECT_FALSE(frame->pcMain->isTabVisible(pkInsert));
    // Read after the unticking, so that the difference below counts only what the ticking causes.
    const int before = frame->Generated[pkInsert];
    frame->ProcedureCheckBox(pkInsert)->setChecked(true);
    EXPECT_TRUE(frame->pcMain->isTabVisible(pkInsert));
    EXPECT_EQ(frame->pcMain->currentIndex(), pkInsert);
    // Exactly one more generation: a second one would mean that showing or activating the tab
    // triggers its own.
    EXPECT_EQ(frame->Generated[pkInsert], before + 1);
    // another procedure's tab is shown and activated, not regenerated
    frame->ProcedureCheckBox(pkDelete)->setChecked(false);
    const int deletes = frame->Generated[pkDelete];
    frame->ProcedureCheckBox(pkDelete)->setChecked(true);
    EXPECT_EQ(frame->pcMain->currentIndex(), pkDelete);
    EXPECT_EQ(frame->Generated[pkDelete], deletes);
}

TEST_F(SUIDTest, ColumnNamesWithQuotesAndNonAsciiLettersReachGridAndSourcesUnchanged) {
    // Contains double quotes, an apostrophe, a blank and letters outside ASCII, which would reveal
    // any quoting, trimming or change of encoding on the way.
    const QString odd = QStringLiteral("\"Größe\" d'été");
    table.Add(new TColumnDouble(odd, dtVarChar, QStringLiteral("VARCHAR(10) CHARACTER SET UTF8")));
    auto frame = Make();
    frame->SetRelation(&table);
    // Delete is left out because it has no grid. The column is neither key nor computed, so it
    // stands in row 0 of the other four.
    for (int kind : {pkSelect, pkUpdate, pkInsert, pkInsertUpdate}) {
        EXPECT_EQ(frame->Grid(kind)->item(0, 1)->text(), odd) << kind;
        EXPECT_EQ(frame->CheckedColumns(kind).value(0)->GetName(), odd) << kind;
        EXPECT_TRUE(frame->Memo(kind)->text().contains(odd)) << kind;
    }
}

TEST_F(SUIDTest, AFrameWithoutItsSourcesRaisesTheAbstractError) {
    // Uses the base frame itself, without the sources that TTestSUIDFrame supplies.
    std::unique_ptr<TfrmIBSCreateSUIDFrame> base(KLR_CreateForm<TfrmIBSCreateSUIDFrame>(nullptr, &schema));
    table.Add(new TColumnDouble(QStringLiteral("A"), dtInt32, QStringLiteral("INTEGER")));
    // SetRelation generates the sources at once, so the error appears here and not at a later
    // click.
    EXPECT_THROW(base->SetRelation(&table), EAbstractError);
}
