/*
 * Hands the family's plan page a newly made Firebird parser, giving up its ownership.
 */
#include "fFBPlanalyzerFrame.h"

#include "uFBPlanParser.h"

TfrmFBPlanalyzerFrame::TfrmFBPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBPlanalyzerFrame(owner, schema, std::make_unique<klrfb::TPlanParser>()) {
    setObjectName(QStringLiteral("frmFBPlanalyzerFrame"));
}
