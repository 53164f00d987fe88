// The procedure page and the procedure's full text: grid and full-text mode, the header question,
// the header's words replaced only where the header is, the parameter grids (type list with
// domains, masks, new, delete with its question, moves), the gutter and caret numbers, and
// variables inserted from the dialog's choice.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableView>

#include "IBObjectPagesSupport.h"
#include "IBRoutinesSupport.h"
#include "WidgetFixture.h"
#include "fIBEditorProcedureFrame.h"
#include "tvSettings.h"
#include "uDebugBase.h"
#include "uIBMultiColumnCombo.h"
#include "uIBProcedureParams.h"
#include "uIBSProcedure.h"
#include "uIBSObject.h"
#include "uIBSourcePage.h"
#include "uEditorDropTexts.h"
#include "uIBSField.h"
#include "uIBSView.h"
#include "uObjectTemplates.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uSyntaxEditor.h"

#include "KlrQStringPrint.h"

using namespace ibpages;
using namespace ibtypes;

namespace {

// A loaded procedure with the parameters and body given (none of it counts as a change)
std::unique_ptr<TIBSProcedure> Loaded(IKLR_Schema* schema, const QString& name, const QString& body,
                                      std::initializer_list<ibrout::ParamSpec> params) {
    auto p = std::make_unique<TIBSProcedure>();
    p->SetSchema(schema);
    // The setters run between Loading and Loaded, so the procedure comes out as one read from the
    // database would. A setter moved below Loaded would count as an edit, and the tests that
    // expect IsClean right after showing the procedure would fail.
    p->Loading();
    p->SetName(name);
    p->SetSource(body);
    // Input and output parameters come in one list; the order of the specs is the order in which
    // the tests later find them, so the first input is Get(0).
    for (const auto& s : params) ibrout::AddParam(p.get(), s);
    p->Loaded();
    return p;
}

// The text is full of near misses: AS ends the name ALIAS and the word HAS and opens the block
// comment, and CREATE PROCEDURE turns up again in both kinds of comment and in two literals. A
// plain text search for either word would split or rewrite the procedure at the wrong place.
TEST(IBSProcedureFullText, TheHeaderIsTheFirstCreateAndAsOutsideCommentsAndLiterals) {
    auto s = Schema();
    auto p = Loaded(s.get(), QStringLiteral("ALIAS"), QString(), {});
    const QString text = QStringLiteral(
        "CREATE PROCEDURE ALIAS (HAS INTEGER)\r\n"
        "/* as said: create procedure here */ AS\r\n"
        "DECLARE VARIABLE S VARCHAR(80);\r\n"
        "BEGIN\r\n"
        "  -- create procedure in a line comment\r\n"
        "  S = 'create procedure X as begin end';\r\n"
        "  EXECUTE STATEMENT 'CREATE PROCEDURE Y AS BEGIN END';\r\n"
        "END");
    // The whole text is put into the source object before full-text mode is switched on, so from
    // then on GetSource and GetAlterSQL have to find the header in it by themselves.
    p->Loading();
    p->GetProcedureSource()->SetText(text);
    p->Loaded();
    p->SetFullTextSource(true);
    // In full-text mode the source is what follows the header's AS. Taking the AS inside ALIAS
    // would make it begin with the parameter list, and taking the one in the comment would make it
    // begin with "said:".
    EXPECT_TRUE(p->GetSource().startsWith(QStringLiteral("DECLARE VARIABLE S"))) << p->GetSource().toStdString();
    const QString alter = p->GetAlterSQL({});
    EXPECT_TRUE(alter.startsWith(QStringLiteral("ALTER PROCEDURE ALIAS (HAS INTEGER)"))) << alter.toStdString();
    // The count ignores case because the copies in comments and literals are partly lower case.
    // Replacing every occurrence would give 5 here instead of 1.
    EXPECT_EQ(alter.count(QStringLiteral("ALTER PROCEDURE"), Qt::CaseInsensitive), 1);
    for (const char* kept : {"create procedure here", "-- create procedure in a line comment", "'create procedure X as begin end'",
                             "'CREATE PROCEDURE Y AS BEGIN END'"})
        EXPECT_TRUE(alter.contains(QLatin1String(kept))) << kept;
    EXPECT_EQ(p->GetCreateSQL(), text) << "the create text is the text";
    // Extracting the modified object's DDL must go through the same header replacement, so its
    // first statement is compared with the alter text as a whole.
    EXPECT_EQ(Statements(p->ExtractDDL({meoModified})).value(0), alter);

    // A changed copy hands over its body only
    auto listed = Loaded(s.get(), QStringLiteral("ALIAS"), QStringLiteral("BEGIN END"), {});
    // The copy is in full-text mode and the listed procedure is not. The mode stays behind, and so
    // does the header, or the parameter list would end up inside the body.
    listed->ModifyFromChangedCopy(p.get());
    EXPECT_FALSE(listed->GetFullTextSource());
    EXPECT_TRUE(listed->GetSource().startsWith(QStringLiteral("DECLARE VARIABLE S")));
    EXPECT_FALSE(listed->GetSource().contains(QStringLiteral("(HAS INTEGER)")));
}

TEST(IBSProcedureFullText, WholeWordsOnly) {
    // Positions count from 1: X is at 1, ALIAS fills 3 to 7, and the free-standing AS starts at 9.
    // A missing word gives -1, not 0.
    EXPECT_EQ(FindFirstNonCommentWord(QStringLiteral("X ALIAS AS Y"), QStringLiteral("AS")), 9);
    // The underscore belongs to the word, so the BEGIN in V_BEGIN does not match and the one after
    // the semicolon, at 14, does.
    EXPECT_EQ(FindFirstNonCommentWord(QStringLiteral("V_BEGIN = 1; BEGIN END"), QStringLiteral("BEGIN")), 14);
    EXPECT_EQ(FindFirstNonCommentWord(QStringLiteral("AS BEGIN"), QStringLiteral("AS")), 1);
    // The three places where AS occurs are a literal, a comment and the tail of HAS, and none of
    // them counts.
    EXPECT_EQ(FindFirstNonCommentWord(QStringLiteral("'AS ' /* AS */ HAS"), QStringLiteral("AS")), -1);
    // The declaration goes in front of the first whole word BEGIN, on a line of its own. Matching
    // inside V_BEGIN would have put it into the first line.
    EXPECT_EQ(IBInsertDeclarations(QStringLiteral("V_BEGIN = 1;\r\nBEGIN END"), {IBDeclarationLine("A", "INTEGER")}),
              QStringLiteral("V_BEGIN = 1;\r\nDECLARE VARIABLE A INTEGER;\r\nBEGIN END"));
}

// Fixture for the page tests. A test first calls Make, which builds the page in the wanted mode,
// and then Show, which gives it a procedure. Settings or a schema that the page needs have to be
// in place before Make.
class IBProcedurePage : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Both settings start as on, and the type cell test relies on that for the domains. They
        // are declared here because Make looks the grid setting up by name.
        settings->Declare({SettingKey("ProcedureEditor", 0, 3000), SettingValue("IBProcEditorUseGrids", 3000, 3001, "1"),
                           SettingValue("ProcEditorShowDomains", 3000, 3002, "1")});
        settings->Declare(ObjectTemplateSettings(1000));
    }
    void TearDown() override {
        // The page writes its mode into the settings when it is destroyed, so it has to go before
        // the base fixture takes its part down.
        page.reset();
        WidgetTest::TearDown();
    }
    void Make(bool grids) {
        // The page takes its starting mode from this setting while it is being built, so the value
        // is written first.
        Settings().SettingByName(QStringLiteral("IBProcEditorUseGrids")).SetAsBoolean(grids);
        page = MakePage<TfrmIBEditorProcedureFrame>(&owner, schema.get(), GUIEditorPage::Procedure);
        ASSERT_NE(page, nullptr);
    }
    // Attaches the procedure, fills the controls from it and then sets what is enabled, in that
    // order. The page does not own the procedure; the tests keep it in a unique_ptr. Events that
    // were posted meanwhile are delivered before returning, so the checks see the finished state.
    void Show(TIBSProcedure* p) {
        page->AttachObject(p);
        page->ObjectToGUI();
        page->EnableGUI();
        QCoreApplication::sendPostedEvents();
    }
    QStringList Lines() {
        QStringList out;
        for (int i = 0; i < page->memProcedure->lines(); ++i) {
            // The editor's line text includes its line end. Both characters are cut off, so CRLF
            // and LF compare alike, while trailing blanks stay because the inserted variables are
            // checked with theirs.
            QString l = page->memProcedure->text(i);
            while (l.endsWith(u'\n') || l.endsWith(u'\r')) l.chop(1);
            out << l;
        }
        return out;
    }

    // Members are destroyed in reverse order, so the page, declared last, goes before the owner
    // and the schema it was built with.
    SchemaPtr schema = Schema();
    QWidget owner;
    std::unique_ptr<TfrmIBEditorProcedureFrame> page;
};

TEST_F(IBProcedurePage, FullTextModeShowsTheHeaderReadOnly) {
    Make(false);
    EXPECT_FALSE(page->GetParamGridVisible());
    EXPECT_FALSE(page->aGridOnOff->isChecked());
    auto fresh = std::make_unique<TIBSProcedure>();
    fresh->SetSchema(schema.get());
    // New makes this a new procedure, and that is why the expected text has the line for the
    // variables; the loaded P_PLAIN further down is shown without it. The blank in the name forces
    // the quotes in the header.
    fresh->New();
    fresh->SetName(QStringLiteral("New Proc"));
    fresh->SetSource(QStringLiteral("BEGIN\r\n  SUSPEND;\r\nEND"));
    Show(fresh.get());
    EXPECT_EQ(Lines(), (QStringList{"CREATE PROCEDURE \"New Proc\"", "AS", "/* enter variables here */", "BEGIN", "  SUSPEND;", "END"}));
    // Showing the procedure in this mode also switches the object itself to full text, so that its
    // SQL is taken from the text with the header.
    EXPECT_TRUE(fresh->GetFullTextSource());
    // The header line cannot be changed
    page->memProcedure->setCursorPosition(0, 5);
    // The caret stands inside the word CREATE. Real key events are sent because setting the text
    // from code would not show whether typing is refused.
    QTest::keyClicks(page->memProcedure, QStringLiteral("XY"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Lines().value(0), QStringLiteral("CREATE PROCEDURE \"New Proc\""));
    // BeforeSave hands the editor's text over to the object, so the create text checked next comes
    // from what the page showed.
    page->BeforeSave();
    EXPECT_TRUE(fresh->GetCreateSQL().startsWith(QStringLiteral("CREATE PROCEDURE \"New Proc\"\r\nAS\r\n")));

    // An existing procedure without parameters: AS right under the header
    auto plain = Loaded(schema.get(), QStringLiteral("P_PLAIN"), QStringLiteral("BEGIN\r\nEND"), {});
    Show(plain.get());
    EXPECT_EQ(Lines(), (QStringList{"CREATE PROCEDURE P_PLAIN", "AS", "BEGIN", "END"}));
    EXPECT_TRUE(plain->IsClean()) << "showing it counts as no change";
    // With parameters: the parameter part between them
    auto withParams = Loaded(schema.get(), QStringLiteral("P_ID"), QStringLiteral("BEGIN\r\nEND"),
                             {{"A", rptIn, dtInt32}, {"B", rptOut, dtVarChar, 20}});
    Show(withParams.get());
    // The expected line comes from the procedure's own definition text, so this checks where the
    // parameter part stands and leaves its wording open.
    EXPECT_EQ(Lines().value(1), withParams->GetProcedureDef(false).trimmed());
    EXPECT_EQ(Lines().value(2), QStringLiteral("AS"));
    EXPECT_EQ(page->GutterNumber(0), 2) << "full text: the control's number + 1";
}

TEST_F(IBProcedurePage, SwitchingToTheGridsAsksWhenTheHeaderWasChanged) {
    Make(false);
    auto p = Loaded(schema.get(), QStringLiteral("P_ID"), QStringLiteral("BEGIN\r\n  X = 1;\r\nEND"), {{"A", rptIn, dtInt32}});
    Show(p.get());
    // Unchanged header: no question
    EXPECT_TRUE(page->SetParamGridVisible(true));
    // The prompter records the questions asked, so a count of 0 proves that the switch went
    // through without one.
    EXPECT_EQ(prompter.Count(), 0);
    // In grid mode the editor holds the body alone; the header and its AS are gone from the text,
    // as the grids stand for them.
    EXPECT_EQ(Lines(), (QStringList{"BEGIN", "  X = 1;", "END"}));
    EXPECT_FALSE(p->GetFullTextSource());
    EXPECT_EQ(page->GutterNumber(0), 3) << "grids: the control's number + 2";
    EXPECT_TRUE(Settings().SettingByName(QStringLiteral("IBProcEditorUseGrids")).AsBoolean());

    // The result is the mode in force after the call and not a success flag, so a switch to full
    // text that worked returns false, just like a refused switch to the grids.
    EXPECT_FALSE(page->SetParamGridVisible(false));
    EXPECT_FALSE(Settings().SettingByName(QStringLiteral("IBProcEditorUseGrids")).AsBoolean()) << "written on the switch";
    // The header edited (line 1, the parameter part): No keeps the text and the mode
    page->memProcedure->setSelection(1, 0, 1, int(page->memProcedure->text(1).trimmed().size()));
    page->memProcedure->replaceSelectedText(QStringLiteral("(A INTEGER, B INTEGER)"));
    QCoreApplication::sendPostedEvents();
    // The answer is queued before the call because the question is asked, and answered, inside
    // SetParamGridVisible.
    prompter.Push(mrNo);
    EXPECT_FALSE(page->SetParamGridVisible(true));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text,
              QStringLiteral("The changes to the procedure header will be lost. Switch to the parameter grids?"));
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNo);
    EXPECT_EQ(Lines().value(1), QStringLiteral("(A INTEGER, B INTEGER)"));
    // The action's check mark has to fall back together with the mode, or the next click on it
    // would go the wrong way.
    EXPECT_FALSE(page->aGridOnOff->isChecked());
    // Yes: the body stays, the header edit is gone, the parameters are as they were
    prompter.Push(mrYes);
    EXPECT_TRUE(page->SetParamGridVisible(true));
    EXPECT_EQ(Lines(), (QStringList{"BEGIN", "  X = 1;", "END"}));
    // The parameter B typed into the header was never read back into the object. The list still
    // holds A alone, and the alter text is built from that list.
    EXPECT_EQ(p->GetInputCount(), 1);
    EXPECT_TRUE(p->GetAlterSQL({}).startsWith(QStringLiteral("ALTER PROCEDURE P_ID (A INTEGER)"), Qt::CaseInsensitive))
        << p->GetAlterSQL({}).toStdString();
}

TEST_F(IBProcedurePage, GridsShowParametersAndTheirEditability) {
    Make(true);
    auto p = Loaded(schema.get(), QStringLiteral("P_ID"), QStringLiteral("BEGIN END"),
                    {{"A", rptIn, dtInt32}, {"B", rptIn, dtVarChar, 20, "UTF8"}, {"R", rptOut, dtNumeric, 15, "", 0, 0, 2}});
    Show(p.get());
    // In the columns checked here 0 is the number, 1 the name, 2 the datatype, 3 the length and 5
    // the character set. The number shown counts from 1, so row 1 shows 2, whereas
    // GetParameterNumber counts from 0.
    TIBProcParamModel* in = page->InputModel;
    ASSERT_EQ(in->rowCount(), 2);
    ASSERT_EQ(page->OutputModel->rowCount(), 1);
    EXPECT_EQ(in->index(1, 0).data().toInt(), 2);
    EXPECT_EQ(in->index(1, 1).data().toString(), QStringLiteral("B"));
    EXPECT_EQ(in->index(1, 3).data().toString(), QStringLiteral("20"));
    EXPECT_EQ(in->index(1, 5).data().toString(), QStringLiteral("UTF8"));
    // Whether a cell can be edited depends on the parameter's datatype as well as on the column;
    // the number column is read-only.
    EXPECT_FALSE(in->flags(in->index(0, 3)) & Qt::ItemIsEditable) << "an integer has no length";
    EXPECT_TRUE(in->flags(in->index(1, 5)) & Qt::ItemIsEditable);
    EXPECT_FALSE(in->flags(in->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(page->OutputModel->flags(page->OutputModel->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_TRUE(p->IsClean());
    // The separator writes nothing
    EXPECT_FALSE(in->setData(in->index(0, 2), kIBTypeSeparator, Qt::EditRole));
    EXPECT_TRUE(p->IsClean());
    EXPECT_TRUE(in->setData(in->index(0, 1), QStringLiteral("A_ID"), Qt::EditRole));
    // A write through the model goes straight to the parameter and marks the procedure as changed,
    // which is why the refused separator is tried first, while the procedure is still unchanged.
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetName(), QStringLiteral("A_ID"));
    EXPECT_TRUE(p->IsChanged());
}

TEST_F(IBProcedurePage, TypeListWithDomainsAndTheChoiceOfADomainRow) {
    auto money = MakeDomain(schema.get(), QStringLiteral("D_MONEY"), dtNumeric, false, QStringLiteral("15"));
    // The scale is set in a second loading bracket, so the domain remains an unchanged, loaded
    // object.
    money->Loading();
    money->SetScale(QStringLiteral("2"));
    money->Loaded();
    const QStringList types = {KLR_DatatypeToString(dtInt32, schema.get(), 0), KLR_DatatypeToString(dtVarChar, schema.get(), 0)};
    // The rows are the 2 types at 0 and 1, the separator at 2 and the domain at 3. A row past the
    // separator stands for domain row - TypeCount - 1, here 3 - 2 - 1 = 0.
    const TIBProcTypeRows rows = IBProcedureTypeRows(types, {money.get()});
    EXPECT_EQ(rows.TypeCount, 2);
    EXPECT_EQ(rows.Rows.Headings, (QStringList{"Datatype", "Domain"}));
    EXPECT_EQ(rows.Rows.Widths, (std::vector<int>{112, 182}));
    ASSERT_EQ(rows.Rows.Rows.size(), 4u);
    EXPECT_EQ(rows.Rows.Rows[2].value(0), kIBTypeSeparator);
    EXPECT_EQ(rows.Rows.Rows[3].value(1), QStringLiteral("D_MONEY"));
    EXPECT_TRUE(IBProcedureTypeRows(types, {}).Rows.Headings.isEmpty()) << "no domains: one column";

    auto p = Loaded(schema.get(), QStringLiteral("P"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}});
    TIBSProcedureParameter* a = p->GetInputParams()->Get(0);
    // The row is an index into the whole list, separator included. Choosing the separator returns
    // false and must leave the parameter untouched.
    EXPECT_FALSE(IBApplyTypeRow(a, rows, 2, {money.get()}, schema.get())) << "the separator";
    EXPECT_TRUE(p->IsClean());
    // Choosing a domain copies its datatype, length and scale into the parameter.
    EXPECT_TRUE(IBApplyTypeRow(a, rows, 3, {money.get()}, schema.get()));
    EXPECT_EQ(a->GetDatatype(), dtNumeric);
    EXPECT_EQ(a->GetLength(), QStringLiteral("15"));
    EXPECT_EQ(a->GetScale(), QStringLiteral("2"));
    EXPECT_TRUE(IBApplyTypeRow(a, rows, 1, {money.get()}, schema.get()));
    EXPECT_EQ(a->GetDatatype(), dtVarChar);
}

TEST_F(IBProcedurePage, TheTypeCellOffersDomainsUnderTheirSetting) {
    auto* s = new TDomainSchema;
    // The fixture's schema is replaced before Make, since the page is built on whatever schema is
    // held then. The plain pointer is kept because Given belongs to the derived class.
    schema.reset(s);
    s->Given.push_back(MakeDomain(s, QStringLiteral("D_MONEY"), dtNumeric, false, QStringLiteral("15")).release());
    Make(true);
    auto p = Loaded(schema.get(), QStringLiteral("P"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}});
    Show(p.get());
    ASSERT_EQ(page->ShownDomains().size(), 1u);
    const QModelIndex cell = page->InputModel->index(0, 2);
    page->grdInput->setCurrentIndex(cell);
    page->grdInput->edit(cell);
    // The combo box exists only while the cell is being edited; the view creates it as a
    // descendant of the grid, where it can be found by type.
    auto* box = page->grdInput->findChild<TIBMultiColumnCombo*>();
    ASSERT_NE(box, nullptr);
    const int rows = box->count();
    EXPECT_EQ(rows, int(page->ParameterTypes().size()) + 2) << "the types, the separator, the domain";
    EXPECT_EQ(box->currentText(), p->GetInputParams()->Get(0)->GetDatatypeString()) << "the current type chosen";
    // The last row is the domain. The choice sits in the open cell editor until BeforeSave ends
    // the edit and writes it to the parameter.
    box->setCurrentIndex(rows - 1);
    page->BeforeSave();
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetDatatype(), dtNumeric);
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetLength(), QStringLiteral("15"));

    // The setting takes effect on the open page at once, with no need to build it again.
    Settings().SettingByName(QStringLiteral("ProcEditorShowDomains")).SetAsBoolean(false);
    EXPECT_TRUE(page->ShownDomains().empty());
}

TEST_F(IBProcedurePage, NewDeleteAndMoveParameters) {
    Make(true);
    auto p = Loaded(schema.get(), QStringLiteral("P"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}, {"B", rptIn, dtInt32}});
    Show(p.get());
    // The flag names the grid: false is the input side, true the output side. The new parameter
    // goes to the end and becomes the current row, so the delete that follows hits exactly this
    // one.
    page->NewParameter(false);
    ASSERT_EQ(p->GetInputCount(), 3);
    EXPECT_EQ(page->grdInput->currentIndex().row(), 2);
    EXPECT_EQ(page->grdInput->currentIndex().column(), 1) << "the name";
    EXPECT_EQ(p->GetInputParams()->Get(2)->GetParameterNumber(), 2);
    // Deleting the one just added asks nothing
    page->DeleteParameter(false);
    EXPECT_EQ(p->GetInputCount(), 2);
    EXPECT_EQ(prompter.Count(), 0);
    // A loaded one asks; Cancel keeps it, Yes removes it
    page->grdInput->setCurrentIndex(page->InputModel->index(0, 1));
    prompter.Push(mrCancel);
    page->DeleteParameter(false);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Parameter 'A' isn't new! Are you sure you want to delete it?"));
    EXPECT_EQ(p->GetInputCount(), 2);
    prompter.Push(mrYes);
    // After Cancel the current row is still A, so the same parameter is asked about again and this
    // time removed.
    page->DeleteParameter(false);
    EXPECT_EQ(p->GetInputCount(), 1);
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetName(), QStringLiteral("B"));

    page->NewParameter(false);
    page->InputModel->setData(page->InputModel->index(1, 1), QStringLiteral("C"), Qt::EditRole);
    // Moves: not past the ends
    page->grdInput->setCurrentIndex(page->InputModel->index(0, 2));
    // The second flag is true for up and false for down. Row 0 cannot go up, so B stays first;
    // down then swaps it with C, and the current cell follows B to row 1. Another move down finds
    // B on the last row and changes nothing.
    page->MoveParameter(false, true);
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetName(), QStringLiteral("B"));
    page->MoveParameter(false, false);
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetName(), QStringLiteral("C"));
    EXPECT_EQ(p->GetInputParams()->Get(1)->GetName(), QStringLiteral("B"));
    EXPECT_EQ(page->grdInput->currentIndex().row(), 1);
    EXPECT_EQ(page->grdInput->currentIndex().column(), 2) << "same column";
    page->MoveParameter(false, false);
    EXPECT_EQ(p->GetInputParams()->Get(1)->GetName(), QStringLiteral("B"));
}

// Dialect 3 keeps the case and dialect 1 turns it to upper case; blanks and quotes are dropped in
// both. The long name has 36 characters and is cut to 31, the 26 letters and 01234, with the
// Firebird flag set or not.
TEST_F(IBProcedurePage, NameCellsTakeTheIdentifierMask) {
    const struct {
        TDialect dialect;
        TODS ods;
        bool firebird;
        const char* typed;
        const char* kept;
    } cases[] = {
        {d3, ods112, false, "my par'am x", "myparamx"},
        {d1, ods112, false, "my par", "MYPAR"},
        {d3, ods10, false, "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
        {d3, ods112, true, "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        schema = Schema(v75, c.dialect, c.ods, c.firebird);
        Make(true);
        auto p = Loaded(schema.get(), QStringLiteral("P"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}});
        Show(p.get());
        const QModelIndex cell = page->InputModel->index(0, 1);
        page->grdInput->setCurrentIndex(cell);
        page->grdInput->edit(cell);
        auto* editor = page->grdInput->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // The editor opens with the present name A, which would otherwise become part of the typed
        // one. The keys are then sent one by one, so they pass the mask as a user's typing does.
        editor->clear();
        QTest::keyClicks(editor, QLatin1String(c.typed));
        EXPECT_EQ(editor->text(), QLatin1String(c.kept));
        page->BeforeSave();
        EXPECT_EQ(p->GetInputParams()->Get(0)->GetName(), QLatin1String(c.kept)) << "the save ends the edit";
        // The page has to go before the next round replaces the schema it was built with, and here
        // its procedure is still alive too.
        page.reset();
    }
}

TEST_F(IBProcedurePage, CaretAndInsertedVariables) {
    Make(true);
    QStatusBar bar;
    for (int i = 0; i < 3; ++i) bar.addWidget(new QLabel(&bar));
    page->SetStatusBar(&bar);
    auto p = Loaded(schema.get(), QStringLiteral("P"), QStringLiteral("DECLARE VARIABLE V_SUM INTEGER;\r\nBEGIN\r\n  \r\nEND"),
                    {{"P_ID", rptIn, dtInt32}, {"R_NAME", rptOut, dtVarChar, 20}});
    Show(p.get());
    page->memProcedure->setCursorPosition(2, 2);
    page->SourceMemoLinkForTests()->ShowCaret();
    EXPECT_EQ(bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).value(0)->text(), QStringLiteral("  2:   5"));

    QStringList offered;
    int column = -1;
    // This stands in for the dialog. It receives the variables on offer and the caret's column,
    // fills in the chosen names and the two options, and returns true to accept. It holds
    // references to locals of this test, so it may run only while the test does.
    page->ChooseVariables = [&](const std::vector<const TDebugVariable*>& vars, int col, QStringList& names, bool& newLine,
                                bool& colon) {
        for (const TDebugVariable* v : vars) offered << v->Name;
        column = col;
        names = {QStringLiteral("V_SUM"), QStringLiteral("P_ID")};
        newLine = true;
        colon = true;
        return true;
    };
    page->InsertVariables();
    EXPECT_EQ(column, 2);
    // The offer joins two sources: V_SUM is declared in the body, P_ID is a parameter.
    EXPECT_TRUE(offered.contains(QStringLiteral("V_SUM")) && offered.contains(QStringLiteral("P_ID"))) << offered.join(u' ').toStdString();
    // Each name gets its colon, and a comma with a blank follows all but the last. With newLine
    // set the next name starts a new line, indented to the caret's column of 2, so the old END
    // moves down one line.
    EXPECT_EQ(Lines().value(2), QStringLiteral("  :V_SUM, "));
    EXPECT_EQ(Lines().value(3), QStringLiteral("  :P_ID"));
    page->BeforeSave();
    EXPECT_TRUE(p->GetSource().contains(QStringLiteral(":V_SUM, \r\n  :P_ID")));
}

TEST_F(IBProcedurePage, TreeDropsOnTheGridsBecomeParametersAndRowsAreColoured) {
    // The colours are declared before Make so that they are there when the page is built.
    settings->Declare({SettingKey("TableEditor", 0, 81), SettingValue("TableEditorColorGrid1", 81, 77, "$00FFFFFF"),
                       SettingValue("TableEditorColorGrid2", 81, 78, "$00E0FFFF")});
    Make(true);
    auto p = Loaded(schema.get(), QStringLiteral("P"), QStringLiteral("BEGIN END"), {{"A", rptIn, dtInt32}});
    auto other = Loaded(schema.get(), QStringLiteral("Q"), QStringLiteral("BEGIN END"), {{"Q_NAME", rptIn, dtVarChar, 30, "WIN1252"}});
    Show(p.get());
    // A view with a VARCHAR(40) UTF8 column and a NUMERIC(15, 2) one
    TIBSView table;
    table.SetSchema(schema.get());
    table.New();
    table.SetName(QStringLiteral("ORDERS"));
    auto column = [&](const char* name, TKLR_Datatype type, const char* length, const char* scale, const char* charset) {
        auto* f = new TIBSField;
        f->New();
        f->SetRelation(&table);
        f->SetName(QLatin1String(name));
        f->SetDatatype(type);
        f->SetLength(QLatin1String(length));
        f->SetScale(QLatin1String(scale));
        f->SetCharacterSet(QLatin1String(charset));
        table.AddColumn(f);
    };
    column("CUST_NAME", dtVarChar, "40", "", "UTF8");
    column("TOTAL", dtNumeric, "15", "2", "");

    // This is the payload of a drag from the navigator; the tests below reuse it and change only
    // the object its node points to.
    TEditorDragMimeData tree;
    tree.SourceTag = KLR_DRAGSOURCE_NAVIGATOR;
    tree.HasNode = true;
    tree.Node.Object = &table;
    // The result is the number of parameters added. A relation gives one for each of its columns,
    // here 2, and true sends them to the output side.
    EXPECT_EQ(page->DropParameters(true, &tree), 2) << "the relation's columns";
    ASSERT_EQ(p->GetOutputCount(), 2);
    TIBSProcedureParameter* name = p->GetOutputParams()->Get(0);
    EXPECT_EQ(name->GetName(), QStringLiteral("CUST_NAME"));
    EXPECT_EQ(name->GetParameterType(), rptOut);
    EXPECT_EQ(name->GetDatatype(), dtVarChar);
    EXPECT_EQ(name->GetLength(), QStringLiteral("40"));
    EXPECT_EQ(name->GetCharacterSet(), QStringLiteral("UTF8"));
    // Dropped parameters count as new, like those from NewParameter.
    EXPECT_TRUE(name->IsNew());
    EXPECT_EQ(p->GetOutputParams()->Get(1)->GetScale(), QStringLiteral("2"));
    EXPECT_EQ(page->OutputModel->rowCount(), 2);

    // One column; one routine parameter; a node without object
    tree.Node.Object = table.GetColumns()->Get(1);
    EXPECT_EQ(page->DropParameters(false, &tree), 1);
    EXPECT_EQ(p->GetInputParams()->Get(1)->GetName(), QStringLiteral("TOTAL"));
    // The number follows the position in the list: A is 0 and the dropped TOTAL becomes 1.
    EXPECT_EQ(p->GetInputParams()->Get(1)->GetParameterNumber(), 1);
    tree.Node.Object = other->GetInputParams()->Get(0);
    EXPECT_EQ(page->DropParameters(false, &tree), 1);
    EXPECT_EQ(p->GetInputParams()->Get(2)->GetCharacterSet(), QStringLiteral("WIN1252"));
    EXPECT_EQ(p->GetInputParams()->Get(2)->GetLength(), QStringLiteral("30"));
    tree.Node.Object = nullptr;
    EXPECT_EQ(page->DropParameters(false, &tree), 0);
    // The object list's payload names its items only: nothing to take
    TEditorDragMimeData list;
    list.SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    list.Captions = {QStringLiteral("CUST_NAME")};
    EXPECT_EQ(page->DropParameters(false, &list), 0);
    // A, TOTAL and Q_NAME; the two payloads that were refused left nothing behind.
    EXPECT_EQ(p->GetInputCount(), 3);

    // Dropped on the output grid itself: the drag is taken and the column added there
    tree.Node.Object = table.GetColumns()->Get(0);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &tree, Qt::LeftButton, Qt::NoModifier);
    // Drag events go to the viewport, since that is the widget of a scroll area that receives
    // them.
    QApplication::sendEvent(page->grdOutput->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &list, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page->grdOutput->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted()) << "only the navigator's tree";
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &tree, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page->grdOutput->viewport(), &drop);
    // Here the grid that was hit decides the side, with no flag passed in, and the outputs go from
    // 2 to 3.
    EXPECT_EQ(p->GetOutputCount(), 3);

    // Without a procedure the source refuses drags
    page->AttachObject(nullptr);
    page->EnableGUI();
    QDragEnterEvent onMemo(QPoint(5, 5), Qt::CopyAction, &tree, Qt::LeftButton, Qt::NoModifier);
    // The event is set to accepted beforehand, so finding it refused afterwards proves that it was
    // turned down and does not just show its starting state.
    onMemo.setAccepted(true);
    QApplication::sendEvent(page->memProcedure->viewport(), &onMemo);
    EXPECT_FALSE(onMemo.isAccepted());
    // The procedure is attached again because the colour checks below need rows in the input
    // model.
    Show(p.get());

    // Odd and even rows from the name column on
    EXPECT_EQ(page->InputModel->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xFF));
    // The setting holds blue, green and red from the high byte down, so $00E0FFFF has E0 as its
    // blue part and becomes the colour (FF, FF, E0).
    EXPECT_EQ(page->InputModel->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xE0));
    EXPECT_FALSE(page->InputModel->index(1, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(IBProcedurePage, TheModeIsWrittenWhenThePageGoes) {
    Make(true);
    page->aGridOnOff->trigger();
    EXPECT_FALSE(page->GetParamGridVisible());
    // The switch has already written false, so the setting is turned back to true by hand. The
    // false found at the end can then come only from the page's destruction.
    Settings().SettingByName(QStringLiteral("IBProcEditorUseGrids")).SetAsBoolean(true);
    page.reset();
    EXPECT_FALSE(Settings().SettingByName(QStringLiteral("IBProcEditorUseGrids")).AsBoolean());
}

}  // namespace
