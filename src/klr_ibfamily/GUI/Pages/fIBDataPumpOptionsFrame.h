// The options the data pump shows when an InterBase database is the target of a transfer:
// whether the target's triggers and its user-defined indices are switched off while pumping.
// The pump keeps them as "OPT_DISABLE_TRIGGERS" and "OPT_DISABLE_USER_INDICES" ("1" or "0").
// Shared by the family's modules: the Firebird module's page (TfrmFBDataPumpOptionsFrame) is this
// page under its own name.
#pragma once

#include "fCheckOptionsFrame.h"

class TfrmIBDataPumpOptionsFrame : public TfrmCheckOptionsFrame {
    Q_OBJECT
public:
    TfrmIBDataPumpOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    QLabel* llDBOptions;
    QCheckBox* cbDisableTargetTriggers;
    QCheckBox* cbDisableTargetUserIndices;
};
