// The SQL Server dialect's tokenizer, the search and replacement of a word outside comments and
// quoted text with the dialect, and the syntax check on a replayed server.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "MSReplayedServer.h"
#include "uMSSQLSyntaxChecker.h"
#include "uMSSQLTokenizer.h"

using mstest::Scenario;
using mstest::TReplayedServer;

namespace {

struct MsTok {
    // The type is the tokenizer's own type name and the value is the raw token text, delimiters
    // and doubled delimiters included, so "[a]]b]" compares as written and not as the name a]b.
    // Both compare exactly, case included.
    QString type, value;
    bool operator==(const MsTok& o) const { return type == o.type && value == o.value; }
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of MsTok.
// Without it a failed comparison would print raw bytes in place of type:value.
void PrintTo(const MsTok& t, std::ostream* os) { *os << t.type.toStdString() << ":" << t.value.toStdString(); }

std::vector<MsTok> MsTokens(const QString& text) {
    std::unique_ptr<TMSSQLSQLTokenizer> tokenizer = TTokenizer::Create<TMSSQLSQLTokenizer>(text);
    // Whitespace and comments are dropped here, so the expected lists hold the remaining tokens
    // alone and a text made up of comments would give an empty list.
    TTokenString tokens(*tokenizer, TTokenStringOptions{tsoSkipWhitespace, tsoSkipComment});
    std::vector<MsTok> out;
    for (int i = 0; i < tokens.Count(); ++i) out.push_back({tokens[i]->GetTokenType(), tokens[i]->GetValue()});
    return out;
}

// The four helpers decode UTF-8 because the cases contain letters beyond ASCII, such as Ärger; a
// Latin-1 conversion would split such a letter in two.
MsTok MsW(const char* v) { return {QStringLiteral("WORD"), QString::fromUtf8(v)}; }
MsTok MsI(const char* v) { return {QStringLiteral("IDENT"), QString::fromUtf8(v)}; }
MsTok MsQ(const char* v) { return {QStringLiteral("QUOTED"), QString::fromUtf8(v)}; }
MsTok MsS(const char* v) { return {QStringLiteral("SYMBOL"), QString::fromUtf8(v)}; }

}  // namespace

TEST(MSSQLTokenizer, BracketsMakeNamesAndDoubleQuotesLiterals) {
    // Where a dot ends up depends on what precedes it: after the bracketed [a]]b] it is a SYMBOL
    // of its own, while after the plain word dbo it stays in the token, giving the WORD "dbo.". A
    // variable is split as well, @v giving the SYMBOL @ and the WORD v.
    const struct {
        const char* text;
        std::vector<MsTok> tokens;
    } cases[] = {
        {"[Order Details]", {MsI("[Order Details]")}},
        {"\"Order Details\"", {MsQ("\"Order Details\"")}},
        // a doubled delimiter stays inside
        {"[a]]b]", {MsI("[a]]b]")}},
        {"\"a\"\"b\"", {MsQ("\"a\"\"b\"")}},
        {"select [a]]b].x from dbo.[t 1]",
         {MsW("select"), MsI("[a]]b]"), MsS("."), MsW("x"), MsW("from"), MsW("dbo."), MsI("[t 1]")}},
        {"'it''s' [x]", {MsQ("'it''s'"), MsI("[x]")}},
        {"_a @v Ärger", {MsW("_a"), MsS("@"), MsW("v"), MsW("Ärger")}},
        // brackets and quotes inside comments are comments
        {"-- [x\n/* \"y */ z", {MsW("z")}},
    };
    for (const auto& c : cases) EXPECT_EQ(MsTokens(QString::fromUtf8(c.text)), c.tokens) << c.text;
}

TEST(MSSQLTokenizer, AViewHeaderWithADoubleQuotedName) {
    const std::vector<MsTok> tokens = MsTokens(QStringLiteral("CREATE VIEW \"dbo\".\"Order Totals\" AS\nSELECT 1 AS n"));
    // Fatal on purpose, since the checks below index up to tokens[5] and would read past the end
    // of a shorter list. Index 3, the dot between the two names, is left unchecked.
    ASSERT_GE(tokens.size(), 6u);
    EXPECT_EQ(tokens[0], MsW("CREATE"));
    EXPECT_EQ(tokens[1], MsW("VIEW"));
    EXPECT_EQ(tokens[2], MsQ("\"dbo\""));
    EXPECT_EQ(tokens[4], MsQ("\"Order Totals\""));
    EXPECT_EQ(tokens[5], MsW("AS"));
}

// The header of a stored definition: the comment before CREATE <kind>, the body after the first
// AS of the header (not that of an EXECUTE AS clause, nor one in a comment, a literal or a name)
TEST(MSSQLText, ADefinitionSplitsAtItsHeadersAS) {
    // The expected comment loses the line break before CREATE, while the body starts right behind
    // AS and keeps its leading space or line break. With no AS in the header, HasHeader is false
    // and the body is the whole text. The kind matches in any case, as "view" does in the last
    // row. A different kind empties the comment but still splits off the body.
    const struct {
        const char* text;
        const char* kind;
        const char* comment;
        const char* body;
        bool header;
    } cases[] = {
        {"-- totals\nCREATE VIEW v AS SELECT 1 AS n", "VIEW", "-- totals", " SELECT 1 AS n", true},
        {"CREATE VIEW [a as b] /* AS */ AS\nSELECT 'AS'", "VIEW", "", "\nSELECT 'AS'", true},
        {"CREATE TRIGGER t ON s.T WITH EXECUTE AS CALLER FOR INSERT AS\nSET NOCOUNT ON", "TRIGGER", "", "\nSET NOCOUNT ON", true},
        // the comment only before CREATE of the kind asked for
        {"/* c */ CREATE PROCEDURE p AS\nRETURN", "VIEW", "", "\nRETURN", true},
        {"CREATE VIEW v (x) SELECT 1", "VIEW", "", "CREATE VIEW v (x) SELECT 1", false},
        {"-- Zürich\nCREATE VIEW \"Zürich\" AS SELECT 2", "view", "-- Zürich", " SELECT 2", true},
    };
    for (const auto& c : cases) {
        const TMSSQLDefinitionParts parts = MSSQLSplitDefinition(QString::fromUtf8(c.text), QString::fromLatin1(c.kind));
        EXPECT_EQ(parts.Comment, QString::fromUtf8(c.comment)) << c.text;
        EXPECT_EQ(parts.Body, QString::fromUtf8(c.body)) << c.text;
        EXPECT_EQ(parts.HasHeader, c.header) << c.text;
    }
}

TEST(MSSQLText, FindsAndReplacesOutsideCommentsAndQuotes) {
    const TSQLTextDialect& d = TMSSQLModule::TextDialect();
    const struct {
        const char* text;
        const char* word;
        // Positions count from 1, and -1 means not found. In the first row the comment takes
        // characters 1 to 17 and the space is 18, so CREATE is found at 19.
        int found;
    } finds[] = {
        {"/* CREATE here */ CREATE PROCEDURE p", "CREATE", 19},
        {"'CREATE ' \"CREATE \" -- CREATE \nx", "CREATE", -1},
        {"-- CREATE\nCREATE PROCEDURE p", "create", 11},
        // the tail of a longer name counts where a delimiter follows
        {"XCREATE (", "CREATE", 2},
        // brackets are code
        {"[CREATE ]", "CREATE", 2},
        // at the very end there is no delimiter
        {"x CREATE", "CREATE", -1},
        // "#" is no comment in this dialect
        {"# CREATE x", "CREATE", 3},
        {"nothing", "CREATE", -1},
    };
    for (const auto& f : finds)
        EXPECT_EQ(FindFirstNonCommentOccurence(QString::fromLatin1(f.text), QString::fromLatin1(f.word), d), f.found) << f.text;
    // One occurrence at most is replaced. PROC skips the start of PROCEDURE, because a letter
    // follows there and not a delimiter, and hits the separate word. A text whose matches all lie
    // in comments comes back unchanged.
    const struct {
        const char* text;
        const char* oldWord;
        const char* newWord;
        const char* result;
    } replaces[] = {
        {"PROCEDURE PROC (a)", "PROC", "X", "PROCEDURE X (a)"},
        {"CREATE PROCEDURE a CREATE PROCEDURE b", "CREATE", "ALTER", "ALTER PROCEDURE a CREATE PROCEDURE b"},
        {"/* CREATE */ -- CREATE\n", "CREATE", "ALTER", "/* CREATE */ -- CREATE\n"},
        {"create procedure p_tmp_x as", "p_tmp_x", "[my proc]", "create procedure [my proc] as"},
    };
    for (const auto& r : replaces) {
        // The replacement edits its argument in place, so each row needs its own modifiable copy.
        QString text = QString::fromLatin1(r.text);
        ReplaceFirstNonCommentOccurence(text, QString::fromLatin1(r.oldWord), QString::fromLatin1(r.newWord), d);
        EXPECT_EQ(text, QString::fromLatin1(r.result)) << r.text;
    }
}

// ---------------------------------------------------------------------------------------------
// Syntax check

namespace {

// Feeds the checker a fixed source and schema through the two overrides, so that
// PerformSyntaxCheck itself runs unaltered.
class TTestMSChecker : public TMSSQLSyntaxChecker {
public:
    TTestMSChecker(IKLR_Schema* schema, const QString& source) : m_schema(schema), m_source(source) {}
    // Can be switched between two checks on the same object, which lets a failing check follow one
    // that has left messages.
    bool SourceFails = false;

protected:
    QString GetSourceCode() override {
        // Throws the general Exception, not EKLR_DatabaseException, so a test can tell a failure
        // to read the source from an error of the server.
        if (SourceFails) throw Exception(QStringLiteral("The source file cannot be read."));
        return m_source;
    }
    IKLR_Schema* GetSchema() override { return m_schema; }

private:
    // Held as a plain pointer and not released here: the schema must outlive the checker. It may
    // be null, which is the case of a checker without a connection.
    IKLR_Schema* m_schema;
    QString m_source;
};

struct TCheckedMessage {
    QString text;
    // Counts from 0, with -1 for a message that names no line.
    int line;
    bool operator==(const TCheckedMessage& o) const { return text == o.text && line == o.line; }
};
void PrintTo(const TCheckedMessage& m, std::ostream* os) { *os << m.line << ":" << m.text.toStdString(); }

// Reduces the checker's messages to text and line for comparison, and checks on the way what every
// message must share: level error, no column, start position 0. These checks are EXPECTs because
// the fatal ASSERTs cannot be used in a function that returns a value.
std::vector<TCheckedMessage> Checked(TMSSQLSyntaxChecker& checker) {
    std::vector<TCheckedMessage> out;
    for (int i = 0; i < checker.GetMessageCount(); ++i) {
        const TSourceInfo* info = checker.GetSourceInfo(i);
        EXPECT_EQ(info->Column, -1);
        EXPECT_EQ(info->StartPos, 0);
        EXPECT_EQ(info->MaxLevel, mlError);
        EXPECT_EQ(checker.GetMessages()->Level(i), mlError);
        out.push_back({checker.GetMessage(i), info->Line});
    }
    return out;
}

}  // namespace

TEST(MSSQLSyntaxCheck, TheServersErrorsBecomePositionedMessages) {
    TReplayedServer server(Scenario("ms_syntax.replay"));
    auto schema = server.Schema();
    const struct {
        const char* source;
        std::vector<TCheckedMessage> messages;
    } cases[] = {
        {"create procedure dbo.ok_proc as select 1", {}},
        {"create procedure dbo.bad_proc as select from",
         {{QStringLiteral("Incorrect syntax near 'from'."), 4}, {QStringLiteral("Must declare the scalar variable \"@total\"."), 11}}},
        // "LINE" without a colon after it, or without a number before the colon: no line
        {"create procedure dbo.odd_proc as lineno 3 LINE_END: LINE_END: return",
         {{QStringLiteral("Incorrect syntax near the keyword 'LINENO'."), -1},
          {QStringLiteral("The label 'LINE_END:' has already been declared. Label names must be unique within a query batch or stored "
                          "procedure."),
           -1}}},
        {"create procedure dbo.gone_proc as exec dbo.nothere", {{QStringLiteral("Invalid object name 'dbo.nothere'."), -1}}},
    };
    // Declared after the server and the schema, so it is destroyed before them even when a test
    // ends early.
    IPtr<TTestMSChecker> checker;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        checker = IPtr<TTestMSChecker>(new TTestMSChecker(schema.get(), QLatin1String(c.source)));
        checker->PerformSyntaxCheck();
        EXPECT_EQ(Checked(*checker), c.messages);
        // The error level must be reported exactly when messages are expected, and the next line
        // makes sure nothing was filed as a warning or plain message.
        EXPECT_EQ(checker->GetHasMessages(TMessageLevels{mlError}), !c.messages.empty());
        EXPECT_FALSE(checker->GetHasMessages(TMessageLevels{mlWarning, mlMessage}));
        // The last request the replay recorded must be the source text, unchanged, behind the
        // SYNTAXCHECK prefix.
        EXPECT_EQ(server.replay->Performed().last(), QStringLiteral("SYNTAXCHECK: ") + QLatin1String(c.source));
        // a second check starts afresh
        checker->PerformSyntaxCheck();
        // If messages piled up, bad_proc would show 4 here instead of 2.
        EXPECT_EQ(checker->GetMessageCount(), int(c.messages.size()));
    }
    checker = IPtr<TTestMSChecker>();
}

TEST(MSSQLSyntaxCheck, OtherErrorsPassOn) {
    TReplayedServer server(Scenario("ms_syntax.replay"));
    auto schema = server.Schema();
    IPtr<TTestMSChecker> checker(new TTestMSChecker(schema.get(), QStringLiteral("create procedure dbo.bad_proc as select from")));
    checker->PerformSyntaxCheck();
    // Makes sure there is something to lose; otherwise the count of 0 at the end would prove
    // nothing.
    ASSERT_EQ(checker->GetMessageCount(), 2);
    checker->SourceFails = true;
    try {
        // The exception has to leave PerformSyntaxCheck as it is, neither turned into a message
        // nor into a database exception. The handler for the database type stands first because
        // the first matching handler wins.
        checker->PerformSyntaxCheck();
        FAIL() << "nothing raised";
    } catch (const EKLR_DatabaseException&) {
        FAIL() << "taken for the server's";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The source file cannot be read."));
    }
    // the earlier messages are gone
    EXPECT_EQ(checker->GetMessageCount(), 0);
    // Lets go of the checker while the schema it points to still exists.
    checker = IPtr<TTestMSChecker>();
    // a checker given no schema says so rather than reach for a connection
    IPtr<TTestMSChecker> unbound(new TTestMSChecker(nullptr, QStringLiteral("select 1")));
    try {
        unbound->PerformSyntaxCheck();
        FAIL() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The syntax check has no connection to the server."));
    }
    unbound = IPtr<TTestMSChecker>();
}

TEST(MSSQLSyntaxCheck, ServerMessageLines) {
    const struct {
        const char* message;
        const char* text;
        int line;
    } cases[] = {
        {"Line 5: Incorrect syntax near 'x'.", "Incorrect syntax near 'x'.", 4},
        {"line 1:  at the start  ", "at the start", 0},
        {"Procedure p, LINE 12: Invalid column name 'q'.", "Invalid column name 'q'.", 11},
        {"Line  7 : spaced", "spaced", 6},
        {"Incorrect syntax near the keyword 'LINENO'.", "Incorrect syntax near the keyword 'LINENO'.", -1},
        {"Line: no number", "Line: no number", -1},
        {"Line x: not a number", "Line x: not a number", -1},
        {"Invalid object name 'a:b'.", "Invalid object name 'a:b'.", -1},
    };
    for (const auto& c : cases) {
        const TMSSQLServerMessage m = MSSQLParseServerMessage(QLatin1String(c.message));
        EXPECT_EQ(m.Text, QLatin1String(c.text)) << c.message;
        EXPECT_EQ(m.Line, c.line) << c.message;
    }
}
