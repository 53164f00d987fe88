// Bringing up the editor of one schema object by its kind, for the windows that open editors on
// objects they found (the database search, the duplicate road): an open editor of the object's
// kind on the connection, for the object's qualified name, comes to the front; otherwise a new one
// opens through the kind's open-editor slot (uObjectEditorSlots.h), owned by the active
// navigator. A kind whose editor is not installed opens nothing. Main thread only.
#pragma once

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

// The editor kind (TfrmIBSEditorForm::TEditorKind) of an object type; 0 for a kind without editor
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
