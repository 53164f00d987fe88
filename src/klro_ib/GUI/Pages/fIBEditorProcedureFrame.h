// The InterBase page of the stored procedure editor window: the family's procedure page over a
// TIBSProcedure (IKLR_IBStoredProcedure), its grid switch kept in "IBProcEditorUseGrids", with no
// "Default" column.
#pragma once

#include <vector>

#include "fIBFEditorProcedureFrame.h"

class TIBSDomain;
class TIBSProcedure;

class TfrmIBEditorProcedureFrame : public TfrmIBFEditorProcedureFrame {
    Q_OBJECT
public:
    TfrmIBEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema);

    TIBSProcedure* Procedure() const;
    // The domains of the type list as it drops down
    std::vector<TIBSDomain*> ShownDomains() const;

protected:
    TfrmIBInsertVariables* NewInsertVariables(const std::vector<const TDebugVariable*>& variables, int caret) override;
};
