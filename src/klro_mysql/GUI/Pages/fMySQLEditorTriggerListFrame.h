#pragma once
// TfrmMySQLEditorTriggerListFrame: the table editor's list of a MySQL table's triggers, a kind
// of the shared list page: "Trigger" and "Type", the timing ("Before ", "After ") and then the
// operations in the order insert, delete, update joined by "/". Main thread only.

#include "fSubObjectListPage.h"

const TSubObjectListKind& MySQLTriggerListKind();

class TfrmMySQLEditorTriggerListFrame : public TSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmMySQLEditorTriggerListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtTriggers() const { return Tree(); }
};
