/*
 * Holds the text helpers the debugger engine builds on: quoting and unquoting, tests on words and
 * values, SQL literals, the word splitter and message texts. Nearly all are free functions without
 * shared state, so they can be called in any order. SQLLiteral picks a form by the type of the
 * value and leaves the quotes to EnQuote. The splitter walks the text once with a single index and
 * adds each word with its position to the caller's list.
 */
#include "uDebugGeneral.h"

#include <cmath>

#include <QtCore/QLocale>

#include "uDebugProcedure.h"

// Linear search from the front, so of several equal entries the lowest index is returned.
int TWordList::IndexOf(const QString& text) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Text.compare(text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool StartsWith(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// The first character decides: without a leading quote the text comes back unchanged, and a
// missing closing quote is tolerated. For example 'it''s' loses its outer quotes to give it''s,
// and the loop then makes it it's.
QString UnQuote(const QString& text) {
    if (text.isEmpty()) return text;
    const QChar q = text.at(0);
    if (q != QLatin1Char('\'') && q != QLatin1Char('"')) return text;
    if (text.size() == 2 && text.at(1) == q) return QString();
    QString inner = text.mid(1);
    if (inner.endsWith(q)) inner.chop(1);
    const QString pair(2, q);
    if (!text.contains(pair)) return inner;
    // Every doubled quote stands for one
    QString out;
    out.reserve(inner.size());
    // Copies the first quote of a pair and steps over the second, so four quotes in a row become
    // two.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        out.append(inner.at(i));
        if (inner.at(i) == q && i + 1 < inner.size() && inner.at(i + 1) == q) ++i;
    }
    return out;
}

// The inner quotes are doubled before the outer ones are added, otherwise the enclosing quotes
// would be doubled too: it's becomes 'it''s'.
QString EnQuote(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

void ClearCodeList(TWordList& words) { words.Clear(); }

// The fixed names are tried first, then the procedure's own list; without a procedure only the
// fixed names count. The 'NOW' entry includes its quotes, because the splitter keeps a quoted text
// together with them.
bool IsBuildInFunction(TDebugProcedure* procedure, const QString& word) {
    static const char* const kNames[] = {"AVG",    "CAST", "COUNT", "EXTRACT", "GEN_ID",     "MAX",
                                         "MIN",    "SUM",  "UPPER", "EXISTS",  "BETWEEN",    "FOR",
                                         "'NOW'", "CONTAINING", "LIKE"};
    const QString w = word.toUpper();
    for (const char* n : kNames)
        if (w == QLatin1String(n)) return true;
    return procedure && procedure->BuiltInFunctions.IndexOf(word) >= 0;
}

// True when the quote opened at the start is closed by the last character and not earlier. 'a''b'
// passes, while 'a' || 'b' fails: its first quote closes at index 2, but the last index is 9.
bool IsQuotedSingleString(const QString& text) {
    if (text.size() < 2) return false;
    const QChar q = text.at(0);
    if (q != text.at(text.size() - 1)) return false;
    if (q != QLatin1Char('\'') && q != QLatin1Char('"')) return false;
    if (text.mid(1, text.size() - 2).trimmed().isEmpty()) return true;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) != q) continue;
        if (i + 1 < text.size() && text.at(i + 1) == q) {
            ++i;  // a doubled quote stays inside
            continue;
        }
        return i == text.size() - 1;
    }
    // Reached when the last quote was used up as half of a pair, as in 'a'' where nothing is left
    // to close the text.
    return false;
}

// Judges the value by its text as well: an empty string, <null> and NULL count as null, compared
// with case, so null in small letters does not. A number 0 has the text 0 and is not null.
bool IsValueNULL(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return true;
    if (!value.canConvert<QString>()) return false;
    const QString s = value.toString();
    return s.isEmpty() || s == QLatin1String("<null>") || s == QLatin1String("NULL");
}

// A plain substring search in the upper-case text, not a parse: one of the listed operators
// anywhere is enough.
bool IsBooleanExpression(const QString& text) {
    const QString u = text.toUpper();
    for (const char* op : {"IS ", "=", ">", "<", "IN ", "IN("})
        if (u.contains(QLatin1String(op))) return true;
    return false;
}

// The short formats of the default locale come first, so the answer can differ between machines.
// Only the fixed month-first formats are tried on the text without its quotes.
bool IsDateTime(const QString& text) {
    const QLocale loc;
    if (loc.toDateTime(text, QLocale::ShortFormat).isValid()) return true;
    if (loc.toTime(text, QLocale::ShortFormat).isValid()) return true;
    if (loc.toDate(text, QLocale::ShortFormat).isValid()) return true;
    const QString s = text.size() > 2 ? UnQuote(text) : text;
    for (const char* f : {"MM.dd.yyyy hh:mm:ss", "MM.dd.yyyy hh:mm", "MM.dd.yyyy"})
        if (QDateTime::fromString(s, QLatin1String(f)).isValid()) return true;
    return false;
}

// Looks at the two end characters alone, so 'a' || 'b' passes here although IsQuotedSingleString
// refuses it.
bool IsText(const QString& text) {
    return text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''));
}

// -1.5, 5. and .5 all pass. 1.2.3 fails at its second period, where the counter reaches 2, and a
// lone sign fails because no digit was seen.
bool IsDecimalNumberText(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) ++i;
    int digits = 0, periods = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // isDigit also accepts digits of other scripts; the limit of 128 keeps to 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.') && ++periods == 1)
            continue;
        else
            return false;
    }
    return digits > 0;
}

namespace uDebugGeneral {
bool IsCharacterDatatype(TKLR_Datatype datatype) { return datatype == dtChar || datatype == dtVarChar; }
bool IsDateTimeDatatype(TKLR_Datatype datatype) {
    return datatype == dtDate || datatype == dtTime || datatype == dtDateTime;
}
}  // namespace uDebugGeneral

// ---------------------------------------------------------------------------------------------
// Literals

bool IsFloatValue(const QVariant& value) {
    const int t = value.typeId();
    return t == QMetaType::Double || t == QMetaType::Float;
}

bool IsDateTimeValue(const QVariant& value) {
    const int t = value.typeId();
    return t == QMetaType::QDateTime || t == QMetaType::QDate || t == QMetaType::QTime;
}

bool IsStringValue(const QVariant& value) {
    const int t = value.typeId();
    return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

// Without an am/pm mark Qt reads hh as the 24-hour clock, so 3 pm gives 15. Milliseconds are
// dropped.
QString SQLDateTimeText(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

// Writes twelve decimals, then trims: 1.5 goes from 1.500000000000 to 1.5, and 2 from
// 2.000000000000 through 2. to 2. The fixed format avoids an exponent, and QString::number uses a
// period whatever the locale.
QString SQLFloatText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    QString s = QString::number(value, 'f', 12);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A tiny negative such as -1e-13 rounds to -0.000000000000 and is trimmed to -0, so the sign
    // is removed here.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Brings the three date/time types to one, so that a single format serves them: a date becomes the
// start of its day, a time is put on the fixed day 30 December 1899.
static QDateTime AsDateTime(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QDate: return value.toDate().startOfDay();
        case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), value.toTime());
        default: return value.toDateTime();
    }
}

// Date-times leave first, since they are quoted whatever quoteAll says. The integer 5 gives 5, or
// '5' with quoteAll. There is no branch for NULL: an invalid variant gives an empty text, or ''
// with quoteAll.
QString SQLLiteral(const QVariant& value, bool quoteAll) {
    if (IsDateTimeValue(value)) return EnQuote(SQLDateTimeText(AsDateTime(value)));
    QString text;
    if (IsFloatValue(value))
        text = SQLFloatText(value.toDouble());
    else if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else
        text = value.toString();
    if (quoteAll || IsStringValue(value)) return EnQuote(text);
    return text;
}

// ---------------------------------------------------------------------------------------------
// The word splitter
//
// - Blanks (space, tab) separate words; a line end (CR LF, LF or CR, each one break) ends a word.
// - Text between "/*" and "*/" is skipped, also across lines, and ends a word.
// - A quoted text (single, double or back quotes) is one word with its quotes; a doubled quote
//   stays inside; the end of the line ends an unterminated one.
// - A run of A-Z, a-z, 0-9, "_" and "$" is one word; a period continues it only when the word
//   so far is an integer and a digit follows, so decimal numbers stay whole.
// - Any other character is a word of its own, except that a run of them stays together while it
//   matches the beginning of a delimiter longer than one character.
// Line is zero-based; StartPos is the offset of the first character; Column counts the
// characters of a line from 1 and is taken where the word ends: at the blank or line end that
// ends it, else at its own last character.

namespace {

// ASCII only, unlike QChar::isLetter: an accented letter is not a word character and so ends the
// word before it.
bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$';
}

bool DebugIsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool IsLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

bool IsInteger(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// The list is emptied first, so earlier words do not survive a call. With the delimiter := the
// text A := 1.5; gives the four words A, :=, 1.5 and ;. Every branch of the loop moves i forward,
// which is what ends it.
void ProcessToSeperateWords(const QString& text, const QString& delimiter, TWordList& words) {
    ClearCodeList(words);
    const qsizetype n = text.size();
    qsizetype i = 0;
    int32_t line = 0;
    int32_t lineStart = 0;  // offset of the first character of the current line

    auto column = [&](qsizetype pos) { return int32_t(pos - lineStart + 1); };
    // Reads line and lineStart by reference, so it must be called while they still describe the
    // word's own line, before the following line end is consumed.
    auto emitWord = [&](qsizetype start, qsizetype end /* exclusive */) {
        if (end <= start) return;
        auto info = std::make_shared<TSourceInfo>();
        info->Line = line;
        info->StartPos = int32_t(start);
        // In "AB C" the word AB ends at a blank and gets column 3, the place of that blank; in
        // "AB;" it gets column 2, its own last character.
        const bool endsAtBreak = end >= n || DebugIsBlank(text.at(end)) || IsLineEnd(text.at(end));
        info->Column = endsAtBreak ? column(end) : column(end - 1);
        info->MaxLevel = mlMessage;
        words.Add(text.mid(start, end - start), std::move(info));
    };

    while (i < n) {
        const QChar c = text.at(i);
        if (DebugIsBlank(c)) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Steps over the CR of a CR LF pair, so the pair counts as one line and lineStart
            // lands after the LF.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            ++i;
            ++line;
            lineStart = int32_t(i);
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(text.at(i) == QLatin1Char('*') && i + 1 < n && text.at(i + 1) == QLatin1Char('/'))) {
                if (IsLineEnd(text.at(i))) {
                    if (text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
                    ++line;
                    // One further than i, because i still stands on the last character of the
                    // break until the step below.
                    lineStart = int32_t(i + 1);
                }
                ++i;
            }
            // An unterminated comment leaves i at n, where adding 2 would run past the text; the
            // minimum holds it at the end.
            i = qMin(n, i + 2);
            continue;
        }
        const qsizetype start = i;
        // Only the character that opened the text can close it, so other kinds of quote inside are
        // ordinary characters. A line end is left unread, for the outer loop to count.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            while (i < n && !IsLineEnd(text.at(i))) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            emitWord(start, i);
            continue;
        }
        if (IsWordChar(c)) {
            while (i < n) {
                const QChar d = text.at(i);
                if (IsWordChar(d)) {
                    ++i;
                    continue;
                }
                // In 1.5.2 the word so far is 1.5 at the second period, no longer an integer, so
                // the word ends there. T1.5 splits at its period for the same reason.
                if (d == QLatin1Char('.') && i + 1 < n && text.at(i + 1).isDigit() &&
                    IsInteger(text.mid(start, i - start))) {
                    ++i;
                    continue;
                }
                break;
            }
            emitWord(start, i);
            continue;
        }
        // Any other character: one word, or a run that begins a longer delimiter
        ++i;
        // The first character is already taken, so a word comes out even when nothing matches. The
        // run grows while it is a beginning of the delimiter and stops at its length: with ^^ as
        // the delimiter, ^^^ gives ^^ and ^.
        if (delimiter.size() > 1) {
            while (i < n && i - start < delimiter.size() &&
                   delimiter.startsWith(QStringView(text).mid(start, i - start + 1)))
                ++i;
        }
        emitWord(start, i);
    }
}

// ---------------------------------------------------------------------------------------------
// Message texts

QString COMP_ExpectedBut_Found(const QString& expected, const QString& found) {
    // Both texts go into one arg call, which replaces them in a single pass; with chained calls a
    // %2 inside the first text would be replaced as well.
    return QStringLiteral("%1 expected but '%2' found.").arg(expected, found);
}
QString COMP_SavepointNotDefined(const QString& name) {
    // The one argument fills both places, since arg replaces each occurrence of %1.
    return QStringLiteral("Savepoint '%1' not (yet) defined with \"SAVEPOINT %1\".").arg(name);
}
QString COMP_UndeclaredIdentifier(const QString& name) {
    return QStringLiteral("Undeclared identifier: '%1'").arg(name);
}
QString COMP_VarIdentifierRedeclared(const QString& name) {
    return QStringLiteral("Identifier redeclared: '%1', name is already in use as a parameter or variable name.")
        .arg(name);
}
QString COMP_CursorIdentifierRedeclared(const QString& name) {
    return QStringLiteral("Identifier redeclared: '%1', name is already in use as a cursor name.").arg(name);
}
QString COMP_UseOf_NotRecommended(const QString& what, const QString& continuation) {
    // The continuation stands directly before the full stop, so it must bring its own leading
    // blank or comma; an empty one leaves a complete sentence.
    return QStringLiteral("Usage of '%1' not recommended%2.").arg(what, continuation);
}
QString COMP_UnexpectedEOF() { return QStringLiteral("Unexpected end of file."); }
QString COMP_UnexpectedEOStatement() {
    return QStringLiteral("Error while parsing statement - check your statement syntax.");
}
QString COMP_NotAllowed(const QString& what, const QString& afterWhat) {
    return QStringLiteral("'%1' not allowed after '%2'.").arg(what, afterWhat);
}
QString COMP_ObjectNotDefined(const QString& kind, const QString& name) {
    return QStringLiteral("%1 '%2' not defined in database.").arg(kind, name);
}
QString COMP_VariableDeclaredButNeverUsed(const QString& kind, const QString& name) {
    return QStringLiteral("%1 '%2' is declared but never used.").arg(kind, name);
}
QString COMP_ValueAssignedNeverUsed(const QString& name) {
    return QStringLiteral("Value assigned to '%1' never used.").arg(name);
}
QString COMP_VarNeverInitialized(const QString& name) {
    return QStringLiteral("Variable '%1' used but never initialized.").arg(name);
}
QString COMP_UseSingleQuotes(const QString& text) {
    return QStringLiteral(
               "Use of double quotes for string values (%1) not recommended in dialect 1 and not allowed in "
               "dialect 3.")
        .arg(text);
}
QString COMP_IllegalInThisContext(const QString& what) {
    // Unlike most of these messages it puts no quotes around the name, so the caller supplies any
    // that are wanted.
    return QStringLiteral("%1 is illegal in this context.").arg(what);
}
