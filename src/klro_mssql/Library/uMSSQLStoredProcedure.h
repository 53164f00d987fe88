// TMSSQLStoredProcedure: a SQL Server stored procedure (TMSSQLRoutine over the model's
// procedure). Its DDL is its source: CREATE; with meoModified ALTER from 7.0 on, and on 6.5,
// which has no ALTER PROCEDURE, a re-creation through the temporary name "KLR$TEMP_PROC_NAME"
// in the procedure's own owner (MSSQLRecreationStatements). The parameters are the inputs (every
// direction but rptOut) and the outputs (rptOut), each in catalogue order.
#pragma once

#include "uKLR_ModelRoutine.h"
#include "uMSSQLRoutine.h"

class TMSSQLStoredProcedure : public klrmodel::TProcedureT<TMSSQLRoutine, TMSSQLModule>, public virtual IKLR_MSStoredProcedure {
    using Model = klrmodel::TProcedureT<TMSSQLRoutine, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLStoredProcedure)
    static constexpr const char* TemporaryName = "KLR$TEMP_PROC_NAME";

    // The routine's copy with FOR REPLICATION and WITH RECOMPILE
    IKLR_BaseInterface* Copy() override;
    // Nothing with meoProcedureHeader; meoProcedureBody or no meoModified: the create text;
    // meoModified: ALTER (7.0 on) or the three statements of the 6.5 re-creation; the
    // description with meoObjectDescription
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetCreateSQL() override { return FirstStatement(); }
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;

    // IKLR_StoredProcedure (the rest is the model's)
    // The name, " (" and the rptIn parameters as "<name> <type>", ")", then " returns (" and
    // the rptOut parameters, ")"
    QString GetProcedureDef(bool withName) override;
    int GetParamCount() override { return GetInputCount() + GetOutputCount(); }
    int GetInputCount() override { return Count(false); }
    int GetOutputCount() override { return Count(true); }
    // Inputs first, then outputs
    IKLR_RoutineParameter* GetParameter(int index) override;
    IKLR_RoutineParameter* GetInputParameter(int index) override { return At(false, index); }
    IKLR_RoutineParameter* GetOutputParameter(int index) override { return At(true, index); }
    // rptIn and rptInOut: the input of that name (exact); rptOut and rptInOut: then the output;
    // rptResult: none
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;
    void MoveParameter(const QString&, TKLR_Direction) override {}
    QString GetSource() override { return SourceText(); }
    void SetProcedureSource(const KStringList& lines) override { SetSourceWhereChanged(lines); }

    // IKLR_MSStoredProcedure: the two flags exclude each other
    bool GetForReplication() override { return m_forReplication; }
    void SetForReplication(bool value) override { SetFlag(m_forReplication, m_recompile, value); }
    bool GetRecompile() override { return m_recompile; }
    void SetRecompile(bool value) override { SetFlag(m_recompile, m_forReplication, value); }

protected:
    QString KindWord() const override { return QStringLiteral("PROCEDURE"); }
    QString TitleWord() const override { return QStringLiteral("Procedure"); }

private:
    int Count(bool outputs);
    IKLR_RoutineParameter* At(bool outputs, int index);
    void SetFlag(bool& flag, bool& other, bool value);

    bool m_recompile = false;
    bool m_forReplication = false;
};

// Checks a procedure's source on the server (the placeholder its plain name)
class TProcSyntaxChecker : public TRoutineSyntaxChecker {
public:
    explicit TProcSyntaxChecker(IKLR_MSStoredProcedure* procedure) : TRoutineSyntaxChecker(procedure) {}
};

extern template class klrmodel::TProcedureT<TMSSQLRoutine, TMSSQLModule>;
