/*
 * Shows the columns of an edited relation as a grid made of two table views over one model, the
 * leading columns pinned and the rest scrolling. A cell edit starts in the delegate, whose commit
 * signal TFrozenColumnGrid passes to the view that owns the editor; that view has the delegate
 * write through setData, which calls the derived model's WriteCell and repaints the whole grid.
 * Both views share one selection model and follow each other's vertical scrolling, so Setup has to
 * run before a current cell can be set or read. Grid columns count from 1 in the hooks and page
 * calls but from 0 in model indexes, so the code converts wherever the two meet. The free
 * functions serve the pages around the grid: colours, column drops, actions and the toolbar.
 */
#include "uColumnGrid.h"

#include <QtGui/QAction>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include "KPrompter.h"
#include "uEditorDropTexts.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uEditorMasks.h"
#include "uKLR_ColorNames.h"
#include "uMultiColumnCombo.h"
#include "tvSettings.h"
#include "uSettings.h"

namespace {

// The fallback serves three cases: no settings object, a lookup that throws, and, as the second
// argument of the conversion below, the stored text itself. A settings problem therefore does not
// keep a page from opening.
QColor GridSettingColour(const char* name, const char* fallback) {
    QString text = QString::fromLatin1(fallback);
    if (SettingsAssigned()) {
        try {
            text = Settings().GetSettingByName(QString::fromLatin1(name)).GetAsString();
        } catch (const std::exception&) {
        }
    }
    return KLR_ColorToQColor(KLR_StringToColor(text, KLR_StringToColor(QString::fromLatin1(fallback), KLRColor::clWhite)));
}

}  // namespace

TGridRowColours KLR_ReadGridRowColours() {
    return {GridSettingColour("TableEditorColorGrid1", "$00FFFFFF"), GridSettingColour("TableEditorColorGrid2", "$00E0FFFF"),
            GridSettingColour("TableEditorColorGrid3", "clNavy")};
}

// Works on a copy of the view's own palette, so roles other than the highlight pair keep their
// colours; nothing changes on screen until setPalette hands the copy back.
void KLR_ApplySelectionColour(QAbstractItemView* view, const QColor& colour) {
    QPalette p = view->palette();
    p.setColor(QPalette::Highlight, colour);
    p.setColor(QPalette::Inactive, QPalette::Highlight, colour);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    view->setPalette(p);
}

// ---------------------------------------------------------------------------------------------
// The model

Qt::Alignment TColumnGridModel::CellAlignment(int) const { return {}; }

// With no rows there is no bottom right cell to name, hence the test. For 5 rows and 12 columns
// the signal spans (0, 0) to (4, 11). It reports changed contents only; a changed number of rows
// needs a model reset, as in TTableColumnGridModel::Reload.
void TColumnGridModel::RepaintAll() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A valid parent is a cell, and cells have no children in a table, so both counts are 0 for it.
int TColumnGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : GridRowCount(); }

int TColumnGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : GridColumnCount(); }

// Section 0 asks for Heading(1). Vertical headers and the other roles go to Qt's default.
QVariant TColumnGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < GridColumnCount())
        return Heading(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant TColumnGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !HasRow(index.row())) return {};
    const int column = index.column() + 1;
    // A check column answers the check state and nothing else, so no text appears beside its box
    // and the text roles come back empty.
    if (IsCheckColumn(column)) {
        if (role != Qt::CheckStateRole) return {};
        return CellChecked(index.row(), column) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment alignment = CellAlignment(column);
        // No alignment set becomes an empty QVariant, which leaves the view's default in force; a
        // stored 0 would count as an answer.
        return alignment ? QVariant(int(alignment)) : QVariant();
    }
    // Display and edit roles give the same text. The delegate relies on this when it compares an
    // editor's text with the edit role to see whether the user changed anything.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return CellText(index.row(), column);
}

// A row without a column object gets no flags at all, so it can be neither selected nor edited. An
// editable check column is made checkable instead of editable, so a click toggles it and no text
// editor opens.
Qt::ItemFlags TColumnGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !HasRow(index.row())) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column() + 1;
    if (CellEditable(index.row(), column)) result |= IsCheckColumn(column) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return result;
}

bool TColumnGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !HasRow(index.row())) return false;
    const int column = index.column() + 1;
    const bool check = IsCheckColumn(column);
    // The role has to match the kind of column: a tick sent to a text column, or text sent to a
    // check column, is refused before WriteCell is reached.
    if (check != (role == Qt::CheckStateRole)) return false;
    if (!check && role != Qt::EditRole) return false;
    // The value goes over in both forms, and WriteCell should read the one that fits its column.
    // Qt::Checked is 2, so typing "2" into a text column also arrives with `checked` true. When
    // WriteCell returns false or raises, the repaint below is skipped.
    if (!WriteCell(index.row(), column, value.toString(), value.toInt() == Qt::Checked)) return false;
    RepaintAll();
    return true;
}

// The swap happens inside a model reset, so the views drop indexes, selection and current cell
// that belonged to the former table. A null table, or one without a column list, gives 0 rows.
void TTableColumnGridModel::AttachTable(IKLR_Table* table, IKLR_Schema* schema) {
    beginResetModel();
    m_table = table;
    m_schema = schema;
    m_rows = table && table->GetColumns() ? table->GetColumns()->Count() : 0;
    endResetModel();
}

// The row count is a stored number, so a column added to or removed from the table shows up after
// this call and not before. The reset also clears the current cell; a caller that wants to stay on
// a row must set it again.
void TTableColumnGridModel::Reload() {
    beginResetModel();
    m_rows = m_table && m_table->GetColumns() ? m_table->GetColumns()->Count() : 0;
    endResetModel();
}

IKLR_Column* TTableColumnGridModel::ColumnAt(int row) const {
    if (!m_table || row < 0 || row >= m_rows) return nullptr;
    TKLR_InterfaceList* columns = m_table->GetColumns();
    // The list is checked again besides m_rows because it can shrink between two Reload calls. If
    // m_rows is still 5 and the list holds 4, row 4 yields nullptr, HasRow is false and its cells
    // show blank.
    if (!columns || row >= columns->Count()) return nullptr;
    return Supports<IKLR_Column>(columns->Get(row));
}

IKLR_BaseInterface* TTableColumnGridModel::RowObject(int row) const { return ColumnAt(row); }

// ---------------------------------------------------------------------------------------------
// The delegate

TColumnGridDelegate::TColumnGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// With these defaults a column is plain text: no mask, no list, no button. A derived delegate
// overrides what its columns need.
QString TColumnGridDelegate::ColumnMask(int) const { return {}; }
bool TColumnGridDelegate::DropDownColumn(int) const { return false; }
bool TColumnGridDelegate::TypedTextColumn(int) const { return false; }
bool TColumnGridDelegate::ButtonColumn(int) const { return false; }
// createEditor asks this per-cell hook rather than DropDownColumn, so an override can give one row
// a list and another row a text editor in the same column.
bool TColumnGridDelegate::DropDownCell(const QModelIndex& index) const { return DropDownColumn(index.column() + 1); }

void TColumnGridDelegate::SetRowColours(const QColor& odd, const QColor& even) {
    m_odd = odd;
    m_even = even;
}

// QRect::right() is the last pixel inside, which is why 1 is added. A cell at left 100 and 80 wide
// ends at 179, so the button starts at 162 and is 18 wide. A cell narrower than 18 becomes all
// button. Painting and hit testing both use this rectangle and must keep doing so.
QRect TColumnGridDelegate::ButtonRect(const QRect& cell) {
    const int width = std::min(cell.width(), 18);
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

QWidget* TColumnGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int column = index.column() + 1;
    // A drop-down takes precedence over a mask: for such a cell ColumnMask is not consulted.
    if (DropDownCell(index)) {
        auto* combo = new TMultiColumnCombo(parent);
        combo->setEditable(TypedTextColumn(column));
        int current = -1;
        // The rows are fetched each time an editor opens, so they reflect the column's present
        // state. The source may leave `current` at -1, in which case setEditorData looks the row
        // up by text.
        if (m_dropDowns) combo->SetRows(m_dropDowns(index, &current));
        if (current >= 0) combo->SetCurrentRow(current);
        // A row picked is written at once, as a tick in a check box is
        connect(combo, &QComboBox::activated, this, [this, combo](int) {
            // createEditor is const while the signal is not, hence the cast. The signal runs
            // through the grid's own connection to the owning view and ends in setModelData; the
            // combo stays open afterwards.
            emit const_cast<TColumnGridDelegate*>(this)->commitData(combo);
        });
        return combo;
    }
    const QString mask = ColumnMask(column);
    if (mask.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    KLR_InstallMask(edit, mask);
    return edit;
}

// Qt calls this when an editor opens and again when the model reports changed data under an open
// one, so it also runs after RepaintAll.
void TColumnGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<TMultiColumnCombo*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else if (combo->currentIndex() < 0 || combo->currentText() != text) {
            // This match ignores case, so a cell holding "varchar" finds the row "VARCHAR".
            // Without a match the combo's current row stays as it was.
            const int row = combo->findText(text, Qt::MatchFixedString);
            if (row >= 0) combo->SetCurrentRow(row);
        }
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TColumnGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<TMultiColumnCombo*>(editor)) {
        // An untouched list writes back what the cell showed, which changes nothing
        const QString text = combo->currentIndex() < 0 && !combo->isEditable() ? index.data(Qt::EditRole).toString()
                                                                               : combo->currentText();
        // Writing only on a difference matters because a write can change other cells of the row.
        // Opening a list and leaving it must not count as an edit.
        if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
        return;
    }
    // Covers the masked edit made above as well as Qt's default editor for text, which is a line
    // edit too, so leaving either unchanged writes nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != index.data(Qt::EditRole).toString()) model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TColumnGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() + 1 < FirstColouredColumn()) return;
    // The first row, index 0, counts as odd: indexes 0, 2 and 4 get m_odd, 1 and 3 get m_even.
    // With FirstColouredColumn at 3, grid columns 1 and 2 keep the view's own background.
    const QColor& colour = (index.row() + 1) % 2 == 1 ? m_odd : m_even;
    // A default QColor is invalid, so until SetRowColours supplies colours the cells keep the
    // normal background.
    if (colour.isValid()) option->backgroundBrush = colour;
}

void TColumnGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!ButtonColumn(index.column() + 1)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem text(option);
    // The text is laid out in the narrowed rectangle, so long text is cut off before the button
    // instead of running beneath it.
    text.rect.setRight(ButtonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionViewItem rest(option);
    initStyleOption(&rest, index);
    // The button is drawn one pixel smaller on each side, so its strip is filled first with the
    // row's background, or the palette's base where the row has none; otherwise a gap would show
    // around it.
    painter->fillRect(ButtonRect(option.rect), rest.backgroundBrush.style() == Qt::NoBrush ? option.palette.base() : rest.backgroundBrush);
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect).adjusted(1, 1, -1, -1);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Raised;
    // The button looks enabled when both the cell and the view are, so it greys out with
    // SetGridEnabled(false).
    if (index.flags() & Qt::ItemIsEnabled && option.state & QStyle::State_Enabled) button.state |= QStyle::State_Enabled;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool TColumnGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease && ButtonColumn(index.column() + 1)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The handler runs on release of the left button inside the rectangle that paint used. The
        // event is then consumed whatever the handler answers; clicks elsewhere in the cell take
        // the normal route.
        if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint())) {
            RunButton(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---------------------------------------------------------------------------------------------
// The views

void TColumnGridView::EndEdit() {
    // Both views share the current index, so the state test tells which of them is really editing.
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    // The commit has to come first, since closing releases the editor and the typed text with it.
    // NoHint closes it without moving on to another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TColumnGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The handler is asked for double clicks alone, so F2 or typing still opens the editor of the
    // same cell. False tells Qt that no editing began.
    if (trigger == DoubleClicked && index.isValid() && OnDoubleClick && OnDoubleClick(index)) return false;
    return QTableView::edit(index, trigger, event);
}

TFrozenColumnGrid::TFrozenColumnGrid(QWidget* parent)
    : QWidget(parent), m_fixed(new TColumnGridView(this)), m_scrolling(new TColumnGridView(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_fixed->setObjectName(QStringLiteral("tsgFixed"));
    m_scrolling->setObjectName(QStringLiteral("tsgTable"));
    // Both views get identical settings because they have to pass for one grid; equal row heights
    // keep the two halves of a row level.
    for (TColumnGridView* view : {m_fixed, m_scrolling}) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->verticalHeader()->hide();
        view->verticalHeader()->setMinimumSectionSize(RowHeight);
        view->verticalHeader()->setDefaultSectionSize(RowHeight);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        // Under this policy Qt builds the popup menu from the view's own action list, which
        // SetPopupActions fills.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frozen columns never scroll sideways: a cell made visible there (its editor opened, the
    // row made current) would otherwise push the row numbers and names out of sight
    QScrollBar* pinned = m_fixed->horizontalScrollBar();
    connect(pinned, &QScrollBar::valueChanged, this, [pinned](int value) {
        if (value != 0) pinned->setValue(0);
    });
    // Linking both ways lets the wheel work over either half. The exchange ends by itself, since a
    // scroll bar emits valueChanged only when its value really changes.
    connect(m_fixed->verticalScrollBar(), &QScrollBar::valueChanged, m_scrolling->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_scrolling->verticalScrollBar(), &QScrollBar::valueChanged, m_fixed->verticalScrollBar(), &QScrollBar::setValue);
    layout->addWidget(m_fixed);
    layout->addWidget(m_scrolling, 1);
}

void TFrozenColumnGrid::Setup(TColumnGridModel* model, TColumnGridDelegate* delegate, int frozen, const std::vector<int>& widths) {
    m_model = model;
    m_frozen = frozen;
    for (TColumnGridView* view : {m_fixed, m_scrolling}) {
        view->setModel(model);
        view->setItemDelegate(delegate);
        // One delegate serves both views: each view hears only of its own cell editors (a view
        // told of the other's editor would warn and let it be)
        disconnect(delegate, SIGNAL(commitData(QWidget*)), view, nullptr);
        disconnect(delegate, SIGNAL(closeEditor(QWidget*, QAbstractItemDelegate::EndEditHint)), view, nullptr);
    }
    // Setup can run more than once; without dropping the earlier connections, a repeated call with
    // the same delegate would commit and close each editor twice.
    disconnect(m_commit);
    disconnect(m_close);
    m_commit = connect(delegate, &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
        // OwnsEditor tells the views apart by whose viewport contains the editor widget.
        for (TColumnGridView* view : {m_fixed, m_scrolling})
            if (view->OwnsEditor(editor)) return view->CommitEditor(editor);
    });
    m_close = connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
        for (TColumnGridView* view : {m_fixed, m_scrolling})
            if (view->OwnsEditor(editor)) return view->CloseEditor(editor, hint);
    });
    // Has to follow setModel, which gives each view a new selection model of its own. Sharing one
    // makes a row selected in either half selected in both, and lets CurrentIndex ask the fixed
    // view alone.
    m_scrolling->setSelectionModel(m_fixed->selectionModel());
    int fixedWidth = 2;
    for (int c = 0; c < model->GridColumnCount(); ++c) {
        // Each view holds all the model's columns and hides the other's share. With `frozen` 2,
        // indexes 0 and 1 (grid columns 1 and 2) stay in the fixed view and the rest in the
        // scrolling one.
        m_fixed->setColumnHidden(c, c >= frozen);
        m_scrolling->setColumnHidden(c, c < frozen);
        // A column beyond the end of `widths` gets 80. For frozen widths 30 and 120 the fixed view
        // becomes 2 + 30 + 120 = 152 wide.
        const int width = c < int(widths.size()) ? widths[c] : 80;
        m_fixed->setColumnWidth(c, width);
        m_scrolling->setColumnWidth(c, width);
        if (c < frozen) fixedWidth += width;
    }
    m_fixed->setFixedWidth(fixedWidth);
}

// Setup sets the hidden state of every column anew, so columns a page wants hidden must be hidden
// after it.
void TFrozenColumnGrid::SetColumnShown(int gridColumn, bool shown) { ViewOf(gridColumn)->setColumnHidden(gridColumn - 1, !shown); }

bool TFrozenColumnGrid::ColumnShown(int gridColumn) const { return !ViewOf(gridColumn)->isColumnHidden(gridColumn - 1); }

// Either half may hold the open editor; a view that is not editing returns at once.
void TFrozenColumnGrid::EndEdit() {
    m_fixed->EndEdit();
    m_scrolling->EndEdit();
}

void TFrozenColumnGrid::SetPopupActions(const std::vector<QAction*>& actions) {
    QList<QAction*> items;
    for (QAction* a : actions) {
        // A null entry is replaced by a new separator owned by the grid, and the same action
        // objects then go into both views. A further call adds to the menu rather than replacing
        // it.
        if (!a) {
            a = new QAction(this);
            a->setSeparator(true);
        }
        items << a;
    }
    for (TColumnGridView* view : {m_fixed, m_scrolling})
        view->addActions(items);
}

void TFrozenColumnGrid::AcceptDrops(QObject* filter) {
    for (TColumnGridView* view : {m_fixed, m_scrolling}) {
        // Qt delivers a scroll area's drag and drop events to its viewport, so both the drop
        // setting and the filter go there and not on the view. The filter sees all other viewport
        // events too and must let them pass.
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(filter);
    }
}

void TFrozenColumnGrid::SetDoubleClickColumn(int gridColumn, const std::function<void(int row)>& open) {
    for (TColumnGridView* view : {m_fixed, m_scrolling})
        view->OnDoubleClick = [gridColumn, open](const QModelIndex& index) {
            // False for the other columns lets their editors open as usual. Each call replaces the
            // former handler in both views, so one column at a time can have this behaviour.
            if (index.column() + 1 != gridColumn) return false;
            open(index.row());
            return true;
        };
}

void TFrozenColumnGrid::Repaint() {
    m_fixed->viewport()->update();
    m_scrolling->viewport()->update();
}

void TFrozenColumnGrid::SetGridEnabled(bool enabled) {
    m_fixed->setEnabled(enabled);
    m_scrolling->setEnabled(enabled);
}

void TFrozenColumnGrid::SetSelectionColour(const QColor& colour) {
    KLR_ApplySelectionColour(m_fixed, colour);
    KLR_ApplySelectionColour(m_scrolling, colour);
}

QModelIndex TFrozenColumnGrid::CurrentIndex() const {
    // Before Setup there is no selection model; the invalid index returned then makes CurrentRow
    // answer -1.
    return m_fixed->selectionModel() ? m_fixed->selectionModel()->currentIndex() : QModelIndex();
}

int TFrozenColumnGrid::CurrentRow() const {
    const QModelIndex current = CurrentIndex();
    return current.isValid() ? current.row() : -1;
}

void TFrozenColumnGrid::SetCurrentCell(int row, int gridColumn) {
    if (!m_model || !m_fixed->selectionModel()) return;
    if (row < 0 || row >= m_model->rowCount()) {
        m_fixed->selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex index = m_model->index(row, gridColumn - 1);
    // The Rows flag extends the selection from the one cell to its whole row, across both views.
    // Only the view showing the column is scrolled; the linked scroll bars bring the other to the
    // same row.
    m_fixed->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ViewOf(gridColumn)->scrollTo(index);
}

// ---------------------------------------------------------------------------------------------
// Columns dragged onto a grid

namespace {

// Takes the drags that bring columns while `attached`; a drop's payload goes to `drop`
bool GridDragEvent(QEvent* event, bool attached, const std::function<void(const TEditorDragMimeData&)>& drop) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // A drag enter event derives from the drag move event in Qt, so one cast serves both
        // types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (attached && EDITORDRAGDROP_TakesColumns(EDITORDRAGDROP_Payload(drag->mimeData()))) drag->acceptProposedAction();
        else drag->ignore();
        return true;
    }
    if (event->type() != QEvent::Drop) return false;
    auto* dropped = static_cast<QDropEvent*>(event);
    const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(dropped->mimeData());
    // A refused drop still returns true: the event is used up here, without being accepted, so the
    // view does not try to handle it itself.
    if (!attached || !EDITORDRAGDROP_TakesColumns(payload)) return true;
    dropped->acceptProposedAction();
    drop(*payload);
    return true;
}

}  // namespace

// A navigator payload carries a tree node and the others a list of objects, so the columns are
// collected by a different route for each. An empty `drop` still leaves the event handled.
bool KLR_ColumnGridDragEvent(QEvent* event, bool attached, const std::function<void(const std::vector<IKLR_Column*>&)>& drop) {
    return GridDragEvent(event, attached, [&drop](const TEditorDragMimeData& payload) {
        if (drop)
            drop(payload.SourceTag == KLR_DRAGSOURCE_NAVIGATOR ? EDITORDRAGDROP_NodeColumns(payload.Node)
                                                               : EDITORDRAGDROP_ObjectColumns(payload.Objects));
    });
}

bool KLR_ObjectGridDragEvent(QEvent* event, bool attached, const std::function<void(const std::vector<IKLR_BaseInterface*>&)>& drop) {
    return GridDragEvent(event, attached, [&drop](const TEditorDragMimeData& payload) {
        if (!drop) return;
        if (payload.SourceTag != KLR_DRAGSOURCE_NAVIGATOR) {
            drop(payload.Objects);
            return;
        }
        // Rebuilt element by element because a vector of IKLR_Column pointers does not convert to
        // a vector of base pointers, though each pointer does.
        std::vector<IKLR_BaseInterface*> columns;
        for (IKLR_Column* c : EDITORDRAGDROP_NodeColumns(payload.Node)) columns.push_back(c);
        drop(columns);
    });
}

bool KLR_DroppedColumnFits(IKLR_Column* source, IKLR_Schema* own, QWidget* parent) {
    // A break anywhere in the chain, be it a null source, a column without relation, a relation
    // without schema or a null `own`, counts as a mismatch and shows the message.
    IKLR_Relation* relation = source ? source->GetRelation() : nullptr;
    IKLR_Schema* schema = relation ? relation->GetSchema() : nullptr;
    if (schema && own && schema->GetSchemaType() == own->GetSchemaType()) return true;
    Prompter().MessageDlg(QStringLiteral("The source is not of the same database type."), mtError, mbOK, parent);
    return false;
}

// ---------------------------------------------------------------------------------------------
// The pages' commands

QAction* KLR_NewColumnPageAction(QWidget* page, const char* name, const QString& caption, const QString& hint) {
    auto* a = new QAction(caption, page);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setEnabled(false);
    // Qt ties a shortcut to the widgets an action has been added to; with this context it fires
    // while one of them or a child has the focus. Being the page's child settles ownership alone.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return a;
}

// The six references are outputs: what they held before is overwritten, and the page owns the new
// actions, which start disabled.
void KLR_NewTablePageActions(QWidget* page, QAction*& addColumn, QAction*& delColumn, QAction*& columnUp,
                             QAction*& columnDown, QAction*& columnDuplicate, QAction*& fieldSpecials) {
    auto action = [page](const char* name, const QString& caption, const QString& hint) {
        return KLR_NewColumnPageAction(page, name, caption, hint);
    };
    addColumn = action("aAddColumn", QStringLiteral("Add Column"), QStringLiteral("Add Column"));
    addColumn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    delColumn = action("aDelColumn", QStringLiteral("Delete Column"), QStringLiteral("Delete Column"));
    delColumn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Captions for a toolbar without images: a button without one is blank
    columnUp = action("aColumnUp", QStringLiteral("Column Up"), QStringLiteral("Move Column Up"));
    columnDown = action("aColumnDown", QStringLiteral("Column Down"), QStringLiteral("Move Column Down"));
    columnDuplicate = action("aColumnDuplicate", QStringLiteral("Duplicate Column"), QStringLiteral("Duplicate Column..."));
    fieldSpecials = action("aFieldSpecials", QStringLiteral("Column Specials..."), QStringLiteral("Column Specials..."));
    fieldSpecials->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
}

void KLR_ShowFirstEditorTab(QWidget* page) {
    // Climbs through all ancestors because a tab page's direct parent is the tab widget's inner
    // stack, not the tab widget. The nearest one wins, so outer tab widgets keep their tab.
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentIndex(0);
            return;
        }
}

QToolBar* KLR_NewColumnPageToolbar(QWidget* page, const std::vector<QAction*>& actions) {
    auto* bar = new QToolBar(QStringLiteral("Columns"), page);
    bar->setObjectName(QStringLiteral("pnlToolbar"));
    bar->setIconSize(QSize(16, 16));
    for (QAction* a : actions) {
        if (a) bar->addAction(a);
        else bar->addSeparator();
    }
    // An explicit hide outlasts the showing of the page, so the toolbar stays hidden until
    // something shows it by name.
    bar->hide();
    return bar;
}
