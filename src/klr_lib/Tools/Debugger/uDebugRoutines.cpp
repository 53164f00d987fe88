/*
 * Moves values between the debugger's text form and the typed variables of the routine, and
 * rewrites expressions and SQL so that the server can run them with those variables. GetSetValue
 * reads a variable, or converts an incoming value by its datatype through one of the Assign
 * functions. MakeExprStr turns a run of words into an expression, with colons or literal values
 * for the variables, and reports what it cannot accept. PrepareStatementWithNullParameter does a
 * similar rewrite on a whole statement. Variables are looked up through the procedure, which
 * counts the uses.
 */
#include "uDebugRoutines.h"

#include <cmath>

#include <QtCore/QLocale>

#include "uDebugProcedure.h"
#include "uKLR_Connection.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

namespace {

bool IsFirebirdSchema(TDebugProcedure* procedure) {
    IKLR_Schema* schema = procedure ? procedure->GetSchema() : nullptr;
    return schema && schema->GetSchemaType() == stFirebird;
}

bool IsContextVariableName(const QString& upper) {
    return upper == QLatin1String("SQLCODE") || upper == QLatin1String("GDSCODE") ||
           upper == QLatin1String("ROW_COUNT");
}

// A number with a period as decimal separator
bool ReadCNumber(const QString& text, double& out) {
    // out is written only on success, so a caller can go on to try another reading.
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok) out = d;
    return ok;
}

[[noreturn]] void RaiseCannotAssign(const QString& text, const TDebugVariable* v) {
    throw EConvertError(QStringLiteral("Cannot assign \"%1\" to variable \"%2\"").arg(text, v->Name));
}

// A value the user typed, read with the locale settings
QDateTime ReadLocaleDateTime(const QString& text) {
    // The fuller formats are tried first: date with time, then a date alone, taken as the start of
    // that day, then a time alone. A time is placed on 30 December 1899, since a QDateTime needs a
    // date.
    const QLocale loc;
    QDateTime dt = loc.toDateTime(text, QLocale::ShortFormat);
    if (!dt.isValid()) dt = loc.toDateTime(text, QLocale::LongFormat);
    if (!dt.isValid()) {
        const QDate d = loc.toDate(text, QLocale::ShortFormat);
        if (d.isValid()) dt = d.startOfDay();
    }
    if (!dt.isValid()) {
        const QTime t = loc.toTime(text, QLocale::ShortFormat);
        if (t.isValid()) dt = QDateTime(QDate(1899, 12, 30), t);
    }
    if (!dt.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return dt;
}

// Uses the procedure's shared evaluation dataset and replaces its SQL, so no caller may still be
// reading a result from it.
void AssignDateTime(TDebugProcedure* procedure, TDebugVariable* v, const QVariant& value) {
    // A quoted literal goes to the server as it stands; a typed value is read with the locale
    QString literal;
    if (IsStringValue(value)) {
        const QString text = value.toString();
        if (IsText(text))
            literal = EnQuote(UnQuote(text));
        else
            literal = SQLLiteral(ReadLocaleDateTime(text));
    } else {
        literal = SQLLiteral(IsDateTimeValue(value) ? value : QVariant(value.toString()));
    }
    // Cast to the declared type, as the server assigns it: a time literal is no timestamp
    const QString type = v->Datatype == dtTime ? QStringLiteral("time") : QStringLiteral("timestamp");
    TKLR_Dataset* q = procedure->GetEvalQuery();
    q->GetSQL().SetText(QStringLiteral("select cast(") + literal + QStringLiteral(" as ") + type +
                        QStringLiteral(") as datetime_value from rdb$database "));
    // Closes the shared dataset on every way out, also after a failed Open. Errors from Close are
    // dropped because a throwing destructor would end the program.
    struct Closer {
        TKLR_Dataset* q;
        ~Closer() {
            try {
                if (q->GetActive()) q->Close();
            } catch (...) {
            }
        }
    } closer{q};
    q->Open();
    const QDateTime dt = q->GetFieldAsDateTimeByName(QStringLiteral("datetime_value"));
    // A dtTime variable keeps a plain QTime; the other types keep date and time together.
    v->Value = v->Datatype == dtTime && dt.isValid() ? QVariant(dt.time()) : QVariant(dt);
}

void AssignOther(TDebugVariable* v, const QVariant& value) {
    const bool isChar = uDebugGeneral::IsCharacterDatatype(v->Datatype);
    const QString text = value.toString();
    if (IsText(text)) {
        QString s = UnQuote(text);
        // With Length 3, ab followed by three blanks counts as 2 characters and is stored as ab
        // with one blank, while abcd throws and leaves the variable as it was. A Length of 0 means
        // no limit.
        if (isChar && v->Length > 0) {
            // Trailing blanks beyond the length do not count, but they are cut
            qsizetype len = s.size();
            while (len > 0 && s.at(len - 1) == QLatin1Char(' ')) --len;
            if (len > v->Length)
                throw EDebuggerServerRuntimeError(
                    QStringLiteral("Arithmetic exception, numerical overflow, or string truncation."));
            s.truncate(v->Length);
        }
        v->Value = s;
        return;
    }
    // Text without quotes is measured with its trailing blanks, unlike the quoted text above.
    if (isChar && v->Length > 0 && text.size() > v->Length)
        throw EDebuggerServerRuntimeError(QStringLiteral("Conversion error from string."));
    v->Value = text;
}

void AssignNumber(TDebugVariable* v, const QVariant& value) {
    const QString text = IsFloatValue(value) ? SQLFloatText(value.toDouble()) : value.toString();
    double d = 0;
    // The period format is tried before the user's locale, so 1.234 is a little over one even
    // where the period groups thousands. Text such as 1,5 gets to the locale reading at the end.
    if (ReadCNumber(text, d)) {
        // Only whole-number types without a scale are rounded; the others keep their fraction as a
        // double.
        if (IsIntegerDatatype(v->Datatype) && v->Scale == 0) {
            // Halves go to the even neighbour
            const double r = std::nearbyint(d);
            // The upper bound is 2^63, one past the largest qlonglong, and is excluded because
            // converting it would be undefined. Writing the test as a negation also rejects NaN.
            if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) RaiseCannotAssign(text, v);
            v->Value = qlonglong(r);
        } else {
            v->Value = d;
        }
        return;
    }
    // A number inside quotes, such as '12', is accepted too.
    if (ReadCNumber(UnQuote(text), d)) {
        v->Value = d;
        return;
    }
    bool ok = false;
    d = QLocale().toDouble(text.trimmed(), &ok);
    if (ok) {
        v->Value = d;
        return;
    }
    RaiseCannotAssign(text, v);
}

void AssignBoolean(TDebugVariable* v, const QVariant& value) {
    const QString upper = value.toString().toUpper();
    const QString bare = UnQuote(value.toString()).toUpper();
    if (upper == QLatin1String("TRUE") || bare == QLatin1String("TRUE") || bare == QLatin1String("1")) {
        v->Value = true;
        return;
    }
    if (upper == QLatin1String("FALSE") || bare == QLatin1String("FALSE") || bare == QLatin1String("0")) {
        v->Value = false;
        return;
    }
    // 0 and 1 have been settled by their text above, so this serves the other integers: 5 becomes
    // true.
    const int t = value.typeId();
    if (t == QMetaType::Int || t == QMetaType::Short || t == QMetaType::LongLong || t == QMetaType::UInt ||
        t == QMetaType::ULongLong) {
        v->Value = value.toLongLong() != 0;
        return;
    }
    // A value that matches no form of true or false is stored unchanged, without an error.
    v->Value = value;
}

}  // namespace

TDebugVariable* GetSetValue(TDebugProcedure* procedure, const QString& name, QVariant& value, bool assign,
                            bool /*unused*/) {
    // Context variables live outside the variable list. value is filled with the integer even when
    // assign is set, and the returned ScratchVariable just tells the caller that the name was
    // found.
    if (IsFirebirdSchema(procedure) && IsContextVariableName(name.toUpper())) {
        value = procedure->GetProcVar(name);
        return &procedure->ScratchVariable;
    }
    TDebugVariable* v = procedure->GetVariable(name);
    if (!v) return nullptr;
    if (!assign) {
        value = v->Value;
        // Null, empty and <null> values all read as the word NULL, which the assigning branch
        // takes back as a null.
        if (!value.isValid() || value.isNull() || value.toString().isEmpty() ||
            value.toString() == QLatin1String("<null>"))
            value = QStringLiteral("NULL");
        return v;
    }
    // The bare word means null in upper or lower case; 'NULL' in quotes goes on to the conversions
    // as text.
    if (!value.isValid() || value.isNull() || value.toString().toUpper() == QLatin1String("NULL")) {
        v->Value = QVariant();
        return v;
    }
    if (v->Datatype == dtBoolean)
        AssignBoolean(v, value);
    else if (IsNumericalDatatype(v->Datatype))
        AssignNumber(v, value);
    else if (uDebugGeneral::IsDateTimeDatatype(v->Datatype))
        AssignDateTime(procedure, v, value);
    else
        AssignOther(v, value);
    return v;
}

// ---------------------------------------------------------------------------------------------
// MakeExprStr

namespace {

bool ReadsAsNumber(const QString& w) { return IsDecimalNumberText(w); }

bool IsOperatorWord(const TWordList& words, int index, const QString& upper) {
    static const char* const kOps[] = {"(", ")", ";", "=", ":", "<", ">", "|", "-", "*", "/", "+", ",",
                                       "IS", "NULL", "NOT", "IN"};
    for (const char* op : kOps)
        if (upper == QLatin1String(op)) return true;
    // An exclamation mark counts only with an equals sign after it, since it is no operator by
    // itself.
    if (upper == QLatin1String("!") && index + 1 < words.Count() && words[index + 1] == QLatin1String("="))
        return true;
    return ReadsAsNumber(upper);
}

// Tells MakeExprStr where to leave out the blank: the two characters of an operator such as <= can
// arrive as separate words and must touch again in the result.
bool CompletesOperator(const QString& prev, const QString& w) {
    return (w == QLatin1String("|") && prev == QLatin1String("|")) ||
           (w == QLatin1String(">") && prev == QLatin1String("<")) ||
           (w == QLatin1String("=") && (prev == QLatin1String("<") || prev == QLatin1String(">") ||
                                        prev == QLatin1String("!")));
}

// Keywords, external functions and sequences are resolved by the server, so an expression may use
// them without a declaration in the routine.
bool IsSchemaName(TDebugProcedure* procedure, const QString& word) {
    IKLR_Schema* schema = procedure->GetSchema();
    if (!schema) return false;
    if (IKLR_SchemaOptions* o = schema->GetSchemaOptions())
        if (o->IsKeyword(kwPSQL, word)) return true;
    if (TKLR_InterfaceList* l = schema->GetExternalFunctions())
        if (l->ByName(word, QString(), true)) return true;
    if (TKLR_InterfaceList* l = schema->GetSequences())
        if (l->ByName(word, QString(), true)) return true;
    return false;
}

int32_t Dialect(TDebugProcedure* procedure) {
    IKLR_Schema* schema = procedure->GetSchema();
    TKLR_Connection* c = schema ? schema->GetConnection() : nullptr;
    // Without a connection 3 is assumed, so the warning about double-quoted text, which is meant
    // for dialect 1, stays off.
    return c ? c->GetSQLDialect() : 3;
}

void Report(TDebugProcedure* procedure, TWordList* messages, TMessageLevel level, const TSourceInfoRef& info,
            const QString& text) {
    // Without a message list nothing happens at all; MaxLevel is not raised either.
    if (!messages) return;
    if (info && info->MaxLevel < level) info->MaxLevel = level;
    messages->Add(text, info);
}

QString ValueText(const TDebugVariable* v) {
    const QVariant& value = v->Value;
    // A bare null has no type of its own, so the cast names the declared one.
    if (!value.isValid() || value.isNull() || value.toString() == QLatin1String("NULL"))
        return QStringLiteral(" cast(null as ") + v->TypeText + QLatin1Char(')');
    if (IsFloatValue(value)) return QStringLiteral(" cast(") + SQLLiteral(value) + QStringLiteral(" as double precision)");
    if (IsDateTimeValue(value)) return QStringLiteral(" cast(") + SQLLiteral(value) + QStringLiteral(" as TIMESTAMP )");
    return SQLLiteral(value);
}

}  // namespace

// On return index stands on endWord, which is not consumed, or on words.Count() when endWord is
// missing. With the words a, <, = and 5, where a is a declared variable, the result is :a <= 5
// when values are not substituted.
QString MakeExprStr(TDebugProcedure* procedure, const TWordList& words, int& index, const QString& endWord,
                    TWordList* messages, bool warnAboutColons, bool substituteValues) {
    QString result;
    const int start = index;
    int depth = 0;
    bool insideExists = false;
    const QString end = endWord.toUpper();
    while (index < words.Count() && words[index].toUpper() != end) {
        const QString& word = words[index];
        const QString w = word.toUpper();
        // Stays set to the end of the expression. The subquery after EXISTS names tables and
        // columns the routine does not declare, so from here on every word is accepted.
        if (w == QLatin1String("EXISTS")) insideExists = true;
        if (w == QLatin1String("(")) ++depth;
        if (w == QLatin1String(")")) --depth;

        const QString prev = index > start ? words[index - 1] : QString();
        if (!CompletesOperator(prev, w) && !result.isEmpty() && prev != QLatin1String(":"))
            result += QLatin1Char(' ');

        TDebugVariable* var = nullptr;
        // GetVariable raises the use count, so it runs only for words that none of these tests
        // accept. For the accepted ones var stays null and they are not treated as variables.
        bool accepted = IsOperatorWord(words, index, w) || IsBuildInFunction(procedure, word) || IsText(word) ||
                        insideExists || procedure->IsLiteralWord(w);
        if (!accepted) {
            var = procedure->GetVariable(word);
            accepted = var != nullptr || IsSchemaName(procedure, word);
        }
        if (!accepted) {
            if (Dialect(procedure) == 1 && word.size() >= 2 && word.startsWith(QLatin1Char('"')) &&
                word.endsWith(QLatin1Char('"'))) {
                Report(procedure, messages, mlWarning, words.InfoRef(index), COMP_UseSingleQuotes(word));
            } else if (w.contains(QLatin1String("SELECT"))) {
                // The rest of a subselect is skipped up to the end word, so that its names cause
                // no further errors. The result keeps just the text before it.
                Report(procedure, messages, mlError, words.InfoRef(index), COMP_IllegalInThisContext(QStringLiteral("SUBSELECT")));
                while (result.endsWith(QLatin1Char(' '))) result.chop(1);
                while (index < words.Count() && words[index].toUpper() != end) ++index;
                break;
            } else {
                Report(procedure, messages, mlError, words.InfoRef(index), COMP_UndeclaredIdentifier(word));
            }
        }
        // An expression that mentions the variable reads its value, so the value no longer counts
        // as unused.
        if (var) var->ValueUnused = false;

        const QChar first = word.isEmpty() ? QChar() : word.at(0);
        if (var && (first.isLetter() || first == QLatin1Char('_'))) {
            if (!substituteValues) {
                // The source may have brought the colon as a word of its own; adding another
                // without this test would turn :x into ::x.
                if (!result.endsWith(QLatin1Char(':'))) {
                    result += QLatin1Char(':') + word;
                } else {
                    result += word;
                    if (warnAboutColons && !result.toUpper().contains(QLatin1String("SELECT")))
                        Report(procedure, messages, mlWarning, words.InfoRef(index),
                               COMP_UseOf_NotRecommended(QStringLiteral(":"), QStringLiteral(" outside an SQL statement")));
                }
            } else {
                // The literal takes the place of both the name and its colon.
                if (result.endsWith(QLatin1Char(':'))) result.chop(1);
                result += ValueText(var);
            }
        } else if (substituteValues && procedure->GetIsProcVar(word)) {
            // The server does not know the context variables of this simulated run, so ROW_COUNT
            // goes in as its number, such as 3.
            result += QString::number(procedure->GetProcVar(word));
        } else {
            result += word;
        }
        ++index;
    }
    // An empty word list has no position to report at, so it ends without a message.
    if (index >= words.Count()) {
        index = words.Count();
        if (words.Count() > 0) Report(procedure, messages, mlError, words.InfoRef(words.Count() - 1), COMP_UnexpectedEOF());
    } else if (depth > 0) {
        // The loop stops at the end word even inside parentheses: a + (b followed by THEN leaves
        // depth at 1, and the error is placed at THEN.
        Report(procedure, messages, mlError, words.InfoRef(index), COMP_ExpectedBut_Found(QStringLiteral(")"), words[index]));
    }
    if (depth < 0 && start < words.Count())
        Report(procedure, messages, mlError, words.InfoRef(start), QStringLiteral("Too many ')'."));
    return result;
}

// ---------------------------------------------------------------------------------------------
// PrepareStatementWithNullParameter

QString PrepareStatementWithNullParameter(TDebugProcedure* procedure, const QString& sql) {
    // Variables that are null or stand in a select list are written into the text as typed casts;
    // the others stay parameters, which the caller has to bind. In select :a from t where c = :d,
    // with no nulls and no BLOBs, :a is met after one SELECT and no FROM and becomes a cast, while
    // :d is met with the counts equal and stays.
    TWordList words;
    ProcessToSeperateWords(sql, QStringLiteral("^"), words);
    QString out;
    int selects = 0, froms = 0;
    auto append = [&out](const QString& piece) {
        // Avoids a double blank where a rewritten piece follows another one.
        if (piece.startsWith(QLatin1Char(' ')) && out.endsWith(QLatin1Char(' ')))
            out += QStringView(piece).mid(1);
        else
            out += piece;
    };
    auto joins = [](const QString& w) {
        return w.startsWith(QLatin1Char('<')) || w.startsWith(QLatin1Char('=')) || w.startsWith(QLatin1Char('>')) ||
               w.startsWith(QLatin1Char('|'));
    };
    QString prev;
    for (int i = 0; i < words.Count(); ++i) {
        const QString& w = words[i];
        if (w.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0) ++selects;
        if (w.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0) ++froms;
        if (w == QLatin1String(":") && i + 1 < words.Count()) {
            const QString& name = words[i + 1];
            if (TDebugVariable* v = procedure->GetVariable(name)) {
                const bool isNull = !v->Value.isValid() || v->Value.isNull() ||
                                    v->Value.toString() == QLatin1String("NULL");
                // A BLOB stays a parameter whatever its value and its place in the statement.
                if (isNull && v->Datatype != dtBLOB) {
                    append(QStringLiteral(" cast(null as ") + v->TypeText + QStringLiteral(") "));
                } else if (selects == froms || v->Datatype == dtBLOB) {
                    append(QStringLiteral(" :") + name + QLatin1Char(' '));
                } else {
                    // In a select list the server has no context to derive a parameter's type
                    // from, so the value is written out together with its type.
                    const QString literal = SQLLiteral(v->Value, uDebugGeneral::IsCharacterDatatype(v->Datatype));
                    append(QStringLiteral(" cast(") + literal + QStringLiteral(" as ") + v->TypeText + QStringLiteral(") "));
                }
                // prev takes the name and not the colon, so the next word is spaced as after an
                // ordinary word. The extra step of i passes over the name, which has been written
                // already.
                prev = name;
                ++i;
                continue;
            }
        }
        // No blank goes around a period, after a colon, or next to a comparison or concatenation
        // sign. The words t, . and c become t.c, and a, <, = and b become a<=b.
        if (out.isEmpty() || out.endsWith(QLatin1Char(' ')) || w == QLatin1String(".") || prev == QLatin1String(".") ||
            prev == QLatin1String(":") ||
            joins(w) || joins(prev))
            out += w;
        else
            out += QLatin1Char(' ') + w;
        prev = w;
    }
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    while (out.startsWith(QLatin1Char(' '))) out.remove(0, 1);
    return out;
}
