/*
 * Runs the family's trigger page over the Firebird trigger interface. The schema's options decide
 * which of the two ways of choosing operations the page uses.
 */
#include "fFBEditorTriggerFrame.h"

#include <QtWidgets/QGroupBox>

#include "uFBTrigger.h"
#include "uIBEditorPage.h"
#include "uKLR_DBInterfaces.h"

namespace {

// Firebird feature 1: a trigger fires for several of insert, update and delete
constexpr int kFeatureMultiActionTriggers = 1;

}  // namespace

TfrmFBEditorTriggerFrame::TfrmFBEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBFEditorTriggerFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorTriggerFrame"));
    // The group box comes from the base class, so it can be renamed only once the base constructor
    // has run.
    rgType->setObjectName(QStringLiteral("gbOldTriggers"));
    rgType->setTitle(QStringLiteral("Operation"));
}

IKLR_FBTrigger* TfrmFBEditorTriggerFrame::Trigger() const { return dynamic_cast<IKLR_FBTrigger*>(AttachedTrigger()); }

TIBFTriggerMethods* TfrmFBEditorTriggerFrame::AttachTrigger(IKLR_BaseInterface* object) {
    return IBAttachAs<IKLR_FBTrigger>(object, "IKLR_FBTrigger");
}

// Without a schema or its options the answer is false, which leaves the page with the single
// choice.
bool TfrmFBEditorTriggerFrame::MultiActionBoxes() const {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(kFeatureMultiActionTriggers);
}
