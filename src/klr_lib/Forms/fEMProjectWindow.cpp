/*
 * Keeps a tool bar, a project selector and an options frame in step with one working project,
 * while derived classes supply the project type and its manager through virtual methods. Open()
 * puts the frame in place and fills the selector; from then on a selection change clones the
 * stored project into m_working, the frame edits that clone, and saving hands it to the manager.
 * The selector's editable state doubles as the mode flag: editable means a new project is being
 * named, otherwise its entries are stored projects. m_adjusting mutes the selector's signals while
 * code changes it, and the frame is detached before m_working is replaced or freed.
 */
#include "fEMProjectWindow.h"

#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "fIBSBackupRestoreFrame.h"
#include "uBackupProject.h"
#include "uDSAMessage.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uProjectFile.h"
#include "uRestoreProject.h"

namespace {

// A null project fails both casts and so also comes out as fmUnknown.
TFrameMode ClassifyServiceProject(TObject* project) {
    if (dynamic_cast<TBackupProject*>(project)) return fmBackup;
    if (dynamic_cast<TRestoreProject*>(project)) return fmRestore;
    return fmUnknown;
}

// An entry carries the stored project's address as a plain integer and does not own it, so an
// entry must not outlive its project. Index -1, the selector's "nothing selected", gives nullptr.
TServiceProject* EntryProject(QComboBox* box, int index) {
    if (index < 0) return nullptr;
    return reinterpret_cast<TServiceProject*>(box->itemData(index).value<quintptr>());
}

}  // namespace

void KLR_InstallServiceProjectClassifier() { TfrmIBSBackupRestoreFrame::SetProjectClassifier(ClassifyServiceProject); }

// " 1 " is trimmed and gives 1, while an empty or non-numeric value fails toInt and gives
// cProtocolTCPIP. The number is not checked against a range.
int KLR_RegistrationProtocol(TKLR_ServerRegistration* registration) {
    if (!registration) return cProtocolTCPIP;
    bool ok = false;
    const int value = registration->Attributes.Values(QStringLiteral("PROTOCOL")).trimmed().toInt(&ok);
    return ok ? value : cProtocolTCPIP;
}

TfrmEMProjectWindow::TfrmEMProjectWindow(QWidget* owner, TKLR_ServerRegistration* registration,
                                         TEMProjectWindowTexts texts)
    : TfrmIBSForm(owner, Qt::Window), m_registration(registration), m_texts(std::move(texts)) {
    // The registration is held as a bare pointer and used by later handlers, so it has to outlive
    // the window.
    if (!m_registration) throw Exception(QStringLiteral("A backup or restore window needs a server registration."));
    KLR_InstallServiceProjectClassifier();
    // An accepted close deletes the window, so it must be created on the heap, and a pointer to it
    // kept elsewhere dangles after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_texts.Caption);
    setProperty("HelpContext", m_texts.HelpContext);
    resize(620, 460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    aNew = new QAction(tr("New"), this);
    aNew->setObjectName(QStringLiteral("aNew"));
    aNew->setToolTip(tr("New Backup Project"));
    aNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    aSave = new QAction(tr("Save"), this);
    aSave->setObjectName(QStringLiteral("aSave"));
    aSave->setToolTip(tr("Save Setting"));
    aSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    aDelete = new QAction(tr("Delete Backup Project"), this);
    aDelete->setObjectName(QStringLiteral("aDelete"));
    aDelete->setToolTip(tr("Delete Backup Project"));
    aDelete->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    aRun = new QAction(tr("Run"), this);
    aRun->setObjectName(QStringLiteral("aRun"));
    aRun->setToolTip(m_texts.RunHint);
    tbMain->addAction(aNew);
    tbMain->addAction(aSave);
    tbMain->addAction(aDelete);
    tbMain->addSeparator();
    tbMain->addAction(aRun);
    // The tool bar creates the button when the action is added, so this lookup has to come after
    // addAction.
    btnRun = qobject_cast<QToolButton*>(tbMain->widgetForAction(aRun));
    if (btnRun) btnRun->setObjectName(QStringLiteral("btnRun"));
    mnuMoreTools = new QMenu(this);
    miShowgbakSwitches = mnuMoreTools->addAction(tr("Copy gbak switches to clipboard"));
    miShowgbakSwitches->setObjectName(QStringLiteral("miShowgbakSwitches"));
    btnMoreTools = new QToolButton(tbMain);
    btnMoreTools->setObjectName(QStringLiteral("btnMoreTools"));
    btnMoreTools->setText(tr("More Tools"));
    btnMoreTools->setMenu(mnuMoreTools);
    btnMoreTools->setPopupMode(QToolButton::InstantPopup);
    tbMain->addWidget(btnMoreTools);
    tbMain->addSeparator();
    lblProject = new QLabel(tr("Project"), tbMain);
    lblProject->setObjectName(QStringLiteral("lblProject"));
    lblProject->setContentsMargins(4, 0, 4, 0);
    tbMain->addWidget(lblProject);
    cbProjects = new QComboBox(tbMain);
    cbProjects->setObjectName(QStringLiteral("cbProjects"));
    cbProjects->setMinimumWidth(220);
    cbProjects->setInsertPolicy(QComboBox::NoInsert);
    lblProject->setBuddy(cbProjects);
    tbMain->addWidget(cbProjects);
    layout->addWidget(tbMain);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsProjectDetails = new QWidget(pcMain);
    tsProjectDetails->setObjectName(QStringLiteral("tsProjectDetails"));
    auto* details = new QVBoxLayout(tsProjectDetails);
    details->setContentsMargins(4, 4, 4, 4);
    pcMain->addTab(tsProjectDetails, tr("Project Details"));
    layout->addWidget(pcMain, 1);

    connect(aNew, &QAction::triggered, this, [this] { aNewExecute(); });
    connect(aSave, &QAction::triggered, this, [this] { aSaveExecute(); });
    connect(aDelete, &QAction::triggered, this, [this] { aDeleteExecute(); });
    connect(aRun, &QAction::triggered, this, [this] { RunBackupwithinBrisvale1Click(); });
    connect(miShowgbakSwitches, &QAction::triggered, this, [this] { miShowgbakSwitchesClick(); });
    // In an editable box one change can raise both this signal and editTextChanged. Each handler
    // therefore serves one mode only: this one loads a stored project, the other passes on the
    // typed name.
    connect(cbProjects, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_adjusting && !cbProjects->isEditable()) cbProjectsChange();
    });
    connect(cbProjects, &QComboBox::editTextChanged, this, [this](const QString&) {
        if (!m_adjusting && cbProjects->isEditable()) cbProjectsChange();
    });
}

// m_working is destroyed right after this body, whereas the frame, a child widget, lives until the
// QWidget base destructor runs. Without the detach the frame would hold a dangling pointer in
// between.
TfrmEMProjectWindow::~TfrmEMProjectWindow() {
    // the frame lets go of the working project before it is freed
    if (m_frame) m_frame->AttachProject(nullptr);
}

// This cannot move into the base constructor: GetProjects() calls the pure virtual
// StoredProjects(), which resolves only once the derived constructor is running. A wrong or
// missing options page ends in an exception, so the code after the check can rely on m_frame.
void TfrmEMProjectWindow::Open(bool fillFirst) {
    // 1. the server's options page
    QWidget* w = KLR_GetGUIComponent(tsProjectDetails, m_registration->ServerType, GUICategory::Management,
                                     m_texts.FrameID);
    // The cast gives nullptr both for no widget and for a widget of another class, so w is kept to
    // tell the two apart in the message and to delete the unwanted page.
    m_frame = qobject_cast<TfrmIBSBackupRestoreFrame*>(w);
    if (!m_frame) {
        const QString what = w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("no options page");
        delete w;
        throw Exception(QStringLiteral("The server module answered %1 for the %2 options (GUI factory %3/%4); a "
                                       "backup and restore options frame (TfrmIBSBackupRestoreFrame) was expected.")
                            .arg(what, m_texts.FrameID == GUIManagement::RestoreOptions ? QStringLiteral("restore")
                                                                                          : QStringLiteral("backup"))
                            .arg(int(GUICategory::Management))
                            .arg(m_texts.FrameID));
    }
    tsProjectDetails->layout()->addWidget(m_frame);
    m_frame->SetRegistration(m_registration);
    if (!m_frame->Constructed()) m_frame->AfterConstruction();
    // Room for the options page: a window smaller than its parts need squeezes them over each other
    resize(size().expandedTo(minimumSizeHint()));
    // 2.
    const TKLR_ConnectionType type = m_registration->ServerType;
    // The gbak switches belong to the InterBase family: elsewhere the item is not offered, nor the
    // "More Tools" button that holds nothing else
    const bool gbak = type == ctInterBase || type == ctFirebird;
    miShowgbakSwitches->setEnabled(gbak);
    miShowgbakSwitches->setVisible(gbak);
    // A widget placed in a tool bar is shown or hidden through the action that wraps it, not
    // through the widget itself, hence the search for the action belonging to btnMoreTools.
    for (QAction* a : tbMain->actions())
        if (tbMain->widgetForAction(a) == btnMoreTools) a->setVisible(gbak);
    // 3.
    if (fillFirst) GetProjects();
    // Filling the selector leaves nothing selected, so in either order the window opens without a
    // working project and with save, delete and run disabled.
    EnableControls(false);
    if (!fillFirst) GetProjects();
    // 4.
    setWindowTitle(windowTitle() + QStringLiteral(" - [") + m_registration->Alias + QStringLiteral("]"));
}

bool TfrmEMProjectWindow::NamingNewProject() const { return cbProjects->isEditable(); }

// Finds the place by a linear, case-insensitive scan, which works only while the list is already
// sorted. With "Alpha" and "beta" present, "Beta" goes to index 2, because an equal name is
// stepped over.
void TfrmEMProjectWindow::AddEntry(const QString& name, TServiceProject* stored) {
    int at = 0;
    while (at < cbProjects->count() && cbProjects->itemText(at).compare(name, Qt::CaseInsensitive) <= 0) ++at;
    cbProjects->insertItem(at, name, QVariant::fromValue(reinterpret_cast<quintptr>(stored)));
}

void TfrmEMProjectWindow::GetProjects() {
    // Clearing the box and inserting into an empty one both move the current index, which would
    // otherwise load a project halfway through the refill.
    const QScopedValueRollback<bool> adjusting(m_adjusting, true);
    cbProjects->clear();
    for (TServiceProject* p : StoredProjects()) AddEntry(ProjectName(p), p);
    cbProjects->setCurrentIndex(-1);
}

void TfrmEMProjectWindow::GetProjectDetails() {
    if (m_frame) m_frame->ShowDetails();
}

// aNew is left out on purpose of this switch: it stays usable with no project selected and is
// turned off only while a new project is being named.
void TfrmEMProjectWindow::EnableControls(bool on) {
    aSave->setEnabled(on);
    aDelete->setEnabled(on);
    aRun->setEnabled(on);
    if (!m_frame) return;
    if (on) m_frame->EnableGUI();
    else m_frame->DisableGUI();
}

void TfrmEMProjectWindow::AttachWorking() {
    if (m_frame) m_frame->AttachProject(m_working.get());
}

// The index is set with signals muted and the handler is then called directly. Qt sends no signal
// when the index does not change, so this way the project is loaded exactly once even if its entry
// was already current. A project without an entry changes nothing.
void TfrmEMProjectWindow::SelectProject(TServiceProject* stored) {
    for (int i = 0; i < cbProjects->count(); ++i)
        if (EntryProject(cbProjects, i) == stored) {
            {
                const QScopedValueRollback<bool> adjusting(m_adjusting, true);
                cbProjects->setCurrentIndex(i);
            }
            cbProjectsChange();
            return;
        }
}

// With an empty list the index becomes -1, and cbProjectsChange() then leaves no working project
// and disables the controls.
void TfrmEMProjectWindow::SelectFirstOrNone() {
    {
        const QScopedValueRollback<bool> adjusting(m_adjusting, true);
        cbProjects->setCurrentIndex(cbProjects->count() > 0 ? 0 : -1);
    }
    cbProjectsChange();
}

// While a new project is being named, the text is only copied into it as its name. Otherwise the
// working project is replaced by a fresh copy of the selected entry.
void TfrmEMProjectWindow::cbProjectsChange() {
    if (cbProjects->isEditable()) {
        if (m_working) SetProjectName(m_working.get(), cbProjects->currentText());
        return;
    }
    // The frame must let go first, since reset() frees the project it is showing.
    if (m_frame) m_frame->AttachProject(nullptr);
    m_working.reset();
    TServiceProject* stored = EntryProject(cbProjects, cbProjects->currentIndex());
    if (!stored) {
        EnableControls(false);
        return;
    }
    // Edits go to this clone, so the stored project stays untouched until ManagerModify() receives
    // the clone on saving.
    m_working.reset(stored->Clone());
    AttachWorking();
    EnableControls(true);
    if (GBAKFollowsProject()) miShowgbakSwitches->setEnabled(HasGBAKSwitches(m_working.get()));
    GetProjectDetails();
    m_working->Loaded();
}

// Takes ownership of the project, which must not be null. The server ID is set after New(), so it
// holds whatever New() does to the fields.
void TfrmEMProjectWindow::StartNewProject(TServiceProject* project, bool focusSelector) {
    if (m_frame) m_frame->AttachProject(nullptr);
    m_working.reset(project);
    m_working->New();
    m_working->SetServerID(m_registration->ID);
    if (GBAKFollowsProject()) miShowgbakSwitches->setEnabled(HasGBAKSwitches(m_working.get()));
    AttachWorking();
    {
        // Selecting index -1 empties the edit text. Unmuted, that would run cbProjectsChange() and
        // wipe the project's name before the last line of this block reads it.
        const QScopedValueRollback<bool> adjusting(m_adjusting, true);
        cbProjects->setEditable(true);
        cbProjects->setInsertPolicy(QComboBox::NoInsert);
        // The line edit exists only while the box is editable, so the limit of 31 characters has
        // to be set again each time naming starts.
        cbProjects->lineEdit()->setMaxLength(31);
        cbProjects->setCurrentIndex(-1);
        cbProjects->setEditText(ProjectName(m_working.get()));
    }
    if (focusSelector) cbProjects->setFocus();
    GetProjectDetails();
    // Only one new project can be named at a time; saving it, or dropping it through delete,
    // enables the action again.
    aNew->setEnabled(false);
    EnableControls(true);
}

void TfrmEMProjectWindow::aNewExecute() {
    if (m_frame) m_frame->AttachProject(nullptr);
    m_working.reset();
    TServiceProject* project = CreateProject();
    SetProjectName(project, QString());
    project->SetProtocol(KLR_RegistrationProtocol(m_registration));
    StartNewProject(project, true);
}

void TfrmEMProjectWindow::ShowError(const std::exception& e) { KLR_ShowException(e); }

// Checks run from cheap to final: a name must exist, a new name must be unused, a stored project
// must have changed, and the user must agree. Any of these can end the save before the manager is
// touched.
void TfrmEMProjectWindow::aSaveExecute() {
    if (!m_working) return;
    // Read once up front, because the save itself turns the box back to non-editable and a later
    // check would give the other answer.
    const bool isNew = cbProjects->isEditable();
    if (ProjectName(m_working.get()).trimmed().isEmpty()) {
        // A new project is named when it is saved: the name is asked for; Cancel saves nothing
        QString entered;
        // The prompt runs its own event loop, during which the window may be closed and deleted.
        // The guarded pointer is therefore tested before any member is used again.
        QPointer<TfrmEMProjectWindow> self(this);
        const bool ok = Prompter().InputQuery(tr("Save Project"), tr("Project name:"), entered, this);
        if (!self || !ok || entered.trimmed().isEmpty() || !m_working) return;
        if (isNew) {
            // The entered name obeys the same limit as typing in the selector: 40 characters are
            // cut to 31. The name is then read back from the box, so selector and project agree.
            const int limit = cbProjects->lineEdit() ? cbProjects->lineEdit()->maxLength() : 32767;
            cbProjects->setEditText(entered.trimmed().left(limit));
        }
        SetProjectName(m_working.get(), isNew ? cbProjects->currentText() : entered.trimmed());
    }
    const QString name = ProjectName(m_working.get());
    // Only new projects are checked, since a stored one would find its own entry and could never
    // be saved.
    if (isNew && StoredNameExists(name)) {
        Prompter().MessageDlg(tr("A project with name \"%1\" already exists for this server. You have to change the "
                                 "name if you want to save it.")
                                  .arg(name),
                              mtError, mbOK, this);
        return;
    }
    if (!isNew && !m_working->IsChanged()) {
        Prompter().MessageDlg(tr("No modifications made."), mtInformation, mbOK, this);
        return;
    }
    if (DSAIdentsMessageDlg(tr("Save current project?"), mtConfirmation, mbYesNo, 0, m_texts.SaveIdentifier, mrYes,
                            this) != mrYes)
        return;
    TSecretsNotStored notStored;
    try {
        if (isNew) {
            // The new object itself goes to the manager and becomes the stored project, and the
            // window carries on with a clone. The frame is detached first because the object it
            // shows stops being the working project.
            m_working->Loaded();
            if (m_frame) m_frame->AttachProject(nullptr);
            TServiceProject* stored = m_working.release();
            ManagerAdd(stored);
            m_working.reset(stored->Clone());
            {
                // Muted because selecting the new entry would otherwise run cbProjectsChange() and
                // replace the clone just made. The box leaves edit mode here, so the entry's index
                // stands for a stored project again.
                const QScopedValueRollback<bool> adjusting(m_adjusting, true);
                cbProjects->setEditable(false);
                AddEntry(ProjectName(stored), stored);
                for (int i = 0; i < cbProjects->count(); ++i)
                    if (EntryProject(cbProjects, i) == stored) cbProjects->setCurrentIndex(i);
            }
            AttachWorking();
        } else {
            ManagerModify(m_working.get());
        }
        notStored = ManagerSave(m_working.get());
    } catch (const std::exception& e) {
        // the working project stays as it is, so the user can try again
        ShowError(e);
        return;
    }
    m_working->Loaded();
    aNew->setEnabled(true);
    // A password no keyring took is kept in memory only: the user learns it here, once a save
    if (notStored.Any())
        Prompter().MessageDlg(KLR_PasswordsNotStoredText(tr("The project \"%1\"").arg(name), notStored), mtWarning, mbOK, this);
}

// Covers two cases: a stored project is deleted through the manager, while a new one that was
// never saved is just dropped and the manager is not involved.
void TfrmEMProjectWindow::aDeleteExecute() {
    if (!m_working) return;
    if (!cbProjects->isEditable()) {
        const QString question =
            m_texts.DeleteQuestion + QLatin1Char('"') + ProjectName(m_working.get()) + QStringLiteral("\"?");
        if (Prompter().MessageDlg(question, mtWarning, mbYesNoCancel, this) != mrYes) return;
        // The address is taken while the entry is still current; after removeItem() the current
        // index belongs to another entry or to none.
        TServiceProject* stored = EntryProject(cbProjects, cbProjects->currentIndex());
        if (m_frame) m_frame->AttachProject(nullptr);
        m_working.reset();
        try {
            if (stored) ManagerDelete(stored);
            {
                // Removing the current item moves the selection by itself. That is muted so that
                // SelectFirstOrNone() does the one load that follows.
                const QScopedValueRollback<bool> adjusting(m_adjusting, true);
                cbProjects->removeItem(cbProjects->currentIndex());
            }
            SelectFirstOrNone();
            // Writes out the remaining projects; nullptr because there is no saved project whose
            // password could be reported.
            ManagerSave(nullptr);
        } catch (const std::exception& e) {
            ShowError(e);
        }
        aNew->setEnabled(true);
        return;
    }
    if (Prompter().MessageDlg(m_texts.CancelNewQuestion, mtConfirmation, mbYesNo, this) != mrYes) return;
    if (m_frame) m_frame->AttachProject(nullptr);
    m_working.reset();
    {
        // The box has to leave edit mode before SelectFirstOrNone(), or cbProjectsChange() would
        // take the naming branch and load nothing.
        const QScopedValueRollback<bool> adjusting(m_adjusting, true);
        cbProjects->setEditable(false);
    }
    SelectFirstOrNone();
    aNew->setEnabled(true);
}

// A new project brings up the question even if nothing was typed, a stored one only when its copy
// has changed. Ignoring the event keeps the window open, and with it the working project.
void TfrmEMProjectWindow::closeEvent(QCloseEvent* e) {
    if (m_working && (NamingNewProject() || m_working->IsChanged())) {
        const QString name = ProjectName(m_working.get());
        const QString question =
            NamingNewProject()
                ? tr("The new project \"%1\" has not been saved. Close the window without saving it?").arg(name)
                : tr("The changes to the project \"%1\" have not been saved. Close the window without saving them?").arg(name);
        if (Prompter().MessageDlg(question, mtConfirmation, mbYesNo, this) != mrYes) {
            e->ignore();
            return;
        }
    }
    TfrmIBSForm::closeEvent(e);
}

// Runs the working copy, so edits that have not been saved take part in the run.
void TfrmEMProjectWindow::RunBackupwithinBrisvale1Click() {
    if (!m_working) return;
    try {
        Run(m_working.get());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmEMProjectWindow::miShowgbakSwitchesClick() {
    // The check is repeated here because the item's enabled state follows the project only where
    // GBAKFollowsProject() is true.
    if (!m_working || !HasGBAKSwitches(m_working.get())) return;
    QGuiApplication::clipboard()->setText(QStringLiteral("gbak ") + GBAKSwitches(m_working.get()));
}
