// The main window: an MDI frame around a QMdiArea, the hub of the program. Only the shell's own
// files (fMain.cpp, uMainBlock.cpp, uMainCommand*.cpp) and the tests that drive the real window
// include this header (scripts/house-check); every other window reaches it through
// IKLR_MainWindowServices (Base/uMainWindowServices.h) and its components through
// TShellServices (Base/uShellServices.h), both answered in fMain.cpp.
//
// Its constructor runs the program's start-up (the settings store, the editing support, the
// version marker, the window's bounds and toolbars, the tool modules and the callbacks through
// which the framework and the modules ask for the current session); the first show runs the
// first activation (window state, server registrations, the Enterprise
// Manager); closeEvent runs the shutdown, which a navigator or an editor can refuse. What the
// window leaves behind (code completion, GUI factories, object modules) is freed by FormDestroy,
// which the main block calls once the window is gone.
//
// Steps that belong to windows made elsewhere (the docking panes, the Enterprise Manager, the
// external tools, the multi-level clipboard) call the seams below, which do nothing until those
// windows exist. Main thread only; one main window at a time.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include "uShellServices.h"

class QAction;
class QComboBox;
class QUrl;
class QTabBar;
class QMdiArea;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;
class TDockPanel;
class TDockableFrame;
class TfrmDockableTool;
class TfrmIBSEditorForm;
class IKLR_BaseInterface;
class IKLR_Schema;
class TActionList;
class TImageList;
class TKLR_Connection;
class TKLR_InterfaceList;
class TMainMdiArea;
class TMainStatusBar;
class TSyntaxParser;
class TfrmEditSQL;
class TfrmNavigator;
class TKLR_Report;
class TMainWindowBar;
class TMainShortcutArbiter;
class TSyntaxMemo;
class IKLR_DatabaseSession;
class TtvFormLanguage;
class TtvTipOfTheDay;
class TtvLanguageFactory;
class TtvSettings;
class TServerProjectManager;
class KStringList;
enum TKLR_SchemaType : uint8_t;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- components ----
    std::unique_ptr<TtvSettings> Settings;
    std::unique_ptr<TImageList> ilImages;
    std::unique_ptr<TActionList> alMain;
    std::unique_ptr<TSyntaxParser> SyntaxParser;
    TtvLanguageFactory* tvLanguageFactory = nullptr;
    TtvFormLanguage* tvFormLanguage = nullptr;
    // The tip of the day (shown by the Enterprise Manager at the end of loading)
    TtvTipOfTheDay* Tips = nullptr;
    TMainMdiArea* mdiArea = nullptr;
    TMainStatusBar* StatusBar = nullptr;
    QComboBox* cbActiveSession = nullptr;
    QMenuBar* mmMenu = nullptr;
    QMenu* miFile = nullptr;
    QMenu* miEdit = nullptr;
    QMenu* miSearch = nullptr;
    QMenu* miEditors = nullptr;
    QMenu* miView = nullptr;
    QMenu* miTools = nullptr;
    QMenu* miWindow = nullptr;
    QMenu* miHelp = nullptr;
    QMenu* miPreferences = nullptr;
    QMenu* miViewToolbars = nullptr;
    QMenu* pmSyntaxEditor = nullptr;
    // The window bar's popup and the recording drop-down of the Tools toolbar
    QMenu* pmWindowBar = nullptr;
    QMenu* pmRecording = nullptr;
    QAction* miSendBETAListEmail = nullptr;
    QAction* miViewStatusbars = nullptr;
    QAction* miViewTaskbar = nullptr;
    QAction* miOpenAnotherEditor = nullptr;
    // The View menu's toolbar items (kept in step with their toolbars)
    QAction* miViewEditors = nullptr;
    QAction* miViewEditSearch = nullptr;
    QAction* miEnterpriseManagerTools = nullptr;
    QAction* miViewTools = nullptr;
    // The window bar popup's items
    QAction* miWindowBarClose = nullptr;
    QAction* miWindowBarCloseConnection = nullptr;
    QAction* miCloseAll = nullptr;
    // The toolbars: "Connection", "Editors", "Edit" (tbStandard), "Tools", "Enterprise Manager",
    // and the window bar "Windows" (Taskbar, holding WindowBar)
    QToolBar* tbStandard = nullptr;
    QToolBar* tbConnection = nullptr;
    QToolBar* tbEditors = nullptr;
    QToolBar* tbTools = nullptr;
    QToolBar* tbEnterpriseManager = nullptr;
    QToolBar* Taskbar = nullptr;
    TMainWindowBar* WindowBar = nullptr;
    // The places on the Tools toolbar that tool modules find by name, show and bind to their
    // action (hidden until then)
    QToolButton* btnDatapump = nullptr;
    QToolButton* btnSchemaMigration = nullptr;
    QToolButton* btnSchemaCompare = nullptr;
    QToolButton* btnTDG = nullptr;
    QTimer* tmrStatusMessage = nullptr;
    // The report component handed to printing
    std::unique_ptr<TKLR_Report> ppReport;
    // Actions (in alMain)
    QAction* aFileEM = nullptr;
    QAction* aFileCreateDB = nullptr;
    QAction* miExit = nullptr;
    QAction* aToolsExternalTools = nullptr;
    QAction* aEditCut = nullptr;
    QAction* aEditCopy = nullptr;
    QAction* aEditPaste = nullptr;
    QAction* aEditUndo = nullptr;
    QAction* aEditDelete = nullptr;
    QAction* aEditSelectAll = nullptr;
    QAction* aEditCopyAsRTF = nullptr;
    QAction* aEditPrint = nullptr;
    QAction* aSearchSearch = nullptr;
    QAction* aSearchReplace = nullptr;
    QAction* aSearchFindNext = nullptr;
    QAction* aSearchSearchDBForText = nullptr;
    QAction* aEditGotoLineNumber = nullptr;
    QAction* aEditSurroundWithBeginEnd = nullptr;
    QAction* aEditSurroundWithBrackets = nullptr;
    QAction* aToolsBLOBEditor = nullptr;
    QAction* aToolsScriptFromODBC = nullptr;
    QAction* aToolsBrowseDataSource = nullptr;
    QAction* aMaintenanceBackupProjects = nullptr;
    QAction* aMaintenanceRestoreProjects = nullptr;
    QAction* aHelpContextHelp = nullptr;
    QAction* aHelpTipOfTheDay = nullptr;
    QAction* SendSupportEMail1 = nullptr;
    QAction* miBrisvalewebsite = nullptr;
    QAction* CloseAll1 = nullptr;
    QAction* miArrange = nullptr;
    QAction* miCascade = nullptr;
    QAction* miTileHorizontally = nullptr;
    QAction* miTileVertically = nullptr;
    QAction* miMinimizeAll = nullptr;
    QAction* aToolsSQLTrace = nullptr;
    QAction* aToolsDescribe = nullptr;
    QAction* aToolsServerOutput = nullptr;
    QAction* aToolsMultilevelClipboard = nullptr;
    QAction* aWindowOpenWindows = nullptr;
    QAction* aEditSyncDescribeCompanion = nullptr;
    QAction* aEditPasteFromMultiLevelClipboard = nullptr;
    QAction* aEditCaseUpper = nullptr;
    QAction* aEditCaseLower = nullptr;
    QAction* aEditCaseCapitalize = nullptr;
    QAction* aEditPopup = nullptr;
    QAction* aHelpContents = nullptr;
    QAction* aToolsCatalogSQL = nullptr;
    QAction* aToolsCatalogCode = nullptr;
    // Editors and tools that follow the active connection (UpdateConnectionActions)
    QAction* aEditorsSQL = nullptr;
    QAction* aEditorsScript = nullptr;
    QAction* aEditorsTable = nullptr;
    QAction* aEditorsTrigger = nullptr;
    QAction* aEditorsGenerator = nullptr;
    QAction* aEditorsIndex = nullptr;
    QAction* aEditorsException = nullptr;
    QAction* aEditorsProcedure = nullptr;
    QAction* aEditorsFunction = nullptr;
    QAction* aEditorsModule = nullptr;
    QAction* aEditorsDomain = nullptr;
    QAction* aEditorsView = nullptr;
    QAction* aEditorsConstraint = nullptr;
    QAction* aEditorsRole = nullptr;
    QAction* aEditorsUDF = nullptr;
    QAction* aEditorsRule = nullptr;
    QAction* aEditorsDefault = nullptr;
    QAction* aEditorsAlias = nullptr;
    QAction* aEditorsLibrary = nullptr;
    QAction* aEditorsJavaSource = nullptr;
    QAction* aEditorsDBUser = nullptr;
    QAction* aEditorsGroup = nullptr;
    QAction* aEditorsDatabaseTrigger = nullptr;
    QAction* aEditorsDatabaseAssembly = nullptr;
    QAction* aEditorsDatabaseSchema = nullptr;
    QAction* aSearchSearchDB = nullptr;
    QAction* aToolsPrint = nullptr;
    QAction* aToolsExportData = nullptr;
    QAction* aToolsExportMultiple = nullptr;
    QAction* aToolsImportData = nullptr;
    QAction* aToolsExtractDDL = nullptr;
    QAction* aToolsRecord = nullptr;
    QAction* aToolsGrantManager = nullptr;
    QAction* aWizAutoIncrementWizard = nullptr;
    // The Editors toolbar's drop-down buttons: the button's own action, then one item per open
    // editor window of its kind
    QToolButton* btnSQL = nullptr;
    QToolButton* btnScript = nullptr;
    QToolButton* btnTable = nullptr;
    QToolButton* btnView = nullptr;
    QToolButton* btnTrigger = nullptr;
    QToolButton* btnExternalFunction = nullptr;
    QToolButton* btnConstraint = nullptr;
    QToolButton* btnDomain = nullptr;
    QToolButton* btnException = nullptr;
    QToolButton* btnSequence = nullptr;
    QToolButton* btnIndex = nullptr;
    QToolButton* btnStoredProcedure = nullptr;
    QToolButton* btnRole = nullptr;
    QToolButton* btnStoredFunction = nullptr;
    QToolButton* btnStoredModule = nullptr;
    // The dock panels: left, right and bottom dock areas
    TDockPanel* dockLeft = nullptr;
    TDockPanel* dockRight = nullptr;
    TDockPanel* dockBottom = nullptr;

    // Single windows (cleared when they go away)
    QPointer<QWidget> frmEnterpriseManager;
    QPointer<QWidget> frmSQLTrace;
    QPointer<QWidget> frmEditBLOB;
    QPointer<TDockableFrame> frmDescribe;
    QPointer<TDockableFrame> frmCatalogSQL;
    QPointer<TDockableFrame> frmCatalogCode;
    QPointer<TDockableFrame> frmOpenWindows;
    // Their tool windows
    QPointer<TfrmDockableTool> toolDescribe;
    QPointer<TfrmDockableTool> toolCatalogSQL;
    QPointer<TfrmDockableTool> toolCatalogCode;
    QPointer<TfrmDockableTool> toolOpenWindows;

    // The pane classes' creators and the SQL trace and BLOB editor windows' creators (owner: the
    // main window), kept on the shell's ground floor (uShellServices.h: TShellSlots); empty until
    // their units install them. Each window creator answers its one instance.
    using TPaneCreator = TShellSlots::TPaneCreator;
    using TWindowCreator = TShellSlots::TWindowCreator;
    static TPaneCreator& CreateDescribePane;
    static TPaneCreator& CreateSQLCatalogPane;
    static TPaneCreator& CreateCodeCatalogPane;
    static TPaneCreator& CreateOpenWindowsPane;
    static TWindowCreator& CreateSQLTraceWindow;
    static TWindowCreator& CreateEditBLOBWindow;
    // "BLOB Editor...": makes the one BLOB editor on first use and brings it to the front
    QWidget* ShowBLOBEditor();
    // The Open Windows tool window: made once, on first use, then kept
    TfrmDockableTool* GetOpenWindowsTool();

    // ---- commands (uMainCommands) ----
    // The windows of later rooms that the commands open (uShellServices.h: TShellCommandSlots);
    // each empty slot leaves its command doing nothing
    using TCommandSlots = TShellCommandSlots;
    static TCommandSlots& CommandSlots();
    // Every action of the main window by object name (alMain's and the shell tools' own); nil
    // when there is none
    QAction* FindAction(const QString& name) const;
    // The syntax memo that has the focus; nil when the focus is elsewhere
    TSyntaxMemo* FocusedSyntaxMemo() const;
    // The Edit and Search commands' enabled states for the focused control
    void UpdateEditActions();
    // The View items follow the four toolbars
    void SyncToolbarMenuItems();
    // The navigator the print commands work on: the active navigator window, the one owning the
    // focused control, or the active session's; nil when none
    TfrmNavigator* PrintNavigator() const;
    // The Describe Companion's look-up text (empty for none)
    QString DescribeLookupText() const;
    // "Close All": asks, then every window of the window bar is asked to close, last first
    void CloseAllWindows(bool ask = true);
    // Closes, last first, every window-bar window that is a connection window of the window's
    // session
    void CloseAllForConnection(QWidget* window);
    // The window bar: windows owned by a navigator that are no MDI children
    void RegisterWindowTemp(QWidget* window);
    void UnRegisterWindow(QObject* window);
    // The grid edit masks lent to other windows ("maskFilesize"); empty for an unknown name
    static QString GridEditMask(const QString& name);

    // ---- state of start-up and shutdown ----
    bool FirstActivation() const { return m_firstActivation; }
    // What the window makes once its first paint is out: the tool modules, the code and SQL
    // catalogs, the language texts and the hidden server output and Open Windows panes. The
    // first activation asks it first; a window that is not shown (a test's) asks it itself.
    // Once: later calls do nothing.
    void CompleteStartup();
    bool StartupCompleted() const { return m_startupCompleted; }
    bool Closing() const { return m_closing; }
    bool ShuttingDown() const { return m_shuttingDown; }
    bool ShowServerIconOnDockTabs() const { return m_showServerIconOnDockTabs; }
    bool TilerActive() const { return m_tilerActive; }

    // ---- navigators and the current session ----
    // Every navigator window of the main window, in creation order
    const QList<QPointer<TfrmNavigator>>& NavigatorList() const { return m_navigators; }
    void NavigatorInserted(TfrmNavigator* navigator);
    void NavigatorRemoved(TfrmNavigator* navigator);
    // Puts a window into the MDI area (installed as MM_AddMDIChild, the one road for windows that
    // are neither editors nor navigators; editors and navigators use it too); answers its
    // sub-window, which frees itself when it closes
    QWidget* AddMDIChild(QWidget* window);

    TfrmNavigator* GetActiveNavigator() const;
    // The navigators of the current-connection box's items, in the box's order
    QList<TfrmNavigator*> SessionNavigators() const;
    // The navigator of the first current-connection item whose navigator has the connection (a
    // clone stands for its session's first connection); nil when none
    TfrmNavigator* FindNavigatorByConnection(TKLR_Connection* connection) const;
    // Brings a window forward: a docked navigator's tab in every dock panel, else the window's
    // MDI sub-window (restored when minimised) and its focus. Not entered again while it runs.
    void ActivateOpenWindow(QWidget* window);
    void AddActiveSession(TfrmNavigator* navigator, const QString& sessionName);
    void RemoveActiveSession(TfrmNavigator* navigator);
    void SetActiveConnection(TKLR_Connection* connection, IKLR_Schema* schema);
    void UpdateConnectionActions(bool active);
    // The box's change handling; `bySender` when the user chose the item (the navigator is
    // brought forward then)
    void cbActiveSessionChange(bool bySender);

    // ---- editor windows ----
    void AddEditorForm(TfrmIBSEditorForm* editor);
    void RemoveEditorForm(TfrmIBSEditorForm* editor);
    void UpdateEditorFormCaption(TfrmIBSEditorForm* editor);
    // The drop-down buttons of an editor kind (masked to 7 bits); none for kind 0 and the gaps
    QList<QToolButton*> EditorButtonsForKind(int kind) const;
    void ShowServerOutput();

    // ---- docking ----
    // The nearest dock panel of a docked window; nil when it floats or is not docked
    TDockPanel* FindHostDockPanel(QWidget* window) const;
    // The name of the panel that holds a window, "EMPTY" when it floats
    QString HostDockPanelName(QWidget* window) const;
    // Docks a tool window into the named panel below what is there; nothing for "EMPTY" or an
    // unknown name
    void DockToolToPanel(QWidget* tool, const QString& panelName);

    // The callbacks installed for the framework and the modules
    QString GetCurrentSessionName() const;
    QWidget* GetCurrentSessionForm() const;
    TKLR_InterfaceList* GetCurrentSessionSchemas() const;
    IKLR_BaseInterface* GetCurrentDBNavSelectedObject() const;
    TKLR_InterfaceList* GetCurrentDBNavSelectedList() const;
    TfrmEditSQL* GetCurrentSQLEditor();
    KStringList* GetScriptStrings();
    KStringList* GetScriptStringsForServerType(TKLR_SchemaType schemaType);

    // ---- help for tests and the gallery ----
    // The toolbar positions as saved at shutdown
    QByteArray ToolbarState() const;

    // Application.ProcessMessages: pending events, including deferred deletions
    static void ProcessMessages();

signals:
    // The first activation ran (the window is shown and set up)
    void FirstActivationDone();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateComponents();
    // Menus, actions and toolbars (uMainCommands)
    void CreateCommands();
    void ConnectCommands();
    void ToolbarItemToggled(QAction* item);
    void EditorCommand(QAction* action);
    void SQLEditorCommand();
    void ScriptEditorCommand();
    void ExitCommand();
    void CreateNewSchemaCommand();
    void StatusbarsCommand();
    void TaskbarCommand();
    void BackupRestoreCommand(bool backup);
    void SQLTraceCommand();
    void BLOBEditorCommand();
    void SearchDBCommand(bool forText);
    void DescribeLookupCommand();
    void PrintCommand(bool objects);
    void SendBetaListMail();
    void OpenUrl(const QUrl& url);
    void SpecialEditCommand(QAction* action);
    void MemoCommand(QAction* action);
    void ArrangeIcons();
    void TileWindows(Qt::Orientation orientation);
    QPointer<QWidget> m_backupWindow;
    QPointer<QWidget> m_restoreWindow;
    TMainShortcutArbiter* m_shortcutArbiter = nullptr;
    QAction* NewAction(const char* name, const QString& text, QMenu* menu = nullptr);
    void FormCreate();
    void FormActivate();
    // true: the close goes through
    bool FormClose();
    // Asks the MDI children whether they may close, last first
    bool MDIChildrenCloseQuery();
    void ReadVersionMarker();
    void LoadToolbarPositions();
    void SaveToolbarPositions();
    void ApplyBackground();
    // the preferences dialog applies the logo and the colour after it closed with OK, through the
    // services
    friend class TMainWindowServices;
    void WaitForJobQueue();
    void ApplicationHint(const QString& hint);

    // Seams: nothing until the windows they drive exist
    void ShowServerOutputPane(bool visible);
    void CreateOpenWindowsPaneStep();
    void EnableClipboardWatcher(bool enabled);
    void LoadExternalTools();
    void SaveEnterpriseManagerState();
    // aFileEM: opens the Enterprise Manager, or asks the open one to close
    void ToggleEnterpriseManager();
    void CreateTips();
    void FreeOpenWindowsPane();
    void FreeDescribePane();

    void ActiveSessionActivated(int index);
    TfrmNavigator* ItemNavigator(int index) const;
    QToolButton* NewEditorButton(const char* name, QAction* action);
    // The pane toggles: show or hide the pane (made on first use); the action is checked exactly
    // while the pane is shown
    struct TPaneSlot;
    void TogglePane(TPaneSlot& slot);
    TfrmDockableTool* NewPaneTool(const QString& caption, QAction* action, bool refuseClose);
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::unique_ptr<TPaneSlot> m_describeSlot, m_sqlCatalogSlot, m_codeCatalogSlot, m_openWindowsSlot;
    bool m_activatingOpenWindow = false;

    QList<QPointer<TfrmNavigator>> m_sessionNavigators;
    QHash<QObject*, int> m_editorKinds;
    // the destroyed() watch of each editor added, cut when this window goes
    QHash<QObject*, QMetaObject::Connection> m_editorWatches;
    // No window bounds were stored: the program's first start for this user
    bool m_firstStart = false;
    bool m_firstActivation = false;
    bool m_startupCompleted = false;
    // Shown, the first activation waiting for the first paint (ActivateAfterFirstPaint)
    bool m_awaitingFirstPaint = false;
    static constexpr int kFirstPaintWaitMs = 500;
    void ActivateAfterFirstPaint();
    bool m_closing = false;
    bool m_shuttingDown = false;
    bool m_showServerIconOnDockTabs = false;
    bool m_tilerActive = false;
    QList<QPointer<TfrmNavigator>> m_navigators;
    std::unique_ptr<TServerProjectManager> m_serverProjectManager;
};

// The main window while it exists; nil before and after
extern TfrmMain* frmMain;

// What the main window leaves behind once it is destroyed: code completion cleared, the GUI
// factories unloaded, then every object module (the schema factory)
void FormDestroy();
