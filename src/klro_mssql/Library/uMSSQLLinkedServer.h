// A linked server of a SQL Server registration: another SQL Server or any OLE DB data source the
// server queries, with its options and its login mappings (one default mapping for the logins
// without their own, one per local login). Its DDL defines it (sp_addlinkedserver), sets its
// options (sp_serveroption) and its default mapping, and adds the mappings' changes; with
// meoModified it leaves the definition out, and the default mapping is dropped and added again
// only where its access type, remote user or remote password changed since it was loaded.
//
// The mappings are read from the server on the first GetMappedLogins, between the server's
// Connect and Disconnect; the server never gives passwords back, so a remote password is only
// what an editor set. Values stand in the statements as string literals (quotes doubled); the
// items that add a mapping with a password show it masked (DisplaySQL).
//
// The registration's list owns the linked servers; a linked server owns its mapping list, which
// owns its mappings and those deleted from it until its Loaded.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_StatedObject.h"
#include "uMSSQLObject.h"

class TMSSQLLinkedServer;

// One local login's mapping
class TMSSQLLoginMapping : public TStatedObject {
public:
    bool GetUseSelf() const { return m_useSelf; }
    // Using its own credentials clears the remote name and password
    void SetUseSelf(bool value);
    QString GetRemotePassword() const { return m_remotePassword; }
    void SetRemotePassword(const QString& value);
    QString GetRemoteName() const { return m_remoteName; }
    void SetRemoteName(const QString& value);
    QString GetLocalName() const { return m_localName; }
    void SetLocalName(const QString& value);
    // The local name as last loaded or saved
    QString LoadedLocalName() const { return m_loadedLocalName; }
    void Loaded() override;

private:
    bool m_useSelf = false;
    QString m_remotePassword, m_remoteName, m_localName, m_loadedLocalName;
};

class TMSSQLLoginMappingList {
public:
    explicit TMSSQLLoginMappingList(TMSSQLLinkedServer* server) : m_server(server) {}
    int Count() const { return int(m_items.size()); }
    TMSSQLLoginMapping* GetItem(int index) const { return m_items.at(size_t(index)).get(); }
    // Replaces (and frees) the mapping at the index
    void SetItem(int index, TMSSQLLoginMapping* mapping) { m_items.at(size_t(index)).reset(mapping); }
    // The list owns the mapping
    void Add(TMSSQLLoginMapping* mapping) { m_items.emplace_back(mapping); }
    // The mapping moves to the deleted ones (which own it from then on)
    void Delete(int index);
    const std::vector<std::unique_ptr<TMSSQLLoginMapping>>& DeletedMappings() const { return m_deleted; }
    // The first mapping of the local name (exact), or nullptr
    TMSSQLLoginMapping* ByLocalName(const QString& name) const;
    // The statements that bring the server's mappings to the list's: the deleted mappings that
    // were not new dropped, the new ones added, the changed ones dropped (by their loaded local
    // name) and added again. The list's own string list.
    KStringList* GetModifiedSQL();
    // Frees the deleted mappings, then Loaded on each
    void Loaded();

private:
    TMSSQLLinkedServer* m_server;
    std::vector<std::unique_ptr<TMSSQLLoginMapping>> m_items, m_deleted;
    KStringList m_statements;
};

class TMSSQLLinkedServer : public TMSSQLObject,
                           public virtual IKLR_MSLinkedServer,
                           public virtual IKLR_DDLExtractable,
                           public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLLinkedServer)
    TMSSQLLinkedServer() = default;
    explicit TMSSQLLinkedServer(IKLR_Server* server) : m_server(server) {}
    ~TMSSQLLinkedServer() override;

    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    // A new SQL Server one takes its product, provider and network name; then the mappings'
    // Loaded; then the default mapping as it stands is the loaded one
    void Loaded() override;

    QString GetProvider() override { return m_provider; }
    void SetProvider(const QString& value) override { klrmodel::SetAndTell(*this, m_provider, value); }
    QString GetSrvProduct() override { return m_product; }
    void SetSrvProduct(const QString& value) override { klrmodel::SetAndTell(*this, m_product, value); }
    QString GetSrvNetName() override { return m_netName; }
    void SetSrvNetName(const QString& value) override { klrmodel::SetAndTell(*this, m_netName, value); }
    QString GetDataSource() override { return m_dataSource; }
    void SetDataSource(const QString& value) override { klrmodel::SetAndTell(*this, m_dataSource, value); }
    QString GetLocation() override { return m_location; }
    void SetLocation(const QString& value) override { klrmodel::SetAndTell(*this, m_location, value); }
    QString GetProviderString() override { return m_providerString; }
    void SetProviderString(const QString& value) override { klrmodel::SetAndTell(*this, m_providerString, value); }
    QString GetCatalog() override { return m_catalog; }
    void SetCatalog(const QString& value) override { klrmodel::SetAndTell(*this, m_catalog, value); }
    // The flag, or the product "SQL Server" in any case
    bool GetIsSQLServer() override;
    void SetIsSQLServer(bool value) override { klrmodel::SetAndTell(*this, m_isSQLServer, value); }
    klrms::TUnmappedAccessType GetUnmappedLoginAccessType() override { return m_unmapped.Type; }
    void SetUnmappedLoginAccessType(klrms::TUnmappedAccessType value) override { klrmodel::SetAndTell(*this, m_unmapped.Type, value); }
    QString GetUnmappedRemoteUser() override { return m_unmapped.RemoteUser; }
    void SetUnmappedRemoteUser(const QString& value) override { klrmodel::SetAndTell(*this, m_unmapped.RemoteUser, value); }
    QString GetUnmappedRemotePassword() override { return m_unmapped.RemotePassword; }
    void SetUnmappedRemotePassword(const QString& value) override { klrmodel::SetAndTell(*this, m_unmapped.RemotePassword, value); }
    // Made and read from the server on the first call; a failed read leaves no list, so that
    // the next call reads again
    TMSSQLLoginMappingList* GetMappedLogins() override;
    KStringList* GetOptions() override { return &m_options; }

    TDDLList* GetDDL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

private:
    struct TDefaultMapping {
        klrms::TUnmappedAccessType Type = klrms::uaNone;
        QString RemoteUser, RemotePassword;
        bool operator==(const TDefaultMapping&) const = default;
    };
    void ReadMappings();

    IKLR_Server* m_server = nullptr;  // not counted
    QString m_provider, m_product, m_netName, m_dataSource, m_location, m_providerString, m_catalog;
    bool m_isSQLServer = false;
    TDefaultMapping m_unmapped, m_loadedUnmapped;
    KStringList m_options;
    std::unique_ptr<TMSSQLLoginMappingList> m_mappings;
    std::unique_ptr<TDDLList> m_ddl;
};
