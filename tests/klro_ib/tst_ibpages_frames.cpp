// The InterBase table editor's pages as the window drives them, offscreen with the scripted
// prompter, on module objects without a server: the columns page (attach, enable, commands,
// drop-downs, navigator drops), the options page, the index page and the two list pages.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "IBRelationsSupport.h"
#include "IBTablesSupport.h"
#include "IBTypesSupport.h"
#include "KGuardedApplication.h"
#include "WidgetFixture.h"
#include "fMessage.h"
#include "fEditComputedBy.h"
#include "fIBEditorIndexFrame.h"
#include "fIBEditorSubObjectListFrames.h"
#include "fIBEditorTableFrame.h"
#include "fIBEditorTableOptionsFrame.h"
#include "uDSAMessage.h"
#include "uEditorDropTexts.h"
#include "uIBColumnGridView.h"
#include "uIBColumnTransferTrees.h"
#include "uIBColumnTreeModel.h"
#include "uIBSIndex.h"
#include "uIBSTable.h"
#include "uIBSTrigger.h"
#include "uIBTableColumnModel.h"
#include "uIBTableGridDelegate.h"
#include <QtWidgets/QHeaderView>
#include "uIBTableDropDowns.h"
#include "uKLR_InterfaceList.h"

#include "KlrQStringPrint.h"

using namespace ibtypes;

namespace {

// A schema of another server type, for drops that must be refused
class TOtherTypeSchema : public TIBSDatabase {
public:
    // Only the reported type differs; everything else is an InterBase schema, so a refusal can
    // come from nothing but this answer.
    TKLR_SchemaType GetSchemaType() override { return stMySQL; }
};

// Gives the names in the table's own order, which lets a test tell a real move from one that is
// only displayed.
QStringList ColumnNames(IKLR_Table* t) {
    QStringList out;
    for (int i = 0; i < t->GetColumns()->Count(); ++i) out << t->GetColumns()->Get(i)->GetName();
    return out;
}

// The cast gives null when the column is not a TIBSField, and the tests use the result unchecked,
// so call it only with InterBase columns and an index inside the list.
TIBSField* Col(IKLR_Table* t, int i) { return dynamic_cast<TIBSField*>(t->GetColumns()->Get(i)->GetImplementor()); }

class IBPageFrames : public WidgetTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the settings and the language texts are put into
        // what it provides.
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        // The description setting starts at "1", which
        // TheDescriptionToggleHidesThePanelAndIsRemembered needs to find the panel visible on its
        // first page.
        settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3005, "1"),
                           SettingValue("TableEditorShowColumnDescription", 3000, 3001, "1"),
                           SettingValue("TableEditorColorGrid1", 3000, 3002, "$00FFFFFF"),
                           SettingValue("TableEditorColorGrid2", 3000, 3003, "$00E0FFFF"),
                           SettingValue("TableEditorColorGrid3", 3000, 3004, "clNavy")});
        // The list pages build their questions from these patterns, for example "Drop index IX_T?"
        // out of the pattern with two places. IBTriggerList replaces them with the shipped
        // language file.
        Language(QStringLiteral("[EditorPages]\ntext.editor.cancelcreation='Cancel the new %s?'\n"
                                "text.editor.dropobject='Drop %s %s?'\ntext.objecttype.Index='index'\n"
                                "text.objecttype.constraint='constraint'\n"));
    }
    // A table with V VARCHAR(20), B BLOB, K INTEGER in the primary key, X computed; new, or
    // loaded as after its creation
    std::unique_ptr<TIBSTable> MakeTable(TIBSDatabase* schema, bool existing, const QString& name = QStringLiteral("T")) {
        // For an existing table each column is filled between Loading and Loaded, and the table's
        // own Loaded comes last. Setters called after that would count as changes, and the tests
        // that expect a clean table would fail.
        auto t = std::make_unique<TIBSTable>();
        t->SetSchema(schema);
        t->New();
        t->SetName(name);
        auto add = [&](const QString& column, auto&& shape) {
            auto* f = new TIBSField;
            if (existing) f->Loading();
            else f->New();
            f->SetRelation(t.get());
            f->SetName(column);
            shape(f);
            // The count is taken before the column is added, so the positions run 0, 1, 2, 3 for
            // V, B, K, X.
            f->SetPosition(t->GetColumns()->Count());
            if (existing) f->Loaded();
            t->AddColumn(f);
        };
        add("V", [](TIBSField* f) {
            f->SetDatatype(dtVarChar);
            f->SetLength("20");
        });
        add("B", [](TIBSField* f) { f->SetDatatype(dtBLOB); });
        // Row 2 is the key column, which the delete test counts on; it also needs NOT NULL set
        // along with the key.
        add("K", [](TIBSField* f) {
            f->SetDatatype(dtInt32);
            f->SetNotNULL(true);
            f->SetPrimaryKey(true);
        });
        // The only computed column: the index page must leave it out, and a dropped table must
        // bring its expression along.
        add("X", [](TIBSField* f) {
            f->SetDatatype(dtInt32);
            f->SetComputedBy("(K * 2)");
        });
        if (existing) t->Loaded();
        return t;
    }
    std::unique_ptr<TfrmIBEditorTableFrame> TablePage(TIBSDatabase* schema) {
        return std::unique_ptr<TfrmIBEditorTableFrame>(KLR_CreateForm<TfrmIBEditorTableFrame>(nullptr, schema));
    }
    // The order the window uses: attach, fill, then enable. Attaching alone is not enough, as a
    // table without columns leaves the page disabled until the other two have run.
    void Show(TfrmIBEditorTableFrame* page, IKLR_Table* table) {
        page->AttachObject(table);
        page->ObjectToGUI();
        page->EnableGUI();
    }
    klrtest::TempDir home{true};
};

// ---------------------------------------------------------------------------------------------
// The columns page

TEST_F(IBPageFrames, ATableWithoutColumnsDisablesThePageUntilTheWindowShowsIt) {
    auto s = Schema(v75);
    auto page = TablePage(s.get());
    TIBSTable empty;
    empty.SetSchema(s.get());
    empty.New();
    page->AttachObject(&empty);
    // Checked between attaching and filling, the only moment at which the disabled state can be
    // seen.
    EXPECT_FALSE(page->tsgTable->isEnabled());
    EXPECT_FALSE(page->aAddColumn->isEnabled());
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_TRUE(page->tsgTable->isEnabled());
    EXPECT_TRUE(page->aAddColumn->isEnabled());
    EXPECT_EQ(page->Model()->rowCount(), 0);
    // The page was made before the table and so outlives it at the end of the test; detaching
    // keeps it from holding a pointer to a destroyed table. The other tests end this way for the
    // same reason.
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, TheMoveActionsNeedInterBase6AndTheNameMaskFollowsTheDatabase) {
    struct Case {
        TVersion version;
        TDialect dialect;
        TODS ods;
        bool firebird;
        bool moves;
        const char* mask;
    };
    // Each row after the first changes one thing that matters: an older server with an older disk
    // structure loses the move actions and the long names, dialect 1 brings upper case, and
    // Firebird brings the short mask but keeps the moves.
    const Case cases[] = {
        {v75, d3, ods112, false, true, "maskIB7Identifier63"},
        {v5, d3, ods10, false, false, "maskIB6Identifier31"},
        {v75, d1, ods112, false, true, "maskIB7Identifier63Upper"},
        {v75, d3, ods112, true, true, "maskIB6Identifier31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto s = Schema(c.version, c.dialect, c.ods, c.firebird);
        auto t = MakeTable(s.get(), true);
        auto page = TablePage(s.get());
        Show(page.get(), t.get());
        EXPECT_EQ(page->aColumnUp->isEnabled(), c.moves);
        EXPECT_EQ(page->aColumnDown->isEnabled(), c.moves);
        EXPECT_TRUE(page->aAddColumn->isEnabled());
        // The mask is read from the grid's delegate, so this also shows that the page passes the
        // database's facts on to the cell editors.
        EXPECT_EQ(page->Delegate()->NameMask(), QString::fromLatin1(c.mask));
        page->AttachObject(nullptr);
    }
}

TEST_F(IBPageFrames, ShowingALoadedTableLeavesItCleanAndTheGridShowsEveryColumn) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    page->resize(900, 400);
    page->show();
    // Lets the events of showing and resizing run before the views are asked about hidden columns
    // and row height.
    QTest::qWait(10);
    EXPECT_EQ(page->Model()->rowCount(), 4);
    // Model columns count from 0 and the grid's column numbers from 1, so 2 is the name, grid
    // column 3.
    EXPECT_EQ(page->Model()->index(0, 2).data().toString(), "V");
    // The frozen view holds the first four columns, the other the rest
    EXPECT_FALSE(page->tsgFixed->isColumnHidden(2));
    // The two views share one model and hide opposite parts of it: what the frozen one shows the
    // scrolling one hides, so no column appears twice.
    EXPECT_TRUE(page->tsgFixed->isColumnHidden(4));
    EXPECT_TRUE(page->tsgTable->isColumnHidden(2));
    EXPECT_TRUE(page->tsgTable->isColumnHidden(13));  // "Unique"
    EXPECT_EQ(page->tsgTable->verticalHeader()->defaultSectionSize(), 17);
    // This is the moment at which pending edits would be written back. Nothing was edited, so
    // neither the columns nor the table may become changed merely by being shown.
    page->BeforeSave();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Col(t.get(), i)->IsClean()) << i;
    EXPECT_TRUE(t->IsClean());
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, DeletingColumnsRefusesTheLastAndTheKeyAndAsksOnlyForColumnsOnTheServer) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());

    // The key column: refused before any question
    page->SetCurrentRow(2);
    // No answer is queued, since this is a notice and not a question.
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Can't delete Primary Key field - drop the Primary Key first.");
    EXPECT_EQ(t->GetColumns()->Count(), 4);

    // A column on the server: asked, with the name in quotes; No keeps it
    prompter.Clear();
    // Answers are queued before the call that asks, because the prompt is answered inside
    // DeleteColumn.
    prompter.Push(mrNo);
    page->SetCurrentRow(0);
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Column \"V\" isn't new! Are you sure you want to delete it?");
    // Compared as a whole set, so an added Cancel button would fail here.
    EXPECT_TRUE(prompter.Requests()[0].buttons == (mbYes | mbNo));
    EXPECT_EQ(t->GetColumns()->Count(), 4);
    // Yes, kept for good: the next one is not asked
    prompter.Clear();
    // The third argument stands for the ticked "don't ask again", which the check on the
    // suppressed key below confirms. Row 0 is still current after the No, so V is the column that
    // goes.
    prompter.Push(mrYes, QString(), true);
    page->DeleteColumn();
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"B", "K", "X"}));
    EXPECT_TRUE(DSAIsSuppressed(QStringLiteral("editor.table.dropfield"), mrNo));
    EXPECT_EQ(page->Model()->rowCount(), 3);

    // A new column: nothing asked
    prompter.Clear();
    page->AddColumn();
    EXPECT_EQ(page->Model()->rowCount(), 4);
    // The new column becomes the current row, so the following DeleteColumn works on it without
    // another selection.
    EXPECT_EQ(page->CurrentRow(), 3);
    page->DeleteColumn();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(t->GetColumns()->Count(), 3);
    page->AttachObject(nullptr);

    // The only column
    auto single = std::make_unique<TIBSTable>();
    single->SetSchema(s.get());
    single->New();
    Show(page.get(), single.get());
    page->AddColumn();
    // The added column is new, yet it is refused: the rule about the last column holds for new
    // columns too.
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Last column can't be deleted.");
    EXPECT_EQ(single->GetColumns()->Count(), 1);
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, AddedColumnsAreNewAtTheEndWithTheNextPosition) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    // Read before adding, as the new column would raise it.
    const int highest = t->FieldList()->GetHighestPosition();
    page->AddColumn();
    ASSERT_EQ(t->GetColumns()->Count(), 5);
    TIBSField* added = Col(t.get(), 4);
    EXPECT_TRUE(added->IsNew());
    // Compared with the highest position and not with the count, since positions may have gaps
    // after deletions.
    EXPECT_GT(added->GetPosition(), highest);
    EXPECT_EQ(page->CurrentColumn(), added);
    EXPECT_TRUE(page->Model()->flags(page->Model()->index(4, 2)) & Qt::ItemIsEditable);
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, MovingKeepsTheColumnCurrentAndStopsAtTheEnds) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    page->SetCurrentRow(0);
    // V is already at the top, so the call does nothing and raises nothing.
    page->MoveColumnUp();
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"V", "B", "K", "X"}));
    page->MoveColumnDown();
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"B", "V", "K", "X"}));
    // The selection follows the column and not the row number: V moved from row 0 to row 1 and is
    // still the current one. Repeated moves depend on this.
    EXPECT_EQ(page->CurrentColumn()->GetName(), "V");
    page->SetCurrentRow(3);
    page->MoveColumnDown();
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"B", "V", "K", "X"}));
    // After the refused move down, X is still current in row 3, so one step up swaps it with K.
    page->MoveColumnUp();
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"B", "V", "X", "K"}));
    EXPECT_EQ(page->CurrentColumn()->GetName(), "X");
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, SortingByNameShowsRowsInOrderButNeverReordersTheTable) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    // Reads the names through the model, which is what the user sees, while ColumnNames reads the
    // table itself.
    auto shown = [&] {
        QStringList out;
        for (int r = 0; r < page->Model()->rowCount(); ++r) out << page->Model()->index(r, 2).data().toString();
        return out;
    };
    page->CycleNameOrder();
    EXPECT_EQ(shown(), (QStringList{"B", "K", "V", "X"}));
    page->CycleNameOrder();
    EXPECT_EQ(shown(), (QStringList{"X", "V", "K", "B"}));
    // The third step returns to the table's own order, so the cycle has three states: table,
    // ascending, descending.
    page->CycleNameOrder();
    EXPECT_EQ(shown(), (QStringList{"V", "B", "K", "X"}));
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"V", "B", "K", "X"}));
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, TheComputedByDialogStartsWithBracketsAndTheUntouchedTextChangesNothing) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), false);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    page->AddColumn();
    TIBSField* added = page->CurrentColumn();
    added->SetDatatype(dtInt32);
    QString offered;
    int caret = -1;
    QString typed;
    // The handler holds the locals by reference, so the one handler serves both runs: typed is
    // empty in the first and filled before the second.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        auto* d = qobject_cast<TfrmEditComputedBy*>(r.dialog);
        if (!d) return a;
        // Text and caret are noted before anything is typed into the dialog, so they show what the
        // user is offered.
        offered = d->memText->toPlainText();
        caret = d->memText->textCursor().position();
        if (!typed.isEmpty()) d->SetComputedByText(typed);
        a.result = mrOk;
        return a;
    });
    // OK was pressed, but the text is still the offered pair of brackets, which counts as no
    // change: the call returns false and no empty expression reaches the column.
    EXPECT_FALSE(page->EditComputedBy(page->CurrentRow()));
    EXPECT_EQ(offered, "(  )");
    // Position 2 lies between the two blanks, so typing starts inside the brackets.
    EXPECT_EQ(caret, 2);
    EXPECT_EQ(added->GetComputedBy(), QString());
    typed = QStringLiteral("(K + 1)");
    EXPECT_TRUE(page->EditComputedBy(page->CurrentRow()));
    EXPECT_EQ(added->GetComputedBy(), "(K + 1)");
    // A loaded plain column that is not computed gets no dialog
    auto loaded = MakeTable(s.get(), true, QStringLiteral("L"));
    Show(page.get(), loaded.get());
    prompter.Clear();
    EXPECT_FALSE(page->EditComputedBy(0));
    EXPECT_EQ(prompter.Count(), 0);
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, CancellingTheDuplicateDialogLeavesTheTableAsItWas) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    page->SetCurrentRow(0);
    // Answers Cancel to whatever dialog comes up, so the check does not depend on how many there
    // are.
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrCancel;
        return a;
    });
    page->DuplicateColumn();
    EXPECT_GE(prompter.Count(), 1);
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"V", "B", "K", "X"}));
    // The clean state matters beside the names: a copy added and taken out again would leave the
    // same names but a changed table.
    EXPECT_TRUE(t->IsClean());
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, TheDescriptionToggleHidesThePanelAndIsRemembered) {
    auto s = Schema(v75);
    {
        auto page = TablePage(s.get());
        // A child widget counts as visible only when its window is shown, so without this the
        // check would fail even with the panel switched on.
        page->show();
        EXPECT_TRUE(page->pnlColumnDescription->isVisible());
        page->aToggleDescription->trigger();
        EXPECT_FALSE(page->pnlColumnDescription->isVisible());
        // The setting is written by the toggle itself, while the page is still open.
        EXPECT_EQ(Settings().GetSettingByName("TableEditorShowColumnDescription").GetAsString(), "0");
    }
    auto page = TablePage(s.get());
    page->show();
    EXPECT_FALSE(page->pnlColumnDescription->isVisible());
    EXPECT_FALSE(page->aToggleDescription->isChecked());
}

TEST_F(IBPageFrames, TheSubtypeDropDownHasItsTwoRows) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), false);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    // Starts at a value the call is not expected to give, so the -1 below proves that it was
    // written and means that no row is current.
    int current = -2;
    const TIBDropDownRows subtypes = page->DropDownRows(1, IBTableGrid::colSubtype, &current);
    ASSERT_EQ(subtypes.Rows.size(), 2u);
    EXPECT_EQ(subtypes.CellText(1), "1");
    EXPECT_EQ(current, -1);
    // Cells without a drop-down list nothing
    EXPECT_TRUE(page->DropDownRows(0, IBTableGrid::colName, &current).Rows.empty());
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, DroppingATableAddsAllItsColumnsInOrderAndAnotherServerTypeIsRefused) {
    auto s = Schema(v75);
    auto target = MakeTable(s.get(), false, QStringLiteral("TARGET"));
    auto source = MakeTable(s.get(), true, QStringLiteral("SOURCE"));
    auto page = TablePage(s.get());
    Show(page.get(), target.get());
    TDragNavNode node;
    node.Object = source.get();
    page->DropNavigatorNode(node);
    // Names already present are neither skipped nor changed, so each of the four stands twice;
    // sorting that out is left to the user.
    EXPECT_EQ(ColumnNames(target.get()), (QStringList{"V", "B", "K", "X", "V", "B", "K", "X"}));
    TIBSField* copy = Col(target.get(), 4);
    // The copy is new although its source was loaded as existing, so it will be added to the
    // target table.
    EXPECT_TRUE(copy->IsNew());
    EXPECT_EQ(copy->GetLength(), "20");
    EXPECT_EQ(Col(target.get(), 7)->GetComputedBy(), "(K * 2)");
    EXPECT_EQ(prompter.Count(), 0);

    // Declared before the table that uses it, so it is released after that table.
    std::unique_ptr<TOtherTypeSchema, FreeSchema> other(new TOtherTypeSchema);
    auto foreign = MakeTable(other.get(), true, QStringLiteral("FOREIGN"));
    TDragNavNode column;
    // A single column is dragged this time, which shows that the type check does not depend on
    // dropping a whole table.
    column.Object = foreign->GetColumns()->Get(0);
    page->DropNavigatorNode(column);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "The source is not of the same database type.");
    EXPECT_EQ(target->GetColumns()->Count(), 8);
    page->AttachObject(nullptr);
}

TEST_F(IBPageFrames, ARefusedTypeInTheGridReachesTheUserAndTheColumnKeepsItsType) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), false);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    // The constants count grid columns from 1 and the model from 0, hence the minus one.
    const QModelIndex type = page->Model()->index(0, IBTableGrid::colType - 1);
    QString refusal;
    try {
        // Called directly, the refusal reaches the caller as an exception; its text is kept to
        // look for in the message shown later.
        page->Model()->setData(type, QStringLiteral("NO_SUCH_DOMAIN"));
    } catch (const Exception& e) {
        refusal = e.Message();
    }
    // Must stop the test here: an empty text is contained in any message, so the check further
    // down would then prove nothing.
    ASSERT_FALSE(refusal.isEmpty()) << "the type is refused";
    EXPECT_EQ(Col(t.get(), 0)->GetDatatype(), dtVarChar);
    // Raised while an event is handled, as a grid edit is: the program's application shows the
    // message and goes on
    auto* app = qobject_cast<KGuardedApplication*>(QCoreApplication::instance());
    // The test program has to run on the guarded application, or there would be nothing to catch
    // the exception in the event loop.
    ASSERT_NE(app, nullptr);
    // Taken as a starting value because the application is shared with the other tests and may
    // have caught something before.
    const int caught = app->CaughtCount();
    QStringList shown;
    prompter.SetHandler([&](const KPromptRequest& r) {
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown << m->RowsText();
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    // Queued so that the call runs from the event loop inside processEvents, where the application
    // catches the exception. Invoked directly it would be thrown into the test again.
    QMetaObject::invokeMethod(
        page.get(), [&] { page->Model()->setData(type, QStringLiteral("NO_SUCH_DOMAIN")); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->CaughtCount(), caught + 1);
    EXPECT_TRUE(shown.join('|').contains(refusal)) << shown.join('|').toStdString();
    EXPECT_EQ(Col(t.get(), 0)->GetDatatype(), dtVarChar);
    // Removes the handler, which refers to a local of this test.
    prompter.SetHandler(nullptr);
    // The separator row of the type list changes nothing
    EXPECT_FALSE(page->Model()->setData(type, QStringLiteral("----------")));
    EXPECT_EQ(Col(t.get(), 0)->GetDatatype(), dtVarChar);
    page->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The options page

TEST_F(IBPageFrames, OptionsShowTheKindAndLetOnlyNewTablesChangeIt) {
    auto s = Schema(v75, d3, ods112);
    std::unique_ptr<TfrmIBEditorTableOptionsFrame> page(KLR_CreateForm<TfrmIBEditorTableOptionsFrame>(nullptr, s.get()));

    // An external-file table on the server: shown, and no kind can be changed
    TIBSTable external;
    external.SetSchema(s.get());
    // Set up between Loading and Loaded, so the table counts as stored and clean, which makes its
    // kind read-only.
    external.Loading();
    external.SetName(QStringLiteral("EXT"));
    external.SetExternalFile(QStringLiteral("/data/ext.dat"));
    external.Loaded();
    page->AttachObject(&external);
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_TRUE(page->cbExternalFile->isChecked());
    EXPECT_EQ(page->edExternalFilename->text(), "/data/ext.dat");
    EXPECT_TRUE(page->KindReadOnly());
    EXPECT_FALSE(page->cbTempTableOnCommitBehaviour->isEnabled());
    // Sends real mouse events, as a user would. The chosen kind, the file name and the clean state
    // all have to survive them.
    QTest::mouseClick(page->cbTableNormal, Qt::LeftButton);
    EXPECT_TRUE(page->cbExternalFile->isChecked());
    EXPECT_EQ(external.GetExternalFile(), "/data/ext.dat");
    EXPECT_TRUE(external.IsClean());

    // A new table: external to normal empties the file name in the table
    TIBSTable fresh;
    fresh.SetSchema(s.get());
    fresh.New();
    page->AttachObject(&fresh);
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_FALSE(page->KindReadOnly());
    // On a new table the same choice is free, and what is typed into the file name reaches the
    // table at once, without a save step.
    page->cbExternalFile->click();
    page->edExternalFilename->setText(QStringLiteral("x.dat"));
    EXPECT_EQ(fresh.GetExternalFile(), "x.dat");
    page->cbTableNormal->click();
    EXPECT_EQ(fresh.GetExternalFile(), QString());
    EXPECT_EQ(page->edExternalFilename->text(), QString());
    // The empty field is also locked, so a normal table cannot pick up a file name by typing.
    EXPECT_TRUE(page->edExternalFilename->isReadOnly());
    // Temporary: the commit drop-down only for a new temporary table
    page->cbTemporaryTable->click();
    EXPECT_EQ(fresh.GetTableType(), tabGlobalTemporary);
    // Run again because the kind has changed since the last call and the state of the commit
    // drop-down depends on the kind.
    page->EnableGUI();
    EXPECT_TRUE(page->cbTempTableOnCommitBehaviour->isEnabled());
    // Choosing the entry writes to the table straight away; index 2 stands for preserving the
    // rows.
    page->cbTempTableOnCommitBehaviour->setCurrentIndex(2);
    EXPECT_EQ(fresh.GetTempOnCommitBehaviour(), tcbPreserveRows);
    page->edPKName->setText(QStringLiteral("PK_FRESH"));
    EXPECT_EQ(fresh.GetPrimaryKeyName(), "PK_FRESH");
    page->AttachObject(nullptr);

    // Before on-disk structure 11.2 there are no temporary tables
    auto old = Schema(v75, d3, ods10);
    // A page of its own, made with the older schema.
    std::unique_ptr<TfrmIBEditorTableOptionsFrame> oldPage(KLR_CreateForm<TfrmIBEditorTableOptionsFrame>(nullptr, old.get()));
    TIBSTable oldTable;
    oldTable.SetSchema(old.get());
    oldTable.New();
    oldPage->AttachObject(&oldTable);
    oldPage->ObjectToGUI();
    oldPage->EnableGUI();
    EXPECT_FALSE(oldPage->cbTemporaryTable->isEnabled());
    EXPECT_TRUE(oldPage->cbTableNormal->isEnabled());
    oldPage->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The index page

class IBIndexPage : public IBPageFrames {
protected:
    // The index keeps its columns by name, in the order given. With existing left at true it is
    // filled between Loading and Loaded and starts clean, so a later change can only come from the
    // page.
    std::unique_ptr<TIBSIndex> MakeIndex(TIBSTable* table, const QStringList& columns, bool existing = true) {
        auto index = std::make_unique<TIBSIndex>();
        index->SetSchema(table->GetSchema());
        if (existing) index->Loading();
        else index->New();
        index->SetName(QStringLiteral("IX_T"));
        index->SetRelation(table);
        index->SetColumnNames(KStringList(columns));
        if (existing) index->Loaded();
        return index;
    }
    // Asks the model for the column objects, not for the displayed text, so the check does not
    // depend on how a row is drawn.
    QStringList Names(TIBColumnTreeModel* model) {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) out << model->ColumnAt(r)->GetName();
        return out;
    }
};

TEST_F(IBIndexPage, TheIndexedSideKeepsIndexOrderAndTheAvailableSideTheTableOrderWithoutComputedColumns) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto index = MakeIndex(t.get(), {"K", "V"});
    std::unique_ptr<TfrmIBEditorIndexFrame> page(KLR_CreateForm<TfrmIBEditorIndexFrame>(nullptr, s.get()));
    // The table goes first and the index second, as the index's columns are split against those
    // the table offers.
    page->AttachObject(t.get());
    page->AttachSubObject(index.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // K stands before V, the reverse of the table, because the order of an index's columns is part
    // of its meaning.
    EXPECT_EQ(Names(page->Trees->ChosenModel), (QStringList{"K", "V"}));
    EXPECT_EQ(Names(page->Trees->AvailableModel), QStringList{"B"});  // X is computed
    // Filling the two sides must not write the column names back into the index.
    EXPECT_TRUE(index->IsClean());

    // A removed column goes to the end of the available side
    page->Trees->Chosen->setCurrentIndex(page->Trees->ChosenModel->index(0, 0));
    page->Trees->Remove();
    EXPECT_EQ(Names(page->Trees->AvailableModel), (QStringList{"B", "K"}));
    // Each move changes the index at once, so the page has nothing to collect afterwards.
    EXPECT_EQ(index->GetColumnNames()->Lines(), QStringList{"V"});
    // Enter released on the available side adds
    page->Trees->Available->setCurrentIndex(page->Trees->AvailableModel->index(0, 0));
    // Only the release is sent, without a press, which shows that the release is what adds the
    // column.
    QTest::keyRelease(page->Trees->Available, Qt::Key_Return);
    EXPECT_EQ(index->GetColumnNames()->Lines(), (QStringList{"V", "B"}));
    page->Trees->RemoveAll();
    EXPECT_TRUE(index->GetColumnNames()->Lines().isEmpty());
    // The index held V, B and is emptied from its end, so B goes behind K first and V follows.
    EXPECT_EQ(Names(page->Trees->AvailableModel), (QStringList{"K", "B", "V"}));

    page->cbSortOrder->setCurrentIndex(1);
    // Qt sends activated only when a user picks an entry, not when the index is set in code, so
    // the test sends it itself.
    emit page->cbSortOrder->activated(1);
    EXPECT_EQ(index->GetSortOrder(), soDescending);
    page->cbActive->click();
    // Compared with the box and not with a fixed value, so it holds whichever state the box had
    // before the click.
    EXPECT_EQ(index->GetActive(), page->cbActive->isChecked());
}

TEST_F(IBIndexPage, AnIndexColumnTheTableNoLongerOffersLeavesTheIndexWhenShown) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    auto index = MakeIndex(t.get(), {"V", "B"});
    index->GetColumns();  // resolved while the column exists
    std::unique_ptr<TfrmIBEditorIndexFrame> page(KLR_CreateForm<TfrmIBEditorIndexFrame>(nullptr, s.get()));
    // Column 1 is B. The index resolved it earlier and still names it, which is the state this
    // test is about.
    t->RemoveColumn(Col(t.get(), 1));
    page->AttachObject(t.get());
    page->AttachSubObject(index.get());
    // Showing the index is what takes the lost column out of it: the index itself changes here,
    // not only the view.
    page->ObjectToGUI();
    EXPECT_EQ(index->GetColumnNames()->Lines(), QStringList{"V"});
    EXPECT_EQ(Names(page->Trees->ChosenModel), QStringList{"V"});
    // Without a table the page must lock its controls, although the index was attached separately.
    page->AttachObject(nullptr);
    EXPECT_FALSE(page->cbActive->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// The list pages

TEST_F(IBIndexPage, TheIndexListMarksNewItemsBoldAndStrikesOutDroppedOnes) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    TKLR_InterfaceList working(otIndex);
    // Released from its smart pointer, because the items in the list are ended by DestroyItems at
    // the end of the test.
    auto* loaded = MakeIndex(t.get(), {"K"}).release();
    auto* fresh = MakeIndex(t.get(), {"V", "B"}, false).release();
    fresh->SetName(QStringLiteral("IX_NEW"));
    fresh->SetActive(true);
    fresh->SetSortOrder(soDescending);
    working.Add(loaded);
    std::unique_ptr<TfrmIBEditorIndexListFrame> page(KLR_CreateForm<TfrmIBEditorIndexListFrame>(nullptr));
    std::vector<IKLR_BaseInterface*> changes;
    page->OnListItemChange = [&](QObject*, IKLR_BaseInterface* item) { changes.push_back(item); };
    page->AttachList(&working);
    page->ObjectsToGUI();
    working.Add(fresh);
    // The item is put into the list first and then announced to the page. NewItem also makes its
    // row current, so the drop below needs no FocusItem.
    page->NewItem(fresh);
    QTreeWidget* tree = page->vtIndices();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* row = tree->topLevelItem(1);
    EXPECT_EQ(row->text(1), "Y");
    EXPECT_EQ(row->text(3), "DESC");
    EXPECT_EQ(row->text(4), fresh->GetColumnList());
    EXPECT_TRUE(row->font(0).bold());
    // The bold font is checked on both rows, so it marks the new item and is not just the font of
    // the tree.
    EXPECT_FALSE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(tree->headerItem()->text(0), "Index");

    // The new one: the cancel question, then gone from tree and list
    prompter.Push(mrYes);
    page->DropSelectedItem();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Cancel the new index?");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    // The pointer to the new index is not used again from here on, as it has left the list.
    EXPECT_EQ(working.Count(), 1);
    ASSERT_FALSE(changes.empty());
    // The last report carries null in place of the item that has just gone, so a receiver has to
    // cope with null.
    EXPECT_EQ(changes.back(), nullptr);

    // The loaded one: the drop question, and only struck out
    page->FocusItem(loaded);
    prompter.Clear();
    prompter.Push(mrYes);
    page->DropSelectedItem();
    EXPECT_EQ(prompter.Requests()[0].text, "Drop index IX_T?");
    EXPECT_TRUE(loaded->IsMarkedForDeletion());
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).strikeOut());
    // Marking for deletion leaves the row in place; taking it out is this separate step.
    page->DeleteItem(loaded);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    working.DestroyItems();
}

TEST_F(IBIndexPage, TheConstraintListShowsKindsAndColumnsAndRenamesOnlyNewItemsOnDoubleClick) {
    auto s = Schema(v75);
    auto t = MakeTable(s.get(), true);
    TKLR_InterfaceList working(otConstraint);
    auto fk = ibrel::Constraint<TIBSReferentialConstraint>(s.get(), "FK_T", t.get(), QString(), {"V", "B"});
    fk->SetReferredColumnNames(KStringList(QStringList{"A", "C"}));
    auto check = ibrel::Constraint<TIBSCheckConstraint>(s.get(), "CK_T", t.get());
    auto fresh = std::make_unique<TIBSUniqueConstraint>();
    fresh->SetSchema(s.get());
    fresh->New();
    fresh->SetName(QStringLiteral("UQ_NEW"));
    fresh->SetRelation(t.get());
    fresh->SetColumnNames(KStringList(QStringList{"K"}));
    // The list only borrows these objects, as their smart pointers own them. That is why the test
    // ends with Clear and not with DestroyItems, which would free them a second time.
    for (IKLR_BaseInterface* c : std::initializer_list<IKLR_BaseInterface*>{fk.get(), check.get(), fresh.get()}) working.Add(c);
    std::unique_ptr<TfrmIBEditorConstraintListFrame> page(KLR_CreateForm<TfrmIBEditorConstraintListFrame>(nullptr));
    std::vector<IKLR_BaseInterface*> doubleClicked;
    page->OnListItemDoubleClick = [&](QObject*, IKLR_BaseInterface* item) { doubleClicked.push_back(item); };
    page->AttachList(&working);
    page->ObjectsToGUI();
    QTreeWidget* tree = page->vtConstraints();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "Foreign Key");
    // The constraint's own columns stand before the arrow and the referred ones after it.
    EXPECT_EQ(tree->topLevelItem(0)->text(2), "V, B -> A, C");
    EXPECT_EQ(tree->topLevelItem(1)->text(1), "Check");
    EXPECT_EQ(tree->topLevelItem(1)->text(2), "N/A");
    EXPECT_EQ(tree->topLevelItem(2)->text(2), "K");

    // The queued answer carries the text the user would type into the name dialog.
    prompter.Push(mrOk, QStringLiteral("UQ_RENAMED"));
    page->FocusItem(fresh.get());
    emit tree->itemDoubleClicked(tree->currentItem(), 0);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].title, "Enter Name");
    EXPECT_EQ(fresh->GetName(), "UQ_RENAMED");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "UQ_RENAMED");
    // For a new item the double click is used up by the renaming and is not passed on to the
    // window.
    EXPECT_TRUE(doubleClicked.empty());
    page->FocusItem(fk.get());
    emit tree->itemDoubleClicked(tree->currentItem(), 0);
    EXPECT_EQ(doubleClicked, std::vector<IKLR_BaseInterface*>{fk.get()});
    // The stored foreign key goes to the callback instead, and the count stays at 1 because no
    // name is asked for.
    EXPECT_EQ(prompter.Count(), 1);
    working.Clear();
}

// ---------------------------------------------------------------------------------------------
// The trigger list, with the texts of the program's own language file

class IBTriggerList : public IBPageFrames {
protected:
    void SetUp() override {
        IBPageFrames::SetUp();
        QFile file(QStringLiteral(KLR_ENG_LNG));
        // A fatal failure here keeps the test body from running, but TearDown still follows, so it
        // has to cope with a schema and table that were never made.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << KLR_ENG_LNG;
        Language(QString::fromUtf8(file.readAll()));
        schema = Schema(v75);
        table = MakeTable(schema.get(), true);
    }
    void TearDown() override {
        // The order matters: the triggers point to the table and the schema, so they go first, and
        // the schema goes last because the table refers to it.
        working.DestroyItems();
        page.reset();
        table.reset();
        schema.reset();
        IBPageFrames::TearDown();
    }
    // A trigger of T, loaded as from the catalogue or new as the window makes one
    TIBSTrigger* Trigger(const QString& name, TKLR_TriggerFireTiming timing, TKLR_TriggerFireOperations operations,
                         bool existing = true, bool active = true, int position = 0) {
        // A plain pointer: once added to working it is ended by TearDown, and a trigger never
        // added needs an owner in the test.
        auto* t = new TIBSTrigger;
        t->SetSchema(schema.get());
        if (existing) t->Loading();
        else t->New();
        t->SetName(name);
        t->SetRelation(table.get());
        t->SetRelationName(table->GetName());
        t->SetActive(active);
        t->SetPosition(position);
        t->SetFireTiming(timing);
        t->SetFireOperations(operations);
        // Comes after every setter, so an existing trigger starts clean and its row is not bold.
        if (existing) t->Loaded();
        return t;
    }
    TfrmIBEditorTriggerListFrame* Page() {
        // Makes a new page each time and has to run before AddNew, Row and ItemOf, which use the
        // page without checking it.
        page.reset(KLR_CreateForm<TfrmIBEditorTriggerListFrame>(nullptr));
        page->OnListItemChange = [this](QObject*, IKLR_BaseInterface* item) { changes.push_back(item); };
        page->AttachList(&working);
        page->ObjectsToGUI();
        return page.get();
    }
    // A new trigger added as the window adds one
    void AddNew(TIBSTrigger* t) {
        working.Add(t);
        page->NewItem(t);
    }
    // Gives null for an index outside the tree, so the tests check the row count first.
    QTreeWidgetItem* Row(int i) { return page->vtTriggers()->topLevelItem(i); }
    IKLR_BaseInterface* ItemOf(QTreeWidgetItem* row) {
        // Finds the object behind a row by focusing each item in turn and looking which row
        // becomes current. This works when two triggers share a name, but it leaves the focus on
        // the item found.
        for (int i = 0; i < working.Count(); ++i) {
            page->FocusItem(working.Get(i));
            if (page->vtTriggers()->currentItem() == row) return working.Get(i);
        }
        return nullptr;
    }

    SchemaPtr schema;
    std::unique_ptr<TIBSTable> table;
    TKLR_InterfaceList working{otTrigger};
    std::unique_ptr<TfrmIBEditorTriggerListFrame> page;
    // The pointers here are compared but never followed, since an item may be gone by the time the
    // list is read.
    std::vector<IKLR_BaseInterface*> changes;
};

TEST_F(IBTriggerList, EachRowShowsNameActivePositionAndTheFirstTimingAndOperation) {
    const struct {
        const char* name;
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        bool active;
        int position;
        // Timing and operation joined by a blank that belongs to the timing: without an operation
        // "After " keeps it, and without a timing "Update" has none in front. For several values
        // the fixed order decides, not the order written: {instead of, after} with {delete,
        // update} gives "After Update".
        const char* type;
    } cases[] = {
        {"TR_BI", {tftBefore}, {tfoInsert}, true, 5, "Before Insert"},
        {"TR_AU", {tftAfter}, {tfoUpdate}, false, 0, "After Update"},
        {"TR_AD", {tftAfter}, {tfoDelete}, true, 32767, "After Delete"},
        {"TR_IOD", {tftInsteadOf}, {tfoDelete}, true, 1, "Instead Of Delete"},
        // Sets of several: the first in the order before, after, instead of / insert, update, delete
        {"TR_BIU", {tftBefore}, {tfoInsert, tfoUpdate}, true, 2, "Before Insert"},
        {"TR_MIX", {tftInsteadOf, tftAfter}, {tfoDelete, tfoUpdate}, true, 3, "After Update"},
        {"TR_ALL", {tftBefore, tftAfter, tftInsteadOf}, {tfoDelete, tfoUpdate, tfoInsert}, true, 4, "Before Insert"},
        // Either part is left out when the trigger has none
        {"TR_NOTIME", {}, {tfoUpdate}, true, 6, "Update"},
        {"TR_NOOP", {tftAfter}, {}, true, 7, "After "},
        {"TR_NONE", {}, {}, true, 8, ""},
    };
    for (const auto& c : cases)
        working.Add(Trigger(QLatin1String(c.name), c.timing, c.operations, true, c.active, c.position));
    Page();
    QTreeWidget* tree = page->vtTriggers();
    EXPECT_EQ(tree->objectName(), "vtTriggers");
    EXPECT_EQ(page->objectName(), "frmIBEditorTriggerListFrame");
    ASSERT_EQ(tree->columnCount(), 4);
    EXPECT_EQ(tree->headerItem()->text(0), "Trigger");
    EXPECT_EQ(tree->headerItem()->text(1), "Active");
    EXPECT_EQ(tree->headerItem()->text(2), "Position");
    EXPECT_EQ(tree->headerItem()->text(3), "Type");
    EXPECT_EQ(tree->columnWidth(0), 150);
    EXPECT_EQ(tree->columnWidth(1), 45);
    EXPECT_EQ(tree->columnWidth(3), 316);
    ASSERT_EQ(tree->topLevelItemCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        QTreeWidgetItem* row = Row(i);
        EXPECT_EQ(row->text(0), QLatin1String(cases[i].name));
        EXPECT_EQ(row->text(1), cases[i].active ? "Y" : "");
        EXPECT_EQ(row->text(2), QString::number(cases[i].position));
        EXPECT_EQ(row->text(3), QLatin1String(cases[i].type));
        // Only the horizontal flag is picked out, as the alignment may carry a vertical one too.
        EXPECT_EQ(row->textAlignment(1) & Qt::AlignHCenter, int(Qt::AlignHCenter));
        EXPECT_EQ(row->textAlignment(2) & Qt::AlignHCenter, int(Qt::AlignHCenter));
        EXPECT_FALSE(row->font(0).bold());
        EXPECT_FALSE(row->font(3).strikeOut());
        // Showing a trigger leaves it as loaded
        EXPECT_TRUE(working.Get(i)->IsClean());
    }

    // A changed trigger is bold after the rows are shown again
    Supports<IKLR_Trigger>(working.Get(1))->SetActive(true);
    // Row 1 is TR_AU, loaded as inactive, so switching it on is a real change; setting a value it
    // already had would not test the bold font.
    page->RefreshRows();
    EXPECT_TRUE(Row(1)->font(0).bold());
    EXPECT_TRUE(Row(1)->font(3).bold());
    EXPECT_EQ(Row(1)->text(1), "Y");
}

TEST_F(IBTriggerList, DroppingANewTriggerCancelsItsCreationAndDroppingAStoredOneOnlyStrikesItOut) {
    // The shipped language file has the texts the questions use
    EXPECT_EQ(factory->GetText(QStringLiteral("text.objecttype.trigger")), "trigger");
    auto* stored = Trigger(QStringLiteral("TR_T_BI"), {tftBefore}, {tfoInsert});
    working.Add(stored);
    Page();
    auto* fresh = Trigger(QStringLiteral("TR_T_NEW"), {tftBefore}, {tfoInsert}, false);
    AddNew(fresh);
    QTreeWidget* tree = page->vtTriggers();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // The focus has moved from the stored trigger to the new one, which decides what
    // DropSelectedItem asks about.
    EXPECT_EQ(page->FocusedItem(), fresh);
    EXPECT_TRUE(Row(1)->isSelected());
    EXPECT_TRUE(Row(1)->font(0).bold());

    // The new one: No and Cancel keep it, Yes removes it from tree and list at once
    for (int answer : {mrNo, mrCancel}) {
        // Each round starts with an empty record, so the count of one means one question per drop.
        prompter.Clear();
        prompter.Push(answer);
        page->DropSelectedItem();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(working.Count(), 2);
    }
    // Refers to the last round's record inside the prompter, so it may be used only until the next
    // Clear.
    const auto& asked = prompter.Requests()[0];
    EXPECT_EQ(asked.text, "Cancel the creation of the new trigger?");
    EXPECT_EQ(asked.type, mtConfirmation);
    EXPECT_EQ(asked.buttons, mbYes | mbNo | mbCancel);
    // The two questions have separate keys, this one and "editor.trigger.drop" below, so an answer
    // remembered for one does not silence the other.
    EXPECT_EQ(asked.value, "editor.trigger.cancelnew");
    changes.clear();
    prompter.Clear();
    prompter.Push(mrYes);
    page->DropSelectedItem();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(working.Count(), 1);
    EXPECT_EQ(working.Get(0), stored);
    // The report list was emptied just before, so this asks for exactly one report, and that one
    // without an item.
    EXPECT_EQ(changes, std::vector<IKLR_BaseInterface*>{nullptr});

    // The stored one: the drop question; No leaves it, Yes marks it and it stays, struck out
    page->FocusItem(stored);
    prompter.Clear();
    prompter.Push(mrNo);
    page->DropSelectedItem();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Drop trigger TR_T_BI?");
    EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(prompter.Requests()[0].value, "editor.trigger.drop");
    // A No has to leave the trigger unmarked, which the drawing alone would not show.
    EXPECT_FALSE(stored->IsMarkedForDeletion());
    prompter.Clear();
    prompter.Push(mrYes);
    page->DropSelectedItem();
    EXPECT_TRUE(stored->IsMarkedForDeletion());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_TRUE(Row(0)->font(0).strikeOut());
    EXPECT_EQ(working.Count(), 1);

    // Nothing focused: nothing asked
    tree->setCurrentItem(nullptr);
    prompter.Clear();
    // With no current row the call has to return before asking.
    page->DropSelectedItem();
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(IBTriggerList, CancellingANewTriggerNamedAsAStoredOneBeingDroppedKeepsTheStoredOneAndItsDrop) {
    // The user drops TR_X and adds a new TR_X in its place, then thinks better of the new one
    auto* stored = Trigger(QStringLiteral("TR_X"), {tftBefore}, {tfoInsert});
    working.Add(stored);
    Page();
    page->FocusItem(stored);
    prompter.Push(mrYes);
    page->DropSelectedItem();
    // Stops the test if the drop was not recorded, since the rest is about keeping that mark.
    ASSERT_TRUE(stored->IsMarkedForDeletion());
    auto* fresh = Trigger(QStringLiteral("TR_X"), {tftAfter}, {tfoUpdate}, false);
    // Now two rows and two list entries carry the name TR_X, and only the object tells them apart.
    // A removal that searched by name would find the stored one first.
    AddNew(fresh);
    prompter.Clear();
    prompter.Push(mrYes);
    page->DropSelectedItem();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Cancel the creation of the new trigger?");
    // The new one is gone; the stored one is still in the list, still to be dropped
    ASSERT_EQ(working.Count(), 1);
    EXPECT_EQ(working.Get(0), stored);
    EXPECT_TRUE(stored->IsMarkedForDeletion());
    ASSERT_EQ(page->vtTriggers()->topLevelItemCount(), 1);
    EXPECT_EQ(ItemOf(Row(0)), stored);
    // Timing and operation were chosen differently for the two, so this text shows which row has
    // survived.
    EXPECT_EQ(Row(0)->text(3), "Before Insert");
    EXPECT_TRUE(Row(0)->font(0).strikeOut());
}

TEST_F(IBTriggerList, DeleteItemRemovesTheRowOfExactlyThatNameOnly) {
    // Quoted names in dialect 3: two triggers whose names differ only in case
    auto* lower = Trigger(QStringLiteral("tr_t"), {tftBefore}, {tfoInsert}, true, true, 1);
    auto* upper = Trigger(QStringLiteral("TR_T"), {tftAfter}, {tfoDelete}, true, true, 2);
    working.Add(lower);
    working.Add(upper);
    Page();
    // Owned here because it never enters the list. Its name differs from both others only in case,
    // so a comparison that ignored case would remove a wrong row.
    std::unique_ptr<TIBSTrigger> other(Trigger(QStringLiteral("Tr_T"), {tftBefore}, {tfoInsert}));
    page->DeleteItem(other.get());  // no row of that name
    EXPECT_EQ(page->vtTriggers()->topLevelItemCount(), 2);
    page->DeleteItem(upper);
    ASSERT_EQ(page->vtTriggers()->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0)->text(0), "tr_t");
    // Position 1 belongs to the lower-case trigger and confirms that the right row was left.
    EXPECT_EQ(Row(0)->text(2), "1");
    page->DeleteItem(lower);
    EXPECT_EQ(page->vtTriggers()->topLevelItemCount(), 0);
}

}  // namespace
