/*
 * Fits the general project window to backup projects: its overrides hand each request on to the
 * backup project manager or to the server registration. Listing and name lookup are bound to the
 * registration's ID and server type, and new projects are made for that type. The constructors for
 * a project or a database first run the plain one, so the window is already open when they select
 * or start a project.
 */
#include "fEMBackup.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>

#include "fIBSBackupRestoreFrame.h"
#include "uBackupProject.h"
#include "uKLR_GUI.h"

namespace {

TEMProjectWindowTexts BackupTexts() {
    TEMProjectWindowTexts t;
    t.Caption = QStringLiteral("Backup a Database");
    t.HelpContext = 2100;
    t.FrameID = GUIManagement::BackupOptions;
    t.DeleteQuestion = QStringLiteral("Delete backup project ");
    t.CancelNewQuestion = QStringLiteral("Cancel creation of new backup project?");
    t.SaveIdentifier = QStringLiteral("editor.backup.save");
    t.RunHint = QStringLiteral("Execute Backup Project");
    return t;
}

// Unchecked cast: the window may only be given backup projects, as StoredProjects and
// CreateProject supply them. Null stays null.
TBackupProject* AsBackup(TServiceProject* p) { return static_cast<TBackupProject*>(p); }

}  // namespace

TfrmEMBackup::TfrmEMBackup(QWidget* owner, TKLR_ServerRegistration* registration)
    : TfrmEMProjectWindow(owner, registration, BackupTexts()) {
    setObjectName(QStringLiteral("frmEMBackup"));
    // Called in this body and not left to the base constructor, where virtual calls would not yet
    // reach the overrides of this class.
    Open(false);
}

TfrmEMBackup::TfrmEMBackup(QWidget* owner, TBackupProject* project, TKLR_ServerRegistration* registration)
    : TfrmEMBackup(owner, registration) {
    SelectProject(project);
}

TfrmEMBackup::TfrmEMBackup(QWidget* owner, TKLR_AvailableDatabaseConnection* database,
                           TKLR_ServerRegistration* registration)
    : TfrmEMBackup(owner, registration) {
    CreateNewProjectFromLogin(database);
}

TBackupProject* TfrmEMBackup::WorkingBackupProject() const { return AsBackup(WorkingProject()); }

void TfrmEMBackup::CreateNewProjectFromLogin(TKLR_AvailableDatabaseConnection* database) {
    TBackupProject* project = TBackupProjectManager::CreateNewBackupProject(Registration()->ServerType);
    // The project takes the database's name before the window receives it.
    project->SetProjectName(database->GetName());
    StartNewProject(project, false);
}

std::vector<TServiceProject*> TfrmEMBackup::StoredProjects() {
    std::vector<TServiceProject*> result;
    // The pointers are copied one by one because a vector of the derived type does not convert;
    // the projects themselves are not copied.
    for (TBackupProject* p : BackupProjectManager().ProjectsByServerID(Registration()->ID, Registration()->ServerType))
        result.push_back(p);
    return result;
}

TServiceProject* TfrmEMBackup::CreateProject() {
    return TBackupProjectManager::CreateNewBackupProject(Registration()->ServerType);
}

QString TfrmEMBackup::ProjectName(TServiceProject* project) { return AsBackup(project)->ProjectName(); }

void TfrmEMBackup::SetProjectName(TServiceProject* project, const QString& name) {
    AsBackup(project)->SetProjectName(name);
}

bool TfrmEMBackup::StoredNameExists(const QString& name) {
    // Index 0 is a hit too. The same name under another server does not count.
    return BackupProjectManager().IndexOfProject(name, Registration()->ID, Registration()->ServerType) >= 0;
}

void TfrmEMBackup::ManagerAdd(TServiceProject* project) { BackupProjectManager().AddProject(AsBackup(project)); }
void TfrmEMBackup::ManagerModify(TServiceProject* project) { BackupProjectManager().ModifyProject(AsBackup(project)); }
void TfrmEMBackup::ManagerDelete(TServiceProject* stored) { BackupProjectManager().DeleteProject(AsBackup(stored)); }
TSecretsNotStored TfrmEMBackup::ManagerSave(TServiceProject* saved) {
    // Save covers the manager's whole list, while the answer is narrowed to the secrets of
    // `saved`; with null it is empty, whatever else was not stored.
    const TSecretsNotStored notStored = BackupProjectManager().Save();
    return saved ? notStored.For(TBackupProjectManager::SecretKey(*AsBackup(saved))) : TSecretsNotStored();
}

void TfrmEMBackup::Run(TServiceProject* project) { Registration()->ProcessBackup(AsBackup(project)); }

// False for null and for any project that is not a TIBBackupProject; GBAKSwitches then gives an
// empty text.
bool TfrmEMBackup::HasGBAKSwitches(TServiceProject* project) { return dynamic_cast<TIBBackupProject*>(project); }

QString TfrmEMBackup::GBAKSwitches(TServiceProject* project) {
    auto* ib = dynamic_cast<TIBBackupProject*>(project);
    return ib ? ib->GetGBAKSwitches() : QString();
}
