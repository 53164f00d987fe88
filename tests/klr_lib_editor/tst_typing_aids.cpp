// The typing aids as pure functions: auto-enclose, auto-close, surround-with, code templates.
#include <gtest/gtest.h>

#include "uSyntaxEditorAids.h"

namespace {

// A state from text with "|" as the caret, or "[...]" as the selection (caret at its end)
TEditState State(QString marked) {
    TEditState s;
    const qsizetype open = marked.indexOf(QLatin1Char('['));
    if (open >= 0) {
        const qsizetype close = marked.indexOf(QLatin1Char(']'), open);
        s.Text = marked.left(open) + marked.mid(open + 1, close - open - 1) + marked.mid(close + 1);
        s.SelStart = int(open);
        s.SelEnd = int(close - 1);
        s.Caret = s.SelEnd;
        return s;
    }
    const qsizetype caret = marked.indexOf(QLatin1Char('|'));
    s.Text = marked.remove(caret, 1);
    s.SelStart = s.SelEnd = s.Caret = int(caret);
    return s;
}

// The text after the key with "|" at the caret; "<none>" when the key is not consumed
QString Press(const QString& marked, QChar key, const TAutoCloseSettings& settings = {},
              TEditorTip* tip = nullptr) {
    TEditState s = State(marked);
    const auto change = SyntaxEditorKeyPressChange(s, key, settings);
    if (!change) return QStringLiteral("<none>");
    if (tip) *tip = change->Tip;
    ApplyEditChange(s, *change);
    return s.Text.left(s.Caret) + QLatin1Char('|') + s.Text.mid(s.Caret);
}

}  // namespace

TEST(TypingAids, EncloseAndCloseByKeyAndSettings) {
    TAutoCloseSettings encloseOff;
    encloseOff.AutoEncloseBracket = false;
    TAutoCloseSettings allOff;
    allOff.AutoEncloseBracket = allOff.AutoCloseBracket = false;
    TAutoCloseSettings quoteOff;
    quoteOff.AutoEncloseQuote = quoteOff.AutoCloseQuote = false;
    struct Case {
        const char* marked;
        char key;
        TAutoCloseSettings settings;
        const char* expected;
    } cases[] = {
        // enclosing a selection
        {"WHERE a = [it's]", '\'', {}, "WHERE a = 'it''s'|"},
        {"WHERE a = [it''s]", '\'', {}, "WHERE a = 'it''s'|"},       // doubled once, not twice
        {"x [O''Brien's]", '\'', {}, "x 'O''Brien''s'|"},
        {"SELECT [a + b  ]", '(', {}, "SELECT (a + b)|"},            // trailing blanks dropped
        {"[col]", '[', {}, "[col]|"},
        {"[name]", '"', {}, "\"name\"|"},
        {"[tbl]", '`', {}, "`tbl`|"},
        // without enclose the pair replaces the selection
        {"SELECT [a + b]", '(', encloseOff, "SELECT (|)"},
        // closing at the caret
        {"SELECT |", '(', {}, "SELECT (|)"},
        {"x = |", '\'', {}, "x = '|'"},
        {"x = |", '[', {}, "x = [|]"},
        {"x = |", '"', {}, "x = \"|\""},
        {"x = |", '`', {}, "x = `|`"},
        // switched off, or a key without an aid
        {"SELECT |", '(', allOff, "<none>"},
        {"x = |", '\'', quoteOff, "<none>"},
        {"x = [it]", '\'', quoteOff, "<none>"},
        {"x |", 'a', {}, "<none>"},
        {"x |", ')', {}, "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Press(QString::fromUtf8(c.marked), QLatin1Char(c.key), c.settings), QString::fromUtf8(c.expected))
            << c.marked << " key " << c.key;
}

TEST(TypingAids, BracketOnNewLineKeepsTheCaretsColumn) {
    TAutoCloseSettings s;
    s.AutoCloseBracketNewLine = true;
    EXPECT_EQ(Press(QStringLiteral("SELECT *\r\n  FROM proc|"), QLatin1Char('('), s),
              QStringLiteral("SELECT *\r\n  FROM proc(|\r\n           )"));
    EXPECT_EQ(Press(QStringLiteral("|"), QLatin1Char('('), s), QStringLiteral("(|\r\n)"));
    // Only the round bracket goes on a new line
    EXPECT_EQ(Press(QStringLiteral("ab|"), QLatin1Char('['), s), QStringLiteral("ab[|]"));
}

TEST(TypingAids, TipAskedOnlyWhileTheFirstTimeSettingIsOn) {
    TEditorTip tip = TEditorTip::None;
    Press(QStringLiteral("[a]"), QLatin1Char('('), {}, &tip);
    EXPECT_EQ(tip, TEditorTip::AutoEnclose);
    Press(QStringLiteral("a|"), QLatin1Char('('), {}, &tip);
    EXPECT_EQ(tip, TEditorTip::AutoClose);
    TAutoCloseSettings seen;
    seen.AutoCloseFirstTimeExecute = seen.AutoEncloseFirstTimeExecute = false;
    Press(QStringLiteral("[a]"), QLatin1Char('('), seen, &tip);
    EXPECT_EQ(tip, TEditorTip::None);
    Press(QStringLiteral("a|"), QLatin1Char('('), seen, &tip);
    EXPECT_EQ(tip, TEditorTip::None);
}

TEST(TypingAids, SurroundWithBeginEndAtColumnFour) {
    // The selection starts at column 4 of its first line; the lines after it carry their indent
    const QString selected = QStringLiteral("x = 1;\r\n    y = 2;\r\n");
    const QString out = SurroundWithText(selected, 4, QStringLiteral("BEGIN\r\n"), QStringLiteral("END\r\n"),
                                         iaDoIndent, nlaAddNewLine);
    const QString document = QStringLiteral("    ") + out;
    EXPECT_EQ(document, QStringLiteral("    BEGIN\r\n"
                                       "      x = 1;\r\n"
                                       "      y = 2;\r\n"
                                       "    END\r\n"));
    // Brackets: neither indent nor new line
    EXPECT_EQ(SurroundWithText(QStringLiteral("a + b "), 7, QStringLiteral("("), QStringLiteral(")"), iaIgnore,
                               nlaNoNewLine),
              QStringLiteral("(a + b)"));
    EXPECT_EQ(SurroundWithText(QStringLiteral("a\nb"), 0, QStringLiteral("("), QStringLiteral(")"), iaIgnore,
                               nlaAddNewLine),
              QStringLiteral("(a\r\nb\r\n)"));
}

TEST(TypingAids, CodeTemplatesParseAndExpandAtTheWordsColumn) {
    const QString file = QStringLiteral(
        "; comment before the first entry\r\n"
        "[sel | SELECT statement]\r\n"
        "SELECT |\r\n"
        "  FROM \r\n"
        "\r\n"
        "[bar | a literal bar]\r\n"
        "a || b\r\n"
        "[ | nameless]\r\n"
        "ignored\r\n");
    const QList<TCodeTemplate> templates = ParseCodeTemplates(file);
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[0].Name, QStringLiteral("sel"));
    EXPECT_EQ(templates[0].Description, QStringLiteral("SELECT statement"));
    EXPECT_EQ(templates[0].Body, QStringLiteral("SELECT \r\n  FROM "));
    EXPECT_EQ(templates[0].CaretOffset, 7);
    EXPECT_EQ(templates[1].Body, QStringLiteral("a | b"));
    EXPECT_EQ(templates[1].CaretOffset, -1);

    TEditState s = State(QStringLiteral("  SEL|"));
    auto change = ExpandCodeTemplateChange(s, templates);
    ASSERT_TRUE(change);
    ApplyEditChange(s, *change);
    EXPECT_EQ(s.Text, QStringLiteral("  SELECT \r\n    FROM "));
    EXPECT_EQ(s.Caret, 9);
    EXPECT_FALSE(ExpandCodeTemplateChange(State(QStringLiteral("nothing|")), templates));
    EXPECT_FALSE(ExpandCodeTemplateChange(State(QStringLiteral("sel |")), templates));
}
