/*
 * Binds the shared project window to restore projects: the virtual hooks forward to the global
 * restore project manager, the registration or the project itself. The base class drives the flow
 * and calls these hooks, passing projects as the common base type, which are cast back here.
 */
#include "fEMRestore.h"

#include "uKLR_GUI.h"
#include "uRestoreProject.h"

namespace {

TEMProjectWindowTexts RestoreTexts() {
    TEMProjectWindowTexts t;
    t.Caption = QStringLiteral("Restore a Database");
    t.HelpContext = 5700;
    t.FrameID = GUIManagement::RestoreOptions;
    t.DeleteQuestion = QStringLiteral("Delete restore project ");
    t.CancelNewQuestion = QStringLiteral("Cancel creation of new restore project?");
    t.SaveIdentifier = QStringLiteral("editor.restore.save");
    t.RunHint = QStringLiteral("Run");
    return t;
}

// The cast is unchecked. It holds because the projects the window handles come from
// CreateProject() or StoredProjects(), and both yield TRestoreProject objects. A null pointer
// stays null.
TRestoreProject* AsRestore(TServiceProject* p) { return static_cast<TRestoreProject*>(p); }

}  // namespace

TfrmEMRestore::TfrmEMRestore(QWidget* owner, TKLR_ServerRegistration* registration)
    : TfrmEMProjectWindow(owner, registration, RestoreTexts()) {
    setObjectName(QStringLiteral("frmEMRestore"));
    // Called here rather than in the base constructor, as it needs this class's StoredProjects().
    Open(true);
}

// The delegated constructor has already filled the selector, so the entry can be found. A project
// that is not listed for this server leaves the window with nothing selected.
TfrmEMRestore::TfrmEMRestore(QWidget* owner, TRestoreProject* project, TKLR_ServerRegistration* registration)
    : TfrmEMRestore(owner, registration) {
    SelectProject(project);
}

TRestoreProject* TfrmEMRestore::WorkingRestoreProject() const { return AsRestore(WorkingProject()); }

std::vector<TServiceProject*> TfrmEMRestore::StoredProjects() {
    std::vector<TServiceProject*> result;
    for (TRestoreProject* p : RestoreProjectManager().ProjectsByServerID(Registration()->ID, Registration()->ServerType))
        result.push_back(p);
    return result;
}

// The caller takes ownership; the base window puts the result into its working project.
TServiceProject* TfrmEMRestore::CreateProject() {
    // the connection type decides the server's switches (Firebird replaces with "-rep")
    auto* project = new TRestoreProject;
    project->SetConnectionType(Registration()->ServerType);
    return project;
}

QString TfrmEMRestore::ProjectName(TServiceProject* project) { return AsRestore(project)->ProjectName(); }

void TfrmEMRestore::SetProjectName(TServiceProject* project, const QString& name) {
    AsRestore(project)->SetProjectName(name);
}

// The lookup is limited to this server's ID, so the same name may exist under another server.
bool TfrmEMRestore::StoredNameExists(const QString& name) {
    return RestoreProjectManager().IndexOfProject(Registration()->ID, name) >= 0;
}

void TfrmEMRestore::ManagerAdd(TServiceProject* project) { RestoreProjectManager().AddProject(AsRestore(project)); }
void TfrmEMRestore::ManagerModify(TServiceProject* project) { RestoreProjectManager().ModifyProject(AsRestore(project)); }
void TfrmEMRestore::ManagerDelete(TServiceProject* stored) { RestoreProjectManager().DeleteProject(AsRestore(stored)); }
// Save() covers the manager's projects as a whole, so its answer is narrowed to the key of the one
// just saved. After a deletion there is no such project and the result is empty.
TSecretsNotStored TfrmEMRestore::ManagerSave(TServiceProject* saved) {
    const TSecretsNotStored notStored = RestoreProjectManager().Save();
    return saved ? notStored.For(TRestoreProjectManager::SecretKey(*AsRestore(saved))) : TSecretsNotStored();
}

void TfrmEMRestore::Run(TServiceProject* project) { Registration()->ProcessRestore(AsRestore(project)); }

// Depends on the server type alone and not on the project's content, which fits
// GBAKFollowsProject() being false for this window.
bool TfrmEMRestore::HasGBAKSwitches(TServiceProject* project) {
    const TKLR_ConnectionType type = Registration()->ServerType;
    return project && (type == ctInterBase || type == ctFirebird);
}

QString TfrmEMRestore::GBAKSwitches(TServiceProject* project) { return AsRestore(project)->GetGBAKSwitches(); }
