// The SQL and script editor window. The "Single SQL" page runs one statement at a time and shows
// its result in an editable grid, with its plan, statistics and messages; the "SQL Script" page
// holds a script for the connectivity library's script executor.
//
// Connection: the window works on the connection it is given, or on a clone of it made for the
// window (by the connection type's clone setting and abilities). A shared connection's usage
// count is raised while the window holds it. The window owns its transaction (unless a caller
// handed one in), its dataset and its script executor; closing hands them to a job-queue task
// (TCloseAndDisconnectTask) that finishes with them and, for a clone, disconnects and frees it.
//
// Threads: the window and its parts run on the main thread; a statement runs on a TSQLThread
// (uEditSQLThreads) where the connection allows it, and its completion comes back through blocking
// hand-overs (uEditSQLExecution.h). Closing the window during a run cancels first and never waits
// for the statement (the close task does). The decisions that need no widget live in
// uEditSQLModel, uEditSQLPagesModel and the shared parameter rows (klr_lib Tools/uSQLParamRows).
//
// Parts: the window is the frame that builds the controls and the commands, shows them and
// closes; its work is done by member objects, each a class of its own beside it, made once at
// construction and freed with the window: the connection and transaction (TEditSQLConnectionPart),
// the execution of statements (TEditSQLExecution), the bottom pages of results, plan, statistics
// and messages (TEditSQLResultPages), the pages of text with their files and history
// (TEditSQLPageTabs), the script page (TEditSQLScriptPart) and the parameters tab
// (TEditSQLParamsPane). The parts reach the window's controls as its friends; the window keeps
// the dataset they share (ibqSingle), the schema and the caption. Other windows open it through
// the SQL editor road (uShowSQLEditor.h), whose creator KLR_InstallSQLEditor fills with the
// constructors below; the calls tests and other tools make on the window are forwarded to the
// parts.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QLocale>
#include <QtCore/QPointer>

#include "fIBSEditorForm.h"
#include "uEditSQLModel.h"
#include "uEditSQLPagesModel.h"
#include "uEditSQLConnectionPart.h"
#include "uEditSQLExecution.h"
#include "uEditSQLPageTabs.h"
#include "uEditSQLParamsPane.h"
#include "uEditSQLResultPages.h"
#include "uEditSQLScriptPart.h"
#include "uShowSQLEditor.h"
#include "uSyntaxEditorAids.h"
#include "uKLR_DBEvents.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class IKLR_Relation;
class IKLR_Schema;
class IKLR_SchemaObject;
class KDataSetModel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QStandardItemModel;
class QStatusBar;
class QTabBar;
class QTableWidget;
class QTabWidget;
class QTableView;
class QToolBar;
class QVBoxLayout;
class QWidget;
class TfrmIBSPlanalyzerFrame;
class TfrmIBSStatisticsFrame;
class TKLR_Connection;
class TKLR_Dataset;
class TKLR_Script;
class TKLR_Session;
class TKLR_Statement;
class TKLR_Transaction;
class TSQLThread;
class TSyntaxMemo;

class TfrmEditSQL : public TfrmIBSEditorForm,
                    public virtual IKLR_StatementListener,
                    public virtual IKLR_ConnectionListener {
    Q_OBJECT
public:
    // One tab of a page's tab set (uEditSQLPageTabs.h)
    using TSQLPage = TEditSQLPage;

    // The options remembered for a connection the window left
    using TEditorConnectionSettings = TEditSQLConnectionSettings;

    // ---- constructors: non-modal windows that free themselves when closed ----
    static TfrmEditSQL* CreateEditor(QWidget* owner, bool useConnectionDirectly, TKLR_Connection* connection);
    static TfrmEditSQL* CreateSQLEditor(QWidget* owner, bool useConnectionDirectly, TKLR_Connection* connection);
    static TfrmEditSQL* CreateScriptEditor(QWidget* owner, TKLR_Connection* connection);
    static TfrmEditSQL* CreateBrowse(QWidget* owner, TKLR_Connection* connection, IKLR_SchemaObject* relation);
    static TfrmEditSQL* CreateWithText(QWidget* owner, bool autoRun, const QString& text, TKLR_Connection* connection);
    static TfrmEditSQL* CreateWithLines(QWidget* owner, bool autoRun, const KStringList& lines,
                                        TKLR_Connection* connection);
    // The caller's transaction is used and never freed; no connection boxes, no script page
    static TfrmEditSQL* CreateWithTransaction(QWidget* owner, TKLR_Transaction* transaction,
                                              TKLR_Connection* connection);
    static TfrmEditSQL* CreateScriptEditorForServerType(QWidget* owner, TKLR_SchemaType schemaType);

    // What the window reaches of tools that live elsewhere; each empty seam leaves its command
    // doing nothing
    struct TSeams {
        // The visual query builder on the text (true on OK, the text then the built statement)
        std::function<bool(IKLR_Schema* schema, QString& sql)> VisualQueryBuilder;
        // The SQL catalog's new-item dialog on the text
        std::function<void(const QString& sql)> AddCatalogItem;
        // The preferences dialog on a page; true after OK
        std::function<bool(int page)> EditorPreferences;
        // The result-set export wizard on the dataset; copyParams copies the dataset's parameter
        // values into the export's own statement
        std::function<void(const QString& sql, IKLR_Schema* schema, TKLR_Dataset* dataset,
                           const std::function<void(TKLR_Statement* target)>& copyParams)>
            ExportData;
        // Prints the grid's data set
        std::function<void(QTableView* grid)> PrintGrid;
        // The main window's BLOB editor command, then the column to select (-1 for none)
        std::function<void(TKLR_Dataset* dataset, int column)> BLOBEditor;
    };
    static TSeams& Seams();

    ~TfrmEditSQL() override;

    // ---- what the shell and other tools use ----
    KStringList* ScriptLines() { return m_scriptPart->ScriptLines(); }
    void AddScriptLine(const QString& line) { m_scriptPart->AddScriptLine(line); }
    IKLR_Schema* GetSchema() const { return m_schema; }
    int GetEditorKind() override { return ekSQL; }
    void OpenAnotherEditor() override;
    void PrintForm() override;
    bool CloseQuery() override;
    // Nothing once the window has given its connection to the close task
    void FormActivate() override;

    // ---- statement execution: its part (uEditSQLExecution.h) ----
    TEditSQLExecution& Execution() { return *m_exec; }
    void SetQueryTimeout(int timeout) { m_exec->SetQueryTimeout(timeout); }
    void Run(bool fetchAll = false) { m_exec->Run(fetchAll); }

    // ---- commands ----
    void StartTransaction() { m_conn->StartTransaction(); }
    void CommitTransaction() { m_conn->CommitTransaction(); }
    void RollbackTransaction() { m_conn->RollbackTransaction(); }
    void SetAutoCommit(bool on) { m_conn->SetAutoCommit(on); }
    void CommentSelection();
    void ChangeCase(int mode);  // 0 upper, 1 lower, 2 initial capitals
    void GotoLineNumber();
    void RunVisualQueryBuilder();
    void CreateSnippet();
    void EditorSettingsDialog();
    void CloseWithoutSaving();
    // The result grid, the plan, statistics and messages: their part (uEditSQLResultPages.h)
    TEditSQLResultPages& ResultPages() { return *m_results; }

    // ---- state tests and later work read ----
    TKLR_Dataset* Dataset() const { return ibqSingle; }
    TKLR_Transaction* Transaction() const { return m_conn->Transaction(); }
    TKLR_Script* Script() const { return m_scriptPart->Executor(); }
    bool UsesCallersTransaction() const { return m_conn->UsesCallersTransaction(); }
    bool Running() const { return m_exec->Running(); }
    TSQLThread* SQLThread() const { return m_exec->SQLThread(); }
    QString ConnectionText() const { return m_connectionText; }
    QString CaptionBase() const { return m_captionBase; }
    const QStringList& LastPlan() const { return m_results->LastPlan(); }
    // The plan the plan page shows: the last prepared or run statement's, empty after an edit
    QString ShownPlan() const { return m_results->ShownPlan(); }
    QString MessageText() const { return m_results->MessageText(); }
    bool MessageShownAsError() const { return m_results->MessageShownAsError(); }
    QString StatusText(int panel) const;
    int QueryTimeout() const { return m_exec->QueryTimeout(); }
    bool AllRowsFetched() const { return m_results->AllRowsFetched(); }
    bool RunOnActivate() const { return m_runOnActivate; }
    const QStringList& StatementHistory() const { return m_pages->History().StatementHistory(); }
    const std::vector<std::unique_ptr<TSQLPage>>& SQLPages() const { return m_pages->Pages(false); }
    const std::vector<std::unique_ptr<TSQLPage>>& ScriptPages() const { return m_pages->Pages(true); }
    TfrmIBSPlanalyzerFrame* PlanAnalyzerFrame() const { return m_results->PlanFrame(); }
    TfrmIBSStatisticsFrame* StatisticsFrame() const { return m_results->StatisticsFrame(); }
    KDataSetModel* ResultModel() const { return m_results->Model(); }
    QString SQLFileName() const { return m_pages->FileName(false); }
    bool SQLModified() const { return m_sqlModified; }
    bool ScriptModified() const { return m_scriptModified; }
    void SetSQLModified(bool value);
    void SetScriptModified(bool value);
    // Adds a page to the Single SQL (script false) or script tab set and shows it
    TSQLPage* AddPage(bool script) { return m_pages->AddPage(script); }

    // ---- the script page: its part (uEditSQLScriptPart.h) ----
    TEditSQLScriptPart& ScriptPart() { return *m_scriptPart; }
    void ExecuteScript() { m_scriptPart->Execute(); }
    const std::vector<TKLR_Script*>& ScriptComponents() const { return m_scriptPart->ScriptComponents(); }
    bool ScriptRunning() const { return m_scriptPart->Running(); }
    QString ScriptMessageText() const { return m_scriptPart->MessageText(); }
    QString ScriptFileName() const { return m_pages->FileName(true); }

    // ---- pages, files and history: their part (uEditSQLPageTabs.h) ----
    TEditSQLPageTabs& PageTabs() { return *m_pages; }
    void DeletePage(bool script) { m_pages->DeletePage(script); }
    void RenamePage(bool script) { m_pages->RenamePage(script); }
    void LoadPages(const QString& fileName) { m_pages->LoadPages(fileName); }
    QString PagesFileName() const { return m_pages->PagesFileName(); }
    TSQLRecentFiles& RecentSQLFiles() { return m_pages->RecentSQLFiles(); }
    TSQLRecentFiles& RecentPagesFiles() { return m_pages->RecentPagesFiles(); }
    const TEditSQLStatementHistory& History() const { return m_pages->History(); }
    void SelectHistoryRow(int row) { m_pages->SelectHistoryRow(row); }
    void ChooseHistoryRow(int row) { m_pages->ChooseHistoryRow(row); }

    // ---- parameters: the tab's part (uEditSQLParamsPane.h) ----
    TEditSQLParamsPane& Params() { return *m_params; }
    std::vector<TSQLParamRow>& ParamRows() { return m_params->Rows(); }
    const TSQLParamHistory& ParamHistory() const { return m_params->History(); }
    void SetParamLocale(const QLocale& locale) { m_params->SetLocale(locale); }
    void SetParamType(int row, TParamDataType type) { m_params->SetType(row, type); }
    void SetParamValue(int row, const QString& value) { m_params->SetValue(row, value); }
    void SetParamNullFlag(int row, bool null) { m_params->SetNull(row, null); }
    void ChooseParamFile(int row) { m_params->ChooseFile(row); }
    void TakeParamsFromHistory(int row) { m_params->TakeFromHistory(row); }

    // ---- the connection and switching it: its part (uEditSQLConnectionPart.h) ----
    TEditSQLConnectionPart& ConnectionPart() { return *m_conn; }
    TEditorConnectionSettings* FindConnectionSettings(TKLR_Connection* c) { return m_conn->FindConnectionSettings(c); }
    int ConnectionSettingsCount() { return m_conn->ConnectionSettingsCount(); }
    void ChooseSession(TKLR_Session* session) { m_conn->ChooseSession(session); }
    TKLR_Session* SessionOfConnection() const { return m_conn->SessionOfConnection(); }
    // The connections left tell the part (any thread)
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* event) override { m_conn->ConnectionEvent(event); }

    // IKLR_StatementListener: the execution's, forwarded to the main thread when it arrives elsewhere
    void KLR_StatementEvent(IKLR_StatementEvent* event) override { m_exec->StatementEvent(event); }

    // ---- controls ----
    QTabWidget* pcSQL = nullptr;
    QWidget* tsSingleSQL = nullptr;
    QWidget* tsScript = nullptr;
    QToolBar* tbSQLMain = nullptr;
    QToolBar* tbSQLTransaction = nullptr;
    QToolBar* tbSQLPages = nullptr;
    QToolBar* tbScriptMain = nullptr;
    QToolBar* tbScriptTransaction = nullptr;
    QToolBar* tbScriptPages = nullptr;
    QToolBar* tbResults = nullptr;
    QTabBar* tabSQLPages = nullptr;
    QTabBar* tabScriptPages = nullptr;
    QWidget* pnlTop = nullptr;
    TSyntaxMemo* memSingle = nullptr;
    TSyntaxMemo* memScript = nullptr;
    TSyntaxMemo* memHistory = nullptr;
    QTabBar* tsBottom = nullptr;
    QStackedWidget* pnlBottom = nullptr;
    QWidget* pnlResults = nullptr;
    QTableView* tsgResults = nullptr;
    QLabel* pnlPlanAnalyzer = nullptr;
    QLabel* pnlStatistics = nullptr;
    QWidget* pnlParameters = nullptr;
    QWidget* pnlHistory = nullptr;
    QTableWidget* grdHistory = nullptr;
    QCheckBox* cbNoDuplicates = nullptr;
    TSyntaxMemo* memMessages = nullptr;
    TSyntaxMemo* memScriptMessages = nullptr;
    QComboBox* cbSelectConnection = nullptr;
    QComboBox* cbSelectConnectionScript = nullptr;
    QCheckBox* cbSingleAutoCommit = nullptr;
    QCheckBox* cbScriptAutoCommit = nullptr;
    QCheckBox* cbFetchAll = nullptr;
    QStatusBar* stbMain = nullptr;
    QLabel* stbPanels[4] = {nullptr, nullptr, nullptr, nullptr};
    // The hovered control's hint, a part of its own at the status bar's end (the result stays)
    QLabel* stbHint = nullptr;
    QString ShownHint() const;

    QAction* aRun = nullptr;
    QAction* aRunAndFetchAll = nullptr;
    QAction* aPrepare = nullptr;
    QAction* aCancel = nullptr;
    QAction* aNew = nullptr;
    QAction* aOpen = nullptr;
    QAction* aSave = nullptr;
    QAction* aSaveAs = nullptr;
    QAction* aPrint = nullptr;
    QAction* aCommit = nullptr;
    QAction* aRollback = nullptr;
    QAction* aStartTransaction = nullptr;
    QAction* aPageAdd = nullptr;
    QAction* aPageDelete = nullptr;
    QAction* aPageRename = nullptr;
    QAction* aPageSave = nullptr;
    QAction* aPageLoad = nullptr;
    QAction* aPageSaveAs = nullptr;
    QAction* aPageFirst = nullptr;
    QAction* aPageLast = nullptr;
    QMenu* mruSQL = nullptr;
    QMenu* mruPages = nullptr;
    QAction* aGotoLine = nullptr;
    QAction* aComment = nullptr;
    QAction* aCaseUpper = nullptr;
    QAction* aCaseLower = nullptr;
    QAction* aCaseCapitalize = nullptr;
    QAction* aVisualQueryBuilder = nullptr;
    QAction* aOptionsFetchAll = nullptr;
    QAction* aOptionsRequestLive = nullptr;
    QAction* aOptionsEmptyLineSeparator = nullptr;
    QAction* aOptionsQueryTimeout = nullptr;
    QAction* aPrintGrid = nullptr;
    QAction* aCreateSnippet = nullptr;
    QAction* aEditorSettings = nullptr;
    QAction* btnStopOnError = nullptr;
    QAction* btnCloseWithoutSaving = nullptr;
    // The result commands
    QAction* aGridFirst = nullptr;
    QAction* aGridPrior = nullptr;
    QAction* aGridNext = nullptr;
    QAction* aGridLast = nullptr;
    QAction* aGridInsert = nullptr;
    QAction* aGridDelete = nullptr;
    QAction* aGridRefresh = nullptr;
    QAction* aGridSetNull = nullptr;
    QAction* aGridExport = nullptr;
    QAction* aGridResizeHeader = nullptr;
    QAction* aGridResizeRow = nullptr;
    QAction* aGridResizeBoth = nullptr;
    QAction* aGridBLOBEditor = nullptr;

    // Bottom tabs
    enum TBottomTab { btResult = 0, btPlan = 1, btStatistics = 2, btParameters = 3, btHistory = 4 };
    void SelectBottomTab(int tab) { m_results->SelectBottomTab(tab); }

protected:
    // The base's handling, then the window's own (form creation steps 1 to 7)
    void FormCreate() override;
    void FirstActivate() override;
    // Runs the statement once the window is activated (at once when it was already)
    void RunWhenActivated();
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

protected:
    // Step 1 only: a window with no connection, for the constructors above (and stand-ins)
    explicit TfrmEditSQL(QWidget* owner);

private:
    friend class TEditSQLConnectionPart;
    friend class TEditSQLExecution;
    friend class TEditSQLPageTabs;
    friend class TEditSQLResultPages;
    friend class TEditSQLScriptPart;
    void AddPageBars(QVBoxLayout* layout, QWidget* bars, QToolBar* mainBar, const QString& transactionName,
                     const QString& connectionName, const QString& autoCommitName, const QString& pagesName,
                     QToolBar*& transactionBar, QComboBox*& connectionBox, QCheckBox*& autoCommit, QToolBar*& pagesBar);
    // Common construction steps 2 to 7 (the base constructor was step 1)
    void Construct(bool useConnectionDirectly, TKLR_Connection* connection);
    // Shows the window: in the main window's MDI area when there is one
    void ShowWindow(bool scriptPage);
    void BuildControls();
    QWidget* BuildSinglePage();
    void BuildActions();
    void ApplyEditorSettings();
    void RefreshCaption();
    void UpdateCaretPanel();
    TSyntaxMemo* ActiveMemo() const;
    bool ScriptPageActive() const;

    TEditSQLConnectionPart* m_conn = nullptr;
    TEditSQLResultPages* m_results = nullptr;
    TEditSQLExecution* m_exec = nullptr;
    TEditSQLPageTabs* m_pages = nullptr;
    bool m_handedOver = false;           // closing gave the objects to the close task
    IKLR_Schema* m_schema = nullptr;
    TKLR_Dataset* ibqSingle = nullptr;
    QString m_connectionText;
    QString m_captionBase;
    bool m_sqlModified = false, m_scriptModified = false;
    bool m_runOnActivate = false;
    bool m_closing = false;
    bool m_fetchAllEnabled = false;

    // the script page
    TEditSQLScriptPart* m_scriptPart = nullptr;
    // the parameters tab, on the window's statement
    TEditSQLParamsPane* m_params = nullptr;
};

// The window's constructor for a request of the SQL editor road (uShowSQLEditor.h)
TfrmEditSQL* KLR_CreateSQLEditor(const TSQLEditorRequest& request);
// Installs it as the road's creator (the program's start)
void KLR_InstallSQLEditor();
