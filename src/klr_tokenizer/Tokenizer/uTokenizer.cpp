/*
 * Splits UTF-8 text into tokens by looking at the first byte of each. TTokenizer reads that byte,
 * finds its factory in a table of 256 entries and lets it read on; the factory moves the stream to
 * the token's end, and MakeToken cuts out the value and advances the shared column and line. A
 * factory that cannot use a lead passes it to the symbol factory, so such a byte still gives a
 * token. TTokenString gathers the tokens up to the end of input and owns them. RunConstruction has
 * to fill the table before the first token is read.
 */
#include "uTokenizer.h"

#include <cstring>

namespace {

const char* const kUnit = "uTokenizer";

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Index of the first `a` followed by `b` at or after `from`, or -1
qsizetype FindPair(const char* d, qsizetype from, qsizetype n, char a, char b) {
    // A pair needs two bytes, so the search leaves out the last one and d[i + 1] stays in range.
    // For "*" and ")" in "**)" the star at 0 has the wrong neighbour, the search resumes at 1 and
    // answers 1.
    while (from + 1 < n) {
        const void* hit = std::memchr(d + from, a, size_t(n - 1 - from));
        if (!hit) return -1;
        qsizetype i = static_cast<const char*>(hit) - d;
        if (d[i + 1] == b) return i;
        from = i + 1;
    }
    return -1;
}

}  // namespace

// ---- TToken ----------------------------------------------------------------------------------

TToken::TToken(TEofTag) : TokenType(QStringLiteral("EOF")), Column(-1), Line(-1), Position(-1) {}

// One object shared by all tokenizers and never to be deleted, so callers test IsEndOfInput before
// they keep or free a token.
TToken TToken::s_endOfInput{TEofTag{}};

#if defined(__SANITIZE_ADDRESS__)
#define KLR_TOKEN_POOL 0  // let the address sanitizer see every token's lifetime
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KLR_TOKEN_POOL 0
#endif
#endif
#ifndef KLR_TOKEN_POOL
#define KLR_TOKEN_POOL 1
#endif

namespace {

// Freed tokens of this thread, kept for the next ones; a token freed on another thread than the
// one that made it simply joins that thread's list.
struct TTokenPool {
    // Limits what a thread holds back; when 256 blocks are kept, further ones go to the global
    // delete.
    static constexpr int kMaxKept = 256;
    // The list runs through the freed blocks themselves: the first bytes of each hold the address
    // of the next, so keeping a block needs no extra memory.
    void* head = nullptr;
    int count = 0;
    ~TTokenPool() {
        while (head) {
            void* next = *static_cast<void**>(head);
            ::operator delete(head);
            head = next;
        }
        count = kMaxKept;  // anything freed after this goes straight back
    }
};
// One pool per thread, so taking and returning a block needs no lock.
thread_local TTokenPool t_tokenPool;

}  // namespace

void* TToken::operator new(size_t size) {
#if KLR_TOKEN_POOL
    TTokenPool& pool = t_tokenPool;
    // A derived class of another size must not get a block cut for TToken, so it goes to the
    // global new.
    if (size == sizeof(TToken) && pool.head) {
        void* p = pool.head;
        pool.head = *static_cast<void**>(p);
        --pool.count;
        return p;
    }
#endif
    return ::operator new(size);
}

void TToken::operator delete(void* p, size_t size) {
#if KLR_TOKEN_POOL
    TTokenPool& pool = t_tokenPool;
    // Every block came from the global new at first, so it may be pooled or given back to the
    // global delete, as the count allows.
    if (p && size == sizeof(TToken) && pool.count < TTokenPool::kMaxKept) {
        *static_cast<void**>(p) = pool.head;
        pool.head = p;
        ++pool.count;
        return;
    }
#endif
    ::operator delete(p);
}

bool TToken::EqualTo(const QString& text, bool caseSensitive) const {
    return QString::compare(GetValue(), text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// An empty list matches nothing.
bool TToken::EqualToAny(const QStringList& texts, bool caseSensitive) const {
    for (const QString& t : texts)
        if (EqualTo(t, caseSensitive)) return true;
    return false;
}

// ---- counting ----------------------------------------------------------------------------------

void KLR_AdvanceCounters(const char* begin, const char* end, int& column, int& line) {
    int col = column;
    for (const char* p = begin; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // CR and LF are both within this range, so ordinary characters get by with one comparison.
        if (c <= '\r') {
            if (c == '\n') {
                ++line;
                col = 1;
                continue;
            }
            if (c == '\r') {
                col = 1;
                continue;
            }
        }
        col += (c & 0xC0) != 0x80;  // UTF-8 continuation bytes do not count
    }
    column = col;
}

// ---- TTokenFactory ---------------------------------------------------------------------------

TTokenFactory::TTokenFactory(TTokenizer* tokenizer) : m_tokenizer(tokenizer) {
    KLR_ASSERT(tokenizer, kUnit, "Assertion failure");
}

ITokenFactory* TTokenFactory::GetExceptionFactory() { return m_tokenizer->GetSymbolFactory(); }

// Looked up at each call, not stored: Construct makes the word factory before this one, so a
// pointer taken in that constructor could still be null.
ITokenFactory* TTokenFactory::GetNumberFactory() { return m_tokenizer->NumberFactory(); }

TToken* TTokenFactory::MakeToken(TTokenStream& stream, qsizetype start, const QString& tokenType,
                                 int& column, int& line) {
    // The value is what lies between start and the stream's position, so a factory must move the
    // stream to the token's end before it calls this.
    const char* b = stream.Data() + start;
    const char* e = stream.Data() + stream.Position();
    auto* t = new TToken(b, size_t(e - b), column, line, int(start), tokenType);
    // Comes after the token was made, which therefore carries the column and line of its first
    // character.
    KLR_AdvanceCounters(b, e, column, line);
    return t;
}

// ---- TWhiteSpaceFactory ----------------------------------------------------------------------

TWhiteSpaceFactory::TWhiteSpaceFactory(TTokenizer* tokenizer) : TTokenFactory(tokenizer) {
    // CR and LF are in this range, so blanks and line breaks that follow each other form one WHITE
    // token, even over several lines.
    SetWhiteSpaceChars(0, 32, true);
}

void TWhiteSpaceFactory::SetWhiteSpaceChars(int first, int last, bool on) {
    // The bounds are cut to the table's 0 to 255, and a first above last changes nothing; the
    // setters of the word factory and the tokenizer work alike.
    for (int c = std::max(first, 0); c <= std::min(last, 255); ++c) m_white[c] = on;
}

TToken* TWhiteSpaceFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                         TTokenizer* tokenizer) {
    const qsizetype start = stream.Position() - 1;
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    // The lead is not checked against m_white: being routed here is enough, and the table decides
    // only how far the run goes.
    qsizetype p = stream.Position();
    while (p < n && m_white[static_cast<unsigned char>(d[p])]) ++p;
    stream.SetPosition(p);
    return MakeToken(stream, start, QStringLiteral("WHITE"), column, line);
}

// ---- TWordFactory ----------------------------------------------------------------------------

TWordFactory::TWordFactory(TTokenizer* tokenizer) : TTokenFactory(tokenizer) {
    // Digits, "$", ".", "%" and "_" continue a word but do not start one under these settings. As
    // the point is among them, "dbo.t1" is a single WORD.
    SetWordChars('a', 'z', true);
    SetWordChars('A', 'Z', true);
    SetWordChars('0', '9', true);
    SetWordChars('$', '$', true);
    SetWordChars('.', '.', true);
    SetWordChars('%', '%', true);
    SetWordChars('_', '_', true);
    // every byte of a multi-byte UTF-8 character continues a word
    SetWordChars(128, 255, true);
    SetAllowedFirstChars('a', 'z', true);
    SetAllowedFirstChars('A', 'Z', true);
}

void TWordFactory::SetWordChars(int first, int last, bool on) {
    for (int c = std::max(first, 0); c <= std::min(last, 255); ++c) m_wordChars[c] = on;
}

void TWordFactory::SetAllowedFirstChars(int first, int last, bool on) {
    for (int c = std::max(first, 0); c <= std::min(last, 255); ++c) m_firstChars[c] = on;
}

void TWordFactory::SetIdentifierStartEndChars(unsigned char start, unsigned char end) {
    // Indexed by the start character, so each has one end character, and a second call for the
    // same start replaces the first.
    m_identifierPairs[start] = TIdentifierPair{start, end, true};
}

TToken* TWordFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                   TTokenizer* tokenizer) {
    const qsizetype start = stream.Position() - 1;
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    qsizetype p = stream.Position();
    const TIdentifierPair& pair = m_identifierPairs[lead];
    // Tested before the first characters, so a byte that is both a delimiter and allowed to start
    // a word opens an identifier.
    if (pair.on && pair.start == lead) {
        m_tokenType = QStringLiteral("IDENT");
        const void* hit = p < n ? std::memchr(d + p, pair.end, size_t(n - p)) : nullptr;
        // a doubled end character stays inside the identifier where the dialect says so
        while (hit && m_doubledEndChars) {
            const qsizetype after = static_cast<const char*>(hit) - d + 1;
            // With doubling on, "[a]]b]" is one identifier: the end at 2 has a twin at 3, the
            // search resumes at 4 and stops at the single one at 5.
            if (after >= n || static_cast<unsigned char>(d[after]) != pair.end) break;
            hit = after + 1 < n ? std::memchr(d + after + 1, pair.end, size_t(n - after - 1)) : nullptr;
        }
        if (hit) {
            stream.SetPosition(static_cast<const char*>(hit) - d + 1);
            return MakeToken(stream, start, m_tokenType, column, line);
        }
        // unterminated: the identifier runs to the end and still gets its end character
        stream.SetPosition(n);
        TToken* t = MakeToken(stream, start, m_tokenType, column, line);
        // Added after MakeToken, so the counters cover only bytes that are in the text. A bracket
        // opened as "[ab" gives the value "[ab]", but the column moves by three.
        t->Value.push_back(char(pair.end));
        return t;
    }
    if (m_firstChars[lead]) {
        m_tokenType = QStringLiteral("WORD");
        while (p < n && m_wordChars[static_cast<unsigned char>(d[p])]) ++p;
        stream.SetPosition(p);
        return MakeToken(stream, start, m_tokenType, column, line);
    }
    // Under the constructor's settings a lead of 192 or more also ends up here and becomes a
    // symbol, until SetAllowedFirstChars lets it start a word.
    return GetExceptionFactory()->GetNextToken(stream, lead, column, line, tokenizer);
}

// ---- TSymbolFactory --------------------------------------------------------------------------

TSymbolFactory::TSymbolFactory(TTokenizer* tokenizer) : TTokenFactory(tokenizer) {}

void TSymbolFactory::AddMultiCharacterSymbol(const QByteArray& symbol) {
    // An empty symbol has no first byte to mark below.
    if (symbol.isEmpty()) return;
    if (std::find(m_symbols.begin(), m_symbols.end(), symbol) == m_symbols.end()) m_symbols.push_back(symbol);
    // The mark spares GetNextToken a search for leads that start no registered symbol, and the
    // greatest length tells it where to begin.
    m_leads[static_cast<unsigned char>(symbol[0])] = true;
    m_maxLength = std::max(m_maxLength, int(symbol.size()));
}

TToken* TSymbolFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                     TTokenizer* tokenizer) {
    const qsizetype start = stream.Position() - 1;
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    if (lead >= 0xC0) {
        // the whole UTF-8 character: a symbol never splits one
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        // The lead tells how many bytes should follow, one from C0, two from E0, three from F0. A
        // byte that is no continuation, or the end of input, stops the loop early, so a broken
        // character gives a shorter token and its neighbour is left alone.
        qsizetype p = stream.Position();
        while (more-- > 0 && p < n && (static_cast<unsigned char>(d[p]) & 0xC0) == 0x80) ++p;
        stream.SetPosition(p);
    } else if (m_maxLength > 1 && m_leads[lead]) {
        // the longest registered symbol that matches wins
        for (int len = m_maxLength; len >= 2; --len) {
            // A length that would run past the end is passed over, and the shorter ones are still
            // tried.
            if (start + len > n) continue;
            const QByteArrayView candidate(d + start, len);
            if (std::find(m_symbols.begin(), m_symbols.end(), candidate) != m_symbols.end()) {
                stream.SetPosition(start + len);
                break;
            }
        }
    }
    // If nothing above moved the stream, it stands right after the lead, and the symbol is that
    // one byte.
    return MakeToken(stream, start, QStringLiteral("SYMBOL"), column, line);
}

// ---- TNumberFactory --------------------------------------------------------------------------

TToken* TNumberFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                     TTokenizer* tokenizer) {
    const qsizetype start = stream.Position() - 1;
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    qsizetype p = stream.Position();
    // For a tokenizer that routes "." here, a leading point counts as the first one: ".5" is a
    // FLOAT.
    bool point = lead == '.';
    bool secondPoint = false;
    while (p < n) {
        const unsigned char c = static_cast<unsigned char>(d[p]);
        if (IsDigit(c)) {
            ++p;
        } else if (c == '.') {
            if (point) {
                secondPoint = true;
                break;
            }
            point = true;
            ++p;
        } else {
            break;
        }
    }
    // A second decimal point, or a lead that is not a digit with nothing after it (a lone "-"):
    // the lead alone is a symbol
    if (secondPoint || (p == start + 1 && !IsDigit(lead))) {
        // Digits already passed are given back and read again as tokens of their own. "1.2.3" thus
        // becomes the symbol "1", the symbol "." and the FLOAT "2.3".
        stream.SetPosition(start + 1);
        return GetExceptionFactory()->GetNextToken(stream, lead, column, line, tokenizer);
    }
    stream.SetPosition(p);
    // A minus before digits belongs to the number, so "7-3" gives the INT "7" and the INT "-3".
    // One point is enough for FLOAT, even at the end, as in "3.".
    return MakeToken(stream, start, point ? QStringLiteral("FLOAT") : QStringLiteral("INT"), column, line);
}

// ---- TQuotedFactory --------------------------------------------------------------------------

TToken* TQuotedFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                     TTokenizer* tokenizer) {
    const qsizetype start = stream.Position() - 1;
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    qsizetype p = stream.Position();
    // With backslash escapes the bytes are taken one by one, because an escaped quote must not end
    // the literal and a jump to the next quote would miss the backslash. If the text runs out
    // first, p is at the end and the loop below finishes at once as unterminated.
    while (m_backslashEscapes && p < n) {
        const unsigned char c = static_cast<unsigned char>(d[p]);
        if (c == '\\') {
            p = std::min<qsizetype>(p + 2, n);  // the escaped character belongs to the literal
            continue;
        }
        ++p;
        if (c != lead) continue;
        if (p < n && static_cast<unsigned char>(d[p]) == lead) {
            ++p;  // a doubled quote stays in the value and the literal goes on
            continue;
        }
        stream.SetPosition(p);
        return MakeToken(stream, start, QStringLiteral("QUOTED"), column, line);
    }
    // The closing quote is the byte that opened the literal, so one factory serves both kinds. In
    // 'a''b' the quote at 2 has a twin at 3, the search resumes at 4, and the quote at 5 ends a
    // token of all six bytes.
    for (;;) {
        const void* hit = p < n ? std::memchr(d + p, lead, size_t(n - p)) : nullptr;
        if (!hit) {
            p = n;  // unterminated: to the end of input
            break;
        }
        p = static_cast<const char*>(hit) - d + 1;
        if (p < n && static_cast<unsigned char>(d[p]) == lead) {
            ++p;  // a doubled quote stays in the value and the literal goes on
            continue;
        }
        break;
    }
    stream.SetPosition(p);
    return MakeToken(stream, start, QStringLiteral("QUOTED"), column, line);
}

// ---- TBraceComment ---------------------------------------------------------------------------

TToken* TBraceComment::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                    TTokenizer* tokenizer) {
    const qsizetype start = stream.Position() - 1;
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    const qsizetype p = stream.Position();
    const int next = PeekChar(stream);
    if (lead == '{') {
        // Comments in braces do not nest: the first "}" ends one, and without it the comment takes
        // the rest of the text.
        const void* hit = p < n ? std::memchr(d + p, '}', size_t(n - p)) : nullptr;
        stream.SetPosition(hit ? static_cast<const char*>(hit) - d + 1 : n);
    } else if (lead == '(' && next == '*') {
        // Starts after the opening star, so "(*)" does not close itself with the star that opened
        // it.
        const qsizetype close = FindPair(d, p + 1, n, '*', ')');
        stream.SetPosition(close >= 0 ? close + 2 : n);
    } else if (lead == '/' && next == '/') {
        qsizetype q = p + 1;
        while (q < n && d[q] != '\r' && d[q] != '\n') ++q;
        // The line break is left in the stream and is read next as white space.
        stream.SetPosition(q);
    } else {
        // An opening parenthesis without a star, or a single slash, is an ordinary symbol.
        return GetExceptionFactory()->GetNextToken(stream, lead, column, line, tokenizer);
    }
    return MakeToken(stream, start, QStringLiteral("COMMENT"), column, line);
}

// ---- TTokenizer ------------------------------------------------------------------------------

TTokenizer::~TTokenizer() = default;

IPtr<ITokenFactory> TTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TWordFactory(this)); }

IPtr<ITokenFactory> TTokenizer::GetCommentFactory() { return IPtr<ITokenFactory>(new TBraceComment(this)); }

void TTokenizer::Construct() {
    m_line = 1;
    m_column = 1;
    auto* symbols = new TSymbolFactory(this);
    m_symbolFactory = symbols;
    // Only symbols of two or more bytes need registering; any single byte becomes a symbol without
    // it.
    for (const char* s : {"<=", ">=", "<>", "!=", "||"}) symbols->AddMultiCharacterSymbol(s);
    m_whiteSpaceFactory = new TWhiteSpaceFactory(this);
    // Comes from a virtual method, so a dialect's own word factory takes this place and is the one
    // bound to the letters below.
    m_wordFactory = GetWordFactory();
    m_numberFactory = new TNumberFactory(this);
    m_quotedFactory = new TQuotedFactory(this);
    m_commentFactory = GetCommentFactory();

    // Later calls overwrite earlier ones. Giving the whole range to symbols first leaves no entry
    // empty, which GetNextToken relies on when it calls through the table without a check.
    SetTokenFactory(0, 255, m_symbolFactory.get());
    SetTokenFactory(0, 32, m_whiteSpaceFactory.get());
    SetTokenFactory('a', 'z', m_wordFactory.get());
    SetTokenFactory('A', 'Z', m_wordFactory.get());
    SetTokenFactory(192, 255, m_wordFactory.get());
    SetTokenFactory('0', '9', m_numberFactory.get());
    SetTokenFactory('-', m_numberFactory.get());
    SetTokenFactory('"', m_quotedFactory.get());
    SetTokenFactory('\'', m_quotedFactory.get());
    SetTokenFactory('{', m_commentFactory.get());
    SetTokenFactory('(', m_commentFactory.get());
    SetTokenFactory('/', m_commentFactory.get());
}

// Construct and the factory getters it calls are virtual, and a call from the base constructor
// would not reach the overrides of a subclass. That is why this step has to run on the finished
// object.
void TTokenizer::RunConstruction(std::unique_ptr<TTokenStream> stream) {
    m_stream = std::move(stream);
    Construct();
    KLR_ASSERT(m_stream, kUnit, "No data available - was the right constructor used to create the object?");
    // Runs after Construct and overrides it: a byte that the word factory accepts as a first
    // character is routed there even if Construct bound it to another factory. Without this, a
    // first character added by a dialect would not reach the word factory.
    if (IWordTokenFactory* words = Supports<IWordTokenFactory>(m_wordFactory.get())) {
        for (int c = 0; c < 256; ++c)
            if (words->GetIsValidFirstChar(static_cast<unsigned char>(c)))
                SetTokenFactory(static_cast<unsigned char>(c), m_wordFactory.get());
    }
}

void TTokenizer::SetTokenFactory(unsigned char c, ITokenFactory* factory) {
    // Refuses null, so an entry once filled cannot become empty again.
    KLR_ASSERT(factory, kUnit, "Assertion failure");
    m_table[c] = factory;
}

void TTokenizer::SetTokenFactory(int first, int last, ITokenFactory* factory) {
    for (int c = std::max(first, 0); c <= std::min(last, 255); ++c)
        SetTokenFactory(static_cast<unsigned char>(c), factory);
}

void TTokenizer::SetCurrentData(const QByteArray& text) {
    m_stream = std::make_unique<TTokenStream>(text);
    m_line = 1;
    m_column = 1;
}

// Makes one token per call, and the caller owns it. At the end, or without any text, the shared
// end token is returned, again and again if asked.
TToken* TTokenizer::GetNextToken() {
    if (!m_stream) return TToken::EndOfInput();
    const int c = m_stream->ReadChar();
    // The end of input is a negative value and must be caught before it is used as an index.
    if (c < 0) return TToken::EndOfInput();
    return m_table[c]->GetNextToken(*m_stream, static_cast<unsigned char>(c), m_column, m_line, this);
}

// ---- TTokenString ----------------------------------------------------------------------------

TTokenString::TTokenString(TTokenizer& tokenizer, TTokenStringOptions options) : m_options(options) {
    const bool skipWhite = options.Contains(tsoSkipWhitespace);
    const bool skipComment = options.Contains(tsoSkipComment);
    for (;;) {
        TToken* t = tokenizer.GetNextToken();
        if (t->IsEndOfInput()) break;
        if ((skipWhite && t->TokenType == TokenTypes::White) ||
            (skipComment && t->TokenType == TokenTypes::Comment)) {
            // A dropped token has already moved the counters, so the tokens that are kept have
            // their true column and line.
            delete t;
            continue;
        }
        m_tokens.push_back(t);
    }
}

TTokenString::~TTokenString() {
    for (TToken* t : m_tokens) delete t;
}

// Keeps null and the shared end token out of the list, since the destructor deletes each element.
void TTokenString::CheckToken(const TToken* token) const {
    KLR_ASSERT(token && !token->IsEndOfInput(), kUnit, "Assertion failure");
}

TToken* TTokenString::Get(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_tokens[size_t(index)];
}

// On success the list owns the new token and the old one is gone. Both checks come before any
// change, so after an exception the caller still owns the token.
void TTokenString::Put(int index, TToken* token) {
    CheckToken(token);
    Get(index);  // index check
    TToken*& slot = m_tokens[size_t(index)];
    // Putting back the token that is already there must not delete it.
    if (slot != token) {
        delete slot;
        slot = token;
    }
}

// The list takes over the token and deletes it later.
void TTokenString::Add(TToken* token) {
    CheckToken(token);
    m_tokens.push_back(token);
}

void TTokenString::RemoveLastToken() {
    if (m_tokens.empty()) throw EListError(QStringLiteral("List index out of bounds (-1)"));
    delete m_tokens.back();
    m_tokens.pop_back();
}

QString TTokenString::GetAsString() const {
    QByteArray out;
    // Where white space was skipped, one space stands between neighbouring tokens, even if the
    // source had none: "a<=b" becomes "a <= b". Otherwise the white space is among the tokens, and
    // the values are joined as they are.
    const bool joined = m_options.Contains(tsoSkipWhitespace);
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        if (joined && i > 0) out.append(' ');
        out.append(m_tokens[i]->Value.data(), qsizetype(m_tokens[i]->Value.size()));
    }
    return QString::fromUtf8(out);
}

bool TTokenString::HoldsPhrase(int start, const QStringList& words, bool caseSensitive) const {
    // An empty phrase would match anywhere, so it is refused.
    KLR_ASSERT(!words.isEmpty(), kUnit, "Assertion failure");
    if (start < 0) return false;
    for (int i = 0; i < words.size(); ++i) {
        if (start + i >= Count()) return false;
        // The words must be direct neighbours in the list. With white space kept, "order" and "by"
        // do not match "order by", because a WHITE token lies between them.
        if (!m_tokens[size_t(start + i)]->EqualTo(words[i], caseSensitive)) return false;
    }
    return true;
}

int TTokenString::TokenIndexFor(const QString& text, int start, bool caseSensitive) const {
    // Also covers an empty list, for which no start is valid.
    if (start < 0 || start >= Count()) return -1;
    if (caseSensitive) {
        // An exact match can compare the UTF-8 bytes directly, with no token decoded; the search
        // without case below compares upper-case text instead.
        const QByteArray bytes = text.toUtf8();
        for (int i = start; i < Count(); ++i)
            if (QByteArrayView(m_tokens[size_t(i)]->Value) == bytes) return i;
        return -1;
    }
    const QString upper = text.toUpper();
    for (int i = start; i < Count(); ++i)
        if (m_tokens[size_t(i)]->GetValueUpperCase() == upper) return i;
    return -1;
}

int TTokenString::TokenIndexAtPos(const QPoint& pos) const {
    if (m_tokens.empty()) return -1;
    const int x = pos.x();
    const int y = pos.y();
    // first token on line y or later (the tokens are in line order)
    const auto it = std::lower_bound(m_tokens.begin(), m_tokens.end(), y,
                                     [](const TToken* t, int line) { return t->Line < line; });
    // The search by halves relies on the line order, so a list changed through Add or Put has to
    // keep it. The index equals Count() when all tokens lie above line y.
    const int first = int(it - m_tokens.begin());
    if (first == Count()) return Count() - 1;    // below the last token's line
    if (m_tokens[size_t(first)]->Line != y) return first - 1;  // line y has no token
    const int column = m_tokens[size_t(first)]->Column;
    if (column == x) return first;
    // The position is before the line's first token, so the last token of an earlier line is
    // taken; if there is none, this is -1, which TokenAtPos turns into null.
    if (column > x) return first - 1;
    // Goes on to the last token that starts strictly before x. With tokens at columns 1, 5 and 9
    // of the line, x = 6 gives the second, while x = 5 still gives the first.
    int i = first;
    while (i + 1 < Count() && m_tokens[size_t(i + 1)]->Line == y && m_tokens[size_t(i + 1)]->Column < x) ++i;
    return i;
}

TToken* TTokenString::TokenAtPos(const QPoint& pos) const {
    const int i = TokenIndexAtPos(pos);
    return i < 0 ? nullptr : m_tokens[size_t(i)];
}
