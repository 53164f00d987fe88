#pragma once
// What the routine pages' parameter grids have in common, whatever the server:
//
// - TRoutineParamModel: an item model that keeps no cell values: a derived model names the rows'
//   parameters (Count, ParameterAt) and its columns; the base gives the row number column
//   (read-only, right aligned), the two row colours of the data columns (odd rows OddColor, even
//   rows EvenColor; invalid: the grid's own) and Reload. The separator "----------" of the type
//   lists is never written (RoutineParamWritable).
// - RoutineParamDeleteConfirmed: a parameter that is not new is deleted only after the warning
//   "Parameter <q>name<q> isn't new! Are you sure you want to delete it?" (identifier
//   "editor.procedure.paramdrop", Yes, No and Cancel, a remembered answer) is answered Yes.
// - RoutineParamGridGoTo: makes a row's cell current and keeps it in view (after New, a drop or a
//   move); the grid takes the focus when asked.
// - RoutineParamGridEndEdit: ends a cell edit in progress (the typed text reaches the parameter).
// - TRoutineParamGrid: the grid itself, a table view whose first columns stay in place while the
//   rest scrolls sideways. A second view over the leading columns shares the model, the selection
//   and the delegate; cells of the frozen columns are edited there, drags over it go through the
//   filter the page gives (AcceptDrops), and its column widths follow the grid's.
//
// Main thread only.

#include <QtCore/QAbstractTableModel>
#include <QtGui/QColor>
#include <QtWidgets/QTableView>

class IKLR_RoutineParameter;
class QWidget;

inline const QString kRoutineParamSeparator = QStringLiteral("----------");

class TRoutineParamModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    virtual int Count() const = 0;
    virtual IKLR_RoutineParameter* ParameterAt(int row) const = 0;
    void Reload();

    QColor OddColor, EvenColor;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The number column (0) and the backgrounds; other roles of other columns: invalid
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    // A written value other than the separator
    static bool RoutineParamWritable(const QVariant& value, int role);
    // Repaints a row after a write
    void RowChanged(int row);
};

bool RoutineParamDeleteConfirmed(IKLR_RoutineParameter* parameter, QChar quote, QWidget* parent);
void RoutineParamGridGoTo(QTableView* grid, int row, int column, bool focus);
void RoutineParamGridEndEdit(QTableView* grid);

class TRoutineParamGrid : public QTableView {
    Q_OBJECT
public:
    explicit TRoutineParamGrid(QWidget* parent = nullptr);
    using QTableView::edit;

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The leading columns that stay in place (0: none)
    void SetFrozenColumns(int count);
    int FrozenColumns() const { return m_frozenCount; }
    // The view over the frozen columns
    QTableView* FrozenView() const;
    // The delegates of the grid and of the frozen view (one each: a delegate's editors report to
    // every view it serves)
    void SetDelegates(QAbstractItemDelegate* grid, QAbstractItemDelegate* frozen);
    // The width the frozen columns take
    int FrozenWidth() const;
    // Both views' viewports take drops, their events going through `filter` first; a filter
    // tells the two from other objects with IsDropViewport
    void AcceptDrops(QObject* filter);
    bool IsDropViewport(const QObject* watched) const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void SyncFrozen();
    void PlaceFrozen();

    class TFrozenView;
    TFrozenView* m_frozen;
    int m_frozenCount = 0;
    QList<QMetaObject::Connection> m_modelConnections;
};
