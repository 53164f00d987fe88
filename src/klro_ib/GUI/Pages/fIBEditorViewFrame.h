// The InterBase page of the view editor window: the family's view page over a TIBSView.
#pragma once

#include "fIBFEditorViewFrame.h"

class TIBSView;

class TfrmIBEditorViewFrame : public TfrmIBFEditorViewFrame {
    Q_OBJECT
public:
    TfrmIBEditorViewFrame(QWidget* owner, IKLR_Schema* schema);

    TIBSView* View() const;
};
