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
//
// Main thread only.

#include <QtCore/QAbstractTableModel>
#include <QtGui/QColor>

class IKLR_RoutineParameter;
class QTableView;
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
