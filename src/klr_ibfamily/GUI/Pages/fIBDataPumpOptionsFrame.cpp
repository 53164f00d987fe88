/*
 * Hands the base class a list of two check options and keeps named pointers to the boxes it
 * builds.
 */
#include "fIBDataPumpOptionsFrame.h"

// Box(0) and Box(1) follow the order of the option list, so a reordered list needs other numbers
// here.
TfrmIBDataPumpOptionsFrame::TfrmIBDataPumpOptionsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmCheckOptionsFrame(owner, schema, QStringLiteral("Target Database Options"),
                            {{"OPT_DISABLE_TRIGGERS", "cbDisableTargetTriggers", "Disable triggers in destination database", true},
                             {"OPT_DISABLE_USER_INDICES", "cbDisableTargetUserIndices",
                              "Disable user-defined indices in destination database", true}}),
      llDBOptions(Title()),
      cbDisableTargetTriggers(Box(0)),
      cbDisableTargetUserIndices(Box(1)) {
    setObjectName(QStringLiteral("frmIBDataPumpOptionsFrame"));
}
