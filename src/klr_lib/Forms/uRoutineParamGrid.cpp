/*
 * Serves parameter rows through a model without stored cell values and shows them in a table whose
 * leading columns stay put. TRoutineParamGrid lays a second view, m_frozen, over its own left
 * edge; both use one model and one selection model, so they share the current cell. SyncFrozen
 * copies settings, hidden columns and widths to that view after a model, reset, layout or column
 * count change, then PlaceFrozen positions it. Signals between headers and scroll bars keep sizes
 * and vertical position equal, while scrollTo and edit choose their path by whether the column is
 * frozen.
 */
#include "uRoutineParamGrid.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include "uDSAMessage.h"
#include "uKLR_DBInterfaces.h"

// The reset is empty because values are read on demand; its modelReset signal also makes the grid
// run SyncFrozen.
void TRoutineParamModel::Reload() {
    beginResetModel();
    endResetModel();
}

int TRoutineParamModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TRoutineParamModel::data(const QModelIndex& index, int role) const {
    if (!ParameterAt(index.row())) return {};
    // The number column returns before the background role is reached, so it never gets the row
    // colours.
    if (index.column() == 0) {
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::DisplayRole) return index.row() + 1;
        return {};
    }
    if (role == Qt::BackgroundRole) {
        // Rows count from 1: the first is an odd row
        const QColor& c = index.row() % 2 == 0 ? OddColor : EvenColor;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    return {};
}

bool TRoutineParamModel::RoutineParamWritable(const QVariant& value, int role) {
    return role == Qt::EditRole && value.toString() != kRoutineParamSeparator;
}

void TRoutineParamModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

bool RoutineParamDeleteConfirmed(IKLR_RoutineParameter* parameter, QChar quote, QWidget* parent) {
    if (!parameter) return false;
    if (parameter->IsNew()) return true;
    const QString text = QStringLiteral("Parameter ") + quote + parameter->GetName() + quote +
                         QStringLiteral(" isn't new! Are you sure you want to delete it?");
    return DSAIdentsMessageDlg(text, mtWarning, mbYesNoCancel, 0, QStringLiteral("editor.procedure.paramdrop"), mrYes, parent) == mrYes;
}

// The virtual scrollTo lets a TRoutineParamGrid keep the cell clear of its frozen columns.
void RoutineParamGridGoTo(QTableView* grid, int row, int column, bool focus) {
    if (!grid || !grid->model()) return;
    const QModelIndex at = grid->model()->index(row, column);
    grid->setCurrentIndex(at);
    grid->scrollTo(at);
    if (focus) grid->setFocus();
}

void RoutineParamGridEndEdit(QTableView* grid) {
    // Moving the current cell commits and closes an open editor
    const QModelIndex current = grid->currentIndex();
    // Setting the same index again would change nothing, so the current cell is cleared first and
    // then restored.
    grid->setCurrentIndex(QModelIndex());
    grid->setCurrentIndex(current);
}

// ---- the grid with frozen leading columns

class TRoutineParamGrid::TFrozenView : public QTableView {
public:
    explicit TFrozenView(TRoutineParamGrid* grid) : QTableView(grid), m_grid(grid) {}
    using QTableView::edit;
    // Only the frozen columns are edited here (the current cell changing reaches both views)
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (index.isValid() && isColumnHidden(index.column())) return false;
        // The triggers are copied at each edit because the grid's may have changed since the last
        // SyncFrozen.
        setEditTriggers(m_grid->editTriggers());
        return QTableView::edit(index, trigger, event);
    }

protected:
    // The keys belong to the grid: focus comes here only for an editor
    void focusInEvent(QFocusEvent* event) override {
        if (state() != EditingState) m_grid->setFocus(event->reason());
        else QTableView::focusInEvent(event);
    }

private:
    TRoutineParamGrid* m_grid;
};

TRoutineParamGrid::TRoutineParamGrid(QWidget* parent) : QTableView(parent), m_frozen(new TFrozenView(this)) {
    m_frozen->setObjectName(QStringLiteral("grdFrozen"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameStyle(QFrame::NoFrame);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->hide();
    // Pixel scrolling is required by scrollTo, which adds pixel distances to the scroll bar's
    // value.
    setHorizontalScrollMode(ScrollPerPixel);
    viewport()->stackUnder(m_frozen);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < m_frozenCount) {
            m_frozen->setColumnWidth(column, width);
            PlaceFrozen();
        }
    });
    // Hiding a column in the frozen view reports a resize to width 0; the column test keeps that
    // from collapsing the grid's scrolling columns. The two width connections do not loop, since
    // setting an unchanged width emits nothing.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < m_frozenCount) setColumnWidth(column, width);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int height) { m_frozen->setRowHeight(row, height); });
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
}

QTableView* TRoutineParamGrid::FrozenView() const { return m_frozen; }

void TRoutineParamGrid::setModel(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& c : m_modelConnections) disconnect(c);
    m_modelConnections.clear();
    // This call installs a new selection model through the virtual setSelectionModel while
    // m_frozen still has the old model, so the sharing is done explicitly two lines below.
    QTableView::setModel(model);
    m_frozen->setModel(model);
    m_frozen->setSelectionModel(selectionModel());
    if (model) {
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, &TRoutineParamGrid::SyncFrozen);
        m_modelConnections << connect(model, &QAbstractItemModel::layoutChanged, this, &TRoutineParamGrid::SyncFrozen);
    }
    SyncFrozen();
}

void TRoutineParamGrid::setSelectionModel(QItemSelectionModel* selectionModel) {
    QTableView::setSelectionModel(selectionModel);
    // Qt rejects a selection model that belongs to a different model than the view's, hence the
    // comparison.
    if (m_frozen->model() == model()) m_frozen->setSelectionModel(selectionModel);
}

void TRoutineParamGrid::SetFrozenColumns(int count) {
    m_frozenCount = count < 0 ? 0 : count;
    SyncFrozen();
}

void TRoutineParamGrid::SetDelegates(QAbstractItemDelegate* grid, QAbstractItemDelegate* frozen) {
    setItemDelegate(grid);
    m_frozen->setItemDelegate(frozen);
}

// Adds up the visible frozen columns: with two frozen columns of 30 and 120 pixels the result is
// 150, or 120 when the first is hidden.
int TRoutineParamGrid::FrozenWidth() const {
    int width = 0;
    for (int c = 0; c < m_frozenCount && model() && c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return width;
}

void TRoutineParamGrid::SyncFrozen() {
    QAbstractItemModel* m = model();
    if (!m || m_frozenCount == 0) {
        m_frozen->hide();
        return;
    }
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    for (int c = 0; c < m->columnCount(); ++c) {
        m_frozen->setColumnHidden(c, c >= m_frozenCount || isColumnHidden(c));
        if (c < m_frozenCount) m_frozen->setColumnWidth(c, columnWidth(c));
    }
    // The view must be shown before PlaceFrozen, which returns early for a hidden one.
    m_frozen->show();
    PlaceFrozen();
}

void TRoutineParamGrid::PlaceFrozen() {
    if (!m_frozen->isVisibleTo(this)) return;
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    m_frozen->horizontalHeader()->setVisible(headerHeight > 0);
    if (headerHeight > 0) m_frozen->horizontalHeader()->setFixedHeight(headerHeight);
    const int left = frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    // The height covers header and viewport but not the horizontal scroll bar, which stays
    // reachable. With a frame of 1 and a row header of 20 pixels, the view starts at 21.
    m_frozen->setGeometry(left, frameWidth(), FrozenWidth(), viewport()->height() + headerHeight);
}

void TRoutineParamGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceFrozen();
}

void TRoutineParamGrid::updateGeometries() {
    QTableView::updateGeometries();
    PlaceFrozen();
}

void TRoutineParamGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || m_frozenCount == 0) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    if (index.column() < m_frozenCount) {
        // A frozen cell is always in view sideways: only its row is scrolled to
        const int keep = bar->value();
        QTableView::scrollTo(index, hint);
        bar->setValue(keep);
        return;
    }
    QTableView::scrollTo(index, hint);
    // Not hidden under the frozen columns
    const int left = visualRect(index).left();
    // Scrolls back by the covered part: with frozen columns 150 wide, a cell at 90 and the bar at
    // 200, the new value is 140 and the cell starts at 150.
    if (left < FrozenWidth()) bar->setValue(bar->value() + left - FrozenWidth());
}

bool TRoutineParamGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A frozen cell is edited where it shows
    if (index.isValid() && index.column() < m_frozenCount && m_frozen->isVisibleTo(this)) {
        return m_frozen->edit(index, trigger, event);
    }
    return QTableView::edit(index, trigger, event);
}

void TRoutineParamGrid::AcceptDrops(QObject* filter) {
    setAcceptDrops(true);
    // Both viewports need the filter because a drag over the frozen columns arrives at the
    // overlaid view, not at the grid.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(this), static_cast<QAbstractItemView*>(m_frozen)}) {
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(filter);
    }
}

bool TRoutineParamGrid::IsDropViewport(const QObject* watched) const {
    return watched && (watched == viewport() || watched == m_frozen->viewport());
}
