// The navigator's object commands: opening the editor of an object or folder, new objects,
// duplicate, drop and rename, the refreshes, DDL extraction and copying, data export, browse,
// count and delete all rows, the object search, printing and docking. Each acts on the focused
// node and sets the active schema from it first. Main thread only.
#include <algorithm>

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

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
constexpr int kConstraintsFolder = 17;

QString CommandSetting(const char* name, const QString& fallback) {
    if (!ShellServices().Settings) return fallback;
    try {
        return ShellServices().Settings->GetSettingByName(QLatin1String(name)).GetAsString();
    } catch (...) {
        return fallback;
    }
}

bool CommandSettingOn(const char* name, bool fallback) {
    const QString v = CommandSetting(name, fallback ? QStringLiteral("1") : QStringLiteral("0")).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The tree's updates are suspended for a scope
struct TTreeUpdatesScope {
    QWidget* w;
    explicit TTreeUpdatesScope(QWidget* widget) : w(widget) { w->setUpdatesEnabled(false); }
    ~TTreeUpdatesScope() { w->setUpdatesEnabled(true); }
};

// Window updates of the whole desktop are locked for a scope
struct TDesktopLock {
    QPointer<QWidget> w;
    TDesktopLock() : w(KLR_MainWindow()) {
        if (w) w->setUpdatesEnabled(false);
    }
    ~TDesktopLock() {
        if (w) w->setUpdatesEnabled(true);
    }
};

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
    if (ListType(list) == type) return true;
    if (!object) return false;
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
        if (!tree->isExpanded(i)) continue;
        QStringList path = at;
        path << i.data(Qt::DisplayRole).toString();
        paths << path;
        CollectOpenPaths(tree, i, path, paths);
    }
}

// A language text with its arguments in order: "%s" placeholders, or numbered ones
QString FormatText(QString text, const QStringList& args) {
    if (text.contains(QLatin1String("%1"))) {
        for (const QString& a : args) text = text.arg(a);
        return text;
    }
    int from = 0;
    for (const QString& a : args) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, a);
        from = at + int(a.size());
    }
    return text;
}

}  // namespace

// ---- slots ------------------------------------------------------------------------------------

TfrmDatabaseNavigator::TCommandSlots& TfrmDatabaseNavigator::CommandSlots() {
    static TCommandSlots commandSlots;
    return commandSlots;
}

void TfrmDatabaseNavigator::BuildCommandActions() {
    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        addAction(a);
        return a;
    };
    aNewObject = action("aNewObject", QStringLiteral("New..."));
    aDuplicate = action("aDuplicate", QStringLiteral("Duplicate..."));
    aRenameObject = action("aRenameObject", QStringLiteral("Rename..."));
    aExportData = action("aExportData", QStringLiteral("Export Data..."));
    aExportMultiple = action("aExportMultiple", QStringLiteral("Export Multiple Tables or Views..."));
    aPrintList = action("aPrintList", QStringLiteral("Print..."));
    aFormDockable = action("aFormDockable", QStringLiteral("Dockable"));
    aDrop->setToolTip(QStringLiteral("Drop Selected Item"));
    aRefreshFromDatabase->setToolTip(QStringLiteral("Refresh From Database"));
    aRefreshFromMemory->setToolTip(QStringLiteral("Refresh From Memory"));
    aFindObject->setText(QStringLiteral("Find Object..."));
    connect(aNewObject, &QAction::triggered, this, &TfrmDatabaseNavigator::aNewObjectExecute);
    connect(aDuplicate, &QAction::triggered, this, &TfrmDatabaseNavigator::aDuplicateExecute);
    connect(aRenameObject, &QAction::triggered, this, &TfrmDatabaseNavigator::aRenameObjectExecute);
    connect(aExportData, &QAction::triggered, this, &TfrmDatabaseNavigator::aExportDataExecute);
    connect(aExportMultiple, &QAction::triggered, this, &TfrmDatabaseNavigator::aExportMultipleExecute);
    connect(aPrintList, &QAction::triggered, this, &TfrmDatabaseNavigator::aPrintListExecute);
    connect(aFormDockable, &QAction::triggered, this, &TfrmDatabaseNavigator::aFormDockableExecute);
    connect(aDrop, &QAction::triggered, this, &TfrmDatabaseNavigator::aDropItemExecute);
    connect(aRefreshFromDatabase, &QAction::triggered, this, &TfrmDatabaseNavigator::aRefreshFromDBExecute);
    connect(aRefreshFromMemory, &QAction::triggered, this, &TfrmDatabaseNavigator::aRefreshFromMemExecute);
    connect(aFindObject, &QAction::triggered, this, &TfrmDatabaseNavigator::aFindObjectExecute);
    for (QAction* a : {aExtractDDL, aExtractDDLWithOptions, aCopyDDL})
        connect(a, &QAction::triggered, this, [this, a] { aExtractDDLExecute(a); });
    connect(aExtractDatabaseDDL, &QAction::triggered, this, &TfrmDatabaseNavigator::TBXItem11Click);
}

// ---- opening editors --------------------------------------------------------------------------

TObjectEditorRequest TfrmDatabaseNavigator::EditorRequest(TKLR_ObjectType kind, TEditorOpen open) {
    TObjectEditorRequest request;
    request.Kind = kind;
    request.List = GetSchemaList();
    request.Session = m_databaseSession.get();
    request.Open = open;
    request.Focus.Owner = this;
    request.Focus.Schema = m_activeSchema;
    request.Focus.Connection = m_connection.get();
    return request;
}

bool TfrmDatabaseNavigator::OpenFolderEditor(TKLR_InterfaceList* list, IKLR_BaseInterface* enclosing) {
    TObjectEditorRequest request = EditorRequest(list->ObjectType(), TEditorOpen::Existing);
    const TObjectKindRow* kind = KLR_ObjectKind(request.Kind);
    if (!kind) return false;
    request.Focus.SystemTables = list == m_activeSchema->GetSystemTables();
    // the folder of a relation's sub-objects opens their editor on the relation (indices and
    // constraints on tables only); columns stand for their relation
    const bool tablesOnly = kind->Opening == TEditorOpening::SchemaAndRelation;
    if (kind->Opening == TEditorOpening::Relation || kind->Opening == TEditorOpening::Column) request.Focus.Relation = Supports<IKLR_Relation>(enclosing);
    if (tablesOnly) request.Focus.Relation = Supports<IKLR_Table>(enclosing);
    if (kind->Opening == TEditorOpening::Column) {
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

void TfrmDatabaseNavigator::OpenObjectEditor(IKLR_BaseInterface* object, TKLR_InterfaceList* list) {
    TScreenWaitScope cursor;
    KLR_ASSERT(m_activeSchema != nullptr, kDatabaseNavigatorCommandsUnit, QStringLiteral("No active schema to open an editor for"));
    TNavTreeNode* focused = tvstDatabase->FocusedNode();
    if (list && OpenFolderEditor(list, focused ? FindOwnerObject(focused) : nullptr)) return;
    if (!object) return;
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

void TfrmDatabaseNavigator::OpenDependencyEditor(IKLR_Dependency* dependency) {
    KLR_ASSERT(m_activeSchema != nullptr, kDatabaseNavigatorCommandsUnit, QStringLiteral("No active schema to open a dependency for"));
    if (!dependency) return;
    IKLR_Schema* schema = m_activeSchema;
    const QString schemaName = dependency->GetDependencySchemaName();
    if (!schemaName.isEmpty())
        schema = Supports<IKLR_Schema>(GetSchemaList()->ByName(schemaName, QString(), false));
    KLR_ASSERT(schema != nullptr, kDatabaseNavigatorCommandsUnit, QStringLiteral("No schema \"%1\" for the dependency").arg(schemaName));
    TScreenWaitScope cursor;
    auto type = TKLR_ObjectType(int(dependency->GetObjectType()) & 0x7F);
    // a module's header or body opens the module
    if (type == otStoredModuleBody || type == otStoredModuleHeader) type = otStoredModule;
    static const TKLR_ObjectType opened[] = {otTable,     otView,     otDomain,       otTrigger,   otStoredProcedure,
                                             otStoredFunction, otRole, otSequence, otConstraint, otException,
                                             otExternalFunction, otStoredModule};
    if (std::find(std::begin(opened), std::end(opened), type) == std::end(opened)) return;
    TKLR_InterfaceList* list = schema->GetObjectList(type);
    TObjectEditorRequest request = EditorRequest(type, TEditorOpen::Existing);
    request.Focus.Schema = schema;
    request.Object = list ? list->ByName(dependency->GetName(), QString(), false) : nullptr;
    KLR_ShowObjectEditor(request);
}

// ---- read-only sources --------------------------------------------------------------------------

bool TfrmDatabaseNavigator::ReadOnlySource() {
    for (IKLR_Schema* schema : m_listenedSchemas)
        if (KLR_IsReadOnlySchema(schema)) return true;
    return false;
}

bool TfrmDatabaseNavigator::RefusedOnReadOnlySource() {
    if (!ReadOnlySource()) return false;
    const QString name = m_databaseEntry ? m_databaseEntry->GetName() : QString();
    Prompter().MessageDlg(Text("text.nav.read_only_source",
                               QStringLiteral("\"%1\" is a read-only data source: its objects are browsed here, they "
                                              "cannot be created, edited, dropped, granted or extracted."))
                              .arg(name),
                          mtError, mbOK, this);
    return true;
}

void TfrmDatabaseNavigator::DisableChangingCommands() {
    if (!ReadOnlySource()) return;
    for (QAction* a : {aNewObject, aDuplicate, aRenameObject, aDrop, aEdit, aExtractDDL, aExtractDDLWithOptions, aCopyDDL,
                       aExtractDatabaseDDL})
        if (a) a->setEnabled(false);
    TurnOffWritingItems();
}

bool TfrmDatabaseNavigator::ReadOnlySourceAnswers() {
    IKLR_Schema* schema = m_activeSchema ? m_activeSchema : GetDefaultSchema();
    if (!KLR_IsReadOnlySchema(schema)) return true;
    IKLR_Schema* probe = KLR_GetSchema(schema->GetSchemaType());
    if (!probe) return true;
    try {
        probe->SetConnection(m_connection.get());
        probe->GetTables();
    } catch (const std::exception& e) {
        FreeObject(probe->GetImplementor());
        TfrmMessage::Execute(e);
        return false;
    }
    FreeObject(probe->GetImplementor());
    return true;
}

// ---- new and duplicate ------------------------------------------------------------------------

void TfrmDatabaseNavigator::aNewObjectExecute() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    SetActiveSchemaFromNode(node);
    AssignFolderList(node);
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    TKLR_InterfaceList* list = node->Data.List;
    IKLR_BaseInterface* enclosing = FindOwnerObject(node);
    IKLR_BaseInterface* relation = nullptr;
    auto open = [&](TKLR_ObjectType type) {
        TObjectEditorRequest request = EditorRequest(type, TEditorOpen::New);
        request.Focus.Relation = relation;
        KLR_ShowObjectEditor(request);
    };

    // 1. constraints
    if (ListType(list) == otConstraint || Supports<IKLR_Constraint>(object) || (!object && node->Data.Code == kConstraintsFolder)) {
        if (Supports<IKLR_Constraint>(enclosing)) {
            TNavTreeNode* up = node->Parent();
            while (up && (!up->Data.SchemaObject || Supports<IKLR_Constraint>(up->Data.SchemaObject))) up = up->Parent();
            enclosing = up ? up->Data.SchemaObject : nullptr;
        }
        if (auto* table = Supports<IKLR_Table>(enclosing)) {
            relation = table;
            open(otConstraint);
        }
        return;
    }
    // 2.
    if (!list && !object) return;
    for (TKLR_ObjectType type : {otDatabaseTrigger, otDatabaseDotNetAssembly, otDatabaseSchema, otDomain, otException,
                                 otSequence, otStoredProcedure, otStoredFunction, otStoredModule, otJavaSource, otLibrary}) {
        if (HasType(list, object, type)) {
            open(type);
            return;
        }
    }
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

void TfrmDatabaseNavigator::aDuplicateExecute() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    auto* object = Supports<IKLR_SchemaObject>(node->Data.SchemaObject);
    if (!object) return;
    SetActiveSchemaFromNode(node);
    // 1. - 2.
    bool editFirst = true;
    QString targetSchema = object->GetSchema() ? object->GetSchema()->GetName() : QString();
    QString newName = object->GetName();
    if (!CommandSlots().GetNewObjectName || !CommandSlots().GetNewObjectName(object, newName, targetSchema, editFirst)) return;
    // 3.
    if (newName.trimmed().isEmpty()) return;
    // 4.
    if (!CommandSlots().CreateDuplicate) return;
    IKLR_Schema* schema = object->GetSchema();
    IKLR_Database* database = schema && schema->GetSession() ? schema->GetSession()->GetDatabase() : nullptr;
    IKLR_BaseInterface* copy = CommandSlots().CreateDuplicate(newName, object, database, targetSchema, editFirst, m_connection.get());
    if (!copy) return;
    // 5.
    if (!editFirst &&
        DSAIdentsMessageDlg(Text("text.nav.edit_duplicated_object", QStringLiteral("Open the duplicated object in its editor?")),
                            mtConfirmation, mbYesNoCancel, 0, QStringLiteral("navigator.duplicateobject.edit"), mrYes,
                            this) != mrYes)
        return;
    OpenObjectEditor(copy, nullptr);
}

// ---- drop -------------------------------------------------------------------------------------

void TfrmDatabaseNavigator::aDropItemExecute() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    // 1.
    m_focusAfterDrop = node->PrevSibling() ? node->PrevSibling() : node->Parent();
    // 2.
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    if (!object && node->Data.List) {
        object = FindOwnerObject(node);
        // A folder stands for no schema: the database is dropped only from its own node
        if (Supports<IKLR_Schema>(object)) object = nullptr;
    }
    if (auto* column = Supports<IKLR_Column>(object)) object = column->GetRelation();
    if (auto* header = Supports<IKLR_StoredModuleHeader>(object)) object = header->GetModule();
    if (!object) return;
    // 3.
    SetActiveSchemaFromNode(node);
    // 4. the whole database
    if (auto* schema = Supports<IKLR_Schema>(object)) {
        const QString text = Text("text.nav.drop_schema",
                                  QStringLiteral("Drop the database \"%s\"?%sEvery object in it will be lost."));
        const QString message = FormatText(text, {schema->GetName(), QStringLiteral("\r\n")});
        if (Prompter().MessageDlg(message, mtConfirmation, mbYesNoCancel, this) != mrYes) return;
        {
            TScreenWaitScope cursor;
            TDesktopLock lock;
            m_connection->DropDatabase();
            if (m_databaseEntry) m_databaseEntry->DropDatabase();
            if (IsDockable()) MakeMDIChild();
        }
        CloseNavigator();
        return;
    }
    // 5.
    auto* dropable = Supports<IKLR_Dropable>(object);
    if (!dropable) return;
    if (auto* role = Supports<IKLR_Role>(object); role && role->GetSystemRole()) {
        Prompter().MessageDlg(QStringLiteral("Role \"%1\" is a system defined role and cannot be dropped.").arg(role->GetName()),
                              mtWarning, mbOK, this);
        return;
    }
    // 6.
    const QString name = DatabaseNavigatorCommandsQualifiedNameOf(object);
    const QString typeText = ObjectTypeToString(object->GetObjectType(), m_activeSchema, false);
    const QString text = FormatText(Text("text.nav.drop_object", QStringLiteral("Drop %s \"%s\"?")), {typeText, name});
    if (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QStringLiteral("navigator.dropobject"), mrYes, this) != mrYes)
        return;
    // 7.
    if (Supports<IKLR_Relation>(object)) m_popupRelation = nullptr;
    const QString sql = dropable->GetDropSQL();
    std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(m_connection.get(), QStringLiteral("fNavigator.Drop")));
    statement->SetTransaction(m_transaction.get());
    KStringList lines;
    lines.SetText(sql);
    statement->SetSQL(lines);
    const bool noTransaction = m_connection->GetConnectionType() == ctMSSQL && Supports<IKLR_Role>(object);
    // 8. - 10.
    TNavTreeNode* parent = node->Parent();
    const int row = node->Index();
    TScreenWaitScope cursor;
    TTreeUpdatesScope updates(tvstDatabase);
    try {
        if (!noTransaction) m_transaction->StartTransaction();
        statement->Execute();
        if (!noTransaction) m_transaction->Commit();
        if (RecorderManager()) RecorderManager()->RecordStatement(m_connection.get(), sql, stDDL);
        // 9.
        TObject* implementor = object->GetImplementor();
        if (auto* so = Supports<IKLR_SchemaObject>(object)) {
            so->ObjectDropped();
            if (IKLR_Schema* schema = so->GetSchema()) schema->DeleteItemByName(object);
        } else if (auto* dbo = Supports<IKLR_DatabaseObject>(object)) {
            dbo->ObjectDropped();
            if (IKLR_Database* database = m_databaseSession ? m_databaseSession->GetDatabase() : nullptr)
                database->DeleteItemByName(object);
        }
        // 10.
        if (implementor) m_droppedObjects.emplace_back(implementor);
        // A body's node is ours to delete, unless the list's removal took it already
        if (Supports<IKLR_StoredModuleBody>(object) && parent && row < parent->ChildCount() && parent->Child(row) == node) {
            if (node == m_focusAfterDrop) m_focusAfterDrop = nullptr;
            m_treeModel->DeleteNode(node);
        }
        if (m_focusAfterDrop) {
            tvstDatabase->SetFocusedNode(m_focusAfterDrop);
        }
    } catch (const std::exception& e) {
        // 11.
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        TfrmMessage::Execute(e);
    }
}

// ---- rename -----------------------------------------------------------------------------------

void TfrmDatabaseNavigator::aRenameObjectExecute() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    if (!node || RefusedOnReadOnlySource()) return;
    auto* object = Supports<IKLR_SchemaObject>(node->Data.SchemaObject);
    if (!object) return;
    SetActiveSchemaFromNode(node);
    try {
        RenameObject(object, GetSchemaList());
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

// ---- refresh ----------------------------------------------------------------------------------

void TfrmDatabaseNavigator::EmptyTree() {
    TTreeUpdatesScope updates(tvstDatabase);
    tvstDatabase->collapseAll();
    KLR_ProcessMessages();
    m_focusAfterDrop = nullptr;
    m_treeModel->Clear();
    KLR_ProcessMessages();
}

void TfrmDatabaseNavigator::aRefreshFromDBExecute() {
    if (!m_databaseSession || GetSchemaList()->Count() == 0 || !m_activeSchema) return;
    bool go = true;
    // 1. the grant manager
    if (m_grantManager) {
        if (Prompter().MessageDlg(Text("text.nav.close_grant_manager",
                                       QStringLiteral("The grant manager must be closed to refresh. Close it now?")),
                                  mtConfirmation, mbYesNoCancel, this) == mrYes) {
            KLR_ContainerOf(m_grantManager)->close();
            m_grantManager->close();
            KLR_ProcessMessages();
            if (m_grantManager && m_grantManager->isVisible()) go = false;
        } else {
            go = false;
        }
    }
    // 2. the tool windows
    if (!ToolWindows().isEmpty()) {
        if (Prompter().MessageDlg(Text("text.nav.attempt_close_of_tools",
                                       QStringLiteral("The open tool windows of this database must be closed to refresh. "
                                                      "Close them now?")),
                                  mtConfirmation, mbYesNoCancel, this) == mrYes) {
            QList<QWidget*> tools = ToolWindows();
            for (int i = tools.size() - 1; i >= 0; --i) {
                QPointer<QWidget> w = tools[i];
                if (!w) continue;
                w->close();
                KLR_ProcessMessages();
            }
            for (QWidget* w : ToolWindows())
                if (w->isVisible()) go = false;
        } else {
            go = false;
        }
    }
    // 3. editors with unsaved changes
    bool pending = false;
    for (QWidget* w : OwnedWindows())
        if (auto* editor = qobject_cast<TfrmIBSEditorForm*>(w); editor && editor->IsObjectModified()) pending = true;
    if (pending &&
        Prompter().MessageDlg(Text("text.nav.warn_editors_with_pending_changes",
                                   QStringLiteral("There are editors with unsaved changes. Refreshing will discard what "
                                                  "they show of the database. Refresh anyway?")),
                              mtWarning, mbYesNoCancel, this) != mrYes)
        go = false;
    // 4.
    if (!go) return;
    // A source gone away keeps what was read: nothing is cleared before it answered
    if (!ReadOnlySourceAnswers()) return;
    // 5.
    TScreenWaitScope cursor;
    m_popupRelation = nullptr;
    const QList<QStringList> open = OpenPaths();
    EmptyTree();
    m_droppedObjects.clear();
    TKLR_InterfaceList* schemas = GetSchemaList();
    for (int i = 0; i < schemas->Count(); ++i)
        if (auto* schema = Supports<IKLR_Schema>(schemas->Get(i))) schema->Clear();
    if (IKLR_Database* database = m_databaseSession->GetDatabase()) database->Clear();
    FillTree();
    Reopen(open);
}

QList<QStringList> TfrmDatabaseNavigator::OpenPaths() const {
    QList<QStringList> paths;
    CollectOpenPaths(tvstDatabase, QModelIndex(), QStringList(), paths);
    return paths;
}

void TfrmDatabaseNavigator::Reopen(const QList<QStringList>& paths) {
    QAbstractItemModel* model = tvstDatabase->model();
    for (const QStringList& path : paths) {
        QModelIndex at;
        for (const QString& caption : path) {
            QModelIndex found;
            for (int r = 0; r < model->rowCount(at) && !found.isValid(); ++r)
                if (model->index(r, 0, at).data(Qt::DisplayRole).toString() == caption) found = model->index(r, 0, at);
            if (!found.isValid()) break;  // gone from the database meanwhile
            at = found;
            if (tvstDatabase->isExpanded(at)) continue;
            try {
                ExpandNode(m_treeModel->NodeOf(at));
            } catch (...) {
                break;  // a folder that cannot be read stays closed
            }
            tvstDatabase->setExpanded(at, true);
        }
    }
}

void TfrmDatabaseNavigator::aRefreshFromMemExecute() {
    if (!m_databaseSession) return;
    TScreenWaitScope cursor;
    const QList<QStringList> open = OpenPaths();
    EmptyTree();
    m_droppedObjects.clear();
    TKLR_InterfaceList* schemas = GetSchemaList();
    for (int i = 0; i < schemas->Count(); ++i)
        if (auto* schema = Supports<IKLR_Schema>(schemas->Get(i))) schema->SortLists();
    FillTree();
    Reopen(open);
}

const std::vector<std::pair<const char*, TKLR_ObjectType>>& TfrmDatabaseNavigator::RefreshListHandlers() {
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

void TfrmDatabaseNavigator::RefreshListClick(TKLR_ObjectType objectType) {
    // A read-only source re-reads its lists only as a whole
    if (ReadOnlySource()) {
        aRefreshFromDBExecute();
        return;
    }
    if (TNavTreeNode* node = tvstDatabase->FocusedNode()) SetActiveSchemaFromNode(node);
    if (!m_activeSchema) SetActiveSchema(GetDefaultSchema());
    RefreshObjectList(objectType);
}

void TfrmDatabaseNavigator::miGenericRefreshListClick(int tag) {
    if (tag > 0) RefreshListClick(TKLR_ObjectType(tag));
}

// ---- DDL --------------------------------------------------------------------------------------

void TfrmDatabaseNavigator::TBXItem11Click() { ShowExtractMetadata(nullptr); }

void TfrmDatabaseNavigator::ShowExtractMetadataList(TKLR_InterfaceList* list) {
    if (RefusedOnReadOnlySource()) return;
    if (CommandSlots().ExtractMetadataList) CommandSlots().ExtractMetadataList(this, list, m_activeSchema);
}

void TfrmDatabaseNavigator::aExtractDDLExecute(QAction* sender) {
    if (RefusedOnReadOnlySource()) return;
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    // 1.
    if (!node) {
        ShowExtractMetadata(nullptr);
        return;
    }
    // 2.
    SetActiveSchemaFromNode(node);
    if (!node->Data.SchemaObject) {
        const bool wasExpanded = tvstDatabase->IsExpanded(node);
        ExpandNode(node);
        AssignFolderList(node);
        if (!wasExpanded) CollapseNode(node);
    }
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    // 3.
    if (!object && node->Data.Code == kConstraintsFolder) {
        if (auto* table = Supports<IKLR_Table>(FindOwnerObject(node))) ShowExtractMetadataList(table->GetConstraints());
        else ShowExtractMetadataList(m_activeSchema->GetConstraints());
        return;
    }
    // 4.
    if (object && m_activeSchema && object->GetImplementor() == m_activeSchema->GetImplementor()) {
        ShowExtractMetadata(m_activeSchema);
        return;
    }
    if (!object && node->Data.List) {
        ShowExtractMetadataList(node->Data.List);
        return;
    }
    if (!object) return;
    if (auto* column = Supports<IKLR_Column>(object)) object = column->GetRelation();
    if (!Supports<IKLR_DDLExtractable>(object)) return;
    const bool showOptions = sender == aExtractDDLWithOptions || CommandSettingOn("NavExtractDDLShowOptions", false);
    ExtractObjectDDL(object, sender == aCopyDDL, showOptions);
}

void TfrmDatabaseNavigator::ExtractObjectDDL(IKLR_BaseInterface* object, bool copyToClipboard, bool showOptions) {
    // 1.
    TMetadataSelection lists{};
    InitLists(lists);
    struct TFree {
        TMetadataSelection& l;
        ~TFree() { FreeLists(l); }
    } freeLists{lists};
    // 2.
    TMetadataExtractOptions options{meoSetGenerator, meoObjectDescription, meoScript, meoPrimaryKeyConstraint, meoNoSchema};
    // 3.
    auto* schemaObject = Supports<IKLR_SchemaObject>(object);
    if (showOptions && schemaObject) {
        KModalDialog<TfrmExtractOptions> dialog(KLR_CreateForm<TfrmExtractOptions>(this, schemaObject));
        if (dialog->Execute() != mrOk || !dialog) return;
        dialog->AddObjectToExtract(lists, options, schemaObject);
    } else {
        AddObjectToExtract(object, lists);
    }
    // 4.
    TScreenWaitScope cursor;
    KStringList copied;
    KStringList* target = &copied;
    if (!copyToClipboard) {
        TfrmEditSQL* editor = KLR_MainWindow() ? MainWindowServices().GetCurrentSQLEditor() : GetSQLEditor();
        if (!editor) return;
        target = editor->ScriptLines();
        if (!target) return;
    }
    std::unique_ptr<KStringList> ddl = ExtractDDL(GetDefaultSchema(), options, lists, nullptr, false);
    if (ddl) {
        for (const QString& line : ddl->Lines()) target->Add(line);
    }
    if (copyToClipboard) QGuiApplication::clipboard()->setText(copied.Text());
}

// ---- data -------------------------------------------------------------------------------------

void TfrmDatabaseNavigator::aExportDataExecute() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    if (!node) return;
    SetActiveSchemaFromNode(node);
    IKLR_Relation* relation = nullptr;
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
    if (CommandSlots().ExportRelation) CommandSlots().ExportRelation(this, sql, relation->GetDelimitedName(), relation->GetSchema());
}

void TfrmDatabaseNavigator::aExportMultipleExecute() { ExportDataMultiple(); }

void TfrmDatabaseNavigator::miBrowsedataTableClick() {
    if (!m_popupRelation) return;
    TScreenWaitScope cursor;
    if (TfrmEditSQL::CreateBrowseSlot) TfrmEditSQL::CreateBrowseSlot(this, m_popupRelation, m_connection.get());
}

void TfrmDatabaseNavigator::Counttablerows1Click() {
    if (!m_popupRelation) return;
    try {
        CountRows(m_connection.get(), m_popupRelation);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

void TfrmDatabaseNavigator::DeleteAllRows1Click() {
    if (!m_popupRelation || RefusedOnReadOnlySource()) return;
    try {
        DeleteAllRows(m_connection.get(), m_popupRelation);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

// ---- find, print, docking ---------------------------------------------------------------------

void TfrmDatabaseNavigator::aFindObjectExecute() {
    // 1.
    IKLR_Schema* schema = GetDefaultSchema();
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    TKLR_ObjectType proposed = otUnknown;
    if (node) {
        SetActiveSchemaFromNode(node);
        schema = m_activeSchema;
        AssignFolderList(node);
        // 2.
        TKLR_InterfaceList* list = node->Data.List;
        if (!node->Data.SchemaObject && node->Data.Code == kConstraintsFolder && CommandSettingOn("NavSeperateConstraintNodes", true))
            list = schema->GetConstraints();
        for (TKLR_ObjectType type : {otDomain, otAlias, otDefault, otRule, otTable, otView, otStoredProcedure, otStoredFunction,
                                     otStoredModule, otIndex, otTrigger, otConstraint, otSequence, otException,
                                     otExternalFunction, otRole, otUser}) {
            if (HasType(list, node->Data.SchemaObject, type)) {
                proposed = type;
                break;
            }
        }
    }
    // 3.
    KModalDialog<TfrmSearchNavigator> dialog(KLR_CreateForm<TfrmSearchNavigator>(this, schema, proposed));
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return;
    const TKLR_ObjectType type = dialog->SelectedObjectType();
    const QString text = dialog->SearchText().trimmed().toUpper();
    dialog->AddToHistory(dialog->SearchText());
    if (text.isEmpty() || type == otUnknown) return;
    // 4.
    TNavTreeNode* folder = nullptr;
    try {
        folder = GetNodePointer(schema, type);
    } catch (const std::exception&) {
        return;
    }
    if (!folder) return;
    ExpandNode(folder);
    auto search = [&](TNavTreeNode* parent) -> bool {
        for (int i = 0; i < parent->ChildCount(); ++i) {
            TNavTreeNode* child = parent->Child(i);
            m_treeModel->ReinitNode(child);
            if (!child->Data.SchemaObject) continue;
            if (child->Data.SchemaObject->GetName().toUpper().startsWith(text)) {
                tvstDatabase->SetFocusedNode(child);
                tvstDatabase->scrollTo(m_treeModel->IndexOf(child), QAbstractItemView::PositionAtCenter);
                return true;
            }
        }
        return false;
    };
    // 5.
    if (!folder->Data.SchemaObject && folder->Data.Code == kConstraintsFolder && CommandSettingOn("NavSeperateConstraintNodes", true)) {
        for (int group = 0; group < 4; ++group) {
            if (group >= folder->ChildCount()) return;
            TNavTreeNode* g = folder->Child(group);
            ExpandNode(g);
            if (search(g)) return;
        }
        return;
    }
    // 6. nothing found leaves the focus as it was
    search(folder);
}

void TfrmDatabaseNavigator::aPrintListExecute() { PrintSelection(); }

void TfrmDatabaseNavigator::aFormDockableExecute() {
    TDesktopLock lock;
    ToggleDockable();
}
