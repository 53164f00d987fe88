// The restore window of one registered server: keeps and runs its restore projects. Running a
// project is the registration's ProcessRestore.
#pragma once

#include "fEMProjectWindow.h"

class TRestoreProject;

class TfrmEMRestore : public TfrmEMProjectWindow {
    Q_OBJECT
public:
    TfrmEMRestore(QWidget* owner, TKLR_ServerRegistration* registration);
    // Selects the stored project
    TfrmEMRestore(QWidget* owner, TRestoreProject* project, TKLR_ServerRegistration* registration);

    TRestoreProject* WorkingRestoreProject() const;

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
    bool GBAKFollowsProject() const override { return false; }
};
