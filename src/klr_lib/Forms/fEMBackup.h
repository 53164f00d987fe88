// The backup window of one registered server: keeps and runs its backup projects. Opened from
// the Enterprise Manager for a server, for one of its stored projects, or for a registered
// database (a new project for it). Running a project is the registration's ProcessBackup.
#pragma once

#include "fEMProjectWindow.h"

class TBackupProject;
class TKLR_AvailableDatabaseConnection;

class TfrmEMBackup : public TfrmEMProjectWindow {
    Q_OBJECT
public:
    TfrmEMBackup(QWidget* owner, TKLR_ServerRegistration* registration);
    // Selects the stored project
    TfrmEMBackup(QWidget* owner, TBackupProject* project, TKLR_ServerRegistration* registration);
    // Starts a new project for the registered database
    TfrmEMBackup(QWidget* owner, TKLR_AvailableDatabaseConnection* database, TKLR_ServerRegistration* registration);

    TBackupProject* WorkingBackupProject() const;
    void CreateNewProjectFromLogin(TKLR_AvailableDatabaseConnection* database);

protected:
    std::vector<TServiceProject*> StoredProjects() override;
    TServiceProject* CreateProject() override;
    QString ProjectName(TServiceProject* project) override;
    void SetProjectName(TServiceProject* project, const QString& name) override;
    bool StoredNameExists(const QString& name) override;
    void ManagerAdd(TServiceProject* project) override;
    void ManagerModify(TServiceProject* project) override;
    void ManagerDelete(TServiceProject* stored) override;
    TSecretsNotStored ManagerSave(TServiceProject* saved) override;
    void Run(TServiceProject* project) override;
    bool HasGBAKSwitches(TServiceProject* project) override;
    QString GBAKSwitches(TServiceProject* project) override;
    bool GBAKFollowsProject() const override { return true; }
};
