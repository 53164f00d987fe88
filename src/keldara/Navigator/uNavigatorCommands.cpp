// The navigator's object commands (uNavigatorCommands.h).
#include <algorithm>

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "uNavigatorCommands.h"

#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "uGeneralGUI.h"
#include "fEditSQL.h"
#include "fExtractOptions.h"
#include "fIBSEditorForm.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "fMessage.h"
#include "uRenameObjects.h"
#include "fSearchNavigator.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uExtractMetadata.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_Statement.h"
#include "uKLR_ConnectivityFactory.h"
#include "uNavTreeView.h"
#include "uShowObjectEditor.h"
#include "uRecorder.h"

namespace {

constexpr const char* kDatabaseNavigatorCommandsUnit = "fNavigator";
// The record code of a constraints folder. It is tested together with an empty SchemaObject,
// because such a folder can be without a list that would tell its type.
constexpr int kConstraintsFolder = 17;

// Reads a setting as text; a missing settings service or a failed read gives the fallback, so a
// command does not fail over a preference.
QString CommandSetting(const char* name, const QString& fallback) {
    if (!ShellServices().Settings) return fallback;
    try {
        return ShellServices().Settings->GetSettingByName(QLatin1String(name)).GetAsString();
    } catch (...) {
        return fallback;
    }
}

// The fallback counts when the setting cannot be read, not when its text is odd: " TRUE " and "1"
// are on, while "yes" or an empty text is off even with a fallback of true.
bool CommandSettingOn(const char* name, bool fallback) {
    const QString v = CommandSetting(name, fallback ? QStringLiteral("1") : QStringLiteral("0")).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The tree's updates are suspended for a scope
struct TTreeUpdatesScope {
    // A plain pointer, so the widget must outlive the scope. Updates are a flag and not a count:
    // the end of an inner scope on the same widget would turn painting on for the outer one too.
    QWidget* w;
    explicit TTreeUpdatesScope(QWidget* widget) : w(widget) { w->setUpdatesEnabled(false); }
    ~TTreeUpdatesScope() { w->setUpdatesEnabled(true); }
};

// Window updates of the whole desktop are locked for a scope
struct TDesktopLock {
    // Guarded because the main window may be deleted while the scope lasts, and null from the
    // start when there is none.
    QPointer<QWidget> w;
    TDesktopLock() : w(KLR_MainWindow()) {
        if (w) w->setUpdatesEnabled(false);
    }
    ~TDesktopLock() {
        if (w) w->setUpdatesEnabled(true);
    }
};

// A missing list answers otUnknown, so callers can compare the type without testing the pointer
// first.
TKLR_ObjectType ListType(TKLR_InterfaceList* list) { return list ? list->ObjectType() : otUnknown; }

// The qualified name of a schema or database object, else its name
QString DatabaseNavigatorCommandsQualifiedNameOf(IKLR_BaseInterface* object) {
    if (!object) return QString();
    if (auto* so = Supports<IKLR_SchemaObject>(object)) return so->GetQualifiedName();
    if (auto* dbo = Supports<IKLR_DatabaseObject>(object)) return dbo->GetQualifiedName();
    return object->GetName();
}

// Whether the list holds the type or the object supports its interface
bool HasType(TKLR_InterfaceList* list, IKLR_BaseInterface* object, TKLR_ObjectType type) {
    // The list's type is enough by itself, so an empty folder without an object still counts as
    // its type.
    if (ListType(list) == type) return true;
    if (!object) return false;
    // Interfaces are asked rather than the object's reported type, so one object may answer true
    // for several types. Callers that try types in turn take the first hit, which makes the order
    // of their lists matter.
    switch (type) {
    case otDatabaseTrigger: return Supports<IKLR_DatabaseTrigger>(object) != nullptr;
    case otDatabaseDotNetAssembly: return Supports<IKLR_DatabaseDotNetAssembly>(object) != nullptr;
    case otDatabaseSchema: return Supports<IKLR_DatabaseSchema>(object) != nullptr;
    case otDomain: return Supports<IKLR_Domain>(object) != nullptr;
    case otException: return Supports<IKLR_Exception>(object) != nullptr;
    case otSequence: return Supports<IKLR_Sequence>(object) != nullptr;
    case otStoredProcedure: return Supports<IKLR_StoredProcedure>(object) != nullptr;
    case otStoredFunction: return Supports<IKLR_StoredFunction>(object) != nullptr;
    case otStoredModule: return Supports<IKLR_StoredModule>(object) != nullptr;
    case otJavaSource: return Supports<IKLR_JavaSource>(object) != nullptr;
    case otLibrary: return Supports<IKLR_Library>(object) != nullptr;
    case otTable: return Supports<IKLR_Table>(object) != nullptr;
    case otView: return Supports<IKLR_View>(object) != nullptr;
    case otExternalFunction: return Supports<IKLR_ExternalFunction>(object) != nullptr;
    case otRole: return Supports<IKLR_Role>(object) != nullptr;
    case otDefault: return Supports<IKLR_Default>(object) != nullptr;
    case otAlias: return Supports<IKLR_Alias>(object) != nullptr;
    case otRule: return Supports<IKLR_Rule>(object) != nullptr;
    case otUser: return Supports<IKLR_User>(object) != nullptr;
    case otGroup: return Supports<IKLR_Group>(object) != nullptr;
    case otIndex: return Supports<IKLR_Index>(object) != nullptr;
    case otTrigger: return Supports<IKLR_Trigger>(object) != nullptr;
    case otConstraint: return Supports<IKLR_Constraint>(object) != nullptr;
    default: return object->GetObjectType() == type;
    }
}

// The open nodes of the tree, each as the captions of its path from the top (parents first)
void CollectOpenPaths(QTreeView* tree, const QModelIndex& parent, QStringList at, QList<QStringList>& paths) {
    QAbstractItemModel* model = tree->model();
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        // A closed node is skipped with all below it, so a branch open under a closed parent is
        // not remembered.
        if (!tree->isExpanded(i)) continue;
        QStringList path = at;
        path << i.data(Qt::DisplayRole).toString();
        // The path is stored before its children are visited: an open A holding an open B gives
        // [A] and then [A, B]. Reopen relies on parents coming first.
        paths << path;
        CollectOpenPaths(tree, i, path, paths);
    }
}

}  // namespace

// The window is the QObject parent and deletes this object with itself, so nobody else may delete
// it.
TNavigatorCommands::TNavigatorCommands(TfrmDatabaseNavigator& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("Commands"));
}

// ---- slots ------------------------------------------------------------------------------------

TfrmDatabaseNavigator::TCommandSlots& TfrmDatabaseNavigator::CommandSlots() {
    // One set of slots serves all navigator windows. It is made on first use, so it can be filled
    // at any point of the program's start. A slot may be empty, and callers test it before the
    // call.
    static TCommandSlots commandSlots;
    return commandSlots;
}

// Makes the actions this class adds and wires them up. The others (drop, both refreshes, find and
// the extract actions) must exist already, as they are used here without a test. Call it once per
// window: a second call would connect the existing actions twice, and each click would run its
// command twice.
void TNavigatorCommands::BuildCommandActions() {
    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, &m_w);
        a->setObjectName(QLatin1String(name));
        m_w.addAction(a);
        return a;
    };
    m_w.aNewObject = action("aNewObject", QStringLiteral("New..."));
    m_w.aDuplicate = action("aDuplicate", QStringLiteral("Duplicate..."));
    m_w.aRenameObject = action("aRenameObject", QStringLiteral("Rename..."));
    m_w.aExportData = action("aExportData", QStringLiteral("Export Data..."));
    m_w.aExportMultiple = action("aExportMultiple", QStringLiteral("Export Multiple Tables or Views..."));
    m_w.aPrintList = action("aPrintList", QStringLiteral("Print..."));
    m_w.aFormDockable = action("aFormDockable", QStringLiteral("Dockable"));
    m_w.aDrop->setToolTip(QStringLiteral("Drop Selected Item"));
    m_w.aRefreshFromDatabase->setToolTip(QStringLiteral("Refresh From Database"));
    m_w.aRefreshFromMemory->setToolTip(QStringLiteral("Refresh From Memory"));
    m_w.aFindObject->setText(QStringLiteral("Find Object..."));
    connect(m_w.aNewObject, &QAction::triggered, this, &TNavigatorCommands::aNewObjectExecute);
    connect(m_w.aDuplicate, &QAction::triggered, this, &TNavigatorCommands::aDuplicateExecute);
    connect(m_w.aRenameObject, &QAction::triggered, this, &TNavigatorCommands::aRenameObjectExecute);
    connect(m_w.aExportData, &QAction::triggered, this, &TNavigatorCommands::aExportDataExecute);
    connect(m_w.aExportMultiple, &QAction::triggered, this, &TNavigatorCommands::aExportMultipleExecute);
    connect(m_w.aPrintList, &QAction::triggered, this, &TNavigatorCommands::aPrintListExecute);
    connect(m_w.aFormDockable, &QAction::triggered, this, &TNavigatorCommands::aFormDockableExecute);
    connect(m_w.aDrop, &QAction::triggered, this, &TNavigatorCommands::aDropItemExecute);
    connect(m_w.aRefreshFromDatabase, &QAction::triggered, this, &TNavigatorCommands::aRefreshFromDBExecute);
    connect(m_w.aRefreshFromMemory, &QAction::triggered, this, &TNavigatorCommands::aRefreshFromMemExecute);
    connect(m_w.aFindObject, &QAction::triggered, this, &TNavigatorCommands::aFindObjectExecute);
    // Three actions share one handler, which gets the clicked action to tell copying and the
    // options dialog apart.
    for (QAction* a : {m_w.aExtractDDL, m_w.aExtractDDLWithOptions, m_w.aCopyDDL})
        connect(a, &QAction::triggered, this, [this, a] { aExtractDDLExecute(a); });
    connect(m_w.aExtractDatabaseDDL, &QAction::triggered, this, &TNavigatorCommands::TBXItem11Click);
}

// ---- opening editors --------------------------------------------------------------------------

TObjectEditorRequest TfrmDatabaseNavigator::EditorRequest(TKLR_ObjectType kind, TEditorOpen open) {
    return m_commands->EditorRequest(kind, open);
}

// Fills what all editor requests have in common. The schema is taken from the window's active
// schema, so a command sets that from the focused node before it calls this. Object and Relation
// are left to the caller.
TObjectEditorRequest TNavigatorCommands::EditorRequest(TKLR_ObjectType kind, TEditorOpen open) {
    TObjectEditorRequest request;
    request.Kind = kind;
    request.List = m_w.GetSchemaList();
    request.Session = m_w.m_databaseSession.get();
    request.Open = open;
    request.Focus.Owner = &m_w;
    request.Focus.Schema = m_w.m_activeSchema;
    request.Focus.Connection = m_w.m_connection.get();
    return request;
}

// Tries to open the editor that belongs to a folder. True means the folder was dealt with, even if
// nothing was opened; false lets OpenObjectEditor go on with the node's object.
bool TNavigatorCommands::OpenFolderEditor(TKLR_InterfaceList* list, IKLR_BaseInterface* enclosing) {
    TObjectEditorRequest request = EditorRequest(list->ObjectType(), TEditorOpen::Existing);
    const TObjectKindRow* kind = KLR_ObjectKind(request.Kind);
    if (!kind) return false;
    // The active schema is used without a test here, since OpenObjectEditor has already asserted
    // it.
    request.Focus.SystemTables = list == m_w.m_activeSchema->GetSystemTables();
    // the folder of a relation's sub-objects opens their editor on the relation (indices and
    // constraints on tables only); columns stand for their relation
    const bool tablesOnly = kind->Opening == TEditorOpening::SchemaAndRelation;
    if (kind->Opening == TEditorOpening::Relation || kind->Opening == TEditorOpening::Column) request.Focus.Relation = Supports<IKLR_Relation>(enclosing);
    // Anything but a table leaves the relation empty, so the folder of indices below a view
    // carries no relation into the request.
    if (tablesOnly) request.Focus.Relation = Supports<IKLR_Table>(enclosing);
    if (kind->Opening == TEditorOpening::Column) {
        // When the enclosing object is no relation, the first column of the list leads to it. An
        // empty list then leaves no way to find one, and the folder counts as not handled.
        if (!request.Focus.Relation && list->Count() > 0)
            if (auto* c = Supports<IKLR_Column>(list->Get(0))) request.Focus.Relation = c->GetRelation();
        if (!request.Focus.Relation) return false;
    } else if (kind->EditorKind == TfrmIBSEditorForm::ekNone) {
        return false;
    }
    // a constraint folder below neither a table nor a schema opens nothing
    if (request.Kind == otConstraint && !request.Focus.Relation && !Supports<IKLR_Schema>(enclosing)) return true;
    KLR_ShowObjectEditor(request);
    return true;
}

// Opens the editor for a tree node or for a single object. The list, when given, is tried first as
// a folder; the object follows if the folder was not handled. Callers with just an object pass a
// null list, as aDuplicateExecute does.
void TNavigatorCommands::OpenObjectEditor(IKLR_BaseInterface* object, TKLR_InterfaceList* list) {
    TScreenWaitScope cursor;
    KLR_ASSERT(m_w.m_activeSchema != nullptr, kDatabaseNavigatorCommandsUnit, QStringLiteral("No active schema to open an editor for"));
    // The enclosing object is looked up from the focused node, so a list passed in has to be the
    // one of that node.
    TNavTreeNode* focused = m_w.tvstDatabase->FocusedNode();
    if (list && OpenFolderEditor(list, focused ? m_w.FindOwnerObject(focused) : nullptr)) return;
    if (!object) return;
    // A dependency only names another object, so that object has to be looked up before an editor
    // can show it.
    if (auto* dependency = Supports<IKLR_Dependency>(object)) {
        OpenDependencyEditor(dependency);
        return;
    }
    TObjectEditorRequest request = EditorRequest(object->GetObjectType(), TEditorOpen::Existing);
    request.Object = object;
    // a node whose list holds columns stands for its relation
    if (ListType(list) == otColumn && Supports<IKLR_Column>(object)) request.Kind = otColumn;
    KLR_ShowObjectEditor(request);
}

// Opens the object that a dependency names. It is looked up by name in the schema the dependency
// gives, or in the active one when it gives none; an unknown schema name fails the assertion below
// with that name in the message.
void TNavigatorCommands::OpenDependencyEditor(IKLR_Dependency* dependency) {
    KLR_ASSERT(m_w.m_activeSchema != nullptr, kDatabaseNavigatorCommandsUnit, QStringLiteral("No active schema to open a dependency for"));
    if (!dependency) return;
    IKLR_Schema* schema = m_w.m_activeSchema;
    const QString schemaName = dependency->GetDependencySchemaName();
    if (!schemaName.isEmpty())
        schema = Supports<IKLR_Schema>(m_w.GetSchemaList()->ByName(schemaName, QString(), false));
    KLR_ASSERT(schema != nullptr, kDatabaseNavigatorCommandsUnit, QStringLiteral("No schema \"%1\" for the dependency").arg(schemaName));
    TScreenWaitScope cursor;
    // The mask keeps the low seven bits of the type, so for example 0x85 and 0x05 both become 0x05
    // before the type is compared.
    auto type = TKLR_ObjectType(int(dependency->GetObjectType()) & 0x7F);
    // a module's header or body opens the module
    if (type == otStoredModuleBody || type == otStoredModuleHeader) type = otStoredModule;
    static const TKLR_ObjectType opened[] = {otTable,     otView,     otDomain,       otTrigger,   otStoredProcedure,
                                             otStoredFunction, otRole, otSequence, otConstraint, otException,
                                             otExternalFunction, otStoredModule};
    // A type outside the table above opens nothing and gives no message.
    if (std::find(std::begin(opened), std::end(opened), type) == std::end(opened)) return;
    TKLR_InterfaceList* list = schema->GetObjectList(type);
    TObjectEditorRequest request = EditorRequest(type, TEditorOpen::Existing);
    // The dependency may point into another schema than the active one, which EditorRequest has
    // filled in.
    request.Focus.Schema = schema;
    // A missing list or an unknown name leaves the object null, and the request is passed on like
    // that.
    request.Object = list ? list->ByName(dependency->GetName(), QString(), false) : nullptr;
    KLR_ShowObjectEditor(request);
}

// ---- read-only sources --------------------------------------------------------------------------

bool TNavigatorCommands::ReadOnlySource() {
    // One read-only schema among those the window listens to makes the whole window count as
    // read-only.
    for (IKLR_Schema* schema : m_w.m_listenedSchemas)
        if (KLR_IsReadOnlySchema(schema)) return true;
    return false;
}

// Answers true when the command must stop, after telling the user why. Commands that change
// something call it before their first change, so a refusal leaves the window as it was.
bool TNavigatorCommands::RefusedOnReadOnlySource() {
    if (!ReadOnlySource()) return false;
    const QString name = m_w.m_databaseEntry ? m_w.m_databaseEntry->GetName() : QString();
    Prompter().MessageDlg(m_w.Text("text.nav.read_only_source",
                               QStringLiteral("\"%1\" is a read-only data source: its objects are browsed here, they "
                                              "cannot be created, edited, dropped, granted or extracted."))
                              .arg(name),
                          mtError, mbOK, &m_w);
    return true;
}

// Only turns commands off. It has to run after whatever enables them for the focused node, or they
// would come back on. Browsing, refreshing, finding and exporting stay available.
void TNavigatorCommands::DisableChangingCommands() {
    if (!ReadOnlySource()) return;
    for (QAction* a : {m_w.aNewObject, m_w.aDuplicate, m_w.aRenameObject, m_w.aDrop, m_w.aEdit, m_w.aExtractDDL, m_w.aExtractDDLWithOptions, m_w.aCopyDDL,
                       m_w.aExtractDatabaseDDL})
        if (a) a->setEnabled(false);
    m_w.m_popupMenus->TurnOffWritingItems();
}

// Tests whether a read-only source can still be read without touching what is already loaded: a
// second schema object of the same type reads the tables over the same connection and is then
// thrown away. Other sources are not tested and answer true.
bool TNavigatorCommands::ReadOnlySourceAnswers() {
    IKLR_Schema* schema = m_w.m_activeSchema ? m_w.m_activeSchema : m_w.GetDefaultSchema();
    if (!KLR_IsReadOnlySchema(schema)) return true;
    IKLR_Schema* probe = KLR_GetSchema(schema->GetSchemaType());
    if (!probe) return true;
    try {
        probe->SetConnection(m_w.m_connection.get());
        probe->GetTables();
    } catch (const std::exception& e) {
        // The probe is freed on both ways out, here before the message is shown.
        FreeObject(probe->GetImplementor());
        TfrmMessage::Execute(e);
        return false;
    }
    FreeObject(probe->GetImplementor());
    return true;
}

// ---- new and duplicate ------------------------------------------------------------------------

void TNavigatorCommands::aNewObjectExecute() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    // The order matters: EditorRequest reads the active schema, and the folder's list has to be in
    // the record before it is read below.
    m_w.SetActiveSchemaFromNode(node);
    m_w.AssignFolderList(node);
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    TKLR_InterfaceList* list = node->Data.List;
    IKLR_BaseInterface* enclosing = m_w.FindOwnerObject(node);
    IKLR_BaseInterface* relation = nullptr;
    // The relation is captured by reference, so the value set just before a call of open is the
    // one that goes into the request.
    auto open = [&](TKLR_ObjectType type) {
        TObjectEditorRequest request = EditorRequest(type, TEditorOpen::New);
        request.Focus.Relation = relation;
        KLR_ShowObjectEditor(request);
    };

    // 1. constraints
    if (ListType(list) == otConstraint || Supports<IKLR_Constraint>(object) || (!object && node->Data.Code == kConstraintsFolder)) {
        // Below a constraint the enclosing object is the constraint itself. The climb passes nodes
        // without an object and further constraints until it meets another object, normally the
        // table the new constraint belongs to.
        if (Supports<IKLR_Constraint>(enclosing)) {
            TNavTreeNode* up = node->Parent();
            while (up && (!up->Data.SchemaObject || Supports<IKLR_Constraint>(up->Data.SchemaObject))) up = up->Parent();
            enclosing = up ? up->Data.SchemaObject : nullptr;
        }
        if (auto* table = Supports<IKLR_Table>(enclosing)) {
            relation = table;
            open(otConstraint);
        }
        // Constraints end here even if no table was found, so that the later tests do not offer
        // some other type for the same node.
        return;
    }
    // 2.
    if (!list && !object) return;
    // These types need no relation, so the folder's type or the object's own is enough.
    for (TKLR_ObjectType type : {otDatabaseTrigger, otDatabaseDotNetAssembly, otDatabaseSchema, otDomain, otException,
                                 otSequence, otStoredProcedure, otStoredFunction, otStoredModule, otJavaSource, otLibrary}) {
        if (HasType(list, object, type)) {
            open(type);
            return;
        }
    }
    // An existing index knows its relation; a folder of indices has to take it from the table it
    // lies in, further down.
    if (auto* index = Supports<IKLR_Index>(object)) {
        relation = index->GetRelation();
        open(otIndex);
        return;
    }
    if (auto* trigger = Supports<IKLR_Trigger>(object)) {
        relation = trigger->GetRelation();
        open(otTrigger);
        return;
    }
    if (ListType(list) == otIndex) {
        if (auto* table = Supports<IKLR_Table>(enclosing)) {
            relation = table;
            open(otIndex);
        }
        return;
    }
    if (ListType(list) == otTrigger) {
        if (auto* enclosingRelation = Supports<IKLR_Relation>(enclosing)) {
            relation = enclosingRelation;
            open(otTrigger);
        }
        return;
    }
    // The enclosing table is accepted here, so a column node opens a new table. Constraints,
    // indices and triggers had to be dealt with before, because they lie below a table too and
    // would end up as a new table.
    if (HasType(list, object, otTable) || Supports<IKLR_Table>(enclosing)) return open(otTable);
    if (HasType(list, object, otView) || Supports<IKLR_View>(enclosing)) return open(otView);
    if (HasType(list, object, otExternalFunction) || Supports<IKLR_ExternalFunction>(enclosing)) return open(otExternalFunction);
    if (ListType(list) == otRole || Supports<IKLR_Role>(object) || Supports<IKLR_Role>(enclosing)) return open(otRole);
    for (TKLR_ObjectType type : {otDefault, otAlias, otRule, otUser, otGroup}) {
        if (HasType(list, object, type)) {
            open(type);
            return;
        }
    }
}

void TNavigatorCommands::aDuplicateExecute() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    auto* object = Supports<IKLR_SchemaObject>(node->Data.SchemaObject);
    if (!object) return;
    m_w.SetActiveSchemaFromNode(node);
    // 1. - 2.
    bool editFirst = true;
    // The object's own schema and name go in as the proposal; without a schema the proposal is
    // empty.
    QString targetSchema = object->GetSchema() ? object->GetSchema()->GetName() : QString();
    QString newName = object->GetName();
    if (!TfrmDatabaseNavigator::CommandSlots().GetNewObjectName || !TfrmDatabaseNavigator::CommandSlots().GetNewObjectName(object, newName, targetSchema, editFirst)) return;
    // 3.
    if (newName.trimmed().isEmpty()) return;
    // 4.
    if (!TfrmDatabaseNavigator::CommandSlots().CreateDuplicate) return;
    IKLR_Schema* schema = object->GetSchema();
    // Stays null when the object has no schema or the schema has no session.
    IKLR_Database* database = schema && schema->GetSession() ? schema->GetSession()->GetDatabase() : nullptr;
    IKLR_BaseInterface* copy = TfrmDatabaseNavigator::CommandSlots().CreateDuplicate(newName, object, database, targetSchema, editFirst, m_w.m_connection.get());
    // No copy means that there is nothing to open, and the command ends without a message of its
    // own.
    if (!copy) return;
    // 5.
    if (!editFirst &&
        DSAIdentsMessageDlg(m_w.Text("text.nav.edit_duplicated_object", QStringLiteral("Open the duplicated object in its editor?")),
                            mtConfirmation, mbYesNoCancel, 0, QStringLiteral("navigator.duplicateobject.edit"), mrYes,
                            &m_w) != mrYes)
        return;
    // With editFirst the question above is skipped and the editor opens at once; otherwise it
    // opens after a yes. The null list makes it open on the copy itself and not on a folder.
    OpenObjectEditor(copy, nullptr);
}

// ---- drop -------------------------------------------------------------------------------------

void TNavigatorCommands::aDropItemExecute() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    // 1.
    m_w.m_focusAfterDrop = node->PrevSibling() ? node->PrevSibling() : node->Parent();
    // 2.
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    // A folder stands for the object it lies in: dropping on the columns folder of a table means
    // the table.
    if (!object && node->Data.List) {
        object = m_w.FindOwnerObject(node);
        // A folder stands for no schema: the database is dropped only from its own node
        if (Supports<IKLR_Schema>(object)) object = nullptr;
    }
    // A column cannot be dropped from here by itself; the command turns to its whole relation, and
    // the question to the user names that relation. A module's header likewise means the module,
    // while a body stays a body.
    if (auto* column = Supports<IKLR_Column>(object)) object = column->GetRelation();
    if (auto* header = Supports<IKLR_StoredModuleHeader>(object)) object = header->GetModule();
    if (!object) return;
    // 3.
    m_w.SetActiveSchemaFromNode(node);
    // 4. the whole database
    if (auto* schema = Supports<IKLR_Schema>(object)) {
        const QString text = m_w.Text("text.nav.drop_schema",
                                  QStringLiteral("Drop the database \"%s\"?%sEvery object in it will be lost."));
        // The two placeholders are filled in order, first the schema's name and then the line
        // break.
        const QString message = TfrmDatabaseNavigator::FormatText(text, {schema->GetName(), QStringLiteral("\r\n")});
        if (Prompter().MessageDlg(message, mtConfirmation, mbYesNoCancel, &m_w) != mrYes) return;
        {
            TScreenWaitScope cursor;
            TDesktopLock lock;
            // The connection drops the database first. If that throws, the entry is left as it is
            // and the navigator stays open.
            m_w.m_connection->DropDatabase();
            if (m_w.m_databaseEntry) m_w.m_databaseEntry->DropDatabase();
            if (m_w.IsDockable()) m_w.MakeMDIChild();
        }
        // The block above has ended, so the cursor and the desktop's painting are restored before
        // the window closes. Nothing of the window is used after this call.
        m_w.CloseNavigator();
        return;
    }
    // 5.
    auto* dropable = Supports<IKLR_Dropable>(object);
    if (!dropable) return;
    // System roles are refused before the question, so the user is not asked to confirm something
    // that will not be done.
    if (auto* role = Supports<IKLR_Role>(object); role && role->GetSystemRole()) {
        Prompter().MessageDlg(QStringLiteral("Role \"%1\" is a system defined role and cannot be dropped.").arg(role->GetName()),
                              mtWarning, mbOK, &m_w);
        return;
    }
    // 6.
    const QString name = DatabaseNavigatorCommandsQualifiedNameOf(object);
    const QString typeText = ObjectTypeToString(object->GetObjectType(), m_w.m_activeSchema, false);
    const QString text = TfrmDatabaseNavigator::FormatText(m_w.Text("text.nav.drop_object", QStringLiteral("Drop %s \"%s\"?")), {typeText, name});
    if (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QStringLiteral("navigator.dropobject"), mrYes, &m_w) != mrYes)
        return;
    // 7.
    if (Supports<IKLR_Relation>(object)) m_w.m_popupRelation = nullptr;
    // The text is taken while the object is still intact; the recorder needs it again after the
    // statement has run.
    const QString sql = dropable->GetDropSQL();
    std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(m_w.m_connection.get(), QStringLiteral("fNavigator.Drop")));
    statement->SetTransaction(m_w.m_transaction.get());
    KStringList lines;
    lines.SetText(sql);
    statement->SetSQL(lines);
    // On MSSQL a role is dropped without starting or committing the window's transaction; for
    // everything else both steps run around the statement.
    const bool noTransaction = m_w.m_connection->GetConnectionType() == ctMSSQL && Supports<IKLR_Role>(object);
    // 8. - 10.
    TNavTreeNode* parent = node->Parent();
    // Parent and row are noted now because removing the object from its list can delete the node.
    // Afterwards the node's pointer may be compared but not followed.
    const int row = node->Index();
    TScreenWaitScope cursor;
    TTreeUpdatesScope updates(m_w.tvstDatabase);
    try {
        if (!noTransaction) m_w.m_transaction->StartTransaction();
        // The lists and the tree change only after the drop was executed and committed, so a
        // refused drop leaves the tree showing the object. The recorder also gets the statement
        // just when it has succeeded.
        statement->Execute();
        if (!noTransaction) m_w.m_transaction->Commit();
        if (RecorderManager()) RecorderManager()->RecordStatement(m_w.m_connection.get(), sql, stDDL);
        // 9.
        TObject* implementor = object->GetImplementor();
        // The object is told that it was dropped while it still stands in its list, and is removed
        // from the list afterwards. Its implementor was fetched before, since it goes into
        // m_droppedObjects below and stays there until a refresh.
        if (auto* so = Supports<IKLR_SchemaObject>(object)) {
            so->ObjectDropped();
            if (IKLR_Schema* schema = so->GetSchema()) schema->DeleteItemByName(object);
        } else if (auto* dbo = Supports<IKLR_DatabaseObject>(object)) {
            dbo->ObjectDropped();
            if (IKLR_Database* database = m_w.m_databaseSession ? m_w.m_databaseSession->GetDatabase() : nullptr)
                database->DeleteItemByName(object);
        }
        // 10.
        if (implementor) m_w.m_droppedObjects.emplace_back(implementor);
        // A body's node is ours to delete, unless the list's removal took it already
        if (Supports<IKLR_StoredModuleBody>(object) && parent && row < parent->ChildCount() && parent->Child(row) == node) {
            // The remembered node must not be the one about to be deleted, since it receives the
            // focus below.
            if (node == m_w.m_focusAfterDrop) m_w.m_focusAfterDrop = nullptr;
            m_w.m_treeModel->DeleteNode(node);
        }
        if (m_w.m_focusAfterDrop) {
            m_w.tvstDatabase->SetFocusedNode(m_w.m_focusAfterDrop);
        }
    } catch (const std::exception& e) {
        // 11.
        try {
            // An error after the commit, such as one from updating the lists, finds no transaction
            // and rolls nothing back. An error of the rollback itself is swallowed so that the
            // first one is reported.
            if (m_w.m_transaction->GetInTransaction()) m_w.m_transaction->Rollback();
        } catch (...) {
        }
        TfrmMessage::Execute(e);
    }
}

// ---- rename -----------------------------------------------------------------------------------

void TNavigatorCommands::aRenameObjectExecute() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    auto* object = Supports<IKLR_SchemaObject>(node->Data.SchemaObject);
    // Folders and objects that belong to no schema have nothing to rename here.
    if (!object) return;
    m_w.SetActiveSchemaFromNode(node);
    try {
        RenameObject(object, m_w.GetSchemaList());
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

// ---- refresh ----------------------------------------------------------------------------------

void TNavigatorCommands::EmptyTree() {
    // Takes all nodes out of the tree; callers follow with FillTree. Painting is off meanwhile, so
    // the empty tree does not flash up.
    TTreeUpdatesScope updates(m_w.tvstDatabase);
    m_w.tvstDatabase->collapseAll();
    KLR_ProcessMessages();
    // The remembered node is among those Clear deletes, so it is forgotten first.
    m_w.m_focusAfterDrop = nullptr;
    m_w.m_treeModel->Clear();
    KLR_ProcessMessages();
}

// Reads everything anew from the database. The steps up to the reading of the open paths may still
// end the command and clear nothing; after them the tree, the dropped objects, the schemas and the
// database are emptied in that order, and the tree is built again.
void TNavigatorCommands::aRefreshFromDBExecute() {
    if (!m_w.m_databaseSession || m_w.GetSchemaList()->Count() == 0 || !m_w.m_activeSchema) return;
    // The three checks can only lower this flag, and it is looked at once after the last of them.
    bool go = true;
    // 1. the grant manager
    if (m_w.m_grantManager) {
        if (Prompter().MessageDlg(m_w.Text("text.nav.close_grant_manager",
                                       QStringLiteral("The grant manager must be closed to refresh. Close it now?")),
                                  mtConfirmation, mbYesNoCancel, &m_w) == mrYes) {
            KLR_ContainerOf(m_w.m_grantManager)->close();
            m_w.m_grantManager->close();
            KLR_ProcessMessages();
            // The window may have refused to close, or may be gone altogether; one that is still
            // visible stops the refresh.
            if (m_w.m_grantManager && m_w.m_grantManager->isVisible()) go = false;
        } else {
            go = false;
        }
    }
    // 2. the tool windows
    if (!m_w.ToolWindows().isEmpty()) {
        if (Prompter().MessageDlg(m_w.Text("text.nav.attempt_close_of_tools",
                                       QStringLiteral("The open tool windows of this database must be closed to refresh. "
                                                      "Close them now?")),
                                  mtConfirmation, mbYesNoCancel, &m_w) == mrYes) {
            QList<QWidget*> tools = m_w.ToolWindows();
            for (int i = tools.size() - 1; i >= 0; --i) {
                QPointer<QWidget> w = tools[i];
                if (!w) continue;
                w->close();
                KLR_ProcessMessages();
            }
            // The windows are asked for afresh, as closing has changed the list. One that stayed
            // open, for instance because its user cancelled, stops the refresh.
            for (QWidget* w : m_w.ToolWindows())
                if (w->isVisible()) go = false;
        } else {
            go = false;
        }
    }
    // 3. editors with unsaved changes
    bool pending = false;
    // One modified editor is enough to ask; the question comes once and not per editor.
    for (QWidget* w : m_w.OwnedWindows())
        if (auto* editor = qobject_cast<TfrmIBSEditorForm*>(w); editor && editor->IsObjectModified()) pending = true;
    if (pending &&
        Prompter().MessageDlg(m_w.Text("text.nav.warn_editors_with_pending_changes",
                                   QStringLiteral("There are editors with unsaved changes. Refreshing will discard what "
                                                  "they show of the database. Refresh anyway?")),
                              mtWarning, mbYesNoCancel, &m_w) != mrYes)
        go = false;
    // 4.
    if (!go) return;
    // A source gone away keeps what was read: nothing is cleared before it answered
    if (!ReadOnlySourceAnswers()) return;
    // 5.
    TScreenWaitScope cursor;
    // The relation belongs to a schema that is about to be cleared, and the popup commands test
    // this pointer before they use it.
    m_w.m_popupRelation = nullptr;
    // The open branches are kept as captions, since neither nodes nor schema objects survive the
    // steps below.
    const QList<QStringList> open = OpenPaths();
    // The tree goes before the schemas: its records hold plain pointers to their objects and would
    // point at freed memory if a node were drawn in between.
    EmptyTree();
    // With the tree empty no node shows a dropped object any more, so this is the time to let them
    // go.
    m_w.m_droppedObjects.clear();
    TKLR_InterfaceList* schemas = m_w.GetSchemaList();
    for (int i = 0; i < schemas->Count(); ++i)
        if (auto* schema = Supports<IKLR_Schema>(schemas->Get(i))) schema->Clear();
    if (IKLR_Database* database = m_w.m_databaseSession->GetDatabase()) database->Clear();
    m_w.FillTree();
    Reopen(open);
}

QList<QStringList> TNavigatorCommands::OpenPaths() const {
    QList<QStringList> paths;
    CollectOpenPaths(m_w.tvstDatabase, QModelIndex(), QStringList(), paths);
    return paths;
}

// Opens the remembered branches again by walking down the captions of each path. With [A] and [A,
// B], the first path opens A; the second finds A open, steps over it and opens B. Where two
// siblings share a caption, the first one is taken.
void TNavigatorCommands::Reopen(const QList<QStringList>& paths) {
    QAbstractItemModel* model = m_w.tvstDatabase->model();
    for (const QStringList& path : paths) {
        QModelIndex at;
        for (const QString& caption : path) {
            QModelIndex found;
            for (int r = 0; r < model->rowCount(at) && !found.isValid(); ++r)
                if (model->index(r, 0, at).data(Qt::DisplayRole).toString() == caption) found = model->index(r, 0, at);
            // Leaves this path only; the next one is still tried.
            if (!found.isValid()) break;  // gone from the database meanwhile
            at = found;
            if (m_w.tvstDatabase->isExpanded(at)) continue;
            try {
                // The children have to be built before the next caption is looked for, because
                // rowCount counts the nodes that exist.
                m_w.ExpandNode(m_w.m_treeModel->NodeOf(at));
            } catch (...) {
                break;  // a folder that cannot be read stays closed
            }
            m_w.tvstDatabase->setExpanded(at, true);
        }
    }
}

// Builds the tree again from what is already loaded. Nothing is read from the database and no
// window has to be closed; the lists are sorted anew in between, so the new nodes follow that
// order.
void TNavigatorCommands::aRefreshFromMemExecute() {
    if (!m_w.m_databaseSession) return;
    TScreenWaitScope cursor;
    const QList<QStringList> open = OpenPaths();
    EmptyTree();
    // As in the refresh from the database, dropped objects may go once no node can show them.
    m_w.m_droppedObjects.clear();
    TKLR_InterfaceList* schemas = m_w.GetSchemaList();
    for (int i = 0; i < schemas->Count(); ++i)
        if (auto* schema = Supports<IKLR_Schema>(schemas->Get(i))) schema->SortLists();
    m_w.FillTree();
    Reopen(open);
}

const std::vector<std::pair<const char*, TKLR_ObjectType>>& TNavigatorCommands::RefreshListHandlers() {
    // Pairs the name of a menu handler with the type of list it refreshes. The table is made once
    // and lives until the program ends, so the reference handed out may be kept.
    static const std::vector<std::pair<const char*, TKLR_ObjectType>> handlers{
        {"miRefreshTablesClick", otTable},
        {"miRefreshViewsClick", otView},
        {"miRefreshIndicesClick", otIndex},
        {"miRefreshDomainsClick", otDomain},
        {"miRefreshTriggersClick", otTrigger},
        {"miRefreshProceduresClick", otStoredProcedure},
        {"miRefreshFunctionsClick", otStoredFunction},
        {"miRefreshSequencesClick", otSequence},
        {"miRefreshExceptionsClick", otException},
        {"miRefreshExternalFunctionsClick", otExternalFunction},
        {"miRefreshDefaultsClick", otDefault},
        {"miRefreshRulesClick", otRule},
        {"miRefreshAliassesClick", otAlias},
        {"miRefreshStoredModulesClick", otStoredModule},
        {"miRefreshLibraryClick", otLibrary},
        {"miRefreshJavaSourceClick", otJavaSource},
        {"miDBDotNetAssemblyRefreshClick", otDatabaseDotNetAssembly},
        {"miRefreshDBTriggersClick", otDatabaseTrigger},
        {"miRefreshDBSchemasClick", otDatabaseSchema},
    };
    return handlers;
}

void TNavigatorCommands::RefreshListClick(TKLR_ObjectType objectType) {
    // A read-only source re-reads its lists only as a whole
    if (ReadOnlySource()) {
        aRefreshFromDBExecute();
        return;
    }
    if (TNavTreeNode* node = m_w.tvstDatabase->FocusedNode()) m_w.SetActiveSchemaFromNode(node);
    // Without a focused node and an active schema, the default schema's list is refreshed.
    if (!m_w.m_activeSchema) m_w.SetActiveSchema(m_w.GetDefaultSchema());
    m_w.RefreshObjectList(objectType);
}

void TNavigatorCommands::miGenericRefreshListClick(int tag) {
    // The tag of a menu item is the number of its object type; zero and negative tags are ignored.
    if (tag > 0) RefreshListClick(TKLR_ObjectType(tag));
}

// ---- DDL --------------------------------------------------------------------------------------

void TNavigatorCommands::TBXItem11Click() { m_w.ShowExtractMetadata(nullptr); }

void TNavigatorCommands::ShowExtractMetadataList(TKLR_InterfaceList* list) {
    if (RefusedOnReadOnlySource()) return;
    // An empty slot makes the command do nothing.
    if (TfrmDatabaseNavigator::CommandSlots().ExtractMetadataList) TfrmDatabaseNavigator::CommandSlots().ExtractMetadataList(&m_w, list, m_w.m_activeSchema);
}

void TNavigatorCommands::aExtractDDLExecute(QAction* sender) {
    if (RefusedOnReadOnlySource()) return;
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    // 1.
    if (!node) {
        // Without a focused node there is no object to start from, and the window opens its
        // extraction with no schema given.
        m_w.ShowExtractMetadata(nullptr);
        return;
    }
    // 2.
    m_w.SetActiveSchemaFromNode(node);
    if (!node->Data.SchemaObject) {
        // A folder may get its list only by being expanded. It is expanded for that and closed
        // again if it was closed, so the tree looks as before.
        const bool wasExpanded = m_w.tvstDatabase->IsExpanded(node);
        m_w.ExpandNode(node);
        m_w.AssignFolderList(node);
        if (!wasExpanded) m_w.CollapseNode(node);
    }
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    // 3.
    if (!object && node->Data.Code == kConstraintsFolder) {
        // Below a table the folder means that table's constraints, elsewhere all those of the
        // schema.
        if (auto* table = Supports<IKLR_Table>(m_w.FindOwnerObject(node))) ShowExtractMetadataList(table->GetConstraints());
        else ShowExtractMetadataList(m_w.m_activeSchema->GetConstraints());
        return;
    }
    // 4.
    if (object && m_w.m_activeSchema && object->GetImplementor() == m_w.m_activeSchema->GetImplementor()) {
        // The test compares implementors because two interface pointers to the same object can
        // differ in address. A schema node opens the extraction of the schema instead of being
        // treated as one object.
        m_w.ShowExtractMetadata(m_w.m_activeSchema);
        return;
    }
    if (!object && node->Data.List) {
        ShowExtractMetadataList(node->Data.List);
        return;
    }
    if (!object) return;
    // A column has no statement of its own here, so its relation is extracted in its place.
    if (auto* column = Supports<IKLR_Column>(object)) object = column->GetRelation();
    if (!Supports<IKLR_DDLExtractable>(object)) return;
    // The options dialog comes with its own command, or with each of the three commands when the
    // setting is on.
    const bool showOptions = sender == m_w.aExtractDDLWithOptions || CommandSettingOn("NavExtractDDLShowOptions", false);
    ExtractObjectDDL(object, sender == m_w.aCopyDDL, showOptions);
}

// Writes the statements that create one object to the clipboard or into an SQL editor. The object
// is put into the selection lists, ExtractDDL turns them into lines, and these go to the chosen
// target.
void TNavigatorCommands::ExtractObjectDDL(IKLR_BaseInterface* object, bool copyToClipboard, bool showOptions) {
    // 1.
    TMetadataSelection lists{};
    InitLists(lists);
    // Frees the lists on every way out, including a cancelled dialog, a missing editor and an
    // exception.
    struct TFree {
        TMetadataSelection& l;
        ~TFree() { FreeLists(l); }
    } freeLists{lists};
    // 2.
    TMetadataExtractOptions options{meoSetGenerator, meoObjectDescription, meoScript, meoPrimaryKeyConstraint, meoNoSchema};
    // 3.
    auto* schemaObject = Supports<IKLR_SchemaObject>(object);
    if (showOptions && schemaObject) {
        KModalDialog<TfrmExtractOptions> dialog(KLR_CreateForm<TfrmExtractOptions>(&m_w, schemaObject));
        // The dialog may be deleted while it runs, so it is tested again before its choices are
        // read.
        if (dialog->Execute() != mrOk || !dialog) return;
        dialog->AddObjectToExtract(lists, options, schemaObject);
    } else {
        // Without the dialog the options set above hold as they are.
        AddObjectToExtract(object, lists);
    }
    // 4.
    TScreenWaitScope cursor;
    KStringList copied;
    KStringList* target = &copied;
    if (!copyToClipboard) {
        // With a main window the current SQL editor receives the text, otherwise the navigator's
        // own.
        TfrmEditSQL* editor = KLR_MainWindow() ? MainWindowServices().GetCurrentSQLEditor() : m_w.GetSQLEditor();
        if (!editor) return;
        target = editor->ScriptLines();
        if (!target) return;
    }
    std::unique_ptr<KStringList> ddl = ExtractDDL(m_w.GetDefaultSchema(), options, lists, nullptr, false);
    if (ddl) {
        // The lines are added one by one behind what the editor holds, so its text is not
        // replaced.
        for (const QString& line : ddl->Lines()) target->Add(line);
    }
    if (copyToClipboard) QGuiApplication::clipboard()->setText(copied.Text());
}

// ---- data -------------------------------------------------------------------------------------

void TNavigatorCommands::aExportDataExecute() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    if (!node) return;
    // Exporting only reads, so read-only sources are not refused here.
    m_w.SetActiveSchemaFromNode(node);
    IKLR_Relation* relation = nullptr;
    // A column leads to its relation, and so does a folder of columns through its first one. An
    // empty folder falls through to the last case, where its node's own object has to be a
    // relation.
    if (auto* column = Supports<IKLR_Column>(node->Data.SchemaObject)) relation = column->GetRelation();
    else if (ListType(node->Data.List) == otColumn && node->Data.List->Count() > 0) {
        if (auto* first = Supports<IKLR_Column>(node->Data.List->Get(0))) relation = first->GetRelation();
    } else {
        relation = Supports<IKLR_Relation>(node->Data.SchemaObject);
    }
    if (!relation) return;
    // Qualified: with schemas, the bare name would export the default schema's table of that name
    const QString sql = QStringLiteral("select * from ") + relation->GetQualifiedDelimitedName() + QStringLiteral("\r\n") +
                        GetQuickBrowseOrderBy(relation);
    if (TfrmDatabaseNavigator::CommandSlots().ExportRelation) TfrmDatabaseNavigator::CommandSlots().ExportRelation(&m_w, sql, relation->GetDelimitedName(), relation->GetSchema());
}

void TNavigatorCommands::aExportMultipleExecute() { m_w.ExportDataMultiple(); }

void TNavigatorCommands::miBrowsedataTableClick() {
    // The relation is set to null by a drop and by a refresh from the database, so a menu click
    // may find none.
    if (!m_w.m_popupRelation) return;
    TScreenWaitScope cursor;
    KLR_ShowSQLEditor(KLR_BrowseRequest(&m_w, m_w.m_connection.get(), m_w.m_popupRelation));
}

void TNavigatorCommands::Counttablerows1Click() {
    if (!m_w.m_popupRelation) return;
    try {
        CountRows(m_w.m_connection.get(), m_w.m_popupRelation);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

void TNavigatorCommands::DeleteAllRows1Click() {
    // Unlike browsing and counting, this changes data and is refused on a read-only source.
    if (!m_w.m_popupRelation || RefusedOnReadOnlySource()) return;
    try {
        DeleteAllRows(m_w.m_connection.get(), m_w.m_popupRelation);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

// ---- find, print, docking ---------------------------------------------------------------------

void TNavigatorCommands::aFindObjectExecute() {
    // 1.
    IKLR_Schema* schema = m_w.GetDefaultSchema();
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    TKLR_ObjectType proposed = otUnknown;
    // Without a focused node the dialog starts with the default schema and no proposed type.
    if (node) {
        m_w.SetActiveSchemaFromNode(node);
        schema = m_w.m_activeSchema;
        m_w.AssignFolderList(node);
        // 2.
        TKLR_InterfaceList* list = node->Data.List;
        // With separate constraint nodes the folder is known by its code, so the schema's
        // constraints stand in as its list to make the dialog propose that type.
        if (!node->Data.SchemaObject && node->Data.Code == kConstraintsFolder && CommandSettingOn("NavSeperateConstraintNodes", true))
            list = schema->GetConstraints();
        for (TKLR_ObjectType type : {otDomain, otAlias, otDefault, otRule, otTable, otView, otStoredProcedure, otStoredFunction,
                                     otStoredModule, otIndex, otTrigger, otConstraint, otSequence, otException,
                                     otExternalFunction, otRole, otUser}) {
            // The first type that fits is proposed, so the order of the list above decides for an
            // object that fits several.
            if (HasType(list, node->Data.SchemaObject, type)) {
                proposed = type;
                break;
            }
        }
    }
    // 3.
    KModalDialog<TfrmSearchNavigator> dialog(KLR_CreateForm<TfrmSearchNavigator>(&m_w, schema, proposed));
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return;
    const TKLR_ObjectType type = dialog->SelectedObjectType();
    // Both sides are compared in upper case and from the start of the name: "emp" finds "Employee"
    // but not "TempData". The history keeps the text as it was typed.
    const QString text = dialog->SearchText().trimmed().toUpper();
    dialog->AddToHistory(dialog->SearchText());
    if (text.isEmpty() || type == otUnknown) return;
    // 4.
    TNavTreeNode* folder = nullptr;
    try {
        folder = m_w.GetNodePointer(schema, type);
    } catch (const std::exception&) {
        // A folder that cannot be looked up counts as not found, without a message.
        return;
    }
    if (!folder) return;
    // The children do not exist before the folder is expanded, and the search goes through built
    // nodes.
    m_w.ExpandNode(folder);
    // Looks through the direct children of one node, focuses the first match and scrolls it to the
    // middle. It answers whether there was one.
    auto search = [&](TNavTreeNode* parent) -> bool {
        for (int i = 0; i < parent->ChildCount(); ++i) {
            TNavTreeNode* child = parent->Child(i);
            // A record is normally filled when its node is first shown. Without this step, nodes
            // out of sight would have no object yet and be passed over.
            m_w.m_treeModel->ReinitNode(child);
            if (!child->Data.SchemaObject) continue;
            if (child->Data.SchemaObject->GetName().toUpper().startsWith(text)) {
                m_w.tvstDatabase->SetFocusedNode(child);
                m_w.tvstDatabase->scrollTo(m_w.m_treeModel->IndexOf(child), QAbstractItemView::PositionAtCenter);
                return true;
            }
        }
        return false;
    };
    // 5.
    if (!folder->Data.SchemaObject && folder->Data.Code == kConstraintsFolder && CommandSettingOn("NavSeperateConstraintNodes", true)) {
        // The constraints stand one level deeper, in up to four groups. Each group is expanded
        // before it is searched, the first match ends the command, and groups without a match stay
        // expanded.
        for (int group = 0; group < 4; ++group) {
            if (group >= folder->ChildCount()) return;
            TNavTreeNode* g = folder->Child(group);
            m_w.ExpandNode(g);
            if (search(g)) return;
        }
        return;
    }
    // 6. nothing found leaves the focus as it was
    search(folder);
}

void TNavigatorCommands::aPrintListExecute() { m_w.PrintSelection(); }

void TNavigatorCommands::aFormDockableExecute() {
    // Painting of the main window is off while the navigator changes its place, and comes back on
    // when this method ends, even through an exception.
    TDesktopLock lock;
    m_w.ToggleDockable();
}
