/*
 * Runs the role editor window: it builds the toolbars and tabs, loads a role into the pages, and
 * creates, alters or drops it on the server. The role box picks the role, and cbRolesChange then
 * frees the old one and loads a private copy of the listed one. A new role takes the same box in
 * editable mode, so whether the box is editable decides between naming and selecting throughout.
 * SaveRole and the drop run SQL first and tell the schema only afterwards. The role list answers
 * through ListEvent, which keeps the box and the loaded role in step. The loaded role belongs to
 * the editor until ReleaseRole frees it or SaveRole hands a new one to the schema.
 */
#include "fEditRole.h"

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

#include "Editors/fDDLFrame.h"
#include "Editors/fEditSQL.h"
#include "Editors/uDropDownComboBox.h"
#include "Editors/uEditorStatements.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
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

const char kUnit[] = "fEditRole";

// Objects are compared by implementor, because two interface pointers to one object can hold
// different addresses. DataOf stores that address as a plain number, so findData can match a row
// without touching the object.
TObject* ImplementorOf(IKLR_BaseInterface* item) { return item ? item->GetImplementor() : nullptr; }
QVariant DataOf(IKLR_BaseInterface* item) { return QVariant::fromValue(quintptr(ImplementorOf(item))); }

// Schema objects give their qualified name, other items their plain name, and null an empty
// string. The box rows and the lookups by name both depend on this same text.
QString QualifiedNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetQualifiedName();
    return item ? item->GetName() : QString();
}

// The lines of a statement text that are not blank
QStringList StatementLines(const QString& text) {
    QStringList lines;
    if (text.trimmed().isEmpty()) return lines;
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break. "GRANT
    // A\r\n\r\nGRANT B" splits into three parts, and the blank middle one is dropped, which leaves
    // two statements. Kept lines are not trimmed.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines;
}

void Record(TKLR_Connection* connection, const QString& sql) {
    KStringList lines;
    lines.Add(sql);
    RecorderManager()->RecordStatement(connection, lines, stDDL, true);
}

}  // namespace

// The role is only parked in m_initialRole here. FormCreate takes it once the pages and the role
// list exist.
TfrmEditRole::TfrmEditRole(QWidget* owner, IKLR_Schema* schema, IKLR_Role* role)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_initialRole(role) {
    Build();
}

TfrmEditRole* TfrmEditRole::Create(QWidget* owner, IKLR_Schema* schema, IKLR_Role* role) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditRole>(owner, schema, role);
}

TfrmEditRole* TfrmEditRole::CreateNew(QWidget* owner, IKLR_Schema* schema) {
    // The unique_ptr deletes the half-prepared form if aNewRoleExecute throws. The caller becomes
    // the owner only at release().
    std::unique_ptr<TfrmEditRole> editor(Create(owner, schema, nullptr));
    editor->aNewRoleExecute();
    return editor.release();
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditRole::Build() {
    setMinimumSize(432, 235);
    setWindowTitle(QStringLiteral("Role Editor"));
    QMainWindow* inner = InnerWindow();
    tbButtons = new QToolBar(QStringLiteral("Buttons"), inner);
    tbButtons->setObjectName(QStringLiteral("tbButtons"));
    tbSelection = new QToolBar(QStringLiteral("Selection"), inner);
    tbSelection->setObjectName(QStringLiteral("tbSelection"));
    TImageList* images = KLR_StdImgList();
    // Each action goes to the default action list, to the form, so that its shortcut works there,
    // and to the button toolbar. An image index below zero or a missing image list leaves it
    // without an icon.
    auto action = [&](const char* name, const QString& text, int image, const QString& key, bool enabled) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        if (images && image >= 0) a->setIcon(images->Icon(image));
        if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
        a->setEnabled(enabled);
        aDefaultActions()->Add(a);
        addAction(a);
        tbButtons->addAction(a);
        return a;
    };
    aNewRole = action("aNewRole", QStringLiteral("New Role"), 6, QStringLiteral("Ctrl+N"), true);
    // Save, drop and extract start disabled because no role is loaded yet. EnableEditing switches
    // these three together, while New Role is switched separately.
    aSaveRole = action("aSaveRole", QStringLiteral("Create/Alter Role"), 67, QStringLiteral("Ctrl+S"), false);
    aDropRole = action("aDropRole", QStringLiteral("Drop Role"), 68, QStringLiteral("Ctrl+D"), false);
    aExtractDDL = action("aExtractDDL", QStringLiteral("Extract DDL"), 65, QString(), false);

    auto* label = new QLabel(QStringLiteral("Role "), tbSelection);
    label->setObjectName(QStringLiteral("lblRole"));
    auto* cbRolesBox = new TDropDownComboBox(tbSelection);
    cbRolesBox->OnDropDown = [this] { cbRolesDropDown(); };
    cbRoles = cbRolesBox;
    cbRoles->setObjectName(QStringLiteral("cbRoles"));
    cbRoles->setMaxVisibleItems(16);
    cbRoles->setMinimumContentsLength(24);
    cbRoles->setInsertPolicy(QComboBox::NoInsert);
    tbSelection->addWidget(label);
    tbSelection->addWidget(cbRoles);
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBarBreak(Qt::TopToolBarArea);
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);

    pcRole = new QTabWidget(inner);
    pcRole->setObjectName(QStringLiteral("pcRole"));
    auto page = [&](const char* name, const QString& caption) {
        auto* w = new QWidget(pcRole);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        pcRole->addTab(w, caption);
        return w;
    };
    tsRole = page("tsRole", QStringLiteral("Role"));
    tsPrivileges = page("tsPrivileges", QStringLiteral("Privileges"));
    tsDDL = page("tsDDL", QStringLiteral("DDL"));
    inner->setCentralWidget(pcRole);

    // Wraps a handler so that its exception ends in a message instead of leaving a Qt slot. The
    // handlers can therefore throw freely, as the drop does after its rollback. The function is
    // captured by value because the wrapper outlives Build.
    auto shown = [this](const std::function<void()>& f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        };
    };
    connect(aNewRole, &QAction::triggered, this, shown([this] { aNewRoleExecute(); }));
    connect(aSaveRole, &QAction::triggered, this, shown([this] { aSaveRoleExecute(); }));
    connect(aDropRole, &QAction::triggered, this, shown([this] { aDropRoleExecute(); }));
    connect(aExtractDDL, &QAction::triggered, this, shown([this] { aExtractDDLExecute(); }));
    // The box reports through two signals, and the mode picks one of them: index changes count
    // while selecting, text changes while naming. Without the NamingNewRole tests one user action
    // could run cbRolesChange twice. m_inChange silences both while code sets up the box.
    connect(cbRoles, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inChange && !NamingNewRole()) cbRolesChange();
    });
    connect(cbRoles, &QComboBox::editTextChanged, this, [this] {
        if (!m_inChange && NamingNewRole()) cbRolesChange();
    });
    // The DDL is refreshed when its tab comes to the front, so edits made on the other pages since
    // the last refresh are taken in.
    connect(pcRole, &QTabWidget::currentChanged, this, [this] {
        if (!m_inChange && pcRole->currentWidget() == tsDDL) RefreshDDLPage();
    });
}

// Steps that may throw have their own try blocks, since an exception must not leave a destructor
// and a failed step must not stop the ones after it. Listening ends first, so that no list event
// reaches the form while the role is being freed.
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
    if (m_statement && AutoCommit()) {
        try {
            m_statement->SetProperty(QStringLiteral("AUTOCOMMIT"), QStringLiteral("0"));
        } catch (...) {
        }
    }
    // The statement goes before the transaction because it was given a raw pointer to it in
    // FormCreate.
    m_statement.reset();
    m_transaction.reset();
}

// True for MS SQL Server connections only. Callers then skip StartTransaction, Commit and
// Rollback. A missing schema or connection gives false.
bool TfrmEditRole::AutoCommit() const {
    TKLR_Connection* connection = m_schema ? m_schema->GetConnection() : nullptr;
    return connection && connection->GetConnectionType() == ctMSSQL;
}

// This member hides the global Supports template inside the class, which is why the interface
// casts in the methods are written ::Supports.
bool TfrmEditRole::Supports(TKLR_Feature feature) const {
    IKLR_SchemaOptions* options = m_schema ? m_schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feature);
}

// The order matters: the role page must exist before EnableEditing uses it, and the statement and
// transaction before anything can be saved. The list is filled before the initial role is looked
// up in it.
void TfrmEditRole::FormCreate() {
    KLR_ASSERT(m_schema, kUnit, "the role editor has no schema");
    SetConnection(m_schema->GetConnection());
    // 2. The role page
    QWidget* page = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::Role);
    m_roleFrame = qobject_cast<TfrmIBSEditorFrame*>(page);
    // A component of another type is deleted here, because nothing has taken it over yet. Without
    // a role page the editor cannot work, so opening it fails.
    if (!m_roleFrame) {
        delete page;
        throw Exception(QStringLiteral("The server offers no role page."));
    }
    m_roleFrame->setParent(tsRole);
    tsRole->layout()->addWidget(m_roleFrame);
    // 3.-4.
    m_roles = m_schema->GetRoles();
    if (m_roles) m_roles->RegisterListener(this);
    // Set even when there is no role list yet. The leAfterCreate event then registers the form as
    // soon as a list appears.
    m_listening = true;
    if (IKLR_SchemaOptions* options = m_schema->GetSchemaOptions())
        if (cbRoles->lineEdit()) cbRoles->lineEdit()->setMaxLength(options->GetMaxIdentifierLength(otRole));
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
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator())
        m_captionPrefix += navigator->GetSessionIdentifier();
    SetCaption(m_captionPrefix + QStringLiteral(" []"));

    TfrmIBSEditorForm::FormCreate();
    {
        QSignalBlocker block(pcRole);
        pcRole->setCurrentWidget(tsRole);
    }
    // 7.-8.
    FillRoles();
    EnableEditing(false);
    // The two cases differ in ownership. A new role is taken over as it is and later freed by this
    // editor. An existing role only lends its name to find the row, and cbRolesChange loads a copy
    // from the list. The signal is blocked so that this load happens once.
    IKLR_Role* role = std::exchange(m_initialRole, nullptr);
    if (role && role->IsNew()) {
        m_role = role;
        ShowNewRole();
    } else if (role) {
        {
            QSignalBlocker block(cbRoles);
            cbRoles->setCurrentIndex(IndexOfRoleName(role->GetQualifiedName()));
        }
        cbRolesChange();
    }
    // 9. The privileges page
    QWidget* privileges = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::RolePrivileges);
    m_privilegesFrame = qobject_cast<TfrmIBSEditorFrame*>(privileges);
    if (!m_privilegesFrame) delete privileges;
    if (m_privilegesFrame) {
        m_privilegesFrame->setParent(tsPrivileges);
        tsPrivileges->layout()->addWidget(m_privilegesFrame);
        // This page is made after the initial role was loaded, and LoadRole skipped it while it
        // was null. It therefore gets the role here, or null when none is loaded.
        m_privilegesFrame->AttachObject(m_role);
        if (m_role) {
            m_privilegesFrame->ObjectToGUI();
            m_privilegesFrame->EnableGUI();
        }
    } else {
        // Without a privileges page the tab is hidden and m_privilegesFrame stays null, so other
        // methods test it before use.
        pcRole->setTabVisible(pcRole->indexOf(tsPrivileges), false);
    }
}

// Runs once, however often it is called: CloseQuery calls it when closing is agreed, and the
// destructor calls it again for forms that go away without that question.
void TfrmEditRole::Unlisten() {
    if (!m_listening) return;
    m_listening = false;
    if (m_roles) m_roles->UnRegisterListener(this);
    if (m_schema) m_schema->UnregisterListListener(this);
}

void TfrmEditRole::FillRoles() {
    QSignalBlocker block(cbRoles);
    cbRoles->clear();
    std::vector<std::pair<QString, IKLR_BaseInterface*>> rows;
    if (m_roles)
        for (int i = 0; i < m_roles->Count(); ++i) rows.emplace_back(QualifiedNameOf(m_roles->Get(i)), m_roles->Get(i));
    // The order is case-sensitive by character code, so "Zed" comes before "adam".
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : rows) cbRoles->addItem(r.first, DataOf(r.second));
    // A combo box selects its first row when it is filled from empty. The reset keeps the box from
    // showing a role that is not loaded.
    cbRoles->setCurrentIndex(-1);
}

// The editable state of the box is the only record of the naming mode. ShowNewRole turns it on and
// RestoreRoleBox turns it off.
bool TfrmEditRole::NamingNewRole() const { return cbRoles->isEditable(); }

int TfrmEditRole::IndexOfRoleName(const QString& name) const { return NamingNewRole() ? -1 : cbRoles->findText(name); }

// The stored address is only looked up in m_roles and is not used as an object. A row whose object
// has left the list thus gives null. While a new role is being named nothing counts as selected.
IKLR_Role* TfrmEditRole::SelectedRole() const {
    const int index = cbRoles->currentIndex();
    if (index < 0 || !m_roles || NamingNewRole()) return nullptr;
    auto* object = reinterpret_cast<TObject*>(cbRoles->itemData(index).value<quintptr>());
    const int at = object ? m_roles->IndexOfObject(object) : -1;
    if (at < 0) return nullptr;
    auto* role = ::Supports<IKLR_Role>(m_roles->Get(at));
    if (!role) throw EIntfCastError(QStringLiteral("Object is not a IKLR_Role"));
    return role;
}

// Names are forced to upper case when the session's registration option is "1", or when the server
// has no mixed-case identifiers. The second test also applies when no session option can be read.
bool TfrmEditRole::UpperCaseIdentifiers() {
    QString option;
    if (auto* session = ::Supports<IKLR_GUIDatabaseSession>(m_schema->GetSession()))
        if (KStringList* regOptions = session->GetRegistrationOptions())
            option = regOptions->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"));
    return option == QLatin1String("1") || !Supports(feMixedCaseIdentifiers);
}

void TfrmEditRole::SetRoleCaption() {
    SetCaption(QStringLiteral("%1 [%2]").arg(m_captionPrefix, m_role ? m_role->GetName() : QString()));
}

void TfrmEditRole::RestoreRoleBox() {
    QSignalBlocker block(cbRoles);
    // The validator sits on the line edit, which exists only while the box is editable, so it has
    // to be removed before the mode is switched.
    cbRoles->setValidator(nullptr);
    cbRoles->setEditable(false);
}

void TfrmEditRole::RefreshDDLPage() {
    if (!m_ddlFrame) return;
    // Clearing comes first, so the page stays empty when no role is loaded.
    m_ddlFrame->ClearDDL();
    if (m_role) {
        m_ddlFrame->SetObject(::Supports<IKLR_DDLExtractable>(m_role));
        m_ddlFrame->RefreshDDL();
    }
}

// ---------------------------------------------------------------------------------------------
// Loading and letting go

void TfrmEditRole::LoadRole() {
    // While selecting, m_role becomes a copy of the listed role, so edits do not touch the shared
    // list until they are saved. While naming, the current m_role is kept. The old pointer is
    // overwritten, not freed, so callers must run ReleaseRole first.
    if (!NamingNewRole() && cbRoles->currentIndex() >= 0)
        if (IKLR_Role* listed = SelectedRole()) m_role = ::Supports<IKLR_Role>(listed->Copy());
    if (!m_role) return;
    SetRoleCaption();
    for (TfrmIBSEditorFrame* f : {m_roleFrame, m_privilegesFrame}) {
        if (!f) continue;
        f->AttachObject(m_role);
        f->ObjectToGUI();
        f->EnableGUI();
    }
}

// The DDL page and both frames let go of the role before it is freed, otherwise they would keep a
// dangling pointer. Calling it with no role loaded does nothing.
void TfrmEditRole::ReleaseRole() {
    if (!m_role) return;
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    for (TfrmIBSEditorFrame* f : {m_roleFrame, m_privilegesFrame})
        if (f) f->AttachObject(nullptr);
    // m_role is already null when the object is destroyed, so code that runs during the
    // destruction does not find a dying role.
    FreeObject(std::exchange(m_role, nullptr)->GetImplementor());
}

void TfrmEditRole::EnableEditing(bool on) {
    for (QAction* a : {aDropRole, aSaveRole, aExtractDDL}) a->setEnabled(on);
    if (on) {
        m_roleFrame->EnableGUI();
        // System roles can be altered and extracted here but not dropped, so this overrides the
        // loop above.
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
    // Clearing the index, switching the mode and emptying the text all raise signals. Unguarded,
    // the empty text would reach cbRolesChange and be written into the role as its name.
    m_inChange = true;
    cbRoles->setCurrentIndex(-1);
    cbRoles->setEditable(true);
    // Must follow setEditable(true), because a validator has no effect on a box without a line
    // edit.
    cbRoles->setValidator(UpperCaseIdentifiers() ? new TUpperValidator(cbRoles) : nullptr);
    // The box starts empty; the role keeps the name it has until the user types
    cbRoles->setEditText(QString());
    m_inChange = false;
    LoadRole();
    SetRoleCaption();
    // One new role at a time: the action stays off until the role is created, cancelled or the
    // list goes away.
    aNewRole->setEnabled(false);
    EnableEditing(true);
    if (QLineEdit* edit = cbRoles->lineEdit()) {
        edit->setCursorPosition(int(edit->text().size()));
        if (isVisible()) edit->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The question and the box

bool TfrmEditRole::AskPending(const QString& key, const QString& text) {
    // True means the caller may go on. Yes goes on only if the save succeeds, No goes on and
    // leaves the edits to be discarded, and Cancel or a closed dialog stops. The role may have
    // been replaced or released when this returns, so callers must read m_role again.
    switch (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, key, mrYes, this)) {
    case mrYes:
        if (m_privilegesFrame) m_privilegesFrame->BeforeSave();
        // A result other than mrOk from the role's messages counts as a refusal, and nothing is
        // saved.
        if (TfrmMessage::Execute(m_role) != mrOk) return false;
        return SaveRole();
    case mrNo: return true;
    default: return false;
    }
}

// Brings the pages in line with the box. Callers that moved the index under a signal blocker call
// it themselves. The first branch covers naming and an empty selection, the second loads the
// chosen row.
void TfrmEditRole::cbRolesChange() {
    if (NamingNewRole() || cbRoles->currentIndex() < 0) {
        if (m_role) {
            // Each typed change goes straight into the role, and the privileges page is shown
            // again so that it follows the new name.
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
        // IsObjectModified is true only with a role loaded, so m_role can be used here. The index
        // test avoids the question when the row of the loaded role is chosen again.
        if (IsObjectModified() && IndexOfRoleName(m_role->GetQualifiedName()) != cbRoles->currentIndex()) {
            // The target is remembered by name, because saving raises list events that can move
            // rows or the selection. The row is looked up again afterwards.
            const QString wanted = cbRoles->currentText();
            if (!AskPending(QStringLiteral("editor.role.selectnew"),
                            QStringLiteral("Modifications have not been saved - save before selecting a different role?"))) {
                QSignalBlocker block(cbRoles);
                // On refusal the box goes back to the role that is still loaded, with signals
                // blocked so that this does not start another change.
                cbRoles->setCurrentIndex(m_role ? IndexOfRoleName(m_role->GetQualifiedName()) : -1);
                return;
            }
            QSignalBlocker block(cbRoles);
            cbRoles->setCurrentIndex(IndexOfRoleName(wanted));
        }
        ReleaseRole();
        LoadRole();
        // LoadRole leaves m_role null when the row no longer matches a listed role, and editing is
        // then off.
        EnableEditing(m_role != nullptr);
    }
    RefreshDDLPage();
}

void TfrmEditRole::cbRolesDropDown() { m_schema->GetRoles(); }

// ---------------------------------------------------------------------------------------------
// New, save, drop

void TfrmEditRole::aNewRoleExecute() {
    // The question comes before ReleaseRole because saving needs the role that is about to be
    // freed.
    if (!NamingNewRole() && m_role && cbRoles->currentIndex() >= 0 && IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.role.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new role?")))
            return;
    }
    ReleaseRole();
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kUnit, "the schema has no object factory");
    auto* role = ::Supports<IKLR_Role>(factory->CreateSchemaObject(otRole));
    KLR_ASSERT(role, kUnit, "the object factory made no role");
    // The new state has to be set: it makes SaveRole create instead of alter, and makes a drop
    // cancel without touching the server.
    if (!role->IsNew()) role->New();
    m_role = role;
    ShowNewRole();
}

void TfrmEditRole::aSaveRoleExecute() {
    if (!m_role) return;
    // The privileges page is called before the role's state is tested, so what it writes to the
    // role counts in the IsNew and IsChanged checks below.
    if (m_privilegesFrame) m_privilegesFrame->BeforeSave();
    if (m_role->IsNew()) {
        if (TfrmMessage::Execute(m_role) != mrOk) return;
        if (DSAIdentsMessageDlg(QStringLiteral("Create new role?"), mtConfirmation, mbYesNoCancel, 0,
                                QStringLiteral("editor.role.createnew"), mrYes, this) == mrYes)
            SaveRole();
        return;
    }
    if (m_role->IsChanged()) {
        if (DSAIdentsMessageDlg(QStringLiteral("Alter role ") + m_role->GetName() + QLatin1Char('?'), mtConfirmation,
                                mbYesNoCancel, 0, QStringLiteral("editor.role.alter"), mrYes, this) == mrYes)
            SaveRole();
        return;
    }
    Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
}

// Executes one statement. Outside auto-commit the text is collected in ran, and SaveRole records
// it only after the commit, so a rolled-back save leaves nothing in the log.
void TfrmEditRole::Run(const QString& sql, QStringList& ran) {
    KLR_SetStatementText(m_statement.get(), sql);
    m_statement->Execute();
    // In auto-commit the statement has committed: it is recorded now
    if (AutoCommit()) Record(Connection(), sql);
    else ran << sql;
}

// Returns true only when all statements ran and, outside auto-commit, were committed. On failure
// the error is shown, the role stays loaded with its edits, and the schema is not told.
bool TfrmEditRole::SaveRole() {
    if (!m_role) return false;
    IKLR_Role* role = m_role;
    const bool isNew = role->IsNew();
    const bool autoCommit = AutoCommit();
    QStringList ran;
    try {
        TScreenWaitScope wait;
        KLR_SetStatementText(m_statement.get(), QString());
        if (!autoCommit) m_transaction->StartTransaction();
        if (isNew) {
            // The role must exist before grants and revokes can name it. Those texts can hold
            // several statements, one to a line, and each line is executed by itself.
            Run(role->GetCreateSQL(), ran);
            for (const QString& line : StatementLines(role->GetGrantSQL())) Run(line, ran);
            for (const QString& line : StatementLines(role->GetRevokeSQL())) Run(line, ran);
        } else {
            auto* extractable = ::Supports<IKLR_DDLExtractable>(role);
            TDDLList* list = extractable ? extractable->ExtractDDL({meoModified}) : nullptr;
            for (int i = 0; list && i < list->Count(); ++i) {
                // Works on a copy, because ReCommentStatement changes the text in place for
                // servers without single-line comments.
                QString sql = list->Get(i)->SQL;
                if (!Supports(feSingleLineComments)) ReCommentStatement(sql);
                Run(sql, ran);
            }
        }
        if (!autoCommit) m_transaction->Commit();
    } catch (const std::exception& e) {
        if (!autoCommit) {
            try {
                if (m_transaction->GetInTransaction()) m_transaction->Rollback();
            } catch (...) {
                // the first error is the one to report
            }
        }
        TfrmMessage::Execute(e);
        return false;
    }
    for (const QString& sql : ran) Record(Connection(), sql);
    // The branch below uses isNew, read before the save, and so does not depend on what Loaded()
    // does to the role's state.
    role->Loaded();
    if (isNew) {
        // The schema owns it now; its list event lists it and loads a copy
        m_role = nullptr;
        for (TfrmIBSEditorFrame* f : {m_roleFrame, m_privilegesFrame})
            if (f) f->AttachObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        // The box must be back in selecting mode and m_role null before AddSchemaObject. The
        // leItemAdded handler loads the added role only under these two conditions.
        RestoreRoleBox();
        {
            QSignalBlocker block(cbRoles);
            cbRoles->setCurrentIndex(-1);
        }
        aNewRole->setEnabled(true);
        m_schema->AddSchemaObject(role);
        // If the list event loaded no role, this resets the caption and turns editing off.
        if (!m_role) cbRolesChange();
    } else {
        // The editor keeps its own role here. The resulting leItemModified event is ignored when
        // its new item is this same object.
        m_schema->ModifySchemaObject(role);
        RefreshDDLPage();
    }
    return true;
}

void TfrmEditRole::aDropRoleExecute() {
    if (!m_role) return;
    // A new role is not on the server yet, so dropping it only abandons it and no SQL is run.
    if (m_role->IsNew()) {
        if (DSAIdentsMessageDlg(QStringLiteral("Cancel creation of new role?"), mtConfirmation, mbYesNoCancel, 0,
                                QStringLiteral("editor.role.cancelnew"), mrYes, this) != mrYes)
            return;
        ReleaseRole();
        EnableEditing(false);
        RestoreRoleBox();
        {
            QSignalBlocker block(cbRoles);
            // Falls back to the first row, or to no selection in an empty list. The signal is
            // blocked because cbRolesChange is called directly below.
            cbRoles->setCurrentIndex(cbRoles->count() > 0 ? 0 : -1);
        }
        cbRolesChange();
        aNewRole->setEnabled(true);
        return;
    }
    if (DSAIdentsMessageDlg(QStringLiteral("Drop role ") + m_role->GetName() + QLatin1Char('?'), mtWarning, mbYesNoCancel, 0,
                            QStringLiteral("editor.role.drop"), mrYes, this) != mrYes)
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
        // Passed on after the rollback, so the wrapper around the action shows the message. The
        // schema and the role list are left unchanged.
        throw;
    }
    // Recorded once it committed, so the DDL log holds the server's change
    Record(Connection(), sql);
    // Taken before the schema is told, because the leItemRemoved event can release m_role during
    // the calls below.
    const QString searchName = m_role->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otRole);
    if (m_roles) m_roles->DestroyItemBySearchName(searchName);
    // Does nothing if the removal event has already freed the role.
    ReleaseRole();
    EnableEditing(false);
    cbRolesChange();
}

void TfrmEditRole::aExtractDDLExecute() {
    if (!m_role) return;
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    KStringList* lines = editor ? editor->ScriptLines() : nullptr;
    if (!lines) return;
    lines->Add(m_role->GetCreateSQL() + QLatin1Char(';'));
    const QString grants = m_role->GetGrantSQL();
    // Blank grant or revoke text is skipped so that the script gets no line holding only a
    // semicolon.
    if (!grants.trimmed().isEmpty()) lines->Add(grants + QLatin1Char(';'));
    const QString revokes = m_role->GetRevokeSQL();
    if (!revokes.trimmed().isEmpty()) lines->Add(revokes + QLatin1Char(';'));
    lines->Add(QString());
}

// ---------------------------------------------------------------------------------------------
// The role list's events

void TfrmEditRole::ReloadChangedRole() {
    // Runs from a timer, so the role may have been closed, or a new one started, since the event.
    // Cancelling the question below keeps the local edits and skips the reload.
    if (!m_role || m_role->IsNew() || NamingNewRole()) return;
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.role.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different role?")))
            return;
    }
    // Checked again because the question and a save can change the role or the mode in the
    // meantime.
    if (!m_role || NamingNewRole()) return;
    // Found before ReleaseRole, since the name comes from the role being freed. If the name is no
    // longer listed the index is -1, nothing is loaded and editing is turned off.
    const int index = IndexOfRoleName(m_role->GetQualifiedName());
    ReleaseRole();
    {
        QSignalBlocker block(cbRoles);
        cbRoles->setCurrentIndex(index);
    }
    LoadRole();
    EnableEditing(m_role != nullptr);
    RefreshDDLPage();
}

// Events from lists other than m_roles are ignored. Signals are blocked around the box updates,
// and cbRolesChange is called by hand where the loaded role has to follow.
void TfrmEditRole::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    switch (event->GetEventType()) {
    case leItemAdded: {
        if (!sender || sender != m_roles) return;
        const QString name = QualifiedNameOf(item);
        {
            QSignalBlocker block(cbRoles);
            cbRoles->addItem(name, DataOf(item));
            // The new row is appended and then sorted in, so the current row can move: with "B"
            // and "D" listed and "D" current, adding "C" shifts it from row 1 to row 2.
            cbRoles->model()->sort(0);
        }
        // With no role loaded the added one is selected and loaded. After a create this is how the
        // saved role comes back as a copy. Otherwise the current role and its edits stay.
        if (!m_role && m_roles && !NamingNewRole()) {
            {
                QSignalBlocker block(cbRoles);
                cbRoles->setCurrentIndex(cbRoles->findText(name));
            }
            cbRolesChange();
        }
        return;
    }
    case leItemRemoved: {
        if (!sender || sender != m_roles) return;
        const int index = cbRoles->findData(DataOf(item));
        if (index < 0) return;
        if (index == cbRoles->currentIndex() && !NamingNewRole()) {
            {
                QSignalBlocker block(cbRoles);
                cbRoles->removeItem(index);
                // Removing the current row makes the combo box pick a neighbour. The reset stops
                // it from showing a role that was not loaded.
                cbRoles->setCurrentIndex(-1);
            }
            ReleaseRole();
            cbRolesChange();
        } else {
            QSignalBlocker block(cbRoles);
            cbRoles->removeItem(index);
        }
        return;
    }
    case leItemModified: {
        if (!sender || sender != m_roles || !m_role || m_role->IsNew()) return;
        if (QualifiedNameOf(item) != m_role->GetQualifiedName()) return;
        // The event comes from this editor's own save when the new item is the loaded role itself,
        // so there is nothing to reload.
        if (ImplementorOf(event->GetNewItem()) == ImplementorOf(m_role)) return;
        QPointer<TfrmEditRole> self(this);
        // Deferred because the reload can open a question and free the role, which must not happen
        // while the list is still calling its listeners.
        QTimer::singleShot(0, this, [self] {
            if (self) self->ReloadChangedRole();
        });
        return;
    }
    case leBeforeDestroy: {
        if (!sender || sender != m_roles) return;
        // The role is released without a question. With m_role null, IsObjectModified is false, so
        // the delayed close does not ask either.
        ReleaseRole();
        RestoreRoleBox();
        {
            QSignalBlocker block(cbRoles);
            cbRoles->setCurrentIndex(-1);
            cbRoles->clear();
        }
        aNewRole->setEnabled(true);
        cbRolesChange();
        m_roles->UnRegisterListener(this);
        m_roles = nullptr;
        // Closed after the dispatch: the list is still telling its other listeners
        QPointer<TfrmEditRole> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) KLR_ContainerOf(self)->close();
        });
        return;
    }
    case leAfterCreate:
        // A role list is adopted only when none is held. The m_listening test keeps a form that
        // has already stopped listening from registering again.
        if (sender && sender->ObjectType() == otRole && !m_roles) {
            m_roles = sender;
            if (m_listening) m_roles->RegisterListener(this);
        }
        return;
    case leItemRenamed:
    case leBeforeItemReload: return;
    }
}

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditRole::OpenWindowText() {
    if (!m_role) return TfrmIBSEditorForm::OpenWindowText();
    return KLR_ObjectWindowText(m_role->GetName());
}

void TfrmEditRole::PrintForm() { Prompter().ShowMessage(QStringLiteral("Sorry - no print implemented for the Role Editor"), this); }

void TfrmEditRole::OpenAnotherEditor() {
    QWidget* owner = TfrmNavigator::OwnerOf(this);
    if (m_role && m_role->IsNew()) {
        // The second window gets its own copy, still new, so no role has two windows that free it
        auto* copy = ::Supports<IKLR_Role>(m_role->Copy());
        // The copy must count as new, or the second editor would look for its name in the list
        // instead of taking it over. The state is set only when Copy did not carry it.
        if (!copy->IsNew()) copy->NewStateOnly();
        try {
            MainWindowServices().AddMDIChild(Create(owner, m_schema, copy));
        } catch (...) {
            FreeObject(copy->GetImplementor());
            throw;
        }
        return;
    }
    // For a saved role the second editor uses only the name and loads its own copy from the list,
    // so unsaved edits stay in this window.
    MainWindowServices().AddMDIChild(Create(owner, m_schema, m_role));
}

QString TfrmEditRole::GetObjectName() { return m_role ? m_role->GetQualifiedName() : QString(); }

// A new role counts as modified even before anything is typed, so closing or leaving it asks
// first.
bool TfrmEditRole::IsObjectModified() { return m_role && (m_role->IsNew() || m_role->IsChanged()); }

bool TfrmEditRole::CloseQuery() {
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.role.close"), QStringLiteral("Modifications have not been saved - save before closing?")))
            return false;
    }
    // Listening stops only once closing is agreed. After a refusal the form stays open and still
    // needs the events.
    Unlisten();
    return true;
}
