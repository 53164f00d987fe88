/*
 * Shows the backup options page in a modal dialog for a single backup project and returns that
 * project once the user confirms. Execute() either takes the caller's project or builds one from
 * the database and its server registration, attaches it to the frame, runs the dialog and detaches
 * it again. The frame edits the project in place, without a working copy.
 */
#include "fEMQuickBackup.h"

#include <memory>

#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fEMProjectWindow.h"
#include "fIBSBackupRestoreFrame.h"
#include "uBackupProject.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"

// "C:\db\emp.fdb" has its last dot after the last separator and becomes "C:\db\emp.bak". In
// "C:\data.v2\emp" the dot comes before the last separator, so the name is kept whole and gives
// "C:\data.v2\emp.bak". The colon counts as a separator too, which covers "server:alias". With
// neither dot nor separator both positions are -1 and the extension is simply appended.
QString KLR_QuickBackupFileName(const QString& fullDatabaseName) {
    // only the file part's extension changes; a dot in a folder name is no extension
    const int slash = std::max(fullDatabaseName.lastIndexOf(QLatin1Char('/')),
                               std::max(fullDatabaseName.lastIndexOf(QLatin1Char('\\')),
                                        fullDatabaseName.lastIndexOf(QLatin1Char(':'))));
    const int dot = fullDatabaseName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? fullDatabaseName.left(dot) : fullDatabaseName;
    return base + QStringLiteral(".bak");
}

TfrmEMQuickBackup::TfrmEMQuickBackup(QWidget* parent) : TfrmIBSPropertySheet(parent) {
    setObjectName(QStringLiteral("frmEMQuickBackup"));
    setWindowTitle(tr("Backup Database"));
    lblTitle->setText(tr("Backup Database"));
    lblSubTitle->setText(tr("Adjust the options below and click \"OK\" to create a backup of your database"));
    setProperty("HelpContext", 2100);
    // Execute() adds the options page through pnlBody->layout(), so a layout must exist by then.
    if (!pnlBody->layout()) new QVBoxLayout(pnlBody);
    KLR_InstallServiceProjectClassifier();
}

void TfrmEMQuickBackup::closeEvent(QCloseEvent* e) {
    hide();
    e->accept();
}

// The returned project does not belong to the dialog, so it stays valid after the dialog is freed
// here.
TBackupProject* TfrmEMQuickBackup::ClassExecute(TKLR_AvailableDatabaseConnection* database, TBackupProject* project) {
    KModalDialog<TfrmEMQuickBackup> dialog(KLR_CreateForm<TfrmEMQuickBackup>(nullptr));
    return dialog->Execute(database, project);
}

TBackupProject* TfrmEMQuickBackup::Execute(TKLR_AvailableDatabaseConnection* database, TBackupProject* project) {
    if (!database) throw Exception(QStringLiteral("A quick backup needs a registered database."));
    TKLR_ServerRegistration* registration = database->GetServerRegistration();
    if (!registration) throw Exception(QStringLiteral("The registered database belongs to no server registration."));
    // 1. the project
    std::unique_ptr<TBackupProject> made;
    if (!project) {
        made.reset(TBackupProjectManager::CreateNewBackupProject(registration->ServerType));
        made->New();
        const QString fullName = database->GetFullDatabaseName();
        made->SetDatabase(fullName);
        made->SetServerID(registration->ID);
        // the database's login, the server's where the database keeps none
        QString user = database->GetExtAttribute(QStringLiteral("UserName"));
        QString password = database->GetExtAttribute(QStringLiteral("Password"));
        // User name and password are replaced together, so a login never pairs the server's user
        // with the database's password. A database with a user name but no password keeps its
        // empty password.
        if (user.isEmpty()) {
            user = registration->UserName;
            password = registration->Password;
        }
        made->SetUsername(user);
        made->SetPassword(password);
        made->SetProtocol(KLR_RegistrationProtocol(registration));
        // Only projects of this class receive a preset file; for others the file list is left
        // alone.
        if (auto* ib = dynamic_cast<TIBBackupProject*>(made.get()))
            ib->AddFile(KLR_QuickBackupFileName(fullName), QStringLiteral("2000M"));
        project = made.get();
    }
    // 2. the options page
    if (!m_frame) {
        QWidget* w = KLR_GetGUIComponent(pnlBody, registration->ServerType, GUICategory::Management,
                                         GUIManagement::BackupOptions);
        m_frame = qobject_cast<TfrmIBSBackupRestoreFrame*>(w);
        if (!m_frame) {
            const QString what = w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("no options page");
            delete w;
            throw Exception(QStringLiteral("The server module answered %1 for the backup options (GUI factory 300/500); "
                                           "a backup and restore options frame (TfrmIBSBackupRestoreFrame) was expected.")
                                .arg(what));
        }
        pnlBody->layout()->addWidget(m_frame);
        m_frame->SetRegistration(registration);
        if (!m_frame->Constructed()) m_frame->AfterConstruction();
    }
    m_frame->AttachProject(project);
    m_frame->EnableGUI();
    m_frame->ShowDetails();
    // 3.
    const int result = Prompter().ExecDialog(*this);
    // Detached before either return: on cancel the project may be freed next, and on success it
    // leaves with the caller while the frame still exists.
    if (m_frame) m_frame->AttachProject(nullptr);
    if (result != mrOk) return nullptr;  // a project made here goes with `made`
    // Ownership of a project made here passes to the caller, who must free it. For a project
    // handed in, made is empty and this does nothing.
    made.release();
    return project;
}
