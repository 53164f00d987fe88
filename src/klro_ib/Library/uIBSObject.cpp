/*
 * Checks the names of new objects on saving, maps dependency type numbers to object types and
 * back, and searches SQL text outside comments and quotes. Both SaveMessages methods run the base
 * class first and then add name messages, whose severity follows the dialect. The whole-word
 * search repeats the plain occurrence search until the character before a match also fits.
 */
#include "uIBSObject.h"

#include "uIBSDatabase.h"
#include "uSQLKeywords.h"

void IBSCheckObjectName(TKLR_BaseObject* object, const QString& name, IKLR_Schema* schema) {
    // Dialect 1 has no delimited identifiers, so a name that would need quotes is an error there
    // and a warning otherwise.
    const bool dialect1 = IBSDialectOf(schema) == d1;
    if (IsReservedKeyword(stInterBase, name)) {
        if (dialect1)
            object->AddMessage(mlError, QStringLiteral("Name \"%1\" is a reserved keyword. You must use another name.").arg(name));
        else
            object->AddMessage(mlWarning,
                               QStringLiteral("Name \"%1\" is a reserved keyword. Consider using another name.").arg(name));
    } else if (IsSQLKeyword(name)) {
        object->AddMessage(mlWarning,
                           QStringLiteral("Name \"%1\" is an SQL-standard keyword. Consider using another name.").arg(name));
    }
    // At most one message comes from this part: 1-A is reported for its first character, and its
    // hyphen is not mentioned.
    if (StartsWithAlpha(name)) {
        if (HasExtraOrdinaryCharacters(name)) {
            if (dialect1)
                object->AddMessage(mlError,
                                   QStringLiteral("Name \"%1\" contains special characters. You must use another name.").arg(name));
            else
                object->AddMessage(mlWarning, QStringLiteral("Name \"%1\" contains special characters - this will result in "
                                                             "a delimited identifier. Consider using another name.")
                                                  .arg(name));
        }
    } else if (dialect1) {
        object->AddMessage(
            mlError, QStringLiteral("Name \"%1\" doesn't start with an alphabetic character. You must use another name.").arg(name));
    } else {
        object->AddMessage(mlWarning, QStringLiteral("Name \"%1\" doesn't start with an alphabetic character - this will "
                                                     "result in a delimited identifier. Consider using another name.")
                                          .arg(name));
    }
}

TMessageList* TIBSObject::SaveMessages() {
    TMessageList* result = TKLR_BaseObject::SaveMessages();
    // An object that already exists is not checked, so altering one with an unusual name brings no
    // name messages.
    if (IsNew()) IBSCheckObjectName(this, GetName(), GetCurrentSchema());
    return result;
}

TMessageList* TIBSSchemaObject::SaveMessages() {
    TMessageList* result = TKLR_SchemaObject::SaveMessages();
    if (IsNew()) IBSCheckObjectName(this, GetName(), GetCurrentSchema());
    return result;
}

TKLR_ObjectType IBObjectTypeToZNR(int ibType) {
    switch (ibType) {
    case 0: return otTable;
    case 1: return otView;
    case 2: return otTrigger;
    case 3: return otComputedField;
    case 5: return otStoredProcedure;
    case 7: return otException;
    case 10: return otIndex;
    case 13: return otRole;
    case 14: return otSequence;
    case 15: return otExternalFunction;
    default: return otUnknown;
    }
}

// The first interface that matches decides. 0 is a valid answer (a table), so callers must test
// for -1 to detect an object without a number. Type 3, the computed field, is read by
// IBObjectTypeToZNR but not produced here.
int ZNRObjectTypeToIB(IInterface* object) {
    if (Supports<IKLR_Table>(object)) return 0;
    if (Supports<IKLR_View>(object)) return 1;
    if (Supports<IKLR_Trigger>(object)) return 2;
    if (Supports<IKLR_StoredProcedure>(object)) return 5;
    if (Supports<IKLR_Exception>(object)) return 7;
    if (Supports<IKLR_Index>(object)) return 10;
    if (Supports<IKLR_Role>(object)) return 13;
    if (Supports<IKLR_Sequence>(object)) return 14;
    if (Supports<IKLR_ExternalFunction>(object)) return 15;
    return -1;
}

namespace {
// QChar::isLetter would also accept letters such as ä, which an undelimited name cannot hold.
bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
}  // namespace

bool StartsWithAlpha(const QString& name) {
    // A blank name passes, which also keeps at(0) from being called on an empty string.
    if (name.trimmed().isEmpty()) return true;
    return IsAsciiLetter(name.at(0));
}

bool HasExtraOrdinaryCharacters(const QString& name) {
    for (QChar c : name) {
        const bool ordinary = c == QLatin1Char('$') || c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                              IsAsciiLetter(c);
        if (!ordinary) return true;
    }
    return false;
}

// Returns a position counted from 1, or -1. For BEGIN in "NEW_BEGIN BEGIN x" the first hit is at
// index 4 after an underscore, so the search resumes at index 9 and the answer is 11.
int FindFirstNonCommentWord(const QString& text, const QString& word) {
    qsizetype from = 0;
    while (from < text.size()) {
        // The rest after an occurrence outside comments and quotes starts outside them too
        const int at = FindFirstNonCommentOccurence(text.mid(from), word);
        if (at < 1) return -1;
        // The hit is counted from 1 within the remaining text; this turns it into an index from 0
        // in the whole text.
        const qsizetype i = from + at - 1;
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        if (i == 0 || !(before.isLetterOrNumber() || before == u'_' || before == u'$')) return int(i) + 1;
        from = i + word.size();
    }
    return -1;
}

int FindFirstNonCommentOccurence(const QString& text, const QString& word) {
    // An empty word would match at any place, and a text without the word need not be scanned.
    if (word.isEmpty() || !text.toUpper().contains(word.toUpper())) return -1;
    enum { Normal, BlockComment, DoubleQuoted, SingleQuoted, LineComment } state = Normal;
    const qsizetype n = text.size();
    const qsizetype w = word.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        switch (state) {
        case Normal:
            if (c == QLatin1Char('"')) {
                state = DoubleQuoted;
            } else if (c == QLatin1Char('\'')) {
                state = SingleQuoted;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = BlockComment;
                ++i;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = LineComment;
                ++i;
            } else if (i + w < n && QStringView(text).mid(i, w).compare(word, Qt::CaseInsensitive) == 0) {
                // The condition above requires a character after the word, so this read stays in
                // range, and a word that ends the text is not reported.
                const QChar after = text.at(i + w);
                if (after == QLatin1Char(' ') || after == QLatin1Char('\t') || after == QLatin1Char('\r') ||
                    after == QLatin1Char('\n') || after == QLatin1Char('('))
                    return int(i) + 1;
            }
            break;
        case BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Normal;
                ++i;
            }
            break;
        case DoubleQuoted:
            if (c == QLatin1Char('"')) state = Normal;
            break;
        case SingleQuoted:
            // A doubled quote needs no case of its own: in 'it''s' the second quote closes the
            // text and the third opens it again at once.
            if (c == QLatin1Char('\'')) state = Normal;
            break;
        case LineComment:
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) state = Normal;
            break;
        }
    }
    return -1;
}
