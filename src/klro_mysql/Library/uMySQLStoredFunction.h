// TMySQLStoredFunction: a MySQL stored function: its parameters (all IN) and its result, which
// every function has.
#pragma once

#include "uKLR_InterfaceList.h"
#include "uMySQLRoutine.h"

class TMySQLStoredFunction : public TMySQLRoutine, public virtual IKLR_StoredFunction {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLStoredFunction)
    TMySQLStoredFunction();
    ~TMySQLStoredFunction() override;

    TKLR_ObjectType GetObjectType() override { return otStoredFunction; }
    // No parameters, no body, and a fresh result
    void New() override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_Routine
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType parameterType) override;
    // A result replaces the one before; any other parameter is appended
    void AddParameter(IKLR_RoutineParameter* parameter) override;
    void RemoveParameter(IKLR_RoutineParameter* parameter) override;
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;

    // IKLR_StoredFunction
    KStringList* GetFunctionSource() override { return &Source(); }
    void SetFunctionSource(const KStringList& lines) override { SetSourceLines(lines); }
    QString GetFunctionDef(bool withName) override;
    int GetInputCount() override { return m_params.Count(); }
    IKLR_RoutineParameter* GetInputParameter(int index) override;
    IKLR_RoutineParameter* GetResult() override { return m_result; }
    TKLR_FunctionNullCallBehaviour GetNullCallBehaviour() override { return fncbCalledOnNullInput; }
    void SetNullCallBehaviour(TKLR_FunctionNullCallBehaviour) override {}
    bool GetIsSelectable() override { return false; }
    // One place up or down; a name that is no parameter is an assertion failure
    void MoveParameter(const QString& name, TKLR_Direction direction) override;

protected:
    QString KindWord() const override { return QStringLiteral("FUNCTION"); }
    QString TitleWord() const override { return QStringLiteral("Function"); }
    QString FileElement() const override { return QStringLiteral("STORED_FUNCTION"); }
    QString FileRefusal() const override { return QStringLiteral("File is not an MySQL function file."); }
    QString CreateStatement() override;

private:
    std::vector<IKLR_RoutineParameter*> Parameters() const;

    TKLR_InterfaceList m_params{otRoutineParameter};
    IKLR_RoutineParameter* m_result = nullptr;
};
