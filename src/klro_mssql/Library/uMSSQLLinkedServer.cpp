#include "uMSSQLLinkedServer.h"

#include "uKLR_DDLList.h"
#include "uKLR_ModelRecord.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLServerUser.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

QString AddMappingSQL(const QString& server, const TMSSQLLoginMapping& m) {
    if (m.GetUseSelf())
        return QStringLiteral("EXEC sp_addlinkedsrvlogin %1, 'true', %2 ").arg(SQLQuotedString(server), SQLQuotedString(m.GetLocalName()));
    return QStringLiteral("EXEC sp_addlinkedsrvlogin %1, 'false', %2, %3, %4 ")
        .arg(SQLQuotedString(server), SQLQuotedString(m.GetLocalName()), SQLQuotedString(m.GetRemoteName()),
             SQLQuotedString(m.GetRemotePassword()));
}

QString DropMappingSQL(const QString& server, const QString& localName) {
    return QStringLiteral("EXEC sp_droplinkedsrvlogin %1, %2 ").arg(SQLQuotedString(server), SQLQuotedString(localName));
}

}  // namespace

// TMSSQLLoginMapping

void TMSSQLLoginMapping::SetUseSelf(bool value) {
    if (klrmodel::SetAndTell(*this, m_useSelf, value) && value) {
        m_remoteName.clear();
        m_remotePassword.clear();
    }
}

void TMSSQLLoginMapping::SetRemotePassword(const QString& value) { klrmodel::SetAndTell(*this, m_remotePassword, value); }
void TMSSQLLoginMapping::SetRemoteName(const QString& value) { klrmodel::SetAndTell(*this, m_remoteName, value); }
void TMSSQLLoginMapping::SetLocalName(const QString& value) { klrmodel::SetAndTell(*this, m_localName, value); }

void TMSSQLLoginMapping::Loaded() {
    TStatedObject::Loaded();
    m_loadedLocalName = m_localName;
}

// TMSSQLLoginMappingList

void TMSSQLLoginMappingList::Delete(int index) {
    m_deleted.push_back(std::move(m_items.at(size_t(index))));
    m_items.erase(m_items.begin() + index);
}

TMSSQLLoginMapping* TMSSQLLoginMappingList::ByLocalName(const QString& name) const {
    for (const auto& m : m_items)
        if (m->GetLocalName() == name) return m.get();
    return nullptr;
}

KStringList* TMSSQLLoginMappingList::GetModifiedSQL() {
    m_statements.Clear();
    const QString server = m_server->GetName();
    for (const auto& m : m_deleted)
        if (!m->IsNew()) m_statements.Add(DropMappingSQL(server, m->LoadedLocalName()));
    for (const auto& m : m_items) {
        if (m->IsChanged()) m_statements.Add(DropMappingSQL(server, m->LoadedLocalName()));
        if (m->IsNew() || m->IsChanged()) m_statements.Add(AddMappingSQL(server, *m));
    }
    return &m_statements;
}

void TMSSQLLoginMappingList::Loaded() {
    m_deleted.clear();
    for (const auto& m : m_items) m->Loaded();
}

// TMSSQLLinkedServer

TMSSQLLinkedServer::~TMSSQLLinkedServer() {
    if (m_ddl) m_ddl->FreeItems();
}

bool TMSSQLLinkedServer::GetIsSQLServer() {
    return m_isSQLServer || m_product.compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) == 0;
}

void TMSSQLLinkedServer::Loaded() {
    if (IsNew() && m_isSQLServer) {
        m_product = QStringLiteral("SQL Server");
        m_provider = QStringLiteral("SQLOLEDB");
        m_netName = GetName();
    }
    if (m_mappings) m_mappings->Loaded();
    m_loadedUnmapped = m_unmapped;
    TMSSQLObject::Loaded();
}

TMSSQLLoginMappingList* TMSSQLLinkedServer::GetMappedLogins() {
    if (!m_mappings) {
        m_mappings = std::make_unique<TMSSQLLoginMappingList>(this);
        try {
            ReadMappings();
        } catch (...) {
            m_mappings.reset();  // read again when asked again, rather than kept in part
            throw;
        }
    }
    return m_mappings.get();
}

void TMSSQLLinkedServer::ReadMappings() {
    IKLR_Server* server = m_server;
    const QString sql = QStringLiteral("SELECT rmtloginame as remotelogin,SUSER_SNAME(loginsid) as locallogin,rmtpassword as remotepassword, "
                                       "status as useself FROM master.dbo.sysoledbusers L, master.dbo.sysservers S WHERE S.srvname= %1 "
                                       "AND L.rmtsrvid=S.srvid")
                            .arg(SQLQuotedString(GetName()));
    // What the server has is what was loaded: the default mapping read is the loaded one too
    TDefaultMapping read;
    read.RemotePassword = m_unmapped.RemotePassword;
    MSSQLWithServerConnected(server, [&] {
        TKLR_ObjectQuery query([server] { return server->GetServerConnection(); }, QStringLiteral("TMSSQLLinkedServer.Mappings"));
        query.ForEachRow({sql}, [&](TKLR_Cursor* q) {
            const bool useSelf = q->GetFieldAsIntegerByName(QStringLiteral("useself")) == 1;
            if (q->FieldIsNullByName(QStringLiteral("locallogin"))) {
                const bool noLogin = q->FieldIsNullByName(QStringLiteral("remotelogin"));
                if (useSelf) read.Type = uaCurrentSecurity;
                else if (noLogin && q->FieldIsNullByName(QStringLiteral("remotepassword"))) read.Type = uaWithoutSecurity;
                else if (!noLogin) {
                    read.RemoteUser = q->GetFieldAsStringByName(QStringLiteral("remotelogin"));
                    read.Type = uaGivenSecurity;
                }
                return;
            }
            auto* mapping = new TMSSQLLoginMapping;
            mapping->Loading();
            mapping->SetRemoteName(q->GetFieldAsStringByName(QStringLiteral("remotelogin")));
            mapping->SetLocalName(q->GetFieldAsStringByName(QStringLiteral("locallogin")));
            mapping->SetUseSelf(useSelf);
            mapping->Loaded();
            m_mappings->Add(mapping);
        });
    });
    m_unmapped = read;
    m_loadedUnmapped = read;
}

TDDLList* TMSSQLLinkedServer::GetDDL() {
    if (!m_ddl) m_ddl = std::make_unique<TDDLList>();
    return m_ddl.get();
}

QString TMSSQLLinkedServer::GetDropSQL() { return QStringLiteral("EXEC sp_dropserver %1, 'droplogins'").arg(SQLQuotedString(GetName())); }

TDDLList* TMSSQLLinkedServer::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* ddl = GetDDL();
    ddl->FreeItems();
    const bool script = options.Contains(meoScript);
    const QString name = SQLQuotedString(GetName());
    auto add = [&](const QString& sql) { DDLAddMaskedItem(*ddl, QString(), sql); };
    auto go = [&] {
        if (script) add(QStringLiteral("GO"));
    };
    const bool modified = options.Contains(meoModified);
    if (!modified) {
        if (GetIsSQLServer()) {
            add(QStringLiteral("EXEC sp_addlinkedserver %1, 'SQL Server' ").arg(name));
        } else {
            QStringList values;
            for (const QString& v : {GetName(), m_product, m_provider, m_dataSource, m_location, m_providerString, m_catalog})
                values << SQLQuotedString(v);
            add(QStringLiteral("EXEC sp_addlinkedserver ") + values.join(QStringLiteral(", ")) + QLatin1Char(' '));
        }
        go();
    }
    for (const char* option : {"rpc", "rpc out", "collation compatible", "data access"}) {
        const bool on = m_options.Values(QLatin1String(option)) == QLatin1String("1");
        add(QStringLiteral("EXEC sp_serveroption %1, '%2', '%3' ").arg(name, QLatin1String(option), on ? QStringLiteral("True") : QStringLiteral("False")));
        go();
    }
    // The default mapping: an alter re-adds it only where the editor changed it, since the
    // server never gives its password back
    if (!modified || !(m_unmapped == m_loadedUnmapped)) {
        add(QStringLiteral("EXEC sp_droplinkedsrvlogin %1, NULL ").arg(name));
        go();
        QString sql;
        switch (m_unmapped.Type) {
        case uaNone: break;
        case uaWithoutSecurity: sql = QStringLiteral("EXEC sp_addlinkedsrvlogin %1, 'false', NULL, NULL, NULL ").arg(name); break;
        case uaCurrentSecurity: sql = QStringLiteral("EXEC sp_addlinkedsrvlogin %1, 'true' ").arg(name); break;
        case uaGivenSecurity:
            sql = QStringLiteral("EXEC sp_addlinkedsrvlogin %1, 'false', NULL, %2, %3 ")
                      .arg(name, SQLQuotedString(m_unmapped.RemoteUser), SQLQuotedString(m_unmapped.RemotePassword));
            break;
        }
        if (!sql.isEmpty()) {
            add(sql);
            go();
        }
    }
    for (const QString& line : *GetMappedLogins()->GetModifiedSQL()) add(line);
    return ddl;
}
