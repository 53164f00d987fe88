// The InterBase module's registration options page (TfrmIBDBRegAddOptionsFrame): the family's
// page (fIBFDBRegAddOptionsFrame.h) with the upper-case option of a new registration from the
// setting "IBUseUpperCaseByDefault". Main thread only.
#pragma once

#include "fIBFDBRegAddOptionsFrame.h"
#include "uIBGUIKinds.h"

class TfrmIBDBRegAddOptionsFrame : public TfrmIBFDBRegAddOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmIBDBRegAddOptionsFrame(QWidget* owner = nullptr)
        : TfrmIBFDBRegAddOptionsFrame(owner, kIBFamilyGUI.DefaultOptionSetting) {}
};
