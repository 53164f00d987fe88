// The syntax scheme of the SQL editors (named styles, keyword sets and line-comment tokens, as
// stored in "ColorScheme1.0"), the syntax parser of a schema type that holds one, and the
// colouring core: a dialect tokenizer per schema type and the styling of a stretch of text that
// may start inside a comment or literal left open above it. Qt Core only; the editor widget's
// lexer runs the core over the lines the editor asks to have styled.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include "uKLR_Types.h"

// A named text style; colours are 0xBBGGRR, -1 the default
struct TSchemeStyle {
    QString Name;
    int FontColor = -1;
    int BackColor = -1;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;  // bytes stored before it existed read as off
};

struct TKeywordSet {
    QString StyleName;
    QString Words;  // comma-joined
};

struct TLineCommentToken {
    QString Start;  // "--", "#"
    QString StyleName;
};

struct TSyntaxBlock {
    QList<TKeywordSet> KeywordSets;
    QList<TLineCommentToken> LineComments;
};

class TSyntaxScheme {
public:
    // The font of the default style (the first style)
    QString FontName;
    int FontSize = 0;
    QList<TSchemeStyle> Styles;
    QList<TSyntaxBlock> Blocks;

    // The scheme the program declares: styles "Default", "Comment", "String", "Number",
    // "Keyword", "Identifier", "Symbol"; one block with one keyword set and the "--" comment
    static TSyntaxScheme Declared();

    int StyleIndex(const QString& name) const;  // -1 when none
    TSchemeStyle* Style(const QString& name);
    // Adds a style of that name when there is none; answers its index
    int EnsureStyle(const QString& name);

    // The stored form ("ColorScheme1.0"); FromBytes raises on bytes that hold no scheme
    QByteArray ToBytes() const;
    static TSyntaxScheme FromBytes(const QByteArray& bytes);

    bool operator==(const TSyntaxScheme& o) const;
};

// When the first block has exactly one keyword set: a "Function" set (and style) in front of it,
// so that set 0 holds functions and set 1 keywords
void EnsureFunctionKeywordSet(TSyntaxScheme& scheme);
// Per-type preparation of a scheme (keyword sets filled, dialect comments): see the editor's
// settings
void PrepareSchemeForSchemaType(TSyntaxScheme& scheme, TKLR_SchemaType schemaType);

// The syntax parser of one schema type: its scheme, and a change counter so editors notice
class TSyntaxParser {
public:
    explicit TSyntaxParser(TKLR_SchemaType schemaType = stODBC) : SchemaType(schemaType) {}
    TKLR_SchemaType SchemaType;
    TSyntaxScheme Scheme;
    int Revision = 0;
    void Changed() { ++Revision; }
};

// ---- Colouring core -------------------------------------------------------------------------

// What a line ends inside of (kept per line by the editor)
enum TLexState : int { lsNormal = 0, lsBlockComment = 1, lsSingleQuoted = 2, lsDoubleQuoted = 3,
                       lsBracketed = 4, lsBackTicked = 5 };

// The token classes the highlighter styles
enum TLexClass : int { lcDefault, lcComment, lcString, lcNumber, lcKeyword, lcFunction, lcIdentifier, lcSymbol,
                       lcCount };

class TSyntaxHighlighter {
public:
    // Dialect of the schema type, words and comment tokens of the scheme's first block; style
    // numbers are the scheme's style indexes
    void Setup(TKLR_SchemaType schemaType, const TSyntaxScheme& scheme);

    // Styles `length` bytes of UTF-8 text that begin in `startState`: one style number per byte
    // into `styles`, and into `lineStates` the state at the end of each line the text holds
    // (one entry per line feed, then one for the end of the text).
    void Highlight(const char* text, int length, int startState, QByteArray& styles,
                   std::vector<int>& lineStates) const;

    int StyleOf(TLexClass c) const { return m_styles[c]; }
    TKLR_SchemaType SchemaType() const { return m_schemaType; }
    const std::vector<QByteArray>& ExtraLineComments() const { return m_lineComments; }

private:
    bool IsDelimitedIdentifierLead(unsigned char c) const;
    TKLR_SchemaType m_schemaType = stODBC;
    std::vector<QByteArray> m_lineComments;  // besides "--"
    std::unordered_set<std::string> m_keywords, m_functions;  // upper-case
    int m_styles[lcCount] = {};
};
