// The data grid frame: the "Data" page of the table, view, procedure and function editors. It
// shows the rows of one object in an editable grid (a QTableView over KDataSetModel) with record
// navigation, insert, delete, "Set to NULL", its own transaction with start, commit and
// rollback, the row count and the time the data took to open, printing and export.
//
// Connection: the editor's when it holds several transactions; else a clone made by the
// connection's session, which the frame owns and frees; else the editor's, shared. The frame
// owns its transaction and its dataset. It opens nothing by itself: the editor sets the object
// (SetObject, SetDataRelation, SetDataProcedure) or hands it an open data set (ShowDataset),
// opens the data when its page is shown and closes it when the page is left.
//
// Rows arrive in batches as the grid scrolls, never all at open; rows have one fixed height and
// columns are sized from the current row only, so a large result costs what its row cache costs.
// Last fetches the rest in batches behind the wait window, which can cancel.
//
// Nothing is lost: a post the server refuses shows its message and keeps the row in its edit with
// the user's values, and the move or commit that tried to post stops there; a value its field
// refuses leaves the cell editor open on the typed text. While posted changes are uncommitted or
// an edit is pending, CanCloseData asks whether to commit them (Yes commits, No rolls back,
// Cancel stays); the editor asks it before leaving the page, changing or saving the object and
// closing, and counts HasPendingWork in its modified state. Destruction rolls back unasked.
//
// Main thread only.
#pragma once

#include <functional>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QTableView>

#include "fIBSFrame.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Interface.h"

class IKLR_BaseInterface;
class IKLR_StoredFunction;
class IKLR_StoredProcedure;
class KDataSet;
class KDataSetModel;
class QAction;
class QMenu;
class QPrinter;
class QStatusBar;
class QToolBar;
class TKLR_Connection;
class TKLR_Dataset;
class TKLR_Transaction;
class TEditDataResolver;

// The frame's grid. A value the model refuses keeps its cell editor open on the typed text, and
// the move that tried to leave the cell goes back to it.
class TEditDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TEditDataGrid(QWidget* parent = nullptr);
    // Hands the text of an open cell editor to the model; false when the model refused it (the
    // editor stays open and the user was told why)
    bool CommitEditor();
    // A cell editor is open
    bool CellEditing() const { return state() == QAbstractItemView::EditingState; }
    // Closes an open cell editor without handing its text over
    void DropEditor();
    // True from a refused value until the editor is committed or dropped
    bool EditRefused() const { return m_refused; }
    // What the grid says when a value is refused (the frame shows it through the prompter)
    std::function<void(const QString& message)> OnValueRefused;
    // The cell delegate reports a value the model refused
    void NoteRefused(const QString& message) { m_refusal = message; }

protected:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool m_refused = false;
    QPersistentModelIndex m_refusedAt;
    QString m_refusal;
};

class TfrmEditDataFrame : public TfrmIBSFrame, public TNonCountedObject, public virtual IKLR_StatementListener {
    Q_OBJECT
public:
    // objectKind: the editor kind, 3 table, 4 view, 12 procedure, 14 function
    TfrmEditDataFrame(QWidget* owner, TKLR_Connection* connection, int objectKind);
    ~TfrmEditDataFrame() override;

    // What the frame reaches of tools that live elsewhere; an empty seam leaves its command
    // doing nothing
    struct TSeams {
        // The export wizard on a select text of the frame's connection, with the name proposed
        // for INSERT scripts and the file; no result set of the frame's is handed over
        std::function<void(TKLR_Connection* connection, const QString& query, const QString& tableName)> ExportData;
        // The BLOB editor on the dataset's current field (the column, -1 for none)
        std::function<void(TKLR_Dataset* dataset, int column)> BLOBEditor;
    };
    static TSeams& Seams();

    // ---- what the editor calls ----
    // Each closes the data first (asking about pending work); false when the user chose to stay
    bool SetObject(IKLR_BaseInterface* relation);
    bool SetDataRelation(IKLR_StoredProcedure* procedure);
    bool SetDataProcedure(IKLR_StoredFunction* function);
    void OpenData();
    // Lets go of the data and rolls the transaction back without asking (errors ignored)
    void CloseData();
    // Shows an open data set the caller owns (a procedure's execution result)
    void ShowDataset(KDataSet* dataSet);
    void SetReadOnly(bool readOnly);
    // Posted changes not yet committed, or an edit of a row with changed values
    bool HasPendingWork();
    // Asks whether to commit pending work: Yes commits (false when that fails), No rolls back,
    // Cancel answers false. True at once when nothing is pending.
    bool CanCloseData();

    // ---- the commands ----
    void btnFirstClick();
    void btnPreviousClick();
    void btnNextClick();
    void btnLastClick();
    void btnInsertRecordClick();
    void btnDeleteCancelRecordClick();
    void btnRefreshDataClick();
    void btnPrintClick();
    void btnSaveOutputClick();
    void btnStartTransactionClick();
    void aCommitExecute();
    void aRollbackExecute();
    void miSettoNULLClick();
    void miBLOBEditorClick();
    void miResizeToHeaderClick();
    void miResizeToCurrentRowdataClick();
    void miResizeToHeaderorCurrentRowdataClick();
    void pmDataPopup();
    // Fetches every row not yet read in batches behind the wait window; false when cancelled
    bool FetchAllRows();
    // Prints every row of the shown data set on a printer already set up
    void PrintTo(QPrinter& printer);

    // IKLR_StatementListener
    void KLR_StatementEvent(IKLR_StatementEvent* event) override;

    // ---- state ----
    TKLR_Connection* Connection() const { return m_connection; }
    bool OwnsConnection() const { return m_ownsConnection; }
    TKLR_Transaction* Transaction() const { return m_transaction; }
    TKLR_Dataset* Dataset() const { return m_dataset; }
    // The data set the grid shows (the dataset's, or one given to ShowDataset), or nullptr
    KDataSet* ShownDataSet() const;
    int ObjectKind() const { return m_objectKind; }
    bool ReadOnly() const { return m_readOnly; }
    bool AllRowsFetched() const { return m_allRowsFetched; }
    QString OpenedText() const { return m_openedText; }
    QString StatusText() const;
    // The opened-in text of the time since the timing started
    void ShowOpenTime();
    void ShowRowCount();
    // Tests make the next ShowOpenTime show a known duration
    void SetOpenTimeForTest(qint64 milliseconds) { m_openOverride = milliseconds; }

    // ---- controls ----
    QToolBar* tbData = nullptr;
    QAction* btnFirst = nullptr;
    QAction* btnPrevious = nullptr;
    QAction* btnNext = nullptr;
    QAction* btnLast = nullptr;
    QAction* btnInsertRecord = nullptr;
    QAction* btnDeleteCancelRecord = nullptr;
    QAction* btnRefreshData = nullptr;
    QAction* btnPrint = nullptr;
    QAction* btnSaveOutput = nullptr;
    QAction* btnStartTransaction = nullptr;
    QAction* aCommit = nullptr;
    QAction* aRollback = nullptr;
    TEditDataGrid* tsgData = nullptr;
    KDataSetModel* dsData = nullptr;
    QMenu* pmData = nullptr;
    QAction* miSettoNULL = nullptr;
    QAction* miBLOBEditor = nullptr;
    QAction* miPrint = nullptr;
    QAction* miExportData = nullptr;
    QAction* miResizeToHeader = nullptr;
    QAction* miResizeToCurrentRowdata = nullptr;
    QAction* miResizeToHeaderorCurrentRowdata = nullptr;
    QStatusBar* status = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void ApplyGridFont();
    void UpdateButtons(bool opened);
    void TransactionStatusChanged();
    void ResizeBySetting();
    // Runs a command; an exception shows its message and leaves the state as it was
    bool Guarded(const std::function<void()>& work);
    void ShowError(const QString& message);
    // The grid's current cell to the data set's current row (and back on a refused move)
    void GridRowChanged(const QModelIndex& current);
    void FollowDataSet();
    void PostPending();
    void CancelPending();
    bool CommitChanges();
    void RollbackQuietly();
    void Step(void (TKLR_Dataset::*step)());
    void WrapResolver();
    bool Editing() const;
    QString Text(const char* key, const QString& fallback) const;

    TKLR_Connection* m_connection = nullptr;
    bool m_ownsConnection = false;
    TKLR_Transaction* m_transaction = nullptr;
    TKLR_Dataset* m_dataset = nullptr;
    TEditDataResolver* m_resolver = nullptr;
    int m_objectKind = 0;
    IKLR_BaseInterface* m_relation = nullptr;
    IKLR_StoredProcedure* m_procedure = nullptr;
    IKLR_StoredFunction* m_function = nullptr;
    KDataSet* m_given = nullptr;  // a data set handed to ShowDataset
    bool m_readOnly = false;
    bool m_allRowsFetched = false;
    bool m_posted = false;        // changes reached the server since the last commit or rollback
    bool m_opened = false;
    bool m_destroying = false;
    bool m_following = false;     // the grid is being moved to the data set's row
    QElapsedTimer m_openTimer;
    qint64 m_openOverride = -1;
    QString m_openedText;
};
