#include "uMSSQLServerUser.h"

#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uSQLText.h"

using namespace klrms;

void MSSQLWithServerConnected(IKLR_Server* server, const std::function<void()>& work) {
    KLR_ASSERT(server, "uMSSQLServerUser", "The object has no server");
    server->Connect();
    try {
        work();
    } catch (...) {
        server->Disconnect();
        throw;
    }
    server->Disconnect();
}

TMSSQLServerUser::~TMSSQLServerUser() {
    if (m_ddl) m_ddl->FreeItems();
}

void TMSSQLServerUser::SetSystemLogin(bool value) {
    KLR_ASSERT(IsLoading(), "uMSSQLServerUser", "Cannot set SystemLogin when not loading object (TMSSQLServerUser).");
    m_systemLogin = value;
}

void TMSSQLServerUser::SetDefaultLanguageAlias(const QString& value) {
    KLR_ASSERT(IsLoading() || IsNew(), "uMSSQLServerUser", "Cannot set DefaultLanguageAlias when not loading object (TMSSQLServerUser).");
    m_defaultLanguageAlias = value;
}

TDDLList* TMSSQLServerUser::GetDDL() {
    if (!m_ddl) m_ddl = std::make_unique<TDDLList>();
    return m_ddl.get();
}

TDDLList* TMSSQLServerUser::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* ddl = GetDDL();
    ddl->FreeItems();
    if (options.Contains(meoModified)) return ddl;
    const QString terminator = MSSQLScriptTerminator(options);
    const QString name = SQLQuotedString(GetName());
    auto add = [&](const QString& sql, const QString& title) { DDLAddMaskedItem(*ddl, title, sql + terminator); };
    if (m_loginType == ltStandard) {
        QString language = QStringLiteral("NULL");
        if (!m_defaultLanguage.isEmpty())
            language = SQLQuotedString(m_defaultLanguageAlias == QLatin1String("English") ? QStringLiteral("us_english") : m_defaultLanguageAlias);
        add(QStringLiteral("EXEC sp_addlogin %1, %2, %3, %4")
                .arg(name, SQLQuotedString(GetPassword()),
                     m_defaultDatabase.isEmpty() ? QStringLiteral("NULL") : SQLQuotedString(m_defaultDatabase), language),
            QStringLiteral("Create Login"));
        return ddl;
    }
    add(QStringLiteral("EXEC sp_grantlogin ") + name, QStringLiteral("Create Login"));
    // Without a default database there is no database to set, switch to or give a user in
    const bool database = !m_defaultDatabase.isEmpty();
    if (database)
        add(QStringLiteral("EXEC sp_defaultdb %1, %2").arg(name, SQLQuotedString(m_defaultDatabase)), QStringLiteral("Set default database"));
    if (!m_defaultLanguage.isEmpty())
        add(QStringLiteral("EXEC sp_defaultlanguage %1, %2").arg(name, SQLQuotedString(m_defaultLanguageAlias)),
            QStringLiteral("Set default language"));
    if (database) {
        add(QStringLiteral("USE ") + MSSQLBracketName(m_defaultDatabase), QStringLiteral("Use database"));
        add(QStringLiteral("IF SUSER_SID(%1) IS NULL EXEC sp_grantlogin %1").arg(name), QStringLiteral("Create user in database"));
        add(QStringLiteral("EXEC sp_grantdbaccess %1, %1").arg(name), QStringLiteral("Grant database access"));
    }
    AddServerRoleStatements(terminator);
    return ddl;
}

void TMSSQLServerUser::AddServerRoleStatements(const QString& terminator) {
    IKLR_Server* server = m_server;
    KLR_ASSERT(server, "uMSSQLServerUser", "The login has no server");
    TKLR_InterfaceList* roles = server->GetServerRoles();
    const QString login = SQLQuotedString(GetName());
    MSSQLWithServerConnected(server, [&] {
        TKLR_ObjectQuery query([server] { return server->GetServerConnection(); }, QStringLiteral("TMSSQLServerUser.ServerRoles"));
        for (int i = 0; roles && i < roles->Count(); ++i) {
            const QString role = roles->Get(i)->GetName();
            bool member = false;
            query.ForEachRow({QStringLiteral("select 'ServerRole' = spv.name, 'MemberName' = lgn.name, 'MemberSID' = lgn.sid "
                                             "from master.dbo.spt_values spv, master.dbo.sysxlogins lgn "
                                             "where spv.name = %1 and spv.low = 0 and spv.type = 'SRV' and lgn.srvid IS NULL and "
                                             "lgn.name = %2 and spv.number & lgn.xstatus = spv.number")
                                  .arg(SQLQuotedString(role), login)},
                             [&](TKLR_Cursor*) { member = true; });
            if (member)
                GetDDL()->Add(new TDDLItem(QStringLiteral("Add user to role"),
                                           QStringLiteral("EXEC sp_addsrvrolemember N%1, %2").arg(login, SQLQuotedString(role)) + terminator));
        }
    });
}
