#include "uMSSQLExtendedProcedure.h"

#include "uKLR_DDLList.h"
#include "uSQLText.h"

QString TMSSQLExtendedProcedure::GetDropSQL() { return QStringLiteral("EXEC sp_dropextendedproc ") + SQLQuotedString(GetName()); }

QString TMSSQLExtendedProcedure::GetCreateSQL() {
    return QStringLiteral("EXEC sp_addextendedproc N%1, N%2").arg(SQLQuotedString(GetName()), SQLQuotedString(m_dllName));
}

TDDLList* TMSSQLExtendedProcedure::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TMSSQLDBObject::ExtractDDL(options);
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    // the server has the name already: registering it again would fail
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + end, QStringLiteral("Drop extended proc"));
    AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create extended proc"));
    return list;
}

IKLR_BaseInterface* TMSSQLExtendedProcedure::Copy() {
    IKLR_BaseInterface* result = TMSSQLDBObject::Copy();
    if (auto* copy = dynamic_cast<TMSSQLExtendedProcedure*>(result ? result->GetImplementor() : nullptr)) copy->SetDLLName(m_dllName);
    return result;
}

void TMSSQLExtendedProcedure::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TMSSQLDBObject::ModifyFromChangedCopy(copy);
    if (auto* c = dynamic_cast<TMSSQLExtendedProcedure*>(copy ? copy->GetImplementor() : nullptr)) m_dllName = c->m_dllName;
}

IInterface* TMSSQLExtendedProcedure::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantable::IID) return m_grantable.Get(this);
    return TMSSQLDBObject::QueryInterfaceObject(iid);
}
