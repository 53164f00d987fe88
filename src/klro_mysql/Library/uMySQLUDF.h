// TMySQLUDF: a user-defined function of the server, implemented in a shared library there.
#pragma once

#include "uKLR_ModelRecord.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLObject.h"

class TMySQLUDF : public TMySQLSchemaObject,
                  public virtual IKLR_MyUDF,
                  public virtual IKLR_ExternalFunction,
                  public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLUDF)

    // A plain function returning a string
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // CREATE [AGGREGATE] FUNCTION name RETURNS type SONAME 'library'
    QString GetCreateSQL() override;
    // With meoModified the drop (carrying the create statement as loaded) and the create
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    void Loaded() override;

    // "INTEGER", "REAL", "STRING", else "<unknown>"
    QString GetResultString();

    // IKLR_ExternalFunction
    QString GetFunctionDef(bool withName) override;
    QString GetDLLName() override { return m_dllName; }

    // IKLR_MyUDF
    void SetDLLName(const QString& value) override { klrmodel::SetAndTell(*this, m_dllName, value); }
    TKLR_Datatype GetReturnType() override { return m_returnType; }
    void SetReturnType(TKLR_Datatype value) override { klrmodel::SetAndTell(*this, m_returnType, value); }
    TMyUDFType GetUDFType() override { return m_udfType; }
    void SetUDFType(TMyUDFType value) override { klrmodel::SetAndTell(*this, m_udfType, value); }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP FUNCTION ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

private:
    QString m_dllName;
    TKLR_Datatype m_returnType = dtCString;
    TMyUDFType m_udfType = klrmy::utUnknown;
    QString m_loadedCreateSQL;
};
