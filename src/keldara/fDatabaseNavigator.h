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
// The tree (FillTree), the menus from the server and tool modules, the object commands and the
// list-listener updates are added by their own units; the tools the navigator starts (grant
// manager, print selection, metadata extraction, the auto-increment wizard, data export) are
// reached through the creator slots below, and nothing happens while a slot is empty. Main
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "fNavigator.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Object.h"
#include "uJobQueue.h"
#include "uOpenWindows.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TKLR_Dataset;
class TKLR_Session;
class IKLR_GUIDatabaseSession;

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
    IKLR_BaseInterface* GetSelectedObject() override;
    TKLR_InterfaceList* GetSelectedList() override;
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

    void ShowGrantManager();
    void ShowPrintSelection();
    void ShowExtractMetadata(IKLR_Schema* schema);
    void ShowAutoIncWizard();
    void ExportData();
    void ExportDataMultiple();
    // Re-reads one list: database-level and storage kinds through the database, every other kind
    // through the active schema (which must be set)
    void RefreshObjectList(TKLR_ObjectType objectType);

    // The windows that do not survive a refresh from the database
    QList<QWidget*> ToolWindows() const;

    // IKLR_OpenWindow
    QString OpenWindowText() override;
    int GetImageNr() override { return 3; }
    // IKLR_ListListener: the tree follows the lists (added with the tree's updates)
    void ListEvent(IKLR_ListEvent* event) override {}

    // ---- window parts ----
    QToolBar* tbNavigator = nullptr;
    QTreeWidget* tvstDatabase = nullptr;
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
    // The close: owned windows first; false (the window stays) when one of them stayed open
    bool FormClose();
    // The message of a refused close (queued, so the close is over when it shows)
    void CannotCloseStillInUse();
    void CheckDialect();
    void PreloadObjects();
    void StartDDLLog();
    void ReleaseAll();
    QString Text(const char* key, const QString& fallback) const;

    // Fields in the order of their release
    TKLR_AvailableDatabaseConnection* m_databaseEntry = nullptr;
    std::unique_ptr<TKLR_Connection> m_connection;
    std::unique_ptr<TKLR_Session> m_session;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    std::unique_ptr<TKLR_Dataset> m_dataset;
    IPtr<IKLR_GUIDatabaseSession> m_databaseSession;
    IKLR_Schema* m_activeSchema = nullptr;
    IKLR_Relation* m_popupRelation = nullptr;
    std::vector<std::unique_ptr<TObject>> m_droppedObjects;
    QPointer<QWidget> m_sqlEditor;
    QPointer<QWidget> m_grantManager;
    QPointer<QWidget> m_printMetadata;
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
