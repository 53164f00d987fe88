// The database level of the SQL Server object model: TMSSQLDatabase, the IKLR_Database of one
// connected database, with its data and log files (every version) and, on SQL Server 2005, its
// database DDL triggers, assemblies and schemas, the names of possible object owners and the
// names of its objects for a list refresh; the file items of its file lists; and a language of
// the server (the registration's list holds them).
//
// Catalogue reads run on the database's cursor in its own transaction, one at a time, each
// closed and ended when it is done or has failed (a failure passes on unchanged). The server
// version is the default schema's (vUnknown without one; "before 2005" includes it).
//
// Ownership: the lists own their objects (the base frees them); languages belong to the
// registration's list.
#pragma once

#include "uKLR_Database.h"
#include "uMSSQLObject.h"

class TMSSQLFile : public TMSSQLDatabaseObject, public virtual IKLR_MSDataFile {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLFile)
    TKLR_ObjectType GetObjectType() override { return otDataFile; }
    // A file has no name of its own: files are told apart by their file names. The setters
    // store the value and nothing else.
    QString GetFilename() override { return m_fileName; }
    void SetFilename(const QString& value) override { m_fileName = value; }
    klrms::TGrowType GetGrowType() override { return m_growType; }
    void SetGrowType(klrms::TGrowType value) override { m_growType = value; }
    int GetGrowth() override { return m_growth; }
    void SetGrowth(int value) override { m_growth = value; }

private:
    QString m_fileName;
    klrms::TGrowType m_growType = klrms::gtMB;
    int m_growth = 0;
};

class TMSSQLLogFile : public TMSSQLFile, public virtual IKLR_LogFile {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLLogFile)
    TKLR_ObjectType GetObjectType() override { return otLogFile; }
};

// The name is the catalogue's ("us_english"), the identifier its language id
class TMSSQLServerLanguage : public TMSSQLObject, public virtual IKLR_MSServerLanguage {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLServerLanguage)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    QString GetAlias() override { return m_alias; }
    void SetAlias(const QString& value) override { m_alias = value; }

private:
    QString m_alias;
};

class TMSSQLDatabase : public TKLR_Database {
public:
    // Data and log files always; database triggers, assemblies and schemas on 2005
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    // A new object of the kind, bound to this database; another kind is an internal error
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType objectType) override;
    // The names of the server's database triggers, assemblies or schemas; another kind raises
    // "Unhandled object type in TMSSQLDatabase.GetObjectNames (<ordinal>)"
    void GetObjectNames(TKLR_ObjectType objectType, KStringList& names) override;
    klrms::TVersion Version();

protected:
    void DoGetDotNetAssemblies() override;
    void DoGetTriggers() override;
    // The database schemas' names on 2005; before, the default schema's possible owners' names
    void DoGetPossibleOwnerNames() override;
    void DoGetSchemas() override;
    void DoGetDataFiles() override;
    void DoGetLogFiles() override;
    // One object by its name into its list (the base asks only for names it does not list)
    void DoLoadTrigger(const QString& name) override;
    void DoLoadDatabaseSchema(const QString& name) override;
    void DoLoadDotNetAssembly(const QString& name) override;

private:
    // The statement's rows (its lines, then the condition line where there is one) to `row`,
    // closed and ended also when the read fails
    void ReadRows(QStringList lines, const QString& condition, const std::function<void(TKLR_Cursor*)>& row);
    void ReadFiles(bool logFiles);
    // The triggers' rows merged into the list (a trigger per id, its events collected)
    void ReadTriggers(const QString& condition);
    void ReadTriggerSource(IKLR_DatabaseTrigger* trigger);
    void ReadAssemblies(const QString& condition);
    void ReadSchemas(const QString& condition);
};

// The catalogue statements of the database level, per version (their lines)
QStringList MSSQLFileQueryLines(klrms::TVersion version, bool logFiles);
QStringList MSSQLDatabaseTriggerQueryLines();
QStringList MSSQLDatabaseTriggerSourceLines(int64_t id);
QStringList MSSQLAssemblyQueryLines();
QStringList MSSQLDatabaseSchemaQueryLines();
