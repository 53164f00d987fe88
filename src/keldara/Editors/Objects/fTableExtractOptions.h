// "Extract Table DDL...": what the table editor extracts of a table: its definition, indices,
// triggers, the domains of its columns and its constraints by kind. Boxes the server lacks are
// disabled; "All" still checks them, and they add nothing. The states of all eleven boxes are
// remembered between uses. Main thread only.
#pragma once

#include "fIBSForm.h"
#include "uExtractMetadata.h"
#include "uKLR_DBTypes.h"

class IKLR_Schema;
class IKLR_Table;
class QCheckBox;
class QPushButton;

// and its constraints by kind
class TfrmTableExtractOptions : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmTableExtractOptions(QWidget* owner, IKLR_Schema* schema);
    int Execute();
    // After an OK: the lists filled, the options answered (from meoScript)
    TMetadataExtractOptions GetExtractOptions(IKLR_Schema* schema, IKLR_Table* table, TMetadataSelection& lists);

    QCheckBox* cbComment;
    QCheckBox* cbAll;
    QCheckBox* cbTable;
    QCheckBox* cbIndices;
    QCheckBox* cbTriggers;
    QCheckBox* cbDomains;
    QCheckBox* cbConstraints;
    QCheckBox* cbPrimaryKey;
    QCheckBox* cbCheckConstraints;
    QCheckBox* cbUniqueConstraints;
    QCheckBox* cbForeignKeys;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void cbAllClick();
    void cbConstraintsClick();
};
