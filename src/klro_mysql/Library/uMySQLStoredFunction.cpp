#include "uMySQLStoredFunction.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uMySQLRoutineParameter.h"

namespace {
const char* const kFunctionUnit = "uMySQLStoredFunction";

TMySQLRoutineParameter* FunctionParameter(IKLR_BaseInterface* item) {
    return item ? dynamic_cast<TMySQLRoutineParameter*>(item->GetImplementor()) : nullptr;
}
}  // namespace

TMySQLStoredFunction::TMySQLStoredFunction() { StartSQLSecurity(rsecDefault); }

TMySQLStoredFunction::~TMySQLStoredFunction() { m_params.Clear(); }

std::vector<IKLR_RoutineParameter*> TMySQLStoredFunction::Parameters() const {
    std::vector<IKLR_RoutineParameter*> parameters;
    for (int i = 0; i < m_params.Count(); ++i) parameters.push_back(FunctionParameter(m_params.Get(i)));
    return parameters;
}

void TMySQLStoredFunction::New() {
    TMySQLRoutine::New();
    m_params.Clear();
    m_result = nullptr;
    FreeParameters();
    Source().Clear();
    AddParameter(CreateParameter(rptResult));
}

IKLR_RoutineParameter* TMySQLStoredFunction::CreateParameter(TKLR_RoutineParamType parameterType) {
    TMySQLRoutineParameter* parameter = MakeParameter(parameterType);
    parameter->New();
    return parameter;
}

void TMySQLStoredFunction::AddParameter(IKLR_RoutineParameter* parameter) {
    if (!parameter) return;
    if (parameter->GetParameterType() == rptResult) m_result = parameter;
    else m_params.Add(parameter);
}

void TMySQLStoredFunction::RemoveParameter(IKLR_RoutineParameter* parameter) { m_params.DeleteItem(parameter); }

IKLR_RoutineParameter* TMySQLStoredFunction::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    for (int i = m_params.Count() - 1; i >= 0; --i) {
        TMySQLRoutineParameter* p = FunctionParameter(m_params.Get(i));
        if (p->GetName() == name && p->GetParameterType() == parameterType) return p;
    }
    return parameterType == rptResult ? m_result : nullptr;
}

IKLR_RoutineParameter* TMySQLStoredFunction::GetInputParameter(int index) { return FunctionParameter(m_params.Get(index)); }

void TMySQLStoredFunction::MoveParameter(const QString& name, TKLR_Direction direction) {
    IKLR_BaseInterface* parameter = nullptr;
    for (int i = 0; i < m_params.Count() && !parameter; ++i)
        if (m_params.Get(i)->GetName() == name) parameter = m_params.Get(i);
    KLR_ASSERT(parameter, kFunctionUnit, "Assertion failure");
    if (direction == dirUp) m_params.MoveUp(parameter);
    else m_params.MoveDown(parameter);
    Changed();
}

QString TMySQLStoredFunction::GetFunctionDef(bool withName) {
    QString text = withName ? GetName() : QString();
    if (m_params.Count() > 0) {
        QStringList items;
        for (IKLR_RoutineParameter* p : Parameters())
            if (p->GetParameterType() == rptIn) items << p->GetName() + QLatin1Char(' ') + p->GetDatatypeStringFull();
        text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (m_result) text += QStringLiteral(" returns ") + m_result->GetDatatypeStringFull();
    return text;
}

QString TMySQLStoredFunction::CreateStatement() {
    return QStringLiteral("CREATE FUNCTION ") + GetDelimitedName() + QLatin1Char('(') + MySQLParameterClause(Parameters(), GetSchema(), false) +
           QStringLiteral(")\r\n") + QStringLiteral("  RETURNS ") + (m_result ? m_result->GetDatatypeStringFull() : QString()) +
           QStringLiteral("\r\n") + GetCharacteristicsSQL(false) + SourceText().trimmed();
}

IKLR_BaseInterface* TMySQLStoredFunction::Copy() {
    IKLR_BaseInterface* copyIntf = TMySQLRoutine::Copy();
    auto* copy = dynamic_cast<TMySQLStoredFunction*>(copyIntf->GetImplementor());
    copy->Loading();
    CopyRoutineTo(copy);
    Loading();
    copy->SetDescription(GetDescription());
    std::vector<IKLR_RoutineParameter*> parameters = Parameters();
    if (m_result) parameters.push_back(m_result);
    for (IKLR_RoutineParameter* original : parameters) {
        TMySQLRoutineParameter* p = FunctionParameter(original->Copy());
        copy->AdoptParameter(p);
        copy->AddParameter(p);
    }
    Loaded();
    copy->Loaded();
    return copyIntf;
}

TMessageList* TMySQLStoredFunction::SaveMessages() {
    std::vector<TMySQLRoutineParameter*> parameters;
    for (IKLR_RoutineParameter* p : Parameters()) parameters.push_back(FunctionParameter(p));
    RoutineSaveMessages("Function has no source code.", parameters);
    KLR_ASSERT(m_result, kFunctionUnit, "Assertion failure");
    if (m_result->GetDatatype() == dtUnknown) AddMessage(mlError, QStringLiteral("Function has no result datatype."));
    return Messages();
}

TSearchResults* TMySQLStoredFunction::Search(const QString& text, TFindOptions options) {
    SearchNameAndSource(text, options);
    std::vector<IKLR_RoutineParameter*> parameters = Parameters();
    if (m_result) parameters.push_back(m_result);
    SearchParameters(text, options, parameters);
    return Results();
}
