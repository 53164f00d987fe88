#pragma once
// TfrmFBEditorRoleFrame: the role page for Firebird roles, the family's page (members moved
// between the grantees and the role, the owner shown).

#include "fIBEditorRoleFrame.h"

class TfrmFBEditorRoleFrame : public TfrmIBEditorRoleFrame {
    Q_OBJECT
public:
    TfrmFBEditorRoleFrame(QWidget* owner, IKLR_Schema* schema);
};
