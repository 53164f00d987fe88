#include "fIBEditorProcedureFrame.h"

#include "fIBInsertVariables.h"
#include "uIBProcedureParams.h"
#include "uIBSDomain.h"
#include "uIBSProcedure.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactory.h"

TfrmIBEditorProcedureFrame::TfrmIBEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorProcedureFrame(owner, schema, IBProcedureAccess(), {QStringLiteral("IBProcEditorUseGrids"), false}) {
    setObjectName(QStringLiteral("frmIBEditorProcedureFrame"));
}

TIBSProcedure* TfrmIBEditorProcedureFrame::Procedure() const { return dynamic_cast<TIBSProcedure*>(AttachedProcedure()); }

std::vector<TIBSDomain*> TfrmIBEditorProcedureFrame::ShownDomains() const {
    std::vector<TIBSDomain*> out;
    const std::vector<TIBFDomainRow> rows = ShownDomainRows();
    TKLR_InterfaceList* domains = GetSchema() ? GetSchema()->GetDomains() : nullptr;
    for (const TIBFDomainRow& row : rows)
        for (int i = 0; domains && i < domains->Count(); ++i)
            if (auto* d = dynamic_cast<TIBSDomain*>(domains->Get(i)->GetImplementor()); d && d->GetName() == row.Name) {
                out.push_back(d);
                break;
            }
    return out;
}

TfrmIBInsertVariables* TfrmIBEditorProcedureFrame::NewInsertVariables(const std::vector<const TDebugVariable*>& variables, int caret) {
    return KLR_CreateForm<TfrmIBInsertVariables>(variables, caret, this);
}
