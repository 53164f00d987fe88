// What the backup and the restore project managers share: the project file and its secrets, the
// lazily built list of projects, the listeners and saving. A manager supplies how one project is
// read and written, the key of its password and the texts of its file.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Types.h"
#include "uProjectFile.h"

class TtvXMLAttribute;
class TtvXMLFile;
class TtvXMLNode;

// The names and messages that set one manager's file apart
struct TServiceProjectFileTexts {
    QString RootTag;            // "backupprojects"
    QString ProjectKind;        // "Backup project", heads a read error
    QString NotSavedMessage;    // Save's refusal on an unreadable file, the file's error follows
    QString PasswordAttribute;  // the scrambled password field of older files
};

template <class TProject, class TListener>
class TServiceProjectManager {
public:
    virtual ~TServiceProjectManager();
    TServiceProjectManager(const TServiceProjectManager&) = delete;
    TServiceProjectManager& operator=(const TServiceProjectManager&) = delete;

    int GetProjectCount();
    // The document's top-level elements are the children of the answer
    TtvXMLNode* GetProjectNodes();

    void RegisterListener(TListener* listener);
    void UnRegisterListener(TListener* listener);

    // Takes ownership
    void AddProject(TProject* project);
    // The projects stay the manager's
    std::vector<TProject*> ProjectsByServerID(const QString& serverID, TKLR_ConnectionType connectionType);
    std::vector<TProject*> ProjectsByServerHostname(const QString& host, TKLR_ConnectionType connectionType);
    void DeleteProjectsByServerID(const QString& serverID, TKLR_ConnectionType connectionType);
    // Writes the file, then the passwords to the secret store; answers the passwords the store
    // did not take (by ProjectSecretKey), which stay in memory only
    TSecretsNotStored Save();

    // Elements passed over while the list was built, one message each
    const QStringList& ReadErrors() const { return m_readErrors; }
    // True when the file exists but could not be read; Save then refuses
    bool FileUnreadable() const { return m_file.Unreadable(); }
    QString FileError() const { return m_file.Error(); }
    QString FileName() const { return m_file.CurrentPath(); }

protected:
    // Reads the file of the folder ("EM" below the user's data folder when empty)
    TServiceProjectManager(const QString& folder, const QString& fileName, const QString& legacyFileName,
                           TServiceProjectFileTexts texts);

    void CreateProjects();
    TProject* ProjectAt(int index);
    // The password of a project being read: a scrambled one of an older file (which moves to the
    // secret store at the next save), else the store's for a project with a server ID
    void ReadPassword(TProject& project, const TtvXMLAttribute* scrambledField);
    // Tells the listeners and forgets the project's password at the next save
    void NotifyDeleted(TProject* project);
    // Takes the project at the index out of the list, the listeners told first
    virtual void RemoveAt(int index);

    TProjectFile m_file;
    TProjectSecrets m_secrets;
    std::unique_ptr<TtvXMLFile> m_document;
    std::vector<TListener*> m_listeners;
    std::vector<std::unique_ptr<TProject>> m_projects;
    bool m_projectsBuilt = false;
    QStringList m_readErrors;
    QStringList m_removedSecrets;

private:
    virtual TProject* ReadProject(TtvXMLNode* node) = 0;
    virtual void WriteProject(TtvXMLNode* parent, const TProject& project) = 0;
    virtual QString ProjectSecretKey(const TProject& project) const = 0;

    const TServiceProjectFileTexts m_texts;
};
