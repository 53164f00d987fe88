#include "uMySQLUDF.h"

#include "uKLR_DDLList.h"
#include "uKLR_ModelRecord.h"

void TMySQLUDF::New() {
    TMySQLSchemaObject::New();
    m_udfType = klrmy::utFunction;
    m_returnType = dtCString;
}

QString TMySQLUDF::GetResultString() {
    switch (m_returnType) {
    case dtInt32:
        return QStringLiteral("INTEGER");
    case dtDouble:
        return QStringLiteral("REAL");
    case dtCString:
        return QStringLiteral("STRING");
    default:
        return QStringLiteral("<unknown>");
    }
}

QString TMySQLUDF::GetFunctionDef(bool withName) { return (withName ? GetName() + QLatin1Char(' ') : QString()) + GetResultString(); }

QString TMySQLUDF::GetCreateSQL() {
    // The library as a string literal: double quotes would be an identifier under ANSI_QUOTES,
    // and a quote in the name would end the text
    return QStringLiteral("CREATE ") + (m_udfType == klrmy::utAggregate ? QStringLiteral("AGGREGATE ") : QString()) +
           QStringLiteral("FUNCTION ") + GetDelimitedName() + QStringLiteral(" RETURNS ") + GetResultString() + QStringLiteral(" SONAME ") +
           MySQLStringLiteral(m_dllName);
}

void TMySQLUDF::Loaded() {
    TMySQLSchemaObject::Loaded();
    m_loadedCreateSQL = GetCreateSQL();
}

TDDLList* TMySQLUDF::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLSchemaObject::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Function"), m_loadedCreateSQL);
    AddDDLItem(GetCreateSQL() + terminator, QStringLiteral("Create Function"));
    return GetDDL();
}

IKLR_BaseInterface* TMySQLUDF::Copy() {
    IKLR_BaseInterface* copyIntf = TMySQLSchemaObject::Copy();
    auto* copy = dynamic_cast<TMySQLUDF*>(copyIntf->GetImplementor());
    copy->Loading();
    copy->m_dllName = m_dllName;
    copy->m_returnType = m_returnType;
    copy->m_udfType = m_udfType;
    copy->Loaded();
    return copyIntf;
}

void TMySQLUDF::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    TMySQLSchemaObject::ModifyFromChangedCopy(copyIntf);
    auto* copy = dynamic_cast<TMySQLUDF*>(copyIntf ? copyIntf->GetImplementor() : nullptr);
    if (!copy) return;
    m_dllName = copy->m_dllName;
    m_returnType = copy->m_returnType;
    m_udfType = copy->m_udfType;
}
