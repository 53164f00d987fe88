#pragma once
// TIBTableColumnModel: the table page's column grid over one InterBase table: the shared model
// (TIBFTableColumnModel) over the InterBase table access, answering the module's own classes.

#include "uIBFTableColumnModel.h"

class TIBSField;
class TIBSTable;

class TIBTableColumnModel : public TIBFTableColumnModel {
public:
    explicit TIBTableColumnModel(QObject* parent = nullptr);

    void AttachTable(TIBSTable* table);
    TIBSTable* Table() const;
    TIBSField* ColumnAt(int modelRow) const;
};
