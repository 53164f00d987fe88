#pragma once
// TfrmFBEditorTableFrame: the columns page of the table editor for Firebird tables, the shared
// page (TfrmIBFEditorTableFrame) over the Firebird table access.

#include "fIBFEditorTableFrame.h"

class TFBField;

class TfrmFBEditorTableFrame : public TfrmIBFEditorTableFrame {
    Q_OBJECT
public:
    TfrmFBEditorTableFrame(QWidget* owner, IKLR_Schema* schema);

    TFBField* CurrentColumn() const;
};
