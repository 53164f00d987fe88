#pragma once
// TfrmMySQLEditorIndexListFrame: the table editor's list of a MySQL table's indices, a kind of
// the shared list page: "Index", "Active", "Unique", "Type" ("ASC" for an ascending index,
// "DESC" for any other order, a full-text index among them) and "Columns". Main thread only.

#include "fSubObjectListPage.h"

const TSubObjectListKind& MySQLIndexListKind();

class TfrmMySQLEditorIndexListFrame : public TSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmMySQLEditorIndexListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtIndices() const { return Tree(); }
};
