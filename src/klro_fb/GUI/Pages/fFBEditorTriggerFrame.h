#pragma once
// TfrmFBEditorTriggerFrame: the trigger page for Firebird triggers, the family's page over
// IKLR_FBTrigger. Where the schema reports feature 1 (one trigger firing for several statements)
// the operations are the boxes "On Delete", "On Insert" and "On Update"; otherwise the single
// "Operation" choice.

#include "fIBFEditorTriggerFrame.h"

class IKLR_FBTrigger;

class TfrmFBEditorTriggerFrame : public TfrmIBFEditorTriggerFrame {
    Q_OBJECT
public:
    TfrmFBEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema);

    IKLR_FBTrigger* Trigger() const;

protected:
    TIBFTriggerMethods* AttachTrigger(IKLR_BaseInterface* object) override;
    bool MultiActionBoxes() const override;
};
