// The Firebird procedure, trigger and view pages and the exception, generator and role pages as
// the editor windows drive them, offscreen with the scripted prompter, made through the Firebird
// GUI factory over Firebird schemas without a server: Firebird 3 (multi-action triggers, parameter
// defaults) against Firebird 1 (neither), dialects 1 and 3.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableView>

#include "FBRoutinesSupport.h"
#include "WidgetFixture.h"
#include "fFBEditorDomainFrame.h"
#include "fFBEditorExceptionFrame.h"
#include "fFBEditorProcedureFrame.h"
#include "fFBEditorRoleFrame.h"
#include "fFBEditorTriggerFrame.h"
#include "fFBEditorUDFFrame.h"
#include "fFBEditorViewFrame.h"
#include "fFBInsertVariables.h"
#include "tvSettings.h"
#include "uDebugBase.h"
#include "uEditorDragDrop.h"
#include "uEditorDropTexts.h"
#include "uFBException.h"
#include "uFBField.h"
#include "uFBGUIFactory.h"
#include "uFBGenerator.h"
#include "uFBProcedure.h"
#include "uFBSourcePageAccess.h"
#include "uFBTable.h"
#include "uFBTrigger.h"
#include "uFBView.h"
#include "uIBEditorMasks.h"
#include "uIBEditorWidgets.h"
#include "uIBFProcedureParams.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uObjectTemplates.h"
#include "uSettings.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"

#include "KlrQStringPrint.h"

using namespace fbtypes;
using fbrout::AddParam;

namespace {

// The page of the identifier, made as the editor windows make it
template <class T>
std::unique_ptr<T> MakePage(QWidget* owner, IKLR_Schema* schema, int identifier) {
    // The factory hands back a plain QWidget, and the cast checks that it is the page type the
    // test expects. A widget of another type is deleted here and the result is null, which is why
    // callers assert on it. The page has to work without the factory, which ends with this
    // function.
    TFBGUIFactory factory;
    QWidget* w = factory.GetGUIComponent(owner, schema, GUICategory::EditorPages, identifier);
    auto* page = dynamic_cast<T*>(w);
    if (!page) delete w;
    return std::unique_ptr<T>(page);
}

// A procedure as the catalogue loaders leave it (clean), with the parameters given
std::unique_ptr<TFBProcedure> LoadedProcedure(IKLR_Schema* schema, const QString& name, const QString& body,
                                              std::initializer_list<klrroutines::ParamSpec> params) {
    // The parameters and the source go in between Loading and Loaded. Set after Loaded they would
    // count as edits, and the tests that expect IsClean or a later IsChanged would lose their
    // starting point.
    auto p = std::make_unique<TFBProcedure>();
    p->SetSchema(schema);
    p->Loading();
    p->SetName(name);
    p->SetSource(body);
    for (const auto& s : params) AddParam(p.get(), s);
    p->Loaded();
    return p;
}

// The memo returns a line together with its line break. The loop strips both characters of a
// Windows ending, so "BEGIN\r\n" loses \n, then \r, and compares equal to "BEGIN" whichever ending
// the page uses.
QStringList MemoLines(TSyntaxMemo* memo) {
    QStringList out;
    for (int i = 0; i < memo->lines(); ++i) {
        QString l = memo->text(i);
        while (l.endsWith(u'\n') || l.endsWith(u'\r')) l.chop(1);
        out << l;
    }
    return out;
}

// The caret text the page writes into the status bar's first panel
QString CaretPanel(QStatusBar& bar) {
    // Only direct children count, so a label nested inside some other widget of the bar can't be
    // taken for a panel. A bar without labels gives an empty string instead of a failed access.
    const auto panels = bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return panels.isEmpty() ? QString() : panels.first()->text();
}

class FBSourcePages : public WidgetTest {
protected:
    // Declares the settings the pages read and fills the status bar, so that both are ready before
    // a test makes its page. The fixtures for the trigger and view pages inherit this.
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        // The numbers link values to their keys: both procedure values carry 3000, the number that
        // ends the ProcedureEditor entry. Grids, domains and column descriptions start switched
        // on, so a test that needs another state sets it first.
        settings->Declare({SettingKey("ProcedureEditor", 0, 3000), SettingValue("FBProcEditorUseGrids", 3000, 3001, "1"),
                           SettingValue("ProcEditorShowDomains", 3000, 3002, "1"),
                           SettingKey("ViewEditor", 0, 3640), SettingValue("ViewEditorShowColumnDescription", 3640, 3641, "1"),
                           SettingKey("TableEditor", 0, 81), SettingValue("TableEditorColorGrid1", 81, 77, "$00FFFFFF"),
                           SettingValue("TableEditorColorGrid2", 81, 78, "$00E0FFFF"),
                           SettingValue("TableEditorColorGrid3", 81, 87, "clNavy"),
                           SettingValue("AutomaticPKNaming", 81, 88, "1")});
        // The labels are children of the bar itself, which is what CaretPanel searches, and the
        // first one added is the panel it reads.
        for (int i = 0; i < 3; ++i) bar.addWidget(new QLabel(&bar));
    }
    // To have a page start in the chosen mode, call this before MakePage, as the full text test
    // does.
    void SetGrids(bool on) { Settings().SettingByName(QStringLiteral("FBProcEditorUseGrids")).SetAsBoolean(on); }

    QWidget owner;
    QStatusBar bar;
};

// ---------------------------------------------------------------------------------------------
// The factory's rows

TEST_F(FBSourcePages, TheFactoryMakesTheFirebirdPages) {
    // (the domain page lists the schema's character sets when it is made)
    CharsetReplay replay;
    // A schema is released through FreeObject, not by a plain delete. It is declared after replay,
    // so it goes first, while the connection it was given still exists.
    std::unique_ptr<TFBSchema, void (*)(TFBSchema*)> s(new TFBSchema, [](TFBSchema* x) { FreeObject(x); });
    s->SetConnection(replay.connection.get());
    namespace P = GUIEditorPage;
    const struct {
        int id;
        const char* objectName;
        // The lambdas return the cast pointer, which becomes a bool: a widget of the wrong class
        // casts to null and so gives false.
        std::function<bool(QWidget*)> isIt;
    } rows[] = {
        {P::Procedure, "frmFBEditorProcedureFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorProcedureFrame*>(w); }},
        {P::Trigger, "frmFBEditorTriggerFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorTriggerFrame*>(w); }},
        {P::View, "frmFBEditorViewFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorViewFrame*>(w); }},
        {P::Exception, "frmFBEditorExceptionFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorExceptionFrame*>(w); }},
        {P::Sequence, "frmFBEditorGeneratorFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorGeneratorFrame*>(w); }},
        {P::Role, "frmFBEditorRoleFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorRoleFrame*>(w); }},
        {P::Domain, "frmFBEditorDomainFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorDomainFrame*>(w); }},
        {P::ExternalFunction, "frmFBEditorUDFFrame", [](QWidget* w) { return dynamic_cast<TfrmFBEditorUDFFrame*>(w); }},
    };
    TFBGUIFactory factory;
    for (const auto& r : rows) {
        // Each page is destroyed at the end of its own round, before the next is made and before
        // the schema goes. The null check must stop the test, because the lines after it use the
        // widget.
        std::unique_ptr<QWidget> w(factory.GetGUIComponent(&owner, s.get(), GUICategory::EditorPages, r.id));
        ASSERT_NE(w, nullptr) << r.id;
        EXPECT_TRUE(r.isIt(w.get())) << r.id;
        EXPECT_EQ(w->objectName(), QLatin1String(r.objectName));
    }
}

// ---------------------------------------------------------------------------------------------
// The procedure page

TEST_F(FBSourcePages, ProcedureFullTextModeShowsTheHeaderAndKeepsTheLoadedProcedureClean) {
    auto s = Schema();
    // The declared default is grids on, so the setting has to be turned off before the page is
    // made.
    SetGrids(false);
    auto page = MakePage<TfrmFBEditorProcedureFrame>(&owner, s.get(), GUIEditorPage::Procedure);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetParamGridVisible());
    auto fresh = std::make_unique<TFBProcedure>();
    fresh->SetSchema(s.get());
    fresh->New();
    // The name has a lower-case letter, a blank, quotes and an umlaut, so it must be delimited and
    // its inner quotes doubled: "P" becomes ""P"" in the header line below.
    fresh->SetName(QStringLiteral("Neu \"P\" ä"));
    fresh->SetSource(QStringLiteral("BEGIN\r\n  SUSPEND;\r\nEND"));
    page->AttachObject(fresh.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // The source set above has three lines. The page puts the header, AS and the placeholder for
    // variables in front, which makes six.
    EXPECT_EQ(MemoLines(page->memProcedure),
              (QStringList{"CREATE PROCEDURE \"Neu \"\"P\"\" ä\"", "AS", "/* enter variables here */", "BEGIN", "  SUSPEND;", "END"}));
    EXPECT_TRUE(fresh->GetSourceIncludesHeader());
    EXPECT_EQ(page->GutterNumber(0), 2) << "full text: one more than the control's number";

    auto loaded = LoadedProcedure(s.get(), QStringLiteral("P_ID"), QStringLiteral("BEGIN\r\n  SUSPEND;\r\nEND"),
                                  {{"A", rptIn, dtInt32}, {"R", rptOut, dtVarChar, 20, "UTF8"}});
    // The second object replaces the first on the same page, so this also shows that nothing of
    // the fresh procedure's text is left over.
    page->AttachObject(loaded.get());
    page->ObjectToGUI();
    const QStringList lines = MemoLines(page->memProcedure);
    EXPECT_EQ(lines.value(0), QStringLiteral("CREATE PROCEDURE P_ID"));
    EXPECT_EQ(lines.value(1), loaded->GetParamsSQL(false).trimmed()) << "the parameters as the statement declares them";
    EXPECT_EQ(lines.value(2), QStringLiteral("AS"));
    EXPECT_TRUE(loaded->IsClean()) << "showing it is no change";

    // Switching to the grids with the header edited asks; No keeps the full text
    page->memProcedure->setSelection(1, 0, 1, int(page->memProcedure->text(1).trimmed().size()));
    page->memProcedure->replaceSelectedText(QStringLiteral("(A INTEGER, B INTEGER)"));
    // The answer has to be queued before the call that asks, because the question is answered from
    // the queue while SetParamGridVisible is still running.
    prompter.Push(mrNo);
    EXPECT_FALSE(page->SetParamGridVisible(true));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text,
              QStringLiteral("The changes to the procedure header will be lost. Switch to the parameter grids?"));
    EXPECT_EQ(MemoLines(page->memProcedure).value(1), QStringLiteral("(A INTEGER, B INTEGER)"));
    // The edited header is still there, so the same call asks again. With Yes it returns true, and
    // the memo drops from the full statement to the three lines of the body.
    prompter.Push(mrYes);
    EXPECT_TRUE(page->SetParamGridVisible(true));
    EXPECT_EQ(MemoLines(page->memProcedure), (QStringList{"BEGIN", "  SUSPEND;", "END"}));
    // SetGrids(false) at the start makes this meaningful: the value can be true only because the
    // page wrote its new mode back.
    EXPECT_TRUE(Settings().SettingByName(QStringLiteral("FBProcEditorUseGrids")).AsBoolean()) << "the Firebird setting";
    EXPECT_EQ(page->GutterNumber(0), 3) << "grids: two more";
    // The procedures were created after the page and are destroyed before it, so the page must let
    // go of its object here. The other tests that end this way do it for the same reason.
    page->AttachObject(nullptr);
}

TEST_F(FBSourcePages, TheDefaultColumnShowsWhereTheServerTakesParameterDefaults) {
    // The boundary lies between 1.5 and 2: both neighbours are listed, so a shifted version check
    // would fail one of the rows.
    const struct {
        klrfb::TVersion version;
        bool shown;
    } cases[] = {{klrfb::v3, true}, {klrfb::v2, true}, {klrfb::v1_5, false}, {klrfb::v1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.version));
        auto s = Schema(c.version);
        auto page = MakePage<TfrmFBEditorProcedureFrame>(&owner, s.get(), GUIEditorPage::Procedure);
        ASSERT_NE(page, nullptr);
        // The model has the same seven columns for each version listed. Where the server takes no
        // defaults the grid merely hides the column, so column numbers don't depend on the
        // version.
        EXPECT_EQ(page->InputModel->columnCount(), 7);
        EXPECT_EQ(page->OutputModel->columnCount(), 6) << "outputs have no default";
        EXPECT_EQ(!page->grdInput->isColumnHidden(TIBFProcParamModel::colDefault), c.shown);
        // Shown before the character set
        EXPECT_EQ(page->grdInput->horizontalHeader()->visualIndex(TIBFProcParamModel::colDefault), 5);
        EXPECT_EQ(page->InputModel->headerData(TIBFProcParamModel::colDefault, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QStringLiteral("Default"));
    }

    // A default typed into the cell is the parameter's and its header's
    auto s = Schema();
    auto page = MakePage<TfrmFBEditorProcedureFrame>(&owner, s.get(), GUIEditorPage::Procedure);
    auto p = LoadedProcedure(s.get(), QStringLiteral("P_D"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}});
    page->AttachObject(p.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // The list offered for the cell must contain NULL, but further entries are left open.
    EXPECT_TRUE(page->ParameterDefaults().contains(QStringLiteral("NULL"))) << page->ParameterDefaults().join(u',').toStdString();
    TIBFProcParamModel* in = page->InputModel;
    EXPECT_TRUE(in->flags(in->index(0, TIBFProcParamModel::colDefault)) & Qt::ItemIsEditable);
    // setData with EditRole is the route a cell editor takes when it commits. The checks then
    // follow the value from the cell to the parameter object and on into the statement.
    EXPECT_TRUE(in->setData(in->index(0, TIBFProcParamModel::colDefault), QStringLiteral("42"), Qt::EditRole));
    EXPECT_EQ(in->index(0, TIBFProcParamModel::colDefault).data().toString(), QStringLiteral("42"));
    // LoadedProcedure returned a clean object, so the change can come only from the edited cell.
    EXPECT_TRUE(p->IsChanged());
    EXPECT_TRUE(p->GetAlterSQL({}).contains(QStringLiteral("A INTEGER DEFAULT 42"), Qt::CaseInsensitive)) << p->GetAlterSQL({}).toStdString();
    page->AttachObject(nullptr);
}

TEST_F(FBSourcePages, ProcedureParameterNamesTakeTheMaskOfTheDialectAndTheOption) {
    // The option matters in dialect 3 alone. Dialect 1 gives the upper-case mask in both of its
    // rows, because it has no quoted names that could keep lower case.
    const struct {
        TDialect dialect;
        bool upperOption;
        const char* mask;
    } cases[] = {
        {d3, false, "maskIB6Identifier31"},
        {d3, true, "maskIB6Identifier31Upper"},
        {d1, false, "maskIB6Identifier31Upper"},
        {d1, true, "maskIB6Identifier31Upper"},
    };
    for (const auto& c : cases) {
        auto s = Schema(klrfb::v3, c.dialect);
        EXPECT_EQ(IBChooseNameMask(FBSourceNameMaskInputsOf(s.get(), c.upperOption)), QLatin1String(c.mask))
            << int(c.dialect) << c.upperOption;
    }
    // What the page's name editor takes: no blank, no quote, at most 31 characters
    auto s = Schema();
    auto page = MakePage<TfrmFBEditorProcedureFrame>(&owner, s.get(), GUIEditorPage::Procedure);
    auto p = LoadedProcedure(s.get(), QStringLiteral("P"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}});
    page->AttachObject(p.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // The validator hangs on the line edit that exists only while a cell is being edited, so the
    // test opens the editor on the name cell and then looks for it among the grid's children.
    const QModelIndex cell = page->InputModel->index(0, TIBFProcParamModel::colName);
    page->grdInput->setCurrentIndex(cell);
    page->grdInput->edit(cell);
    auto* edit = page->grdInput->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->validator(), nullptr);
    // The two long names test the limit from both sides: 31 characters pass and 32 don't.
    const struct {
        QString typed;
        bool accepted;
    } typed[] = {{QStringLiteral("Mixed_1"), true},         {QStringLiteral("A B"), false},
                 {QStringLiteral("A\"B"), false},          {QString(31, u'N'), true},
                 {QString(32, u'N'), false},               {QStringLiteral("A'B"), false}};
    for (const auto& t : typed) {
        QString text = t.typed;
        // validate takes its text and position by reference and may change them, so each round
        // works on copies.
        int pos = int(text.size());
        // Anything but Invalid counts as accepted. An Intermediate result still lets the user go
        // on typing, and Qt refuses a keystroke only for Invalid.
        EXPECT_EQ(edit->validator()->validate(text, pos) != QValidator::Invalid, t.accepted) << t.typed.toStdString();
    }
    page->AttachObject(nullptr);
}

TEST_F(FBSourcePages, ProcedureParametersNewDeleteMoveAndDropKeepTheirNumbers) {
    auto s = Schema();
    auto page = MakePage<TfrmFBEditorProcedureFrame>(&owner, s.get(), GUIEditorPage::Procedure);
    auto p = LoadedProcedure(s.get(), QStringLiteral("P"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}, {"B", rptIn, dtInt32}});
    page->AttachObject(p.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // The false picks the input side; true, as in DropParameters below, means the outputs. The new
    // row becomes the current one, which is what the next DeleteParameter acts on.
    page->NewParameter(false);
    ASSERT_EQ(p->GetInputCount(), 3);
    // Parameter numbers count from zero without gaps, so the third input has number 2.
    EXPECT_EQ(p->GetInputParams()->Get(2)->GetParameterNumber(), 2);
    EXPECT_EQ(page->grdInput->currentIndex().row(), 2);
    page->DeleteParameter(false);
    EXPECT_EQ(prompter.Count(), 0) << "a new one goes without a question";
    // Row 0 is A, which came from LoadedProcedure and isn't new, so deleting it has to ask. Cancel
    // leaves both inputs in place.
    page->grdInput->setCurrentIndex(page->InputModel->index(0, 1));
    prompter.Push(mrCancel);
    page->DeleteParameter(false);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Parameter 'A' isn't new! Are you sure you want to delete it?"));
    EXPECT_EQ(p->GetInputCount(), 2);
    // The second false moves the row down: A goes from 0 to 1 and B takes its place. Both the
    // order and the stored numbers must change, since the numbers have to match the positions.
    page->MoveParameter(false, false);
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetName(), QStringLiteral("B"));
    EXPECT_EQ(p->GetInputParams()->Get(1)->GetName(), QStringLiteral("A"));
    EXPECT_EQ(p->GetInputParams()->Get(1)->GetParameterNumber(), 1);
    EXPECT_EQ(page->grdInput->currentIndex().row(), 1) << "the row follows";

    // A table's columns dropped from the navigator become outputs with their types and sets
    TFBTable table;
    table.SetSchema(s.get());
    table.New();
    table.SetName(QStringLiteral("T"));
    // Builds a field, sets its type and hands it to the table with AddColumn. The relation is set
    // before that, so the field knows its table from the start.
    auto column = [&](const char* name, TKLR_Datatype type, const char* length, const char* set) {
        auto* f = new TFBField;
        f->New();
        f->SetRelation(&table);
        f->SetName(QLatin1String(name));
        f->SetDatatype(type);
        if (*length) f->SetLength(QLatin1String(length));
        if (*set) f->SetCharacterSet(QLatin1String(set));
        table.AddColumn(f);
    };
    column("ID", dtInt32, "", "");
    column("NAME", dtVarChar, "40", "WIN1252");
    // Stands in for a drag out of the navigator tree: the source tag tells the page where the drag
    // comes from, and the node carries the table object itself, not just its caption.
    TEditorDragMimeData tree;
    tree.SourceTag = KLR_DRAGSOURCE_NAVIGATOR;
    tree.HasNode = true;
    tree.Node.Object = &table;
    // The result is the number of parameters made, here one per column. They keep the table's
    // order, so ID is output 0 and NAME is output 1.
    EXPECT_EQ(page->DropParameters(true, &tree), 2);
    ASSERT_EQ(p->GetOutputCount(), 2);
    TFBProcedureParameter* name = p->GetOutputParams()->Get(1);
    EXPECT_EQ(name->GetName(), QStringLiteral("NAME"));
    EXPECT_EQ(name->GetDatatype(), dtVarChar);
    EXPECT_EQ(name->GetLength(), QStringLiteral("40"));
    EXPECT_EQ(name->GetCharacterSet(), QStringLiteral("WIN1252"));
    EXPECT_EQ(name->GetParameterNumber(), 1);
    page->AttachObject(nullptr);
}

TEST_F(FBSourcePages, ProcedureCaretAndInsertedVariables) {
    auto s = Schema();
    auto page = MakePage<TfrmFBEditorProcedureFrame>(&owner, s.get(), GUIEditorPage::Procedure);
    // The page writes its caret text into a bar it is given; without this call CaretPanel would
    // have nothing to read.
    page->SetStatusBar(&bar);
    auto p = LoadedProcedure(s.get(), QStringLiteral("P"),
                             QStringLiteral("DECLARE VARIABLE V_X INTEGER;\r\nBEGIN\r\n  V_X = 1;\r\nEND"),
                             {{"A_IN", rptIn, dtInt32}, {"R_OUT", rptOut, dtInt32}});
    page->AttachObject(p.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // The panel shows the column first and then the line. Line index 2 plus 3 gives 5, the same
    // offset as GutterNumber(0) == 3 in grid mode, and column 6 is shown as it is.
    page->memProcedure->setCursorPosition(2, 6);
    // Shift alone changes neither the text nor the caret, but it gives the page a key event.
    // Posted events are then delivered, so an update that was put off has run before the panel is
    // read.
    QTest::keyClick(page->memProcedure, Qt::Key_Shift);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CaretPanel(bar), QStringLiteral("  6:   5")) << "the line + 3";

    // The dialog's choices: the variables in the chosen order, a new line each, a colon each
    QStringList offered;
    // In the last row the continuation is indented by eight blanks, the caret's column, so that
    // the second name lines up under the first.
    const struct {
        bool newLine, colon;
        const char* inserted;
    } cases[] = {
        {false, false, "R_OUT, V_X"},
        {false, true, ":R_OUT, :V_X"},
        {true, true, ":R_OUT, \r\n        :V_X"},
    };
    for (const auto& c : cases) {
        // The text is put back in each round, otherwise the names from the previous one would
        // still be there. Column 8 of "  V_X = ;" is the spot just before the semicolon.
        page->memProcedure->setText(QStringLiteral("DECLARE VARIABLE V_X INTEGER;\nBEGIN\n  V_X = ;\nEND"));
        page->memProcedure->setCursorPosition(2, 8);
        // Replaces the dialog, which would block the test. The lambda refers to the loop's own
        // variable c, so it is good for this round only and is assigned anew in the next.
        page->ChooseVariables = [&](const std::vector<const TDebugVariable*>& variables, int caret, QStringList& names, bool& newLine,
                                    bool& colon) {
            offered.clear();
            for (const TDebugVariable* v : variables) offered << v->Name;
            EXPECT_EQ(caret, 8);
            // R_OUT comes before V_X on purpose: the inserted text must follow the order handed
            // back here.
            names = {QStringLiteral("R_OUT"), QStringLiteral("V_X")};
            newLine = c.newLine;
            colon = c.colon;
            return true;
        };
        page->InsertVariables();
        // The three names cover the three sources: an input, an output and a variable declared in
        // the memo's text.
        EXPECT_TRUE(offered.contains(QStringLiteral("A_IN")) && offered.contains(QStringLiteral("R_OUT")) &&
                    offered.contains(QStringLiteral("V_X")))
            << offered.join(u',').toStdString();
        EXPECT_EQ(page->memProcedure->text(),
                  QStringLiteral("DECLARE VARIABLE V_X INTEGER;\nBEGIN\n  V_X = ") + QString::fromUtf8(c.inserted) + QStringLiteral(";\nEND"))
            << c.inserted;
    }
    page->AttachObject(nullptr);
}

TEST_F(FBSourcePages, TheInsertVariablesDialogIsTheFirebirdOneAndHandsBackTheTickedVariablesWithItsBoxes) {
    // The dialog receives raw pointers, so the objects behind them are kept in owned, which is
    // declared first and therefore outlives the dialog.
    std::vector<std::unique_ptr<TDebugVariable>> owned;
    std::vector<const TDebugVariable*> variables;
    for (const char* n : {"V_A", "V_B", "P_IN"}) {
        owned.push_back(std::make_unique<TDebugVariable>());
        owned.back()->Name = QLatin1String(n);
        variables.push_back(owned.back().get());
    }
    std::unique_ptr<TfrmFBInsertVariables> dialog(KLR_CreateForm<TfrmFBInsertVariables>(variables, 4, &owner));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insert Variables and Parameters"));
    EXPECT_EQ(dialog->cbVariableNewLine->text(), QStringLiteral("Each variable on a new line"));
    EXPECT_EQ(dialog->cbPrefixWithColon->text(), QStringLiteral("Prefix each variable with a colon"));
    EXPECT_TRUE(dialog->GetSelectedVariables().empty());
}

// ---------------------------------------------------------------------------------------------
// The trigger page

class FBTriggerPage : public FBSourcePages {
protected:
    // Builds the schema, then a table with two columns, then the page. ASSERT_NE in a helper ends
    // only the helper, so after a failure the calling test still runs on.
    void Make(klrfb::TVersion version) {
        schema = Schema(version);
        table = std::make_unique<TFBTable>();
        table->SetSchema(schema.get());
        table->New();
        table->SetName(QStringLiteral("ORDERS"));
        for (auto [n, t] : {std::pair{"ID", dtInt32}, std::pair{"CUST_NAME", dtVarChar}}) {
            auto* f = new TFBField;
            f->New();
            f->SetRelation(table.get());
            f->SetName(QLatin1String(n));
            f->SetDatatype(t);
            // This length turns up again as VarChar(40) in the declaration that the drop test
            // expects.
            if (t == dtVarChar) f->SetLength(QStringLiteral("40"));
            table->AddColumn(f);
        }
        page = MakePage<TfrmFBEditorTriggerFrame>(&owner, schema.get(), GUIEditorPage::Trigger);
        ASSERT_NE(page, nullptr);
        page->SetStatusBar(&bar);
    }
    // The page goes first because it has the table and a trigger attached, then the triggers,
    // which refer to the table, then the table. The base class is torn down last.
    void TearDown() override {
        page.reset();
        triggers.clear();
        table.reset();
        FBSourcePages::TearDown();
    }
    // Makes a new trigger or one that looks loaded. Only the loaded kind gets a position and a
    // source, and it ends with Loaded so that it starts out clean; a new one stays in the state
    // New gave it.
    TFBTrigger* Trigger(bool isNew, TKLR_TriggerFireTiming timing, TKLR_TriggerFireOperations ops) {
        auto t = std::make_unique<TFBTrigger>();
        t->SetSchema(schema.get());
        t->SetRelation(table.get());
        if (isNew) t->New();
        else t->Loading();
        t->SetName(QStringLiteral("TR_ORDERS"));
        t->SetFireTiming(timing);
        t->SetFireOperations(ops);
        if (!isNew) {
            t->SetPosition(5);
            t->SetSource(QStringLiteral("AS\r\nBEGIN\r\n  NEW.ID = 1;\r\nEND"));
            t->Loaded();
        }
        // The vector owns the trigger, and the caller gets a pointer that stays good until
        // TearDown. Later additions may move the smart pointers but not the objects.
        triggers.push_back(std::move(t));
        return triggers.back().get();
    }
    // The table is the page's object and the trigger its sub-object, so both are attached before
    // ObjectToGUI fills the controls. Enabling comes after that, and posted events are delivered
    // last, so the tests see a settled page.
    void Show(TFBTrigger* t) {
        page->AttachObject(table.get());
        page->AttachSubObject(t);
        page->ObjectToGUI();
        page->EnableGUI();
        QCoreApplication::sendPostedEvents();
    }

    std::unique_ptr<TFBSchema> schema;
    std::unique_ptr<TFBTable> table;
    std::vector<std::unique_ptr<TFBTrigger>> triggers;
    std::unique_ptr<TfrmFBEditorTriggerFrame> page;
};

TEST_F(FBTriggerPage, WithMultiActionTriggersEachBoxFlipsItsOperation) {
    Make(klrfb::v3);
    owner.show();
    EXPECT_TRUE(page->MultiActionShown());
    EXPECT_TRUE(page->gbMultiTriggers->isVisibleTo(&owner));
    EXPECT_FALSE(page->rgType->isVisibleTo(&owner));
    EXPECT_EQ(page->gbMultiTriggers->title(), QStringLiteral("Operation(s)"));
    EXPECT_EQ(page->cbFireInsert->text(), QStringLiteral("On Insert"));
    EXPECT_EQ(page->cbFireUpdate->text(), QStringLiteral("On Update"));
    EXPECT_EQ(page->cbFireDelete->text(), QStringLiteral("On Delete"));

    // A new trigger starts before insert; ticking On Update adds it
    TFBTrigger* t = Trigger(true, {}, {});
    Show(t);
    EXPECT_EQ(t->GetFireTiming(), TKLR_TriggerFireTiming({tftBefore}));
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations({tfoInsert}));
    EXPECT_TRUE(page->cbFireInsert->isChecked());
    EXPECT_TRUE(page->TimingButtons->button(0)->isChecked());
    // Each click flips one operation and leaves the others alone: insert, then insert and update,
    // then update, then update and delete.
    page->cbFireUpdate->click();
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations({tfoInsert, tfoUpdate}));
    page->cbFireInsert->click();
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations({tfoUpdate}));
    page->cbFireDelete->click();
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations({tfoUpdate, tfoDelete}));
    EXPECT_TRUE(t->GetCreateSQL().contains(QStringLiteral("BEFORE UPDATE OR DELETE"))) << t->GetCreateSQL().toStdString();

    // A loaded trigger of several operations shows them all and stays clean
    TFBTrigger* loaded = Trigger(false, {tftAfter}, {tfoInsert, tfoDelete});
    Show(loaded);
    EXPECT_TRUE(loaded->IsClean());
    EXPECT_TRUE(page->cbFireInsert->isChecked());
    EXPECT_FALSE(page->cbFireUpdate->isChecked());
    EXPECT_TRUE(page->cbFireDelete->isChecked());
    EXPECT_TRUE(page->TimingButtons->button(1)->isChecked());
    EXPECT_EQ(page->sePosition->value(), 5);
    // Button 0 stands for before and button 1 for after. Clicking is a user's edit, so the
    // trigger, clean until now, counts as changed.
    page->TimingButtons->button(0)->click();
    EXPECT_EQ(loaded->GetFireTiming(), TKLR_TriggerFireTiming({tftBefore}));
    EXPECT_TRUE(loaded->IsChanged());
}

TEST_F(FBTriggerPage, WithoutMultiActionTriggersTheSingleChoiceReplacesTheSet) {
    // Firebird 1 triggers fire for a single operation, so the page shows the radio group in place
    // of the check boxes.
    Make(klrfb::v1);
    owner.show();
    EXPECT_FALSE(page->MultiActionShown());
    EXPECT_FALSE(page->gbMultiTriggers->isVisibleTo(&owner));
    EXPECT_TRUE(page->rgType->isVisibleTo(&owner));
    EXPECT_EQ(page->rgType->title(), QStringLiteral("Operation"));
    EXPECT_EQ(page->rgType->toolTip(), QStringLiteral("For what statements does the trigger fire?"));
    TFBTrigger* t = Trigger(false, {tftBefore}, {tfoInsert});
    Show(t);
    // The button numbers follow the group's own order: 0 is delete, 1 is insert and 2 is update.
    EXPECT_TRUE(page->TypeButtons->button(1)->isChecked());
    EXPECT_TRUE(t->IsClean());
    page->TypeButtons->button(2)->click();
    // The set now holds update alone. Had the click added to it, insert would still be there.
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations({tfoUpdate}));
    page->TypeButtons->button(0)->click();
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations({tfoDelete}));
}

TEST_F(FBTriggerPage, CaretLinePlusOneAndVariablesOnlyForTheColumnsOfAMixedList) {
    Make(klrfb::v3);
    TFBTrigger* t = Trigger(false, {tftBefore}, {tfoInsert});
    Show(t);
    // Line index 1 plus 1 gives 2, and column 4 is shown first and unchanged.
    page->memTrigger->setCursorPosition(1, 4);
    QTest::keyClick(page->memTrigger, Qt::Key_Shift);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CaretPanel(bar), QStringLiteral("  4:   2"));

    // Answers the question of what to do with the drop, which would otherwise wait for the user.
    page->SourceLink()->ChooseDropAction = [](const QPoint&) { return TSourceDropAction::Variables; };
    // A drag from the object list brings captions only, so the page has to match them against the
    // table's columns. TR_ORDERS matches none and is passed over, which leaves two declarations
    // from three captions.
    TEditorDragMimeData list;
    list.SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    // the object list of the table: a column, the trigger itself, another column
    list.Captions = {QStringLiteral("CUST_NAME"), QStringLiteral("TR_ORDERS"), QStringLiteral("ID")};
    EXPECT_TRUE(page->SourceLink()->HandleDrop(&list, QPoint(2, 2)));
    const QString text = page->memTrigger->text();
    EXPECT_EQ(text.count(QStringLiteral("DECLARE VARIABLE")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DECLARE VARIABLE V_CUST_NAME VarChar(40);"))) << text.toStdString();
    // Declarations are valid only ahead of the body, so they must land before BEGIN wherever the
    // drop point was.
    EXPECT_LT(text.indexOf(QStringLiteral("DECLARE")), text.indexOf(QStringLiteral("BEGIN")));
    // The trigger's source is read only after BeforeSave, the step that brings the memo's text
    // into the object before it is saved.
    page->BeforeSave();
    EXPECT_TRUE(t->GetSource().contains(QStringLiteral("V_CUST_NAME")));
}

// ---------------------------------------------------------------------------------------------
// The view page

class FBViewPage : public FBSourcePages {
protected:
    // The page has the view attached, so it has to go before the view does.
    void TearDown() override {
        page.reset();
        view.reset();
        FBSourcePages::TearDown();
    }
    // Can be called more than once in a test. The old page and view are released before the schema
    // they were built on is replaced.
    void Make(TDialect dialect = d3) {
        page.reset();
        view.reset();
        schema = Schema(klrfb::v3, dialect);
        page = MakePage<TfrmFBEditorViewFrame>(&owner, schema.get(), GUIEditorPage::View);
        ASSERT_NE(page, nullptr);
        page->SetStatusBar(&bar);
    }
    // Each column goes through Loading and Loaded, so none of them is new. That lets the tests
    // find an added column by IsNew alone.
    void Loaded(const QStringList& columns) {
        view = std::make_unique<TFBView>();
        view->SetSchema(schema.get());
        view->New();
        view->SetName(QStringLiteral("V_ITEMS"));
        for (const QString& name : columns) {
            auto* f = new TFBField;
            f->Loading();
            f->SetRelation(view.get());
            f->SetName(name);
            f->SetDescription(QStringLiteral("about ") + name);
            f->Loaded();
            view->AddColumn(f);
        }
        view->SetViewSource(KStringList(QStringLiteral("SELECT A, B, C, D, E\nFROM T").split(u'\n')));
        // Runs after the columns and the source are in, so that the view, begun with New, ends up
        // as a loaded one.
        view->Loading();
        view->Loaded();
    }
    void Show() {
        page->AttachObject(view.get());
        page->ObjectToGUI();
        // A view without columns is left disabled, which is the state the first part of the next
        // test looks at.
        if (view && view->GetColumns()->Count() > 0) page->EnableGUI();
        QCoreApplication::sendPostedEvents();
    }
    // Reads the names from model column 1, so it reports what the grid shows and not what the view
    // object holds.
    QStringList Names() {
        QStringList out;
        for (int r = 0; r < page->ColumnModel->rowCount(); ++r) out << page->ColumnModel->index(r, 1).data().toString();
        return out;
    }

    std::unique_ptr<TFBSchema> schema;
    std::unique_ptr<TFBView> view;
    std::unique_ptr<TfrmFBEditorViewFrame> page;
};

TEST_F(FBViewPage, ANewViewWithoutColumnsStartsDisabledAndAColumnAddedAfterTheSecondOfFiveIsThird) {
    Make();
    // Built by hand, because Loaded() would turn it into a loaded view and this part needs a new
    // one.
    view = std::make_unique<TFBView>();
    view->SetSchema(schema.get());
    view->New();
    view->SetName(QStringLiteral("V_NEW"));
    Show();
    EXPECT_FALSE(page->tsgView->isEnabled());
    EXPECT_FALSE(page->aColumnAdd->isEnabled());
    EXPECT_FALSE(page->memView->isEnabled()) << "until the window enables the page";

    Loaded({"A", "B", "C", "D", "E"});
    Show();
    // Keyboard focus needs a visible, active window and may arrive late, so the test waits for it,
    // up to ten seconds, before it adds a column.
    owner.show();
    QApplication::setActiveWindow(&owner);
    // Row 1 is the second column, B. AddColumn inserts after the current row, so the new one lands
    // at index 2 and C, D and E move down.
    page->tsgView->setCurrentIndex(page->ColumnModel->index(1, 1));
    page->tsgView->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->tsgView->hasFocus(); }, 10000));
    page->AddColumn();
    ASSERT_EQ(view->GetColumns()->Count(), 6);
    EXPECT_EQ(Names().value(0), QStringLiteral("A"));
    EXPECT_EQ(Names().value(1), QStringLiteral("B"));
    EXPECT_TRUE(view->GetColumns()->Get(2)->IsNew()) << Names().join(u',').toStdString();
    EXPECT_EQ(page->tsgView->currentIndex().row(), 2);
    // The list hands out interfaces; GetImplementor leads to the object behind one, and the cast
    // shows its class.
    EXPECT_NE(dynamic_cast<TFBField*>(view->GetColumns()->Get(2)->GetImplementor()), nullptr) << "a Firebird column";

    // Moves: the column follows
    page->MoveColumn(false);
    EXPECT_TRUE(view->GetColumns()->Get(3)->IsNew());
    EXPECT_EQ(page->tsgView->currentIndex().row(), 3);
}

TEST_F(FBViewPage, TheMaskFollowsTheDialectTheCaretIsTheLinePlusTwoAndTheDescriptionPaneIsKept) {
    const struct {
        TDialect dialect;
        const char* mask;
    } masks[] = {{d3, "maskIB6Identifier31"}, {d1, "maskIB6Identifier31Upper"}};
    for (const auto& m : masks) {
        Make(m.dialect);
        EXPECT_EQ(page->NameMask(), QLatin1String(m.mask)) << int(m.dialect);
    }
    Loaded({"A", "B"});
    Show();
    // Line index 1 plus 2 gives 3. The column is 3 as well, so here both halves of the panel read
    // the same.
    page->memView->setCursorPosition(1, 3);
    QTest::keyClick(page->memView, Qt::Key_Shift);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CaretPanel(bar), QStringLiteral("  3:   3"));

    // The choice is written to the settings at once, not when the page closes, and the page made
    // next reads it from there.
    page->SetDescriptionVisible(false);
    EXPECT_EQ(Settings().SettingByName(QStringLiteral("ViewEditorShowColumnDescription")).AsString().trimmed(), QStringLiteral("0"));
    page.reset();
    Make();
    owner.show();
    EXPECT_FALSE(page->pnlColumnDescription->isVisibleTo(&owner)) << "hidden again when the page is made again";
    page->SetDescriptionVisible(true);
    EXPECT_TRUE(page->pnlColumnDescription->isVisibleTo(&owner));
}

// ---------------------------------------------------------------------------------------------
// The exception, generator and role pages

TEST_F(FBSourcePages, TheExceptionMessageStopsAtSeventyEightCharacters) {
    auto s = Schema();
    auto page = MakePage<TfrmFBEditorExceptionFrame>(&owner, s.get(), GUIEditorPage::Exception);
    ASSERT_NE(page, nullptr);
    TFBException e;
    e.SetSchema(s.get());
    e.New();
    e.SetName(QStringLiteral("E_LONG"));
    page->AttachObject(&e);
    page->ObjectToGUI();
    page->EnableGUI();
    page->memMessage->setFocus();
    const QString text = QStringLiteral("It's ") + QString(73, u'x');  // 78 characters with a quote
    // The keys arrive one at a time and the exception's message keeps up with them, without a
    // separate save step.
    QTest::keyClicks(page->memMessage, text);
    EXPECT_EQ(e.GetMessage(), text);
    // The text is already 5 + 73 = 78 characters long, the apostrophe counting as one. The extra
    // key must change neither the editor nor the object.
    QTest::keyClicks(page->memMessage, QStringLiteral("y"));
    EXPECT_EQ(page->memMessage->toPlainText().size(), 78) << "the 79th is refused";
    EXPECT_EQ(e.GetMessage(), text);
    page->AttachObject(nullptr);
}

TEST_F(FBSourcePages, TheGeneratorValueTakesSixtyFourBitsAndRefusesTwentyDigits) {
    auto s = Schema();
    auto page = MakePage<TfrmFBEditorGeneratorFrame>(&owner, s.get(), GUIEditorPage::Sequence);
    ASSERT_NE(page, nullptr);
    TFBGenerator g;
    g.SetSchema(s.get());
    g.New();
    g.SetName(QStringLiteral("G_BIG"));
    page->AttachObject(&g);
    page->ObjectToGUI();
    page->EnableGUI();
    // The editor starts with a value of its own, and the typed digits would be added to it if it
    // weren't cleared.
    page->seValue->clear();
    // This is more than 4294967295, the largest unsigned 32-bit number, so a value cut to 32 bits
    // anywhere on the way would show.
    QTest::keyClicks(page->seValue, QStringLiteral("5000000000"));
    EXPECT_EQ(page->seValue->Value(), 5000000000LL);
    EXPECT_EQ(g.GetCurrentValue(), 5000000000LL);
    // The largest signed 64-bit number has 19 digits, so no value of twenty digits can fit. The
    // next line checks that the limit itself is still accepted.
    EXPECT_FALSE(page->seValue->Accepts(QStringLiteral("12345678901234567890"))) << "twenty digits";
    EXPECT_TRUE(page->seValue->Accepts(QStringLiteral("9223372036854775807")));
    page->AttachObject(nullptr);
}

}  // namespace
