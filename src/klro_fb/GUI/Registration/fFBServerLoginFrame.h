// The Firebird page of the server registration wizard (TfrmFBServerLoginFrame, GUI factory login
// frame 200/10): the family's page (fIBFServerLoginFrame.h), registering servers of the Firebird
// connection type; the login is tested through the server-properties service. Main thread only.
#pragma once

#include "fIBFServerLoginFrame.h"
#include "uFBGUIKinds.h"

class TfrmFBServerLoginFrame : public TfrmIBFServerLoginFrame {
    Q_OBJECT
public:
    explicit TfrmFBServerLoginFrame(QWidget* owner = nullptr) : TfrmIBFServerLoginFrame(owner, kFBFamilyGUI) {
        setObjectName(QStringLiteral("frmFBServerLoginFrame"));
    }
};
