/*
 * Shows a routine's input parameters in an editable grid and takes the entered set over when OK is
 * pressed. The grid is only a view: an edited cell goes into m_values, and the whole row is then
 * redrawn from there, with m_loading keeping that redraw from counting as another edit. Picking a
 * history row also changes m_values first and the grid second. The dialog creates the frame,
 * commits a cell that is still open, and only then stores the set in the caller's history.
 */
#include "fEditProcedureParamValues.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_DBInterfaces.h"

namespace {

// Zero-based grid columns. The grid handlers count rows and columns from 1, so they subtract 1
// before comparing with these.
enum { colName = 0, colType = 1, colValue = 2, colNull = 3, colDefault = 4 };

// The Value cell of a Date, Time or DateTime parameter: a picker of that kind within
// 1900-01-01 and 2099-12-31, writing the locale's short form back
class TParamValueDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the frame's values, not a copy, so the values must stay alive as long
    // as the grid can open an editor.
    TParamValueDelegate(const TProcedureParamValues& values, QObject* parent)
        : QStyledItemDelegate(parent), m_values(values) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Other columns, rows beyond the parameters and datatypes without a picker get Qt's
        // standard editor.
        if (index.column() != colValue || index.row() >= m_values.Count() ||
            !TProcedureParamValues::UsesDateTimePicker(m_values.Parameter(index.row()).Datatype))
            return QStyledItemDelegate::createEditor(parent, option, index);
        const TKLR_Datatype type = m_values.Parameter(index.row()).Datatype;
        QDateTimeEdit* editor = type == dtDate ? new QDateEdit(parent)
                                : type == dtTime ? new QTimeEdit(parent)
                                                 : new QDateTimeEdit(parent);
        editor->setObjectName(type == dtDate ? QStringLiteral("Date") : type == dtTime ? QStringLiteral("Time")
                                                                                       : QStringLiteral("Date/Time"));
        // A time has no date to choose, so only the Date and DateTime pickers get the calendar.
        editor->setCalendarPopup(type != dtTime);
        editor->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        editor->setMaximumDateTime(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59, 999)));
        // The display format is also the format written back by setModelData. Dates use the
        // locale's short format and times its long one; a DateTime joins the two with a space.
        if (type == dtDate) editor->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        else if (type == dtTime) editor->setDisplayFormat(QLocale().timeFormat(QLocale::LongFormat));
        else editor->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                                      QLocale().timeFormat(QLocale::LongFormat));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
            // Text that cannot be read as a date or time, such as that of an empty cell, opens the
            // picker at the current moment.
            const QDateTime dt = TProcedureParamValues::ReadDateTime(index.data().toString(), QLocale());
            e->setDateTime(dt.isValid() ? dt : QDateTime::currentDateTime());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
            // Changing the model makes the grid emit itemChanged, and that is how the picked text
            // reaches m_values through grdParamsCellEdit.
            model->setData(index, e->dateTime().toString(e->displayFormat()));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const TProcedureParamValues& m_values;
};

// A heading label: white bold text on the button-shadow colour
QLabel* HeadingLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without this the label would not paint its Window colour, and the white text would stand on
    // the parent's background.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

}  // namespace

// ---- frame ------------------------------------------------------------------------------------

TfrmEditProcedureParamValuesFrame::TfrmEditProcedureParamValuesFrame(QWidget* owner, IKLR_Schema*,
                                                                     IKLR_StoredProcedure* procedure,
                                                                     TParamValueHistory* history)
    : TfrmIBSFrame(owner), m_values(TProcedureParamValues::ParametersOf(procedure)), m_history(history) {
    // The two constructors differ only in the ParametersOf overload that fills m_values. Build
    // needs those values for its row count, so it runs after the member initialisers.
    Build();
}

TfrmEditProcedureParamValuesFrame::TfrmEditProcedureParamValuesFrame(QWidget* owner, IKLR_Schema*,
                                                                     IKLR_StoredFunction* function,
                                                                     TParamValueHistory* history)
    : TfrmIBSFrame(owner), m_values(TProcedureParamValues::ParametersOf(function)), m_history(history) {
    Build();
}

// Creates both grids, fills the parameter rows and connects the handlers last, so that the first
// filling is not taken for user edits.
void TfrmEditProcedureParamValuesFrame::Build() {
    setObjectName(QStringLiteral("frmEditProcedureParamValuesFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(splitter);

    auto* pnlParams = new QWidget(splitter);
    pnlParams->setObjectName(QStringLiteral("pnlParams"));
    auto* pl = new QVBoxLayout(pnlParams);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    pl->addWidget(HeadingLabel(tr("Parameter Values"), pnlParams));
    grdParams = new QTableWidget(m_values.Count(), 5, pnlParams);
    grdParams->setObjectName(QStringLiteral("grdParams"));
    grdParams->setHorizontalHeaderLabels({tr("Parameter"), tr("Datatype"), tr("Value"), tr("NULL"), tr("Default")});
    grdParams->verticalHeader()->setVisible(false);
    grdParams->verticalHeader()->setDefaultSectionSize(grdParams->fontMetrics().height() + 6);
    const int widths[] = {120, 119, 199, 35, 41};
    for (int c = 0; c < 5; ++c) grdParams->setColumnWidth(c, widths[c]);
    grdParams->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click or a key press is enough to open a cell's editor.
    grdParams->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // setItemDelegate does not take ownership, so the grid is passed as the parent that frees the
    // delegate.
    grdParams->setItemDelegate(new TParamValueDelegate(m_values, grdParams));
    pl->addWidget(grdParams);
    splitter->addWidget(pnlParams);

    pnlHistory = new QWidget(splitter);
    pnlHistory->setObjectName(QStringLiteral("pnlHistory"));
    auto* hl = new QVBoxLayout(pnlHistory);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(0);
    hl->addWidget(HeadingLabel(tr("Parameter History"), pnlHistory));
    grdParamCache = new QTableWidget(pnlHistory);
    grdParamCache->setObjectName(QStringLiteral("grdParamCache"));
    grdParamCache->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdParamCache->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdParamCache->setSelectionMode(QAbstractItemView::SingleSelection);
    grdParamCache->verticalHeader()->setVisible(false);
    grdParamCache->verticalHeader()->setDefaultSectionSize(grdParamCache->fontMetrics().height() + 6);
    hl->addWidget(grdParamCache);
    splitter->addWidget(pnlHistory);
    // When the dialog grows taller, the parameter grid takes the extra height and the history
    // keeps its own.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({200, 115});

    m_loading = true;
    for (int r = 0; r < m_values.Count(); ++r) {
        auto* name = new QTableWidgetItem(m_values.Parameter(r).Name);
        // Leaving out ItemIsEditable makes the name read-only; the datatype below is treated the
        // same way.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grdParams->setItem(r, colName, name);
        auto* type = new QTableWidgetItem(m_values.Parameter(r).DatatypeText);
        type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grdParams->setItem(r, colType, type);
        // The last three cells are created empty because grdParamsCellLoaded expects the items to
        // exist and only sets their text, flags and check state.
        grdParams->setItem(r, colValue, new QTableWidgetItem);
        grdParams->setItem(r, colNull, new QTableWidgetItem);
        grdParams->setItem(r, colDefault, new QTableWidgetItem);
    }
    m_loading = false;
    for (int r = 0; r < m_values.Count(); ++r) grdParamsCellLoaded(r + 1);

    // Edits are passed on counted from 1. Changing the value in the third row arrives as row 2,
    // column 2 and calls grdParamsCellEdit(3, 3), which turns it back into index 2 and colValue.
    connect(grdParams, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_loading) grdParamsCellEdit(item->row() + 1, item->column() + 1);
    });
    connect(grdParamCache, &QTableWidget::itemSelectionChanged, this, [this] { grdParamCacheSelectChanged(); });
    FillHistory(m_history);
}

// Redraws one row from m_values. Row counts from 1, and a row outside the parameters is ignored.
void TfrmEditProcedureParamValuesFrame::grdParamsCellLoaded(int row) {
    const int i = row - 1;
    if (i < 0 || i >= m_values.Count()) return;
    // Each setText, setFlags and setCheckState below can emit itemChanged. Without the flag those
    // signals would run grdParamsCellEdit, which calls this method again.
    m_loading = true;
    grdParams->item(i, colValue)->setText(m_values.Value(i));
    QTableWidgetItem* null = grdParams->item(i, colNull);
    // The NULL box can be ticked but its text cannot be edited, since ItemIsEditable is missing.
    null->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    null->setCheckState(m_values.IsNull(i) ? Qt::Checked : Qt::Unchecked);
    QTableWidgetItem* def = grdParams->item(i, colDefault);
    if (m_values.DefaultAvailable(i)) {
        def->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        def->setCheckState(m_values.IsDefault(i) ? Qt::Checked : Qt::Unchecked);
    } else {
        // Greyed: the box cannot be ticked
        def->setFlags(Qt::ItemIsSelectable);
        def->setCheckState(Qt::PartiallyChecked);
    }
    m_loading = false;
}

// Takes one user edit into m_values. The name and datatype columns fall through to the default
// case and change nothing.
void TfrmEditProcedureParamValuesFrame::grdParamsCellEdit(int row, int column) {
    const int i = row - 1;
    if (i < 0 || i >= m_values.Count()) return;
    QTableWidgetItem* item = grdParams->item(i, column - 1);
    switch (column - 1) {
    case colValue: m_values.EditValue(i, item->text()); break;
    case colNull: m_values.EditNull(i, item->checkState() == Qt::Checked); break;
    case colDefault:
        // A parameter without a default ignores the edit, and the reload below restores its greyed
        // box.
        if (m_values.DefaultAvailable(i)) m_values.EditDefault(i, item->checkState() == Qt::Checked);
        break;
    default: break;
    }
    // The whole row is redrawn, not just the edited cell, because value, NULL and Default belong
    // to one parameter and the grid must show the state m_values now holds for all three.
    grdParamsCellLoaded(row);
}

void TfrmEditProcedureParamValuesFrame::FillHistory(TParamValueHistory* history) {
    // The table is kept as a member because a picked grid row is later used as an index into it.
    // Grid and table must therefore be rebuilt together.
    m_historyTable = TProcedureParamValues::HistoryTable(history);
    // Clearing and refilling can change the selection. With signals blocked, this does not count
    // as picking a history row, which would overwrite the entered values.
    const QSignalBlocker block(grdParamCache);
    // clear also removes the header texts, so the labels are set again after the column count.
    grdParamCache->clear();
    grdParamCache->setRowCount(int(m_historyTable.Rows.size()));
    grdParamCache->setColumnCount(int(m_historyTable.Columns.size()));
    grdParamCache->setHorizontalHeaderLabels(m_historyTable.Columns);
    for (int r = 0; r < m_historyTable.Rows.size(); ++r)
        for (int c = 0; c < m_historyTable.Columns.size(); ++c)
            grdParamCache->setItem(r, c, new QTableWidgetItem(m_historyTable.Rows.at(r).value(c)));
    grdParamCache->resizeColumnsToContents();
    // Only the panel's visibility and contents depend on the argument; StoreInHistory still uses
    // the list given to the constructor.
    pnlHistory->setVisible(history != nullptr);
}

// Replaces the current entries with a stored set and redraws every row. Selecting the first
// history row gives topRow 0, arrives here as 1 and picks table row 0.
void TfrmEditProcedureParamValuesFrame::grdParamCacheRowChanged(int row) {
    if (row < 1) return;
    m_values.PickHistoryRow(m_historyTable, row - 1);
    for (int r = 0; r < m_values.Count(); ++r) grdParamsCellLoaded(r + 1);
}

void TfrmEditProcedureParamValuesFrame::grdParamCacheSelectChanged() {
    const QList<QTableWidgetSelectionRange> ranges = grdParamCache->selectedRanges();
    // The signal also comes when a selection is removed; the entered values then stay as they are.
    if (ranges.isEmpty()) return;
    grdParamCacheRowChanged(ranges.first().topRow() + 1);
}

// The history is a borrowed pointer, so the caller's list must outlive the dialog. Each call
// appends an entry without comparing it with earlier ones.
void TfrmEditProcedureParamValuesFrame::StoreInHistory() {
    if (m_history) m_history->append(m_values.HistoryEntry());
}

// ---- dialog -----------------------------------------------------------------------------------

TfrmEditProcedureParamValues::TfrmEditProcedureParamValues(QWidget* owner)
    : TfrmIBSForm(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmEditProcedureParamValues"));
    setWindowTitle(tr("Edit Stored Procedure Parameters"));
    resize(548, 380);
}

// The unique_ptr frees the dialog if creating the frame throws. After release the caller owns it.
TfrmEditProcedureParamValues* TfrmEditProcedureParamValues::Create(QWidget* owner, IKLR_Schema* schema,
                                                                   IKLR_StoredProcedure* procedure,
                                                                   TParamValueHistory* history) {
    std::unique_ptr<TfrmEditProcedureParamValues> dlg(KLR_CreateForm<TfrmEditProcedureParamValues>(owner));
    dlg->Finish(KLR_CreateForm<TfrmEditProcedureParamValuesFrame>(dlg.get(), schema, procedure, history));
    return dlg.release();
}

TfrmEditProcedureParamValues* TfrmEditProcedureParamValues::Create(QWidget* owner, IKLR_Schema* schema,
                                                                   IKLR_StoredFunction* function,
                                                                   TParamValueHistory* history) {
    std::unique_ptr<TfrmEditProcedureParamValues> dlg(KLR_CreateForm<TfrmEditProcedureParamValues>(owner));
    dlg->Finish(KLR_CreateForm<TfrmEditProcedureParamValuesFrame>(dlg.get(), schema, function, history));
    return dlg.release();
}

// Completes the dialog once its frame exists. Create must call this before the dialog is used,
// because GetParamValue, GetArgumentList and btnOKClick go straight through m_frame.
void TfrmEditProcedureParamValues::Finish(TfrmEditProcedureParamValuesFrame* frame) {
    m_frame = frame;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(frame, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    layout->addLayout(bar);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Cancel closes with 2 and OK with 1, so the caller can tell them apart; nothing is stored on
    // this path.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    // Only the height can be changed by the user.
    setFixedWidth(548);
}

// The filter sits on the application, so it is installed only while the dialog is visible.
// Installing it again does not add a second entry, and one removal in hideEvent is enough.
void TfrmEditProcedureParamValues::showEvent(QShowEvent* event) {
    // The dialog previews the keys of every widget in it (the cell editors too): Enter presses OK
    qApp->installEventFilter(this);
    TfrmIBSForm::showEvent(event);
}

void TfrmEditProcedureParamValues::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    TfrmIBSForm::hideEvent(event);
}

// Sees the events of the whole application, so it first checks that the key goes to this dialog or
// a widget inside it. isAncestorOf stops at window borders, which leaves Enter in a separate popup
// window, such as a calendar, to that popup.
bool TfrmEditProcedureParamValues::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && (widget == this || isAncestorOf(widget))) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            btnOKClick();
            // Reporting the key as handled keeps the cell editor or a focused button from acting
            // on the same Enter.
            return true;
        }
    }
    return TfrmIBSForm::eventFilter(watched, event);
}

void TfrmEditProcedureParamValues::btnOKClick() {
    // A cell still being edited is taken first
    QTableWidget* grid = m_frame->grdParams;
    // indexWidget returns the open editor of the current cell, or null when none is open.
    if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
        // commitData makes the view run setModelData, which leads through itemChanged into
        // m_values. It has to happen before StoreInHistory, or the history and the caller would
        // get the cell's previous value.
        emit grid->itemDelegate()->commitData(editor);
        emit grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    m_frame->StoreInHistory();
    done(1);
}
