// TMySQLStoredProcedure: a MySQL stored procedure over the model's procedure
// (klrmodel::TProcedureT: the parameters in declaration order, the inputs IN and INOUT, the
// outputs OUT and INOUT, a move among them). MySQL's rules: a parameter is made without being
// new (the loader fills it), a name is listed once, an in-out parameter answers for either
// direction, and a procedure is written with its own create statement.
#pragma once

#include "uMySQLRoutine.h"

extern template class klrmodel::TProcedureT<TMySQLRoutine, TMySQLModule>;

class TMySQLStoredProcedure : public klrmodel::TProcedureT<TMySQLRoutine, TMySQLModule>, public virtual IKLR_MyStoredProcedure {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLStoredProcedure)

    // The parameters pass through Loaded as well
    void Loaded() override;
    TMessageList* SaveMessages() override;
    TSearchResults* Search(const QString& text, TFindOptions options) override;
    QString GetCreateSQL() override { return CreateStatement(); }

    // IKLR_Routine
    // Made without being new: the loader fills it
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType parameterType) override;
    // A parameter whose name is listed already is not listed again
    void AddParameter(IKLR_RoutineParameter* parameter) override;
    // The parameter of the name (as written) that is of the direction; asked for an in-out one,
    // any of the name
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;

    // IKLR_StoredProcedure: "name (inputs) returns (outputs)"
    QString GetProcedureDef(bool withName) override;
    QString GetSource() override { return SourceText(); }

    // IKLR_MyStoredProcedure
    QString GetLanguage() override { return QStringLiteral("SQL"); }
    void SetLanguage(const QString&) override {}

protected:
    QString KindWord() const override { return QStringLiteral("PROCEDURE"); }
    QString TitleWord() const override { return QStringLiteral("Procedure"); }
    QString FileElement() const override { return QStringLiteral("STORED_PROCEDURE"); }
    QString FileRefusal() const override { return QStringLiteral("File is not an MySQL procedure file."); }
    QString CreateStatement() override;
};
