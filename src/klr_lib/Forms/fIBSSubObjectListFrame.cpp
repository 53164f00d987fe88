#include "fIBSSubObjectListFrame.h"

#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"

void TfrmIBSSubObjectListFrame::ItemDoubleClicked(IKLR_BaseInterface* item) {
    if (!item) return;
    if (item->IsNew()) {
        QString name = item->GetName();
        if (Prompter().InputQuery(QStringLiteral("Enter Name"), QStringLiteral("Change object name:"), name, this))
            item->SetName(name);
        return;
    }
    if (OnListItemDoubleClick) OnListItemDoubleClick(this, item);
}

void TfrmIBSSubObjectListFrame::ItemChanged(IKLR_BaseInterface* item) {
    if (OnListItemChange) OnListItemChange(this, item);
}

void TfrmIBSSubObjectListFrame::ClearGUI() { KLR_ABSTRACT(TfrmIBSSubObjectListFrame, ClearGUI); }
void TfrmIBSSubObjectListFrame::ObjectsToGUI() { KLR_ABSTRACT(TfrmIBSSubObjectListFrame, ObjectsToGUI); }
void TfrmIBSSubObjectListFrame::NewItem(IKLR_BaseInterface*) { KLR_ABSTRACT(TfrmIBSSubObjectListFrame, NewItem); }
void TfrmIBSSubObjectListFrame::DropSelectedItem() { KLR_ABSTRACT(TfrmIBSSubObjectListFrame, DropSelectedItem); }
void TfrmIBSSubObjectListFrame::PromptRenameSelectedItem() {
    KLR_ABSTRACT(TfrmIBSSubObjectListFrame, PromptRenameSelectedItem);
}
void TfrmIBSSubObjectListFrame::DeleteItem(IKLR_BaseInterface*) { KLR_ABSTRACT(TfrmIBSSubObjectListFrame, DeleteItem); }
