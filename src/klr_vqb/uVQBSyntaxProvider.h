// The SQL dialects of the query builder. Each dialect is one row of values (quoting, identifier
// case, keywords, row limits, concatenation, procedures in FROM, parameters) over the SQL-92
// base; the few things that follow the server version are hooks of the dialect's class.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Object.h"
#include "uKLR_Types.h"
#include "uTokenizer.h"

enum class TVQBIdentCase { Upper, AsIs };
enum class TVQBLimitSyntax { None, FirstSkip, Rows, LimitOffset, Top };

struct TVQBDialectRow {
    const char* Name;
    TKLR_SchemaType KeywordSchema;  // the keyword list; stODBC stands for the generic SQL list
    char QuoteOpen;                 // the delimiters written around a name
    char QuoteClose;
    const char* OtherQuotes;        // further opening delimiters read as names ("[" reads to "]")
    const char* StringQuotes;       // characters that start a string literal
    TVQBIdentCase Case;             // what an unquoted name becomes
    TVQBLimitSyntax Limit;          // the syntax written for a row limit
    bool RowsClause;                // "ROWS n [TO m]" is read as well
    const char* Concat;             // concatenation operator; empty: CONCAT(a, b)
    bool ProceduresInFrom;          // selectable procedures (or table functions) in FROM
    const char* ParamPrefixes;      // characters that start a named parameter besides "?"
    int MaxNameLength;              // the longest name the server takes
    bool EmptyArgumentParens;       // a procedure without input is written with "()"
    bool BackslashEscapes;          // a backslash in a string escapes the character after it
    bool ServerComments;            // "#" comments, "--" only before a space, "/*!" comments the server runs
    bool UnderscoreFirst;           // a bare name may start with "_"
};

// The words the parser reads as clause words ("FROM", "JOIN", "AND", ...) and as operators on an
// expression ("IS", "LIKE", "END", ...), upper case: a name equal to one is always quoted, with or
// without the keyword lists
bool VQBIsClauseWord(const QString& upper);
bool VQBIsOperatorWord(const QString& upper);

// A TObject so that a server module can hand its dialect out through its GUI factory
class TVQBSyntaxProvider : public TObject {
public:
    TVQBSyntaxProvider();
    virtual ~TVQBSyntaxProvider();

    const TVQBDialectRow& Row() const { return *m_row; }
    QString Name() const { return QString::fromLatin1(m_row->Name); }

    // Names: the text written for a name, quoted only where the server needs it (case, letters
    // outside the plain ones, a keyword); the name an unquoted word stands for; whether a token
    // opens a delimited name and what name it holds
    bool NeedsQuotes(const QString& name) const;
    QString Quote(const QString& name) const;
    QString QuoteIfNeeded(const QString& name) const;
    QString FoldUnquoted(const QString& word) const;
    bool IsQuoteStart(QChar c) const;
    QString Unquote(const QString& delimited) const;
    // Two names that stand for the same object or alias
    bool SameName(const QString& a, const QString& b) const;

    virtual bool IsKeyword(const QString& word) const;
    QString Concatenate(const QStringList& operands) const;
    bool IsParamPrefix(QChar c) const;

    // Version hooks
    virtual bool SupportsDerivedTables() const { return true; }
    virtual bool SupportsSubQueries() const { return true; }
    virtual bool SupportsJoinSyntax() const { return true; }

    // A tokenizer over the text that reads this dialect's names and strings
    virtual std::unique_ptr<TTokenizer> CreateTokenizer(const QString& text) const;

protected:
    explicit TVQBSyntaxProvider(const TVQBDialectRow& row);

private:
    const TVQBDialectRow* m_row;
};

class TacIBSyntaxProvider : public TVQBSyntaxProvider {
public:
    TacIBSyntaxProvider();
    bool SupportsDerivedTables() const override { return false; }
};

enum TacFirebirdVersion { svFirebird1, svFirebird1_5, svFirebird2 };

class TacFirebirdSyntaxProvider : public TVQBSyntaxProvider {
public:
    explicit TacFirebirdSyntaxProvider(TacFirebirdVersion version = svFirebird2);
    TacFirebirdVersion ServerVersion() const { return m_version; }
    void SetServerVersion(TacFirebirdVersion version) { m_version = version; }
    bool SupportsDerivedTables() const override { return m_version >= svFirebird2; }

private:
    TacFirebirdVersion m_version;
};

class TacMYSQLSyntaxProvider : public TVQBSyntaxProvider {
public:
    TacMYSQLSyntaxProvider();
    // "4.0", "4.1", "5.0" or "5.1"; any other text counts as "5.0"
    void SetServerVerion(const QString& version);
    QString ServerVersion() const { return m_version; }
    bool SupportsDerivedTables() const override { return m_version != QLatin1String("4.0"); }
    bool SupportsSubQueries() const override { return m_version != QLatin1String("4.0"); }

private:
    QString m_version = QStringLiteral("5.0");
};

enum TacMSSQLVersion { svMSSQL7, svMSSQL2000, svMSSQL2005 };

class TacMSSQLSyntaxProvider : public TVQBSyntaxProvider {
public:
    explicit TacMSSQLSyntaxProvider(TacMSSQLVersion version = svMSSQL2005);
    TacMSSQLVersion ServerVersion() const { return m_version; }
    void SetServerVersion(TacMSSQLVersion version) { m_version = version; }

private:
    TacMSSQLVersion m_version;
};

enum TacOracleVersion { svOracle7, svOracle8, svOracle9, svOracle10 };

class TacOracleSyntaxProvider : public TVQBSyntaxProvider {
public:
    explicit TacOracleSyntaxProvider(TacOracleVersion version = svOracle10);
    TacOracleVersion ServerVersion() const { return m_version; }
    void SetServerVersion(TacOracleVersion version) { m_version = version; }
    // The JOIN keyword came with Oracle 9
    bool SupportsJoinSyntax() const override { return m_version >= svOracle9; }

private:
    TacOracleVersion m_version;
};
