// TMySQLStoredFunction: a MySQL stored function over the model's function
// (klrmodel::TFunctionT): its parameters (all IN) and its result, which every function has and
// which a new result replaces; the result is neither moved nor removed.
#pragma once

#include "uMySQLRoutine.h"

extern template class klrmodel::TFunctionT<TMySQLRoutine, TMySQLModule>;

class TMySQLStoredFunction : public klrmodel::TFunctionT<TMySQLRoutine, TMySQLModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLStoredFunction)
    TMySQLStoredFunction();

    // No parameters, no body, and a fresh result
    void New() override;
    TMessageList* SaveMessages() override;
    TSearchResults* Search(const QString& text, TFindOptions options) override;
    QString GetCreateSQL() override { return CreateStatement(); }

    // IKLR_Routine
    // A result replaces the one before; any other parameter is appended
    void AddParameter(IKLR_RoutineParameter* parameter) override;
    void RemoveParameter(IKLR_RoutineParameter* parameter) override;
    // Asked for the result, the result whatever the name
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;

    // IKLR_StoredFunction: "name (inputs) returns type"
    QString GetFunctionDef(bool withName) override;
    // One place up or down; a name that is no parameter is an assertion failure
    void MoveParameter(const QString& name, TKLR_Direction direction) override;

protected:
    QString KindWord() const override { return QStringLiteral("FUNCTION"); }
    QString TitleWord() const override { return QStringLiteral("Function"); }
    QString FileElement() const override { return QStringLiteral("STORED_FUNCTION"); }
    QString FileRefusal() const override { return QStringLiteral("File is not an MySQL function file."); }
    QString CreateStatement() override;
};
