/*
 * Connects the node actions and the navigator's maintenance nodes to the backup, table analysis
 * and table check windows. MY_InstallMaintenanceSlots fills the slots with lambdas, which find the
 * database or current session and open the window as an MDI child. Both backup slots go through
 * GuardedBackup, where exceptions become a message box.
 */
#include "uMySQLAdminSlots.h"

#include <memory>

#include "KPrompter.h"
#include "uMySQLNodeActions.h"
#include "fEMQuickBackup.h"
#include "fMySQLManTableAnalysis.h"
#include "fMySQLManTableCheck.h"
#include "fMySQLProcessBackup.h"
#include "uBackupProject.h"
#include "uKLR_DBSession.h"
#include "uModuleManager.h"
#include "uMySQLServerRegistration.h"

void BackupDatabase(TAvailableDatabase* database) {
    if (!database) return;
    TMySQLServerRegistration* server = database->MySQLServer();
    // Without a MySQL registration no stored project is looked up, and the dialog starts with
    // null.
    TBackupProject* found =
        server ? BackupProjectManager().LastProjectOfDatabase(database->DatabaseName, database->GetServerID(), server->ServerType) : nullptr;
    TBackupProject* project = TfrmEMQuickBackup::ClassExecute(database, found);
    // No project from the dialog ends the backup here.
    if (!project) return;
    // A project made for this run only goes once the window took its copy
    std::unique_ptr<TBackupProject> made(project == found ? nullptr : project);
    auto* backup = dynamic_cast<TMySQLBackupProject*>(project);
    if (!backup) return;
    KLR_ShowAsMDIChild(new TfrmMySQLProcessBackup(nullptr, *backup));
}

namespace {

TMySQLDatabaseSession* CurrentMySQLSession() { return dynamic_cast<TMySQLDatabaseSession*>(KLR_GetCurrentSession()); }

// W needs a constructor taking owner, schema and connection. Without a MySQL session, a default
// schema or a connection nothing opens.
template <class W>
void OpenTablesWindow() {
    TMySQLDatabaseSession* session = CurrentMySQLSession();
    if (!session) return;
    try {
        IKLR_Schema* schema = session->GetDefaultSchema();
        if (schema && session->GetConnection()) KLR_ShowAsMDIChild(new W(nullptr, schema, session->GetConnection()));
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}

// BackupDatabase lets exceptions through, such as the window's refusal of a project without a
// backup folder.
void GuardedBackup(TAvailableDatabase* database) {
    try {
        BackupDatabase(database);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}

}  // namespace

void MY_InstallMaintenanceSlots(TMySQLNodeActions* dm) {
    dm->Slots.OpenBackupProject = [](TMySQLServerRegistration*, TBackupProject* project) {
        if (auto* my = dynamic_cast<TMySQLBackupProject*>(project)) KLR_ShowAsMDIChild(new TfrmMySQLProcessBackup(nullptr, *my));
    };
    dm->Slots.DatabaseBackup = [](TAvailableDatabase* d) { GuardedBackup(d); };
    dm->Slots.NavTableAnalysis = [] { OpenTablesWindow<TfrmMySQLManTableAnalysis>(); };
    dm->Slots.NavTableCheck = [] { OpenTablesWindow<TfrmMySQLManTableCheck>(); };
    dm->Slots.NavBackup = [] {
        if (TMySQLDatabaseSession* session = CurrentMySQLSession()) GuardedBackup(session->Database());
    };
}
