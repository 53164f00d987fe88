// The syntax scheme, its per-type preparation and the colouring core: what each token class is
// styled as, the dialects' comments and delimiters, and stretches that start inside a comment or
// literal left open above them.
#include <gtest/gtest.h>

#include "uKLR_Exceptions.h"
#include "uSQLKeywords.h"
#include "uSyntaxScheme.h"

namespace {

// Checks the SQL colouring core directly on byte strings, with no editor widget. For builds a
// highlighter from the declared scheme after preparing it for one server type, and Style runs it
// over a text to get one style per byte and one end state per line. ClassAt turns those style
// numbers back into token classes, so the expectations do not depend on the scheme's numbering.
// The scheme tests cover storing and preparation, and the last test feeds each line's end state
// into the next line, as incremental colouring needs.
struct Highlighted {
    QByteArray styles;
    std::vector<int> states;
};

// A startState other than lsNormal colours the text as if a comment or literal were already open
// above it.
Highlighted Style(const TSyntaxHighlighter& h, const QByteArray& text, int startState = lsNormal) {
    Highlighted r;
    h.Highlight(text.constData(), int(text.size()), startState, r.styles, r.states);
    return r;
}

// Preparation has to come before Setup, because it puts the type's word lists and line comments
// into the scheme that Setup reads.
TSyntaxHighlighter For(TKLR_SchemaType type, TSyntaxScheme* out = nullptr) {
    TSyntaxScheme scheme = TSyntaxScheme::Declared();
    PrepareSchemeForSchemaType(scheme, type);
    TSyntaxHighlighter h;
    h.Setup(type, scheme);
    if (out) *out = scheme;
    return h;
}

// The style class of every byte of `word` where it first occurs in the text
int ClassAt(const TSyntaxHighlighter& h, const Highlighted& r, const QByteArray& text, const char* word) {
    const qsizetype at = text.indexOf(word);
    EXPECT_GE(at, 0) << word;
    const int style = r.styles.at(at);
    for (qsizetype i = at; i < at + qsizetype(strlen(word)); ++i) EXPECT_EQ(r.styles.at(i), style) << word;
    // If two classes share a style, the one with the lower enum value is returned; -1 means the
    // style belongs to no class.
    for (int c = 0; c < lcCount; ++c)
        if (h.StyleOf(TLexClass(c)) == style) return c;
    return -1;
}

}  // namespace

TEST(SyntaxScheme, StoredFormRoundTripsAndBadBytesRaise) {
    TSyntaxScheme s = TSyntaxScheme::Declared();
    // Prepared first, so the round trip also covers filled keyword sets and a second line comment.
    PrepareSchemeForSchemaType(s, stMySQL);
    s.Styles[1].BackColor = 0x123456;
    const TSyntaxScheme back = TSyntaxScheme::FromBytes(s.ToBytes());
    EXPECT_TRUE(back == s);
    // Compared on its own, so the check does not rest on operator== looking at this colour.
    EXPECT_EQ(back.Styles[1].BackColor, 0x123456);
    EXPECT_THROW(TSyntaxScheme::FromBytes(QByteArray("not a scheme")), Exception);
    // Well-formed JSON is not enough to be accepted as a scheme.
    EXPECT_THROW(TSyntaxScheme::FromBytes(QByteArray("{\"scheme\":1}")), Exception);
    EXPECT_THROW(TSyntaxScheme::FromBytes(QByteArray()), Exception);
}

TEST(SyntaxScheme, PreparationFillsFunctionAndKeywordSetsAndTheMySQLComment) {
    TSyntaxScheme s = TSyntaxScheme::Declared();
    // Preparation takes this from one set to two: functions at index 0, keywords at index 1.
    ASSERT_EQ(s.Blocks[0].KeywordSets.size(), 1);
    PrepareSchemeForSchemaType(s, stMySQL);
    ASSERT_EQ(s.Blocks[0].KeywordSets.size(), 2);
    EXPECT_EQ(s.Blocks[0].KeywordSets[0].StyleName, QStringLiteral("Function"));
    EXPECT_GE(s.StyleIndex(QStringLiteral("Function")), 0);
    EXPECT_EQ(s.Blocks[0].KeywordSets[0].Words, GetWordList(stMySQL, rwtFunctions));
    EXPECT_EQ(s.Blocks[0].KeywordSets[1].Words, GetWordList(stMySQL, rwtKeywords));
    EXPECT_FALSE(s.Blocks[0].KeywordSets[1].Words.isEmpty());
    // Captures the scheme by reference, so each call reads the list as the latest preparation left
    // it.
    auto starts = [&]() {
        QStringList out;
        for (const TLineCommentToken& t : s.Blocks[0].LineComments) out.append(t.Start);
        return out;
    };
    EXPECT_EQ(starts(), (QStringList{QStringLiteral("--"), QStringLiteral("#")}));
    // "#" borrows the style name of "--", so both kinds of comment look alike.
    EXPECT_EQ(s.Blocks[0].LineComments[1].StyleName, s.Blocks[0].LineComments[0].StyleName);
    // Prepared again (the same parser, another memo): still one "#"; then another type drops it
    PrepareSchemeForSchemaType(s, stMySQL);
    EXPECT_EQ(starts().size(), 2);
    PrepareSchemeForSchemaType(s, stFirebird);
    EXPECT_EQ(starts(), QStringList{QStringLiteral("--")});
    EXPECT_EQ(s.Blocks[0].KeywordSets.size(), 2);
    EXPECT_EQ(s.Blocks[0].KeywordSets[1].Words, GetWordList(stFirebird, rwtKeywords));
}

TEST(SyntaxHighlighter, TokenClassesPerDialect) {
    const QByteArray fb = "SELECT UPPER(name), 'it''s', 42, 1.5 FROM \"My Table\" -- note\r\n/* block */ x";
    {
        TSyntaxHighlighter h = For(stFirebird);
        const Highlighted r = Style(h, fb);
        EXPECT_EQ(ClassAt(h, r, fb, "SELECT"), lcKeyword);
        EXPECT_EQ(ClassAt(h, r, fb, "UPPER"), lcFunction);
        EXPECT_EQ(ClassAt(h, r, fb, "name"), lcIdentifier);
        // The doubled quote does not end the literal: all seven bytes must carry one style.
        EXPECT_EQ(ClassAt(h, r, fb, "'it''s'"), lcString);
        EXPECT_EQ(ClassAt(h, r, fb, "42"), lcNumber);
        EXPECT_EQ(ClassAt(h, r, fb, "1.5"), lcNumber);
        EXPECT_EQ(ClassAt(h, r, fb, "\"My Table\""), lcIdentifier);
        EXPECT_EQ(ClassAt(h, r, fb, "-- note"), lcComment);
        EXPECT_EQ(ClassAt(h, r, fb, "/* block */"), lcComment);
        EXPECT_EQ(ClassAt(h, r, fb, "("), lcSymbol);
    }
    const QByteArray my = "SELECT `col` FROM t # note here\r\nWHERE a = \"text\"";
    {
        TSyntaxHighlighter h = For(stMySQL);
        const Highlighted r = Style(h, my);
        EXPECT_EQ(ClassAt(h, r, my, "# note here"), lcComment);
        EXPECT_EQ(ClassAt(h, r, my, "`col`"), lcIdentifier);
        // Double quotes delimit a string here, but an identifier in the Firebird case above.
        EXPECT_EQ(ClassAt(h, r, my, "\"text\""), lcString);
        EXPECT_EQ(ClassAt(h, r, my, "WHERE"), lcKeyword);
    }
    {
        // Not a comment on any other server
        TSyntaxHighlighter h = For(stFirebird);
        const Highlighted r = Style(h, my);
        EXPECT_EQ(ClassAt(h, r, my, "#"), lcSymbol);
        EXPECT_EQ(ClassAt(h, r, my, "note"), lcIdentifier);
    }
    const QByteArray ms = "SELECT [Order Details].[Unit Price] FROM dbo.t";
    {
        TSyntaxHighlighter h = For(stMSSQL);
        const Highlighted r = Style(h, ms);
        // The space inside the brackets must have the identifier style too, since ClassAt checks
        // every byte of the word.
        EXPECT_EQ(ClassAt(h, r, ms, "[Order Details]"), lcIdentifier);
        EXPECT_EQ(ClassAt(h, r, ms, "[Unit Price]"), lcIdentifier);
    }
}

TEST(SyntaxHighlighter, LineStatesCarryOpenCommentsAndLiterals) {
    TSyntaxHighlighter h = For(stFirebird);
    struct Case {
        const char* text;
        std::vector<int> states;
    } cases[] = {
        {"a\nb", {lsNormal, lsNormal}},
        {"/* one\ntwo */ x\ny", {lsBlockComment, lsNormal, lsNormal}},
        {"x /* open\nstill", {lsBlockComment, lsBlockComment}},
        {"x = 'multi\nline' y\n", {lsSingleQuoted, lsNormal, lsNormal}},
        {"x = 'open", {lsSingleQuoted}},
        {"x = 'a''", {lsSingleQuoted}},
        {"x = 'a'''", {lsNormal}},
        {"\"open ident\nz", {lsDoubleQuoted, lsDoubleQuoted}},
        {"-- c /* not a block\nx", {lsNormal, lsNormal}},
        {"x /* c */\n", {lsNormal, lsNormal}},
        {"/*/ x", {lsBlockComment}},
    };
    for (const Case& c : cases) EXPECT_EQ(Style(h, QByteArray(c.text)).states, c.states) << c.text;
}

TEST(SyntaxHighlighter, StylingLineByLineEqualsStylingAtOnce) {
    // What the editor does: style any stretch of lines from the state the line above ended in
    const QByteArray text =
        "SELECT a, /* a comment\r\n that goes on */ b\r\n"
        "FROM t WHERE s = 'a literal\r\nover two lines' AND \"Quoted\r\nName\" = 1 -- end\r\n"
        "/* open to the end\r\nSELECT 1";
    // These types differ in what double quotes, square brackets and "#" mean, so the carried state
    // is tried under different rules.
    for (TKLR_SchemaType type : {stFirebird, stMSSQL, stMySQL}) {
        TSyntaxHighlighter h = For(type);
        const Highlighted whole = Style(h, text);
        QByteArray pieced;
        int state = lsNormal;
        for (const QByteArray& line : text.split('\n')) {
            // True only for the final line, as every earlier one still has its newline to come.
            // For "a\nb" the sums are 0 + 1, then 2 + 1 = 3, the full size. split removed the
            // newlines, and they must go back for the style bytes to line up with the whole text.
            const bool last = pieced.size() + line.size() == text.size();
            const QByteArray piece = last ? line : line + '\n';
            const Highlighted r = Style(h, piece, state);
            pieced += r.styles;
            // A piece ending in a newline yields two states; the first is the line's own, the
            // second that of the empty rest.
            state = r.states.front();
        }
        EXPECT_EQ(pieced, whole.styles) << int(type);
        // The text ends inside an open comment, so this also shows that the state survives to the
        // last line.
        EXPECT_EQ(state, whole.states.back()) << int(type);
    }
}
