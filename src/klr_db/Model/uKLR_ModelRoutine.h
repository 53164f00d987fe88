// The model's routines (see uKLR_ModelRecord.h): TParameterT (a parameter's type, direction and
// default), TRoutineT (the parameters in order, the SQL data access, security and determinism,
// the source), TProcedureT and TFunctionT over it.
//
// A routine owns its parameters (Mod::Parameter makes them: CreateParameter hands out a new one
// the caller adds or frees; where the record's RoutineOwnsMadeParameters says so the routine owns
// each from its making, and a removed one is only unlisted). A parameter's change tells its
// routine (outside loading). A copy copies the parameters; a take-over from a changed copy takes
// them back (or, where the record reads them from the catalogue, RoutineParametersFromCopy,
// gives the copy the routine's); the saved state (the parameters' definitions and the source at the last
// Loaded) tells whether a routine changed. Written by the record's CreateRoutine and
// ParameterDefinition. Bodies: uKLR_ModelRoutineImpl.h.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_InterfaceList.h"
#include "uKLR_ModelColumn.h"

namespace klrmodel {

struct TParameterState {
    TKLR_Datatype Datatype = dtUnknown;
    TKLR_RoutineParamType Type = rptIn;
    QString TypeText, Length, Scale, Precision, Default, DomainName;
    bool operator==(const TParameterState&) const = default;
};

template <class Base, class Mod>
class TParameterT : public TSizedT<Base, Mod, IKLR_RoutineParameter, TParameterState> {
    using Stateful = TSizedT<Base, Mod, IKLR_RoutineParameter, TParameterState>;

public:
    TKLR_ObjectType GetObjectType() override { return otRoutineParameter; }
    IKLR_Schema* GetCurrentSchema() override { return m_routine ? m_routine->GetSchema() : nullptr; }
    void Changed() override {
        Stateful::Changed();
        if (m_routine && !this->IsLoading()) m_routine->Changed();
    }
    // The state's copy with the routine and the user type
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Stateful::Copy();
        if (auto* copy = dynamic_cast<TParameterT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_routine = m_routine;
            copy->m_domain = m_domain;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TParameterT*>(copy ? copy->GetImplementor() : nullptr)) m_domain = c->m_domain;
        Stateful::ModifyFromChangedCopy(copy);
    }

    QString GetDatatypeString() override { return this->m_s.TypeText; }
    void SetDatatypeString(const QString& value) override { Edit<Mod>(*this, TAttr::Datatype, this->m_s.TypeText, value); }
    QString GetDatatypeStringFull() override { return Mod::ParameterTypeText(*this); }
    IKLR_Routine* GetRoutine() override { return m_routine; }
    void SetRoutine(IKLR_Routine* value) override { m_routine = value; }
    void SetParameterType(TKLR_RoutineParamType value) override { Edit<Mod>(*this, TAttr::ParameterType, this->m_s.Type, value); }
    TKLR_RoutineParamType GetParameterType() override { return this->m_s.Type; }
    QString GetParamDefault() override { return this->m_s.Default; }
    void SetParamDefault(const QString& value) override { Edit<Mod>(*this, TAttr::Default, this->m_s.Default, value); }
    IKLR_Domain* GetDomain() override { return m_domain; }
    void SetDomain(IKLR_Domain* value) override {
        if (!Accept<Mod>(TAttr::Domain)) return;
        m_domain = value;
        Edit<Mod>(*this, TAttr::Domain, this->m_s.DomainName, value ? value->GetName() : QString());
    }

private:
    IKLR_Routine* m_routine = nullptr;  // not owned: the routine owns its parameters
    IKLR_Domain* m_domain = nullptr;    // not owned
};

template <class Base, class Mod>
class TRoutineT : public Base, public virtual IKLR_Routine {
public:
    using Base::Base;
    ~TRoutineT() override;

    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

    // The parameters in order; those of one direction (rptIn also counts rptInOut as input,
    // rptOut counts rptInOut as output)
    TKLR_InterfaceList* Parameters() { return &m_parameters; }
    int CountOf(TKLR_RoutineParamType type);
    IKLR_RoutineParameter* ParameterOf(TKLR_RoutineParamType type, int index);
    // Moves a parameter one place up or down among all
    void MoveParameterBy(const QString& name, TKLR_Direction direction);
    KStringList& Source() { return m_source; }
    void SetSourceLines(const KStringList& lines) { Edit<Mod>(*this, TAttr::Source, m_source, lines); }
    // Whether the source or a parameter's definition differ from the last Loaded
    bool DiffersFromSaved();
    // The listed parameters in order: all, or those of one direction (as CountOf counts them)
    std::vector<IKLR_RoutineParameter*> AllParameters();
    std::vector<IKLR_RoutineParameter*> ParametersOf(TKLR_RoutineParamType type);

    // IKLR_Routine
    TKLR_RoutineSQLIndication GetSQLIndication() override { return m_indication; }
    void SetSQLIndication(TKLR_RoutineSQLIndication value) override { Edit<Mod>(*this, TAttr::SQLIndication, m_indication, value); }
    TKLR_RoutineSQLSecurity GetSQLSecurity() override { return m_security; }
    void SetSQLSecurity(TKLR_RoutineSQLSecurity value) override { Edit<Mod>(*this, TAttr::Security, m_security, value); }
    bool GetDeterministic() override { return m_deterministic; }
    void SetDeterministic(bool value) override { Edit<Mod>(*this, TAttr::Deterministic, m_deterministic, value); }
    // A new parameter of the record's class bound to the routine, not listed yet
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType parameterType) override;
    void AddParameter(IKLR_RoutineParameter* parameter) override;
    // Takes the parameter out and frees it
    void RemoveParameter(IKLR_RoutineParameter* parameter) override;
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;

protected:
    // A kind's own SQL security before any edit (no change notice)
    void StartSQLSecurity(TKLR_RoutineSQLSecurity value) { m_security = value; }
    // A parameter of the record's class of that direction bound to the routine, not listed and
    // not made new (a loader fills it); owned by the routine where the record says so
    typename Mod::Parameter* MakeParameter(TKLR_RoutineParamType parameterType);
    // Takes every parameter out of the list and frees them (with RoutineOwnsMadeParameters every
    // one the routine made or adopted)
    void ClearParameters();

private:
    // One line per parameter definition, then the source
    QStringList Definition();

    // Keeps a parameter the routine owns (RoutineOwnsMadeParameters), once
    void Adopt(IKLR_RoutineParameter* parameter);
    void FreeOwned();

    TKLR_InterfaceList m_parameters{otRoutineParameter};  // owns the parameters (unless the record's routine owns them)
    std::vector<TObject*> m_owned;                         // with RoutineOwnsMadeParameters: every parameter made or adopted
    KStringList m_source;
    QStringList m_savedDefinition;
    TKLR_RoutineSQLIndication m_indication = rsqlContainsSQL;
    TKLR_RoutineSQLSecurity m_security = rsecDefault;
    bool m_deterministic = false;
};

template <class Base, class Mod>
class TProcedureT : public Base, public virtual IKLR_StoredProcedure {
public:
    using Base::Base;
    TKLR_ObjectType GetObjectType() override { return otStoredProcedure; }
    QString GetCreateSQL() override { return Mod::CreateRoutine(*this, this->Source()); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("PROCEDURE"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    // A changed procedure is written again whole
    QStringList ModifyStatements() {
        if (!this->DiffersFromSaved()) return {};
        return {DropSQL(), GetCreateSQL()};
    }

    KStringList* GetProcedureSource() override { return &this->Source(); }
    void SetProcedureSource(const KStringList& lines) override { this->SetSourceLines(lines); }
    // The name (withName) and the parameter definitions in parentheses
    QString GetProcedureDef(bool withName) override;
    int GetParamCount() override { return this->Parameters()->Count(); }
    int GetInputCount() override { return this->CountOf(rptIn); }
    int GetOutputCount() override { return this->CountOf(rptOut); }
    IKLR_RoutineParameter* GetParameter(int index) override;
    IKLR_RoutineParameter* GetInputParameter(int index) override { return this->ParameterOf(rptIn, index); }
    IKLR_RoutineParameter* GetOutputParameter(int index) override { return this->ParameterOf(rptOut, index); }
    // Whether a caller selects from it (the module says; the neutral answer: it has outputs)
    bool GetIsSelectable() override { return Mod::ProcedureSelectable(*this); }
    QString GetSource() override { return this->Source().Lines().join(QLatin1Char('\n')); }
    void MoveParameter(const QString& name, TKLR_Direction direction) override { this->MoveParameterBy(name, direction); }
};

template <class Base, class Mod>
class TFunctionT : public Base, public virtual IKLR_StoredFunction {
public:
    using Base::Base;
    TKLR_ObjectType GetObjectType() override { return otStoredFunction; }
    QString GetCreateSQL() override { return Mod::CreateRoutine(*this, this->Source()); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("FUNCTION"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    QStringList ModifyStatements() {
        if (!this->DiffersFromSaved()) return {};
        return {DropSQL(), GetCreateSQL()};
    }

    KStringList* GetFunctionSource() override { return &this->Source(); }
    void SetFunctionSource(const KStringList& lines) override { this->SetSourceLines(lines); }
    QString GetFunctionDef(bool withName) override;
    int GetInputCount() override { return this->CountOf(rptIn); }
    IKLR_RoutineParameter* GetInputParameter(int index) override { return this->ParameterOf(rptIn, index); }
    IKLR_RoutineParameter* GetResult() override { return this->ParameterOf(rptResult, 0); }
    TKLR_FunctionNullCallBehaviour GetNullCallBehaviour() override { return m_nullCall; }
    void SetNullCallBehaviour(TKLR_FunctionNullCallBehaviour value) override { Edit<Mod>(*this, TAttr::NullCall, m_nullCall, value); }
    bool GetIsSelectable() override { return false; }
    void MoveParameter(const QString& name, TKLR_Direction direction) override { this->MoveParameterBy(name, direction); }

private:
    TKLR_FunctionNullCallBehaviour m_nullCall = fncbCalledOnNullInput;
};

}  // namespace klrmodel
