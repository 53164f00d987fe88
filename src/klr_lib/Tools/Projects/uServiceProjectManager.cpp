#include "uServiceProjectManager.h"

#include <algorithm>
#include <utility>

#include <QtCore/QDebug>
#include <QtCore/QDir>

#include "KPaths.h"
#include "tvXMLParser.h"
#include "uMangle.h"
#include "uBackupProject.h"
#include "uRestoreProject.h"

template <class TProject, class TListener>
TServiceProjectManager<TProject, TListener>::TServiceProjectManager(const QString& folder, const QString& fileName,
                                                                    const QString& legacyFileName,
                                                                    TServiceProjectFileTexts texts)
    : m_file(folder.isEmpty() ? QDir(KPaths::DataDir()).filePath(QStringLiteral("EM")) : folder, fileName, legacyFileName),
      m_document(std::make_unique<TtvXMLFile>()),
      m_texts(std::move(texts)) {
    m_file.Load(*m_document);
}

template <class TProject, class TListener>
TServiceProjectManager<TProject, TListener>::~TServiceProjectManager() = default;

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::CreateProjects() {
    if (m_projectsBuilt) return;
    if (m_file.Unreadable()) {
        // Nothing was read: the list stays empty and Save refuses
        m_projectsBuilt = true;
        return;
    }
    TtvXMLNode* container = m_document.get();
    if (m_document->Version() == xmlv1) {
        // A declared file holds one element of projects; a declaration alone is what is left of a
        // file cut after its first line. Neither is read nor replaced.
        const int elements = m_document->GetNodeCount();
        if (elements != 1) {
            const QString message =
                elements == 0
                    ? QStringLiteral("The file \"%1\" has no %2 element and is left unchanged.").arg(m_file.LoadedPath(), m_texts.RootTag)
                    : QStringLiteral("The file \"%1\" has %2 elements at its top where one %3 element belongs and is left unchanged.")
                          .arg(m_file.LoadedPath(), QString::number(elements), m_texts.RootTag);
            m_file.SetUnreadable(message);
            throw Exception(message);
        }
        TtvXMLNode* root = m_document->GetNode(0);
        if (root->TagName().toLower() == m_texts.RootTag) container = root;
    }
    m_projectsBuilt = true;
    m_readErrors.clear();
    for (int i = 0; i < container->GetNodeCount(); ++i) {
        TtvXMLNode* node = container->GetNode(i);
        try {
            m_projects.emplace_back(ReadProject(node));
        } catch (const Exception& e) {
            const QString name = TtvXMLAttribute::GetAsString(node->AttributeByName(QStringLiteral("name")));
            m_readErrors << QStringLiteral("%1 %2 (element %3) is left out: %4")
                                .arg(m_texts.ProjectKind)
                                .arg(name.isEmpty() ? QStringLiteral("without a name") : QStringLiteral("\"%1\"").arg(name))
                                .arg(i + 1)
                                .arg(e.Message());
            qWarning().noquote() << m_readErrors.back();
        }
    }
}

template <class TProject, class TListener>
int TServiceProjectManager<TProject, TListener>::GetProjectCount() {
    CreateProjects();
    return int(m_projects.size());
}

template <class TProject, class TListener>
TProject* TServiceProjectManager<TProject, TListener>::ProjectAt(int index) {
    CreateProjects();
    if (index < 0 || index >= int(m_projects.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_projects[size_t(index)].get();
}

template <class TProject, class TListener>
TtvXMLNode* TServiceProjectManager<TProject, TListener>::GetProjectNodes() {
    return m_document.get();
}

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::RegisterListener(TListener* listener) {
    m_listeners.push_back(listener);
}

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::UnRegisterListener(TListener* listener) {
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::AddProject(TProject* project) {
    std::unique_ptr<TProject> owned(project);
    const bool notify = m_projectsBuilt;
    CreateProjects();
    m_projects.push_back(std::move(owned));
    if (!notify) return;
    const auto listeners = m_listeners;
    for (auto* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->ProjectAdded(project);
}

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::ReadPassword(TProject& project, const TtvXMLAttribute* scrambledField) {
    const QByteArray scrambled = scrambledField ? scrambledField->GetAsBytes() : QByteArray();
    if (!scrambled.isEmpty())
        project.SetPassword(QString::fromLatin1(UnmangleString(scrambled)));
    else if (!project.ServerID().isEmpty())
        project.SetPassword(m_secrets.Read(ProjectSecretKey(project)));
}

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::NotifyDeleted(TProject* project) {
    const auto listeners = m_listeners;
    for (auto* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->ProjectDeleted(project);
    if (!project->ServerID().isEmpty()) m_removedSecrets << ProjectSecretKey(*project);
}

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::RemoveAt(int index) {
    NotifyDeleted(m_projects[size_t(index)].get());
    m_projects.erase(m_projects.begin() + index);
}

template <class TProject, class TListener>
std::vector<TProject*> TServiceProjectManager<TProject, TListener>::ProjectsByServerID(const QString& serverID,
                                                                                      TKLR_ConnectionType connectionType) {
    CreateProjects();
    std::vector<TProject*> list;
    for (const auto& p : m_projects)
        if (p->ServerID().compare(serverID, Qt::CaseInsensitive) == 0 && p->ConnectionType() == connectionType)
            list.push_back(p.get());
    return list;
}

template <class TProject, class TListener>
std::vector<TProject*> TServiceProjectManager<TProject, TListener>::ProjectsByServerHostname(
    const QString& host, TKLR_ConnectionType connectionType) {
    CreateProjects();
    std::vector<TProject*> list;
    for (const auto& p : m_projects)
        if (p->ConnectionType() == connectionType && p->Hostname().compare(host, Qt::CaseInsensitive) == 0)
            list.push_back(p.get());
    return list;
}

template <class TProject, class TListener>
void TServiceProjectManager<TProject, TListener>::DeleteProjectsByServerID(const QString& serverID,
                                                                         TKLR_ConnectionType connectionType) {
    CreateProjects();
    for (int i = int(m_projects.size()) - 1; i >= 0; --i) {
        if (i >= int(m_projects.size())) continue;
        const TProject& p = *m_projects[size_t(i)];
        if (p.ServerID().compare(serverID, Qt::CaseInsensitive) == 0 && p.ConnectionType() == connectionType) RemoveAt(i);
    }
    Save();
}

template <class TProject, class TListener>
TSecretsNotStored TServiceProjectManager<TProject, TListener>::Save() {
    CreateProjects();
    if (m_file.Unreadable()) throw EProjectFileError(m_texts.NotSavedMessage + m_file.Error());
    TtvXMLFile document;
    TtvXMLNode* root = document.AddNode(m_texts.RootTag);
    QStringList written;
    for (const auto& p : m_projects) {
        if (p->ServerID().isEmpty()) continue;
        WriteProject(root, *p);
        written << ProjectSecretKey(*p);
    }
    m_file.Save(document);
    // The passwords go to the secret store once the file holds the projects
    m_secrets.TakeNotStored();
    bool stored = true;
    for (const auto& p : m_projects)
        if (!p->ServerID().isEmpty() && !m_secrets.Store(ProjectSecretKey(*p), p->Password())) stored = false;
    // The copy of the previous file keeps an older scrambled password only while the secret
    // store has not taken it
    if (stored && !m_file.EmptyInBackup({m_texts.PasswordAttribute}))
        qWarning().noquote() << "The copy" << m_file.BackupPath() << "still holds a scrambled password field";
    for (const QString& key : std::as_const(m_removedSecrets))
        if (!written.contains(key)) m_secrets.Remove(key);
    m_removedSecrets.clear();
    // The manager's document now holds what the file holds
    m_document->Clear();
    m_document->LoadFromBytes(document.SaveToBytes());
    return m_secrets.TakeNotStored();
}

template class TServiceProjectManager<TBackupProject, IBackupProjectManagerListener>;
template class TServiceProjectManager<TRestoreProject, IRestoreProjectManagerListener>;
