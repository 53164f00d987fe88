/*
 * Runs SQL for a debugged routine and carries values between the server and the routine's
 * variables. Server objects are made on the schema's connection and joined to the procedure's
 * transaction, so they work with that transaction's data; once prepared, their parameters are
 * filled by name from the variables. Results come back through a value source, which hides whether
 * a value sits in a cursor row or in a stored procedure's parameters, and one of two readers picks
 * the conversion. The remaining functions evaluate expressions, turn values and names into SQL
 * text, and turn a failed step into a jump to a handler.
 */
#include "uDebugServerAccess.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "uDebugBase.h"
#include "uDebugProcedure.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"
#include "uKLR_AccessObjects.h"

namespace DebugServer {

// A null procedure, a missing schema and a missing connection all end in the same exception, so
// callers need not test the result.
TKLR_Connection* Connection(TDebugProcedure* procedure) {
    IKLR_Schema* schema = procedure ? procedure->GetSchema() : nullptr;
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    if (!connection) throw EDebuggerInternalError(QStringLiteral("No connection to run the statement on."));
    return connection;
}

// The caller owns the result, which starts with an empty SQL text. Connection runs first and
// throws for a null procedure, so the access to its Transaction below is reached only with a real
// one.
std::unique_ptr<TKLR_Statement> NewStatement(TDebugProcedure* procedure) {
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(Connection(procedure), QString()));
    st->SetTransaction(procedure->Transaction);
    return st;
}

std::unique_ptr<TKLR_Dataset> NewDataset(TDebugProcedure* procedure) {
    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(Connection(procedure), QString()));
    ds->SetTransaction(procedure->Transaction);
    return ds;
}

void CloseQuietly(TKLR_Cursor* cursor) {
    if (!cursor) return;
    try {
        // GetActive stands inside the try as well, so an error from the state query is swallowed
        // just like one from Close.
        if (cursor->GetActive()) cursor->Close();
    } catch (...) {
    }
}

QString VariableNotFound(const QString& name) { return QStringLiteral("Variable ") + name + QStringLiteral(" not found"); }

// The statement must already be prepared, because the count and names of its parameters come from
// it. Binding goes by index, so a name that occurs twice is looked up and set at both positions.
// The first name without a variable raises, leaving the parameters before it set and the later
// ones untouched.
void BindParameters(TDebugProcedure* procedure, TKLR_Statement* statement,
                    const std::function<QString(const QString&)>& missing, bool tryQuoted) {
    const int n = statement->GetParamCount();
    for (int i = 0; i < n; ++i) {
        const QString name = statement->GetParamName(i);
        TDebugVariable* v = nullptr;
        // The quoted form has to come first: if both "Abc" in quotes and a plain Abc exist, the
        // quoted variable wins. The plain lookup is only the fallback.
        if (tryQuoted) v = procedure->GetVariable(QLatin1Char('"') + name + QLatin1Char('"'));
        if (!v) v = procedure->GetVariable(name);
        if (!v) throw EDebuggerInternalError(missing(name));
        statement->SetParamAsVariant(i, v->Value);
    }
}

// ---------------------------------------------------------------------------------------------
// Value sources

int TCursorValueSource::Count() { return m_cursor->GetFieldCount(); }
bool TCursorValueSource::IsNull(int index) { return m_cursor->FieldIsNull(index); }
TFieldType TCursorValueSource::FieldType(int index) { return m_cursor->GetFieldType(index); }
QString TCursorValueSource::AsString(int index) { return m_cursor->GetFieldAsString(index); }
int64_t TCursorValueSource::AsInt64(int index) { return m_cursor->GetFieldAsInt64(index); }
double TCursorValueSource::AsFloat(int index) { return m_cursor->GetFieldAsFloat(index); }
bool TCursorValueSource::AsBoolean(int index) { return m_cursor->GetFieldAsBoolean(index); }
QDateTime TCursorValueSource::AsDateTime(int index) { return m_cursor->GetFieldAsDateTime(index); }
QVariant TCursorValueSource::AsVariant(int index) { return m_cursor->GetFieldAsVariant(index); }

int TParamValueSource::Count() { return m_procedure->GetParamCount(); }
bool TParamValueSource::IsNull(int index) {
    const QVariant v = m_procedure->GetParamAsVariant(index);
    // An invalid variant and a typed but null one both count as SQL NULL.
    return !v.isValid() || v.isNull();
}
TFieldType TParamValueSource::FieldType(int index) { return m_procedure->GetParamDataType(index); }
QString TParamValueSource::AsString(int index) { return m_procedure->GetParamAsString(index); }

// Whole numbers are taken directly. Text such as "12.7" fails the integer conversion, goes through
// double and is cut to 12; text that is no number at all raises EConvertError.
int64_t TParamValueSource::AsInt64(int index) {
    const QVariant v = m_procedure->GetParamAsVariant(index);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok) return n;
    const double d = v.toDouble(&ok);
    if (ok) return int64_t(d);
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
}

double TParamValueSource::AsFloat(int index) {
    const QVariant v = m_procedure->GetParamAsVariant(index);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

// Text TRUE or FALSE is recognised in any case and with blanks around it. Everything else goes by
// its integer value: "1" gives true, while "0" and text that is no integer give false.
bool TParamValueSource::AsBoolean(int index) {
    const QVariant v = m_procedure->GetParamAsVariant(index);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (IsStringValue(v)) {
        const QString t = v.toString().trimmed().toUpper();
        if (t == QLatin1String("TRUE")) return true;
        if (t == QLatin1String("FALSE")) return false;
    }
    return v.toLongLong() != 0;
}

// Dates get midnight as their time. Values of other types must have an ISO text form, or
// EConvertError is raised.
QDateTime TParamValueSource::AsDateTime(int index) {
    const QVariant v = m_procedure->GetParamAsVariant(index);
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    // A bare time needs some date to become a QDateTime; 1899-12-30 is day zero of the Delphi
    // TDateTime.
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: {
        const QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!dt.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
        return dt;
    }
    }
}

QVariant TParamValueSource::AsVariant(int index) { return m_procedure->GetParamAsVariant(index); }

// ---------------------------------------------------------------------------------------------
// Reading values into variables

void StoreCheckedText(TDebugVariable* variable, const QString& text) {
    // Only a positive Length is enforced; otherwise the text is stored whole, trailing blanks
    // included.
    if (variable->Length > 0) {
        // Trailing blanks do not count towards the overflow test. With Length 3, "ab" followed by
        // four blanks has len 2 and is stored as "ab" and one blank, while "abcd" raises.
        qsizetype len = text.size();
        while (len > 0 && text.at(len - 1) == QLatin1Char(' ')) --len;
        if (len > variable->Length)
            throw EDebuggerServerRuntimeError(
                QStringLiteral("Arithmetic exception, numerical overflow, or string truncation."));
        variable->Value = text.left(variable->Length);
        return;
    }
    variable->Value = text;
}

// The variable's declared type decides the conversion, whatever type the field has. NULL is
// settled first because the typed reads may raise for a missing value. Integer types are all
// stored as qlonglong, and a datatype matching no branch keeps the variant as the source delivers
// it.
void ReadValueByDatatype(TDebugVariable* variable, TValueSource& source, int index) {
    if (source.IsNull(index)) {
        variable->Value = QVariant();
        return;
    }
    const TKLR_Datatype type = variable->Datatype;
    if (uDebugGeneral::IsCharacterDatatype(type))
        StoreCheckedText(variable, source.AsString(index));
    else if (IsIntegerDatatype(type))
        variable->Value = qlonglong(source.AsInt64(index));
    else if (IsFloatDatatype(type))
        variable->Value = source.AsFloat(index);
    else if (uDebugGeneral::IsDateTimeDatatype(type))
        variable->Value = source.AsDateTime(index);
    else if (type == dtBoolean)
        variable->Value = source.AsBoolean(index);
    else
        variable->Value = source.AsVariant(index);
}

// Here the field's type decides, so the variable may end up holding a value of another kind than
// its datatype: an integer field read into a character variable leaves an integer there.
void ReadValueByFieldType(TDebugVariable* variable, TValueSource& source, int index, bool checkLength) {
    if (source.IsNull(index)) {
        variable->Value = QVariant();
        return;
    }
    switch (source.FieldType(index)) {
    case ftString:
    case ftFixedChar:
        if (checkLength)
            StoreCheckedText(variable, source.AsString(index));
        else
            variable->Value = source.AsString(index);
        break;
    // Wide text is stored whole even when checkLength is set; the check covers only ftString and
    // ftFixedChar.
    case ftWideString: variable->Value = source.AsString(index); break;
    case ftSmallint:
    case ftInteger:
    case ftWord: variable->Value = int32_t(source.AsInt64(index)); break;
    case ftLargeint: variable->Value = qlonglong(source.AsInt64(index)); break;
    case ftBoolean: variable->Value = source.AsBoolean(index); break;
    case ftFloat:
    case ftCurrency:
    case ftBCD: variable->Value = source.AsFloat(index); break;
    case ftDate:
    case ftTime:
    case ftDateTime: variable->Value = source.AsDateTime(index); break;
    default: variable->Value = source.AsVariant(index); break;
    }
}

// The number of variables drives the loop, so the cursor must stand on a row with at least that
// many columns. Surplus columns are ignored.
void ReadRowByDatatype(const std::vector<TDebugVariable*>& variables, TKLR_Cursor* cursor) {
    TCursorValueSource source(cursor);
    for (size_t i = 0; i < variables.size(); ++i) ReadValueByDatatype(variables[i], source, int(i));
}

void ReadRowByFieldType(const std::vector<TDebugVariable*>& variables, TKLR_Cursor* cursor, bool checkLength) {
    TCursorValueSource source(cursor);
    for (size_t i = 0; i < variables.size(); ++i) ReadValueByFieldType(variables[i], source, int(i), checkLength);
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool ValueIsOne(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    // Booleans need their own case because their text is "true", not "1". Numbers are compared as
    // double, so 1.0 holds and 2 does not; other types must read exactly "1", so the text "1.0"
    // does not hold.
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble() == 1.0;
    default: return value.toString() == QLatin1String("1");
    }
}

// dtUnknown asks for no particular result type. The status that EvalExpression fills in is not
// passed on; callers get the value alone.
QVariant Evaluate(TDebugProcedure* procedure, const QString& expression) {
    QVariant value;
    int32_t status = 0;
    procedure->EvalExpression(expression, value, status, dtUnknown);
    return value;
}

// The condition is handed on as it stands, so its leading "?" must already be there. A NULL result
// counts as not holding.
bool ConditionHolds(TDebugProcedure* procedure, const QString& condition) {
    return ValueIsOne(Evaluate(procedure, condition));
}

// Lets an evaluated expression serve as SQL: a value whose text is 'select 1' with its single
// quotes becomes select 1, while the number 5 becomes 5.
QString SQLTextOfValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    const QString text = value.toString();
    if (IsText(text)) return UnQuote(text);
    return text;
}

// Turns an exception into control flow: the caller gets the statement to go on with instead of a
// throw. The message is logged and the exception handed to the routine before the handler search
// starts.
TDebugStatement* StepFailed(TDebugStatement* statement, const std::exception& error) {
    TDebugProcedure* p = statement->Procedure();
    p->AddRuntimeMessage(statement, QStringLiteral("Error"), DebugExceptionMessage(error));
    p->ExceptionRaised(error);
    return TDebugBeginEndBlock::FindHandlerOutward(statement);
}

QString ClassNameOf(const TDebugStatement* statement) {
    const char* mangled = typeid(*statement).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The name must be copied into the QString before the buffer is freed. If demangling fails,
    // the mangled name is used instead.
    const QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    // __cxa_demangle allocates with malloc, so the buffer needs free, not delete; a null pointer
    // is fine here.
    std::free(plain);
    return name;
}

// Accepts 1 to 63 characters, ASCII only: a letter first, then letters, digits, underscore or
// dollar. EMP_NO passes; 1A and _X do not.
static bool IsPlainIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 63) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (i == 0 ? !letter : !(letter || digit || c == QLatin1Char('_') || c == QLatin1Char('$'))) return false;
    }
    return true;
}

// The result can be put into SQL text directly. In dialect 3 the plain name emp gives "EMP" in
// quotes and a quoted "Emp" keeps its case; in dialect 1 emp gives EMP without quotes.
QString QuoteIdentifier(const QString& name, int dialect) {
    const QString trimmed = name.trimmed();
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one; it then fails the plain name check and raises.
    const bool quoted = trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"'));
    QString inner;
    if (quoted) {
        inner = UnQuote(trimmed);
        if (inner.isEmpty() || dialect < 3)
            throw EDebuggerCodeRuntimeError(QStringLiteral("Invalid name: %1").arg(name));
    } else {
        if (!IsPlainIdentifier(trimmed)) throw EDebuggerCodeRuntimeError(QStringLiteral("Invalid name: %1").arg(name));
        inner = trimmed.toUpper();
        if (dialect < 3) return inner;
    }
    // A quote left single inside the name would end the quoted identifier early. Plain names
    // contain none, so this only affects names that came in quoted.
    QString doubled = inner;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

}  // namespace DebugServer
