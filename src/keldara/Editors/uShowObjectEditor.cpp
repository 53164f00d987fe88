/*
 * Opens an object's editor or brings the one already open to the front, guided by one table with a
 * row per object kind. KLR_ShowObjectEditor turns the kind into an editor kind, looks for an open
 * window on the same connection and object if asked to, and otherwise calls the creator installed
 * for the kind. Putting a window into the MDI area and raising it are separate helpers that other
 * code can call.
 */
#include "uShowObjectEditor.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "fIBSEditorForm.h"
#include "fNavigator.h"
#include "uAlgemeen.h"
#include "uKLR_DBInterfaces.h"
#include "uMainWindowServices.h"
#include "uObjectEditorSlots.h"

void KLR_BringEditorToFront(QWidget* editor) {
    // The sub-window is what gets raised, not the editor inside it. Null, or an editor outside an
    // MDI area, ends in the return below without effect.
    auto* sub = editor ? qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(editor)) : nullptr;
    if (!sub || !sub->mdiArea()) return;
    // A minimized sub-window would stay an icon if it were only raised and activated, so it is
    // restored first.
    if (sub->isMinimized()) sub->showNormal();
    sub->show();
    sub->raise();
    sub->mdiArea()->setActiveSubWindow(sub);
}

QWidget* KLR_ShowEditorWindow(QWidget* editor) {
    if (!editor) return nullptr;
    // The editor is returned even when AddMDIChild answers false; it is then just not brought to
    // the front.
    if (MainWindowServices().AddMDIChild(editor)) KLR_BringEditorToFront(editor);
    return editor;
}

// The rows are filled by position, so a field added in the middle of TObjectKindRow shifts every
// value behind it. Rows that stop early leave the name list and the database flag at their
// defaults.
const std::vector<TObjectKindRow>& KLR_ObjectKinds() {
    using E = TfrmIBSEditorForm;
    using O = TEditorOpening;
    // kind, editor, opening, folder code, folder image, dependency image, list by name, of the database
    static const std::vector<TObjectKindRow> rows = {
        // the schema folders, in the navigator's order
        {otDefault, E::ekDefault, O::Plain, 2, 219, -1},
        {otRule, E::ekRule, O::Plain, 1, 80, -1},
        {otXMLSchemaCollection, E::ekNone, O::None, 24, 294, -1},
        {otDomain, E::ekDomain, O::Plain, 3, 84, 100},
        {otTable, E::ekTable, O::OwnSchema, 4, 73, 1},
        {otView, E::ekView, O::OwnSchema, 9, 70, 33},
        {otStoredProcedure, E::ekStoredProcedure, O::Plain, 7, 72, 39},
        {otStoredFunction, E::ekStoredFunction, O::Plain, 6, 75, 11},
        {otStoredModule, E::ekModule, O::Plain, 14, 255, 254},
        {otJavaSource, E::ekJavaSource, O::Plain, 23, 292, -1},
        {otIndex, E::ekIndex, O::SchemaAndRelation, 5, 71, -1},
        {otTrigger, E::ekTrigger, O::Relation, 8, 86, 45},
        // a dependency on a constraint takes the image of its constraint type
        {otConstraint, E::ekConstraint, O::SchemaAndRelation, 17, 80, 108},
        {otSequence, E::ekSequence, O::Plain, 11, 82, 41},
        {otException, E::ekException, O::Plain, 10, 74, 52},
        {otExternalFunction, E::ekExternalFunction, O::Plain, 15, 75, 216},
        {otBLOBFilter, E::ekNone, O::None, 16, 81, -1},
        {otAlias, E::ekAlias, O::Plain, 12, 249, 250},
        {otLibrary, E::ekLibrary, O::Plain, 22, 289, -1},
        // the other kinds
        {otStoredModuleHeader, E::ekNone, O::ModuleSection, 0, -1, 254},
        {otStoredModuleBody, E::ekNone, O::ModuleSection, 0, -1, 254},
        {otColumn, E::ekNone, O::Column, 0, -1, -1},
        {otUser, E::ekUser, O::ListedByName, 100, -1, -1, &IKLR_Schema::GetUsers},
        {otRole, E::ekRole, O::ListedByName, 101, -1, -1, &IKLR_Schema::GetRoles},
        {otGroup, E::ekGroup, O::ListedByName, 102, -1, -1, &IKLR_Schema::GetGroups},
        {otDatabaseSchema, E::ekDatabaseSchema, O::Plain, 103, -1, -1, nullptr, true},
        {otDatabaseDotNetAssembly, E::ekDatabaseAssembly, O::Plain, 200, -1, -1, nullptr, true},
        {otDatabaseTrigger, E::ekDatabaseTrigger, O::Plain, 201, -1, -1, nullptr, true},
        {otDirectory, E::ekNone, O::None, 300, -1, -1},
    };
    return rows;
}

// The pointer leads into the static table and stays valid until the program ends. A kind without a
// row gives null, which callers must check.
const TObjectKindRow* KLR_ObjectKind(TKLR_ObjectType objectType) {
    for (const TObjectKindRow& row : KLR_ObjectKinds())
        if (row.Type == objectType) return &row;
    return nullptr;
}

// Kinds of the database answer ekNone although their rows name an editor: otDatabaseTrigger has
// ekDatabaseTrigger in the table but gives ekNone here, so KLR_ShowObjectEditor does not open it.
int KLR_EditorKindOf(TKLR_ObjectType objectType) {
    const TObjectKindRow* row = KLR_ObjectKind(objectType);
    return row && !row->DatabaseObject ? row->EditorKind : TfrmIBSEditorForm::ekNone;
}

TfrmIBSEditorForm* KLR_ShowObjectEditor(TKLR_ObjectType objectType, const TShowEditorRequest& request, bool* opened) {
    // Set before the first return, so it stays false for a refused request and for an editor that
    // was already open.
    if (opened) *opened = false;
    IKLR_BaseInterface* object = request.Object;
    const int kind = KLR_EditorKindOf(objectType);
    if (!object || kind == TfrmIBSEditorForm::ekNone) return nullptr;
    if (request.FindOpen) {
        auto* schemaObject = Supports<IKLR_SchemaObject>(object);
        // This has to match what the editor's GetObjectName returns. The qualified name keeps
        // objects of the same name in two schemas apart.
        const QString name = schemaObject ? schemaObject->GetQualifiedName() : object->GetName();
        if (TfrmIBSEditorForm* editor = FindEditorForm(request.Connection, kind, name)) {
            KLR_BringEditorToFront(editor);
            return editor;
        }
    }
    TObjectEditorCreator& creator = ObjectEditorCreator(objectType);
    if (!creator) return nullptr;
    QWidget* owner = MainWindowServices().GetActiveNavigator();
    TfrmIBSEditorForm* editor = creator(owner, object, request.Relation, request.SchemaList, request.Session);
    // A creator may decline the object and return null; that does not count as opened.
    if (opened) *opened = editor != nullptr;
    return editor;
}
