/*
 * Binds the shared column model to the InterBase table access and narrows what it returns. Table()
 * and ColumnAt() go through GetImplementor and give nullptr when the base has nothing or the
 * object is of another class.
 */
#include "uIBTableColumnModel.h"

#include "uIBSField.h"
#include "uIBSTable.h"
#include "uIBTableColumnFacts.h"

TIBTableColumnModel::TIBTableColumnModel(QObject* parent) : TIBFTableColumnModel(IBTableAccess(), parent) {}

void TIBTableColumnModel::AttachTable(TIBSTable* table) { TIBFTableColumnModel::AttachTable(table); }

TIBSTable* TIBTableColumnModel::Table() const {
    IKLR_Table* table = TIBFTableColumnModel::Table();
    return table ? dynamic_cast<TIBSTable*>(table->GetImplementor()) : nullptr;
}

TIBSField* TIBTableColumnModel::ColumnAt(int modelRow) const {
    TIBFColumnMethods* column = TIBFTableColumnModel::ColumnAt(modelRow);
    return column ? dynamic_cast<TIBSField*>(column->GetImplementor()) : nullptr;
}
