/*
 * Holds the settings of a gbak restore, turns them into the tool's arguments and keeps a list of
 * such projects in XML. Setters call Changed only for a value that differs; the file list
 * operations call it themselves. ReadProject builds a project from an XML node and WriteProject
 * does the reverse, so the attribute names they share must agree. The manager finds projects by
 * server ID and name, so the stored object it changes or deletes may be another one than the
 * caller passed. One manager serves the program, from the first RestoreProjectManager call until
 * FreeRestoreProjectManager.
 */
#include "uRestoreProject.h"

#include <algorithm>

#include <QtCore/QDebug>

#include "tvXMLParser.h"

namespace {
const char* const kRestoreUnit = "uRestoreProject";

QString RestoreBoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Returns whether the field took a new value, so that a setter given the value it already holds
// stays silent and does not report a change.
template <typename T>
bool RestoreUpdate(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

// Reads decimal text: "" gives 0, "120" gives 120 and "010" gives 10. Text such as "12a", or a
// number too large for an int, throws instead of turning into 0.
int NumberOf(const QString& text) {
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}
}  // namespace

// TRestoreDBFile

void TRestoreDBFile::SetFileName(const QString& value) {
    if (RestoreUpdate(m_fileName, value)) Changed();
}
void TRestoreDBFile::SetStartAtPage(int value) {
    if (RestoreUpdate(m_startAtPage, value)) Changed();
}
void TRestoreDBFile::SetLengthInPages(int value) {
    if (RestoreUpdate(m_lengthInPages, value)) Changed();
}

// TRestoreProject

TRestoreProject::TRestoreProject(const TRestoreProject& source) : TRestoreProject() { Assign(source); }

// The base class copies the shared server and login fields first. A source that is not a restore
// project ends there, with the options and file lists of this one unchanged. The self check
// matters because clearing m_dbFiles further down would otherwise empty the list about to be
// copied.
void TRestoreProject::Assign(const TServiceProject& source) {
    TServiceProject::Assign(source);
    const auto* s = dynamic_cast<const TRestoreProject*>(&source);
    if (!s || s == this) return;
    // A fresh copy has no name and so takes the source's, while a stored project updated through
    // ModifyProject keeps its own.
    if (m_projectName.isEmpty()) SetProjectName(s->ProjectName());
    SetDatabase(s->Database());
    SetPageSize(s->PageSize());
    SetOverWrite(s->OverWrite());
    SetCommitAfterEachTable(s->CommitAfterEachTable());
    SetCreateShadowFiles(s->CreateShadowFiles());
    SetDeactivateIndices(s->DeactivateIndices());
    SetValidityConditions(s->ValidityConditions());
    SetUseAllSpace(s->UseAllSpace());
    // The two lists are replaced without setters, so the Changed call at the end reports them. It
    // runs even when the source holds equal values.
    m_backupFiles = s->BackupFiles();
    m_dbFiles.clear();
    for (const auto& f : s->m_dbFiles) {
        // Each database file is copied into an object of its own, because both projects own their
        // files through unique_ptr and may change or delete them independently.
        auto copy = std::make_unique<TRestoreDBFile>();
        copy->SetFileName(f->FileName());
        copy->SetStartAtPage(f->StartAtPage());
        copy->SetLengthInPages(f->LengthInPages());
        copy->Loaded();
        m_dbFiles.push_back(std::move(copy));
    }
    Changed();
}

// Prepares a restore from a backup: the database that was backed up becomes the target of the
// restore. The project name, the database files and the restore options, such as overwriting and
// page size, keep their values.
void TRestoreProject::AssignBackupProject(const TBackupProject& project) {
    SetHostname(project.Hostname());
    SetServerID(project.ServerID());
    SetDatabase(project.Database());
    SetUsername(project.Username());
    SetPassword(project.Password());
    SetProtocol(project.Protocol());
    SetVerboseOutput(project.VerboseOutput());
    m_backupFiles.clear();
    if (const auto* ib = dynamic_cast<const TIBBackupProject*>(&project))
        for (int i = 0; i < ib->GetFileCount(); ++i) m_backupFiles << ib->GetFile(i)->FileName();
    Changed();
}

void TRestoreProject::SetProjectName(const QString& value) {
    if (RestoreUpdate(m_projectName, value)) Changed();
}
void TRestoreProject::SetDatabase(const QString& value) {
    if (RestoreUpdate(m_database, value)) Changed();
}
void TRestoreProject::SetPageSize(const QString& value) {
    if (RestoreUpdate(m_pageSize, value)) Changed();
}
void TRestoreProject::SetOverWrite(bool value) {
    if (RestoreUpdate(m_overWrite, value)) Changed();
}
void TRestoreProject::SetCommitAfterEachTable(bool value) {
    if (RestoreUpdate(m_commitAfterEachTable, value)) Changed();
}
void TRestoreProject::SetCreateShadowFiles(bool value) {
    if (RestoreUpdate(m_createShadowFiles, value)) Changed();
}
void TRestoreProject::SetDeactivateIndices(bool value) {
    if (RestoreUpdate(m_deactivateIndices, value)) Changed();
}
void TRestoreProject::SetValidityConditions(bool value) {
    if (RestoreUpdate(m_validityConditions, value)) Changed();
}
void TRestoreProject::SetUseAllSpace(bool value) {
    if (RestoreUpdate(m_useAllSpace, value)) Changed();
}

// Names are appended without a check for duplicates, and their order is the order in which gbak
// receives them.
void TRestoreProject::AddFile(const QString& name) {
    m_backupFiles << name;
    Changed();
}

void TRestoreProject::ClearFiles() {
    if (m_backupFiles.isEmpty()) return;
    m_backupFiles.clear();
    Changed();
}

// The numbers are parsed before the file joins the list, so a bad text throws with the project
// unchanged and the new object freed. The project owns the returned object; the pointer survives
// further additions, but not the removal of that file or an Assign to this project.
TRestoreDBFile* TRestoreProject::AddDBFile(const QString& name, const QString& startPage, const QString& length) {
    auto file = std::make_unique<TRestoreDBFile>();
    file->SetFileName(name);
    file->SetStartAtPage(NumberOf(startPage));
    file->SetLengthInPages(NumberOf(length));
    file->Loaded();
    m_dbFiles.push_back(std::move(file));
    Changed();
    return m_dbFiles.back().get();
}

TRestoreDBFile* TRestoreProject::GetDBFile(int index) const {
    if (index < 0 || index >= GetDBFileCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_dbFiles[size_t(index)].get();
}

void TRestoreProject::DeleteDBFile(int index) {
    // Called only for its range check, which throws before erase could get an invalid iterator.
    GetDBFile(index);
    m_dbFiles.erase(m_dbFiles.begin() + index);
    Changed();
}

// Does nothing on an empty list, unlike DeleteDBFile, which throws for an index that does not
// exist.
void TRestoreProject::DeleteLastDBFile() {
    if (m_dbFiles.empty()) return;
    m_dbFiles.pop_back();
    Changed();
}

// Builds the arguments in the order switches, login, backup files, target database, extra database
// files. A new project with a database, one backup file and no login change starts with "-c" and
// "-v", since its verbose output defaults to voScreen and the other options add nothing by
// default.
std::vector<TGBAKArgument> TRestoreProject::GetGBAKArguments() const {
    std::vector<TGBAKArgument> a;
    auto add = [&a](const QString& text, TGBAKArgument::TKind kind = TGBAKArgument::akSwitch) { a.push_back({text, kind}); };
    if (m_overWrite)
        add(ConnectionType() == ctFirebird ? QStringLiteral("-rep") : QStringLiteral("-r"));
    else
        add(QStringLiteral("-c"));
    if (!m_pageSize.isEmpty()) {
        add(QStringLiteral("-p"));
        add(m_pageSize, TGBAKArgument::akName);
    }
    // These two options work in reverse: gbak restores shadows and validity checks unless told
    // otherwise, so a switch is added when the option is off.
    if (!m_createShadowFiles) add(QStringLiteral("-k"));
    if (!m_validityConditions) add(QStringLiteral("-n"));
    if (m_useAllSpace) add(QStringLiteral("-use_"));
    if (VerboseOutput() != voNone) add(QStringLiteral("-v"));
    if (m_commitAfterEachTable) add(QStringLiteral("-o"));
    if (m_deactivateIndices) add(QStringLiteral("-i"));
    AddGBAKLogin(a, Username(), Password());
    for (const QString& f : m_backupFiles) add(f, TGBAKArgument::akName);
    add(m_database, TGBAKArgument::akName);
    // Lengths stand between the names, and the last file gets none. With f1 of 100 pages and f2 of
    // 200, the list ends with database, 100, f1, 100, f2; with f1 alone it ends with database,
    // 100, f1.
    if (!m_dbFiles.empty()) add(QString::number(m_dbFiles.front()->LengthInPages()));
    for (size_t i = 0; i < m_dbFiles.size(); ++i) {
        add(m_dbFiles[i]->FileName(), TGBAKArgument::akName);
        if (i + 1 < m_dbFiles.size()) add(QString::number(m_dbFiles[i]->LengthInPages()));
    }
    return a;
}

// TRestoreProjectManager

const QString TRestoreProjectManager::cFileName = QStringLiteral("restores27.klr");
const QString TRestoreProjectManager::cLegacyFileName = QStringLiteral("restores20.klr");

TRestoreProjectManager::TRestoreProjectManager(const QString& folder)
    : TServiceProjectManager(folder, cFileName, cLegacyFileName,
                             {QStringLiteral("restoreprojects"),
                              QStringLiteral("Restore project"),
                              QStringLiteral("The restore projects are not saved, since their file could not be read. "),
                              QStringLiteral("password")}) {}

TRestoreProjectManager::~TRestoreProjectManager() = default;

// Builds a project from one XML node and hands its ownership to the caller. Until the release at
// the end a unique_ptr holds it, so a missing name or a page number that NumberOf rejects throws
// without leaking the half-read project.
TRestoreProject* TRestoreProjectManager::ReadProject(TtvXMLNode* node) {
    auto attr = [node](const char* name) { return node->AttributeByName(QLatin1String(name)); };
    auto text = [&attr](const char* name) { return TtvXMLAttribute::GetAsString(attr(name)); };
    auto flag = [&attr](const char* name) { return TtvXMLAttribute::GetAsBoolean(attr(name)); };

    if (!attr("name")) throw Exception(QStringLiteral("Restore project has no name."));
    auto project = std::make_unique<TRestoreProject>();
    project->SetProjectName(text("name"));
    project->SetDatabase(text("database"));
    // The type is read before the server, because the lookup by host below needs it.
    const auto type = TKLR_ConnectionType(TtvXMLAttribute::GetAsInteger(attr("servertype")));
    project->SetConnectionType(type);
    // With a server ID the host stays empty, and Hostname finds it from the registration when
    // first asked. Without one, the host comes from the "server" attribute, or is "(local)" when
    // that is absent, and the ID is looked up from type and host. WriteProject stores the ID and
    // no host.
    if (attr("SERVERID")) {
        project->SetServerID(text("SERVERID"));
    } else {
        const QString host = attr("server") ? text("server") : cLocalServer;
        project->SetHostname(host);
        const auto& lookup = ServiceProjectServerLookup().ServerIDByHostAndType;
        if (lookup) project->SetServerID(lookup(type, host));
    }
    project->SetUsername(text("username"));
    // Set beforehand because ProtocolFromString leaves the number alone for text it does not know,
    // which includes the "(local)" that WriteProject stores for a local project.
    int protocol = cProtocolLocal;
    TServiceProject::ProtocolFromString(text("protocol"), protocol);
    project->SetProtocol(protocol);
    project->SetOverWrite(flag("overwrite"));
    project->SetCommitAfterEachTable(flag("commit_per_table"));
    project->SetCreateShadowFiles(flag("create_shadows"));
    project->SetValidityConditions(flag("restore_validity_checks"));
    project->SetUseAllSpace(flag("use_all_space"));
    project->SetDeactivateIndices(flag("deactivate_indices"));
    project->SetPageSize(attr("page_size") ? text("page_size") : QString());
    if (TtvXMLNode* files = node->NodeByTagname(QStringLiteral("backupfiles")))
        for (int i = 0; i < files->GetNodeCount(); ++i)
            project->AddFile(TtvXMLAttribute::GetAsString(files->GetNode(i)->AttributeByName(QStringLiteral("name"))));
    if (TtvXMLNode* files = node->NodeByTagname(QStringLiteral("dbfiles")))
        for (int i = 0; i < files->GetNodeCount(); ++i) {
            TtvXMLNode* f = files->GetNode(i);
            project->AddDBFile(TtvXMLAttribute::GetAsString(f->AttributeByName(QStringLiteral("name"))),
                               TtvXMLAttribute::GetAsString(f->AttributeByName(QStringLiteral("start_at_page"))),
                               TtvXMLAttribute::GetAsString(f->AttributeByName(QStringLiteral("length_in_pages"))));
        }
    ReadPassword(*project, attr("password"));
    project->Loaded();
    return project.release();
}

TRestoreProject* TRestoreProjectManager::GetRestoreProject(int index) { return ProjectAt(index); }

// The index must be valid, as it is not checked here. The object stays alive while the listeners
// are told, unless one of them removes it; the search then compares addresses only and finds
// nothing, so no other project is erased in its place.
void TRestoreProjectManager::RemoveAt(int index) {
    TRestoreProject* stored = m_projects[size_t(index)].get();
    NotifyDeleted(stored);
    const auto it = std::find_if(m_projects.begin(), m_projects.end(), [stored](const auto& p) { return p.get() == stored; });
    if (it != m_projects.end()) m_projects.erase(it);
}

// Removes the stored project with the same server ID and name, and does nothing when there is
// none. If the caller passed the stored object itself, its pointer is dangling afterwards.
void TRestoreProjectManager::DeleteProject(TRestoreProject* project) {
    KLR_ASSERT(project, kRestoreUnit, "DeleteProject without a project");
    const int index = IndexOfProject(project->ServerID(), project->ProjectName());
    if (index >= 0) RemoveAt(index);
}

// Copies the given values into the stored project with the same server ID and name. The stored
// name stays, even in its letter case: "NIGHTLY" updates "Nightly" without renaming it. A project
// whose name has been changed is not found under the new one, and nothing happens.
void TRestoreProjectManager::ModifyProject(TRestoreProject* project) {
    KLR_ASSERT(project, kRestoreUnit, "ModifyProject without a project");
    const int index = IndexOfProject(project->ServerID(), project->ProjectName());
    if (index >= 0) m_projects[size_t(index)]->Assign(*project);
}

int TRestoreProjectManager::IndexOfProject(const QString& serverID, const QString& projectName) {
    CreateProjects();
    // Searching from the end decides between duplicates: if entries 1 and 4 both match, the result
    // is 4. Without a match it is -1, which the callers take as nothing to do.
    for (int i = int(m_projects.size()) - 1; i >= 0; --i) {
        const TRestoreProject& p = *m_projects[size_t(i)];
        if (p.ServerID().compare(serverID, Qt::CaseInsensitive) == 0 &&
            p.ProjectName().compare(projectName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Writes the project as a node with two child lists, giving each node the level of its parent plus
// one. The attribute names are the ones ReadProject asks for, so a renamed attribute has to change
// in both methods.
void TRestoreProjectManager::WriteProject(TtvXMLNode* parent, const TRestoreProject& project) {
    TtvXMLNode* node = parent->AddNode(QStringLiteral("restoreproject"));
    node->SetLevel(parent->Level() + 1);
    auto add = [node](const char* name, const QString& value) { node->AddAttribute(QLatin1String(name), value); };
    add("name", project.ProjectName());
    add("overwrite", RestoreBoolText(project.OverWrite()));
    add("commit_per_table", RestoreBoolText(project.CommitAfterEachTable()));
    add("create_shadows", RestoreBoolText(project.CreateShadowFiles()));
    add("deactivate_indices", RestoreBoolText(project.DeactivateIndices()));
    add("restore_validity_checks", RestoreBoolText(project.ValidityConditions()));
    add("use_all_space", RestoreBoolText(project.UseAllSpace()));
    add("page_size", project.PageSize());
    add("SERVERID", project.ServerID());
    add("servertype", QString::number(int(project.ConnectionType())));
    add("protocol", project.GetProtocolString());
    add("username", project.Username());
    // The password lives in the secret store; the file keeps the field empty
    add("password", QString());
    add("database", project.Database());
    TtvXMLNode* backupFiles = node->AddNode(QStringLiteral("backupfiles"));
    backupFiles->SetLevel(node->Level() + 1);
    for (const QString& f : project.BackupFiles()) {
        // Files without a name are left out here and in the list below, so a project read back can
        // hold fewer files, with the later ones at lower indexes.
        if (f.isEmpty()) continue;
        TtvXMLNode* n = backupFiles->AddNode(QStringLiteral("backupfile"));
        n->SetLevel(backupFiles->Level() + 1);
        n->AddAttribute(QStringLiteral("name"), f);
    }
    TtvXMLNode* dbFiles = node->AddNode(QStringLiteral("dbfiles"));
    dbFiles->SetLevel(node->Level() + 1);
    for (int i = 0; i < project.GetDBFileCount(); ++i) {
        const TRestoreDBFile* f = project.GetDBFile(i);
        if (f->FileName().isEmpty()) continue;
        TtvXMLNode* n = dbFiles->AddNode(QStringLiteral("dbfile"));
        n->SetLevel(dbFiles->Level() + 1);
        n->AddAttribute(QStringLiteral("name"), f->FileName());
        n->AddAttribute(QStringLiteral("start_at_page"), QString::number(f->StartAtPage()));
        n->AddAttribute(QStringLiteral("length_in_pages"), QString::number(f->LengthInPages()));
    }
}

// A project "Nightly" on server ID "A1" has the key "restoreproject/A1/Nightly", so changing
// either value gives another key. Both values go into a single arg call, which keeps a "%2" inside
// the server ID from being replaced by the name.
QString TRestoreProjectManager::SecretKey(const TRestoreProject& project) {
    return QStringLiteral("restoreproject/%1/%2").arg(project.ServerID(), project.ProjectName());
}

namespace {
std::unique_ptr<TRestoreProjectManager>& GlobalRestoreManager() {
    static std::unique_ptr<TRestoreProjectManager> manager;
    return manager;
}
}  // namespace

// Makes the manager on first use, and makes a new one if called after FreeRestoreProjectManager.
// References obtained before that call are no longer valid.
TRestoreProjectManager& RestoreProjectManager() {
    auto& m = GlobalRestoreManager();
    if (!m) m = std::make_unique<TRestoreProjectManager>();
    return *m;
}

void FreeRestoreProjectManager() { GlobalRestoreManager().reset(); }

TRestoreProjectManager* AssignedRestoreProjectManager() { return GlobalRestoreManager().get(); }
