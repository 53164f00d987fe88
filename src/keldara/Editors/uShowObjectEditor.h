// Bringing up the editor of one schema object by its kind, for the windows that open editors on
// objects they found (the database search, the duplicate road): an open editor of the object's
// kind on the connection, for the object's qualified name, comes to the front; otherwise a new one
// opens through the kind's open-editor slot (uObjectEditorSlots.h), owned by the active
// navigator. A kind whose editor is not installed opens nothing. Main thread only.
#pragma once

#include <vector>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DBTypes.h"

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class TKLR_Connection;
class TKLR_InterfaceList;
class TfrmIBSEditorForm;
class QWidget;

// The one road by which an editor window reaches the screen, whatever opened it (the navigator,
// its popups, the main window's toolbar, the panes, the search): into the main window's MDI area
// (a window already there keeps its sub-window), in front and active. Without a main window
// nothing happens. Answers the window.
QWidget* KLR_ShowEditorWindow(QWidget* editor);
template <class T>
T* KLR_Shown(T* editor) {
    KLR_ShowEditorWindow(editor);
    return editor;
}
// An editor already in the MDI area comes to the front and is made active
void KLR_BringEditorToFront(QWidget* editor);

// Where the navigator takes what an editor on an object of a kind needs, beside the object
enum class TEditorOpening {
    None,               // no editor
    Plain,              // the object as it is, with the active schema
    OwnSchema,          // the object's own schema (tables, views)
    Relation,           // the object's relation handed in as well (triggers)
    SchemaAndRelation,  // its own schema and its relation (indices, constraints)
    ListedByName,       // the active schema's list entry of the same name (roles, users, groups)
    ModuleSection,      // the module a header or body belongs to
    Column,             // the editor of the column's relation
};

// One object kind as the navigator and the editors see it. Adding a kind is a row here (and its
// editor's page where it has one).
struct TObjectKindRow {
    TKLR_ObjectType Type;
    int EditorKind;          // TfrmIBSEditorForm::TEditorKind of its editor; 0: none
    TEditorOpening Opening;
    int FolderCode;          // the navigator's code of the kind's folder; 0: none
    int FolderImage;         // the image of the kind's folder under a schema; -1: none there
    int DependencyImage;     // the image of a dependency on an object of the kind; -1: none
    // The schema list an object of the kind is looked up in by name (ListedByName)
    TKLR_InterfaceList* (IKLR_Schema::*List)() = nullptr;
    // An object of the database rather than of a schema
    bool DatabaseObject = false;
};
// The row of a kind; nil for a kind the table does not know
const TObjectKindRow* KLR_ObjectKind(TKLR_ObjectType objectType);
// Every row, schema folders in the order the navigator shows them
const std::vector<TObjectKindRow>& KLR_ObjectKinds();

// The editor kind (TfrmIBSEditorForm::TEditorKind) of a schema object's type; 0 for a kind
// without editor and for the database's own objects
int KLR_EditorKindOf(TKLR_ObjectType objectType);

struct TShowEditorRequest {
    IKLR_BaseInterface* Object = nullptr;
    // The relation handed to trigger, index and constraint editors (nil: none)
    IKLR_BaseInterface* Relation = nullptr;
    TKLR_InterfaceList* SchemaList = nullptr;
    IKLR_DatabaseSession* Session = nullptr;
    // The connection an open editor must be bound to
    TKLR_Connection* Connection = nullptr;
    // false: never look for an open editor (a system table always gets a new one)
    bool FindOpen = true;
};

// The open editor brought forward, or the new one; nil when the kind has no editor or its slot
// declined. `opened` (when given) tells whether a new editor was made.
TfrmIBSEditorForm* KLR_ShowObjectEditor(TKLR_ObjectType objectType, const TShowEditorRequest& request, bool* opened = nullptr);
