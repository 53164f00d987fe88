// The InterBase page of the domain editor window: the family's domain page over a TIBSDomain.
// An existing domain's type, length and scale change only where the schema supports InterBase
// feature 5 (InterBase 6 or later).
#pragma once

#include "fIBFEditorDomainFrame.h"

class TIBSDomain;

class TfrmIBEditorDomainFrame : public TfrmIBFEditorDomainFrame {
    Q_OBJECT
public:
    TfrmIBEditorDomainFrame(QWidget* owner, IKLR_Schema* schema);

    TIBSDomain* Domain() const;
};
