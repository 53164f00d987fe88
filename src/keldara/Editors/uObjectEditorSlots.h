// The creator slots of the object editor windows, one per object kind: the editor units install
// theirs, and the windows that open an object's editor (the dependency tree, the Describe
// Companion) go through them without knowing the editor classes. An editor's constructor takes
// its owner (the navigator that owns the window), the object (none for a new one), for triggers
// and constraints the relation they belong to, an optional object list and the schema's session;
// the caller does not keep the window. Main thread only.
#pragma once

#include <functional>

#include "uKLR_DBTypes.h"

class QWidget;
class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class IKLR_Relation;
class IKLR_Schema;
class IKLR_Table;
class TKLR_InterfaceList;
class TfrmIBSEditorForm;

using TObjectEditorCreator = std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_BaseInterface* object,
                                                              IKLR_BaseInterface* relation, TKLR_InterfaceList* list,
                                                              IKLR_DatabaseSession* session)>;

// The slot of a kind (empty until an editor unit fills it)
TObjectEditorCreator& ObjectEditorCreator(TKLR_ObjectType objectType);
// Opens the editor of the object's kind; false when the kind has no editor installed
bool KLR_OpenObjectEditor(TKLR_ObjectType objectType, QWidget* owner, IKLR_BaseInterface* object,
                          IKLR_BaseInterface* relation, TKLR_InterfaceList* list, IKLR_DatabaseSession* session);

// The table editor's slots (it has a base of its own): a window on a table (nil: none; a new
// table is taken over), one on a new table, and the SUID-procedures window on a table
struct TTableEditorSlots {
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                     bool systemTables, IKLR_Table* table)>
        Create;
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList)> CreateNew;
    std::function<QWidget*(QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table)> CreateSUIDProcs;
};
TTableEditorSlots& TableEditorSlots();

// The editors of a table's indices and constraints (each has a base of its own), one slot per
// kind: a window on an object of a table (table and object may be nil; without a table the
// object's own is selected) and one on a new object of the table. The window is put into the main
// window's MDI area; the caller does not keep it.
struct TTableObjectEditorSlots {
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                                     IKLR_BaseInterface* object)>
        Create;
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table)>
        CreateNew;
};
TTableObjectEditorSlots& TableObjectEditorSlots(TKLR_ObjectType objectType);
// The trigger editor's slots (it has a base of its own): a window on a relation's trigger (nil
// relation or trigger: none; a new trigger is taken over), and one on a new trigger of a relation
struct TTriggerEditorSlots {
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                     IKLR_Relation* relation, IKLR_BaseInterface* trigger)>
        Create;
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                     IKLR_Relation* relation)>
        CreateNew;
};
TTriggerEditorSlots& TriggerEditorSlots();

// The view editor's slots: a window on a view (nil: none; a new view is taken over), one on a new view
struct TViewEditorSlots {
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                     IKLR_BaseInterface* view)>
        Create;
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList)> CreateNew;
};
TViewEditorSlots& ViewEditorSlots();

// The role editor's slot: a window on a schema's role (nil: none; a new role is taken over)
struct TRoleEditorSlots {
    std::function<TfrmIBSEditorForm*(QWidget* owner, IKLR_Schema* schema, IKLR_BaseInterface* role)> Create;
};
TRoleEditorSlots& RoleEditorSlots();
