// The table-driven tokenizer: the first byte of a token selects a token factory from a 256-entry
// dispatch table, and the factory reads the rest of the token from the input stream.
//
// Input is UTF-8. Every byte of a multi-byte character is a word character, a token never splits
// a character, Position is a byte offset and Column counts characters. Only a line feed starts a
// new line; a carriage return sets the column back to 1.
//
// Construction is two-phase so that the factories a subclass supplies are really used: a
// tokenizer is made by TTokenizer::Create<T>(...), which builds the object and then runs the
// virtual Construct() chain (base first, then each subclass rebinding what it needs), and finally
// binds every valid first character of the word factory.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QLatin1String>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"
#include "uKLR_Interface.h"

class TTokenizer;

// The token type texts; consumers compare TToken::TokenType against these.
namespace TokenTypes {
inline constexpr QLatin1String White{"WHITE"};
inline constexpr QLatin1String Word{"WORD"};
inline constexpr QLatin1String Ident{"IDENT"};
inline constexpr QLatin1String Quoted{"QUOTED"};
inline constexpr QLatin1String Comment{"COMMENT"};
inline constexpr QLatin1String Symbol{"SYMBOL"};
inline constexpr QLatin1String Int{"INT"};
inline constexpr QLatin1String Float{"FLOAT"};
inline constexpr QLatin1String Eof{"EOF"};
}  // namespace TokenTypes

// One token: its text exactly as in the input (UTF-8 bytes), its type and where it starts.
// The value is a std::string: most tokens are short and fit in it without an allocation.
class TToken {
public:
    TToken(std::string value, int column, int line, int position)
        : Value(std::move(value)), Column(column), Line(line), Position(position) {}
    TToken(std::string value, int column, int line, int position, const QString& tokenType)
        : Value(std::move(value)), TokenType(tokenType), Column(column), Line(line), Position(position) {}
    TToken(const char* data, size_t size, int column, int line, int position, const QString& tokenType)
        : Value(data, size), TokenType(tokenType), Column(column), Line(line), Position(position) {}
    virtual ~TToken() = default;

    virtual QString GetTokenType() const { return TokenType; }
    // The value as text
    virtual QString GetValue() const { return QString::fromUtf8(Value.data(), qsizetype(Value.size())); }
    QByteArray GetValueBytes() const { return QByteArray(Value.data(), qsizetype(Value.size())); }
    QString GetValueUpperCase() const { return GetValue().toUpper(); }
    bool EqualTo(const QString& text, bool caseSensitive) const;
    bool EqualToAny(const QStringList& texts, bool caseSensitive) const;

    // The shared end-of-input token: type "EOF", empty value, column, line and position -1.
    // The same object every time; never free it and never keep it in a TTokenString.
    static TToken* EndOfInput() { return &s_endOfInput; }
    bool IsEndOfInput() const { return this == &s_endOfInput; }

    // Tokens are made and freed by the million: freed ones are kept for reuse, a few per thread
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    std::string Value;
    QString TokenType;
    int Column = 0;    // 1-based, in characters
    int Line = 0;      // 1-based
    int Position = 0;  // 0-based byte offset

private:
    struct TEofTag {};
    explicit TToken(TEofTag);
    static TToken s_endOfInput;
};

// The input of a tokenizer: bytes read one at a time, with look-ahead by seeking back.
class TTokenStream {
public:
    TTokenStream() = default;
    explicit TTokenStream(const QByteArray& data) : m_data(data) {}
    explicit TTokenStream(const QString& text) : m_data(text.toUtf8()) {}

    // The next byte (0-255), or -1 at the end of input
    int ReadChar() {
        if (m_pos >= m_data.size()) return -1;
        return static_cast<unsigned char>(m_data.constData()[m_pos++]);
    }
    // Moves the read position by `offset` bytes, kept inside the input
    void Seek(qsizetype offset) { m_pos = std::clamp<qsizetype>(m_pos + offset, 0, m_data.size()); }
    void SetPosition(qsizetype pos) { m_pos = std::clamp<qsizetype>(pos, 0, m_data.size()); }
    qsizetype Position() const { return m_pos; }
    qsizetype Size() const { return m_data.size(); }
    bool AtEnd() const { return m_pos >= m_data.size(); }
    const char* Data() const { return m_data.constData(); }
    const QByteArray& Bytes() const { return m_data; }

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

class ITokenFactory : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{7F3D3903-1D82-48CA-90EB-9D8B1F40F6CD}");
    virtual ITokenFactory* GetExceptionFactory() = 0;
    virtual ITokenFactory* GetNumberFactory() = 0;
    // Reads the token whose lead byte `lead` was just read from `stream`, advancing the column
    // and line counters over what it consumes. Returns a new token the caller owns.
    virtual TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                 TTokenizer* tokenizer) = 0;
};

class ISymbolTokenFactory : public virtual ITokenFactory {
public:
    static constexpr TGUID IID = KLR_GUID("{D684AB37-4FD7-4DBC-A617-274A08DF6BEB}");
    virtual void AddMultiCharacterSymbol(const QByteArray& symbol) = 0;
};

class IWordTokenFactory : public virtual ITokenFactory {
public:
    static constexpr TGUID IID = KLR_GUID("{B303D3E9-3CD5-4E94-A598-4048C4B17576}");
    virtual bool GetIsValidFirstChar(unsigned char c) = 0;
};

// Base of every token factory: holds its tokenizer and the helpers factories share.
class TTokenFactory : public TInterfacedObject, public virtual ITokenFactory {
public:
    explicit TTokenFactory(TTokenizer* tokenizer);

    ITokenFactory* GetExceptionFactory() override;
    ITokenFactory* GetNumberFactory() override;
    TTokenizer* Tokenizer() const { return m_tokenizer; }

protected:
    // Reads one byte and seeks back; -1 at the end
    static int PeekChar(TTokenStream& stream) {
        return stream.AtEnd() ? -1 : static_cast<unsigned char>(stream.Data()[stream.Position()]);
    }
    static void MoveStream(TTokenStream& stream, qsizetype offset) { stream.Seek(offset); }
    // Makes the token of the bytes from `start` to the stream position: the token gets the
    // counters' values, then the counters advance over those bytes.
    static TToken* MakeToken(TTokenStream& stream, qsizetype start, const QString& tokenType,
                             int& column, int& line);

private:
    TTokenizer* m_tokenizer;
};

// Advances column and line over the bytes [begin, end): a line feed starts a new line at column
// 1, a carriage return sets the column to 1, every other character advances the column by one
// (UTF-8 continuation bytes do not count).
void KLR_AdvanceCounters(const char* begin, const char* end, int& column, int& line);

class TWhiteSpaceFactory : public TTokenFactory {
public:
    explicit TWhiteSpaceFactory(TTokenizer* tokenizer);
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;
    void SetWhiteSpaceChars(int first, int last, bool on);

private:
    std::array<bool, 256> m_white{};
};

class TWordFactory : public TTokenFactory, public virtual IWordTokenFactory {
public:
    explicit TWordFactory(TTokenizer* tokenizer);
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;
    bool GetIsValidFirstChar(unsigned char c) override { return m_firstChars[c]; }

    void SetWordChars(int first, int last, bool on);
    void SetAllowedFirstChars(int first, int last, bool on);
    // A delimited identifier runs from `start` to the next `end`, both included
    void SetIdentifierStartEndChars(unsigned char start, unsigned char end);
    // On: an end character written twice stands for itself in the identifier (off by default)
    void SetDoubledEndCharsInIdentifier(bool on) { m_doubledEndChars = on; }

protected:
    QString m_tokenType;  // the type of the token being read

private:
    struct TIdentifierPair {
        unsigned char start = 0;
        unsigned char end = 0;
        bool on = false;
    };
    std::array<bool, 256> m_wordChars{};
    std::array<bool, 256> m_firstChars{};
    std::array<TIdentifierPair, 256> m_identifierPairs{};
    bool m_doubledEndChars = false;
};

class TSymbolFactory : public TTokenFactory, public virtual ISymbolTokenFactory {
public:
    explicit TSymbolFactory(TTokenizer* tokenizer);
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;
    void AddMultiCharacterSymbol(const QByteArray& symbol) override;
    int MaxSymbolLength() const { return m_maxLength; }

private:
    std::vector<QByteArray> m_symbols;
    std::array<bool, 256> m_leads{};  // first bytes of the multi-character symbols
    int m_maxLength = 1;
};

class TNumberFactory : public TTokenFactory {
public:
    using TTokenFactory::TTokenFactory;
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;
};

class TQuotedFactory : public TTokenFactory {
public:
    using TTokenFactory::TTokenFactory;
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;
    // On: a backslash in the literal takes the next character as it stands (off by default)
    void SetBackslashEscapes(bool on) { m_backslashEscapes = on; }
private:
    bool m_backslashEscapes = false;
};

// Base of the comment factories
class TCommentFactory : public TTokenFactory {
public:
    using TTokenFactory::TTokenFactory;
};

// "{...}", "(*...*)" and "//" to the end of the line (the line break not included)
class TBraceComment : public TCommentFactory {
public:
    using TCommentFactory::TCommentFactory;
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;
};

class TTokenizer {
protected:
    // Only TTokenizer::Create makes the key, so every tokenizer runs its whole construction.
    class TConstructKey {
        friend class TTokenizer;
        TConstructKey() = default;
    };

public:
    explicit TTokenizer(TConstructKey) {}
    virtual ~TTokenizer();
    TTokenizer(const TTokenizer&) = delete;
    TTokenizer& operator=(const TTokenizer&) = delete;

    // A tokenizer of kind T over a stream it takes over (a null stream fails the assertion
    // "No data available - ..."); extra arguments go to T's constructor after the key.
    template <class T = TTokenizer, class... Args>
    static std::unique_ptr<T> Create(std::unique_ptr<TTokenStream> stream, Args&&... args) {
        std::unique_ptr<T> t(new T(TConstructKey{}, std::forward<Args>(args)...));
        static_cast<TTokenizer*>(t.get())->RunConstruction(std::move(stream));
        return t;
    }
    // A tokenizer of kind T over a UTF-8 text
    template <class T = TTokenizer, class... Args>
    static std::unique_ptr<T> Create(const QByteArray& text, Args&&... args) {
        return Create<T>(std::make_unique<TTokenStream>(text), std::forward<Args>(args)...);
    }
    template <class T = TTokenizer, class... Args>
    static std::unique_ptr<T> Create(const QString& text, Args&&... args) {
        return Create<T>(std::make_unique<TTokenStream>(text), std::forward<Args>(args)...);
    }
    template <class T = TTokenizer, class... Args>
    static std::unique_ptr<T> Create(const char* text, Args&&... args) {
        return Create<T>(std::make_unique<TTokenStream>(QByteArray(text)), std::forward<Args>(args)...);
    }
    // A tokenizer of kind T without input yet (SetCurrentData gives it one)
    template <class T = TTokenizer>
    static std::unique_ptr<T> Create() {
        return Create<T>(std::make_unique<TTokenStream>());
    }

    virtual ITokenFactory* GetSymbolFactory() { return m_symbolFactory.get(); }
    // A new word factory each call; subclasses return their own kind
    virtual IPtr<ITokenFactory> GetWordFactory();
    // A new comment factory each call; subclasses return their own kind
    virtual IPtr<ITokenFactory> GetCommentFactory();

    // The next token (the caller owns it), or the shared end-of-input token
    virtual TToken* GetNextToken();

    void SetTokenFactory(unsigned char c, ITokenFactory* factory);
    // Binds the inclusive range; nothing when last is below first
    void SetTokenFactory(int first, int last, ITokenFactory* factory);
    ITokenFactory* TokenFactory(unsigned char c) const { return m_table[c].get(); }

    // Starts over on a new text; the factories and the table stay
    void SetCurrentData(const QByteArray& text);
    void SetCurrentData(const QString& text) { SetCurrentData(text.toUtf8()); }

    ISymbolTokenFactory* SymbolFactory() const { return m_symbolFactory.get(); }
    ITokenFactory* WordFactory() const { return m_wordFactory.get(); }
    ITokenFactory* CommentFactory() const { return m_commentFactory.get(); }
    ITokenFactory* QuotedFactory() const { return m_quotedFactory.get(); }
    ITokenFactory* NumberFactory() const { return m_numberFactory.get(); }
    ITokenFactory* WhiteSpaceFactory() const { return m_whiteSpaceFactory.get(); }
    TTokenStream* Stream() const { return m_stream.get(); }
    int CurrentLine() const { return m_line; }
    int CurrentColumn() const { return m_column; }

protected:
    // The construction over the stream: the base builds the standard factories and the table;
    // a subclass calls the inherited Construct first and then rebinds what it needs.
    virtual void Construct();
    void SetCommentFactory(IPtr<ITokenFactory> factory) { m_commentFactory = std::move(factory); }

private:
    void RunConstruction(std::unique_ptr<TTokenStream> stream);

    std::unique_ptr<TTokenStream> m_stream;
    std::array<IPtr<ITokenFactory>, 256> m_table;
    int m_line = 1;
    int m_column = 1;
    IPtr<ISymbolTokenFactory> m_symbolFactory;
    IPtr<ITokenFactory> m_wordFactory;
    IPtr<ITokenFactory> m_commentFactory;
    IPtr<ITokenFactory> m_quotedFactory;
    IPtr<ITokenFactory> m_numberFactory;
    IPtr<ITokenFactory> m_whiteSpaceFactory;
};

enum TTokenStringOption { tsoSkipWhitespace = 0, tsoSkipComment = 1 };

// A set of TTokenStringOption, one bit per ordinal
class TTokenStringOptions {
public:
    TTokenStringOptions() = default;
    TTokenStringOptions(std::initializer_list<TTokenStringOption> options) {
        for (TTokenStringOption o : options) m_bits |= 1u << o;
    }
    bool Contains(TTokenStringOption o) const { return (m_bits >> o) & 1u; }

private:
    unsigned m_bits = 0;
};

// The tokens of a text, owned by the list; the end-of-input token is never in it.
class TTokenString {
public:
    TTokenString() = default;
    // Reads every token of `tokenizer` (which stays the caller's), leaving out white space and
    // comments as the options say
    TTokenString(TTokenizer& tokenizer, TTokenStringOptions options);
    virtual ~TTokenString();
    TTokenString(const TTokenString&) = delete;
    TTokenString& operator=(const TTokenString&) = delete;

    int Count() const { return int(m_tokens.size()); }
    bool IsEmpty() const { return m_tokens.empty(); }
    // Index outside the list: EListError
    TToken* Get(int index) const;
    TToken* operator[](int index) const { return Get(index); }
    // Replaces (and frees) the token at index; the list takes the new one over
    void Put(int index, TToken* token);
    // Appends a token the list takes over
    void Add(TToken* token);
    virtual void RemoveLastToken();
    TTokenStringOptions Options() const { return m_options; }

    // The values concatenated; joined with single blanks when white space was left out
    virtual QString GetAsString() const;
    QString AsString() const { return GetAsString(); }

    // True when the tokens from `start` on equal `words` one by one; an empty `words` fails
    // the assertion "Assertion failure"
    bool HoldsPhrase(int start, const QStringList& words, bool caseSensitive) const;
    // Index of the first token from `start` on whose value is `text`; -1 when none
    int TokenIndexFor(const QString& text, int start, bool caseSensitive) const;
    // The token at or just before the caret (X column, Y line, both 1-based); -1 when none
    int TokenIndexAtPos(const QPoint& pos) const;
    TToken* TokenAtPos(const QPoint& pos) const;

    std::vector<TToken*>::const_iterator begin() const { return m_tokens.begin(); }
    std::vector<TToken*>::const_iterator end() const { return m_tokens.end(); }

private:
    void CheckToken(const TToken* token) const;

    std::vector<TToken*> m_tokens;
    TTokenStringOptions m_options;
};
