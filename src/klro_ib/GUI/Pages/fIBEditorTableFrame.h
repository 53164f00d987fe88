#pragma once
// TfrmIBEditorTableFrame: the columns page of the table editor for InterBase tables, the shared
// page (TfrmIBFEditorTableFrame) over the InterBase table access; its model and current column
// are the module's own classes.

#include "fIBFEditorTableFrame.h"

class TIBSField;
class TIBTableColumnModel;

class TfrmIBEditorTableFrame : public TfrmIBFEditorTableFrame {
    Q_OBJECT
public:
    TfrmIBEditorTableFrame(QWidget* owner, IKLR_Schema* schema);

    TIBTableColumnModel* Model() const;
    TIBSField* CurrentColumn() const;
};
