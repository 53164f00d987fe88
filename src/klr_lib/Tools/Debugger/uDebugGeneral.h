// Text routines of the debugger engine: word lists with source positions, quoting, value tests,
// the SQL literal builder, the word splitter and the texts of the parsers' messages.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_DBTypes.h"

class TDebugProcedure;

// Source positions are shared by the word list, the statements, the variables and the messages
// that refer to them, so a record stays valid as long as anything still points at it.
using TSourceInfoRef = std::shared_ptr<TSourceInfo>;

// An ordered list of texts, each with the source position it refers to (nil allowed). Used for
// the words of a routine text and for the messages about it.
class TWordList {
public:
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const QString& operator[](int i) const { return m_items.at(size_t(i)).Text; }
    const QString& Strings(int i) const { return m_items.at(size_t(i)).Text; }
    TSourceInfo* Info(int i) const { return m_items.at(size_t(i)).Info.get(); }
    const TSourceInfoRef& InfoRef(int i) const { return m_items.at(size_t(i)).Info; }
    int Add(const QString& text, TSourceInfoRef info = {}) {
        m_items.push_back({text, std::move(info)});
        return Count() - 1;
    }
    void Clear() { m_items.clear(); }
    // Case-insensitive, as a plain string list compares; -1 when absent
    int IndexOf(const QString& text) const;

private:
    struct Item {
        QString Text;
        TSourceInfoRef Info;
    };
    std::vector<Item> m_items;
};

bool StartsWith(const QString& text, const QString& prefix);
// The text without its enclosing quotes; a doubled quote inside becomes one
QString UnQuote(const QString& text);
// The text in single quotes, every single quote inside doubled
QString EnQuote(const QString& text);
// Releases the list's references to its source positions, then empties it
void ClearCodeList(TWordList& words);
bool IsBuildInFunction(TDebugProcedure* procedure, const QString& word);
bool IsQuotedSingleString(const QString& text);
bool IsValueNULL(const QVariant& value);
bool IsBooleanExpression(const QString& text);
bool IsDateTime(const QString& text);
bool IsText(const QString& text);
// An optionally signed decimal number: digits with at most one period
bool IsDecimalNumberText(const QString& text);

// The engine's own data-type groups: character types are CHAR and VARCHAR only, date/time types
// DATE, TIME and DATETIME only. Kept in a namespace of their own, since the schema model's wider
// groups carry the same names.
namespace uDebugGeneral {
bool IsCharacterDatatype(TKLR_Datatype datatype);
bool IsDateTimeDatatype(TKLR_Datatype datatype);
}  // namespace uDebugGeneral

// Splits text into words with their positions (see the implementation for the rules)
void ProcessToSeperateWords(const QString& text, const QString& delimiter, TWordList& words);

// The one builder of SQL literals for values the engine pastes into SQL text: text in single
// quotes with inner quotes doubled, a date-time as a quoted timestamp "yyyy/mm/dd hh:nn:ss",
// floating numbers in the C form with at least one integer digit and up to twelve decimals,
// integers and booleans as their text. `quoteAll` quotes any value (for character targets).
QString SQLLiteral(const QVariant& value, bool quoteAll = false);
// The parts of it: the unquoted timestamp text and the floating number text
QString SQLDateTimeText(const QDateTime& value);
QString SQLFloatText(double value);
// True when the variant holds a floating number (not an integer, text or date-time)
bool IsFloatValue(const QVariant& value);
bool IsDateTimeValue(const QVariant& value);
bool IsStringValue(const QVariant& value);

// Message texts of the parsers
QString COMP_ExpectedBut_Found(const QString& expected, const QString& found);
QString COMP_SavepointNotDefined(const QString& name);
QString COMP_UndeclaredIdentifier(const QString& name);
QString COMP_VarIdentifierRedeclared(const QString& name);
QString COMP_CursorIdentifierRedeclared(const QString& name);
QString COMP_UseOf_NotRecommended(const QString& what, const QString& continuation);
QString COMP_UnexpectedEOF();
QString COMP_UnexpectedEOStatement();
QString COMP_NotAllowed(const QString& what, const QString& afterWhat);
QString COMP_ObjectNotDefined(const QString& kind, const QString& name);
QString COMP_VariableDeclaredButNeverUsed(const QString& kind, const QString& name);
QString COMP_ValueAssignedNeverUsed(const QString& name);
QString COMP_VarNeverInitialized(const QString& name);
QString COMP_UseSingleQuotes(const QString& text);
QString COMP_IllegalInThisContext(const QString& what);
