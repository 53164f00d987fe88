// The InterBase page of the external function editor window: the family's page over a TIBSUDF.
// The mechanism list offers "By Value" (0), "By Reference" (1) and "By Reference FREE_IT" (2); a
// return argument passed by descriptor (3) or by ISC descriptor (4) shows no entry. The input
// grid has "Type", "Length" and "Scale".
#pragma once

#include "fIBFEditorUDFFrame.h"

class IKLR_IBExternalFunction;

class TfrmIBEditorUDFFrame : public TfrmIBFEditorUDFFrame {
    Q_OBJECT
public:
    TfrmIBEditorUDFFrame(QWidget* owner, IKLR_Schema* schema);

    IKLR_IBExternalFunction* Function() const;
    // The list entry the mechanism shows (-1: none); the mechanism a list entry sets
    static int MechanismIndex(int mechanism);
    static int MechanismOfIndex(int index);
};
