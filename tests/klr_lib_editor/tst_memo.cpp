// The editor widget, offscreen: settings applied, the MySQL "#" comment following the schema
// type, the view state, the typing aids and their one-time tips, surround-with, incremental
// colouring and the completion list.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "InsightFixtures.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "uEditorSettings.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uSQLKeywords.h"
#include "uSyntaxEditor.h"

using namespace insighttest;

namespace {

class MemoTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(KLR_EditorSettingDeclarations(0, 100));
        ResetSyntaxParsers();
        TSyntaxParser master;
        master.Scheme = TSyntaxScheme::Declared();
        SetSyntaxParser(&master, {});
        KLR_SyntaxEditorTipDelay = 0;
        memo = std::make_unique<TSyntaxMemo>();
        memo->resize(500, 300);
    }
    void TearDown() override {
        memo.reset();
        ResetSyntaxParsers();
        KLR_SyntaxEditorTipDelay = 500;
        WidgetTest::TearDown();
    }
    void Set(const char* name, const QString& value) { settings->SettingByName(QLatin1String(name)).SetAsString(value); }
    // Byte position of the first occurrence of a text
    int PosOf(const char* what) { return int(memo->text().toUtf8().indexOf(what)); }
    // Selects [from, to) in bytes
    void Select(int from, int to) {
        memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, (unsigned long)from, long(to));
    }
    QString WithCaret() {
        const QByteArray t = memo->text().toUtf8();
        const long caret = memo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        return QString::fromUtf8(t.left(caret)) + QLatin1Char('|') + QString::fromUtf8(t.mid(caret));
    }
    int Comment() { return memo->SyntaxLexer()->Highlighter().StyleOf(lcComment); }
    int Symbol() { return memo->SyntaxLexer()->Highlighter().StyleOf(lcSymbol); }

    klrtest::TempDir home{true};
    std::unique_ptr<TSyntaxMemo> memo;
};

}  // namespace

TEST_F(MemoTest, SettingsReachTheWidget) {
    Set("EditorFont", QStringLiteral("DejaVu Sans Mono"));
    Set("EditorFontSize", QStringLiteral("12"));
    Set("EditorGutterWidth", QStringLiteral("44"));
    Set("EditorLineNumbers", QStringLiteral("0"));
    Set("EditorCodeCompletionDelay", QStringLiteral("300"));
    Set("EditorCodeCompletionForceOnly", QStringLiteral("1"));
    Set("EditorBColor", QStringLiteral("255"));      // red as 0xBBGGRR
    Set("EditorPlainTextColor", QStringLiteral("8388608"));  // navy
    QDir().mkpath(TEMPLATE_DIR());
    QFile ctp(TEMPLATE_DIR() + QStringLiteral("code.ctp"));
    ASSERT_TRUE(ctp.open(QIODevice::WriteOnly));
    ctp.write("[sf | select from]\r\nSELECT * FROM |\r\n");
    ctp.close();

    GetEditorSettings(stFirebird, memo.get());
    EXPECT_EQ(memo->marginWidth(0), 44);
    EXPECT_FALSE(memo->marginLineNumbers(0));
    EXPECT_EQ(memo->SyntaxLexer()->defaultFont().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(memo->SyntaxLexer()->defaultFont().pointSize(), 12);
    EXPECT_EQ(memo->SyntaxLexer()->defaultPaper(), QColor(255, 0, 0));
    EXPECT_EQ(memo->SyntaxLexer()->color(0), QColor(0, 0, 128));
    EXPECT_EQ(memo->TimedPopupDelay, 300);
    EXPECT_FALSE(memo->TimedPopup);
    EXPECT_EQ(memo->WordDelimiters(), QStringLiteral(",.()=';"));
    EXPECT_TRUE(memo->CentreOnBookmark);
    EXPECT_EQ(memo->SyntaxParser(), GetSchemaTypeSyntaxParser(stFirebird));
    for (const char* style : {"BreakpointInactive", "Marked Block"}) EXPECT_TRUE(memo->HasTextStyle(QLatin1String(style)));
    for (const char* image : {"Bookmark0", "Bookmark9", "ExecutionPoint", "Breakpoint", "BreakpointActive",
                              "BreakpointInactive", "Code"})
        EXPECT_GE(memo->GutterImage(QLatin1String(image)), 0) << image;
    EXPECT_EQ(memo->TemplateType, QStringLiteral("Custom"));
    ASSERT_EQ(memo->CodeTemplates().size(), 1);
    memo->setText(QStringLiteral("  sf"));
    memo->setCursorPosition(0, 4);
    EXPECT_TRUE(memo->ExpandCodeTemplate());
    EXPECT_EQ(WithCaret(), QStringLiteral("  SELECT * FROM |"));

    // Applying again after the preferences changed: nothing is added twice, the pop-up is timed again
    const int styles = int(memo->TextStyles().size());
    Set("EditorCodeCompletionForceOnly", QStringLiteral("0"));
    GetEditorSettings(stFirebird, memo.get());
    EXPECT_EQ(memo->TextStyles().size(), styles);
    EXPECT_TRUE(memo->TimedPopup);

    // Completion switched off: the handlers go; a colour that is no number: the window colour
    memo->OnExtendedHintPopup = [](TSyntaxMemo*, TSQLInsightItems&, bool&, TPopupType&, QString&, QPoint&) {};
    memo->OnInsertObject = [](TSyntaxMemo*, QString&, IInterface*) {};
    Set("EditorCodeCompletionOn", QStringLiteral("0"));
    Set("EditorBColor", QStringLiteral("clWindow"));
    GetEditorSettings(stFirebird, memo.get());
    EXPECT_FALSE(memo->OnExtendedHintPopup);
    EXPECT_FALSE(memo->OnInsertObject);
    EXPECT_EQ(memo->SyntaxLexer()->defaultPaper(), QApplication::palette().color(QPalette::Base));
}

// A page makes its memo disabled, applies the settings, and enables it when an object is shown.
// With a scheme that names no styles (the program's master scheme before a colour scheme is
// stored) the text was still drawn in the greyed colours of the disabled memo.
TEST_F(MemoTest, AMemoEnabledAfterItsSettingsDrawsInTheLexersColours) {
    for (bool namedStyles : {true, false}) {
        ResetSyntaxParsers();
        TSyntaxParser master;
        if (namedStyles) master.Scheme = TSyntaxScheme::Declared();
        SetSyntaxParser(&master, {});
        TSyntaxMemo page;
        page.setEnabled(false);
        GetEditorSettings(stFirebird, &page);
        page.setText(QStringLiteral("begin\n  /* a comment */\n  new.A = 'x';\nend"));
        page.setEnabled(true);
        TSQLSyntaxLexer* lexer = page.SyntaxLexer();
        // Scintilla's colours are 0xBBGGRR
        auto scintilla = [](const QColor& c) { return long(c.red() | (c.green() << 8) | (c.blue() << 16)); };
        for (int style = 0; style < 32; ++style) {
            EXPECT_EQ(page.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, (unsigned long)style), scintilla(lexer->color(style)))
                << namedStyles << " " << style;
            EXPECT_EQ(page.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, (unsigned long)style), scintilla(lexer->paper(style)))
                << namedStyles << " " << style;
        }
        EXPECT_NE(lexer->color(0), page.palette().color(QPalette::Disabled, QPalette::Text));
    }
}

TEST_F(MemoTest, StoredSchemeIsUsedAndABrokenOneIgnored) {
    // Nothing stored: the master's scheme as copied, with the function and keyword sets filled
    GetEditorSettings(stInterBase, memo.get());
    QStringList names;
    for (const TSchemeStyle& st : memo->SyntaxParser()->Scheme.Styles) names << st.Name;
    QStringList declared;
    for (const TSchemeStyle& st : TSyntaxScheme::Declared().Styles) declared << st.Name;
    EXPECT_EQ(names, declared + QStringList{QStringLiteral("Function")});
    ASSERT_EQ(memo->SyntaxParser()->Scheme.Blocks[0].KeywordSets.size(), 2);
    EXPECT_EQ(memo->SyntaxParser()->Scheme.Blocks[0].KeywordSets[1].Words, GetWordList(stInterBase, rwtKeywords));

    TSyntaxScheme stored = TSyntaxScheme::Declared();
    stored.Style(QStringLiteral("Comment"))->FontColor = 0x0000FF;  // red
    WriteColorScheme(stored.ToBytes());
    GetEditorSettings(stInterBase, memo.get());
    const int comment = memo->SyntaxLexer()->Scheme().StyleIndex(QStringLiteral("Comment"));
    EXPECT_EQ(memo->SyntaxLexer()->color(comment), QColor(255, 0, 0));
    // The function and keyword sets are filled whatever the stored scheme held
    EXPECT_EQ(memo->SyntaxParser()->Scheme.Blocks[0].KeywordSets.size(), 2);
    EXPECT_FALSE(memo->SyntaxParser()->Scheme.Blocks[0].KeywordSets[1].Words.isEmpty());

    WriteColorScheme(QByteArray("\x01\x02 garbage"));
    auto other = std::make_unique<TSyntaxMemo>();
    GetEditorSettings(stOracle, other.get());
    EXPECT_EQ(other->SyntaxParser(), GetSchemaTypeSyntaxParser(stOracle));
    EXPECT_EQ(other->SyntaxParser()->Scheme.Blocks[0].KeywordSets.size(), 2);
    EXPECT_EQ(other->marginWidth(0), 30);
}

TEST_F(MemoTest, MySQLColoursHashCommentsUntilTheTypeChanges) {
    memo->setText(QStringLiteral("SELECT 1 # a note\r\nFROM t -- other\r\n"));
    GetEditorSettings(stMySQL, memo.get());
    EXPECT_EQ(memo->StyleAt(PosOf("# a note")), Comment());
    EXPECT_EQ(memo->StyleAt(PosOf("note")), Comment());
    EXPECT_EQ(memo->StyleAt(PosOf("-- other")), Comment());
    GetEditorSettings(stFirebird, memo.get());
    EXPECT_EQ(memo->StyleAt(PosOf("#")), Symbol());
    EXPECT_NE(memo->StyleAt(PosOf("note")), Comment());
    EXPECT_EQ(memo->StyleAt(PosOf("-- other")), Comment());
    GetEditorSettings(stMySQL, memo.get());
    EXPECT_EQ(memo->StyleAt(PosOf("note")), Comment());
}

TEST_F(MemoTest, ViewStateRoundTrip) {
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("line %1 with some text").arg(i);
    const QString text = lines.join(QStringLiteral("\r\n"));
    memo->setText(text);
    memo->show();
    memo->setCursorPosition(22, 4);
    memo->setSelection(20, 2, 22, 4);
    memo->setFirstVisibleLine(15);
    memo->SetBookmark(1, 30, 3);
    memo->SetBookmark(4, 120, 0);
    TMemoInfo info;
    GetMemoInfo(memo.get(), info);
    EXPECT_EQ(info.SelectionType, stStreamSel);
    EXPECT_EQ((std::vector<int>{info.CaretX, info.CaretY, info.SelLeft, info.SelTop, info.SelRight, info.SelBottom,
                                info.TopLine}),
              (std::vector<int>{4, 22, 2, 20, 4, 22, 15}));
    EXPECT_EQ(info.Bookmarks[1].Index, 1);
    EXPECT_EQ(info.Bookmarks[1].Line, 30);
    EXPECT_EQ(info.Bookmarks[1].Column, 3);
    EXPECT_EQ(info.Bookmarks[4].Line, 120);
    EXPECT_EQ(info.Bookmarks[0].Index, -1);

    TSyntaxMemo other;
    other.resize(500, 300);
    other.setText(text);
    other.show();
    SetMemoInfo(&other, info);
    TMemoInfo back;
    GetMemoInfo(&other, back);
    EXPECT_EQ((std::vector<int>{back.CaretX, back.CaretY, back.SelLeft, back.SelTop, back.SelRight, back.SelBottom,
                                back.TopLine, int(back.SelectionType)}),
              (std::vector<int>{4, 22, 2, 20, 4, 22, 15, int(stStreamSel)}));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(back.Bookmarks[i].Index, info.Bookmarks[i].Index) << i;
        EXPECT_EQ(back.Bookmarks[i].Line, info.Bookmarks[i].Line) << i;
        EXPECT_EQ(back.Bookmarks[i].Column, info.Bookmarks[i].Column) << i;
    }
    // A bookmark follows its line when text is inserted above it
    other.setCursorPosition(0, 0);
    other.insert(QStringLiteral("new\r\n"));
    int line = 0, column = 0;
    ASSERT_TRUE(other.GetBookmark(1, line, column));
    EXPECT_EQ(line, 31);
}

TEST_F(MemoTest, TypedKeysRunTheAidsAndEachTipShowsOnce) {
    memo->setText(QStringLiteral("WHERE a = it's"));
    Select(PosOf("it's"), PosOf("it's") + 4);
    QTest::keyClick(memo.get(), '\'');
    EXPECT_EQ(WithCaret(), QStringLiteral("WHERE a = 'it''s'|"));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Dialog);
    EXPECT_EQ(prompter.Requests()[0].dialogClass, QStringLiteral("TfrmTipDialog"));
    EXPECT_FALSE(EditorSettingBool(QStringLiteral("AutoEncloseFirstTimeExecute")));

    memo->setText(QStringLiteral("x = a''b"));
    Select(PosOf("a''b"), PosOf("a''b") + 4);
    QTest::keyClick(memo.get(), '\'');
    EXPECT_EQ(WithCaret(), QStringLiteral("x = 'a''b'|"));
    EXPECT_EQ(prompter.Count(), 1);  // not again

    // Close: the pair with the caret inside; the other tip, once
    memo->setText(QStringLiteral("SELECT COUNT"));
    memo->setCursorPosition(0, 12);
    QTest::keyClick(memo.get(), '(');
    EXPECT_EQ(WithCaret(), QStringLiteral("SELECT COUNT(|)"));
    EXPECT_EQ(prompter.Count(), 2);
    QTest::keyClick(memo.get(), '[');
    EXPECT_EQ(WithCaret(), QStringLiteral("SELECT COUNT([|])"));
    EXPECT_EQ(prompter.Count(), 2);
    EXPECT_FALSE(EditorSettingBool(QStringLiteral("AutoCloseFirstTimeExecute")));

    // Enclose off, close on: the selection becomes the pair
    Set("AutoEncloseBracket", QStringLiteral("0"));
    memo->setText(QStringLiteral("SELECT a + b"));
    Select(PosOf("a + b"), PosOf("a + b") + 5);
    QTest::keyClick(memo.get(), '(');
    EXPECT_EQ(WithCaret(), QStringLiteral("SELECT (|)"));

    // Closing bracket on its own line, at the caret's column
    Set("AutoCloseBracketNewLine", QStringLiteral("1"));
    memo->setText(QStringLiteral("  EXECUTE p"));
    memo->setCursorPosition(0, 11);
    QTest::keyClick(memo.get(), '(');
    EXPECT_EQ(WithCaret(), QStringLiteral("  EXECUTE p(|\r\n           )"));

    // Undo takes the aid back in one step
    memo->undo();
    EXPECT_EQ(memo->text(), QStringLiteral("  EXECUTE p"));
}

TEST_F(MemoTest, TipWaitsAndSurvivesTheMemoGoingAway) {
    KLR_SyntaxEditorTipDelay = 50;
    memo->setText(QStringLiteral("abc"));
    memo->setCursorPosition(0, 3);
    QChar key = QLatin1Char('"');
    SyntaxEditorKeyPress(memo.get(), key);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(memo->text(), QStringLiteral("abc\"\""));
    EXPECT_EQ(prompter.Count(), 1);
    // The memo closed while the tip waited: no tip, nothing touched
    KLR_SyntaxEditorTipDelay = 100;
    Set("AutoCloseFirstTimeExecute", QStringLiteral("1"));
    QTimer::singleShot(10, memo.get(), [this]() { memo.release()->deleteLater(); });
    TSyntaxMemo* closing = memo.get();
    QChar bracket = QLatin1Char('(');
    SyntaxEditorKeyPress(closing, bracket);
    EXPECT_EQ(memo, nullptr);
    EXPECT_EQ(prompter.Count(), 1);
    memo = std::make_unique<TSyntaxMemo>();
    // A key without an aid passes through
    QChar other = QLatin1Char('x');
    SyntaxEditorKeyPress(memo.get(), other);
    EXPECT_EQ(other, QLatin1Char('x'));
}

TEST_F(MemoTest, SurroundWithBeginEndInTheMemo) {
    memo->setText(QStringLiteral("BEGIN\r\n    x = 1;\r\n    y = 2;\r\nEND"));
    memo->setSelection(1, 4, 2, 10);
    SyntaxEditorSurroundWith(memo.get(), QStringLiteral("BEGIN\r\n"), QStringLiteral("END\r\n"), iaDoIndent,
                             nlaAddNewLine);
    EXPECT_EQ(memo->text(), QStringLiteral("BEGIN\r\n"
                                           "    BEGIN\r\n"
                                           "      x = 1;\r\n"
                                           "      y = 2;\r\n"
                                           "    END\r\n"
                                           "\r\n"
                                           "END"));
    // Without a focused memo nothing happens
    SyntaxEditorSurroundWith(QStringLiteral("("), QStringLiteral(")"), iaIgnore, nlaNoNewLine);
    EXPECT_TRUE(memo->text().startsWith(QStringLiteral("BEGIN\r\n    BEGIN")));
}

TEST_F(MemoTest, ColouringStylesOnlyWhatIsShownAndChanged) {
    GetEditorSettings(stFirebird, memo.get());
    QString text;
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("SELECT col%1, 'text' FROM t%1; -- line\r\n").arg(i);
    memo->SetUtf8Text(text.toUtf8());
    EXPECT_EQ(memo->text(), text);
    EXPECT_FALSE(memo->isUndoAvailable());  // a loaded script is no edit to undo
    memo->show();
    QApplication::processEvents();
    const qint64 total = memo->text().toUtf8().size();
    const qint64 afterShow = memo->SyntaxLexer()->StyledBytes();
    EXPECT_GT(afterShow, 0);
    EXPECT_LT(afterShow, total / 20);

    // Opening a comment on the first line: the lines below become comment as they are needed
    memo->setCursorPosition(0, 0);
    memo->insert(QStringLiteral("/* "));
    QApplication::processEvents();
    EXPECT_LT(memo->SyntaxLexer()->StyledBytes() - afterShow, total / 20);
    EXPECT_EQ(memo->StyleAt(PosOf("t5;")), Comment());
    memo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 3L);
    EXPECT_NE(memo->StyleAt(PosOf("t5;")), Comment());
    EXPECT_EQ(memo->StyleAt(PosOf("'text'")), memo->SyntaxLexer()->Highlighter().StyleOf(lcString));
}

TEST_F(MemoTest, WithoutAssistiveTechnologyTheMemoHasAPlainAccessible) {
    // QScintilla's text interface would count characters from the start at every update
    ASSERT_FALSE(QAccessible::isActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(memo.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    // Other QScintilla widgets keep theirs
    QsciScintilla plain;
    QAccessibleInterface* other = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->textInterface(), nullptr);
}

TEST_F(MemoTest, CompletionListFiltersInsertsAndOpensOnTheTimer) {
    TRegisteredFactory registered;
    TTypedSchema* schema = new TTypedSchema(stInterBase);
    auto* customers = new fake::TFakeTable;
    customers->SetName(QStringLiteral("CUSTOMERS"));
    customers->SetSchema(schema);
    auto* custard = new fake::TFakeTable;
    custard->SetName(QStringLiteral("CUSTARD"));
    custard->SetSchema(schema);
    TTestInsight::Items() = {{QStringLiteral("~CUSTOMERS~ table"), customers},
                             {QStringLiteral("~CUSTARD~ table"), custard},
                             {QStringLiteral("~ORDERS~"), nullptr}};
    TImageList images;
    for (int i = 0; i < 64; ++i) {
        QPixmap pm(16, 16);
        pm.fill(Qt::blue);
        images.Add(QIcon(pm));
    }
    KLR_SetStdImageList(&images);
    GetEditorSettings(stInterBase, memo.get());
    SyntaxEditorBindInsight(memo.get(), [schema]() -> IKLR_Schema* { return schema; });
    memo->show();

    memo->setText(QStringLiteral("SELECT * FROM CU"));
    memo->setCursorPosition(0, 16);
    memo->ShowCodeCompletion();
    ASSERT_TRUE(memo->IsCompletionListShown());
    EXPECT_EQ(memo->ShownItems().Texts(), (QStringList{QStringLiteral("~CUSTOMERS~ table"), QStringLiteral("~CUSTARD~ table")}));
    // Typing on filters the list
    QTest::keyClicks(memo.get(), QStringLiteral("STO"));
    ASSERT_TRUE(memo->IsCompletionListShown());
    EXPECT_EQ(memo->ShownItems().Texts(), QStringList{QStringLiteral("~CUSTOMERS~ table")});
    memo->ChooseCompletion(0);
    EXPECT_EQ(WithCaret(), QStringLiteral("SELECT * FROM CUSTOMERS|"));
    EXPECT_FALSE(memo->IsCompletionListShown());

    // An aid typed while the list is open closes it
    memo->setText(QStringLiteral("SELECT * FROM CU"));
    memo->setCursorPosition(0, 16);
    memo->ShowCodeCompletion();
    ASSERT_TRUE(memo->IsCompletionListShown());
    QTest::keyClick(memo.get(), '(');
    EXPECT_FALSE(memo->IsCompletionListShown());
    EXPECT_EQ(WithCaret(), QStringLiteral("SELECT * FROM CU(|)"));

    // A hint answer (parameter information) is shown as a tip, not as a list
    TTestInsight::AsHint() = true;
    memo->setText(QStringLiteral("EXECUTE PROCEDURE CU"));
    memo->setCursorPosition(0, 20);
    memo->ShowCodeCompletion();
    EXPECT_FALSE(memo->IsCompletionListShown());
    EXPECT_TRUE(memo->ShownHint().startsWith(QStringLiteral("~CUSTOMERS~ table")));
    TTestInsight::AsHint() = false;

    // The timer opens the list after the delay; never inside a comment
    memo->TimedPopupDelay = 30;
    memo->setText(QStringLiteral("SELECT * FROM "));
    memo->setCursorPosition(0, 14);
    QTest::keyClick(memo.get(), 'C');
    EXPECT_FALSE(memo->IsCompletionListShown());
    EXPECT_TRUE(memo->CodeCompletionTimer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->IsCompletionListShown(); }, 30000));
    memo->CloseCompletion();
    memo->setText(QStringLiteral("SELECT 1 -- "));
    memo->setCursorPosition(0, 12);
    QTest::keyClick(memo.get(), 'C');
    // The timer runs out inside the comment and opens nothing
    EXPECT_TRUE(memo->CodeCompletionTimer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !memo->CodeCompletionTimer()->isActive(); }, 30000));
    EXPECT_FALSE(memo->IsCompletionListShown());

    // List images: an entry with an object moves the text 2 + 17 pixels, one without 19
    TSQLInsightItems items;
    items.Add(QStringLiteral("~CUSTOMERS~"), customers);
    items.Add(QStringLiteral("~x~"));
    QRect withImage(0, 0, 100, 16), without(0, 0, 100, 16);
    SyntaxEditorPopupListBoxDrawItem(nullptr, items, 0, withImage, schema);
    SyntaxEditorPopupListBoxDrawItem(nullptr, items, 1, without, schema);
    EXPECT_EQ(withImage.left(), 19);
    EXPECT_EQ(without.left(), 19);

    memo.reset();
    KLR_SetStdImageList(nullptr);
    FreeObject(customers);
    FreeObject(custard);
    FreeObject(schema);
}

// Typed key by key at a user's pace, with the aids on or off, the text is exactly what was typed:
// a closer the editor put in is typed over, never doubled
TEST_F(MemoTest, TypingKeyByKeyGivesExactlyTheTypedTextWithOrWithoutAutoClose) {
    Set("AutoCloseFirstTimeExecute", QStringLiteral("0"));
    const QString typed = QStringLiteral("select * from customer where city <> 'Kiel' and count(*) > 0 and n = 'it''s' "
                                         "and a[1] = \"x\" and f((b)) = `q`");
    for (const char* on : {"1", "0"}) {
        SCOPED_TRACE(on);
        for (const char* name : {"AutoCloseBracket", "AutoCloseSquareBracket", "AutoCloseQuote", "AutoCloseDoubleQuote",
                                 "AutoCloseBackTick"})
            Set(name, QLatin1String(on));
        memo->clear();
        for (QChar c : typed) {
            QTest::keyClick(memo.get(), c.toLatin1());
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(memo->text(), typed);
    }
    // A closer the user typed is the user's: it is never stepped over, so a second one goes in
    Set("AutoCloseBracket", QStringLiteral("1"));
    memo->setText(QStringLiteral("f)"));
    memo->setCursorPosition(0, 1);
    QTest::keyClick(memo.get(), ')');
    EXPECT_EQ(WithCaret(), QStringLiteral("f)|)"));
    // A pair typed over then moved away from: the closer stays as typed
    memo->clear();
    QTest::keyClicks(memo.get(), QStringLiteral("(a"));
    memo->setCursorPosition(0, 0);
    QTest::keyClick(memo.get(), ')');
    EXPECT_EQ(memo->text(), QStringLiteral(")(a)"));
}

// A completion list that opens while the user types on never takes a key: the word is replaced
// only when Enter, Tab or a click accepts an entry
TEST_F(MemoTest, ACompletionListDuringFastTypingTakesNoKeyAndEnterAccepts) {
    Set("AutoCloseFirstTimeExecute", QStringLiteral("0"));
    TRegisteredFactory registered;
    TTypedSchema* schema = new TTypedSchema(stInterBase);
    auto* customer = new fake::TFakeTable;
    customer->SetName(QStringLiteral("CUSTOMER"));
    customer->SetSchema(schema);
    TTestInsight::Items() = {{QStringLiteral("~CUSTOMER~ table"), customer},
                             {QStringLiteral("~CUSTOMER_ID~ column"), nullptr},
                             {QStringLiteral("~CITY~ column"), nullptr}};
    SyntaxEditorBindInsight(memo.get(), [schema]() -> IKLR_Schema* { return schema; });
    memo->show();
    memo->TimedPopupDelay = 1;
    const QString typed = QStringLiteral("select o.customer_id, o.city from orders o where o.customer_id = 1");
    for (int delay : {0, 5, 30}) {
        SCOPED_TRACE(delay);
        memo->clear();
        for (QChar c : typed) {
            QTest::keyClick(memo.get(), c.toLatin1());
            if (delay) QTest::qWait(delay);
            else QCoreApplication::processEvents();
        }
        EXPECT_EQ(memo->text(), typed);
        memo->CloseCompletion();
    }
    // Enter on an open list takes its entry in place of the word typed so far
    memo->TimedPopupDelay = -1;
    memo->setText(QStringLiteral("select o.cus"));
    memo->setCursorPosition(0, 12);
    memo->ShowCodeCompletion();
    ASSERT_TRUE(memo->IsCompletionListShown());
    QTest::keyClick(memo.get(), Qt::Key_Return);
    EXPECT_FALSE(memo->IsCompletionListShown());
    EXPECT_TRUE(memo->text().startsWith(QStringLiteral("select o.CUSTOMER"))) << memo->text().toStdString();
    memo.reset();
    FreeObject(customer);
    FreeObject(schema);
}
