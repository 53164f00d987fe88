#include "uMySQLStoredProcedure.h"

#include "uKLR_DDLList.h"
#include "uMySQLRoutineParameter.h"

namespace {
TMySQLRoutineParameter* AsParameter(IKLR_BaseInterface* item) {
    return item ? dynamic_cast<TMySQLRoutineParameter*>(item->GetImplementor()) : nullptr;
}

IKLR_RoutineParameter* FindExact(const TKLR_InterfaceList& list, const QString& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->GetName() == name) return AsParameter(list.Get(i));
    return nullptr;
}
}  // namespace

TMySQLStoredProcedure::TMySQLStoredProcedure() = default;

TMySQLStoredProcedure::~TMySQLStoredProcedure() {
    // The lists only point at the parameters, which the routine frees
    m_inputs.Clear();
    m_outputs.Clear();
    m_all.Clear();
}

std::vector<IKLR_RoutineParameter*> TMySQLStoredProcedure::Parameters(const TKLR_InterfaceList& list) const {
    std::vector<IKLR_RoutineParameter*> parameters;
    for (int i = 0; i < list.Count(); ++i) parameters.push_back(AsParameter(list.Get(i)));
    return parameters;
}

void TMySQLStoredProcedure::Loaded() {
    for (int i = 0; i < m_all.Count(); ++i) m_all.Get(i)->Loaded();
    TMySQLRoutine::Loaded();
}

void TMySQLStoredProcedure::New() {
    TMySQLRoutine::New();
    m_inputs.Clear();
    m_outputs.Clear();
    m_all.Clear();
    FreeParameters();
    Source().Clear();
}

IKLR_RoutineParameter* TMySQLStoredProcedure::CreateParameter(TKLR_RoutineParamType parameterType) {
    return MakeParameter(parameterType);
}

void TMySQLStoredProcedure::AddParameter(IKLR_RoutineParameter* parameter) {
    if (!parameter) return;
    const QString name = parameter->GetName();
    switch (parameter->GetParameterType()) {
    case rptOut:
        m_outputs.Add(parameter);
        break;
    case rptIn:
        m_inputs.Add(parameter);
        break;
    default:
        if (!FindExact(m_inputs, name)) m_inputs.Add(parameter);
        if (!FindExact(m_outputs, name)) m_outputs.Add(parameter);
        break;
    }
    if (name.isEmpty() || !m_all.ByName(name, QString(), false)) m_all.Add(parameter);
    Changed();
}

void TMySQLStoredProcedure::RemoveParameter(IKLR_RoutineParameter* parameter) {
    m_inputs.DeleteItem(parameter);
    m_outputs.DeleteItem(parameter);
    m_all.DeleteItem(parameter);
    Changed();
}

IKLR_RoutineParameter* TMySQLStoredProcedure::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    IKLR_RoutineParameter* found = nullptr;
    if (parameterType == rptIn || parameterType == rptInOut) found = FindExact(m_inputs, name);
    if (!found && (parameterType == rptOut || parameterType == rptInOut)) found = FindExact(m_outputs, name);
    return found;
}

IKLR_RoutineParameter* TMySQLStoredProcedure::GetParameter(int index) { return AsParameter(m_all.Get(index)); }
IKLR_RoutineParameter* TMySQLStoredProcedure::GetInputParameter(int index) { return AsParameter(m_inputs.Get(index)); }
IKLR_RoutineParameter* TMySQLStoredProcedure::GetOutputParameter(int index) { return AsParameter(m_outputs.Get(index)); }

void TMySQLStoredProcedure::MoveParameter(const QString& name, TKLR_Direction direction) {
    IKLR_RoutineParameter* parameter = FindExact(m_all, name);
    if (!parameter) return;
    if (direction == dirUp) m_all.MoveUp(parameter);
    else m_all.MoveDown(parameter);
    Changed();
}

QString TMySQLStoredProcedure::GetProcedureDef(bool withName) {
    QString text = withName ? GetName() : QString();
    const auto list = [](const std::vector<IKLR_RoutineParameter*>& parameters) {
        QStringList items;
        for (IKLR_RoutineParameter* p : parameters) items << p->GetName() + QLatin1Char(' ') + p->GetDatatypeStringFull();
        return items.join(QStringLiteral(", "));
    };
    if (m_inputs.Count() > 0) text += QStringLiteral(" (") + list(Parameters(m_inputs)) + QLatin1Char(')');
    if (m_outputs.Count() > 0) text += QStringLiteral(" returns (") + list(Parameters(m_outputs)) + QLatin1Char(')');
    return text;
}

QString TMySQLStoredProcedure::CreateStatement() {
    return QStringLiteral("CREATE PROCEDURE ") + GetDelimitedName() + QLatin1Char('(') +
           MySQLParameterClause(Parameters(m_all), GetSchema(), true) + QStringLiteral(")\r\n") + GetCharacteristicsSQL(false) +
           SourceText().trimmed();
}

IKLR_BaseInterface* TMySQLStoredProcedure::Copy() {
    IKLR_BaseInterface* copyIntf = TMySQLRoutine::Copy();
    auto* copy = dynamic_cast<TMySQLStoredProcedure*>(copyIntf->GetImplementor());
    copy->Loading();
    CopyRoutineTo(copy);
    Loading();
    copy->SetDescription(GetDescription());
    for (int i = 0; i < m_all.Count(); ++i) {
        IKLR_BaseInterface* parameterCopy = m_all.Get(i)->Copy();
        auto* p = AsParameter(parameterCopy);
        copy->AdoptParameter(p);
        copy->AddParameter(p);
    }
    Loaded();
    copy->Loaded();
    return copyIntf;
}

TMessageList* TMySQLStoredProcedure::SaveMessages() {
    std::vector<TMySQLRoutineParameter*> parameters;
    for (int i = 0; i < m_all.Count(); ++i) parameters.push_back(AsParameter(m_all.Get(i)));
    RoutineSaveMessages("Procedure has no source code.", parameters);
    return Messages();
}

TSearchResults* TMySQLStoredProcedure::Search(const QString& text, TFindOptions options) {
    SearchNameAndSource(text, options);
    SearchParameters(text, options, Parameters(m_inputs));
    SearchParameters(text, options, Parameters(m_outputs));
    return Results();
}
