// TMSSQLStoredFunction: a SQL Server user-defined function of 2000 and later (TMSSQLRoutine
// over the model's function): scalar, inline table-valued or multi-statement table-valued. Its
// DDL is its source: CREATE, or with meoModified ALTER (the schema offers functions only where
// the server alters them). The input parameters come in catalogue order; the result (the scalar
// return value, or a table for the table-valued kinds) is one parameter of direction rptResult,
// which a newly added one replaces.
#pragma once

#include "uKLR_ModelRoutine.h"
#include "uMSSQLRoutine.h"

class TMSSQLStoredFunction : public klrmodel::TFunctionT<TMSSQLRoutine, TMSSQLModule>, public virtual IKLR_MSStoredFunction {
    using Model = klrmodel::TFunctionT<TMSSQLRoutine, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLStoredFunction)

    // The routine's copy with the kind
    IKLR_BaseInterface* Copy() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetCreateSQL() override { return FirstStatement(); }
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;

    // IKLR_Routine: a result replaces the one the function has (which is freed)
    void AddParameter(IKLR_RoutineParameter* parameter) override;
    // The last parameter of the name (exact) and direction; for rptResult else the result
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;

    // IKLR_StoredFunction (the rest is the model's)
    // The name, " (" and the rptIn parameters as "<name> <type>", ")", then " returns " and
    // the result's type
    QString GetFunctionDef(bool withName) override;
    int GetInputCount() override;
    IKLR_RoutineParameter* GetInputParameter(int index) override;
    IKLR_RoutineParameter* GetResult() override;
    TKLR_FunctionNullCallBehaviour GetNullCallBehaviour() override { return fncbCalledOnNullInput; }
    void SetNullCallBehaviour(TKLR_FunctionNullCallBehaviour) override {}
    // The table-valued kinds
    bool GetIsSelectable() override { return m_functionType != ftNormal; }
    void MoveParameter(const QString&, TKLR_Direction) override {}
    void SetFunctionSource(const KStringList& lines) override { SetSourceWhereChanged(lines); }

    // IKLR_MSStoredFunction: the kind is set only while the function loads (an internal error
    // otherwise)
    TMSSQLFunctionType GetFunctionType() override { return m_functionType; }
    void SetFunctionType(TMSSQLFunctionType value) override;

protected:
    QString KindWord() const override { return QStringLiteral("FUNCTION"); }
    QString TitleWord() const override { return QStringLiteral("Function"); }

private:
    TMSSQLFunctionType m_functionType = ftNormal;
};

// Checks a function's source on the server (the placeholder its plain name)
class TFuncSyntaxChecker : public TRoutineSyntaxChecker {
public:
    explicit TFuncSyntaxChecker(IKLR_StoredFunction* function) : TRoutineSyntaxChecker(function) {}
};

extern template class klrmodel::TFunctionT<TMSSQLRoutine, TMSSQLModule>;
