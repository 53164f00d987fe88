// A registered InterBase database (TDatabaseRegistration): the entry of the module's
// registered-database list and the database node of the Enterprise Manager. It opens an
// unconnected connection to its database, makes the session class of the module for a
// connection, and answers the generic attribute requests of server-neutral code.
//
// TIBDatabaseSession is the session of one opened database: one InterBase schema, its database
// object and the session's folders below the navigator's "Management & Maintenance" node.
// TIBDatabase is the database-level object model: the data files and shadow files of RDB$FILES.
//
// Ownership: the module's TDatabaseList owns every registration (also the removed ones, which stay
// valid until the list goes); the server registration a database is bound to belongs to the
// server project manager and may be unset while the servers are still being loaded. The
// password is kept in plain in memory only; the list stores it in the secret store.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBSession.h"
#include "uKLR_Database.h"
#include "uKLR_GUI.h"

class TIBServerRegistration;

class TDatabaseRegistration : public TKLR_AvailableDatabaseConnection {
public:
    explicit TDatabaseRegistration(TIBServerRegistration* serverRegistration = nullptr);

    void FillDefaultRegistrationOptions() override;
    // "Alias", "Database", "Username", "Role", "Characterset", "SQL Dialect"
    void FillHintProps(KStringList& hintProps) override;
    QString GetName() override { return Alias; }
    QString GetFullDatabaseName() override { return m_dbFile; }
    // "ROLE", "DBFILE", "CHARSET", "PROTOCOL" (the server's), "DIALECT"; any case; else empty
    QString GetExtAttribute(const QString& name) override;
    // "DIALECT" (a value that is no number keeps the dialect), "DBFILE", "ROLE", "CHARSET"; the
    // hint properties are dropped in every case
    void SetExtAttribute(const QString& name, const QString& value) override;
    IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* connection) override;
    // A new, unconnected connection of the server's connection type with this registration's
    // user, password, host, dialect, file, protocol, character set and role; owned by the caller
    TKLR_Connection* GetConnection() override;
    // Removes this entry from its server (which saves the list and removes its nodes)
    void DropDatabase() override;
    // Saves the module's registered-database list
    void Save() override;

    // The bound server's host, else the host read from a legacy file
    QString GetHost();
    // The bound server's identifier, else the identifier read from the file
    QString GetServerID();
    TIBServerRegistration* GetIBServer() const;

    QString GetDBFile() const { return m_dbFile; }
    void SetDBFile(const QString& value);
    QString GetCharset() const { return m_charset; }
    void SetCharset(const QString& value);

    QString Password;
    QString UserName;
    int SQLDialect = 3;
    QString Alias;
    QString ServerID;    // read from the file; used while no server is bound
    QString Role;
    QString LegacyHost;  // read from a legacy file; used while no server is bound

    // The password could not be read (no keyring answered): Connect asks for it, unless the
    // server is reached in-process (protocol 0)
    bool PasswordUnknown = false;
    // The entry's key in the secret store, as it was last read or written (empty: none yet)
    QString StoredSecretKey;

private:
    QString m_dbFile;
    QString m_charset;
};

class TIBDatabaseSession : public TKLR_DatabaseSession {
public:
    TIBDatabaseSession(TKLR_Connection* connection, IKLR_Server* server, TDatabaseRegistration* database);

    QString GetName() override { return m_name; }
    // Kinds 1 (schema), 10 (security), 20 (storage) and 30 (management and maintenance)
    bool GetSupportsDBNavRootNode(int kind) override;
    // The session's folders below the management root node (kind 30). `level` 0 is the root
    // node itself, 1 a folder (index 0 "Administration & Maintenance", 1 "Activity").
    int GetDBNavChildCount(int level, int index);
    // Fills a node of level 1 (index) or 2 (the folder's index and the node's index)
    void InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates);

    // The navigator's own calls: the node is the management tree's level and index packed by
    // the navigator (level * 1000 + index); anything else answers nothing
    int GetDBNavChildNodeCount(QObject* tree, void* node) override;
    void InitDBNavChildNode(QObject* tree, int nodeKind, TNavNode& node, int& initialStates) override;

    // The has-children bit of the navigator's initial node states
    static constexpr int HasChildrenState = 1;

protected:
    void DoGetSchemas() override;
    IPtr<IKLR_Database> DoGetDatabase() override;

private:
    // The default schema's Firebird flag
    bool ActivityServerIsFirebird();
    QString m_name;
};

class TIBDatabase : public TKLR_Database {
public:
    TIBDatabase() = default;

    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType objectType) override;

    // The query both file lists read
    static QString FilesSQL();

protected:
    void DoGetDataFiles() override;
    void DoGetShadowFiles() override;

private:
    void ReadFiles(bool shadows);
};
