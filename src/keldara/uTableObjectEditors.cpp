// The slots through which the shell opens the index and constraint editors: their own kind
// slots, the navigator's editor slots of the two kinds (an object, a folder, a new object), the
// navigator tree's constraint command, the panes' slot of each kind and the table editor's
// sub-object editor command (its triggers go to the trigger editor's slots).
#include "uTableObjectEditors.h"

#include "fDatabaseNavigator.h"
#include "fEditConstraint.h"
#include "fEditIndex.h"
#include "fEditTable.h"
#include "uKLR_DBInterfaces.h"
#include "uMainWindowServices.h"
#include "uObjectEditorSlots.h"
#include "uShowObjectEditor.h"

namespace {

IKLR_Schema* SchemaOf(IKLR_BaseInterface* object, IKLR_Schema* fallback) {
    auto* so = Supports<IKLR_SchemaObject>(object);
    return so && so->GetSchema() ? so->GetSchema() : fallback;
}

IKLR_Table* TableOf(IKLR_BaseInterface* object) {
    if (auto* index = Supports<IKLR_Index>(object)) return Supports<IKLR_Table>(index->GetRelation());
    if (auto* constraint = Supports<IKLR_Constraint>(object)) return Supports<IKLR_Table>(constraint->GetRelation());
    return nullptr;
}

}  // namespace

void KLR_InstallTableObjectEditors() {
    TTableObjectEditorSlots& index = TableObjectEditorSlots(otIndex);
    index.Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                      IKLR_BaseInterface* object) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditIndex::Create(owner, schema, schemaList, table, Supports<IKLR_Index>(object)));
    };
    index.CreateNew = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                         IKLR_Table* table) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditIndex::CreateNew(owner, schema, schemaList, table));
    };
    TTableObjectEditorSlots& constraint = TableObjectEditorSlots(otConstraint);
    constraint.Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                           IKLR_BaseInterface* object) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditConstraint::Create(owner, schema, schemaList, table, Supports<IKLR_Constraint>(object)));
    };
    constraint.CreateNew = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                              IKLR_Table* table) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditConstraint::CreateNew(owner, schema, schemaList, table));
    };

    for (TKLR_ObjectType type : {otIndex, otConstraint}) {
        // The navigator: an object or a folder of a table, and a new object of a table
        TfrmDatabaseNavigator::EditorSlot(type).Create = [type](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
            IKLR_Table* table = Supports<IKLR_Table>(a.Relation);
            if (!table) table = TableOf(a.Object);
            return TableObjectEditorSlots(type).Create(a.Owner, SchemaOf(a.Object, a.Schema), a.SchemaList, table, a.Object);
        };
        TfrmDatabaseNavigator::EditorSlot(type).CreateNew = [type](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
            return TableObjectEditorSlots(type).CreateNew(a.Owner, a.Schema, a.SchemaList, Supports<IKLR_Table>(a.Relation));
        };
        // The panes (dependencies, the Describe Companion): an existing object
        ObjectEditorCreator(type) = [type](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface* relation,
                                           TKLR_InterfaceList* list, IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
            auto* so = Supports<IKLR_SchemaObject>(object);
            if (!so || !so->GetSchema()) return nullptr;
            IKLR_Table* table = Supports<IKLR_Table>(relation);
            if (!table) table = TableOf(object);
            return TableObjectEditorSlots(type).Create(owner, so->GetSchema(), list, table, object);
        };
    }
    // The navigator tree's constraint command on a table
    TfrmDatabaseNavigator::TreeSlots().EditConstraint = [](TfrmDatabaseNavigator* owner, IKLR_Table* table,
                                                           TKLR_InterfaceList* schemas, IKLR_Schema* schema) {
        TableObjectEditorSlots(otConstraint).Create(owner, table && table->GetSchema() ? table->GetSchema() : schema, schemas,
                                                    table, nullptr);
    };
    // The table editor's commands and double clicks on its sub-objects
    TfrmEditTable::Seams().OpenSubObjectEditor = [](QWidget* owner, TKLR_ObjectType type, IKLR_BaseInterface* item,
                                                    IKLR_Table* table, TKLR_InterfaceList* schemaList, IKLR_Schema* schema) {
        // the trigger editor has slots of its own, on any relation
        if (type == otTrigger) {
            if (TriggerEditorSlots().Create) KLR_Shown(TriggerEditorSlots().Create(owner, schema, schemaList, table, item));
            return;
        }
        TTableObjectEditorSlots& kind = TableObjectEditorSlots(type);
        if (kind.Create) kind.Create(owner, schema, schemaList, table, item);
    };
}
