#pragma once
// TfrmFBEditorViewFrame: the view page for Firebird views, the family's page over TFBView; the
// column name mask follows the dialect and "REGOPTION.UPPERCASEIDENTIFIERS".

#include "fIBFEditorViewFrame.h"

class TFBView;

class TfrmFBEditorViewFrame : public TfrmIBFEditorViewFrame {
    Q_OBJECT
public:
    TfrmFBEditorViewFrame(QWidget* owner, IKLR_Schema* schema);

    TFBView* View() const;
};
