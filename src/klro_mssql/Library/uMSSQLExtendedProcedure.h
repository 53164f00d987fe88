// An extended stored procedure: a routine the server runs from a library, registered in the
// master database with sp_addextendedproc and removed with sp_dropextendedproc. The model
// lists it among the external functions. It has no alter form: an edited one is removed and
// registered again with its (new) library. Names and library go into the string literals with
// their quotes doubled. With meoScript every statement ends in a line break, "GO" and a line
// break. Its privileges (IKLR_Grantable) come with the module's grantables.
#pragma once

#include "uKLR_MSSQLInterfaces.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLGrantee.h"

class TMSSQLExtendedProcedure : public TMSSQLDBObject, public virtual IKLR_MSExtendedProcedure, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLExtendedProcedure)
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }

    // IKLR_MSExtendedProcedure: the library; set without a change notice
    QString GetDLLName() override { return m_dllName; }
    void SetDLLName(const QString& value) override { m_dllName = value; }
    // Always empty
    QString GetFunctionDef(bool) override { return QString(); }

    // IKLR_Grantable through the procedure's grantable (its grants read on first request)
    IInterface* QueryInterfaceObject(const TGUID& iid) override;

    // IKLR_Dropable: "EXEC sp_dropextendedproc 'name'", without owner
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

    // The registration, as ExtractDDL gives it (without a terminator)
    QString GetCreateSQL() override;
    // The registration; with meoModified the removal first
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    IKLR_BaseInterface* Copy() override;
    // The base's, then the copy's library
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

private:
    QString m_dllName;
    TMSSQLGrantableHolder m_grantable;
};
