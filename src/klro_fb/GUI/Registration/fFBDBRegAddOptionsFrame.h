// The Firebird module's registration options page (TfrmFBDBRegAddOptionsFrame): the family's
// page (fIBFDBRegAddOptionsFrame.h) with the upper-case option of a new registration from the
// setting "FBUseUpperCaseByDefault". Main thread only.
#pragma once

#include "fIBFDBRegAddOptionsFrame.h"
#include "uFBGUIKinds.h"

class TfrmFBDBRegAddOptionsFrame : public TfrmIBFDBRegAddOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmFBDBRegAddOptionsFrame(QWidget* owner = nullptr)
        : TfrmIBFDBRegAddOptionsFrame(owner, kFBFamilyGUI.DefaultOptionSetting) {
        setObjectName(QStringLiteral("frmFBDBRegAddOptionsFrame"));
    }
};
