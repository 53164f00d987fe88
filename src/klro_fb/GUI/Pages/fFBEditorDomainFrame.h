#pragma once
// TfrmFBEditorDomainFrame: the domain page for Firebird domains, the family's page over
// TFBDomain; ALTER DOMAIN ... TYPE changes the type, length and scale of an existing domain.

#include "fIBFEditorDomainFrame.h"

class TFBDomain;

class TfrmFBEditorDomainFrame : public TfrmIBFEditorDomainFrame {
    Q_OBJECT
public:
    TfrmFBEditorDomainFrame(QWidget* owner, IKLR_Schema* schema);

    TFBDomain* Domain() const;
};
