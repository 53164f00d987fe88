// The database navigator: the window of one connected database. It owns that database's
// connection (from creation on), a session for it, a separate read transaction with a dataset on
// it, and the database session the server module builds with the database's schemas; it hands
// out its schemas, connection and selection to every window that works on the current database.
//
// Made only through Create, a factory like KLR_CreateForm: the window is built around the
// connection (CreateForConnection), then bound to the database session (InitializeSession). An
// exception of either frees the half-built window and the connection with it, so the caller never
// frees the connection. What a step counted up or registered is counted down and unregistered
// when the window goes, and nothing else: a window that failed before the count leaves the
// registered database's connection count as it was.
//
// Closing: a docked navigator closes only when asked for good (Disconnect, the main window's
// CloseNavigator); the dock's close button does nothing. The close first closes every window the
// navigator owns, last to first; when one refuses, the navigator stays open and listed and says
// so once. Destruction frees the connection and the session on the main thread, handing the
// disconnect of a connection that others still reference to the job queue's worker, and a
// session that still has clones to a task of its own.
//
// The window's parts are member objects, each in a unit of its own, made once by the window and
// reaching its controls as its friends: the tree and the handler of its model (TNavigatorTree),
// the popup menus (TNavigatorMenus), the object commands (TNavigatorCommands), the description
// pane with the recording of the session's statements (TNavigatorDescription), the tree's
// following of the object lists (TNavigatorListFollower) and the printing (TNavigatorPrinting).
// The window forwards to them what other units and tests call on it. The tools the navigator
// starts (grant manager, print selection, metadata extraction, the auto-increment wizard, data
// export) are reached through the creator slots below, and nothing happens while a slot is
// empty. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>

#include "fNavigator.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Object.h"
#include "uJobQueue.h"
#include "uOpenWindows.h"
#include "uNavTreeModel.h"
#include "uNavigatorDescription.h"
#include "uNavigatorListFollower.h"
#include "uNavigatorCommands.h"
#include "uNavigatorMenus.h"
#include "uNavigatorPrinting.h"
#include "uNavigatorTree.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QMimeData;
class QStatusBar;
class QToolBar;
class QToolButton;
class TNavTreeView;
class TKLR_Dataset;
class TKLR_Statement;
class TKLR_Session;
class IKLR_GUIDatabaseSession;
struct TObjectEditorRequest;
enum class TEditorOpen;

class TfrmDatabaseNavigator : public TfrmNavigator,
                              public TNonCountedObject,
                              public virtual IKLR_OpenWindow,
                              public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // The lists the preload reads, in its order
    static const std::vector<TKLR_ObjectType>& PreloadOrder();

    // The only way to make a navigator: on a connected connection, for the registered database.
    // The connection belongs to the navigator from this call on, also when it raises.
    static TfrmDatabaseNavigator* Create(QWidget* owner, TKLR_AvailableDatabaseConnection* database,
                                         TKLR_Connection* connection);
    // FormDestroy
    ~TfrmDatabaseNavigator() override;

    // ---- the tools' creator slots (filled by their units) ----
    struct TToolSlots {
        // The grant manager window (owner the navigator); shown by the navigator
        std::function<QWidget*(TfrmDatabaseNavigator* owner)> CreateGrantManager;
        // The print selection window (owner the navigator)
        std::function<QWidget*(TfrmDatabaseNavigator* owner)> CreatePrintSelection;
        // Modal: metadata extraction (schema or nil for the whole database), the auto-increment
        // wizard (the default schema), data export of one table and of several (the schema)
        std::function<void(TfrmDatabaseNavigator* owner, IKLR_Schema* schema)> ExtractMetadata;
        std::function<void(TfrmDatabaseNavigator* owner, IKLR_Schema* schema)> AutoIncWizard;
        std::function<void(TfrmDatabaseNavigator* owner, IKLR_Schema* schema)> ExportData;
        std::function<void(TfrmDatabaseNavigator* owner, IKLR_Schema* schema)> ExportDataMultiple;
    };
    static TToolSlots& ToolSlots();

    // ---- accessors ----
    TfrmEditSQL* GetSQLEditor() override;
    IKLR_SchemaOptions* GetSchemaOptions() override;
    // Asserts that the schema list is not empty
    IKLR_Schema* GetDefaultSchema() override;
    // Asserts that there is a database session
    TKLR_InterfaceList* GetSchemaList() override;
    IKLR_Schema* GetActiveSchema() override { return m_activeSchema; }
    // Stores it and, when not nil, makes it the database layer's current schema
    void SetActiveSchema(IKLR_Schema* schema);
    IKLR_BaseInterface* GetSelectedObject() override { return m_tree->GetSelectedObject(); }
    TKLR_InterfaceList* GetSelectedList() override { return m_tree->GetSelectedList(); }
    QString GetSessionIdentifier() override { return m_sessionCaption; }
    TKLR_Connection* GetConnection() override { return m_connection.get(); }
    TKLR_Transaction* GetTransaction() override { return m_transaction.get(); }
    IKLR_DatabaseSession* GetDatabaseSession() override;
    IKLR_GUIDatabaseSession* GetGUIDatabaseSession() const { return m_databaseSession.get(); }
    TKLR_Session* GetSession() const { return m_session.get(); }
    TKLR_Dataset* GetDataset() const { return m_dataset.get(); }
    TKLR_AvailableDatabaseConnection* GetDatabaseEntry() const { return m_databaseEntry; }
    QString GetCaption() const;
    // The window caption, and the window's entry in the Open Windows pane
    void SetCaption(const QString& text);
    void SetStatusText(const QString& text);
    QString StatusText() const;

    void ShowGrantManager() override;
    void ShowPrintSelection() override;
    // ---- printing: its part (uNavigatorPrinting.h) ----
    bool PrintSelection() override { return m_printing->PrintSelection(); }
    void ShowPrintMetadata() { m_printing->ShowPrintMetadata(); }
    void ShowExtractMetadata(IKLR_Schema* schema) override;
    void ShowAutoIncWizard() override;
    void ExportData() override;
    void ExportDataMultiple() override;
    // Whether the session reads a generic data source: its objects are browsed only, nothing is
    // made, changed, dropped, granted or extracted through it
    bool ReadOnlySource() { return m_commands->ReadOnlySource(); }
    // Re-reads one list: database-level and storage kinds through the database, every other kind
    // through the active schema (which must be set)
    void RefreshObjectList(TKLR_ObjectType objectType);

    // The windows that do not survive a refresh from the database
    QList<QWidget*> ToolWindows() const;

    // IKLR_OpenWindow
    QString OpenWindowText() override;
    int GetImageNr() override { return 3; }
    // IKLR_ListListener: the tree follows the lists (uNavigatorListFollower.h)
    void ListEvent(IKLR_ListEvent* event) override { m_listFollower->Follow(event); }

    // ---- window parts ----
    QToolBar* tbNavigator = nullptr;
    TNavTreeView* tvstDatabase = nullptr;
    QSplitter* splDescription = nullptr;
    QGroupBox* pnlDescription = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QToolButton* btnSaveDescription = nullptr;
    QStatusBar* sbNavigator = nullptr;
    QLabel* lblStatus = nullptr;
    QMenu* pmForm = nullptr;
    QAction* aDisconnect = nullptr;
    QAction* aRefreshFromDatabase = nullptr;
    QAction* aRefreshFromMemory = nullptr;
    QAction* aShowDescription = nullptr;
    QAction* aFindObject = nullptr;
    QAction* aDrop = nullptr;
    QAction* aCopyDDL = nullptr;
    QAction* aExtractDDL = nullptr;
    QAction* aExtractDDLWithOptions = nullptr;
    QAction* aExtractDatabaseDDL = nullptr;
    QAction* aRecordSessionStatements = nullptr;
    QAction* aShowRecordedStatements = nullptr;
    QAction* aClearRecordedStatements = nullptr;
    QAction* aRecordingOptions = nullptr;
    QAction* aSaveDescription = nullptr;
    QAction* miDisconnect = nullptr;
    QAction* miDockable = nullptr;

    // Disconnect: asks "navigator.disconnect"; on Yes closes for good
    void aDisconnectExecute();
    // The window popup's "Dockable" follows the window's mode
    void pmFormPopup();

    // Whether closing now would go through: a docked navigator only when closing for good
    bool FormCloseQuery();
    // The window became the active one: its connection becomes the active session's
    void FormActivate();

    // ---- the tree: its part (uNavigatorTree.h) ----
    // What the tree opens through slots of other units; nothing happens while one is empty
    struct TTreeSlots {
        // The preferences dialog, modal, at a page
        std::function<void(TfrmDatabaseNavigator* owner, int page)> Preferences;
    };
    static TTreeSlots& TreeSlots();

    TNavigatorTree& Tree() { return *m_tree; }
    TNavTreeModel* TreeModel() const { return m_treeModel; }
    void FillTree() { m_tree->FillTree(); }
    TNavTreeNode* GetNodePointer(IKLR_Schema* schema, TKLR_ObjectType objectType) {
        return m_tree->GetNodePointer(schema, objectType);
    }
    void AssignFolderList(TNavTreeNode* node) { m_tree->AssignFolderList(node); }
    IKLR_BaseInterface* FindOwnerObject(TNavTreeNode* node) { return m_tree->FindOwnerObject(node); }
    void BeforeItemReload(IKLR_BaseInterface* object) { m_tree->BeforeItemReload(object); }
    static void InitObjectNode(TNavNode& record, const QString& caption, int image, IKLR_BaseInterface* object) {
        TNavigatorTree::InitObjectNode(record, caption, image, object);
    }
    void SetActiveSchemaFromNode(TNavTreeNode* node) { m_tree->SetActiveSchemaFromNode(node); }
    void ExpandNode(TNavTreeNode* node) { m_tree->ExpandNode(node); }
    void CollapseNode(TNavTreeNode* node) { m_tree->CollapseNode(node); }
    TNavTreeNode* ChildByCaption(TNavTreeNode* node, const QString& caption) const { return m_tree->ChildByCaption(node, caption); }
    // Double click (fromTree) and the Edit action
    void tvDatabaseDblClick(bool fromTree) { m_tree->tvDatabaseDblClick(fromTree); }
    // The editor of the object, or of the folder's kind (list): the commands' part
    void OpenObjectEditor(IKLR_BaseInterface* object, TKLR_InterfaceList* list) { m_commands->OpenObjectEditor(object, list); }
    QAction* aEdit = nullptr;

    // ---- description and recording: their part (uNavigatorDescription.h) ----
    TNavigatorDescription& Description() { return *m_description; }
    bool DescriptionsAvailable() { return m_description->DescriptionsAvailable(); }
    bool DescriptionTypedInPane() const { return m_description->DescriptionTypedInPane(); }
    bool aSaveDescriptionExecute() { return m_description->aSaveDescriptionExecute(); }
    void aShowDescriptionMenuExecute() { m_description->aShowDescriptionMenuExecute(); }
    void aRecordStatementsExecute() { m_description->aRecordStatementsExecute(); }
    void miRecordToFileClick() { m_description->miRecordToFileClick(); }
    void miShowStatementsClick() { m_description->miShowStatementsClick(); }
    void miClearRecordedStatementsClick() { m_description->miClearRecordedStatementsClick(); }
    void miRecordingOptionsClick() { m_description->miRecordingOptionsClick(); }
    QAction* aShowDescriptionMenu = nullptr;
    QAction* aRecordStatements = nullptr;

    // ---- the object commands: their part (uNavigatorCommands.h) ----
    TNavigatorCommands& Commands() { return *m_commands; }
    // A request for an editor of a kind (uShowObjectEditor.h) from where the navigator stands
    TObjectEditorRequest EditorRequest(TKLR_ObjectType kind, TEditorOpen open);
    // The seams of the tools the commands hand over to; nothing happens while one is empty
    struct TCommandSlots {
        // Export of one relation: the statement, the relation's delimited name, its schema
        std::function<void(TfrmDatabaseNavigator* owner, const QString& sql, const QString& relationName, IKLR_Schema* schema)>
            ExportRelation;
        // The extraction wizard over one list, modal, with the active schema
        std::function<void(TfrmDatabaseNavigator* owner, TKLR_InterfaceList* list, IKLR_Schema* schema)> ExtractMetadataList;
        // The duplicate dialog: the new name, the target schema's name and "Edit object before
        // saving" in and out; false when cancelled
        std::function<bool(IKLR_SchemaObject* object, QString& newName, QString& targetSchema, bool& editFirst)>
            GetNewObjectName;
        // Makes the copy; nil when it failed
        std::function<IKLR_BaseInterface*(const QString& newName, IKLR_SchemaObject* object, IKLR_Database* database,
                                          const QString& targetSchema, bool editFirst, TKLR_Connection* connection)>
            CreateDuplicate;
    };
    static TCommandSlots& CommandSlots();

    void aNewObjectExecute() { m_commands->aNewObjectExecute(); }
    void aDuplicateExecute() { m_commands->aDuplicateExecute(); }
    void aDropItemExecute() { m_commands->aDropItemExecute(); }
    void aRenameObjectExecute() { m_commands->aRenameObjectExecute(); }
    void aRefreshFromDBExecute() { m_commands->aRefreshFromDBExecute(); }
    void aRefreshFromMemExecute() { m_commands->aRefreshFromMemExecute(); }
    static const std::vector<std::pair<const char*, TKLR_ObjectType>>& RefreshListHandlers() {
        return TNavigatorCommands::RefreshListHandlers();
    }
    void RefreshListClick(TKLR_ObjectType objectType) { m_commands->RefreshListClick(objectType); }
    void miGenericRefreshListClick(int tag) { m_commands->miGenericRefreshListClick(tag); }
    void aExtractDDLExecute(QAction* sender) { m_commands->aExtractDDLExecute(sender); }
    void ShowExtractMetadataList(TKLR_InterfaceList* list) { m_commands->ShowExtractMetadataList(list); }
    void aExportDataExecute() { m_commands->aExportDataExecute(); }
    // The relation of the last table or view popup (the popup menus set it)
    void SetPopupRelation(IKLR_Relation* relation) { m_popupRelation = relation; }
    IKLR_Relation* PopupRelation() const { return m_popupRelation; }
    void miBrowsedataTableClick() { m_commands->miBrowsedataTableClick(); }
    void Counttablerows1Click() { m_commands->Counttablerows1Click(); }
    void DeleteAllRows1Click() { m_commands->DeleteAllRows1Click(); }
    void aFindObjectExecute() { m_commands->aFindObjectExecute(); }
    QAction* aNewObject = nullptr;
    QAction* aDuplicate = nullptr;
    QAction* aRenameObject = nullptr;
    QAction* aExportData = nullptr;
    QAction* aExportMultiple = nullptr;
    QAction* aPrintList = nullptr;
    QAction* aFormDockable = nullptr;
    // ---- popup menus and per-kind actions: their part (uNavigatorMenus.h) ----
    // The windows of other units the menus open; nothing happens while a slot is empty
    struct TMenuSlots {
        // A new routine editor on the routine, which runs it at once
        std::function<void(TfrmDatabaseNavigator* owner, IKLR_StoredProcedure* procedure, TKLR_InterfaceList* schemas,
                           IKLR_Schema* schema)>
            ExecuteProcedure;
        std::function<void(TfrmDatabaseNavigator* owner, IKLR_StoredFunction* function, TKLR_InterfaceList* schemas,
                           IKLR_Schema* schema)>
            ExecuteFunction;
        // The SUID procedures window on a table
        std::function<QWidget*(QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table)> CreateSUIDProcs;
        // The debugger on the procedure, with no parameter values
        std::function<void(TfrmDatabaseNavigator* owner, IKLR_StoredProcedure* procedure, IKLR_Schema* schema)> DebugProcedure;
    };
    static TMenuSlots& MenuSlots();
    TNavigatorMenus& Menus() { return *m_popupMenus; }
    QMenu* PopupMenu(const QString& name) const { return m_popupMenus->PopupMenu(name); }
    QStringList PopupMenuNames() const { return m_popupMenus->PopupMenuNames(); }
    QAction* MenuItem(const QString& name) const { return m_popupMenus->MenuItem(name); }
    static QAction* MenuItemByCaption(QMenu* menu, const QString& caption) {
        return TNavigatorMenus::MenuItemByCaption(menu, caption);
    }
    QMenu* tvstDatabaseGetPopupMenu(TNavTreeNode* node) { return m_popupMenus->tvstDatabaseGetPopupMenu(node); }
    void RunPopupHandler(QMenu* menu) { m_popupMenus->RunPopupHandler(menu); }
    void miEnableDisableAllIndicesClick() { m_popupMenus->miEnableDisableAllIndicesClick(); }
    void Index1Click() { m_popupMenus->Index1Click(); }
    void miResetGeneratorsClick() { m_popupMenus->miResetGeneratorsClick(); }
    void miRecompileAllProceduresClick() { m_popupMenus->miRecompileAllProceduresClick(); }
    void aRecomputeIndexSelectivityExecute() { m_popupMenus->aRecomputeIndexSelectivityExecute(); }
    QString BuildKeyWhere(bool withParameters) { return m_popupMenus->BuildKeyWhere(withParameters); }
    TKLR_Statement* GetStatement() { return m_popupMenus->GetStatement(); }
    QAction* aRecomputeIndexSelectivity = nullptr;
    QAction* aCreateSUIDProcedures = nullptr;

    // The node a successful drop focuses (the tree keeps it valid)
    TNavTreeNode* FocusAfterDrop() const { return m_focusAfterDrop; }
    // The implementors of dropped objects the tree may still point at
    int DroppedObjectCount() const { return int(m_droppedObjects.size()); }

protected:
    // Builds the window around the connection (taken over at once)
    TfrmDatabaseNavigator(QWidget* owner, TKLR_Connection* connection);
    // The key of the remembered properties ends in the class name
    void Loaded() override;
    void FormCreate() override;
    // Connect-time initialisation, in its order
    void InitializeSession();
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void OwnedWindowInserted(QWidget* window) override;
    void OwnedWindowRemoved(QObject* window) override;


private:
    // On a read-only source: one error naming the source, and true (the commands' part)
    bool RefusedOnReadOnlySource() { return m_commands->RefusedOnReadOnlySource(); }
    // Turns off the commands a read-only source cannot serve (after every choice of a node)
    void DisableChangingCommands() { m_commands->DisableChangingCommands(); }
    // The close: owned windows first; false (the window stays) when one of them stayed open
    bool FormClose();
    // The message of a refused close (queued, so the close is over when it shows)
    void CannotCloseStillInUse();
    void CheckDialect();
    void PreloadObjects();
    void StartDDLLog();
    void ReleaseAll();
    QString Text(const char* key, const QString& fallback) const;
    // A language text with its arguments in order: "%s" placeholders, or numbered ones
    static QString FormatText(QString text, const QStringList& args);

    friend class TNavigatorDescription;
    friend class TNavigatorListFollower;
    friend class TNavigatorPrinting;
    friend class TNavigatorCommands;
    friend class TNavigatorMenus;
    friend class TNavigatorTree;
    TNavigatorDescription* m_description = nullptr;  // the navigator's children
    TNavigatorListFollower* m_listFollower = nullptr;
    TNavigatorPrinting* m_printing = nullptr;
    TNavigatorCommands* m_commands = nullptr;
    TNavigatorMenus* m_popupMenus = nullptr;
    TNavigatorTree* m_tree = nullptr;
    // Fields in the order of their release
    TKLR_AvailableDatabaseConnection* m_databaseEntry = nullptr;
    std::unique_ptr<TKLR_Connection> m_connection;
    std::unique_ptr<TKLR_Session> m_session;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    std::unique_ptr<TKLR_Dataset> m_dataset;
    std::unique_ptr<TKLR_Statement> m_statement;
    IPtr<IKLR_GUIDatabaseSession> m_databaseSession;
    IKLR_Schema* m_activeSchema = nullptr;
    IKLR_Relation* m_popupRelation = nullptr;
    std::vector<std::unique_ptr<TObject>> m_droppedObjects;
    QPointer<QWidget> m_sqlEditor;
    QPointer<QWidget> m_grantManager;
    QList<QPointer<QWidget>> m_toolWindows;
    QString m_sessionCaption;
    // What was counted up or registered, so exactly that is undone
    bool m_counted = false;
    bool m_listedInPane = false;
    bool m_recorderCreated = false;
    std::vector<IKLR_Schema*> m_listenedSchemas;
    IKLR_Database* m_listenedDatabase = nullptr;
    bool m_inClose = false;
    bool m_dockFilterInstalled = false;

    // The tree's model and the nodes other parts keep (the list follower, the drop)
    bool LessByName(TNavTreeNode* a, TNavTreeNode* b) const { return m_tree->LessByName(a, b); }
    TNavTreeModel* m_treeModel = nullptr;
    TNavTreeNode* m_rolesNode = nullptr;
    TNavTreeNode* m_usersNode = nullptr;
    TNavTreeNode* m_focusAfterDrop = nullptr;
    // False once the window begins to go: what a queued call checks first
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_savingDescription = false;
};

// Fills the shell's navigator creator slot with TfrmDatabaseNavigator::Create
void KLR_InstallDatabaseNavigator();

// Disconnects a connection that others still reference on the job queue's worker (errors
// ignored), then frees it and its session on the main thread
class TDisconnectAndFreeConnectionTask : public TJobTask {
public:
    explicit TDisconnectAndFreeConnectionTask(TKLR_Connection* connection);
    ~TDisconnectAndFreeConnectionTask() override;
    void Execute() override;
    void SyncAfterExecute() override;

private:
    TKLR_Connection* m_connection;
    TKLR_Session* m_session;
};

// Frees a session that still has clones once the tasks queued before it (an editor closing its
// clone, say) are done; on the main thread
class TFreeSessionTask : public TJobTask {
public:
    explicit TFreeSessionTask(TKLR_Session* session) : m_session(session) {}
    ~TFreeSessionTask() override;
    void SyncAfterExecute() override;

private:
    TKLR_Session* m_session;
};
