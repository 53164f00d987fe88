// The one road from an object to its editor. Every window that opens an object editor (the
// navigator's double click, Edit, New and popups, the main window's editor commands, the database
// search, the duplicate road, the dependency tree, the Describe Companion, the table and index
// editors' commands) says what it wants in a TObjectEditorRequest and calls KLR_ShowObjectEditor:
// the kind's row (TObjectKindRow) tells how the request is completed (its opening rule), an editor
// already open on the object comes to the front, else the row's creator makes a new one, which is
// shown through IKLR_MainWindowServices. The creators are filled by the shell's assembly floor
// (uObjectEditors.cpp, uTableObjectEditors.cpp); a kind without one opens nothing. Adding a kind
// is a row here and its editor's creator there. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DBTypes.h"

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class TKLR_Connection;
class TKLR_InterfaceList;
class TfrmIBSEditorForm;
class QWidget;

// The one road by which an editor window reaches the screen, whatever opened it: into the main
// window's MDI area (a window already there keeps its sub-window), in front and active. Without a
// main window nothing happens. Answers the window.
QWidget* KLR_ShowEditorWindow(QWidget* editor);
template <class T>
T* KLR_Shown(T* editor) {
    KLR_ShowEditorWindow(editor);
    return editor;
}
// An editor already in the MDI area comes to the front and is made active
void KLR_BringEditorToFront(QWidget* editor);

// How a kind's request is completed before its editor opens (the row's opening rule)
enum class TEditorOpening {
    None,               // no editor
    Plain,              // the object as it is
    OwnSchema,          // the object's own schema; a system table always gets a new window
    Relation,           // the object's relation handed in as well (triggers)
    SchemaAndRelation,  // its own schema and its relation (indices, constraints)
    ListedByName,       // the focused schema's list entry of the same name (roles, users, groups)
    ModuleSection,      // the module a header or body belongs to
    Column,             // the editor of the column's relation
};

// What the caller wants: an editor on an existing object (or on none chosen), one on a new
// object, or always a new window on the object (never the open one)
enum class TEditorOpen { Existing, New, NewWindow };

// Where the caller stands
struct TEditorFocus {
    // The window that owns the editor (a navigator); nil: the active navigator
    QWidget* Owner = nullptr;
    // The schema in focus; an object's own schema wins where the object has one
    IKLR_Schema* Schema = nullptr;
    // The relation in focus (the table or view of a trigger, index or constraint; nil: the object's)
    IKLR_BaseInterface* Relation = nullptr;
    // The connection an open editor must be bound to (nil: the object's schema's)
    TKLR_Connection* Connection = nullptr;
    // The table editor on the system tables
    bool SystemTables = false;
};

// One request for an editor
struct TObjectEditorRequest {
    TKLR_ObjectType Kind = otUnknown;
    // The object (nil from a folder, from a main-window command and for a new one)
    IKLR_BaseInterface* Object = nullptr;
    // The connection's schemas, for the editors' schema box (nil: none)
    TKLR_InterfaceList* List = nullptr;
    // The database session (database-level kinds take its database)
    IKLR_DatabaseSession* Session = nullptr;
    TEditorOpen Open = TEditorOpen::Existing;
    TEditorFocus Focus;
};

// A kind's editor made (not shown) for a completed request; nil when it declined
using TObjectEditorCreator = std::function<TfrmIBSEditorForm*(const TObjectEditorRequest& request)>;

// One object kind as the navigator and the editors see it. Adding a kind is a row here (and its
// editor's creator on the assembly floor).
struct TObjectKindRow {
    TKLR_ObjectType Type;
    int EditorKind;          // TfrmIBSEditorForm::TEditorKind of its editor; 0: none
    TEditorOpening Opening;
    int FolderCode;          // the navigator's code of the kind's folder; 0: none
    int FolderImage;         // the image of the kind's folder under a schema; -1: none there
    int DependencyImage;     // the image of a dependency on an object of the kind; -1: none
    // The schema's list of the kind's objects (its folder's list; ListedByName looks an object up
    // in it by name); nil for a kind the schema does not list
    TKLR_InterfaceList* (IKLR_Schema::*List)() = nullptr;
    // An object of the database rather than of a schema
    bool DatabaseObject = false;
    // Its editor has a schema box (is handed the schema list)
    bool SchemaBox = true;
    // The kind's editor (empty until the assembly floor fills it)
    TObjectEditorCreator Create;
};
// The row of a kind; nil for a kind the table does not know
const TObjectKindRow* KLR_ObjectKind(TKLR_ObjectType objectType);
// The row of the kind whose folder has the navigator's code; nil for none
const TObjectKindRow* KLR_ObjectKindOfFolder(int folderCode);
// Every row, schema folders in the order the navigator shows them
const std::vector<TObjectKindRow>& KLR_ObjectKinds();
// Fills the creator column of a kind's row (the assembly floor; a kind without row is refused)
void KLR_SetObjectEditorCreator(TKLR_ObjectType objectType, TObjectEditorCreator creator);

// A kind's creator replaced for a scope (tests plug in their stand-ins so), the previous one put
// back at its end
class TObjectEditorCreatorScope {
public:
    TObjectEditorCreatorScope(TKLR_ObjectType objectType, TObjectEditorCreator creator);
    ~TObjectEditorCreatorScope();
    TObjectEditorCreatorScope(const TObjectEditorCreatorScope&) = delete;
    TObjectEditorCreatorScope& operator=(const TObjectEditorCreatorScope&) = delete;

private:
    TKLR_ObjectType m_type;
    TObjectEditorCreator m_previous;
};

// The editor kind (TfrmIBSEditorForm::TEditorKind) of a schema object's type; 0 for a kind
// without editor and for the database's own objects
int KLR_EditorKindOf(TKLR_ObjectType objectType);

// The request as the kind's opening rule completes it: a module section stands for its module, a
// column for its relation, a listed kind for the focused schema's entry, the relation and the own
// schema filled in; a system table always gets a new window
TObjectEditorRequest KLR_CompleteEditorRequest(TObjectEditorRequest request);
// The schema an editor on the request works in: the object's own, else the focused one
IKLR_Schema* KLR_RequestSchema(const TObjectEditorRequest& request);

// A second window of the editor `from` on the object (never the open one), owned by the navigator
// that owns `from`, in its schema, schema list and relation; what KLR_ShowObjectEditor answers
TfrmIBSEditorForm* KLR_ShowAnotherEditor(TfrmIBSEditorForm* from, TKLR_ObjectType kind, IKLR_BaseInterface* object,
                                         IKLR_Schema* schema, TKLR_InterfaceList* list,
                                         IKLR_BaseInterface* relation = nullptr, bool systemTables = false);

// The open editor brought forward, or the new one shown; nil when the kind has no editor or its
// creator declined. `opened` (when given) tells whether a new editor was made.
TfrmIBSEditorForm* KLR_ShowObjectEditor(const TObjectEditorRequest& request, bool* opened = nullptr);
