#pragma once
// TfrmFBEditorUDFFrame: the external function page for Firebird, the family's page over TFBUDF.
// The mechanism list adds "By Descriptor" to the InterBase three; a return argument by ISC
// descriptor shows no entry. The input grid has the "Mechanism" column ("By Reference" or "By
// Descriptor"). The server's own functions are shown read-only.

#include "fIBFEditorUDFFrame.h"

class IKLR_FbExternalFunction;

class TfrmFBEditorUDFFrame : public TfrmIBFEditorUDFFrame {
    Q_OBJECT
public:
    TfrmFBEditorUDFFrame(QWidget* owner, IKLR_Schema* schema);

    IKLR_FbExternalFunction* Function() const;
    // The list entry the mechanism shows (-1: none); the mechanism a list entry sets
    static int MechanismIndex(int mechanism);
    static int MechanismOfIndex(int index);
};
