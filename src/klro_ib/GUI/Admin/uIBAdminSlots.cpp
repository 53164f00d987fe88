#include "uIBAdminSlots.h"

#include <memory>

#include <QtWidgets/QApplication>

#include "KPrompter.h"
#include "fEMQuickBackup.h"
#include "fIBDBProperties.h"
#include "fIBDBValidation.h"
#include "fIBDatabaseStatistics.h"
#include "fIBProcessBackup.h"
#include "fIBSLogin.h"
#include "fIBServerLog.h"
#include "fIBShutdownDatabase.h"
#include "fIBUserManagement.h"
#include "uBackupProject.h"
#include "uIBDatabaseRegistration.h"
#include "uIBManagement.h"
#include "uIBServerRegistration.h"
#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uRestoreProject.h"

void BackupDatabase(TDatabaseRegistration* database) {
    if (!database) return;
    TIBServerRegistration* server = database->GetIBServer();
    TBackupProjectManager& manager = BackupProjectManager();
    TBackupProject* found = nullptr;
    for (int i = 0; i < manager.GetProjectCount(); ++i) {
        TBackupProject* p = manager.GetBackupProject(i);
        if (p->Database().compare(database->GetDBFile(), Qt::CaseInsensitive) == 0 &&
            p->ServerID().compare(database->GetServerID(), Qt::CaseInsensitive) == 0 && server &&
            p->ConnectionType() == server->ServerType)
            found = p;
    }
    TBackupProject* project = TfrmEMQuickBackup::ClassExecute(database, found);
    if (!project) return;
    std::unique_ptr<TBackupProject> made(project == found ? nullptr : project);
    auto* ib = dynamic_cast<TIBBackupProject*>(project);
    if (!ib) return;
    KLR_ShowAsMDIChild(new TfrmIBProcessBackup(nullptr, *ib));
}


void IBInstallAdminSlots(TIBNodeActions::TSlots& table) {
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
    table.ServerLog = [window](TIBServerRegistration* s) { window(new TfrmIBServerLog(nullptr, s)); };
    table.UserManager = [](TIBServerRegistration* s, QObject*) -> QWidget* {
        auto* w = new TfrmIBUserManagement(nullptr, s);
        KLR_ShowAsMDIChild(w);
        return w;
    };
    table.OpenBackupProject = [](TIBServerRegistration*, TBackupProject* p) {
        if (auto* ib = dynamic_cast<TIBBackupProject*>(p)) KLR_ShowAsMDIChild(new TfrmIBProcessBackup(nullptr, *ib));
    };
    table.OpenRestoreProject = [](TIBServerRegistration*, TRestoreProject* p) {
        if (p) KLR_ShowAsMDIChild(new TfrmIBProcessBackup(nullptr, *p));
    };
    table.DatabaseProperties = [guarded](TDatabaseRegistration* d) {
        guarded([d] { TfrmIBDBProperties::ClassExecute(nullptr, d, nullptr); });
    };
    table.DatabaseSweep = [guarded](TDatabaseRegistration* d) { guarded([d] { SweepDatabase(d); }); };
    table.DatabaseStatistics = [window](TDatabaseRegistration* d) { window(new TfrmIBDatabaseStatistics(nullptr, d)); };
    table.DatabaseValidation = [guarded](TDatabaseRegistration* d) {
        guarded([d] { TfrmIBDBValidation::Execute(nullptr, d); });
    };
    table.DatabaseBackup = [guarded](TDatabaseRegistration* d) { guarded([d] { BackupDatabase(d); }); };
    table.DatabaseShutdown = [guarded](TDatabaseRegistration* d) {
        guarded([d] { TfrmIBShutdownDatabase::ClassExecute(d); });
    };
    table.DatabaseRestart = [guarded](TDatabaseRegistration* d) { guarded([d] { BringDatabaseOnline(d); }); };
    // The navigator's actions work on the current session's registered database
    auto current = [] { return dynamic_cast<TDatabaseRegistration*>(KLR_GetCurrentDatabase()); };
    auto session = [] { return dynamic_cast<TKLR_DatabaseSession*>(KLR_GetCurrentSession()); };
    table.NavDatabaseProperties = [guarded, current, session] {
        guarded([&] {
            TKLR_DatabaseSession* s = session();
            if (TDatabaseRegistration* d = current()) TfrmIBDBProperties::ClassExecute(nullptr, d, s ? s->GetConnection() : nullptr);
        });
    };
    table.NavDatabaseStatistics = [window, current] {
        if (TDatabaseRegistration* d = current()) window(new TfrmIBDatabaseStatistics(nullptr, d));
    };
    table.NavBackup = [guarded, current] { guarded([&] { BackupDatabase(current()); }); };
    table.NavSweep = [guarded, session] { guarded([&] { SweepDatabase(session()); }); };
    table.NavShutdown = [guarded, current] {
        guarded([&] {
            if (TDatabaseRegistration* d = current()) TfrmIBShutdownDatabase::ClassExecute(d);
        });
    };
    table.NavRestart = [guarded, current] { guarded([&] { BringDatabaseOnline(current()); }); };
}
