// Restore projects of InterBase and Firebird servers and their manager, which keeps them in
// "restores27.klr" of the per-user "EM" folder.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QStringList>

#include "uBackupProject.h"

class TRestoreDBFile : public TStatedObject {
public:
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& value);
    int StartAtPage() const { return m_startAtPage; }
    void SetStartAtPage(int value);
    int LengthInPages() const { return m_lengthInPages; }
    void SetLengthInPages(int value);

private:
    QString m_fileName;
    int m_startAtPage = 0;
    int m_lengthInPages = 0;
};

class TRestoreProject : public TServiceProject {
public:
    TRestoreProject() = default;
    TRestoreProject(const TRestoreProject& source);
    TServiceProject* Clone() const override { return new TRestoreProject(*this); }
    // Every option, the backup file names and copies of the database files; the project name
    // only when this project has none
    void Assign(const TServiceProject& source) override;
    // Host, server ID, database, user name, password, protocol and verbose output of a backup
    // project, and the names of its backup files (none for a MySQL project)
    void AssignBackupProject(const TBackupProject& project);

    const QString& ProjectName() const { return m_projectName; }
    void SetProjectName(const QString& value);
    const QString& Database() const { return m_database; }
    void SetDatabase(const QString& value);
    const QString& PageSize() const { return m_pageSize; }
    void SetPageSize(const QString& value);
    bool OverWrite() const { return m_overWrite; }
    void SetOverWrite(bool value);
    bool CommitAfterEachTable() const { return m_commitAfterEachTable; }
    void SetCommitAfterEachTable(bool value);
    bool CreateShadowFiles() const { return m_createShadowFiles; }
    void SetCreateShadowFiles(bool value);
    bool DeactivateIndices() const { return m_deactivateIndices; }
    void SetDeactivateIndices(bool value);
    bool ValidityConditions() const { return m_validityConditions; }
    void SetValidityConditions(bool value);
    bool UseAllSpace() const { return m_useAllSpace; }
    void SetUseAllSpace(bool value);

    const QStringList& BackupFiles() const { return m_backupFiles; }
    void AddFile(const QString& name);
    void ClearFiles();

    // Empty texts leave the numbers at 0; other texts that are not numbers raise EConvertError
    TRestoreDBFile* AddDBFile(const QString& name, const QString& startPage, const QString& length);
    TRestoreDBFile* GetDBFile(int index) const;
    int GetDBFileCount() const { return int(m_dbFiles.size()); }
    void DeleteDBFile(int index);
    void DeleteLastDBFile();

    // The switches of gbak: display text (password masked) and argument list. Overwriting is
    // "-r" for InterBase; Firebird reads "-r" as recreate, which refuses an existing database,
    // so Firebird projects get "-rep" (replace).
    std::vector<TGBAKArgument> GetGBAKArguments() const;
    QString GetGBAKSwitches() const { return GBAKSwitchText(GetGBAKArguments()); }
    QStringList GetGBAKArgumentList() const { return GBAKArgumentList(GetGBAKArguments()); }
    TGBAKProcessCommand GetGBAKProcessCommand() const { return GBAKProcessCommand(GetGBAKArguments()); }

private:
    QString m_projectName;
    QString m_database;
    // Empty: the backup's own page size (the server keeps it, as gbak does without -p)
    QString m_pageSize;
    bool m_overWrite = false;
    bool m_commitAfterEachTable = false;
    bool m_createShadowFiles = true;
    bool m_deactivateIndices = false;
    bool m_validityConditions = true;
    bool m_useAllSpace = false;
    QStringList m_backupFiles;
    std::vector<std::unique_ptr<TRestoreDBFile>> m_dbFiles;
};

class IRestoreProjectManagerListener {
public:
    virtual ~IRestoreProjectManagerListener() = default;
    virtual void ProjectAdded(TRestoreProject* project) = 0;
    virtual void ProjectDeleted(TRestoreProject* project) = 0;
};

extern template class TServiceProjectManager<TRestoreProject, IRestoreProjectManagerListener>;

class TRestoreProjectManager : public TServiceProjectManager<TRestoreProject, IRestoreProjectManagerListener> {
public:
    static const QString cFileName;        // "restores27.klr"
    static const QString cLegacyFileName;  // "restores20.klr"

    explicit TRestoreProjectManager(const QString& folder = QString());
    ~TRestoreProjectManager() override;
    TRestoreProjectManager(const TRestoreProjectManager&) = delete;
    TRestoreProjectManager& operator=(const TRestoreProjectManager&) = delete;

    TRestoreProject* GetRestoreProject(int index);

    void DeleteProject(TRestoreProject* project);
    void ModifyProject(TRestoreProject* project);
    // The last project with that server ID and name (regardless of case)
    int IndexOfProject(const QString& serverID, const QString& projectName);

    static QString SecretKey(const TRestoreProject& project);

private:
    TRestoreProject* ReadProject(TtvXMLNode* node) override;
    void WriteProject(TtvXMLNode* parent, const TRestoreProject& project) override;
    QString ProjectSecretKey(const TRestoreProject& project) const override { return SecretKey(project); }
    // Looks the project up again after the listeners were told, which may have changed the list
    void RemoveAt(int index) override;
};

TRestoreProjectManager& RestoreProjectManager();
// The program's manager when it was made; nil otherwise (nothing is made)
TRestoreProjectManager* AssignedRestoreProjectManager();
void FreeRestoreProjectManager();
