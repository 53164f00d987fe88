// What the backup and the restore windows share: the tool bar, the project selector, the
// options page the server's module supplies (GUI factory category 300, 500 for backup and 505
// for restore options) on the tab "Project Details", and the flows of new, save, delete, run and
// "Copy gbak switches to clipboard".
//
// The window's working project is always a private copy (or a new project) owned by the window;
// the stored projects change only through the manager of the derived window, followed by its
// Save. Every question goes through the prompter.
#pragma once

#include <memory>
#include <vector>

#include "fIBSForm.h"
#include "uKLR_Types.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class TfrmIBSBackupRestoreFrame;
class TKLR_ServerRegistration;
class TServiceProject;
struct TSecretsNotStored;

// The texts and numbers that set the two windows apart
struct TEMProjectWindowTexts {
    QString Caption;             // "Backup a Database"
    int HelpContext = 0;
    int FrameID = 0;             // GUI factory identifier of the options frame
    QString DeleteQuestion;      // "Delete backup project "
    QString CancelNewQuestion;   // "Cancel creation of new backup project?"
    QString SaveIdentifier;      // "editor.backup.save"
    QString RunHint;
};

// The frame mode of backup and restore projects for TfrmIBSBackupRestoreFrame::AttachProject
void KLR_InstallServiceProjectClassifier();
// The registration attribute "PROTOCOL" read as a number; 2 (TCP/IP) when missing or not a number
int KLR_RegistrationProtocol(TKLR_ServerRegistration* registration);

class TfrmEMProjectWindow : public TfrmIBSForm {
    Q_OBJECT
public:
    ~TfrmEMProjectWindow() override;

    TKLR_ServerRegistration* Registration() const { return m_registration; }
    TfrmIBSBackupRestoreFrame* OptionsFrame() const { return m_frame; }
    TServiceProject* WorkingProject() const { return m_working.get(); }
    // A new project is being named (the selector is editable)
    bool NamingNewProject() const;

    // Handlers (the actions call them)
    void aNewExecute();
    void aSaveExecute();
    void aDeleteExecute();
    void cbProjectsChange();
    void RunBackupwithinBrisvale1Click();
    void miShowgbakSwitchesClick();
    void GetProjects();
    void GetProjectDetails();
    void EnableControls(bool on);
    // Selects the stored project's entry and treats it as a selection change
    void SelectProject(TServiceProject* stored);

    QToolBar* tbMain;
    QAction* aNew;
    QAction* aSave;
    QAction* aDelete;
    QAction* aRun;
    QToolButton* btnRun;
    QToolButton* btnMoreTools;
    QMenu* mnuMoreTools;
    QAction* miShowgbakSwitches;
    QLabel* lblProject;
    QComboBox* cbProjects;
    QTabWidget* pcMain;
    QWidget* tsProjectDetails;

protected:
    TfrmEMProjectWindow(QWidget* owner, TKLR_ServerRegistration* registration, TEMProjectWindowTexts texts);
    // Asks the module for the options frame and fills the selector; derived constructors call it
    // last. fillFirst: the selector is filled before the project controls are disabled.
    void Open(bool fillFirst);

    // What the derived window's manager and project class answer
    virtual std::vector<TServiceProject*> StoredProjects() = 0;
    virtual TServiceProject* CreateProject() = 0;
    virtual QString ProjectName(TServiceProject* project) = 0;
    virtual void SetProjectName(TServiceProject* project, const QString& name) = 0;
    virtual bool StoredNameExists(const QString& name) = 0;
    virtual void ManagerAdd(TServiceProject* project) = 0;
    virtual void ManagerModify(TServiceProject* project) = 0;
    virtual void ManagerDelete(TServiceProject* stored) = 0;
    // Saves the manager's projects; answers what the secret store did not take of the password of
    // `saved` (nothing for nullptr)
    virtual TSecretsNotStored ManagerSave(TServiceProject* saved) = 0;
    virtual void Run(TServiceProject* project) = 0;
    // Whether the project renders gbak switches, and the switches
    virtual bool HasGBAKSwitches(TServiceProject* project) = 0;
    virtual QString GBAKSwitches(TServiceProject* project) = 0;
    // Backup: the gbak item follows the project; restore: only the registration's type
    virtual bool GBAKFollowsProject() const = 0;

    // A new project not yet saved, or a stored one changed, is not dropped without a question
    void closeEvent(QCloseEvent* e) override;

    // Makes the project the working project, new and not yet named
    void StartNewProject(TServiceProject* project, bool focusSelector);
    void AttachWorking();

private:
    void AddEntry(const QString& name, TServiceProject* stored);
    void SelectFirstOrNone();
    void ShowError(const std::exception& e);

    TKLR_ServerRegistration* m_registration;
    TEMProjectWindowTexts m_texts;
    TfrmIBSBackupRestoreFrame* m_frame = nullptr;
    std::unique_ptr<TServiceProject> m_working;
    bool m_adjusting = false;
};
