#pragma once
// TfrmFBEditorProcedureFrame: the procedure page for Firebird procedures, the family's page over
// TFBProcedure. The grid switch is kept in "FBProcEditorUseGrids"; the input grid's "Default"
// column shows where the schema reports feature 11 (parameter defaults); "Insert Variables"
// parses with the Firebird procedure parser and asks through TfrmFBInsertVariables.

#include "fIBFEditorProcedureFrame.h"

class TFBProcedure;

class TfrmFBEditorProcedureFrame : public TfrmIBFEditorProcedureFrame {
    Q_OBJECT
public:
    TfrmFBEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema);

    TFBProcedure* Procedure() const;

protected:
    TfrmIBInsertVariables* NewInsertVariables(const std::vector<const TDebugVariable*>& variables, int caret) override;
};
