// The InterBase page of the server registration wizard (TfrmIBServerLoginFrame, GUI factory
// login frame 200/10): the family's page (fIBFServerLoginFrame.h), registering servers of the
// InterBase connection type. Main thread only.
#pragma once

#include "fIBFServerLoginFrame.h"
#include "uIBGUIKinds.h"

class TfrmIBServerLoginFrame : public TfrmIBFServerLoginFrame {
    Q_OBJECT
public:
    explicit TfrmIBServerLoginFrame(QWidget* owner = nullptr) : TfrmIBFServerLoginFrame(owner, kIBFamilyGUI) {}
};
