// The "SQL Catalog" pane: the SQL catalog's tree, preview and commands, and "Run Item", which
// opens the selected item in a new SQL editor of the active navigator. One pane for the program:
// a pane registers itself as that one when it is made. Main thread only.
#pragma once

#include "fCatalogFrame.h"

class TfrmCatalogSQLFrame : public TfrmCatalogFrame {
    Q_OBJECT
public:
    explicit TfrmCatalogSQLFrame(QWidget* owner = nullptr);
    ~TfrmCatalogSQLFrame() override;
    QString GetTitle() override { return tr("SQL Catalog"); }
};

namespace fCatalogSQLFrame {
// The program's SQL catalog pane, made (not shown, without owner) when there is none
TfrmCatalogSQLFrame* CatalogSQLFrame();
}  // namespace fCatalogSQLFrame
