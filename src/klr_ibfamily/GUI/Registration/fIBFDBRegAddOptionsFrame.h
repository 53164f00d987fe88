// The registration options page of a database registered with a family module
// (TfrmIBFDBRegAddOptionsFrame; klro_ib's TfrmIBDBRegAddOptionsFrame and klro_fb's
// TfrmFBDBRegAddOptionsFrame are its thin classes, given the module's upper-case setting),
// embedded by the register-database and create-database wizards: the common development options
// (TfrmDBRegOptionsFrame) with upper case identifiers on the "General" tab. A font character set
// the list does not know is kept as it stands. Main thread only.
#pragma once

#include "fDBRegOptionsFrame.h"

class QCheckBox;

class TfrmIBFDBRegAddOptionsFrame : public TfrmDBRegOptionsFrame {
    Q_OBJECT
public:
    // `upperCaseSetting` names the setting that gives a new registration's upper-case option
    TfrmIBFDBRegAddOptionsFrame(QWidget* owner, const char* upperCaseSetting);

    void GetAttributes() override;
    void SetAttributes() override;

    QCheckBox* chkUpperCase;

private:
    const char* m_upperCaseSetting;
};
