/*
 * Narrows the shared trigger page to IKLR_IBTrigger: AttachTrigger admits only objects supporting
 * that interface, and Trigger() casts the attached trigger back, giving nullptr when none is
 * attached.
 */
#include "fIBEditorTriggerFrame.h"

#include "uIBEditorPage.h"
#include "uIBSTrigger.h"

TfrmIBEditorTriggerFrame::TfrmIBEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBFEditorTriggerFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorTriggerFrame"));
}

IKLR_IBTrigger* TfrmIBEditorTriggerFrame::Trigger() const { return dynamic_cast<IKLR_IBTrigger*>(AttachedTrigger()); }

TIBFTriggerMethods* TfrmIBEditorTriggerFrame::AttachTrigger(IKLR_BaseInterface* object) {
    return IBAttachAs<IKLR_IBTrigger>(object, "IKLR_IBTrigger");
}
