/*
 * Shows the rows of a table, view, procedure or function in an editable grid with a toolbar, popup
 * menu and status line, on a dataset and transaction that the frame creates for itself. SetObject,
 * SetDataRelation or SetDataProcedure chooses the object and its select text, and OpenData then
 * runs it; ShowDataset shows a dataset handed in instead. Typed text goes from the cell editor
 * through the delegate and model into the field, and a posted row passes a wrapping resolver that
 * sets m_posted. That flag, the dataset's edit state and a half-typed cell decide whether
 * CanCloseData asks about uncommitted work. GridRowChanged and FollowDataSet keep the grid cursor
 * and the dataset's record number in step.
 */
#include "fEditDataFrame.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include "KPrompter.h"
#include "fWaitAMoment.h"
#include "tvLFormLanguage.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uEditDataFrame.h"
#include "uEditDataPrint.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DataSet.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_DataSetResolver.h"
#include "uKLR_GUI.h"
#include "uKLR_Session.h"
#include "uKLR_Statement.h"
#include "uSettings.h"

// Notes that a change reached the server (or the cache of a data set without a resolver), so
// that the frame knows it holds uncommitted work
class TEditDataResolver : public KResolver {
public:
    // Keeps a reference to the frame's own flag, so the resolver may not outlive the frame.
    explicit TEditDataResolver(bool& posted) : m_posted(posted) {}
    // Inner can throw when the server refuses the row. The flag is set only after it returns, so a
    // refused update does not count as uncommitted work.
    void ApplyUpdate(KDataSet& dataSet, const KRowUpdate& update) override {
        if (Inner) Inner->ApplyUpdate(dataSet, update);
        m_posted = true;
    }
    // The resolver the dataset had before WrapResolver put this one in front of it; it is not
    // deleted here.
    KResolver* Inner = nullptr;

private:
    bool& m_posted;
};

namespace {

// Rows asked of the server each time the grid wants more, and per step of Last
constexpr int kGridBatch = 256;
// Much larger than the grid's batch because Last reads everything: with full batches, 100000 rows
// take 13 steps of 8192 instead of 391 steps of 256.
constexpr int kFetchAllBatch = 8192;
constexpr qint64 kFetchAllPumpMs = 100;  // how often the wait window is served while Last reads

// The library's Exception hands over its message as it is; the text of any other exception is read
// as bytes in the local 8-bit encoding.
QString ErrorText(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// Gives the fallback both when no settings are assigned and when the lookup throws, so the font
// and column sizing code needs no error handling of its own.
QString EditDataFrameSettingText(const char* name, const QString& fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().GetSettingByName(QLatin1String(name)).AsString();
    } catch (const std::exception&) {
        return fallback;
    }
}

// Every cell is edited as text, so that the field converts (and refuses) what was typed; BLOB,
// graphic and typed binary fields are never edited in place
class TEditDataDelegate : public QStyledItemDelegate {
public:
    explicit TEditDataDelegate(TEditDataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    // Returning nullptr is how a cell is kept from in-place editing: the view then opens no
    // editor. The column is compared with the field count before Field is asked for it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* model = qobject_cast<const KDataSetModel*>(index.model());
        KDataSet* ds = model ? model->DataSet() : nullptr;
        if (!ds || index.column() >= ds->FieldCount() || !EDITDATA_CellEditable(ds->Field(index.column())->DataType()))
            return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    // Qt can call this again for an open editor, for instance when the model reports a change of
    // its cell, so the klrLoaded property lets only the first call write the text.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return;
        // A refused value keeps the typed text: only a new editor takes the field's text
        if (edit->property("klrLoaded").toBool()) return;
        edit->setProperty("klrLoaded", true);
        // An invalid variant stands for NULL and is shown as an empty line. Together with
        // klrOriginal this lets setModelData tell an untouched NULL from a value that was typed.
        const QVariant v = index.data(Qt::EditRole);
        const QString text = v.isValid() ? FieldText(index) : QString();
        edit->setText(text);
        edit->setProperty("klrOriginal", text);
        edit->setProperty("klrWasNull", !v.isValid());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return;
        // An editor left as it was changes nothing (a NULL stays NULL, a text keeps its line breaks)
        if (!edit->isModified() && edit->text() == edit->property("klrOriginal").toString()) return;
        // Nothing may be thrown through the view: the grid is told of a refusal instead
        if (!model->setData(index, edit->text(), Qt::EditRole)) {
            // A commit has no return value to carry the refusal, so it is left in the grid, where
            // commitData looks for it as soon as this call returns. The editor keeps its modified
            // mark, so the next commit tries the value again.
            m_grid->NoteRefused(LastError(model));
            return;
        }
        // The accepted text becomes the new baseline, so a second commit of the same editor
        // without further typing returns early and does not write the field twice.
        edit->setProperty("klrOriginal", edit->text());
        edit->setModified(false);
    }

private:
    static QString FieldText(const QModelIndex& index) {
        auto* model = qobject_cast<const KDataSetModel*>(index.model());
        KDataSet* ds = model ? model->DataSet() : nullptr;
        if (!ds) return index.data(Qt::EditRole).toString();
        // Field takes only a column, so the row comes from this scope; it has to stay alive until
        // AsString has returned.
        KDataSet::RowScope scope(*ds, index.row());
        return ds->Field(index.column())->AsString();
    }
    static QString LastError(QAbstractItemModel* model) {
        auto* m = qobject_cast<KDataSetModel*>(model);
        const QString e = m ? m->LastError() : QString();
        // The fallback is more than wording: commitData takes an empty message for success, so a
        // refusal without a text would otherwise pass as an accepted value.
        return e.isEmpty() ? QStringLiteral("The value was not accepted.") : e;
    }
    TEditDataGrid* m_grid;
};

// The grid's model: the row being edited is marked in the row heading ("✎" for an edit, "*" for
// a new row), as data-aware grids do
class TEditDataModel : public KDataSetModel {
public:
    using KDataSetModel::KDataSetModel;
    // Puts the mark in front of the base heading of the dataset's current row only, so a heading
    // of 5 becomes "* 5" while that row is being inserted. Other rows, roles and the column
    // headings pass through unchanged.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        const QVariant base = KDataSetModel::headerData(section, orientation, role);
        KDataSet* ds = DataSet();
        if (orientation != Qt::Vertical || role != Qt::DisplayRole || !base.isValid() || !ds || section != ds->RecNo()) return base;
        if (ds->State() == dsEdit) return QStringLiteral("\u270E ") + base.toString();
        if (ds->State() == dsInsert) return QStringLiteral("* ") + base.toString();
        return base;
    }

private:
    // Repaints the row marked at the last state change as well as the current one, because the
    // record number may have moved in between and the old mark would stay on screen. The range
    // check skips the initial -1 and a row that no longer exists, as after deleting the last one.
    void StateChanged(KDataSet& ds) override {
        const int row = ds.RecNo();
        const int count = rowCount();
        for (int r : {m_marked, row})
            if (r >= 0 && r < count) emit headerDataChanged(Qt::Vertical, r, r);
        m_marked = row;
    }
    // The row repainted at the last state change; -1 until the first one.
    int m_marked = -1;
};

}  // namespace

// ---- the grid ----------------------------------------------------------------------------------

TEditDataGrid::TEditDataGrid(QWidget* parent) : QTableView(parent) {}

// Runs the normal commit, during which the delegate may report a refusal, and turns the outcome
// into m_refused and m_refusedAt. closeEditor, DropEditor and CommitEditor rely on these two, so
// both are reset on success.
void TEditDataGrid::commitData(QWidget* editor) {
    // The cell is found from the editor's position and not from currentIndex, because the view may
    // commit after the current cell has already moved on. It is looked up before the commit, while
    // the editor still lies over its cell.
    const QModelIndex index = indexAt(editor->geometry().center());
    m_refusal.clear();
    QTableView::commitData(editor);
    if (m_refusal.isEmpty()) {
        m_refused = false;
        m_refusedAt = QPersistentModelIndex();
        return;
    }
    // Flag and cell are set before the callback runs: showing a message can take the focus from
    // the editor and bring further calls into the grid, which must already see the refusal.
    m_refused = true;
    m_refusedAt = index;
    const QString message = m_refusal;
    m_refusal.clear();
    if (OnValueRefused) OnValueRefused(message);
}

// Keeps an editor open while its value stands refused. Only the revert hint, as given by Escape,
// gets through, because it drops the typed text instead of storing it.
void TEditDataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (m_refused && hint != QAbstractItemDelegate::RevertModelCache) {
        // The editor stays open on the typed text, and the cell it edits becomes current again
        const QPersistentModelIndex at = m_refusedAt;
        const QPointer<QWidget> kept = editor;
        // Queued because the view is still handling the key or the cell change that led here and
        // would move focus and current cell again afterwards. By the time it runs the row or the
        // editor may be gone, hence the persistent index and the guarded pointer.
        QMetaObject::invokeMethod(this, [this, at, kept] {
            if (at.isValid() && currentIndex() != QModelIndex(at))
                selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
            if (kept) kept->setFocus();
        }, Qt::QueuedConnection);
        return;
    }
    m_refused = false;
    m_refusedAt = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
}

// Closes an open editor without writing its text, whether or not that text was refused before.
void TEditDataGrid::DropEditor() {
    // Read before the refusal is cleared: an editor kept open after a refusal may sit on another
    // cell than the current one.
    const QModelIndex at = m_refusedAt.isValid() ? QModelIndex(m_refusedAt) : currentIndex();
    m_refused = false;
    m_refusedAt = QPersistentModelIndex();
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(at)) QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Stores what is being typed before a command moves, posts or commits. True means there was
// nothing to store or it was accepted; false means the value was refused and its editor is still
// open, so the caller has to give up its command.
bool TEditDataGrid::CommitEditor() {
    if (state() != QAbstractItemView::EditingState) return true;
    QWidget* editor = indexWidget(m_refusedAt.isValid() ? QModelIndex(m_refusedAt) : currentIndex());
    if (!editor) return true;
    commitData(editor);
    if (m_refused) return false;
    // NoHint closes this editor without opening one in a neighbouring cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// ---- construction ------------------------------------------------------------------------------

TfrmEditDataFrame::TSeams& TfrmEditDataFrame::Seams() {
    // Created on first use and shared by all frames, so a hook set once, such as the BLOB editor
    // or the export, serves each of them.
    static TSeams seams;
    return seams;
}

// Picks or clones the connection, creates transaction and dataset on it, and only then builds the
// controls. Nothing is queried yet; that waits for an object and OpenData.
TfrmEditDataFrame::TfrmEditDataFrame(QWidget* owner, TKLR_Connection* connection, int objectKind)
    : TfrmIBSFrame(owner), m_objectKind(objectKind) {
    setObjectName(QStringLiteral("frmEditDataFrame"));
    if (!connection) throw Exception(QStringLiteral("The data page needs a connection."));
    switch (EDITDATA_ConnectionChoice(connection->GetSupportsMultipleTransactions(), connection->GetCanClone())) {
    case dccEditors:
    case dccShared:
        // A connection handed in is used but not owned. Only the clone below is marked with
        // m_ownsConnection and deleted together with the frame.
        m_connection = connection;
        break;
    case dccClone:
        if (TKLR_Session* session = connection->GetSession())
            m_connection = session->CloneConnection(connection->GetConnected());
        else
            m_connection = KLR_CloneConnection(connection, connection->GetConnected());
        m_ownsConnection = true;
        break;
    }
    m_resolver = new TEditDataResolver(m_posted);
    try {
        m_transaction = KLR_GetTransaction(m_connection, false);
        // Can fire before BuildControls has run, which is why TransactionStatusChanged returns
        // while aCommit is still null.
        m_transaction->OnStatusChanged = [this](TKLR_Transaction*) { TransactionStatusChanged(); };
        m_dataset = KLR_GetDataset(m_connection, QStringLiteral("TfrmEditDataFrame"));
        m_dataset->SetTransaction(m_transaction);
        m_dataset->SetProperty(QStringLiteral("MESSAGES"), QStringLiteral("OFF"));
        m_dataset->RegisterListener(this);
        const bool live = EDITDATA_KindIsLive(objectKind);
        m_dataset->SetRequestLive(live);
        m_dataset->SetBLOBEditingEnabled(live);
        m_dataset->SetBLOBEditingName(EDITDATA_BLOBEditingName(objectKind, nullptr));
    } catch (...) {
        // The destructor does not run when a constructor throws, so everything made so far is
        // released here: the dataset first, then the transaction and the connection it was working
        // on.
        if (m_dataset) m_dataset->UnregisterListener(this);
        delete m_dataset;
        delete m_transaction;
        if (m_ownsConnection) delete m_connection;
        delete m_resolver;
        throw;
    }
    BuildControls();
    ApplyGridFont();
    UpdateButtons(false);
    // Until the first OpenData only navigation, insert and delete/cancel are on
    for (QAction* a : {btnFirst, btnPrevious, btnNext, btnLast, btnInsertRecord, btnDeleteCancelRecord}) a->setEnabled(true);
}

TfrmEditDataFrame::~TfrmEditDataFrame() {
    // Set first, so that statement and transaction events raised while things are torn down return
    // at once and do not touch the controls.
    m_destroying = true;
    if (m_transaction) m_transaction->OnStatusChanged = nullptr;
    // The model lets go of the dataset before it is deleted below; otherwise the grid could still
    // ask it for rows.
    dsData->SetDataSet(nullptr);
    try {
        if (m_connection->GetConnected() && (m_transaction->GetInTransaction() || m_transaction->GetActive())) {
            // An unfinished edit is cancelled, not posted, so closing the frame writes nothing
            // that was not committed. Asking the user is the job of CanCloseData, which has to be
            // called before.
            CancelPending();
            m_transaction->Rollback();
        }
    } catch (const std::exception&) {
        // the attachment may be gone: closing never fails on the data page
    }
    // The order matters: the listener goes first, then the dataset, then the transaction and an
    // owned connection. The resolver goes last because the dataset holds it from WrapResolver on.
    m_dataset->UnregisterListener(this);
    delete m_dataset;
    delete m_transaction;
    if (m_ownsConnection) delete m_connection;
    delete m_resolver;
}

// Looks up a translated text. No language object, an exception and an empty translation all lead
// to the fallback, so a prompt is not left blank by a missing key.
QString TfrmEditDataFrame::Text(const char* key, const QString& fallback) const {
    QString text;
    try {
        text = tvFormLanguage() ? tvFormLanguage()->GetText(QLatin1String(key)) : QString();
    } catch (const std::exception&) {
    }
    return text.isEmpty() ? fallback : text;
}

// Creates toolbar, grid, popup menu and status line as children of the frame, so Qt deletes them
// with it. The actions exist before the grid signals are connected, because the handlers switch
// those actions.
void TfrmEditDataFrame::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbData = new QToolBar(QStringLiteral("Data"), this);
    tbData->setObjectName(QStringLiteral("tbData"));
    tbData->setMovable(false);
    tbData->setFloatable(false);
    auto act = [this](QAction*& a, const char* name, const QString& text, const QString& hint, void (TfrmEditDataFrame::*slot)()) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        // A hint has the form "short|long": "First Record|Go to ..." gives "First Record" as tool
        // tip and the rest as status tip. "Previous Record" has no bar, so its first and last
        // sections are the same and it serves as both.
        a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        a->setStatusTip(hint.section(QLatin1Char('|'), -1));
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    act(btnFirst, "btnFirst", QStringLiteral("First"), QStringLiteral("First Record|Go to the beginning of the the recordset"), &TfrmEditDataFrame::btnFirstClick);
    act(btnPrevious, "btnPrevious", QStringLiteral("Previous"), QStringLiteral("Previous Record"), &TfrmEditDataFrame::btnPreviousClick);
    act(btnNext, "btnNext", QStringLiteral("Next"), QStringLiteral("Next Record"), &TfrmEditDataFrame::btnNextClick);
    act(btnLast, "btnLast", QStringLiteral("Last"), QStringLiteral("Last Record|Go to the end of the recordset"), &TfrmEditDataFrame::btnLastClick);
    act(btnInsertRecord, "btnInsertRecord", QStringLiteral("Insert"), QStringLiteral("Insert Record"), &TfrmEditDataFrame::btnInsertRecordClick);
    act(btnDeleteCancelRecord, "btnDeleteCancelRecord", QStringLiteral("Delete"), QStringLiteral("Delete Record/Cancel Insert"),
        &TfrmEditDataFrame::btnDeleteCancelRecordClick);
    act(btnRefreshData, "btnRefreshData", QStringLiteral("Refresh"), QStringLiteral("Refresh Data"), &TfrmEditDataFrame::btnRefreshDataClick);
    act(btnPrint, "btnPrint", QStringLiteral("Print"), QStringLiteral("Print"), &TfrmEditDataFrame::btnPrintClick);
    act(btnSaveOutput, "btnSaveOutput", QStringLiteral("Export"), QStringLiteral("Export Data"), &TfrmEditDataFrame::btnSaveOutputClick);
    act(btnStartTransaction, "btnStartTransaction", QStringLiteral("Start"), QStringLiteral("Start Transaction"),
        &TfrmEditDataFrame::btnStartTransactionClick);
    act(aCommit, "aCommit", QStringLiteral("Commit"), QStringLiteral("Commit Changes"), &TfrmEditDataFrame::aCommitExecute);
    aCommit->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    act(aRollback, "aRollback", QStringLiteral("Rollback"), QStringLiteral("Rollback Changes"), &TfrmEditDataFrame::aRollbackExecute);
    aRollback->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    // Limits both shortcuts to the time when the focus is inside the frame, so several data pages
    // in one window do not compete for the same keys.
    for (QAction* a : {aCommit, aRollback}) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tbData->addActions({btnFirst, btnPrevious, btnNext, btnLast});
    tbData->addSeparator();
    tbData->addActions({btnInsertRecord, btnDeleteCancelRecord, btnRefreshData});
    tbData->addSeparator();
    tbData->addActions({btnPrint, btnSaveOutput});
    tbData->addSeparator();
    tbData->addActions({btnStartTransaction, aCommit, aRollback});
    // This kind of shortcut works from the widgets its action was added to. Adding the actions to
    // the frame as well as the toolbar makes the keys work while the focus is in the grid.
    addActions({aCommit, aRollback});
    layout->addWidget(tbData);

    tsgData = new TEditDataGrid(this);
    tsgData->setObjectName(QStringLiteral("tsgData"));
    dsData = new TEditDataModel(nullptr, this);
    dsData->setObjectName(QStringLiteral("dsData"));
    dsData->SetFetchBatch(kGridBatch);
    tsgData->setModel(dsData);
    // The view does not take ownership of a delegate; passing the grid as its parent is what gets
    // it deleted.
    tsgData->setItemDelegate(new TEditDataDelegate(tsgData));
    tsgData->setSelectionBehavior(QAbstractItemView::SelectItems);
    tsgData->setSelectionMode(QAbstractItemView::SingleSelection);
    tsgData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // One height for every row and no sizing per row or per column content: a large result
    // costs only what its rows cost
    tsgData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tsgData->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    tsgData->setWordWrap(false);
    tsgData->installEventFilter(this);
    tsgData->OnValueRefused = [this](const QString& message) { ShowError(message); };
    // Has to come after setModel, which installs the selection model connected here. Another
    // setModel later would bring a new selection model without this connection.
    connect(tsgData->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { GridRowChanged(current); });
    // Scrolling makes the model fetch further batches, and the count in the status line follows
    // them. While m_opened is false nothing is written, since there is no opening text yet.
    connect(dsData, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_allRowsFetched && m_opened) ShowRowCount();
    });
    layout->addWidget(tsgData, 1);

    pmData = new QMenu(this);
    pmData->setObjectName(QStringLiteral("pmData"));
    auto item = [this](QAction*& a, const char* name, const QString& text, void (TfrmEditDataFrame::*slot)()) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    item(miSettoNULL, "miSettoNULL", QStringLiteral("Set to NULL"), &TfrmEditDataFrame::miSettoNULLClick);
    miSettoNULL->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    miSettoNULL->setShortcutContext(Qt::WidgetShortcut);  // the grid's key handler does it
    item(miBLOBEditor, "miBLOBEditor", QStringLiteral("BLOB Editor..."), &TfrmEditDataFrame::miBLOBEditorClick);
    item(miPrint, "miPrint", QStringLiteral("Print..."), &TfrmEditDataFrame::btnPrintClick);
    item(miExportData, "miExportData", QStringLiteral("Export Data..."), &TfrmEditDataFrame::btnSaveOutputClick);
    item(miResizeToHeader, "miResizeToHeader", QStringLiteral("To Header"), &TfrmEditDataFrame::miResizeToHeaderClick);
    item(miResizeToCurrentRowdata, "miResizeToCurrentRowdata", QStringLiteral("To Current Row-data"),
         &TfrmEditDataFrame::miResizeToCurrentRowdataClick);
    item(miResizeToHeaderorCurrentRowdata, "miResizeToHeaderorCurrentRowdata", QStringLiteral("To Header or Current Row-data"),
         &TfrmEditDataFrame::miResizeToHeaderorCurrentRowdataClick);
    pmData->addAction(miSettoNULL);
    pmData->addAction(miBLOBEditor);
    pmData->addSeparator();
    pmData->addAction(miPrint);
    pmData->addAction(miExportData);
    pmData->addSeparator();
    QMenu* resize = pmData->addMenu(QStringLiteral("Resize Columns"));
    resize->setObjectName(QStringLiteral("miResizeColumns"));
    resize->addActions({miResizeToHeader, miResizeToCurrentRowdata, miResizeToHeaderorCurrentRowdata});
    tsgData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entries are switched just before the menu appears, so their state does not have to be
    // kept up to date elsewhere. Scroll areas report the position relative to the viewport, hence
    // the mapping through it.
    connect(tsgData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        pmDataPopup();
        pmData->popup(tsgData->viewport()->mapToGlobal(at));
    });

    status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("status"));
    status->setSizeGripEnabled(false);
    layout->addWidget(status);
}

void TfrmEditDataFrame::ApplyGridFont() {
    int charset = 1;
    GetGridFont(charset);
    QFont font = tsgData->font();
    font.setPointSize(EDITDATA_GridFontSize(EditDataFrameSettingText("EditorGridFontSize", QStringLiteral("8"))));
    // The row height follows from the font: a font 13 pixels high gives rows of 16, and a heading
    // of 17 through the extra pixel below.
    const int rowHeight = QFontMetrics(font).height() + 3;
    tsgData->setFont(font);
    QFont heading = font;
    heading.setFamily(QStringLiteral("Arial"));
    tsgData->horizontalHeader()->setFont(heading);
    // Lowered so that the header's own minimum does not stand in the way of the row height of a
    // small font.
    tsgData->verticalHeader()->setMinimumSectionSize(1);
    tsgData->verticalHeader()->setDefaultSectionSize(rowHeight);
    tsgData->horizontalHeader()->setFixedHeight(rowHeight + 1);
}

// ---- the object ----------------------------------------------------------------------------

bool TfrmEditDataFrame::SetObject(IKLR_BaseInterface* relation) {
    // On false the object shown so far stays in place with its data and its SQL; the caller must
    // not go on as if the new one were set.
    if (!CanCloseData()) return false;
    CloseData();
    m_relation = relation;
    // At most one of the three object pointers is set at a time. OpenData, the export and the
    // print title take the first one that is not null, so a leftover pointer would make them work
    // on the wrong object.
    m_procedure = nullptr;
    m_function = nullptr;
    if (relation) {
        // Only the text is prepared here, the select first and the order-by part after it; the
        // query runs in OpenData.
        KStringList& sql = m_dataset->GetSQL();
        sql.Clear();
        sql.Add(EDITDATA_RelationSelect(relation, m_connection->GetConnectionType()));
        sql.Add(GetQuickBrowseOrderBy(Supports<IKLR_Relation>(relation)));
        m_dataset->SetBLOBEditingName(EDITDATA_BLOBEditingName(m_objectKind, relation));
        if (m_connection->GetConnected()) RollbackQuietly();
    } else {
        m_dataset->SetBLOBEditingName(EDITDATA_BLOBEditingName(m_objectKind, nullptr));
    }
    return true;
}

bool TfrmEditDataFrame::SetDataRelation(IKLR_StoredProcedure* procedure) {
    // Takes a stored procedure and follows the order of SetObject: settle pending work, close,
    // then switch the pointers and the text.
    if (!CanCloseData()) return false;
    CloseData();
    m_relation = nullptr;
    m_function = nullptr;
    m_procedure = procedure;
    const QString text = EDITDATA_ProcedureSelect(procedure);
    if (!text.isEmpty()) m_dataset->GetSQL().SetText(text);
    m_dataset->SetBLOBEditingName(EDITDATA_BLOBEditingName(m_objectKind, procedure));
    return true;
}

bool TfrmEditDataFrame::SetDataProcedure(IKLR_StoredFunction* function) {
    if (!CanCloseData()) return false;
    CloseData();
    m_relation = nullptr;
    m_procedure = nullptr;
    m_function = function;
    if (function) {
        IKLR_Schema* schema = function->GetSchema();
        // A function that has no schema gets its select text in the InterBase form.
        const QString text = EDITDATA_FunctionSelect(function, schema ? schema->GetSchemaType() : stInterBase);
        if (!text.isEmpty()) m_dataset->GetSQL().SetText(text);
    }
    m_dataset->SetBLOBEditingName(EDITDATA_BLOBEditingName(m_objectKind, function));
    return true;
}

// ---- opening and closing ---------------------------------------------------------------------

void TfrmEditDataFrame::OpenData() {
    // Opens the chosen object and connects first if needed. Errors end in a message, after which
    // the buttons are still set for what is really open.
    TScreenWaitScope wait;
    m_allRowsFetched = false;
    bool something = false;
    // An object that is still new has nothing to select from, so it opens nothing and the frame
    // stays empty.
    if (m_relation) something = !m_relation->IsNew();
    else if (m_procedure) something = !m_procedure->IsNew();
    else if (m_function) something = !m_function->IsNew();
    m_opened = false;
    if (something) {
        // Started before connecting, so the time shown covers a connect, a second attempt at
        // opening and handing the rows to the model.
        m_openTimer.start();
        Guarded([&] {
            if (!m_connection->GetConnected()) m_connection->Connect();
            try {
                m_dataset->Open(false);
            } catch (const std::exception& e) {
                // A table or view the library cannot edit (no key, a computed column) is still shown
                if (!m_dataset->GetRequestLive() || !ErrorText(e).startsWith(QLatin1String("INVALID KEYLINKS"))) throw;
                // Second attempt without live editing. Errors with another text, or from a dataset
                // that was not live to begin with, are passed on above.
                m_dataset->SetRequestLive(false);
                try {
                    m_dataset->Open(false);
                } catch (...) {
                    m_dataset->SetRequestLive(true);
                    throw;
                }
                // Live is switched on again after success as well as failure, so the next opening
                // tries the editable way first. That the present result is read-only is seen
                // through CanModify, not through this property.
                m_dataset->SetRequestLive(true);
            }
            // Wrapped before the model gets the dataset, so that no edit made in the grid can be
            // posted without setting m_posted.
            WrapResolver();
            dsData->SetDataSet(m_dataset->GetDataSet());
            m_opened = true;
            ShowOpenTime();
            if (dsData->rowCount() > 0) tsgData->setCurrentIndex(dsData->index(0, 0));
            ResizeBySetting();
        });
    }
    UpdateButtons(m_opened);
    // Comes after UpdateButtons, which judges the Start button by the present state of Commit.
    // This call reads the transaction itself and so has the last word on all three transaction
    // buttons.
    TransactionStatusChanged();
}

void TfrmEditDataFrame::CloseData() {
    // Closes without asking and rolls back whatever is uncommitted, so callers that want to keep
    // the user's work go through CanCloseData first. The object pointers and the SQL stay, which
    // is what lets Refresh open the same data again.
    TScreenWaitScope wait;
    status->clearMessage();
    m_openedText.clear();
    // The editor goes before the dataset does, so its text is not written into a row that is about
    // to disappear.
    tsgData->DropEditor();
    try {
        if (m_dataset->GetActive()) {
            // Leaves edit state first, since closing a dataset in the middle of an edit could try
            // to post it.
            CancelPending();
            dsData->SetDataSet(nullptr);
            m_dataset->Close();
            m_dataset->Unprepare();
        } else if (m_given) {
            // A dataset handed in through ShowDataset is detached and closed but not deleted.
            dsData->SetDataSet(nullptr);
            if (m_given->Active()) m_given->Close();
        }
    } catch (const std::exception&) {
        // Even when closing fails the grid must let go of the dataset, or it would go on showing
        // rows that are no longer there.
        dsData->SetDataSet(nullptr);
    }
    m_given = nullptr;
    m_opened = false;
    RollbackQuietly();
    for (QAction* a : {btnRefreshData, btnSaveOutput, btnPrint, btnStartTransaction}) a->setEnabled(false);
}

void TfrmEditDataFrame::ShowDataset(KDataSet* dataSet) {
    // Shows a dataset made elsewhere. It does not become m_dataset, so while that one is closed
    // the record buttons, insert and delete return without doing anything; moving in the grid,
    // printing and Set to NULL use the model's dataset and do work.
    TScreenWaitScope wait;
    m_allRowsFetched = false;
    m_openTimer.start();
    m_given = dataSet;
    dsData->SetDataSet(dataSet);
    m_opened = dataSet && dataSet->Active();
    ShowOpenTime();
    ResizeBySetting();
    btnRefreshData->setEnabled(m_opened);
    btnPrint->setEnabled(m_opened);
    // The export is given an SQL text and not rows, and for a dataset handed in there is no such
    // text here.
    btnSaveOutput->setEnabled(false);
}

void TfrmEditDataFrame::SetReadOnly(bool readOnly) {
    // The edit triggers only stop typing in cells. Insert, delete and Set to NULL write without a
    // cell editor, so their handlers test this flag themselves.
    m_readOnly = readOnly;
    tsgData->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed);
    btnInsertRecord->setEnabled(!readOnly && m_opened);
    btnDeleteCancelRecord->setEnabled(!readOnly && m_opened);
    if (readOnly) {
        btnInsertRecord->setEnabled(false);
        btnDeleteCancelRecord->setEnabled(false);
    }
}

KDataSet* TfrmEditDataFrame::ShownDataSet() const { return dsData->DataSet(); }

void TfrmEditDataFrame::WrapResolver() {
    KDataSet* ds = m_dataset->GetDataSet();
    // Without the second test a repeated call would make the resolver its own Inner, and
    // ApplyUpdate would call itself without end.
    if (!ds || ds->Resolver() == m_resolver) return;
    m_resolver->Inner = ds->Resolver();
    ds->SetResolver(m_resolver);
}

void TfrmEditDataFrame::UpdateButtons(bool opened) {
    // A dataset that throws when asked counts as closed, so in doubt the buttons are off.
    bool active = false;
    try {
        active = m_dataset->GetActive() || (m_given && m_given->Active());
    } catch (const std::exception&) {
    }
    for (QAction* a : {btnRefreshData, btnPrint, btnFirst, btnPrevious, btnNext, btnLast}) a->setEnabled(active);
    // A result the library could not open live (shown read-only) offers no insert or delete
    KDataSet* ds = dsData->DataSet();
    const bool editable = active && !m_readOnly && (!ds || ds->CanModify());
    btnInsertRecord->setEnabled(editable);
    btnDeleteCancelRecord->setEnabled(editable);
    // Follows the cases btnSaveOutputClick can build a text for: a relation, or a procedure or
    // function that can be selected from.
    const bool exportable = opened && active &&
                            (m_relation || (m_procedure && m_procedure->GetIsSelectable()) ||
                             (m_function && m_function->GetIsSelectable()));
    btnSaveOutput->setEnabled(exportable);
    btnStartTransaction->setEnabled(active && !aCommit->isEnabled());
}

void TfrmEditDataFrame::ResizeBySetting() {
    ResizeColumns(tsgData, TKLR_GridColumnResizeMode(EDITDATA_GridResizeMode(EditDataFrameSettingText("EditorGridResizeMode", QStringLiteral("4")))));
}

// ---- texts -------------------------------------------------------------------------------------

void TfrmEditDataFrame::ShowOpenTime() {
    // An override of 0 or more replaces the measured time once and is then reset to -1, so an
    // override of 250 shows 250 ms for this opening and the next one is measured again. Without a
    // started timer the time is 0.
    const qint64 ms = m_openOverride >= 0 ? m_openOverride : m_openTimer.isValid() ? m_openTimer.elapsed() : 0;
    m_openOverride = -1;
    m_openedText = EDITDATA_OpenedText(ms);
    ShowRowCount();
}

void TfrmEditDataFrame::ShowRowCount() {
    // The count stays 0 when it cannot be read. The frame's own dataset is asked through its
    // rows-affected figure, one handed in through its record count.
    int count = 0;
    try {
        if (m_dataset->GetActive()) count = m_dataset->GetRowsAffected();
        else if (KDataSet* ds = dsData->DataSet()) count = ds->RecordCount();
    } catch (const std::exception&) {
    }
    status->showMessage(EDITDATA_RowCountText(m_openedText, m_allRowsFetched, count));
}

QString TfrmEditDataFrame::StatusText() const { return status->currentMessage(); }

void TfrmEditDataFrame::KLR_StatementEvent(IKLR_StatementEvent* event) {
    // Called by the dataset for each of its events. It keeps m_allRowsFetched up to date, which
    // decides how the count is worded in the status line.
    if (m_destroying) return;
    switch (event->GetEventType()) {
    case setAfterScroll: {
        KDataSet* ds = m_dataset->GetDataSet();
        bool atEnd = false;
        try {
            // The end is also reached when the cursor stands on the last row of a complete result
            // without having moved past it: with 300 rows, all fetched, that is record number 299.
            atEnd = m_dataset->GetEof() || (ds && ds->Active() && ds->AllFetched() && ds->RecNo() == ds->RecordCount() - 1);
        } catch (const std::exception&) {
        }
        // Once true it stays true until the next open or execute, since moving back up does not
        // undo the fetching.
        if (!m_allRowsFetched) m_allRowsFetched = atEnd;
        // The opening text is empty until ShowOpenTime has run, so scroll events during opening
        // leave the status line alone.
        if ((atEnd || m_allRowsFetched) && !m_openedText.isEmpty()) ShowRowCount();
        break;
    }
    case setOpen:
    case setExecute:
        m_allRowsFetched = false;
        break;
    default:
        break;
    }
}

// ---- the transaction -------------------------------------------------------------------------

void TfrmEditDataFrame::TransactionStatusChanged() {
    if (m_destroying || !aCommit) return;
    bool active = false;
    try {
        active = m_transaction->GetActive() || m_transaction->GetInTransaction();
    } catch (const std::exception&) {
    }
    // However the transaction ended, nothing posted in it is waiting for a commit any more.
    if (!active) m_posted = false;
    aCommit->setEnabled(active);
    aRollback->setEnabled(active);
    btnStartTransaction->setEnabled(!active && m_opened);
}

void TfrmEditDataFrame::btnStartTransactionClick() {
    Guarded([&] {
        if (!m_connection->GetConnected()) m_connection->Connect();
        m_transaction->StartTransaction();
    });
    // Runs after a failed start too, so the buttons show the state the transaction is really in.
    TransactionStatusChanged();
}

void TfrmEditDataFrame::aCommitExecute() {
    // Text still in a cell has to reach the row before the commit. If it is refused nothing is
    // committed and the editor stays open.
    if (!tsgData->CommitEditor()) return;
    CommitChanges();
}

bool TfrmEditDataFrame::CommitChanges() {
    TScreenWaitScope wait;
    // Posts the pending row and then commits. If either throws, m_posted keeps its value, so
    // earlier posted work still counts as pending, and the false result makes CanCloseData keep
    // the data open.
    const bool done = Guarded([&] {
        PostPending();
        m_transaction->Commit();
        m_posted = false;
    });
    TransactionStatusChanged();
    // After a refused post the dataset is still on its row, and this brings the grid cursor back
    // to it.
    FollowDataSet();
    return done;
}

void TfrmEditDataFrame::aRollbackExecute() {
    TScreenWaitScope wait;
    Guarded([&] {
        // The pending edit is cancelled first; otherwise the row would stay in edit state and
        // could be posted after the rollback.
        CancelPending();
        m_transaction->Rollback();
        m_posted = false;
    });
    TransactionStatusChanged();
}

void TfrmEditDataFrame::RollbackQuietly() {
    // The rollback for closing and switching objects, where a message would only get in the way;
    // the Rollback button uses aRollbackExecute, which does report errors.
    try {
        if (m_connection->GetConnected()) m_transaction->Rollback();
    } catch (const std::exception&) {
        // a failed rollback (the attachment ended) must not keep the data from closing
    }
    // Reset after a failed rollback too, or the frame could keep asking about work that has been
    // given up.
    m_posted = false;
    TransactionStatusChanged();
}

bool TfrmEditDataFrame::Editing() const {
    KDataSet* ds = m_dataset->GetDataSet();
    return ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert);
}

void TfrmEditDataFrame::PostPending() {
    // Post can throw, as can the Cancel in CancelPending, so both are called inside Guarded or a
    // try block.
    if (Editing()) m_dataset->GetDataSet()->Post();
}

void TfrmEditDataFrame::CancelPending() {
    if (Editing()) m_dataset->GetDataSet()->Cancel();
}

bool TfrmEditDataFrame::HasPendingWork() {
    KDataSet* ds = m_dataset->GetDataSet();
    // Edit state alone is not enough: a row opened for editing without a changed field does not
    // lead to a question.
    const bool edit = ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert) && ds->Modified();
    bool open = false;
    try {
        open = m_connection->GetConnected() && (m_transaction->GetInTransaction() || m_transaction->GetActive());
    } catch (const std::exception&) {
    }
    // Text that is still in the cell editor has not reached the dataset, so neither its state nor
    // m_posted shows it.
    bool typed = false;
    if (tsgData->CellEditing())
        if (auto* edit = qobject_cast<QLineEdit*>(tsgData->indexWidget(tsgData->currentIndex()))) typed = edit->isModified();
    // Posted work counts only while a transaction is open, and an open transaction only when
    // something was posted. Merely reading rows therefore does not bring up the question.
    return edit || typed || (m_posted && open);
}

bool TfrmEditDataFrame::CanCloseData() {
    // True means the caller may close the data, not that it is closed; only the rollback branch
    // does that here. False means the user stays, a value was refused or the commit failed, and
    // the caller has to stop.
    const bool pending = HasPendingWork();
    if (!pending) return true;
    const int answer = Prompter().MessageDlg(
        Text("TfrmEditDataFrame.CommitPendingChanges",
             QStringLiteral("The data page holds changes that are not committed. Commit them now?")),
        mtConfirmation, mbYesNoCancel, this);
    switch (EDITDATA_SettleFor(pending, answer)) {
    case edsNothing:
        return true;
    case edsCommit:
        if (!tsgData->CommitEditor()) return false;
        return CommitChanges();
    case edsRollback:
        CloseData();  // drops the editor and the edit, then rolls back
        return true;
    case edsStay:
        return false;
    }
    // Any other result keeps the data open, the choice that loses nothing.
    return false;
}

// ---- commands --------------------------------------------------------------------------------

bool TfrmEditDataFrame::Guarded(const std::function<void()>& work) {
    // Runs a piece of work and turns an exception into a message and a false result. What the work
    // did before it threw is not undone, so callers put state and cursor right afterwards.
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
        return false;
    }
}

void TfrmEditDataFrame::ShowError(const QString& message) {
    // Errors can come up inside a wait scope; the normal cursor is put back so that the message
    // box is not shown under an hourglass.
    ScreenNormalCursor();
    Prompter().MessageDlg(message, mtError, mbOK, this);
}

void TfrmEditDataFrame::GridRowChanged(const QModelIndex& current) {
    // m_following stops the loop in which FollowDataSet moves the grid cursor and is answered by
    // this handler. After a refused value the grid is returning to the refused cell, so the
    // dataset must stay where it is.
    if (m_following || tsgData->EditRefused() || !current.isValid()) return;
    KDataSet* ds = dsData->DataSet();
    // A one-way dataset cannot jump to a row, and a cursor already on the right one needs no move,
    // which would post the edit for nothing.
    if (!ds || !ds->Active() || ds->UniDirectional() || ds->RecNo() == current.row()) return;
    // A move posts the pending edit first; a refused post keeps the row and the cursor on it
    if (!Guarded([&] { ds->SetRecNo(current.row()); })) QMetaObject::invokeMethod(this, [this] { FollowDataSet(); }, Qt::QueuedConnection);
}

void TfrmEditDataFrame::FollowDataSet() {
    KDataSet* ds = dsData->DataSet();
    if (!ds || !ds->Active() || ds->RecNo() < 0 || ds->RecNo() >= dsData->rowCount()) return;
    // Keeps the user's column within the present result: no current cell gives -1 and becomes 0,
    // and column 7 in a result of 5 columns becomes 4.
    const int column = qMax(tsgData->currentIndex().column(), 0);
    const QModelIndex at = dsData->index(ds->RecNo(), qMin(column, qMax(dsData->columnCount() - 1, 0)));
    // Tells GridRowChanged that this move comes from the dataset; it has to be cleared again right
    // after, or later moves by the user would be ignored.
    m_following = true;
    tsgData->setCurrentIndex(at);
    tsgData->scrollTo(at);
    m_following = false;
}

void TfrmEditDataFrame::Step(void (TKLR_Dataset::*step)()) {
    if (!m_dataset->GetActive() || !tsgData->CommitEditor()) return;
    // Post and move share one guard, so a refused post skips the move and the dataset stays on the
    // row with the error.
    Guarded([&] {
        PostPending();
        (m_dataset->*step)();
    });
    FollowDataSet();
}

void TfrmEditDataFrame::btnFirstClick() { Step(&TKLR_Dataset::First); }
void TfrmEditDataFrame::btnPreviousClick() { Step(&TKLR_Dataset::Prior); }
void TfrmEditDataFrame::btnNextClick() { Step(&TKLR_Dataset::Next); }

void TfrmEditDataFrame::btnLastClick() {
    if (!m_dataset->GetActive() || !tsgData->CommitEditor()) return;
    // Posted before the fetching starts, so a refused row is reported at once and not after a long
    // read.
    if (!Guarded([&] { PostPending(); })) {
        FollowDataSet();
        return;
    }
    // A cancelled or failed read goes to the last row that did arrive: after three full batches
    // there are 24576 rows, and the cursor goes to record number 24575.
    if (FetchAllRows()) Guarded([&] { m_dataset->Last(); });
    else if (KDataSet* ds = m_dataset->GetDataSet(); ds && ds->RecordCount() > 0)
        Guarded([&] { ds->SetRecNo(ds->RecordCount() - 1); });
    FollowDataSet();
    ShowRowCount();
}

bool TfrmEditDataFrame::FetchAllRows() {
    KDataSet* ds = dsData->DataSet();
    // True also covers having nothing to fetch. False means cancelled, closed or failed, and the
    // rows read so far stay in the dataset.
    if (!ds || !ds->Active() || ds->UniDirectional() || ds->AllFetched()) return true;
    TScreenWaitScope wait;
    TfrmWaitAMoment::ShowForm(QString(), QStringLiteral("Fetching rows..."), true, 0);
    TfrmWaitAMoment::EnableCancel();
    bool done = true;
    // The grid behind the wait window paints once, when the rows are in: a repaint per batch
    // cost a fifth of the whole read. The window's count and Cancel are served after the first
    // batch and then every tenth of a second, not after every batch.
    const QPointer<QWidget> grid(tsgData);
    grid->setUpdatesEnabled(false);
    QElapsedTimer sincePump;
    bool pumped = false;
    const bool fetched = Guarded([&] {
        while (!ds->AllFetched()) {
            ds->FetchMore(kFetchAllBatch);
            // The first batch and the last one always update the window. In between, with batches
            // of 30 ms each, batches 2 to 4 are skipped and batch 5 is shown, 120 ms after the
            // first.
            if (pumped && sincePump.elapsed() < kFetchAllPumpMs && !ds->AllFetched()) continue;
            pumped = true;
            sincePump.start();
            TfrmWaitAMoment::SetText(QStringLiteral("%1 rows fetched").arg(ds->RecordCount()));
            if (TfrmWaitAMoment::CancelRequested()) {
                done = false;
                break;
            }
            // Serving the wait window lets other events in, which may close the data. This has to
            // be seen before the loop condition asks ds again.
            if (!dsData->DataSet()) {  // the data closed meanwhile
                done = false;
                break;
            }
        }
    });
    // Reached after success, cancel and error alike, since Guarded returns instead of throwing; a
    // grid left with updates off would stay frozen.
    if (grid) grid->setUpdatesEnabled(true);
    TfrmWaitAMoment::HideForm();
    return fetched && done;
}

void TfrmEditDataFrame::btnInsertRecordClick() {
    if (!m_dataset->GetActive() || m_readOnly || !tsgData->CommitEditor()) return;
    Guarded([&] {
        // The row being edited is posted before the new one is opened; if it is refused, no row is
        // inserted.
        PostPending();
        m_dataset->Insert();
    });
    FollowDataSet();
    KDataSet* ds = m_dataset->GetDataSet();
    if (ds && ds->RecNo() >= 0) {
        // FollowDataSet keeps the column, but typing a new row starts in its first cell, so the
        // cursor is moved once more under the same flag.
        const QModelIndex at = dsData->index(ds->RecNo(), 0);
        m_following = true;
        tsgData->setCurrentIndex(at);
        tsgData->scrollTo(at);
        m_following = false;
    }
}

void TfrmEditDataFrame::btnDeleteCancelRecordClick() {
    if (!m_dataset->GetActive() || m_readOnly) return;
    // One button does both jobs: a row being edited or inserted is cancelled, and only in browse
    // state is the record deleted.
    Guarded([&] {
        const TDataSetState state = m_dataset->GetState();
        if (state == dsEdit || state == dsInsert) {
            // Takes the focus out of the cell editor before the cancel, so whatever the editor
            // still hands over lands in the edit that is dropped next.
            if (tsgData->CellEditing()) tsgData->setFocus();
            m_dataset->Cancel();
        } else if (state == dsBrowse) {
            m_dataset->Delete();
        }
    });
    FollowDataSet();
}

void TfrmEditDataFrame::btnRefreshDataClick() {
    if (!CanCloseData()) return;
    CloseData();
    OpenData();
}

// Clears the current cell, or all fields of the row when there is no current cell. The row is left
// in edit state and posted later like any other edit.
void TfrmEditDataFrame::miSettoNULLClick() {
    KDataSet* ds = dsData->DataSet();
    if (!ds || !ds->Active() || !ds->CanModify() || m_readOnly) return;
    const QModelIndex index = tsgData->currentIndex();
    const int column = index.isValid() ? index.column() : -1;
    const bool wasEditing = ds->State() == dsEdit || ds->State() == dsInsert;
    const bool done = Guarded([&] {
        // The dataset may stand on another row than the grid, and the NULL belongs in the row the
        // user sees as current. This move can itself post a pending edit and so be refused.
        if (index.isValid() && ds->RecNo() != index.row()) ds->SetRecNo(index.row());
        // Edit is called only from browse state; a row being inserted stays an insert.
        if (ds->State() == dsBrowse) ds->Edit();
        if (column < 0) {
            for (int i = 0; i < ds->FieldCount(); ++i) ds->Field(i)->Clear();
        } else {
            ds->Field(column)->Clear();
        }
    });
    // If a field refuses NULL, an edit begun by this command is taken back. One the user had
    // already begun is kept, as cancelling it would lose earlier changes.
    if (!done && !wasEditing && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
    if (index.isValid()) tsgData->update(index);
    tsgData->viewport()->update();
}

void TfrmEditDataFrame::miBLOBEditorClick() {
    if (!Seams().BLOBEditor || !m_dataset->GetActive()) return;
    const QModelIndex index = tsgData->currentIndex();
    // The hook gets -1 as column when no cell is current.
    Seams().BLOBEditor(m_dataset, index.isValid() ? index.column() : -1);
}

void TfrmEditDataFrame::pmDataPopup() {
    const bool hasColumn = tsgData->currentIndex().isValid() && tsgData->currentIndex().column() >= 0;
    miSettoNULL->setEnabled(hasColumn && !m_readOnly);
    miBLOBEditor->setEnabled(hasColumn && static_cast<bool>(Seams().BLOBEditor));
    // Print and export copy the state of their toolbar buttons, so the conditions are kept in one
    // place.
    miPrint->setEnabled(btnPrint->isEnabled());
    miExportData->setEnabled(btnSaveOutput->isEnabled());
}

void TfrmEditDataFrame::miResizeToHeaderClick() { ResizeColumns(tsgData, rsToHeader); }
void TfrmEditDataFrame::miResizeToCurrentRowdataClick() { ResizeColumns(tsgData, rsToCurrentRowData); }
void TfrmEditDataFrame::miResizeToHeaderorCurrentRowdataClick() { ResizeColumns(tsgData, rsMaxHeaderOrRow); }

void TfrmEditDataFrame::btnSaveOutputClick() {
    QString text, name;
    if (m_relation) {
        // The relation goes out with the very text the grid was opened with, order included. A
        // procedure gets a plain select instead: MYPROC becomes "select * from MYPROC".
        text = m_dataset->GetSQL().Text();
        name = m_relation->GetDelimitedName();
    } else if (m_procedure && m_procedure->GetIsSelectable()) {
        text = QStringLiteral("select * from ") + m_procedure->GetDelimitedName();
        name = m_procedure->GetDelimitedName();
    } else if (m_function && m_function->GetIsSelectable()) {
        text = m_dataset->GetSQL().Text();
        name = m_function->GetDelimitedName();
    } else {
        Prompter().MessageDlg(QStringLiteral("Cannot export this resultset."), mtError, mbOK, this);
        return;
    }
    if (!Seams().ExportData) return;
    // The hook receives connection, text and name but not the dataset, so the export does not
    // depend on how many rows the grid has fetched.
    Guarded([&] { Seams().ExportData(m_connection, text, name); });
}

void TfrmEditDataFrame::btnPrintClick() {
    KDataSet* ds = dsData->DataSet();
    if (!ds || !ds->Active() || !tsgData->CommitEditor()) return;
    QPrinter printer(QPrinter::HighResolution);
    {
        // The inner block ends the dialog before the rows are read and printed, while the printer
        // it has set up lives on.
        KModalDialog<QPrintDialog> dialog(new QPrintDialog(&printer, this));
        if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return;
    }
    // A cancelled read prints nothing, so a printout is not cut short without notice.
    if (!FetchAllRows()) return;
    TScreenWaitScope wait;
    Guarded([&] { PrintTo(printer); });
}

void TfrmEditDataFrame::PrintTo(QPrinter& printer) {
    // The title is the name of the object shown and stays empty for a dataset handed in.
    KDataSet* ds = dsData->DataSet();
    if (!ds || !ds->Active()) return;
    QString title;
    if (m_relation) title = m_relation->GetName();
    else if (m_procedure) title = m_procedure->GetName();
    else if (m_function) title = m_function->GetName();
    EDITDATA_PrintDataSet(printer, *ds, title, tsgData->font());
}

bool TfrmEditDataFrame::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tsgData && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The modifiers must match exactly, here and below: Ctrl+Shift+End, for example, goes on
        // to the grid and keeps its usual meaning.
        if (key->modifiers() == Qt::ShiftModifier && key->key() == Qt::Key_Delete) {
            miSettoNULLClick();
            return true;  // swallowed: the row is not deleted
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_End) {
            // Taken from the grid because its own Ctrl+End would stop at the last row fetched so
            // far, while this reads the remaining rows first.
            btnLastClick();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Home) {
            btnFirstClick();
            return true;
        }
    }
    return TfrmIBSFrame::eventFilter(watched, e);
}
