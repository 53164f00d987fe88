#include "uMSSQLDotNetAssembly.h"

#include <algorithm>

#include "uKLR_DDLList.h"
#include "uKLR_ModelRecord.h"
#include "uSQLText.h"

const char* const PERMISSION_SET[3] = {"Safe", "External Access", "Unsafe"};
const char* const PERMISSION_SET_SQL[3] = {"SAFE", "EXTERNAL_ACCESS", "UNSAFE"};

TKLR_DotNetAssemblyPermission MSSQLPermissionSetOf(int value) {
    switch (value) {
    case 1: return dnetpSafe;
    case 2: return dnetpExternal;
    case 3: return dnetpUnsafe;
    default: throw Exception(QStringLiteral("Unhandled PermissionSet value: %1").arg(value));
    }
}

void TMSSQLDotNetAssembly::New() {
    TMSSQLDatabaseObject::New();
    SetName(QString::fromLatin1(NotYetDefined));
}

IKLR_BaseInterface* TMSSQLDotNetAssembly::Copy() {
    IKLR_BaseInterface* result = TMSSQLDatabaseObject::Copy();
    if (auto* copy = dynamic_cast<TMSSQLDotNetAssembly*>(result ? result->GetImplementor() : nullptr)) {
        copy->Loading();
        copy->m_permissionSet = m_permissionSet;
        copy->Loaded();
    }
    return result;
}

TMessageList* TMSSQLDotNetAssembly::SaveMessages() {
    TMSSQLDatabaseObject::SaveMessages();
    if (IsNew()) {
        if (GetOwnerName().isEmpty()) AddMessage(mlWarning, QStringLiteral("No owner selected."));
        if (m_location.isEmpty()) AddMessage(mlError, QStringLiteral("No assembly selected."));
    }
    return Messages();
}

void TMSSQLDotNetAssembly::SetPermissionSet(TKLR_DotNetAssemblyPermission value) { klrmodel::SetAndTell(*this, m_permissionSet, value); }

void TMSSQLDotNetAssembly::SetLocation(const QString& value) {
    if (value == m_location) return;
    m_location = value;
    // The path is one of the server machine's: its folders may end in "\" whatever runs here
    const qsizetype slash = std::max(value.lastIndexOf(QLatin1Char('\\')), value.lastIndexOf(QLatin1Char('/')));
    const QString fileName = value.mid(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) SetName(fileName.left(dot));
    Changed();
}

TDDLList* TMSSQLDotNetAssembly::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* ddl = TMSSQLDatabaseObject::ExtractDDL(options);
    static const QString crlf = QStringLiteral("\r\n");
    const QString name = GetName() == QLatin1String(NotYetDefined) ? QStringLiteral("/* not yet defined */") : GetDelimitedName();
    if (options.Contains(meoModified)) {
        AddDDLItem(QStringLiteral("ALTER ASSEMBLY ") + name + crlf + QStringLiteral("WITH PERMISSION_SET = ") +
                       QLatin1String(PERMISSION_SET_SQL[m_permissionSet]) + MSSQLScriptTerminator(options),
                   QStringLiteral("Alter Assembly"));
        return ddl;
    }
    QString sql = QStringLiteral("CREATE ASSEMBLY ") + name + crlf;
    if (!GetOwnerName().isEmpty()) sql += QStringLiteral(" AUTHORIZATION ") + TMSSQLModule::DelimitedPart(GetOwnerName()) + crlf;
    if (IsNew() && !m_location.isEmpty()) sql += QStringLiteral("FROM ") + SQLQuotedString(m_location) + crlf;
    if (m_permissionSet != dnetpSafe) sql += QStringLiteral("WITH PERMISSION_SET = ") + QLatin1String(PERMISSION_SET_SQL[m_permissionSet]);
    AddDDLItem(sql + MSSQLScriptTerminator(options), QStringLiteral("Create Assembly"));
    return ddl;
}
