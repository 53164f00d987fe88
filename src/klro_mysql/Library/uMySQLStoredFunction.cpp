/*
 * Keeps a MySQL function's parameter list in order and writes the function as SQL and as a short
 * signature. The inputs are taken from the list as rptIn and the result as the one rptResult
 * entry, so the methods here treat the two apart. New supplies a result and AddParameter replaces
 * it, while RemoveParameter refuses it; SaveMessages relies on this and asserts that a result is
 * there.
 */
#include "uMySQLStoredFunction.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ModelRoutineImpl.h"
#include "uMySQLRoutineParameter.h"

template class klrmodel::TFunctionT<TMySQLRoutine, TMySQLModule>;

namespace {
const char* const kFunctionUnit = "uMySQLStoredFunction";
}  // namespace

TMySQLStoredFunction::TMySQLStoredFunction() { StartSQLSecurity(rsecDefault); }

// The result is added after the base has reset the routine, so that it belongs to the fresh state.
void TMySQLStoredFunction::New() {
    TMySQLRoutine::New();
    AddParameter(CreateParameter(rptResult));
}

// An earlier result is taken out through the base class, because this class's own RemoveParameter
// refuses results. Adding the present result again removes nothing first. A null parameter is
// handed on to the base.
void TMySQLStoredFunction::AddParameter(IKLR_RoutineParameter* parameter) {
    IKLR_RoutineParameter* before = parameter && parameter->GetParameterType() == rptResult ? GetResult() : nullptr;
    if (before && before != parameter) Routine::RemoveParameter(before);
    Routine::AddParameter(parameter);
}

// A request to remove the result is ignored without an error.
void TMySQLStoredFunction::RemoveParameter(IKLR_RoutineParameter* parameter) {
    if (parameter != GetResult()) Routine::RemoveParameter(parameter);
}

IKLR_RoutineParameter* TMySQLStoredFunction::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    return parameterType == rptResult ? GetResult() : Routine::ParamByName(name, parameterType);
}

// Only inputs are looked through, with case respected, so the result's name fails the assertion
// just as an unknown name does.
void TMySQLStoredFunction::MoveParameter(const QString& name, TKLR_Direction direction) {
    bool found = false;
    for (IKLR_RoutineParameter* p : ParametersOf(rptIn)) found = found || p->GetName() == name;
    KLR_ASSERT(found, kFunctionUnit, "Assertion failure");
    MoveParameterBy(name, direction);
}

// Inputs a and b of type int and an int result give "f (a int, b int) returns int". Without inputs
// the parentheses are left out too, and without the name the text begins with a space.
QString TMySQLStoredFunction::GetFunctionDef(bool withName) {
    QString text = withName ? GetName() : QString();
    if (GetInputCount() > 0) {
        QStringList items;
        for (IKLR_RoutineParameter* p : ParametersOf(rptIn)) items << p->GetName() + QLatin1Char(' ') + p->GetDatatypeStringFull();
        text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (GetResult()) text += QStringLiteral(" returns ") + GetResult()->GetDatatypeStringFull();
    return text;
}

// Unlike the signature, the statement writes its parentheses even when there are no inputs, as
// MySQL requires them. The source is trimmed and follows the characteristics directly.
QString TMySQLStoredFunction::CreateStatement() {
    IKLR_RoutineParameter* result = GetResult();
    return QStringLiteral("CREATE FUNCTION ") + GetDelimitedName() + QLatin1Char('(') +
           MySQLParameterClause(ParametersOf(rptIn), GetSchema(), false) + QStringLiteral(")\r\n") + QStringLiteral("  RETURNS ") +
           (result ? result->GetDatatypeStringFull() : QString()) + QStringLiteral("\r\n") + GetCharacteristicsSQL(false) +
           SourceText().trimmed();
}

// The result is left out of the parameters passed to the common checks and has its own datatype
// check here.
TMessageList* TMySQLStoredFunction::SaveMessages() {
    RoutineSaveMessages("Function has no source code.", ParametersOf(rptIn));
    KLR_ASSERT(GetResult(), kFunctionUnit, "Assertion failure");
    if (GetResult()->GetDatatype() == dtUnknown) AddMessage(mlError, QStringLiteral("Function has no result datatype."));
    return Messages();
}

// The result is searched after the inputs; a function without one is searched all the same.
TSearchResults* TMySQLStoredFunction::Search(const QString& text, TFindOptions options) {
    SearchNameAndSource(text, options);
    std::vector<IKLR_RoutineParameter*> parameters = ParametersOf(rptIn);
    if (IKLR_RoutineParameter* result = GetResult()) parameters.push_back(result);
    SearchParameters(text, options, parameters);
    return Results();
}
