// The creators of the index and constraint editors (each has a base of its own): the table in
// focus, else the object's own table.
#include "uTableObjectEditors.h"

#include "fEditConstraint.h"
#include "fEditIndex.h"
#include "uKLR_DBInterfaces.h"
#include "uShowObjectEditor.h"

namespace {

IKLR_Table* TableOf(const TObjectEditorRequest& r) {
    if (auto* table = Supports<IKLR_Table>(r.Focus.Relation)) return table;
    if (auto* index = Supports<IKLR_Index>(r.Object)) return Supports<IKLR_Table>(index->GetRelation());
    if (auto* constraint = Supports<IKLR_Constraint>(r.Object)) return Supports<IKLR_Table>(constraint->GetRelation());
    return nullptr;
}

template <class T, class O>
TfrmIBSEditorForm* TableObjectEditor(const TObjectEditorRequest& r) {
    IKLR_Schema* schema = KLR_RequestSchema(r);
    if (!schema) return nullptr;
    if (r.Open == TEditorOpen::New) return T::CreateNew(r.Focus.Owner, schema, r.List, TableOf(r));
    return T::Create(r.Focus.Owner, schema, r.List, TableOf(r), Supports<O>(r.Object));
}

}  // namespace

void KLR_InstallTableObjectEditors() {
    KLR_SetObjectEditorCreator(otIndex, TableObjectEditor<TfrmEditIndex, IKLR_Index>);
    KLR_SetObjectEditorCreator(otConstraint, TableObjectEditor<TfrmEditConstraint, IKLR_Constraint>);
}
