// The options the data pump shows when a SQL Server database is the target of a transfer:
// whether the target's triggers and its constraints are switched off while pumping. The pump
// keeps them as "OPT_DISABLE_TRIGGERS" and "OPT_DISABLE_CONSTRAINTS" ("1" or "0").
#pragma once

#include "fCheckOptionsFrame.h"

namespace klrms {

class TfrmMSQLDataPumpOptionsFrame : public TfrmCheckOptionsFrame {
    Q_OBJECT
public:
    TfrmMSQLDataPumpOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    QLabel* llDBOptions;
    QCheckBox* cbDisableTargetTriggers;
    QCheckBox* cbDisableTargetConstraints;
};

}  // namespace klrms
