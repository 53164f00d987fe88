#include "fMSQLDataPumpOptionsFrame.h"

namespace klrms {

TfrmMSQLDataPumpOptionsFrame::TfrmMSQLDataPumpOptionsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmCheckOptionsFrame(owner, schema, QStringLiteral("Target Database Options"),
                            {{"OPT_DISABLE_TRIGGERS", "cbDisableTargetTriggers", "Disable triggers in destination database", true},
                             {"OPT_DISABLE_CONSTRAINTS", "cbDisableTargetConstraints", "Disable constraints in destination database", true}}),
      llDBOptions(Title()),
      cbDisableTargetTriggers(Box(0)),
      cbDisableTargetConstraints(Box(1)) {
    setObjectName(QStringLiteral("frmMSQLDataPumpOptionsFrame"));
}

}  // namespace klrms
