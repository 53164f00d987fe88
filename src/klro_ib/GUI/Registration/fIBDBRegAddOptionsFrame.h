// The registration options page of a registered InterBase database (TfrmIBDBRegAddOptionsFrame),
// embedded by the register-database and create-database wizards: the common development options
// (TfrmDBRegOptionsFrame) with upper case identifiers on the "General" tab. A font character set
// the list does not know is kept as it stands. Main thread only.
#pragma once

#include "fDBRegOptionsFrame.h"

class QCheckBox;

class TfrmIBDBRegAddOptionsFrame : public TfrmDBRegOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmIBDBRegAddOptionsFrame(QWidget* owner = nullptr);

    void GetAttributes() override;
    void SetAttributes() override;

    QCheckBox* chkUpperCase;
};
