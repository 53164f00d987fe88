// The main window's Edit and Search commands on the focused control: combo boxes, hex editors and
// list views handled by the main window itself, the syntax memo's find, replace, go to line and
// case conversions, and the RTF the memo's selection is copied as.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "ShellFixture.h"
#include "fMemoSearch.h"
#include "uMainEditTargets.h"
#include "uRTFWriter.h"
#include "uSyntaxEditor.h"

namespace {

// A hex editor over a byte string: the selection is a range of bytes
class FakeHexEditor : public QWidget, public IKLR_HexEditTarget {
public:
    // Two characters stand for one byte, so these ten characters are five bytes and the selection
    // below counts characters: start 2 with length 4 is "1122", the second and third bytes.
    QString Data = QStringLiteral("0011223344");
    // A length of 0 means no selection. SelStart keeps its value after a clear or a replace, so
    // the tests set it anew before the next command that depends on it.
    int SelStart = 0, SelLength = 0;
    int Undos = 0;
    bool HexHasSelection() const override { return SelLength > 0; }
    QString HexSelectionText() const override { return Data.mid(SelStart, SelLength); }
    // Removes the selected characters and drops the selection while SelStart stays at the gap.
    // With length 0 nothing is removed.
    void HexClearSelection() override {
        Data.remove(SelStart, SelLength);
        SelLength = 0;
    }
    // With a length of 0 this inserts at SelStart instead of replacing. SelStart is not moved
    // behind the new text.
    void HexReplaceSelection(const QString& text) override {
        Data.replace(SelStart, SelLength, text);
        SelLength = 0;
    }
    // Undo is just counted: the test needs to know that the command arrived, and Data stays as it
    // is.
    void HexUndo() override { ++Undos; }
    void HexSelectAll() override {
        SelStart = 0;
        SelLength = int(Data.size());
    }
};

// Shows a main window holding one MDI child, host, whose layout takes the control under test. The
// commands look at the focused control, so a test first calls Focused, then UpdateEditActions, and
// then triggers an action of the window.
class MainEditCommands : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m = MakeMain();
        m->show();
        host = new QWidget;
        host->setLayout(new QVBoxLayout);
        m->AddMDIChild(host);
        // A widget gets the keyboard focus only inside the active window; without this line the
        // focus check in Focused would fail.
        QApplication::setActiveWindow(m);
        TfrmMain::ProcessMessages();
    }
    // Puts the control into the MDI child and gives it the focus, then runs the event loop so that
    // focus changes are delivered before the test goes on. The control belongs to the host from
    // then on, and a later call moves the focus to the newer control.
    template <class W>
    W* Focused(W* w) {
        host->layout()->addWidget(w);
        w->show();
        w->setFocus();
        TfrmMain::ProcessMessages();
        // A control may pass its focus on to a proxy, and that counts as focused too. A failure is
        // recorded but the pointer is still returned, so the test runs on.
        EXPECT_TRUE(w->hasFocus() || (w->focusProxy() && w->focusProxy()->hasFocus()));
        return w;
    }
    // An empty text empties the clipboard instead of storing an empty string, which lets a test
    // set up the case of nothing to paste.
    static void SetClipboard(const QString& text) {
        if (text.isEmpty()) QGuiApplication::clipboard()->clear();
        else QGuiApplication::clipboard()->setText(text);
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
    TfrmMain* m = nullptr;
    QWidget* host = nullptr;
};

TEST_F(MainEditCommands, AListViewEnablesOnlyCopyAndCopiesEveryCaptionWhenItHasASingleSelection) {
    auto* list = Focused(new QListWidget);
    list->addItems({QStringLiteral("  EMPLOYEE"), QStringLiteral("COUNTRY"), QStringLiteral("ÄÖÜ  ")});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // In single selection mode this also selects COUNTRY, yet the copy below returns all three
    // rows: with one selectable item the selection does not narrow what is copied.
    list->setCurrentRow(1);
    m->UpdateEditActions();
    EXPECT_TRUE(m->aEditCopy->isEnabled());
    for (QAction* a : {m->aEditCut, m->aEditPaste, m->aEditUndo, m->aEditDelete, m->aEditSelectAll})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    m->aEditCopy->trigger();
    // The captions lose their outer blanks, "  EMPLOYEE" becoming "EMPLOYEE", and CR LF stands
    // between rows but not after the last.
    EXPECT_EQ(Clipboard(), QStringLiteral("EMPLOYEE\r\nCOUNTRY\r\nÄÖÜ"));
    // With several selectable items only the selected ones, in list order
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->clearSelection();
    // Row 2 is selected before row 1, so a copy in order of selection would give ÄÖÜ first and
    // fail the check.
    list->item(2)->setSelected(true);
    list->item(1)->setSelected(true);
    m->aEditCopy->trigger();
    EXPECT_EQ(Clipboard(), QStringLiteral("COUNTRY\r\nÄÖÜ"));
    // A flat tree is a list view too (its first column); a tree with branches is not
    auto* flat = Focused(new QTreeWidget);
    // The missing root decoration is what makes this tree count as flat; the tree made further
    // down keeps the default and is refused.
    flat->setRootIsDecorated(false);
    flat->setColumnCount(2);
    flat->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("local"), QStringLiteral("x")}));
    m->UpdateEditActions();
    m->aEditCopy->trigger();
    // The "x" of the second column is left out. The item was not selected either, as a tree widget
    // starts in single selection mode and so copies its whole list.
    EXPECT_EQ(Clipboard(), QStringLiteral("local"));
    auto* tree = Focused(new QTreeWidget);
    m->UpdateEditActions();
    EXPECT_FALSE(m->aEditCopy->isEnabled());
    EXPECT_EQ(KLR_SpecialEditControlOf(tree).kind, TSpecialEditControl::None);
}

TEST_F(MainEditCommands, AComboBoxCutsPastesDeletesAndSelectsAllAndAnEmptyClipboardChangesNothing) {
    auto* combo = Focused(new QComboBox);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("select * from t"));
    // The second argument is a length, not an end: this marks the six letters of "select".
    combo->lineEdit()->setSelection(0, 6);
    m->UpdateEditActions();
    for (QAction* a : {m->aEditCut, m->aEditCopy, m->aEditPaste, m->aEditDelete, m->aEditSelectAll})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // Undo is the one command of the six that a combo box does not offer.
    EXPECT_FALSE(m->aEditUndo->isEnabled());
    m->aEditCut->trigger();
    EXPECT_EQ(Clipboard(), QStringLiteral("select"));
    EXPECT_EQ(combo->currentText(), QStringLiteral(" * from t"));
    // After the cut the text is " * from t", so position 1 with length 1 is the star. Pasting
    // "select" over it gives " select from t", and deleting the leading blank then gives "select
    // from t".
    combo->lineEdit()->setSelection(1, 1);
    m->aEditPaste->trigger();
    EXPECT_EQ(combo->currentText(), QStringLiteral(" select from t"));
    combo->lineEdit()->setSelection(0, 1);
    m->aEditDelete->trigger();
    EXPECT_EQ(combo->currentText(), QStringLiteral("select from t"));
    m->aEditSelectAll->trigger();
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("select from t"));
    // Nothing on the clipboard: Paste leaves text and selection
    SetClipboard(QString());
    m->aEditPaste->trigger();
    EXPECT_EQ(combo->currentText(), QStringLiteral("select from t"));
    // The whole text is still selected here, so a paste that went ahead with an empty string would
    // have wiped it. That is why text and selection are both checked.
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("select from t"));
    // Copy without a selection leaves the clipboard
    SetClipboard(QStringLiteral("kept"));
    combo->lineEdit()->deselect();
    m->aEditCopy->trigger();
    EXPECT_EQ(Clipboard(), QStringLiteral("kept"));
}

TEST_F(MainEditCommands, AHexEditorGetsEveryCommandUndoIncluded) {
    auto* hex = Focused(new FakeHexEditor);
    // A plain QWidget has no focus policy, so the fake asks for one and takes the focus again
    // before the actions are updated.
    hex->setFocusPolicy(Qt::StrongFocus);
    hex->setFocus();
    TfrmMain::ProcessMessages();
    m->UpdateEditActions();
    // Nothing is selected yet (SelLength is 0), and still the six actions are enabled: for a hex
    // editor their state does not hang on the selection.
    for (QAction* a : {m->aEditCut, m->aEditCopy, m->aEditPaste, m->aEditUndo, m->aEditDelete, m->aEditSelectAll})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // Cutting "1122" out of "0011223344" leaves "003344". Pasting it over the first two characters
    // then gives "11223344".
    hex->SelStart = 2;
    hex->SelLength = 4;
    m->aEditCut->trigger();
    EXPECT_EQ(Clipboard(), QStringLiteral("1122"));
    EXPECT_EQ(hex->Data, QStringLiteral("003344"));
    hex->SelStart = 0;
    hex->SelLength = 2;
    m->aEditPaste->trigger();
    EXPECT_EQ(hex->Data, QStringLiteral("11223344"));
    m->aEditUndo->trigger();
    EXPECT_EQ(hex->Undos, 1);
    // Delete works on the selection, so Select All has to come first for the data to end up empty.
    m->aEditSelectAll->trigger();
    m->aEditDelete->trigger();
    EXPECT_TRUE(hex->Data.isEmpty());
}

TEST_F(MainEditCommands, OrdinaryEditsGetTheStandardCommandsByTheirState) {
    auto* edit = Focused(new QLineEdit(QStringLiteral("abc")));
    edit->setSelection(0, 1);
    m->UpdateEditActions();
    EXPECT_TRUE(m->aEditCut->isEnabled());
    m->aEditCut->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("bc"));
    EXPECT_EQ(Clipboard(), QStringLiteral("a"));
    // Read-only with everything selected separates the two states: Cut would change the text and
    // is off, Copy would not and stays on.
    edit->setReadOnly(true);
    edit->selectAll();
    m->UpdateEditActions();
    EXPECT_FALSE(m->aEditCut->isEnabled());
    EXPECT_TRUE(m->aEditCopy->isEnabled());
    // An empty plain text edit has nothing to copy or select, so both actions are off. The
    // returned pointer is not needed, as having the focus is enough.
    Focused(new QPlainTextEdit);
    m->UpdateEditActions();
    EXPECT_FALSE(m->aEditCopy->isEnabled());
    EXPECT_FALSE(m->aEditSelectAll->isEnabled());
}

TEST_F(MainEditCommands, GoToLineMovesTheCaretAndRefusesTextThatIsNoLineOrPastTheEnd) {
    auto* memo = Focused(new TSyntaxMemo);
    memo->setText(QStringLiteral("a\nb\nc\nd"));
    // Line and index count from 0, so this is behind the "b". A place that is neither the first
    // line nor the start of a line shows both a wrong move and a reset column.
    memo->setCursorPosition(1, 1);
    // One input with its outcome. Message is null where the caret moves, as that case is not
    // expected to show a second prompt.
    struct TCase {
        const char* Typed;
        bool Moves;
        const char* Message;
    };
    const TCase cases[] = {
        {"x12", false, "'x12' is not a valid line number."},
        {"", false, "'' is not a valid line number."},
        {"0", false, "'0' is not a valid line number."},
        {"5", false, "Line 5 is past the end of the text (4 lines)."},
        {" 3 ", true, nullptr},
    };
    for (const TCase& c : cases) {
        prompter.Clear();
        // Queues the answer to the input prompt: OK with the typed text. It must be there before
        // the action is triggered, as the action asks at once.
        prompter.Push(mrOk, QString::fromLatin1(c.Typed));
        m->aEditGotoLineNumber->trigger();
        int line = -1, index = -1;
        memo->getCursorPosition(&line, &index);
        if (c.Moves) {
            EXPECT_EQ(line, 2) << c.Typed;
            EXPECT_EQ(index, 0) << c.Typed;
            EXPECT_EQ(prompter.Count(), 1);
        } else {
            EXPECT_EQ(line, 1) << c.Typed;
            EXPECT_EQ(index, 1) << c.Typed;
            // A refusal makes two requests, the input and then the message. This is an ASSERT
            // because the next line reads request 1.
            ASSERT_EQ(prompter.Count(), 2) << c.Typed;
            EXPECT_EQ(prompter.Requests()[1].text, QString::fromLatin1(c.Message));
        }
        // Puts the caret back so that the next case does not start where the last successful one
        // left it.
        memo->setCursorPosition(1, 1);
    }
    // The list is cleared at the start of a case, so request 0 is the input prompt of the last
    // one.
    EXPECT_EQ(prompter.Requests()[0].title, QStringLiteral("Goto Line Number"));
}

TEST_F(MainEditCommands, CaseConversionsWorkOnTheSelectionOrTheWordAtTheCursor) {
    struct TCase {
        TCaseConversion Conversion;
        const char* In;
        const char* Out;
    };
    // Capitalize also lowers the rest of a word. Blanks and dots end a word, underscore and dollar
    // sign do not: "emp.LAST" becomes "Emp.Last", but "first_NAME" becomes "First_name".
    const TCase cases[] = {
        {ccUpper, "select ä from t", "SELECT Ä FROM T"},
        {ccLower, "SELECT Ä", "select ä"},
        {ccCapitalize, "first_NAME of emp.LAST name", "First_name Of Emp.Last Name"},
        {ccCapitalize, "rdb$relation_name", "Rdb$relation_name"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(KLR_ConvertCase(QString::fromUtf8(c.In), c.Conversion), QString::fromUtf8(c.Out)) << c.In;
    auto* memo = Focused(new TSyntaxMemo);
    memo->setText(QStringLiteral("select name from employee"));
    // Column 9 lies inside "name" (columns 7 to 10) with nothing selected, so the word at the
    // cursor is the one converted.
    memo->setCursorPosition(0, 9);
    m->UpdateEditActions();
    m->aEditCaseUpper->trigger();
    EXPECT_EQ(memo->text(), QStringLiteral("select NAME from employee"));
    // The end column is exclusive: 17 to 25 covers the eight letters of "employee". The selection
    // has to survive the conversion, so that a second one can follow on the same text.
    memo->setSelection(0, 17, 0, 25);
    m->aEditCaseCapitalize->trigger();
    EXPECT_EQ(memo->text(), QStringLiteral("select NAME from Employee"));
    EXPECT_EQ(memo->selectedText(), QStringLiteral("Employee"));
    // Between two blanks there is no word: nothing changes
    memo->setText(QStringLiteral("a  b"));
    memo->setCursorPosition(0, 2);
    m->aEditCaseUpper->trigger();
    EXPECT_EQ(memo->text(), QStringLiteral("a  b"));
}

TEST_F(MainEditCommands, FindReplaceAndFindNextRunOnTheMemo) {
    auto* memo = Focused(new TSyntaxMemo);
    // The whole word a stands at columns 7 and 22, and a capital A in quotes at 27. The searches
    // below rely on these three places.
    memo->setText(QStringLiteral("select a from t where a = 'A'"));
    memo->setCursorPosition(0, 0);
    // The dialog opens with the word at the cursor; OK finds it
    QString offered;
    // The handler answers each prompt while the action is still running, so it can read and fill
    // in the search dialog before it closes. A prompt without that dialog is just answered with
    // OK.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer answer;
        answer.result = mrOk;
        if (auto* dialog = qobject_cast<TfrmMemoSearch*>(r.dialog)) {
            offered = dialog->cbSearchText->currentText();
            dialog->cbSearchText->setEditText(QStringLiteral("a"));
            // With case respected the A at column 27 is no match, so the one at column 22 is the
            // last.
            dialog->chkCaseSensitive->setChecked(true);
            dialog->chkWholeWords->setChecked(true);
            answer.result = QDialog::Accepted;
        }
        return answer;
    });
    m->aSearchSearch->trigger();
    EXPECT_EQ(offered, QStringLiteral("select"));
    int l1, i1, l2, i2;
    memo->getSelection(&l1, &i1, &l2, &i2);
    EXPECT_EQ(i1, 7);
    // Find Next opens no dialog; it goes on with the text and options of the last search, from the
    // match at 7 to the one at 22.
    m->aSearchFindNext->trigger();
    memo->getSelection(&l1, &i1, &l2, &i2);
    EXPECT_EQ(i1, 22);
    // Past the last one: said so, the selection stays
    prompter.SetHandler(nullptr);
    prompter.Clear();
    m->aSearchFindNext->trigger();
    ASSERT_EQ(prompter.Count(), 1);
    // The search does not start again from the top: the match at column 7 is not offered a second
    // time.
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Search string 'a' not found"));
    // Replace all, case ignored: every match, counted
    TMemoSearch all;
    // The function is called directly with a search of its own, so what the dialog was given does
    // not matter. The selection still sits at column 22, yet the match at column 7 is replaced as
    // well.
    all.Text = QStringLiteral("a");
    all.ReplaceText = QStringLiteral("ö");
    all.WholeWords = true;
    all.Replace = all.ReplaceAll = true;
    prompter.Clear();
    EXPECT_TRUE(KLR_MemoFind(memo, all));
    EXPECT_EQ(memo->text(), QStringLiteral("select ö from t where ö = 'ö'"));
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("3 occurrence(s) replaced."));
}

TEST_F(MainEditCommands, TheRTFEscapesItsSpecialCharactersAndKeepsEachColourOnce) {
    QList<TRTFRun> runs;
    // An invalid QColor means no colour of its own, here no background. The three flags come out
    // as bold, italic and underline.
    runs << TRTFRun{QStringLiteral("select"), QColor(0, 0, 255), QColor(), true, false, false};
    // One run with the characters that need care: braces, backslash, line break, tab and two
    // characters outside ASCII.
    runs << TRTFRun{QStringLiteral(" {a}\\b\r\n\t'€ä'"), QColor(0, 0, 0), QColor(), false, true, false};
    runs << TRTFRun{QStringLiteral("from"), QColor(0, 0, 255), QColor(255, 255, 0), false, false, true};
    const QString rtf = KLR_StyledTextToRTF(runs, QStringLiteral("Courier New"), 10);
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi")));
    EXPECT_TRUE(rtf.endsWith(QLatin1Char('}')));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\f0\\fmodern\\fcharset0 Courier New;}")));
    // The first entry is left empty, so real colours count from 1 in order of first use. Blue is
    // used by two runs but listed once, and the yellow background becomes number 3.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;\\red255\\green255\\blue0;}")));
    // RTF gives font sizes in half points, so 10 points are written as 20.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs20 ")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\cf1\\b select}")));
    // CR LF becomes a single paragraph mark. A character outside ASCII is written as its decimal
    // code with a question mark for readers that do not know Unicode: € is 8364, ä is 228.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\cf2\\i  \\{a\\}\\\\b\\par\n\\tab '\\u8364?\\u228?'}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\cf1\\highlight3\\ul from}")));
    // Only ASCII leaves the writer, and the braces balance
    for (QChar c : rtf) EXPECT_LT(c.unicode(), 0x80);
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // The character behind a backslash is skipped, so the escaped braces of the text do not
        // count as groups, and neither does the second half of a doubled backslash.
        if (rtf[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (rtf[i] == QLatin1Char('{')) ++depth;
        if (rtf[i] == QLatin1Char('}')) --depth;
        // Checked at each step, since a brace closed too early could still end in a balanced
        // total.
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    // A memo's selection comes in runs of its styles
    auto* memo = Focused(new TSyntaxMemo);
    memo->setText(QStringLiteral("select 'x' from t"));
    memo->setSelection(0, 0, 0, 10);
    const QList<TRTFRun> memoRuns = KLR_MemoSelectionRuns(memo);
    QString joined;
    // How many runs the memo's styles produce is left open; joined in order they have to give
    // exactly the selected ten characters.
    for (const TRTFRun& r : memoRuns) joined += r.Text;
    EXPECT_EQ(joined, QStringLiteral("select 'x'"));
    EXPECT_FALSE(memoRuns.isEmpty());
    memo->setSelection(0, 0, 0, 0);
    // Without a selection the result is an empty string, not an RTF document with an empty body.
    EXPECT_TRUE(KLR_MemoSelectionAsRTF(memo).isEmpty());
}

}  // namespace
