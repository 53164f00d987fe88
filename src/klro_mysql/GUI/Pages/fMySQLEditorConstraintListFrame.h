#pragma once
// TfrmMySQLEditorConstraintListFrame: the table editor's list of a MySQL table's constraints, a
// kind of the shared list page: "Constraint", "Type" and "Columns" (a foreign key's referring
// columns, " -> " and the referred ones). Main thread only.

#include "fSubObjectListPage.h"

const TSubObjectListKind& MySQLConstraintListKind();

class TfrmMySQLEditorConstraintListFrame : public TSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmMySQLEditorConstraintListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtConstraints() const { return Tree(); }
};
