// TMySQLUDF: a user-defined function of the server, implemented in a shared library there, over
// the model's external function (klrmodel::TExternalFunctionT: the library, the result type, the
// kind, their copy and the create statement as loaded). MySQL's kinds are a plain function and an
// aggregate; its results INTEGER, REAL and STRING (the record writes them: TMySQLModule's
// CreateExternalFunction and ExternalResultText).
#pragma once

#include "uKLR_ModelExternalFunction.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLModule.h"
#include "uMySQLObject.h"

extern template class klrmodel::TExternalFunctionT<TMySQLSchemaObject, TMySQLModule>;

class TMySQLUDF : public klrmodel::TExternalFunctionT<TMySQLSchemaObject, TMySQLModule>,
                  public virtual IKLR_MyUDF,
                  public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLUDF)
    TMySQLUDF() { m_s.ResultType = dtCString; }

    // A plain function returning a string
    void New() override;
    // With meoModified the drop (carrying the create statement as loaded) and the create
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_MyUDF
    void SetDLLName(const QString& value) override { SetLibrary(value); }
    TKLR_Datatype GetReturnType() override { return ResultType(); }
    void SetReturnType(TKLR_Datatype value) override { SetResultType(value); }
    TMyUDFType GetUDFType() override { return TMyUDFType(Kind()); }
    void SetUDFType(TMyUDFType value) override { SetKind(value); }

    // IKLR_Dropable
    QString GetDropSQL() override { return DropSQL(); }
    bool GetCanDrop() override { return true; }
};
