// What opens a family module's administration windows: the quick backup of a registered
// database and the data module's slots of the backup and restore runs, statistics, properties,
// validation, shutdown, sweep and restart, the server's users and its log, as templates over a
// module's window record `W`:
//   Registration, Server              the module's registered database and server registration
//   ProcessBackup                     (owner, const TIBBackupProject&) and (owner, const TRestoreProject&)
//   ServerLog, UserManagement         (owner, Server*)
//   DBProperties::ClassExecute        (owner, Registration*, TKLR_Connection*)
//   DatabaseStatistics                (owner, Registration*)
//   DBValidation::Execute             (owner, Registration*)
//   ShutdownDatabase::ClassExecute    (Registration*)
// Included only by the module unit that fills its slots. Main thread only.
#pragma once

#include <memory>

#include <QtWidgets/QApplication>

#include "KPrompter.h"
#include "fEMQuickBackup.h"
#include "fIBSLogin.h"
#include "uBackupProject.h"
#include "uIBManagement.h"
#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uRestoreProject.h"

// Quick backup: the last backup project of the database (by file name, server identifier and
// type), the quick backup dialog, and the backup window for the project it answers
template <class W>
void IBFBackupDatabase(typename W::Registration* database) {
    if (!database) return;
    auto* server = database->FamilyServer();
    TBackupProject* found =
        server ? BackupProjectManager().LastProjectOfDatabase(database->GetDBFile(), database->GetServerID(), server->ServerType) : nullptr;
    TBackupProject* project = TfrmEMQuickBackup::ClassExecute(database, found);
    if (!project) return;
    std::unique_ptr<TBackupProject> made(project == found ? nullptr : project);
    auto* backup = dynamic_cast<TIBBackupProject*>(project);
    if (!backup) return;
    KLR_ShowAsMDIChild(new typename W::ProcessBackup(nullptr, *backup));
}

template <class W, class Slots>
void IBFInstallAdminSlots(Slots& table) {
    using Registration = typename W::Registration;
    using Server = typename W::Server;
    // A service that is to prompt for its login asks the user here
    IBX_SetServiceLoginHandler([](const QString&, QString& userName, QString& password) {
        QString role;
        return TfrmIBSLogin::Execute(userName, password, role, false, QApplication::activeWindow());
    });
    auto guarded = [](auto&& action) {
        try {
            action();
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
        }
    };
    auto window = [](QWidget* w) { KLR_ShowAsMDIChild(w); };
    table.ServerLog = [window](Server* s) { window(new typename W::ServerLog(nullptr, s)); };
    table.UserManager = [](Server* s, QObject*) -> QWidget* {
        // No password kept: the login first; a cancelled one opens nothing
        if (!IBEnsureServerLogin(s)) return nullptr;
        auto* w = new typename W::UserManagement(nullptr, s);
        KLR_ShowAsMDIChild(w);
        return w;
    };
    table.OpenBackupProject = [](Server*, TBackupProject* p) {
        if (auto* b = dynamic_cast<TIBBackupProject*>(p)) KLR_ShowAsMDIChild(new typename W::ProcessBackup(nullptr, *b));
    };
    table.OpenRestoreProject = [](Server*, TRestoreProject* p) {
        if (p) KLR_ShowAsMDIChild(new typename W::ProcessBackup(nullptr, *p));
    };
    table.DatabaseProperties = [guarded](Registration* d) {
        guarded([d] { W::DBProperties::ClassExecute(nullptr, d, nullptr); });
    };
    table.DatabaseSweep = [guarded](Registration* d) { guarded([d] { SweepDatabase(d); }); };
    table.DatabaseStatistics = [window](Registration* d) { window(new typename W::DatabaseStatistics(nullptr, d)); };
    table.DatabaseValidation = [guarded](Registration* d) { guarded([d] { W::DBValidation::Execute(nullptr, d); }); };
    table.DatabaseBackup = [guarded](Registration* d) { guarded([d] { IBFBackupDatabase<W>(d); }); };
    table.DatabaseShutdown = [guarded](Registration* d) { guarded([d] { W::ShutdownDatabase::ClassExecute(d); }); };
    table.DatabaseRestart = [guarded](Registration* d) { guarded([d] { BringDatabaseOnline(d); }); };
    // The navigator's actions work on the current session's registered database
    auto current = [] { return dynamic_cast<Registration*>(KLR_GetCurrentDatabase()); };
    auto session = [] { return dynamic_cast<TKLR_DatabaseSession*>(KLR_GetCurrentSession()); };
    table.NavDatabaseProperties = [guarded, current, session] {
        guarded([&] {
            TKLR_DatabaseSession* s = session();
            if (Registration* d = current()) W::DBProperties::ClassExecute(nullptr, d, s ? s->GetConnection() : nullptr);
        });
    };
    table.NavDatabaseStatistics = [window, current] {
        if (Registration* d = current()) window(new typename W::DatabaseStatistics(nullptr, d));
    };
    table.NavBackup = [guarded, current] { guarded([&] { IBFBackupDatabase<W>(current()); }); };
    table.NavSweep = [guarded, session] { guarded([&] { SweepDatabase(session()); }); };
    table.NavShutdown = [guarded, current] {
        guarded([&] {
            if (Registration* d = current()) W::ShutdownDatabase::ClassExecute(d);
        });
    };
    table.NavRestart = [guarded, current] { guarded([&] { BringDatabaseOnline(current()); }); };
}
