/*
 * Adds Firebird object names to the family's data pump options and procedure generator pages;
 * owner and schema pass straight through.
 */
#include "fFBToolPages.h"

TfrmFBDataPumpOptionsFrame::TfrmFBDataPumpOptionsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBDataPumpOptionsFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBDataPumpOptionsFrame"));
}

TfrmFBCreateSUIDProcsFrame::TfrmFBCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBCreateSUIDProcsFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBCreateSUIDProcsFrame"));
}
