// The InterBase page of the trigger editor window: the family's trigger page over one trigger
// (IKLR_IBTrigger), with the one statement kind the trigger fires for (delete, insert or update).
#pragma once

#include "fIBFEditorTriggerFrame.h"

class IKLR_IBTrigger;

class TfrmIBEditorTriggerFrame : public TfrmIBFEditorTriggerFrame {
    Q_OBJECT
public:
    TfrmIBEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema);

    IKLR_IBTrigger* Trigger() const;

protected:
    TIBFTriggerMethods* AttachTrigger(IKLR_BaseInterface* object) override;
};
