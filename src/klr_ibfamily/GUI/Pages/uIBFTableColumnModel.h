#pragma once
// TIBFTableColumnModel: the table page's column grid as an item model over one table of a family
// module, reached through the module's table access (uIBFTableAccess.h).
//
// One model row per column of the table; the model keeps no cell values but reads each from the
// column object whenever the view asks (so a column changed by the object model, a command of
// the page or another page shows at once), and writes every accepted edit straight into the
// column through its setter. A setter that refuses a value raises out of setData; the model
// does not catch it, the column keeps its value and the message reaches the user.
//
// The model is a column grid model (uColumnGrid.h); its columns are the grid's 15 columns in order (model column c is grid column c + 1,
// see IBTableGrid::Column). Which cells may be edited follows uIBTableGridRules on the facts of
// uIBTableColumnFacts; "Not NULL" and "Default" go through uIBTableColumnWrites, which may ask
// the user (the page's window is their parent). The name order changes only which row shows which column: data row r
// (1-based, the r-th column of the table) appears at the model row that DisplayRowOf says.
//
// The table is not owned; the page attaches it and detaches it (nullptr) before it goes away.
// Main thread only.

#include <vector>

#include "uColumnGrid.h"

#include "uIBTableGridRules.h"

class IKLR_Table;
class QWidget;
class TIBFColumnMethods;
class TIBFTableAccess;

class TIBFTableColumnModel : public TColumnGridModel {
    Q_OBJECT
public:
    TIBFTableColumnModel(const TIBFTableAccess& access, QObject* parent = nullptr);

    const TIBFTableAccess& Access() const { return m_access; }

    // Shows the table's columns in table order (AttachObject)
    void AttachTable(IKLR_Table* table);
    IKLR_Table* Table() const { return m_table; }
    // The window over which the NOT NULL and default writes ask their questions
    void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }
    // Takes the row count from the table's column list again and repaints (ObjectToGUI and the
    // column commands); the name order is kept, over the new rows
    void Reload();

    TIBNameOrder NameOrder() const { return m_order; }
    void SetNameOrder(TIBNameOrder order);
    // The 1-based data row that a model row shows, and back; -1 for no such row
    int DataRowOf(int modelRow) const;
    int ModelRowOf(int dataRow) const;
    // The column object that a model row shows, or nullptr
    TIBFColumnMethods* ColumnAt(int modelRow) const;
    // The facts that decide a row's cells
    TIBColumnFacts FactsAt(int modelRow) const;

    // The cell source (the grid's 15 columns)
    int GridColumnCount() const override { return IBTableGrid::ColumnCount; }
    QString Heading(int gridColumn) const override;
    int GridRowCount() const override { return int(m_rows.size()); }
    bool HasRow(int row) const override { return ColumnAt(row) != nullptr; }
    IKLR_BaseInterface* RowObject(int row) const override;
    bool IsCheckColumn(int gridColumn) const override;
    QString CellText(int row, int gridColumn) const override;
    bool CellChecked(int row, int gridColumn) const override;
    Qt::Alignment CellAlignment(int gridColumn) const override;
    bool CellEditable(int row, int gridColumn) const override;
    // The type separator "----------" changes nothing. Raises what the column's setter raises.
    bool WriteCell(int row, int gridColumn, const QString& text, bool checked) override;

private:
    void BuildOrder();
    int TableColumnCount() const;

    const TIBFTableAccess& m_access;
    IKLR_Table* m_table = nullptr;
    QWidget* m_dialogParent = nullptr;
    TIBNameOrder m_order = TIBNameOrder::Table;
    std::vector<int> m_rows;  // model row -> data row
};
