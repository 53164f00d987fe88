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
