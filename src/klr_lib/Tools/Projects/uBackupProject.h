// Backup projects of InterBase, Firebird and MySQL servers and their manager, which keeps them
// in "backups27.klr" of the per-user "EM" folder.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QStringList>

#include "uProjectFile.h"
#include "uServiceProject.h"
#include "uServiceProjectManager.h"

class TtvXMLFile;
class TtvXMLNode;

enum TBackupFormat { bfTransportable, bfNonTransportable };

class TBackupFile : public TStatedObject {
public:
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& value);
    // The size as the user typed it
    const QString& SizeStr() const { return m_sizeStr; }
    // Keeps the text and sets Size: the first "K" (any case) is deleted and the number taken
    // times 1024, otherwise the first "M" and times 1048576; nothing left counts as 0. A text
    // that is not a number then raises EConvertError (the text is kept, Size unchanged).
    void SetSizeStr(const QString& value);
    qint64 Size() const { return m_size; }

private:
    QString m_fileName;
    QString m_sizeStr;
    qint64 m_size = 0;
};

class TBackupProject : public TServiceProject {
public:
    // Adds the database, and the project name only when this project has none
    void Assign(const TServiceProject& source) override;

    const QString& Database() const { return m_database; }
    void SetDatabase(const QString& value);
    const QString& ProjectName() const { return m_projectName; }
    void SetProjectName(const QString& value);

private:
    QString m_database;
    QString m_projectName;
};

// One argument of the gbak command line and how the switch text shows it
struct TGBAKArgument {
    enum TKind { akSwitch, akName, akPassword };
    QString Text;
    TKind Kind = akSwitch;
};

// "-user" and "-pas" with the name and the password, each only when it is not empty
void AddGBAKLogin(std::vector<TGBAKArgument>& arguments, const QString& username, const QString& password);
// The switch text for the clipboard: names quoted where a shell needs it, the password masked
QString GBAKSwitchText(const std::vector<TGBAKArgument>& arguments);
// The argument list for running gbak directly, without a shell (the real password)
QStringList GBAKArgumentList(const std::vector<TGBAKArgument>& arguments);

// What starting gbak takes: the argument list without the password, which goes into the process's
// environment as ISC_PASSWORD instead, so that other users of the machine cannot read it from the
// process list
struct TGBAKProcessCommand {
    QStringList Arguments;
    QString Password;  // empty: no ISC_PASSWORD is set
};
TGBAKProcessCommand GBAKProcessCommand(const std::vector<TGBAKArgument>& arguments);

class TIBBackupProject : public TBackupProject {
public:
    TIBBackupProject() = default;
    TIBBackupProject(const TIBBackupProject& source);
    TServiceProject* Clone() const override { return new TIBBackupProject(*this); }
    // Also every option, and the files replaced by copies
    void Assign(const TServiceProject& source) override;

    TBackupFormat BackupFormat() const { return m_backupFormat; }
    void SetBackupFormat(TBackupFormat value);
    bool MetaDataOnly() const { return m_metaDataOnly; }
    void SetMetaDataOnly(bool value);
    bool GarbageCollection() const { return m_garbageCollection; }
    void SetGarbageCollection(bool value);
    bool IgnoreTransactionsInLimbo() const { return m_ignoreLimbo; }
    void SetIgnoreTransactionsInLimbo(bool value);
    bool IgnoreChecksum() const { return m_ignoreChecksum; }
    void SetIgnoreChecksum(bool value);
    bool ConvertToTables() const { return m_convertToTables; }
    void SetConvertToTables(bool value);
    bool OldMetadataDesc() const { return m_oldMetadataDesc; }
    void SetOldMetadataDesc(bool value);

    int GetFileCount() const { return int(m_files.size()); }
    TBackupFile* GetFile(int index) const;
    TBackupFile* AddFile(const QString& name, const QString& sizeText);
    void ClearFiles();

    // The switches of gbak: display text (password masked) and argument list
    std::vector<TGBAKArgument> GetGBAKArguments() const;
    QString GetGBAKSwitches() const { return GBAKSwitchText(GetGBAKArguments()); }
    QStringList GetGBAKArgumentList() const { return GBAKArgumentList(GetGBAKArguments()); }
    TGBAKProcessCommand GetGBAKProcessCommand() const { return GBAKProcessCommand(GetGBAKArguments()); }

private:
    TBackupFormat m_backupFormat = bfTransportable;
    bool m_metaDataOnly = false;
    bool m_garbageCollection = true;
    bool m_ignoreLimbo = false;
    bool m_ignoreChecksum = false;
    bool m_convertToTables = false;
    bool m_oldMetadataDesc = false;
    std::vector<std::unique_ptr<TBackupFile>> m_files;
};

class TFbBackupProject : public TIBBackupProject {
public:
    TFbBackupProject() = default;
    TFbBackupProject(const TFbBackupProject& source) : TIBBackupProject(source) {}
    TServiceProject* Clone() const override { return new TFbBackupProject(*this); }
};

class TMySQLBackupProject : public TBackupProject {
public:
    TMySQLBackupProject() = default;
    TMySQLBackupProject(const TMySQLBackupProject& source);
    TServiceProject* Clone() const override { return new TMySQLBackupProject(*this); }
    void Assign(const TServiceProject& source) override;

    bool AllTables() const { return m_allTables; }
    void SetAllTables(bool value);
    // Sorted, without duplicates
    const QStringList& Tables() const { return m_tables; }
    void AddTable(const QString& name);
    void SetTables(const QStringList& names);
    const QString& BackupFolder() const { return m_backupFolder; }
    void SetBackupFolder(const QString& value);

private:
    bool m_allTables = false;
    QStringList m_tables;
    QString m_backupFolder;
};

class IBackupProjectManagerListener {
public:
    virtual ~IBackupProjectManagerListener() = default;
    virtual void ProjectAdded(TBackupProject* project) = 0;
    virtual void ProjectDeleted(TBackupProject* project) = 0;
};

extern template class TServiceProjectManager<TBackupProject, IBackupProjectManagerListener>;

class TBackupProjectManager : public TServiceProjectManager<TBackupProject, IBackupProjectManagerListener> {
public:
    static const QString cFileName;        // "backups27.klr"
    static const QString cLegacyFileName;  // "backups20.klr"

    // Reads the file of the folder ("EM" below the user's data folder when empty)
    explicit TBackupProjectManager(const QString& folder = QString());
    ~TBackupProjectManager() override;
    TBackupProjectManager(const TBackupProjectManager&) = delete;
    TBackupProjectManager& operator=(const TBackupProjectManager&) = delete;

    TBackupProject* GetBackupProject(int index);

    void DeleteProject(TBackupProject* project);
    void ModifyProject(TBackupProject* project);
    // The last project with that name and server ID (regardless of case) and connection type
    int IndexOfProject(const QString& projectName, const QString& serverID, TKLR_ConnectionType connectionType);
    // The last project of that database and server ID (both regardless of case) and connection
    // type, the quick backup's stored project; nil when none
    TBackupProject* LastProjectOfDatabase(const QString& database, const QString& serverID, TKLR_ConnectionType connectionType);
    // The projects stay the manager's
    std::vector<TBackupProject*> ProjectsByServerID(const QString& serverID, TKLR_ConnectionType connectionType);

    // "Unsupported servertype for new backupproject." for other types than 2, 4 and 7
    static TBackupProject* CreateNewBackupProject(TKLR_ConnectionType connectionType);
    // The key of a project's password in the secret store
    static QString SecretKey(const TBackupProject& project);

private:
    TBackupProject* ReadProject(TtvXMLNode* node) override;
    void WriteProject(TtvXMLNode* parent, const TBackupProject& project) override;
    QString ProjectSecretKey(const TBackupProject& project) const override { return SecretKey(project); }
};

// The program's manager, made on first use
TBackupProjectManager& BackupProjectManager();
// The program's manager when it was made; nil otherwise (nothing is made)
TBackupProjectManager* AssignedBackupProjectManager();
// Frees it (at the end of the program, and in tests so that the next use reads anew)
void FreeBackupProjectManager();
