// The simple SQL editor: a compact SQL window on one connection. The user writes SQL on one or
// more pages, prepares and runs it, sees and edits the result in a grid, fills in parameter
// values ("Parameters") and finds earlier statements ("History"). The data pump opens it modally
// to let the user write a custom SELECT and reads GetCurrentSQL back after exec().
//
// Ownership: the window works on a clone of the given connection when it can be cloned (and owns
// it), else on the connection itself. It owns one transaction and one dataset. Shown without
// exec() it frees itself when closed; after exec() its caller frees it.
//
// Everything runs on the main thread: preparing, executing and opening are direct calls with the
// wait cursor shown, the grid fetches rows as it scrolls, and nothing can be cancelled. The
// decisions that need no widget live in Tools/uEditSQLSimpleModel.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QElapsedTimer>

#include "fIBSConnectionForm.h"
#include "uEditSQLSimpleModel.h"
#include "uKLR_DBEvents.h"

class IKLR_Schema;
class KDataSetModel;
class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabBar;
class QTableView;
class QTableWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class TKLR_Connection;
class TKLR_Dataset;
class TKLR_Transaction;
class TSyntaxMemo;

class TfrmEditSQLSimple : public TfrmIBSConnectionForm, public virtual IKLR_StatementListener {
    Q_OBJECT
public:
    // A connection and a schema are required
    TfrmEditSQLSimple(QWidget* owner, TKLR_Connection* connection, IKLR_Schema* schema, bool noClone = false);
    ~TfrmEditSQLSimple() override;

    QString GetCurrentSQL() const;
    void SetCurrentSQL(const QString& text);
    IKLR_Schema* GetSchema() const { return m_schema; }
    void PrintForm() override;
    int exec() override;

    // The actions
    void Run();
    void RunAtCursor();
    void PrepareAction();
    void PrepareQueryAtCursor();
    void OpenFile();
    bool SaveFile();
    bool SaveFileAs();
    void NewSQL();
    void AddPage();
    void DeletePage();
    void RenamePage();
    void GotoLineNumber();
    void CommentSelection();
    void StartTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    void SetCurrentFieldNull();
    void FirstRecord();
    void LastRecord();
    void PriorRecord();
    void NextRecord();
    void InsertRecord();
    void DeleteOrCancelRecord();
    void RefreshResult();

    // State the tests and the caller read
    TKLR_Connection* WorkConnection() const { return m_conn; }
    TKLR_Dataset* Dataset() const { return m_dataset.get(); }
    TKLR_Transaction* Transaction() const { return m_transaction.get(); }
    bool Prepared() const;
    QString FileName() const { return m_fileName; }
    bool Modified() const { return m_modified; }
    QString MessageText() const;
    bool MessageShownAsError() const { return m_messageIsError; }
    QString LastMessage() const;
    QString RowsMessage() const;
    std::vector<TSQLParamRow>& ParamRows() { return m_params; }
    const TSQLParamHistory& ParamHistory() const { return m_paramHistory; }
    const TSQLStatementHistory& StatementHistory() const { return m_history; }
    const std::vector<std::unique_ptr<TSQLPage>>& Pages() const { return m_pages; }
    int CurrentPage() const;
    // Puts a value into a parameter row as the grid's editor does
    void SetParamValue(int row, const QString& value);
    void SetParamNullFlag(int row, bool null);
    // The file button of a row: asks for the file through the prompter
    void ChooseParamFile(int row);
    // Copies a row of the parameter history back into the parameters grid
    void RestoreParamHistory(int row);
    // Selects a row of the history grid; ChooseHistory is the double click
    void SelectHistory(int row);
    void ChooseHistory(int row);
    void SetNoDuplicateHistory(bool value);

    TSyntaxMemo* memSQL = nullptr;
    TSyntaxMemo* memHistory = nullptr;
    QTabBar* tabPages = nullptr;
    QTabWidget* tabBottom = nullptr;  // "Result", "Parameters", "History"
    QTableView* grdResult = nullptr;
    QTableWidget* grdParams = nullptr;
    QTableWidget* grdParamHistory = nullptr;
    QTableWidget* grdHistory = nullptr;
    QCheckBox* chkNoDuplicates = nullptr;
    QPlainTextEdit* memMessages = nullptr;
    QLabel* stbCaret = nullptr;
    QLabel* stbModified = nullptr;
    QLabel* stbRows = nullptr;
    QLabel* stbMessage = nullptr;
    KDataSetModel* ResultModel() const { return m_model; }

    QAction* actRun = nullptr;
    QAction* actRunAtCursor = nullptr;
    QAction* actPrepare = nullptr;
    QAction* actPrepareAtCursor = nullptr;
    QAction* actOpen = nullptr;
    QAction* actSave = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actNew = nullptr;
    QAction* actAddPage = nullptr;
    QAction* actDeletePage = nullptr;
    QAction* actRenamePage = nullptr;
    QAction* actGotoLine = nullptr;
    QAction* actComment = nullptr;
    QAction* actPrint = nullptr;
    QAction* actStartTransaction = nullptr;
    QAction* actCommit = nullptr;
    QAction* actRollback = nullptr;
    QAction* actSetNull = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrior = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actInsert = nullptr;
    QAction* actDelete = nullptr;
    QAction* actRefresh = nullptr;

    // IKLR_StatementListener
    void KLR_StatementEvent(IKLR_StatementEvent* event) override;

public slots:
    void done(int result) override;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    QWidget* BuildResultPanel();
    QWidget* BuildParamsPanel();
    QWidget* BuildHistoryPanel();
    void ApplyGridFonts();
    QString StatementText(bool atCursor) const;
    void DoRun(bool atCursor);
    void DoPrepare(bool atCursor);
    // Prepare steps 1 to 9: the dataset's SQL set from the statement text; false when blank
    void PrepareQuery(bool atCursor);
    // The text as the dataset holds it after Prepare steps 7 and 8
    QString SentText(const QString& text) const;
    void PrepareForRun();
    void Execute();
    void ExecuteStatementReady(const std::exception* error);
    void OpenDatasetReady(const std::exception* error);
    void ShowError(const QString& message);
    void ShowMessages();
    void SetPlanMessages();
    void SetPrepared(bool on);
    void SwitchToResult();
    void SetLastMessage(const QString& text);
    void SetRowsMessage(const QString& text);
    void UpdateTransactionActions();
    void UpdateNavigation(bool enabled);
    void UpdateCaption();
    void UpdateCaretPanel();
    void SetModified(bool value);
    void ParamSetUp(TKLR_Statement* statement);
    void FillParamsGrid();
    void FillParamHistoryGrid();
    void FillHistoryGrid();
    void ApplyParams();
    void ClearParams();
    void StorePage(int index);
    void LoadPage(int index);
    void RenumberPages();
    void PageChanged(int index);
    void PostPending();
    // A record command on the result: the pending edit posted, the step, the grid's current cell on
    // the data set's row; false (the error shown) when the data set refused
    bool RecordStep(void (TKLR_Dataset::*step)(), bool scroll = false);
    bool CloseQuery();
    void DatasetScrolled();

    TKLR_Connection* m_given = nullptr;
    TKLR_Connection* m_conn = nullptr;
    std::unique_ptr<TKLR_Connection> m_clone;
    IKLR_Schema* m_schema = nullptr;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    std::unique_ptr<TKLR_Dataset> m_dataset;
    KDataSetModel* m_model = nullptr;
    std::vector<std::unique_ptr<TSQLPage>> m_pages;
    bool m_switchingPages = false;
    QString m_fileName;
    bool m_modified = false;
    QString m_captionPrefix;
    QStringList m_messages;
    bool m_messageIsError = false;
    TSQLStatementHistory m_history;
    TSQLParamHistory m_paramHistory;
    std::vector<TSQLParamRow> m_params;
    bool m_fillingParams = false;
    QString m_prepareDuration;
    QElapsedTimer m_started;
    bool m_preparedRun = false;
    bool m_allFetched = false;
    bool m_modal = false;
    bool m_closing = false;
    bool m_listening = false;
};
