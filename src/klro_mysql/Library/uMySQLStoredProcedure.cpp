/*
 * Applies MySQL's parameter rules to a procedure and writes it as SQL and as a short signature.
 * The statement and the save checks use the parameters in declaration order, while the signature
 * and the search go by direction. An INOUT parameter counts as input and as output, so it turns up
 * in both of those groups.
 */
#include "uMySQLStoredProcedure.h"

#include "uKLR_DDLList.h"
#include "uKLR_ModelRoutineImpl.h"
#include "uMySQLRoutineParameter.h"

template class klrmodel::TProcedureT<TMySQLRoutine, TMySQLModule>;

// The parameters are settled before the procedure itself.
void TMySQLStoredProcedure::Loaded() {
    for (IKLR_RoutineParameter* p : AllParameters()) p->Loaded();
    TMySQLRoutine::Loaded();
}

IKLR_RoutineParameter* TMySQLStoredProcedure::CreateParameter(TKLR_RoutineParamType parameterType) { return MakeParameter(parameterType); }

// Null and a name already listed are dropped silently, so a caller can't assume that the parameter
// is in the list afterwards. Unnamed parameters skip the name test, and several of them can be
// listed.
void TMySQLStoredProcedure::AddParameter(IKLR_RoutineParameter* parameter) {
    if (!parameter) return;
    const QString name = parameter->GetName();
    if (!name.isEmpty() && Parameters()->ByName(name, QString(), false)) return;
    TMySQLRoutine::AddParameter(parameter);
}

// Names are compared with case. A procedure has no result, so asking for one gives null. Asking
// for rptInOut accepts a parameter of any direction, and the other directions are left to
// DirectionMatches.
IKLR_RoutineParameter* TMySQLStoredProcedure::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    if (parameterType == rptResult) return nullptr;
    for (IKLR_RoutineParameter* p : AllParameters())
        if (p->GetName() == name && (parameterType == rptInOut || klrmodel::detail::DirectionMatches(p->GetParameterType(), parameterType)))
            return p;
    return nullptr;
}

// With a as IN and b as INOUT, both int, the text is "p (a int, b int) returns (b int)". A
// direction without parameters leaves out its whole part.
QString TMySQLStoredProcedure::GetProcedureDef(bool withName) {
    QString text = withName ? GetName() : QString();
    const auto list = [](const std::vector<IKLR_RoutineParameter*>& parameters) {
        QStringList items;
        for (IKLR_RoutineParameter* p : parameters) items << p->GetName() + QLatin1Char(' ') + p->GetDatatypeStringFull();
        return items.join(QStringLiteral(", "));
    };
    if (GetInputCount() > 0) text += QStringLiteral(" (") + list(ParametersOf(rptIn)) + QLatin1Char(')');
    if (GetOutputCount() > 0) text += QStringLiteral(" returns (") + list(ParametersOf(rptOut)) + QLatin1Char(')');
    return text;
}

// All parameters go into one clause in declaration order, since callers pass arguments by
// position. The parentheses are written even when the list is empty.
QString TMySQLStoredProcedure::CreateStatement() {
    return QStringLiteral("CREATE PROCEDURE ") + GetDelimitedName() + QLatin1Char('(') +
           MySQLParameterClause(AllParameters(), GetSchema(), true) + QStringLiteral(")\r\n") + GetCharacteristicsSQL(false) +
           SourceText().trimmed();
}

TMessageList* TMySQLStoredProcedure::SaveMessages() {
    RoutineSaveMessages("Procedure has no source code.", AllParameters());
    return Messages();
}

TSearchResults* TMySQLStoredProcedure::Search(const QString& text, TFindOptions options) {
    SearchNameAndSource(text, options);
    SearchParameters(text, options, ParametersOf(rptIn));
    SearchParameters(text, options, ParametersOf(rptOut));
    return Results();
}
