// The Firebird table editor's pages as the window drives them, offscreen with the scripted
// prompter, on Firebird objects without a server: the columns page (the name mask, the cells on
// new and loaded tables, the commands, columns dragged in), the options page, the constraint page
// with and without nullable unique columns, the index page's expression switch, the list pages
// and the GUI factory's rows.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "FBTypesSupport.h"
#include "WidgetFixture.h"
#include "fFBEditorConstraintFrame.h"
#include "fFBEditorIndexFrame.h"
#include "fFBEditorSubObjectListFrames.h"
#include "fFBEditorTableFrame.h"
#include "fFBEditorTableOptionsFrame.h"
#include "uDSAMessage.h"
#include "uEditorDropTexts.h"
#include "uFBField.h"
#include "uFBGUIFactory.h"
#include "uFBIndex.h"
#include "uFBTable.h"
#include "uFBTableAccess.h"
#include "uFBTrigger.h"
#include "uFBUniqueConstraint.h"
#include "uIBColumnGridView.h"
#include "uIBColumnTransferTrees.h"
#include "uIBColumnTreeModel.h"
#include "uIBEditorMasks.h"
#include "uIBFTableColumnModel.h"
#include "uIBTableDropDowns.h"
#include "uIBTableGridDelegate.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"

#include "KlrQStringPrint.h"

using namespace fbtypes;
using namespace IBTableGrid;

namespace {

// A database registered as InterBase, whose columns a Firebird table must refuse
class TInterBaseTypeSchema : public TFBSchema {
public:
    // Everything else stays TFBSchema's, so MakeTable can build tables on this schema just as on a
    // Firebird one.
    TKLR_SchemaType GetSchemaType() override { return stInterBase; }
};

// This asks the table and not the page, so a test that compares these names shows that a command
// reached the object itself.
QStringList ColumnNames(IKLR_Table* t) {
    QStringList out;
    for (int i = 0; i < t->GetColumns()->Count(); ++i) out << t->GetColumns()->Get(i)->GetName();
    return out;
}

// The index is the place in the column list, counted from 0, and not the column's GetPosition. A
// column that is not a TFBField would give null.
TFBField* Col(IKLR_Table* t, int i) { return dynamic_cast<TFBField*>(t->GetColumns()->Get(i)->GetImplementor()); }

// The counterpart of ColumnNames for the column trees: it gives what the user sees, in the order
// of the rows.
QStringList Names(TIBColumnTreeModel* model) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->ColumnAt(r)->GetName();
    return out;
}

class FBPages : public WidgetTest {
protected:
    void SetUp() override {
        // The base class comes first, because the settings and the language below are used through
        // it.
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        // Declared in SetUp, these are in place before a test makes its first page.
        settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3005, "1"),
                           SettingValue("TableEditorShowColumnDescription", 3000, 3001, "1"),
                           SettingValue("TableEditorColorGrid1", 3000, 3002, "$00FFFFFF"),
                           SettingValue("TableEditorColorGrid2", 3000, 3003, "$00E0FFFF"),
                           SettingValue("TableEditorColorGrid3", 3000, 3004, "clNavy")});
        // The message texts that the tests compare come from this language file. If it cannot be
        // opened, the fatal failure here keeps the test body from running and failing on every
        // text.
        QFile file(QStringLiteral(KLR_ENG_LNG));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << KLR_ENG_LNG;
        Language(QString::fromUtf8(file.readAll()));
    }
    // A table with V VARCHAR(20) (nullable), B BLOB, K INTEGER NOT NULL in the primary key and X
    // computed; new, or loaded as after its creation
    std::unique_ptr<TFBTable> MakeTable(IKLR_Schema* schema, bool existing, const QString& name = QStringLiteral("T")) {
        // The table starts as new in both cases and becomes a loaded one only at the end, when its
        // columns are in place.
        auto t = std::make_unique<TFBTable>();
        t->SetSchema(schema);
        t->New();
        t->SetName(name);
        // Loading and Loaded bracket what is set on an existing column, so it counts as the saved
        // state and not as a change. The position is the count before the column is added: V gets
        // 0, B 1, K 2 and X 3. Tests use the same numbers as rows.
        auto add = [&](const QString& column, auto&& shape) {
            auto* f = new TFBField;
            if (existing) f->Loading();
            else f->New();
            f->SetRelation(t.get());
            f->SetName(column);
            shape(f);
            f->SetPosition(t->GetColumns()->Count());
            if (existing) f->Loaded();
            // The column is handed to the table here and is not deleted by this helper.
            t->AddColumn(f);
        };
        add(QStringLiteral("V"), [](TFBField* f) {
            f->SetDatatype(dtVarChar);
            f->SetLength(QStringLiteral("20"));
        });
        add(QStringLiteral("B"), [](TFBField* f) { f->SetDatatype(dtBLOB); });
        add(QStringLiteral("K"), [](TFBField* f) {
            f->SetDatatype(dtInt32);
            f->SetNotNULL(true);
            f->SetPrimaryKey(true);
        });
        add(QStringLiteral("X"), [](TFBField* f) {
            f->SetDatatype(dtInt32);
            f->SetComputedBy(QStringLiteral("(K * 2)"));
        });
        // This has to follow the last column, so that all four belong to the state the table was
        // loaded with.
        if (existing) t->Loaded();
        return t;
    }
    // The form is made without a parent, so the unique_ptr is its only owner.
    std::unique_ptr<TfrmFBEditorTableFrame> TablePage(IKLR_Schema* schema) {
        return std::unique_ptr<TfrmFBEditorTableFrame>(KLR_CreateForm<TfrmFBEditorTableFrame>(nullptr, schema));
    }
    // The order is that of the window: the object is attached, its values are put into the
    // controls, and then the controls are enabled to suit the state.
    void Show(TfrmFBEditorTableFrame* page, IKLR_Table* table) {
        page->AttachObject(table);
        page->ObjectToGUI();
        page->EnableGUI();
    }
    // The column constants are one above the model's index, hence the subtraction. A cell with a
    // tick box counts as editable too, since it is changed by its check state and not by an
    // editor.
    bool Editable(TfrmFBEditorTableFrame* page, int row, int column) {
        const Qt::ItemFlags f = page->Model()->flags(page->Model()->index(row, column - 1));
        return f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    klrtest::TempDir home{true};
};

// ---------------------------------------------------------------------------------------------
// The columns page

TEST_F(FBPages, TheNameMaskHoldsThirtyOneCharactersAndFollowsTheUpperCaseOptionWhateverTheDialect) {
    // The mask the page takes from the database: the dialect does not make it upper case
    for (TDialect dialect : {d1, d3}) {
        // Both dialects must give the same mask; a rule that went by the dialect would fail for
        // one of them.
        auto s = Schema(klrfb::v3, dialect);
        auto t = MakeTable(s.get(), true);
        auto page = TablePage(s.get());
        Show(page.get(), t.get());
        EXPECT_EQ(page->Delegate()->NameMask(), "maskIB6Identifier31") << int(dialect);
        // The page lets go of the table while both still exist. The other tests end their pages in
        // the same way.
        page->AttachObject(nullptr);
    }
    auto s = Schema(klrfb::v3, d1);
    // The second argument is the upper case option. On this dialect 1 schema it alone decides
    // between the plain mask and the upper case one.
    EXPECT_EQ(IBChooseNameMask(FBNameMaskInputsOf(s.get(), false)), "maskIB6Identifier31");
    EXPECT_EQ(IBChooseNameMask(FBNameMaskInputsOf(s.get(), true)), "maskIB6Identifier31Upper");

    // What the two masks take as typed
    const QString longest(31, QLatin1Char('N'));
    // The edge is 31 characters: a name of 31 is kept whole and one of 32 is refused, not cut. The
    // upper case mask changes what is typed, so its kept text differs: "mixed_$1" becomes
    // "MIXED_$1".
    const struct {
        const char* mask;
        QString typed;
        bool accepted;
        QString kept;
    } cases[] = {
        {"maskIB6Identifier31", longest, true, longest},
        {"maskIB6Identifier31", longest + QLatin1Char('N'), false, {}},
        {"maskIB6Identifier31", QStringLiteral("Mixed_$1"), true, QStringLiteral("Mixed_$1")},
        {"maskIB6Identifier31", QStringLiteral("A B"), false, {}},
        {"maskIB6Identifier31", QStringLiteral("A\"B"), false, {}},
        {"maskIB6Identifier31Upper", QStringLiteral("mixed_$1"), true, QStringLiteral("MIXED_$1")},
        {"maskIB6Identifier31Upper", QString(32, QLatin1Char('n')), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TIBMaskValidator v(IBMaskDef(QLatin1String(c.mask)));
        // validate may rewrite its argument, so it works on a copy and the copy is compared with
        // the text to be kept. The cursor is put at the end, as after typing.
        QString text = c.typed;
        int pos = text.size();
        // Intermediate counts as accepted, because only Invalid stops the user's typing.
        const bool accepted = v.validate(text, pos) != QValidator::Invalid;
        EXPECT_EQ(accepted, c.accepted) << c.mask;
        // For refused input the text is left out of the comparison, since the validator makes no
        // promise about it.
        if (c.accepted) EXPECT_EQ(text, c.kept);
    }
}

TEST_F(FBPages, CellsOfNewAndLoadedTablesFollowTheColumnRules) {
    // The rows are those of MakeTable: 0 is V, 1 the BLOB B, 2 the key column K and 3 the computed
    // X.
    struct Case {
        bool existing;
        int row;
        int column;
        bool editable;
        const char* why;
    };
    // The same cell can differ between the two states. V's key box is open on a new table although
    // K is already in the key, since a key may have several columns. On the saved table the
    // existing primary key closes it.
    const Case cases[] = {
        {false, 0, colName, true, "a new column's name"},
        {false, 0, colType, true, "a new column's type"},
        {false, 0, colPrimaryKey, true, "a new table takes a key"},
        {false, 1, colPrimaryKey, false, "never on a BLOB"},
        {false, 1, colSubtype, true, "a new BLOB's subtype"},
        {false, 0, colSubtype, false, "no subtype but on a BLOB"},
        {false, 0, colCharacterSet, true, "a new text column's character set"},
        {false, 2, colNotNull, false, "a key column stays NOT NULL"},
        {false, 3, colComputedBy, true, "a new computed column's source"},
        {true, 0, colName, true, "a saved column can be renamed"},
        {true, 0, colCharacterSet, false, "a saved column keeps its character set"},
        {true, 0, colArray, false, "a saved column keeps its array"},
        {true, 0, colPrimaryKey, false, "the saved table has a primary key"},
        {true, 3, colDefault, false, "a computed column has no default"},
        {true, 3, colComputedBy, false, "a saved computed column's source only through its dialog"},
        {true, 0, colComputedBy, false, "a saved plain column does not become computed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // a schema of its own: a loaded table's primary key joins the schema's constraints
        auto s = Schema(klrfb::v3);
        auto t = MakeTable(s.get(), c.existing);
        auto page = TablePage(s.get());
        Show(page.get(), t.get());
        // The answer is taken from the flags of the page's model, which is what a view goes by
        // when it opens an editor or a tick box.
        EXPECT_EQ(Editable(page.get(), c.row, c.column), c.editable);
        // the facts come from the Firebird classes as the page reads them
        const TIBColumnFacts f = FBColumnFactsOf(t.get(), Col(t.get(), c.row), s.get());
        // The rule is asked a second time without the page. If only the check above fails, the
        // fault lies in how the page uses the rule; if both fail, in the facts or the rule.
        EXPECT_EQ(IBCellCanEdit(f, c.column), c.editable);
        page->AttachObject(nullptr);
    }
}

TEST_F(FBPages, CommandsRefuseTheLastAndTheKeyColumnAskBeforeDroppingSavedOnesAndMoveOnEveryVersion) {
    // The lowest version used in these tests is chosen on purpose, because moving columns has to
    // be possible on it as well.
    auto s = Schema(klrfb::v1);
    auto t = MakeTable(s.get(), true);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    // Firebird keeps a column order that can change on every version
    EXPECT_TRUE(page->aColumnUp->isEnabled());
    EXPECT_TRUE(page->aColumnDown->isEnabled());
    EXPECT_EQ(page->objectName(), "frmFBEditorTableFrame");

    // Row 2 is K. The refusal is a plain message, so no answer is queued for it.
    page->SetCurrentRow(2);
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Can't delete Primary Key field - drop the Primary Key first.");
    // Clearing the record makes Count and the first request speak of the next command alone.
    prompter.Clear();
    // The answer is queued before the command, because the question is asked and answered inside
    // DeleteColumn.
    prompter.Push(mrNo);
    page->SetCurrentRow(0);
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Column \"V\" isn't new! Are you sure you want to delete it?");
    // The value names the question independently of its wording in the language file.
    EXPECT_EQ(prompter.Requests()[0].value, "editor.table.dropfield");
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"V", "B", "K", "X"}));
    prompter.Clear();
    prompter.Push(mrYes);
    // The row is not selected again: answering No left V as the current column.
    page->DeleteColumn();
    // A confirmed column leaves the list at once, unlike a dropped trigger on the list page, whose
    // row stays.
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"B", "K", "X"}));

    // A new column is a Firebird column at the end with the next position; moved up it keeps
    // being the current one
    const int highest = t->FieldList()->GetHighestPosition();
    page->AddColumn();
    TFBField* added = page->CurrentColumn();
    ASSERT_NE(added, nullptr);
    // List index and position are separate numbers: the column is at index 3, while its position
    // only has to be above the highest one so far.
    EXPECT_EQ(added, Col(t.get(), 3));
    EXPECT_TRUE(added->IsNew());
    EXPECT_GT(added->GetPosition(), highest);
    // The column gets a name so that its place can be read from the list after the move.
    page->Model()->setData(page->Model()->index(3, colName - 1), QStringLiteral("N"));
    page->MoveColumnUp();
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"B", "K", "N", "X"}));
    // The selection follows the column and not the row number, so moving up twice in a row moves
    // the same column.
    EXPECT_EQ(page->CurrentColumn(), added);
    page->AttachObject(nullptr);

    // This table starts without columns, so the one added is also the last. It is new, yet the
    // command refuses outright and asks nothing.
    auto single = std::make_unique<TFBTable>();
    single->SetSchema(s.get());
    single->New();
    Show(page.get(), single.get());
    page->AddColumn();
    prompter.Clear();
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Last column can't be deleted.");
    EXPECT_EQ(single->GetColumns()->Count(), 1);
    page->AttachObject(nullptr);
}

TEST_F(FBPages, TypingIntoTheGridWritesTheColumnAndTheSeparatorChangesNothing) {
    auto s = Schema(klrfb::v3);
    auto t = MakeTable(s.get(), false);
    auto page = TablePage(s.get());
    Show(page.get(), t.get());
    TIBFTableColumnModel* m = page->Model();
    // setData is the way an editor in the grid hands over its text, so this covers typing without
    // opening an editor.
    ASSERT_TRUE(m->setData(m->index(0, colType - 1), QStringLiteral("INTEGER")));
    EXPECT_EQ(Col(t.get(), 0)->GetDatatype(), dtInt32);
    // The cell shows the type as the column writes it, which need not be the text that was typed.
    EXPECT_EQ(m->index(0, colType - 1).data().toString(), Col(t.get(), 0)->GetDataTypeString());
    // The line of dashes separates groups in the list of types. Choosing it is refused with false,
    // and the type set before stays.
    EXPECT_FALSE(m->setData(m->index(0, colType - 1), QStringLiteral("----------")));
    EXPECT_EQ(Col(t.get(), 0)->GetDatatype(), dtInt32);
    ASSERT_TRUE(m->setData(m->index(1, colSubtype - 1), QStringLiteral("1")));
    EXPECT_EQ(Col(t.get(), 1)->GetSubtype(), "1");
    // The box is set through the check state role; the edit role used for the other cells would
    // not express a tick.
    ASSERT_TRUE(m->setData(m->index(0, colNotNull - 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(Col(t.get(), 0)->GetNotNULL());
    EXPECT_EQ(prompter.Count(), 0);  // a new column: nothing to warn about

    // The subtype list and the collation row of the drop-downs
    int current = -2;
    const TIBDropDownRows subtypes = page->DropDownRows(1, colSubtype, &current);
    // The size is asserted because the next lines index into the rows.
    ASSERT_EQ(subtypes.Rows.size(), 2u);
    EXPECT_EQ(subtypes.Rows[0], (QStringList{"0", "Binary"}));
    EXPECT_EQ(subtypes.Rows[1], (QStringList{"1", "Text"}));
    EXPECT_EQ(current, -1);
    page->AttachObject(nullptr);
}

TEST_F(FBPages, ColumnsDraggedInAreCopiedFromFirebirdTablesAndRefusedFromAnInterBaseDatabase) {
    auto s = Schema(klrfb::v3);
    auto target = MakeTable(s.get(), false, QStringLiteral("TARGET"));
    auto source = MakeTable(s.get(), true, QStringLiteral("SOURCE"));
    TFBField* named = Col(source.get(), 0);
    // The source's column is opened and closed again as loaded, so that the domain and the
    // character set belong to its saved state.
    named->Loading();
    named->SetDomainName(QStringLiteral("D_NAME"));
    named->SetCharacterSet(QStringLiteral("UTF8"));
    named->Loaded();
    auto page = TablePage(s.get());
    Show(page.get(), target.get());

    // A whole table node: all its columns in list order, with what they carry
    TDragNavNode node;
    // The cast chooses the interface under which the table goes into the node. The source keeps
    // its columns, as the target gets copies.
    node.Object = static_cast<IKLR_Relation*>(source.get());
    page->DropNavigatorNode(node);
    // The copies keep their names even where the target has the same ones: neither a renaming nor
    // a refusal takes place here.
    EXPECT_EQ(ColumnNames(target.get()), (QStringList{"V", "B", "K", "X", "V", "B", "K", "X"}));
    // Index 4 is the copy of V, the first after the target's own four, and index 7 the copy of X.
    // The copy is new although its source is a saved column.
    TFBField* copied = Col(target.get(), 4);
    EXPECT_TRUE(copied->IsNew());
    EXPECT_EQ(copied->GetDomainName(), "D_NAME");  // the same database
    EXPECT_EQ(copied->GetCharacterSet(), "UTF8");
    EXPECT_EQ(Col(target.get(), 7)->GetComputedBy(), "(K * 2)");
    EXPECT_EQ(prompter.Count(), 0);

    // A column of a database registered as InterBase
    TInterBaseTypeSchema other;
    // It gets the same version as the Firebird schema, so the two do not differ in that.
    fbtest::Classified(other, klrfb::v3);
    auto foreign = MakeTable(&other, true, QStringLiteral("IB_TABLE"));
    // The refusal has three signs: the false result, one error message, and the count still at 8.
    EXPECT_FALSE(page->AddColumnFrom(Col(foreign.get(), 0)));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "The source is not of the same database type.");
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    EXPECT_EQ(target->GetColumns()->Count(), 8);
    page->AttachObject(nullptr);
}

TEST_F(FBPages, RowsOfAnObjectListDroppedOnTheGridBecomeColumnsAndOtherObjectsAreLeftOut) {
    auto s = Schema(klrfb::v3);
    auto target = MakeTable(s.get(), false, QStringLiteral("TARGET"));
    auto source = MakeTable(s.get(), true, QStringLiteral("SOURCE"));
    auto page = TablePage(s.get());
    Show(page.get(), target.get());
    // The page gets a size and is shown so that the drop point lies inside the grid's viewport.
    page->resize(900, 400);
    page->show();
    QWidget* viewport = page->tsgTable->viewport();
    // A drag enter and a drop are sent to the viewport, where an item view receives them, and the
    // answer to the enter event is returned. The drop is sent even when the enter was refused, so
    // an unchanged column count shows that the drop itself takes nothing either.
    auto drop = [&](TEditorDragMimeData* payload) {
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropped(QPointF(at), Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropped);
        return accepted;
    };
    // The describe pane's rows: the captions and beside them the objects, a table among them
    auto* rows = new TEditorDragMimeData;
    rows->SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    // Captions and objects run in parallel. The table in the middle is passed over without a
    // message, and the two columns arrive in the order of the rows, K before V, not in that of
    // their table.
    rows->Captions = {QStringLiteral("K"), QStringLiteral("SOURCE"), QStringLiteral("V")};
    rows->Objects = {Col(source.get(), 2), static_cast<IKLR_Relation*>(source.get()), Col(source.get(), 0)};
    EXPECT_TRUE(drop(rows));
    EXPECT_EQ(ColumnNames(target.get()), (QStringList{"V", "B", "K", "X", "K", "V"}));
    // The properties come along with the name: K brings NOT NULL and V its length.
    EXPECT_TRUE(Col(target.get(), 4)->GetNotNULL());
    EXPECT_EQ(Col(target.get(), 5)->GetLength(), "20");
    // Captions alone carry nothing a grid can take
    auto* names = new TEditorDragMimeData;
    names->SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    names->Captions = {QStringLiteral("K")};
    EXPECT_FALSE(drop(names));
    EXPECT_EQ(target->GetColumns()->Count(), 6);
    EXPECT_EQ(prompter.Count(), 0);
    // No QDrag ever took these payloads over and the events do not own them, so the test deletes
    // them.
    delete rows;
    delete names;
    page->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The options page

TEST_F(FBPages, TheOptionsPageShowsTheExternalFileKeepsASavedTablesKindAndTheKeyNameAtThirtyOne) {
    auto s = Schema(klrfb::v3);
    std::unique_ptr<TfrmFBEditorTableOptionsFrame> page(KLR_CreateForm<TfrmFBEditorTableOptionsFrame>(nullptr, s.get()));
    EXPECT_EQ(page->cbExternalFile->text(), "External file?");
    // Without an attached object there is nothing to tick, so the box starts disabled.
    EXPECT_FALSE(page->cbExternalFile->isEnabled());
    EXPECT_EQ(page->GetToolbar(), nullptr);

    // A saved external table: its file shown, its box cannot be changed
    auto saved = MakeTable(s.get(), false, QStringLiteral("EXT"));
    // The table is built as new and then closed by Loaded, so the file name counts as saved and
    // not as a change.
    saved->SetExternalFile(QStringLiteral("/data/ext.dat"));
    saved->Loaded();
    page->AttachObject(saved.get());
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_TRUE(page->cbExternalFile->isChecked());
    EXPECT_EQ(page->edExternalFilename->text(), "/data/ext.dat");
    EXPECT_TRUE(page->ExternalReadOnly());
    page->resize(400, 200);
    page->show();
    // on the box itself, at its left end
    const QPoint box(6, page->cbExternalFile->height() / 2);
    // A real mouse event goes the way of the user's click, which the page has to turn down for a
    // saved table.
    QTest::mouseClick(page->cbExternalFile, Qt::LeftButton, {}, box);
    EXPECT_TRUE(page->cbExternalFile->isChecked());
    EXPECT_EQ(saved->GetExternalFile(), "/data/ext.dat");
    // Neither showing the table nor the click that was turned down may mark it as changed.
    EXPECT_TRUE(saved->IsClean());
    page->AttachObject(nullptr);

    // A new table: ticked, typed, cleared again
    auto fresh = MakeTable(s.get(), false, QStringLiteral("NEWT"));
    page->AttachObject(fresh.get());
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_FALSE(page->ExternalReadOnly());
    EXPECT_TRUE(page->edExternalFilename->isReadOnly());
    // The tick opens the file name for typing. Clearing it below empties the name in the box and
    // in the table, and locks the box again.
    QTest::mouseClick(page->cbExternalFile, Qt::LeftButton, {}, box);
    EXPECT_FALSE(page->edExternalFilename->isReadOnly());
    // setText works on a read-only box as well, so the read-only state is checked separately. What
    // this line shows is that a change of text reaches the table at once.
    page->edExternalFilename->setText(QStringLiteral("/data/new.dat"));
    EXPECT_EQ(fresh->GetExternalFile(), "/data/new.dat");
    QTest::mouseClick(page->cbExternalFile, Qt::LeftButton, {}, box);
    EXPECT_TRUE(page->edExternalFilename->text().isEmpty());
    EXPECT_TRUE(page->edExternalFilename->isReadOnly());
    EXPECT_TRUE(fresh->GetExternalFile().isEmpty());

    // The key name: at most 31 characters reach the table
    page->edPKName->clear();
    // Single key strokes pass the box's limit as typing does: the last of the 32 is dropped, and
    // box and table both hold 31.
    QTest::keyClicks(page->edPKName, QString(32, QLatin1Char('P')));
    EXPECT_EQ(page->edPKName->text(), QString(31, QLatin1Char('P')));
    EXPECT_EQ(fresh->GetPrimaryKeyName(), QString(31, QLatin1Char('P')));
    page->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The constraint page

TEST_F(FBPages, NullableColumnsAreRefusedForAPrimaryKeyAndForAUniqueConstraintOnlyWithoutNullableUniqueColumns) {
    // The refusal depends on the version as well as on the kind of constraint. Version 3 refuses a
    // nullable column for the key only, while version 1 refuses it for both, with a text that
    // names both.
    struct Case {
        klrfb::TVersion version;
        bool primaryKey;
        const char* refusal;  // nullptr: the nullable column is taken
    };
    const Case cases[] = {
        {klrfb::v3, true, "Nullable columns cannot be used in a primary key constraint."},
        {klrfb::v3, false, nullptr},
        {klrfb::v1, true, "Nullable columns cannot be used in a primary key or unique constraint."},
        {klrfb::v1, false, "Nullable columns cannot be used in a primary key or unique constraint."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.primaryKey ? "key " : "unique ") + std::to_string(int(c.version)));
        auto s = Schema(c.version);
        auto t = MakeTable(s.get(), true);
        // The primary key class derives from the unique constraint, so one pointer and one pair of
        // trees serve both kinds.
        std::unique_ptr<TFBUniqueConstraint> u(c.primaryKey ? new TFBPrimaryKeyConstraint : new TFBUniqueConstraint);
        u->SetSchema(s.get());
        u->New();
        u->SetName(QStringLiteral("UQ_T"));
        u->SetRelation(t.get());
        std::unique_ptr<TfrmFBEditorConstraintFrame> page(KLR_CreateForm<TfrmFBEditorConstraintFrame>(nullptr, s.get()));
        EXPECT_FALSE(page->pnlRefRules->isHidden());  // the rules on every Firebird version
        // The table is attached before the constraint and let go after it, as the constraint
        // belongs to that table.
        page->AttachObject(t.get());
        page->AttachSubObject(u.get());
        page->ObjectToGUI();
        // K is offered although it is already in the table's primary key. The list is asserted
        // because row 0 is taken as V below.
        ASSERT_EQ(Names(page->UniqueTrees->AvailableModel), (QStringList{"V", "B", "K"}));  // X is computed
        prompter.Clear();
        page->UniqueTrees->Available->setCurrentIndex(page->UniqueTrees->AvailableModel->index(0, 0));  // V, nullable
        page->UniqueTrees->Add();
        if (c.refusal) {
            // A refusal leaves no half-done move behind: the constraint has no column and V is
            // still among the available ones.
            ASSERT_EQ(prompter.Count(), 1);
            EXPECT_EQ(prompter.Requests()[0].text, c.refusal);
            EXPECT_TRUE(u->GetColumnNames()->Lines().isEmpty());
            EXPECT_EQ(Names(page->UniqueTrees->AvailableModel), (QStringList{"V", "B", "K"}));
        } else {
            EXPECT_EQ(prompter.Count(), 0);
            // An accepted column goes into the constraint as well as into the tree of chosen ones.
            EXPECT_EQ(u->GetColumnNames()->Lines(), QStringList{"V"});
            EXPECT_EQ(Names(page->UniqueTrees->ChosenModel), QStringList{"V"});
        }
        page->AttachSubObject(nullptr);
        page->AttachObject(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// The index page

class FBIndexPage : public FBPages {
protected:
    // The index is built between Loading and Loaded, so it starts as a saved one without changes.
    // Columns and expression are set only if given, which lets one helper make both kinds of
    // index.
    std::unique_ptr<TFBIndex> MakeIndex(TFBTable* table, const QStringList& columns, const QString& expression = {}) {
        auto index = std::make_unique<TFBIndex>();
        index->SetSchema(table->GetSchema());
        index->Loading();
        index->SetName(QStringLiteral("IX_T"));
        index->SetRelation(table);
        if (!columns.isEmpty()) index->SetColumnNames(KStringList(columns));
        if (!expression.isEmpty()) index->SetExpression(expression);
        index->Loaded();
        return index;
    }
    // The page owns neither the table nor the index. The tests detach both before they return, the
    // index first.
    std::unique_ptr<TfrmFBEditorIndexFrame> Page(IKLR_Schema* schema, TFBTable* table, TFBIndex* index) {
        std::unique_ptr<TfrmFBEditorIndexFrame> page(KLR_CreateForm<TfrmFBEditorIndexFrame>(nullptr, schema));
        page->AttachObject(table);
        page->AttachSubObject(index);
        page->ObjectToGUI();
        page->EnableGUI();
        return page;
    }
};

TEST_F(FBIndexPage, TheExpressionSwitchTakesTheColumnsOutAndBackEmptiesTheExpression) {
    auto s = Schema(klrfb::v3);
    auto t = MakeTable(s.get(), true);
    // The columns are given as K, V, against the table's order V, K. The chosen tree must show the
    // order of the index.
    auto index = MakeIndex(t.get(), {"K", "V"});
    auto page = Page(s.get(), t.get(), index.get());
    EXPECT_EQ(page->objectName(), "frmFBEditorIndexFrame");
    // The page is never shown, so isVisible would be false for any control in it. isVisibleTo asks
    // whether the panel would be seen if the page were.
    EXPECT_TRUE(page->pnlExpressionIndex->isVisibleTo(page.get()));
    EXPECT_FALSE(page->cbExpressionIndex->isChecked());
    EXPECT_FALSE(page->edExpression->isEnabled());
    EXPECT_EQ(Names(page->Trees->ChosenModel), (QStringList{"K", "V"}));

    // While the switch is off, the text only waits in the box. The click below hands it to the
    // index and takes the columns out, so the index never has both.
    page->edExpression->setText(QStringLiteral("upper(V)"));
    EXPECT_TRUE(index->GetExpression().isEmpty());  // not yet an expression index
    page->cbExpressionIndex->click();
    EXPECT_TRUE(index->GetColumnNames()->Lines().isEmpty());
    EXPECT_TRUE(Names(page->Trees->ChosenModel).isEmpty());
    EXPECT_EQ(index->GetExpression(), "upper(V)");
    EXPECT_TRUE(page->edExpression->isEnabled());
    // With an expression in force the column buttons are off, so no column can be added beside it.
    EXPECT_FALSE(page->Trees->BtnAdd->isEnabled());
    EXPECT_FALSE(page->Trees->BtnRemoveAll->isEnabled());
    // From the switch on, each change of the text is written to the index directly.
    page->edExpression->setText(QStringLiteral("upper(V) || 'x'"));
    EXPECT_EQ(index->GetExpression(), "upper(V) || 'x'");

    // Switching back does not restore K and V: the index is left with neither columns nor
    // expression until columns are chosen again.
    page->cbExpressionIndex->click();
    EXPECT_TRUE(index->GetExpression().isEmpty());
    EXPECT_TRUE(page->edExpression->text().isEmpty());
    EXPECT_TRUE(index->GetColumnNames()->Lines().isEmpty());
    EXPECT_FALSE(page->edExpression->isEnabled());
    EXPECT_TRUE(page->Trees->BtnAdd->isEnabled());
    page->AttachSubObject(nullptr);
    page->AttachObject(nullptr);
}

TEST_F(FBIndexPage, ASavedExpressionIndexShowsItsExpressionAndAServerWithoutThemHidesThePanel) {
    auto s = Schema(klrfb::v3);
    auto t = MakeTable(s.get(), true);
    auto index = MakeIndex(t.get(), {}, QStringLiteral("upper(V)"));
    auto page = Page(s.get(), t.get(), index.get());
    // The switch is derived from the index: an expression that is not empty ticks it.
    EXPECT_TRUE(page->cbExpressionIndex->isChecked());
    EXPECT_EQ(page->edExpression->text(), "upper(V)");
    EXPECT_TRUE(page->edExpression->isEnabled());
    EXPECT_FALSE(page->Trees->BtnAdd->isEnabled());
    // Setting the switch and the text while the page is filled must not pass for an edit by the
    // user.
    EXPECT_TRUE(index->IsClean());
    page->AttachSubObject(nullptr);
    page->AttachObject(nullptr);

    // Firebird 1 has no expression indices
    auto old = Schema(klrfb::v1);
    auto oldTable = MakeTable(old.get(), true);
    auto oldIndex = MakeIndex(oldTable.get(), {"K"});
    auto oldPage = Page(old.get(), oldTable.get(), oldIndex.get());
    // Without the panel the page is an ordinary column index page, as the chosen K below shows.
    EXPECT_FALSE(oldPage->pnlExpressionIndex->isVisibleTo(oldPage.get()));
    EXPECT_EQ(Names(oldPage->Trees->ChosenModel), QStringList{"K"});
    oldPage->AttachSubObject(nullptr);
    oldPage->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The list pages

TEST_F(FBPages, TheTriggerListJoinsEveryOperationAndStrikesOutADroppedTrigger) {
    auto s = Schema(klrfb::v3);
    auto t = MakeTable(s.get(), true);
    TKLR_InterfaceList working(otTrigger);
    // Each trigger is built as a saved one, which matters for the drop: a saved trigger is marked
    // and kept in the list. The list holds the raw pointers, and they are freed through it at the
    // end.
    auto trigger = [&](const QString& name, TKLR_TriggerFireTiming timing, TKLR_TriggerFireOperations operations) {
        auto* x = new TFBTrigger;
        x->SetSchema(s.get());
        x->Loading();
        x->SetName(name);
        x->SetRelation(t.get());
        x->SetRelationName(t->GetName());
        x->SetActive(true);
        x->SetFireTiming(timing);
        x->SetFireOperations(operations);
        x->Loaded();
        working.Add(x);
        return x;
    };
    // The type is the timing, a space and the operations joined by slashes, in the order insert,
    // update, delete. Without operations the space stays at the end, giving "After ".
    const struct {
        const char* name;
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        const char* type;
    } cases[] = {
        {"TR_BIU", {tftBefore}, {tfoInsert, tfoUpdate}, "Before Insert/Update"},
        {"TR_AD", {tftAfter}, {tfoDelete}, "After Delete"},
        {"TR_BID", {tftBefore}, {tfoInsert, tfoDelete}, "Before Insert/Delete"},
        {"TR_AIUD", {tftAfter}, {tfoInsert, tfoUpdate, tfoDelete}, "After Insert/Update/Delete"},
        {"TR_NONE", {tftAfter}, {}, "After "},
    };
    for (const auto& c : cases) trigger(QLatin1String(c.name), c.timing, c.operations);
    std::unique_ptr<TfrmFBEditorTriggerListFrame> page(KLR_CreateForm<TfrmFBEditorTriggerListFrame>(nullptr));
    page->AttachList(&working);
    page->ObjectsToGUI();
    QTreeWidget* tree = page->vtTriggers();
    // The count is asserted because the rows are then taken by index, in the order in which the
    // triggers were added.
    ASSERT_EQ(tree->topLevelItemCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(tree->topLevelItem(i)->text(0), QLatin1String(cases[i].name));
        EXPECT_EQ(tree->topLevelItem(i)->text(3), QLatin1String(cases[i].type)) << cases[i].name;
    }

    // Dropping a saved trigger only marks it: the row stays, struck out
    page->FocusItem(working.Get(1));
    // Queued before the drop, which asks its question inside the call. The focused item is TR_AD,
    // in row 1.
    prompter.Push(mrYes);
    page->DropSelectedItem();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].value, "editor.trigger.drop");
    EXPECT_EQ(tree->topLevelItemCount(), int(std::size(cases)));
    // The mark is on the dropped trigger's row alone; the row above it keeps its plain font.
    EXPECT_TRUE(tree->topLevelItem(1)->font(0).strikeOut());
    EXPECT_FALSE(tree->topLevelItem(0)->font(0).strikeOut());
    // The page has to let go of the list before the triggers are destroyed, as its rows stand for
    // them.
    page->AttachList(nullptr);
    working.DestroyItems();
}

TEST_F(FBPages, TheFactoryAnswersTheFirebirdTablePages) {
    auto s = Schema(klrfb::v3);
    TFBGUIFactory factory;
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {GUIEditorPage::Table, "frmFBEditorTableFrame"},
        {GUIEditorPage::TableOptions, "frmFBEditorTableOptionsFrame"},
        {GUIEditorPage::Constraint, "frmFBEditorConstraintFrame"},
        {GUIEditorPage::Index, "frmFBEditorIndexFrame"},
        {GUIEditorPage::IndexList, "frmFBEditorIndexListFrame"},
        {GUIEditorPage::TriggerList, "frmFBEditorTriggerListFrame"},
        {GUIEditorPage::ConstraintList, "frmFBEditorConstraintListFrame"},
    };
    for (const auto& c : cases) {
        // The component comes without a parent, so the test owns it. Its object name tells which
        // page was made without a cast to each class.
        std::unique_ptr<QWidget> page(factory.GetGUIComponent(nullptr, s.get(), GUICategory::EditorPages, c.id));
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->objectName(), QLatin1String(c.name));
    }
    // The option pages of other servers stay without a page here
    EXPECT_EQ(factory.GetGUIComponent(nullptr, s.get(), GUICategory::EditorPages, GUIEditorPage::IndexOptions), nullptr);
}

}  // namespace
