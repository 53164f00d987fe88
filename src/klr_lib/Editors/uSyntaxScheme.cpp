/*
 * Stores colour schemes as JSON and colours SQL text with them, one style number per byte.
 * PrepareSchemeForSchemaType fills a scheme's word sets and comment starts for a server type;
 * Setup then turns the first block into upper-case word sets, style indexes and comment starts.
 * Highlight first finishes the run that startState says is still open, then hands the rest to a
 * dialect tokenizer and reports a state per line. Such a state is the startState for the text
 * below that line. The position of a set carries meaning throughout: with two or more sets, set 0
 * holds the functions.
 */
#include "uSyntaxScheme.h"

#include <cstring>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "uKLR_Exceptions.h"
#include "uSQLKeywords.h"
#include "uSQLTokenizer.h"

// ---- Scheme -------------------------------------------------------------------------------------

namespace {

TSchemeStyle MakeStyle(const char* name, int font, bool bold = false, bool italic = false) {
    TSchemeStyle s;
    s.Name = QLatin1String(name);
    s.FontColor = font;
    s.Bold = bold;
    s.Italic = italic;
    return s;
}

QJsonObject StyleToJson(const TSchemeStyle& s) {
    return QJsonObject{{QStringLiteral("name"), s.Name},      {QStringLiteral("font"), s.FontColor},
                       {QStringLiteral("back"), s.BackColor}, {QStringLiteral("bold"), s.Bold},
                       {QStringLiteral("italic"), s.Italic}, {QStringLiteral("underline"), s.Underline}};
}

}  // namespace

TSyntaxScheme TSyntaxScheme::Declared() {
    TSyntaxScheme s;
    s.FontName = QStringLiteral("Lucida Console");
    s.FontSize = 9;
    // Default stands first because the scheme's font belongs to the first style and Setup falls
    // back to index 0 for a missing name. Colours are 0xBBGGRR, so 0x0000C0 for strings is a red
    // of 192 and 0x800000 for keywords a blue of 128.
    s.Styles = {MakeStyle("Default", 0x000000),       MakeStyle("Comment", 0x008000, false, true),
                MakeStyle("String", 0x0000C0),        MakeStyle("Number", 0x808000),
                MakeStyle("Keyword", 0x800000, true), MakeStyle("Identifier", 0x000000),
                MakeStyle("Symbol", 0x000080)};
    TSyntaxBlock block;
    // The words stay empty until PrepareSchemeForSchemaType fills them. Having exactly one set
    // here is what makes EnsureFunctionKeywordSet add the function set.
    block.KeywordSets.append(TKeywordSet{QStringLiteral("Keyword"), QString()});
    block.LineComments.append(TLineCommentToken{QStringLiteral("--"), QStringLiteral("Comment")});
    s.Blocks.append(block);
    return s;
}

int TSyntaxScheme::StyleIndex(const QString& name) const {
    for (int i = 0; i < Styles.size(); ++i)
        if (Styles.at(i).Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The pointer leads into the Styles list, so it must not be kept across EnsureStyle or another
// change of the list, which may move the elements.
TSchemeStyle* TSyntaxScheme::Style(const QString& name) {
    const int i = StyleIndex(name);
    return i < 0 ? nullptr : &Styles[i];
}

int TSyntaxScheme::EnsureStyle(const QString& name) {
    const int i = StyleIndex(name);
    if (i >= 0) return i;
    // A new style goes to the end, with default colours and no bold, so indexes handed out before
    // stay right.
    TSchemeStyle s;
    s.Name = name;
    Styles.append(s);
    return int(Styles.size()) - 1;
}

// QJsonObject keeps its keys sorted, so equal schemes give equal bytes whatever the insertion
// order; operator== depends on that.
QByteArray TSyntaxScheme::ToBytes() const {
    QJsonArray styles;
    for (const TSchemeStyle& s : Styles) styles.append(StyleToJson(s));
    QJsonArray blocks;
    for (const TSyntaxBlock& b : Blocks) {
        QJsonArray sets, comments;
        for (const TKeywordSet& k : b.KeywordSets)
            sets.append(QJsonObject{{QStringLiteral("style"), k.StyleName}, {QStringLiteral("words"), k.Words}});
        for (const TLineCommentToken& c : b.LineComments)
            comments.append(QJsonObject{{QStringLiteral("start"), c.Start}, {QStringLiteral("style"), c.StyleName}});
        blocks.append(QJsonObject{{QStringLiteral("keywordSets"), sets}, {QStringLiteral("lineComments"), comments}});
    }
    // The 1 under "scheme" marks the format: FromBytes refuses bytes with another value or none,
    // as toInt() gives 0 for a missing key.
    const QJsonObject root{{QStringLiteral("scheme"), 1},
                           {QStringLiteral("fontName"), FontName},
                           {QStringLiteral("fontSize"), FontSize},
                           {QStringLiteral("styles"), styles},
                           {QStringLiteral("blocks"), blocks}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

TSyntaxScheme TSyntaxScheme::FromBytes(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || doc.object().value(QStringLiteral("scheme")).toInt() != 1)
        throw Exception(QStringLiteral("The colour scheme cannot be read"));
    const QJsonObject root = doc.object();
    TSyntaxScheme s;
    s.FontName = root.value(QStringLiteral("fontName")).toString();
    s.FontSize = root.value(QStringLiteral("fontSize")).toInt();
    for (const QJsonValue& v : root.value(QStringLiteral("styles")).toArray()) {
        const QJsonObject o = v.toObject();
        TSchemeStyle st;
        st.Name = o.value(QStringLiteral("name")).toString();
        // A missing or non-numeric colour has to become -1, the default colour; a plain toInt()
        // would give 0, which is black.
        st.FontColor = o.value(QStringLiteral("font")).toInt(-1);
        st.BackColor = o.value(QStringLiteral("back")).toInt(-1);
        st.Bold = o.value(QStringLiteral("bold")).toBool();
        st.Italic = o.value(QStringLiteral("italic")).toBool();
        st.Underline = o.value(QStringLiteral("underline")).toBool();
        s.Styles.append(st);
    }
    for (const QJsonValue& v : root.value(QStringLiteral("blocks")).toArray()) {
        const QJsonObject o = v.toObject();
        TSyntaxBlock b;
        for (const QJsonValue& k : o.value(QStringLiteral("keywordSets")).toArray())
            b.KeywordSets.append(TKeywordSet{k.toObject().value(QStringLiteral("style")).toString(),
                                             k.toObject().value(QStringLiteral("words")).toString()});
        for (const QJsonValue& c : o.value(QStringLiteral("lineComments")).toArray())
            b.LineComments.append(TLineCommentToken{c.toObject().value(QStringLiteral("start")).toString(),
                                                    c.toObject().value(QStringLiteral("style")).toString()});
        s.Blocks.append(b);
    }
    // Style numbers are indexes into Styles, so a scheme without styles is refused. One without
    // blocks is accepted, since PrepareSchemeForSchemaType adds the block.
    if (s.Styles.isEmpty()) throw Exception(QStringLiteral("The colour scheme cannot be read"));
    return s;
}

// Compares what ToBytes stores, so the order of the styles and the letter case of their names
// count, although StyleIndex ignores case. Both schemes are serialised on each call.
bool TSyntaxScheme::operator==(const TSyntaxScheme& o) const { return ToBytes() == o.ToBytes(); }

void EnsureFunctionKeywordSet(TSyntaxScheme& scheme) {
    if (scheme.Blocks.isEmpty()) return;
    TSyntaxBlock& block = scheme.Blocks.first();
    // Prepending moves the existing set to index 1. A second call finds two sets and changes
    // nothing, so repeated preparation does not pile up sets.
    if (block.KeywordSets.size() == 1) {
        block.KeywordSets.prepend(TKeywordSet{QStringLiteral("Function"), QString()});
        scheme.EnsureStyle(QStringLiteral("Function"));
    }
}

void PrepareSchemeForSchemaType(TSyntaxScheme& scheme, TKLR_SchemaType schemaType) {
    if (scheme.Blocks.isEmpty()) scheme.Blocks.append(TSyntaxBlock());
    // Two sets: [0] functions, [1] keywords
    EnsureFunctionKeywordSet(scheme);
    // A block without sets passes EnsureFunctionKeywordSet unchanged and gets both sets from the
    // loop below; without it the indexes 0 and 1 could be out of range.
    TSyntaxBlock& block = scheme.Blocks.first();
    while (block.KeywordSets.size() < 2) block.KeywordSets.append(TKeywordSet{QStringLiteral("Keyword"), QString()});
    // Earlier words are overwritten, so a scheme prepared for one schema type can be prepared
    // again for another.
    block.KeywordSets[0].Words = GetWordList(schemaType, rwtFunctions);
    block.KeywordSets[1].Words = GetWordList(schemaType, rwtKeywords);
    // MySQL colours "#" comments; no other server has them
    auto isHash = [](const TLineCommentToken& t) { return t.Start.trimmed() == QLatin1String("#"); };
    if (schemaType == stMySQL) {
        // The search for an existing "#" keeps a second preparation for MySQL from adding the
        // token twice.
        bool has = false;
        for (const TLineCommentToken& t : block.LineComments) has = has || isHash(t);
        if (!has) {
            // The new token takes its style from the first line comment: beside "--" styled
            // "Comment" it becomes "#" styled "Comment". With no line comment to copy, "Comment"
            // is named directly.
            TLineCommentToken hash = block.LineComments.isEmpty()
                                         ? TLineCommentToken{QString(), QStringLiteral("Comment")}
                                         : block.LineComments.first();
            hash.Start = QStringLiteral("#");
            block.LineComments.append(hash);
        }
    } else {
        // Takes out a "#" left by an earlier preparation for MySQL, which would otherwise start
        // comments in a dialect without them.
        block.LineComments.removeIf(isHash);
    }
}

// ---- Dialect tokenizer --------------------------------------------------------------------------

namespace {

// How a dialect delimits names: the opening and closing pairs, the lead characters sent to the
// word factory, and those sent to the string factory.
struct TDialectSpec {
    std::vector<std::pair<char, char>> IdentifierPairs;
    const char* IdentLeads;
    const char* QuotedLeads;
};

const TDialectSpec& DialectOf(TKLR_SchemaType type) {
    // A double quote opens a string in MySQL and a name elsewhere, so "a" is a Quoted token there
    // and an Ident token for the other types. The specs are static because the tokenizer keeps a
    // reference to the one it gets.
    static const TDialectSpec mysql{{{'`', '`'}}, "`", "\""};
    static const TDialectSpec mssql{{{'"', '"'}, {'[', ']'}}, "\"[", ""};
    static const TDialectSpec other{{{'"', '"'}}, "\"", ""};
    if (type == stMySQL) return mysql;
    if (type == stMSSQL) return mssql;
    return other;
}

class TEditorWordFactory : public TWordFactory {
public:
    TEditorWordFactory(TTokenizer* tokenizer, const TDialectSpec& spec) : TWordFactory(tokenizer) {
        for (const auto& [start, end] : spec.IdentifierPairs)
            SetIdentifierStartEndChars(static_cast<unsigned char>(start), static_cast<unsigned char>(end));
    }
};

// "--" and "/*" as SQL has them, and the scheme's further line-comment starts
class TEditorCommentFactory : public TSQLCommentFactory {
public:
    // The starts are kept by reference, so the vector must outlive the factory. Highlight passes
    // the highlighter's own member, which outlives its local tokenizer.
    TEditorCommentFactory(TTokenizer* tokenizer, const std::vector<QByteArray>& starts)
        : TSQLCommentFactory(tokenizer), m_starts(starts) {}
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override {
        // The lead has been read already, so the comment begins one byte before the stream's
        // position.
        const qsizetype start = stream.Position() - 1;
        for (const QByteArray& s : m_starts) {
            if (static_cast<unsigned char>(s.at(0)) != lead) continue;
            // Checked before the memcmp so that it cannot read past the end: a two-byte start at
            // offset 9 of a 10-byte stream needs 11 bytes and is skipped.
            if (start + s.size() > stream.Size()) continue;
            if (std::memcmp(stream.Data() + start, s.constData(), size_t(s.size())) != 0) continue;
            // Steps over the whole start, however many bytes it has, before the rest of the line
            // is read.
            stream.SetPosition(start + s.size());
            return GetSingleLineComment(stream, start, column, line);
        }
        if (lead == '-' || lead == '/') return TSQLCommentFactory::GetNextToken(stream, lead, column, line, tokenizer);
        return GetExceptionFactory()->GetNextToken(stream, lead, column, line, tokenizer);
    }

private:
    const std::vector<QByteArray>& m_starts;
};

class TEditorTokenizer : public TSQLTokenizer {
public:
    TEditorTokenizer(TConstructKey key, TKLR_SchemaType type, const std::vector<QByteArray>& lineComments)
        : TSQLTokenizer(key), m_spec(DialectOf(type)), m_lineComments(lineComments) {}
    IPtr<ITokenFactory> GetWordFactory() override { return IPtr<ITokenFactory>(new TEditorWordFactory(this, m_spec)); }
    IPtr<ITokenFactory> GetCommentFactory() override {
        return IPtr<ITokenFactory>(new TEditorCommentFactory(this, m_lineComments));
    }

protected:
    // Reads m_spec and m_lineComments, so it has to run after the constructor has set them. The
    // base sets up its table first; the dialect's leads are then assigned on top.
    void Construct() override {
        TSQLTokenizer::Construct();
        for (const char* c = m_spec.IdentLeads; *c; ++c) SetTokenFactory(static_cast<unsigned char>(*c), WordFactory());
        for (const char* c = m_spec.QuotedLeads; *c; ++c) SetTokenFactory(static_cast<unsigned char>(*c), QuotedFactory());
        // The first byte is read unchecked. Setup keeps empty starts out of the list, and that
        // rule has to hold here.
        for (const QByteArray& s : m_lineComments) SetTokenFactory(static_cast<unsigned char>(s.at(0)), CommentFactory());
    }

private:
    const TDialectSpec& m_spec;
    const std::vector<QByteArray>& m_lineComments;
};

// Where a quoted run that starts at `from` (after its opening character) ends: just after the
// closing character (doubled ones stay inside), or -1 when it runs past the end
int QuotedEnd(const char* text, int from, int length, char quote, bool doubled) {
    // With doubled quotes, 'a''b' searched from 1 with length 6 meets the pair at 2 and 3, skips
    // both and answers 6 for the quote at 5. A quote in the last byte has no follower and counts
    // as closing.
    for (int i = from; i < length; ++i) {
        if (text[i] != quote) continue;
        if (doubled && i + 1 < length && text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

int BlockCommentEnd(const char* text, int from, int length) {
    for (int i = from; i + 1 < length; ++i)
        if (text[i] == '*' && text[i + 1] == '/') return i + 2;
    return -1;
}

}  // namespace

// ---- Highlighter --------------------------------------------------------------------------------

void TSyntaxHighlighter::Setup(TKLR_SchemaType schemaType, const TSyntaxScheme& scheme) {
    m_schemaType = schemaType;
    // The lists are emptied first because Setup may run again for another schema type or a changed
    // scheme.
    m_lineComments.clear();
    m_keywords.clear();
    m_functions.clear();
    // A name the scheme lacks maps to style 0 instead of -1, since the numbers are written as
    // bytes into the style buffer.
    auto index = [&](const char* name) { return qMax(0, scheme.StyleIndex(QLatin1String(name))); };
    m_styles[lcDefault] = index("Default");
    m_styles[lcComment] = index("Comment");
    m_styles[lcString] = index("String");
    m_styles[lcNumber] = index("Number");
    m_styles[lcKeyword] = index("Keyword");
    // A scheme without a "Function" style shows functions as keywords instead of in the first
    // style.
    m_styles[lcFunction] = scheme.StyleIndex(QStringLiteral("Function")) >= 0 ? index("Function") : index("Keyword");
    m_styles[lcIdentifier] = index("Identifier");
    m_styles[lcSymbol] = index("Symbol");
    if (scheme.Blocks.isEmpty()) return;
    const TSyntaxBlock& block = scheme.Blocks.first();
    for (int i = 0; i < block.KeywordSets.size(); ++i) {
        const TKeywordSet& set = block.KeywordSets.at(i);
        // A single set holds keywords. With two or more, set 0 holds functions and the words of
        // all the others are merged into the keywords.
        const bool functions = block.KeywordSets.size() > 1 && i == 0;
        auto& target = functions ? m_functions : m_keywords;
        for (const QString& w : set.Words.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Upper-cased because Highlight looks a word up by its upper-case bytes; blanks around
            // the commas are dropped for the same reason.
            const QByteArray u = w.trimmed().toUpper().toUtf8();
            if (!u.isEmpty()) target.insert(std::string(u.constData(), size_t(u.size())));
        }
    }
    for (const TLineCommentToken& c : block.LineComments) {
        const QByteArray s = c.Start.trimmed().toUtf8();
        // "--" is left out because the comment factory hands a "-" lead to the SQL base class
        // anyway. An empty start has no first byte to register.
        if (!s.isEmpty() && s != "--") m_lineComments.push_back(s);
    }
}

void TSyntaxHighlighter::Highlight(const char* text, int length, int startState, QByteArray& styles,
                                   std::vector<int>& lineStates) const {
    styles.resize(length);
    lineStates.clear();
    // Empty text changes nothing, so a comment open above it is still open below it.
    if (length <= 0) {
        lineStates.push_back(startState);
        return;
    }
    char* out = styles.data();
    const bool dqIsString = m_schemaType == stMySQL;
    // Marks [s, e) with a style and records the line ends inside it: the run's state when the run
    // goes on past the line feed (or stays open), else normal
    auto run = [&](int s, int e, int style, int state, bool open) {
        std::memset(out + s, style, size_t(e - s));
        for (const char* p = static_cast<const char*>(std::memchr(text + s, '\n', size_t(e - s))); p;
             p = static_cast<const char*>(std::memchr(p + 1, '\n', size_t(text + e - p - 1)))) {
            const int at = int(p - text);
            lineStates.push_back(state != lsNormal && (at + 1 < e || open) ? state : lsNormal);
            if (at + 1 >= e) break;
        }
    };
    int pos = 0;
    int finalState = lsNormal;
    if (startState != lsNormal) {
        int end = -1, style = m_styles[lcDefault];
        switch (startState) {
        case lsBlockComment: end = BlockCommentEnd(text, 0, length); style = m_styles[lcComment]; break;
        case lsSingleQuoted: end = QuotedEnd(text, 0, length, '\'', true); style = m_styles[lcString]; break;
        case lsDoubleQuoted:
            end = QuotedEnd(text, 0, length, '"', dqIsString);
            style = m_styles[dqIsString ? lcString : lcIdentifier];
            break;
        case lsBracketed: end = QuotedEnd(text, 0, length, ']', false); style = m_styles[lcIdentifier]; break;
        case lsBackTicked: end = QuotedEnd(text, 0, length, '`', false); style = m_styles[lcIdentifier]; break;
        // An unknown state consumes nothing, and the text is read from its first byte as normal
        // SQL.
        default: end = 0; break;
        }
        const bool open = end < 0;
        // No closer found: the run takes the whole text, the tokenizer below is skipped and the
        // start state is passed on as the final one.
        if (open) end = length;
        run(0, end, style, startState, open);
        pos = end;
        if (open) finalState = startState;
    }
    if (pos < length) {
        // fromRawData does not copy, so the text must stay in place while the tokenizer lives. The
        // stream counts from 0 at `pos`, which is why `pos` is added to the offsets below.
        auto tokenizer = TTokenizer::Create<TEditorTokenizer>(
            std::make_unique<TTokenStream>(QByteArray::fromRawData(text + pos, length - pos)), m_schemaType,
            m_lineComments);
        TTokenStream* stream = tokenizer->Stream();
        std::string upper;
        for (;;) {
            std::unique_ptr<TToken> holder;
            TToken* t = tokenizer->GetNextToken();
            // The end-of-input token is not put into the holder, so it is not deleted here; the
            // other tokens are freed at the end of their round.
            if (t->IsEndOfInput()) break;
            holder.reset(t);
            const int s = pos + t->Position;
            // The end comes from where the stream stands after the read, so it covers the token's
            // source bytes including delimiters.
            const int e = pos + int(stream->Position());
            // A token that consumed nothing would repeat forever.
            if (e <= s) break;
            const unsigned char lead = static_cast<unsigned char>(text[s]);
            const QString& type = t->TokenType;
            int style = m_styles[lcDefault];
            int state = lsNormal;
            bool open = false;
            if (type == TokenTypes::Word) {
                // Folds ASCII letters only and leaves the other UTF-8 bytes alone, so the byte
                // length stays the same. The buffer is reused from word to word.
                upper.assign(text + s, size_t(e - s));
                for (char& c : upper)
                    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
                // A word in both lists is coloured as the function it is
                if (m_functions.count(upper)) style = m_styles[lcFunction];
                else if (m_keywords.count(upper)) style = m_styles[lcKeyword];
                else style = m_styles[lcIdentifier];
            } else if (type == TokenTypes::Ident) {
                style = m_styles[lcIdentifier];
                const char closer = lead == '[' ? ']' : char(lead);
                state = lead == '[' ? lsBracketed : lead == '`' ? lsBackTicked : lsDoubleQuoted;
                // A lone " is its own last byte and would look closed, hence the test for at least
                // two bytes.
                open = e - s < 2 || text[e - 1] != closer;
            } else if (type == TokenTypes::Quoted) {
                style = m_styles[lcString];
                state = lead == '"' ? lsDoubleQuoted : lsSingleQuoted;
                // The last byte alone does not tell: 'a'' ends in a quote, but the quotes at 2 and
                // 3 are a doubled pair, so QuotedEnd answers -1 and the string is open.
                open = QuotedEnd(text, s + 1, e, char(lead), true) < 0;
            } else if (type == TokenTypes::Comment) {
                style = m_styles[lcComment];
                // Just the block form can carry over a line feed; a line comment keeps lsNormal.
                if (lead == '/' && e - s >= 2 && text[s + 1] == '*') {
                    state = lsBlockComment;
                    open = e - s < 4 || text[e - 2] != '*' || text[e - 1] != '/';
                }
            } else if (type == TokenTypes::Int || type == TokenTypes::Float) {
                style = m_styles[lcNumber];
            } else if (type == TokenTypes::Symbol) {
                style = m_styles[lcSymbol];
            }
            run(s, e, style, state, open);
            // Overwritten by each token, so the last one decides how the text ends.
            finalState = open ? state : lsNormal;
        }
    }
    // The entry for the end of the text comes after those of the line feeds: "a\n" gives two
    // entries.
    lineStates.push_back(finalState);
}
