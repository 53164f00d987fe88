/*
 * Gives a routine parameter its display name and type text; GetDatatypeStringFull builds on
 * GetDatatypeString and appends the length and scale kept as text.
 */
#include "uMSSQLRoutineParameter.h"

#include "uKLR_DBDatatypeStrings.h"

template class klrmodel::TParameterT<TMSSQLObject, TMSSQLModule>;

QString TMSSQLRoutineParameter::GetName() {
    const QString name = Model::GetName();
    if (m_s.Type == rptResult && name.trimmed().isEmpty()) return QStringLiteral("RETURN_VALUE");
    return name;
}

QString TMSSQLRoutineParameter::GetDatatypeString() { return KLR_DatatypeToString(m_s.Datatype, GetCurrentSchema(), 0); }

QString TMSSQLRoutineParameter::GetDatatypeStringFull() {
    const QString type = GetDatatypeString();
    const QString length = GetLength(), scale = GetScale();
    // Tested before the length alone: a decimal of length 10 and scale 2 must give "(10, 2)", not
    // "(10)".
    if (!scale.isEmpty() && (m_s.Datatype == dtDecimal || m_s.Datatype == dtNumeric)) return QStringLiteral("%1(%2, %3)").arg(type, length, scale);
    if (!length.isEmpty()) return QStringLiteral("%1(%2)").arg(type, length);
    return type;
}
