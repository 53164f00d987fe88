// "Extract DDL for..." of the grant manager: modifications only or the complete definition, and
// whether only the current grantee's statements are wanted. Main thread only.
#pragma once

#include "fExtractModified.h"

class QCheckBox;

class TfrmExtractModifiedGrants : public TfrmExtractModified {
    Q_OBJECT
public:
    explicit TfrmExtractModifiedGrants(QWidget* parent = nullptr);

    struct TChoice {
        bool ModificationsOnly = true;
        bool CurrentGranteeOnly = true;
    };
    // Through the prompter; false on Cancel. Without changes "Complete definition" is chosen and
    // "Modifications only" disabled; without a chosen grantee "Current grantee only" is
    // unchecked and disabled.
    static bool Ask(QWidget* parent, bool anyChanges, bool granteeChosen, TChoice& choice);

    QCheckBox* cbCurrentGranteeOnly;
};
