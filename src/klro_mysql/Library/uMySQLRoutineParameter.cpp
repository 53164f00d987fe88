/*
 * Reads one entry of a routine's parameter text into direction, name, data type, length, scale and
 * trailing words, and writes the type text back from them. ParseParamType fills the parameter
 * through its setters; GetDatatypeStringFull works from the same state, so a raw type name or a
 * suffix stored by the parser reappears in the output. That MySQL-only state lives in m_my, beside
 * the model's m_s, and Copy and ModifyFromChangedCopy carry it along. The parser asks the
 * parameter for its routine, so the parameter must already belong to a procedure for IN, OUT and
 * INOUT to be recognised.
 */
#include "uMySQLRoutineParameter.h"

#include <QtCore/QMap>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_MessageList.h"
#include "uMySQLColumn.h"

// The header declares this instantiation extern, so the template's members for the MySQL bases are
// generated here; without it their uses would have nothing to link to.
template class klrmodel::TParameterT<TMySQLObject, TMySQLModule>;

const std::array<const char*, 4> PARAMETERTYPE_STR = {"IN", "OUT", "INOUT", "RESULT"};

// The whole text is compared and not trimmed, so "out" gives rptOut but "OUT " with its blank
// gives rptIn.
TKLR_RoutineParamType MySQLRoutineParamType(const QString& text) {
    if (text.compare(QLatin1String("OUT"), Qt::CaseInsensitive) == 0) return rptOut;
    if (text.compare(QLatin1String("INOUT"), Qt::CaseInsensitive) == 0) return rptInOut;
    if (text.compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0) return rptResult;
    return rptIn;
}

QString TMySQLRoutineParameter::GetName() {
    const QString name = Model::GetName();
    // The substitute is only answered, not stored; an ordinary parameter without a name still
    // answers its blank name.
    if (m_s.Type == rptResult && name.trimmed().isEmpty()) return QStringLiteral("RETURN_VALUE");
    return name;
}

QString TMySQLRoutineParameter::GetDatatypeString() { return KLR_DatatypeToString(m_s.Datatype, GetCurrentSchema(), 0); }

void TMySQLRoutineParameter::SetDatatypeString(const QString& value) { SetDatatype(KLR_StringToDataType(value, GetCurrentSchema())); }

QString TMySQLRoutineParameter::GetDatatypeStringFull() {
    // A type the module has no value for is written as it was read
    const QString type = m_s.Datatype == dtUnknown && !m_my.RawType.isEmpty() ? m_my.RawType : GetDatatypeString();
    // Besides the editable lengths: the fractional digits of a time type (DATETIME(6)) and a
    // display width of an integer other than its type's own (tinyint(1)), as the server holds them
    static const QMap<TKLR_Datatype, QStringList> ownWidths = {{dtInt8, {QStringLiteral("3"), QStringLiteral("4")}},
                                                              {dtInt16, {QStringLiteral("5"), QStringLiteral("6")}},
                                                              {dtInt24, {QStringLiteral("8"), QStringLiteral("9")}},
                                                              {dtInt32, {QStringLiteral("10"), QStringLiteral("11")}},
                                                              {dtInt64, {QStringLiteral("20")}}};
    const bool fraction = m_s.Datatype == dtTime || m_s.Datatype == dtDateTime || m_s.Datatype == dtTimeStamp;
    // Example: a dtInt8 of length "1" is not in {"3", "4"}, so the length is taken straight from
    // m_s and "(1)" is written; "4" is the type's own width and is left to GetLength. An empty
    // length counts as not listed too, and ends in no parentheses.
    const bool width = ownWidths.contains(m_s.Datatype) && !ownWidths.value(m_s.Datatype).contains(m_s.Length);
    const QString length = fraction || width ? m_s.Length : GetLength();
    QString text;
    if (!m_s.Scale.isEmpty() && (m_s.Datatype == dtDecimal || m_s.Datatype == dtNumeric))
        text = QStringLiteral("%1(%2, %3)").arg(type, length, m_s.Scale);
    else if (!length.isEmpty())
        text = QStringLiteral("%1(%2)").arg(type, length);
    else
        text = type;
    if (m_my.TypeSuffix.isEmpty()) return text;
    // A value list follows the type directly, a word after a blank
    return m_my.TypeSuffix.startsWith(QLatin1Char('(')) ? text + m_my.TypeSuffix : text + QLatin1Char(' ') + m_my.TypeSuffix;
}

IKLR_BaseInterface* TMySQLRoutineParameter::Copy() {
    IKLR_BaseInterface* copyIntf = Model::Copy();
    // The model's copy knows nothing of m_my; without this the copy would lose its suffix and raw
    // type name.
    if (auto* copy = dynamic_cast<TMySQLRoutineParameter*>(copyIntf->GetImplementor())) copy->m_my = m_my;
    return copyIntf;
}

void TMySQLRoutineParameter::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    // m_my is in place before the model takes over its part. A null or foreign copy leaves m_my as
    // it is.
    if (auto* copy = dynamic_cast<TMySQLRoutineParameter*>(copyIntf ? copyIntf->GetImplementor() : nullptr)) m_my = copy->m_my;
    Model::ModifyFromChangedCopy(copyIntf);
}

TMessageList* TMySQLRoutineParameter::SaveMessages() {
    Model::SaveMessages();
    const QString opening = QStringLiteral("Parameter \"") + GetName() + QLatin1Char('"');
    if (m_s.Datatype == dtUnknown) {
        AddMessage(mlError, opening + QStringLiteral(" has no datatype specified."));
    } else if (IsPlainCharacterDatatype(m_s.Datatype)) {
        bool whole = false;
        // toInt clears `whole` for "abc", "1.5" or a number beyond the int range, so such lengths
        // are reported like an empty one.
        m_s.Length.toInt(&whole);
        if (m_s.Length.isEmpty() || !whole) AddMessage(mlError, opening + QStringLiteral(" has no (valid) length specified."));
    }
    return Messages();
}

// Works by cutting pieces off the front of `rest`. For a procedure, "INOUT total decimal(10,2)
// unsigned" loses "INOUT ", then the name "total"; "decimal" becomes the type, "10" the length,
// "2" the scale and "unsigned" the suffix. A function's parameters have no direction word, so
// their direction is left untouched.
void ParseParamType(TMySQLRoutineParameter* parameter, const QString& text, bool isResult) {
    QString rest = text.trimmed();
    IKLR_Routine* routine = parameter->GetRoutine();
    if (isResult) {
        parameter->SetParameterType(rptResult);
    } else if (routine && routine->GetObjectType() == otStoredProcedure) {
        // The words are tested with their blank, so a parameter named "output" is not taken for
        // OUT, nor "INOUT " for IN.
        const auto startsWith = [&](const char* word) { return rest.startsWith(QLatin1String(word), Qt::CaseInsensitive); };
        if (startsWith("INOUT ")) {
            parameter->SetParameterType(rptInOut);
            rest.remove(0, 6);
        } else if (startsWith("OUT ")) {
            parameter->SetParameterType(rptOut);
            rest.remove(0, 4);
        } else {
            parameter->SetParameterType(rptIn);
            if (startsWith("IN ")) rest.remove(0, 3);
        }
    }
    rest = rest.trimmed();
    // A return type has no name: in "char(10) charset utf8" the first word is the type
    if (!isResult) {
        QString name;
        if (rest.startsWith(QLatin1Char('`'))) {
            // A quoted name may hold blanks; a doubled backquote stands for one
            int i = 1;
            // For "`a``b` int" the name becomes a`b and the loop stops at the closing quote, which
            // the remove below takes away too. Without a closing quote the entire rest is used up.
            for (; i < rest.size(); ++i) {
                if (rest[i] != QLatin1Char('`')) {
                    name += rest[i];
                } else if (i + 1 < rest.size() && rest[i + 1] == QLatin1Char('`')) {
                    name += QLatin1Char('`');
                    ++i;
                } else {
                    break;
                }
            }
            rest.remove(0, i + 1);
        } else {
            // An entry without a blank is taken as a bare type: "int" leaves the name empty.
            const int blank = rest.indexOf(QLatin1Char(' '));
            if (blank >= 0) name = rest.left(blank);
            if (blank >= 0) rest.remove(0, blank);
        }
        parameter->SetName(name);
        rest = rest.trimmed();
    }

    // The type name and its parentheses are read in lower case; what follows them is kept as
    // it stands (the values of a set keep their case)
    QString typeName, parenthesis, suffix;
    const int open = rest.indexOf(QLatin1Char('('));
    const int space = rest.indexOf(QLatin1Char(' '));
    // The parenthesis is looked at before the blank, because "decimal(10, 2)" has a blank inside
    // its parentheses.
    if (open >= 0) {
        typeName = rest.left(open).trimmed();
        const int close = rest.indexOf(QLatin1Char(')'), open);
        parenthesis = close < 0 ? rest.mid(open) : rest.mid(open, close - open + 1);
        suffix = close < 0 ? QString() : rest.mid(close + 1).trimmed();
    } else if (space < 0) {
        typeName = rest;
    } else {
        typeName = rest.left(space).trimmed();
        suffix = rest.mid(space).trimmed();
    }
    const TKLR_Datatype type = KLR_StringToDataType(typeName.toLower(), parameter->GetCurrentSchema());
    parameter->SetDatatype(type);
    // A known type clears the raw name, so one from an earlier parse cannot linger.
    parameter->SetRawType(type == dtUnknown ? typeName : QString());
    // The split above ends at the first ")", which may stand inside a quoted value such as 'a)'.
    // The list is therefore taken from its opening parenthesis to the end of the text, with
    // whatever follows it.
    if (type == dtSet || type == dtEnum) {
        // The value list is written back as it was read
        const int at = rest.indexOf(QLatin1Char('('));
        parameter->SetTypeSuffix(at < 0 ? QString() : rest.mid(at).trimmed());
        return;
    }
    parameter->SetTypeSuffix(suffix);
    if (parenthesis.isEmpty()) return;
    // "(10,2)" gives "10,2"; with the closing parenthesis missing, -1 takes everything after the
    // opening one.
    const QString inside = parenthesis.mid(1, parenthesis.endsWith(QLatin1Char(')')) ? parenthesis.size() - 2 : -1);
    const int comma = inside.indexOf(QLatin1Char(','));
    if ((type == dtDecimal || type == dtNumeric || type == dtFloat32 || type == dtDouble) && comma >= 0) {
        parameter->SetLength(inside.left(comma).trimmed());
        parameter->SetScale(inside.mid(comma + 1).trimmed());
    } else {
        parameter->SetLength(inside.trimmed());
    }
}
