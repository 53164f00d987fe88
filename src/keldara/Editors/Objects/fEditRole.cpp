/*
 * Runs the Role Editor window, which creates, alters and drops database roles. The box m_box
 * chooses a role from the schema's list, LoadRole takes a copy of it into m_role, and the role,
 * privileges and DDL pages all show that one object. Saving runs the role's SQL through
 * m_statement, in m_transaction or in auto-commit on MS SQL Server, and then tells the schema,
 * whose list events come back through m_box. FormCreate must have run before the other methods,
 * since it makes the frames, the statement and the transaction. ReleaseRole has to precede every
 * replacement of m_role, because the editor owns it.
 */
#include "fEditRole.h"

#include "uShowObjectEditor.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "fDDLFrame.h"
#include "fEditSQL.h"
#include "uDropDownComboBox.h"
#include "uEditorStatements.h"
#include "uObjectEditorFrame.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "uKLR_DBObjects.h"
#include "uDSAMessage.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBSession.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uRecorder.h"

namespace {

const char kEditRoleUnit[] = "fEditRole";

// The lines of a statement text that are not blank
QStringList StatementLines(const QString& text) {
    QStringList lines;
    if (text.trimmed().isEmpty()) return lines;
    // SaveRole runs each returned line as a statement of its own, so a grant or revoke must not
    // span lines. "GRANT a TO r", a blank line and "GRANT b TO r" give two entries.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines;
}

// Hands one statement to the recorder as DDL. The callers here do so only after the statement has
// committed, so a rolled-back change is not recorded.
void Record(TKLR_Connection* connection, const QString& sql) {
    KStringList lines;
    lines.Add(sql);
    RecorderManager()->RecordStatement(connection, lines, stDDL, true);
}

}  // namespace

TfrmEditRole::TfrmEditRole(QWidget* owner, IKLR_Schema* schema, IKLR_Role* role)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_initialRole(role) {
    // Only the widgets are built here; whatever needs the schema waits for FormCreate, which also
    // picks up m_initialRole.
    Build();
}

TfrmEditRole* TfrmEditRole::Create(QWidget* owner, IKLR_Schema* schema, IKLR_Role* role) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditRole>(owner, schema, role);
}

TfrmEditRole* TfrmEditRole::CreateNew(QWidget* owner, IKLR_Schema* schema) {
    std::unique_ptr<TfrmEditRole> editor(Create(owner, schema, nullptr));
    // Starting a new role uses the role frame that FormCreate makes, so this has to follow Create.
    // If it throws, the unique_ptr frees the editor.
    editor->aNewRoleExecute();
    return editor.release();
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditRole::Build() {
    setMinimumSize(432, 235);
    setWindowTitle(QStringLiteral("Role Editor"));
    KLR_AddEditorBars(this, tbButtons, tbSelection, true);
    KLR_AddEditorActions(this,
                         {
                             {&aNewRole, "aNewRole", QStringLiteral("New Role"), 6, QStringLiteral("Ctrl+N"), true, [this] { aNewRoleExecute(); }},
                             {&aSaveRole, "aSaveRole", QStringLiteral("Create/Alter Role"), 67, QStringLiteral("Ctrl+S"), false, [this] { aSaveRoleExecute(); }},
                             {&aDropRole, "aDropRole", QStringLiteral("Drop Role"), 68, QStringLiteral("Ctrl+D"), false, [this] { aDropRoleExecute(); }},
                             {&aExtractDDL, "aExtractDDL", QStringLiteral("Extract DDL"), 65, QString(), false, [this] { aExtractDDLExecute(); }},
                         },
                         TEditorErrors::Show);
    KLR_AddToBar(tbButtons, {aNewRole, aSaveRole, aDropRole, aExtractDDL});

    auto* cbRolesBox = new TDropDownComboBox(tbSelection);
    cbRolesBox->OnDropDown = [this] { cbRolesDropDown(); };
    cbRoles = cbRolesBox;
    cbRoles->setObjectName(QStringLiteral("cbRoles"));
    cbRoles->setMaxVisibleItems(16);
    cbRoles->setMinimumContentsLength(24);
    cbRoles->setInsertPolicy(QComboBox::NoInsert);
    QLabel* label = nullptr;
    KLR_AddSelectionField(tbSelection, label, "lblRole", QStringLiteral("Role "), cbRoles);
    m_box = std::make_unique<TListBoundBox>(cbRoles, this, otRole, TListBoundBox::QualifiedNames);
    // FormCreate calls Fill itself, after the pages and the statement exist.
    m_box->FillAfterCreate = false;
    m_box->FollowRenames = false;
    // The hooks let the box ask for the edited role and call back into this editor when the
    // selection changes or the role must be released or reloaded.
    m_box->Hooks.Edited = [this] { return m_role; };
    m_box->Hooks.Change = [this] { cbRolesChange(); };
    m_box->Hooks.Release = [this] { ReleaseRole(); };
    m_box->Hooks.Reload = [this] { ReloadChangedRole(); };
    m_box->Hooks.Emptied = [this] {
        // New may still be disabled from naming a role, so it is enabled again before the empty
        // state is shown.
        aNewRole->setEnabled(true);
        cbRolesChange();
        // Closed after the dispatch: the list is still telling its other listeners
        QPointer<TfrmEditRole> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) KLR_ContainerOf(self)->close();
        });
    };

    pcRole = new QTabWidget(InnerWindow());
    pcRole->setObjectName(QStringLiteral("pcRole"));
    tsRole = KLR_AddEditorPage(pcRole, "tsRole", QStringLiteral("Role"));
    tsPrivileges = KLR_AddEditorPage(pcRole, "tsPrivileges", QStringLiteral("Privileges"));
    tsDDL = KLR_AddEditorPage(pcRole, "tsDDL", QStringLiteral("DDL"));
    InnerWindow()->setCentralWidget(pcRole);

    m_box->Connect(this);
    // The DDL text is also brought up to date when the user turns to its page, so edits made on
    // the other pages show up there.
    connect(pcRole, &QTabWidget::currentChanged, this, [this] {
        if (pcRole->currentWidget() == tsDDL) RefreshDDLPage();
    });
}

// Stops the list events first, so none can reach an editor that is being taken apart. The steps
// that may throw have their own try blocks, because an exception must not leave a destructor and
// one failure should not skip the rest.
TfrmEditRole::~TfrmEditRole() {
    try {
        Unlisten();
    } catch (...) {
    }
    if (Constructed()) SaveToolbars();
    try {
        ReleaseRole();
    } catch (...) {
    }
    // Undoes the AUTOCOMMIT setting made in FormCreate before the statement is let go.
    if (m_statement && AutoCommit()) {
        try {
            m_statement->SetProperty(QStringLiteral("AUTOCOMMIT"), QStringLiteral("0"));
        } catch (...) {
        }
    }
    // The statement was given a plain pointer to the transaction, so it goes first.
    m_statement.reset();
    m_transaction.reset();
}

// Decides between the two ways of running SQL: true for MS SQL Server, where each statement
// commits by itself, false for the others and when there is no schema or connection.
bool TfrmEditRole::AutoCommit() const {
    TKLR_Connection* connection = m_schema ? m_schema->GetConnection() : nullptr;
    return connection && connection->GetConnectionType() == ctMSSQL;
}

// This member hides the global Supports template inside the class, which is why the interface
// casts are written as ::Supports. Without schema options the answer is false.
bool TfrmEditRole::Supports(TKLR_Feature feature) const {
    IKLR_SchemaOptions* options = m_schema ? m_schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feature);
}

void TfrmEditRole::FormCreate() {
    KLR_ASSERT(m_schema, kEditRoleUnit, "the role editor has no schema");
    SetConnection(m_schema->GetConnection());
    // 2. The role page
    QWidget* page = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::Role);
    // A component of another type gives null here and is deleted. The role page is required, so
    // its absence ends the creation with an exception; the privileges page further down is
    // optional.
    m_roleFrame = qobject_cast<TfrmIBSEditorFrame*>(page);
    if (!m_roleFrame) {
        delete page;
        throw Exception(QStringLiteral("The server offers no role page."));
    }
    m_roleFrame->setParent(tsRole);
    tsRole->layout()->addWidget(m_roleFrame);
    // 3.-4.
    m_box->Bind(m_schema->GetRoles());
    // Set only after Bind, so Unlisten has work to do just when the box is really bound.
    m_listening = true;
    // 5. DDL, statement and transaction; MS SQL Server runs the role's statements in auto-commit
    m_ddlFrame = KLR_CreateForm<TfrmDDLFrame>(this, m_schema);
    m_ddlFrame->setParent(tsDDL);
    tsDDL->layout()->addWidget(m_ddlFrame);
    TKLR_Connection* connection = m_schema->GetConnection();
    m_statement.reset(KLR_GetStatement(connection, QString()));
    m_transaction.reset(KLR_GetTransaction(connection, true));
    m_statement->SetTransaction(m_transaction.get());
    if (AutoCommit()) m_statement->SetProperty(QStringLiteral("AUTOCOMMIT"), QStringLiteral("1"));
    // 6.
    m_captionPrefix = QStringLiteral("Role Editor: ");
    // Without an active navigator the prefix simply has no session identifier.
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator())
        m_captionPrefix += navigator->GetSessionIdentifier();
    SetCaption(m_captionPrefix + QStringLiteral(" []"));

    TfrmIBSEditorForm::FormCreate();
    {
        // Choosing the first page during creation must not run the currentChanged handler.
        QSignalBlocker block(pcRole);
        pcRole->setCurrentWidget(tsRole);
    }
    // 7.-8.
    m_box->Fill();
    // The editor starts locked; one of the branches below unlocks it if there is a role to show.
    EnableEditing(false);
    // The initial role is used once. A new role becomes m_role itself and is owned by the editor
    // from here on, while an existing one only supplies the name to look up, and the editor then
    // works on a copy of the listed role.
    IKLR_Role* role = std::exchange(m_initialRole, nullptr);
    if (role && role->IsNew()) {
        m_role = role;
        ShowNewRole();
    } else if (role) {
        m_box->Select(m_box->IndexOfName(role->GetQualifiedName()));
        cbRolesChange();
    }
    // 9. The privileges page
    QWidget* privileges = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::RolePrivileges);
    m_privilegesFrame = qobject_cast<TfrmIBSEditorFrame*>(privileges);
    if (!m_privilegesFrame) delete privileges;
    if (m_privilegesFrame) {
        m_privilegesFrame->setParent(tsPrivileges);
        tsPrivileges->layout()->addWidget(m_privilegesFrame);
        // The role was loaded before this frame existed, and LoadRole skips a missing frame, so
        // attaching and showing are done here.
        m_privilegesFrame->AttachObject(m_role);
        if (m_role) {
            m_privilegesFrame->ObjectToGUI();
            m_privilegesFrame->EnableGUI();
        }
    } else {
        pcRole->setTabVisible(pcRole->indexOf(tsPrivileges), false);
    }
}

// CloseQuery and the destructor both call this; the flag lets only the first call do anything.
void TfrmEditRole::Unlisten() {
    if (!m_listening) return;
    m_listening = false;
    m_box->Unbind();
    KLR_StopListeningToSchemaLists(m_schema, this);
}

bool TfrmEditRole::NamingNewRole() const { return m_box->Naming(); }

TKLR_InterfaceList* TfrmEditRole::Roles() const { return m_box->List(); }

void TfrmEditRole::SetRoleCaption() {
    // Both texts go into a single arg call, so a percent sign in the prefix is not taken for a
    // placeholder. The role ADMIN gives the prefix followed by " [ADMIN]".
    SetCaption(QStringLiteral("%1 [%2]").arg(m_captionPrefix, m_role ? m_role->GetName() : QString()));
}

void TfrmEditRole::RefreshDDLPage() { KLR_RefreshDDLPage(m_ddlFrame, m_role); }

// ---------------------------------------------------------------------------------------------
// Loading and letting go

void TfrmEditRole::LoadRole() {
    // While a role is being named, or nothing is selected, the present m_role is kept. Otherwise a
    // copy of the listed role is taken, so edits do not touch the schema's list before saving.
    // This overwrites m_role, so callers release the old role first.
    if (!NamingNewRole() && cbRoles->currentIndex() >= 0)
        if (auto* listed = m_box->Selected<IKLR_Role>("IKLR_Role")) m_role = ::Supports<IKLR_Role>(listed->Copy());
    if (!m_role) return;
    SetRoleCaption();
    for (TfrmIBSEditorFrame* f : {m_roleFrame, m_privilegesFrame}) {
        if (!f) continue;
        // The object is attached before its values are shown, and the frames are enabled last.
        f->AttachObject(m_role);
        f->ObjectToGUI();
        f->EnableGUI();
    }
}

// Detaches the DDL page and both frames before freeing the role, since they would otherwise keep a
// pointer to a freed object. Calling it without a role does nothing.
void TfrmEditRole::ReleaseRole() {
    if (!m_role) return;
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    for (TfrmIBSEditorFrame* f : {m_roleFrame, m_privilegesFrame})
        if (f) f->AttachObject(nullptr);
    // m_role is cleared before the object is freed, so code that runs during the freeing finds no
    // role.
    FreeObject(std::exchange(m_role, nullptr)->GetImplementor());
}

// Switches drop, save and extract together with both frames. New is not touched here, because it
// depends on whether a role is being named.
void TfrmEditRole::EnableEditing(bool on) {
    for (QAction* a : {aDropRole, aSaveRole, aExtractDDL}) a->setEnabled(on);
    if (on) {
        m_roleFrame->EnableGUI();
        // A system role can be shown but not dropped.
        if (m_role && m_role->GetSystemRole()) aDropRole->setEnabled(false);
    } else {
        m_roleFrame->DisableGUI();
    }
    if (m_privilegesFrame) {
        if (on) m_privilegesFrame->EnableGUI();
        else m_privilegesFrame->DisableGUI();
    }
}

void TfrmEditRole::ShowNewRole() {
    // The box starts empty; the role keeps the name it has until the user types
    m_box->StartNaming(m_schema, QString());
    LoadRole();
    SetRoleCaption();
    // Only one new role at a time: New stays off until the role is saved or cancelled.
    aNewRole->setEnabled(false);
    EnableEditing(true);
    if (QLineEdit* edit = cbRoles->lineEdit()) {
        edit->setCursorPosition(int(edit->text().size()));
        // During FormCreate the window may not be visible yet, so focus is moved only when it is.
        if (isVisible()) edit->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The question and the box

bool TfrmEditRole::AskPending(const QString& key, const QString& text) {
    // A false result makes the callers here stop at once and keep the current role. The first
    // callback gives the privileges page its BeforeSave call, the second does the saving.
    return KLR_AskPendingSave(
        this, key, text, m_role,
        [this] {
            if (m_privilegesFrame) m_privilegesFrame->BeforeSave();
        },
        [this] { return SaveRole(); });
}

// Handles three states. While a role is being named, the box text becomes its name. With no
// selection and no role, the editor is locked under an empty caption. With a listed role selected,
// pending changes are settled first and a copy of the selection is loaded.
void TfrmEditRole::cbRolesChange() {
    if (NamingNewRole() || cbRoles->currentIndex() < 0) {
        if (m_role) {
            if (NamingNewRole()) m_role->SetName(cbRoles->currentText());
            SetRoleCaption();
            if (m_privilegesFrame) {
                m_privilegesFrame->AttachObject(m_role);
                m_privilegesFrame->ObjectToGUI();
                m_privilegesFrame->EnableGUI();
            }
        } else {
            SetCaption(m_captionPrefix + QStringLiteral(" []"));
            EnableEditing(false);
        }
    } else {
        if (!m_box->ConfirmMove(IsObjectModified(), [this] {
                // If the move is not confirmed, the method returns before ReleaseRole, so the
                // unsaved edits stay in m_role.
                return AskPending(QStringLiteral("editor.role.selectnew"),
                                  QStringLiteral("Modifications have not been saved - save before selecting a different role?"));
            }))
            return;
        ReleaseRole();
        LoadRole();
        EnableEditing(m_role != nullptr);
    }
    RefreshDDLPage();
}

void TfrmEditRole::cbRolesDropDown() { m_schema->GetRoles(); }

// ---------------------------------------------------------------------------------------------
// New, save, drop

void TfrmEditRole::aNewRoleExecute() {
    // The question is asked only for a changed role from the list.
    if (!NamingNewRole() && m_role && cbRoles->currentIndex() >= 0 && IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.role.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new role?")))
            return;
    }
    ReleaseRole();
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kEditRoleUnit, "the schema has no object factory");
    auto* role = ::Supports<IKLR_Role>(factory->CreateSchemaObject(otRole));
    KLR_ASSERT(role, kEditRoleUnit, "the object factory made no role");
    // The factory may return an object that is already new; New is called only when it is not.
    if (!role->IsNew()) role->New();
    m_role = role;
    ShowNewRole();
}

void TfrmEditRole::aSaveRoleExecute() {
    if (!m_role) return;
    // Comes before the IsNew and IsChanged tests, so that what BeforeSave does to the role is
    // included in them.
    if (m_privilegesFrame) m_privilegesFrame->BeforeSave();
    if (m_role->IsNew()) {
        // Any answer other than mrOk ends the save before the question is asked and before any SQL
        // runs.
        if (TfrmMessage::Execute(m_role) != mrOk) return;
        if (KLR_Confirmed(this, QStringLiteral("Create new role?"), QStringLiteral("editor.role.createnew")))
            SaveRole();
        return;
    }
    if (m_role->IsChanged()) {
        if (KLR_Confirmed(this, QStringLiteral("Alter role ") + m_role->GetName() + QLatin1Char('?'), QStringLiteral("editor.role.alter")))
            SaveRole();
        return;
    }
    Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
}

// Executes one statement of a save. Outside auto-commit the text is only collected in ran, because
// a later failure can still roll it back.
void TfrmEditRole::Run(const QString& sql, QStringList& ran) {
    KLR_SetStatementText(m_statement.get(), sql);
    m_statement->Execute();
    // In auto-commit the statement has committed: it is recorded now
    if (AutoCommit()) Record(Connection(), sql);
    else ran << sql;
}

// Saves the role and returns true only if all its SQL succeeded. Suppose the third of three
// statements fails: in a transaction the first two are rolled back and nothing is recorded, while
// in auto-commit both remain on the server and are already recorded.
bool TfrmEditRole::SaveRole() {
    if (!m_role) return false;
    IKLR_Role* role = m_role;
    // Read before any SQL runs, because Loaded is called on the role before the last branch needs
    // the answer.
    const bool isNew = role->IsNew();
    const bool autoCommit = AutoCommit();
    QStringList ran;
    try {
        TScreenWaitScope wait;
        KLR_SetStatementText(m_statement.get(), QString());
        if (!autoCommit) m_transaction->StartTransaction();
        if (isNew) {
            Run(role->GetCreateSQL(), ran);
            // Grants and revokes follow the CREATE statement, as the role must exist on the server
            // first.
            for (const QString& line : StatementLines(role->GetGrantSQL())) Run(line, ran);
            for (const QString& line : StatementLines(role->GetRevokeSQL())) Run(line, ran);
        } else {
            auto* extractable = ::Supports<IKLR_DDLExtractable>(role);
            // For an existing role only the modified parts are extracted. Without an extractable
            // interface or a list, no statement runs.
            TDDLList* list = extractable ? extractable->ExtractDDL({meoModified}) : nullptr;
            for (int i = 0; list && i < list->Count(); ++i) {
                // A copy of the text, so that ReCommentStatement leaves the DDL list as it is.
                QString sql = list->Get(i)->SQL;
                if (!Supports(feSingleLineComments)) ReCommentStatement(sql);
                Run(sql, ran);
            }
        }
        if (!autoCommit) m_transaction->Commit();
    } catch (const std::exception& e) {
        if (!autoCommit) {
            try {
                // StartTransaction itself may have failed, so a rollback is tried only when a
                // transaction is open.
                if (m_transaction->GetInTransaction()) m_transaction->Rollback();
            } catch (...) {
                // the first error is the one to report
            }
        }
        TfrmMessage::Execute(e);
        return false;
    }
    // Reached only after the commit. In auto-commit ran is empty, because Run has already recorded
    // each statement.
    for (const QString& sql : ran) Record(Connection(), sql);
    role->Loaded();
    if (isNew) {
        // The schema owns it now; its list event lists it and loads a copy
        m_role = nullptr;
        for (TfrmIBSEditorFrame* f : {m_roleFrame, m_privilegesFrame})
            if (f) f->AttachObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        // Naming ends and the selection is cleared before the role is added, so the list event
        // raised by AddSchemaObject meets a box with no pending name.
        m_box->StopNaming();
        m_box->Select(-1);
        aNewRole->setEnabled(true);
        m_schema->AddSchemaObject(role);
        // If the list event loaded no role, this puts the editor into its empty, locked state.
        if (!m_role) cbRolesChange();
    } else {
        m_schema->ModifySchemaObject(role);
        RefreshDDLPage();
    }
    return true;
}

void TfrmEditRole::aDropRoleExecute() {
    if (!m_role) return;
    // A new role does not exist on the server yet, so dropping it only discards it. Releasing it
    // first means cbRolesChange finds no modified role and asks nothing; it then loads the first
    // listed role, if there is one.
    if (m_role->IsNew()) {
        if (!KLR_Confirmed(this, QStringLiteral("Cancel creation of new role?"), QStringLiteral("editor.role.cancelnew")))
            return;
        ReleaseRole();
        EnableEditing(false);
        m_box->StopNaming();
        m_box->Select(cbRoles->count() > 0 ? 0 : -1);
        cbRolesChange();
        aNewRole->setEnabled(true);
        return;
    }
    if (!KLR_Confirmed(this, QStringLiteral("Drop role ") + m_role->GetName() + QLatin1Char('?'), QStringLiteral("editor.role.drop"), mtWarning))
        return;
    auto* dropable = ::Supports<IKLR_Dropable>(m_role);
    const QString sql = dropable ? dropable->GetDropSQL() : QString();
    KLR_SetStatementText(m_statement.get(), sql);
    const bool autoCommit = AutoCommit();
    if (!autoCommit) m_transaction->StartTransaction();
    try {
        TScreenWaitScope wait;
        m_statement->Execute();
        if (!autoCommit) m_transaction->Commit();
    } catch (...) {
        if (!autoCommit) {
            try {
                if (m_transaction->GetInTransaction()) m_transaction->Rollback();
            } catch (...) {
            }
        }
        // Passes the original error on after the rollback; the schema and the list have not been
        // touched at this point.
        throw;
    }
    // Recorded once it committed, so the DDL log holds the server's change
    Record(Connection(), sql);
    // Copied into a local, because the calls below change the role lists and must not depend on
    // m_role still being there.
    const QString searchName = m_role->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otRole);
    if (TKLR_InterfaceList* roles = m_box->List()) roles->DestroyItemBySearchName(searchName);
    // Does nothing if a list event has already released the role.
    ReleaseRole();
    EnableEditing(false);
    cbRolesChange();
}

// Appends the role's SQL to the current SQL editor's script and does nothing when there is none.
// The CREATE text is always added, grants and revokes only if they are not blank, and an empty
// line closes the block.
void TfrmEditRole::aExtractDDLExecute() {
    if (!m_role) return;
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    KStringList* lines = editor ? editor->ScriptLines() : nullptr;
    if (!lines) return;
    lines->Add(m_role->GetCreateSQL() + QLatin1Char(';'));
    const QString grants = m_role->GetGrantSQL();
    if (!grants.trimmed().isEmpty()) lines->Add(grants + QLatin1Char(';'));
    const QString revokes = m_role->GetRevokeSQL();
    if (!revokes.trimmed().isEmpty()) lines->Add(revokes + QLatin1Char(';'));
    lines->Add(QString());
}

// ---------------------------------------------------------------------------------------------
// The role list's events

void TfrmEditRole::ReloadChangedRole() {
    // A role that is new or being named has no list entry to reload from.
    if (!m_role || m_role->IsNew() || NamingNewRole()) return;
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.role.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different role?")))
            return;
    }
    // Tested again because the question may have saved the role, and the list events of a save can
    // change m_role or the naming state.
    if (!m_role || NamingNewRole()) return;
    // The name is needed for the lookup, so the index is found before ReleaseRole frees the role.
    // Select then comes before LoadRole, which copies whatever is selected; if nothing is, the
    // editor ends up locked.
    const int index = m_box->IndexOfName(m_role->GetQualifiedName());
    ReleaseRole();
    m_box->Select(index);
    LoadRole();
    EnableEditing(m_role != nullptr);
    RefreshDDLPage();
}

void TfrmEditRole::ListEvent(IKLR_ListEvent* event) { m_box->ListEvent(event, this); }

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditRole::OpenWindowText() { return KLR_EditorWindowText(this, m_role); }

void TfrmEditRole::PrintForm() { Prompter().ShowMessage(QStringLiteral("Sorry - no print implemented for the Role Editor"), this); }

void TfrmEditRole::OpenAnotherEditor() {
    KLR_OpenAnotherEditor<IKLR_Role>(
        m_role, [this](IKLR_Role* role) { return KLR_ShowAnotherEditor(this, otRole, role, m_schema, nullptr); });
}

QString TfrmEditRole::GetObjectName() { return m_role ? m_role->GetQualifiedName() : QString(); }

// A new role counts as modified even if nothing has been typed, so closing the window asks about
// it.
bool TfrmEditRole::IsObjectModified() { return m_role && (m_role->IsNew() || m_role->IsChanged()); }

bool TfrmEditRole::CloseQuery() {
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.role.close"), QStringLiteral("Modifications have not been saved - save before closing?")))
            return false;
    }
    // Listening ends only once closing is agreed, so an editor that stays open still follows the
    // role list.
    Unlisten();
    return true;
}
