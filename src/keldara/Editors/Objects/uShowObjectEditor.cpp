/*
 * Opens the editor window for a database object, or brings the open one to the front, guided by a
 * table with one row per object kind. KLR_ShowObjectEditor first completes the request, then looks
 * up the kind's row, searches for an open editor if the request allows it, and otherwise calls the
 * row's creator and shows the result. The table is one static vector shared by all functions here.
 * A kind can open only after a creator has been set for it through KLR_SetObjectEditorCreator.
 */
#include "uShowObjectEditor.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "fIBSEditorForm.h"
#include "fNavigator.h"
#include "uAlgemeen.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uMainWindowServices.h"

void KLR_BringEditorToFront(QWidget* editor) {
    auto* sub = editor ? qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(editor)) : nullptr;
    // An editor that does not sit in a sub-window of an MDI area is left as it is.
    if (!sub || !sub->mdiArea()) return;
    // Showing or raising does not undo the minimised state, so that comes first.
    if (sub->isMinimized()) sub->showNormal();
    sub->show();
    sub->raise();
    sub->mdiArea()->setActiveSubWindow(sub);
}

QWidget* KLR_ShowEditorWindow(QWidget* editor) {
    if (!editor) return nullptr;
    // The result of AddMDIChild decides only whether the window comes to the front; the editor is
    // returned either way.
    if (MainWindowServices().AddMDIChild(editor)) KLR_BringEditorToFront(editor);
    return editor;
}

namespace {

// The rows, with the creator column the assembly floor fills
std::vector<TObjectKindRow>& KindRows() {
    using E = TfrmIBSEditorForm;
    using O = TEditorOpening;
    // kind, editor, opening, folder code, folder image, dependency image, the schema's list, of
    // the database, with a schema box
    static std::vector<TObjectKindRow> rows = {
        // the schema folders, in the navigator's order
        {otDefault, E::ekDefault, O::Plain, 2, 219, -1, &IKLR_Schema::GetDefaults},
        {otRule, E::ekRule, O::Plain, 1, 80, -1, &IKLR_Schema::GetRules},
        {otXMLSchemaCollection, E::ekNone, O::None, 24, 294, -1, &IKLR_Schema::GetXMLSchemaCollections},
        {otDomain, E::ekDomain, O::Plain, 3, 84, 100, &IKLR_Schema::GetDomains},
        {otTable, E::ekTable, O::OwnSchema, 4, 73, 1, &IKLR_Schema::GetTables},
        {otView, E::ekView, O::OwnSchema, 9, 70, 33, &IKLR_Schema::GetViews},
        {otStoredProcedure, E::ekStoredProcedure, O::Plain, 7, 72, 39, &IKLR_Schema::GetStoredProcedures},
        {otStoredFunction, E::ekStoredFunction, O::Plain, 6, 75, 11, &IKLR_Schema::GetStoredFunctions},
        {otStoredModule, E::ekModule, O::Plain, 14, 255, 254, &IKLR_Schema::GetStoredModules},
        {otJavaSource, E::ekJavaSource, O::Plain, 23, 292, -1, &IKLR_Schema::GetJavaSources},
        {otIndex, E::ekIndex, O::SchemaAndRelation, 5, 71, -1, &IKLR_Schema::GetIndices},
        {otTrigger, E::ekTrigger, O::Relation, 8, 86, 45, &IKLR_Schema::GetTriggers},
        // a dependency on a constraint takes the image of its constraint type
        {otConstraint, E::ekConstraint, O::SchemaAndRelation, 17, 80, 108, &IKLR_Schema::GetConstraints},
        {otSequence, E::ekSequence, O::Plain, 11, 82, 41, &IKLR_Schema::GetSequences},
        {otException, E::ekException, O::Plain, 10, 74, 52, &IKLR_Schema::GetExceptions},
        {otExternalFunction, E::ekExternalFunction, O::Plain, 15, 75, 216, &IKLR_Schema::GetExternalFunctions},
        {otBLOBFilter, E::ekNone, O::None, 16, 81, -1, &IKLR_Schema::GetBLOBFilters},
        {otAlias, E::ekAlias, O::Plain, 12, 249, 250, &IKLR_Schema::GetAliasses},
        {otLibrary, E::ekLibrary, O::Plain, 22, 289, -1, &IKLR_Schema::GetLibraries},
        // the other kinds
        {otStoredModuleHeader, E::ekNone, O::ModuleSection, 0, -1, 254},
        {otStoredModuleBody, E::ekNone, O::ModuleSection, 0, -1, 254},
        {otColumn, E::ekNone, O::Column, 0, -1, -1},
        {otUser, E::ekUser, O::ListedByName, 100, -1, -1, &IKLR_Schema::GetUsers},
        {otRole, E::ekRole, O::ListedByName, 101, -1, -1, &IKLR_Schema::GetRoles, false, false},
        {otGroup, E::ekGroup, O::ListedByName, 102, -1, -1, &IKLR_Schema::GetGroups},
        {otDatabaseSchema, E::ekDatabaseSchema, O::Plain, 103, -1, -1, nullptr, true},
        {otDatabaseDotNetAssembly, E::ekDatabaseAssembly, O::Plain, 200, -1, -1, nullptr, true},
        {otDatabaseTrigger, E::ekDatabaseTrigger, O::Plain, 201, -1, -1, nullptr, true},
        {otDirectory, E::ekNone, O::None, 300, -1, -1},
    };
    // Built on the first call and never resized afterwards. KLR_ObjectKind and
    // KLR_ObjectKindOfFolder hand out pointers into this vector, so adding or removing rows at run
    // time would leave those dangling; replacing a row's creator does not.
    return rows;
}

// The relation an index, trigger or constraint belongs to
IKLR_Relation* OwningRelationOf(IKLR_BaseInterface* object) {
    if (auto* index = Supports<IKLR_Index>(object)) return index->GetRelation();
    if (auto* trigger = Supports<IKLR_Trigger>(object)) return trigger->GetRelation();
    if (auto* constraint = Supports<IKLR_Constraint>(object)) return constraint->GetRelation();
    return nullptr;
}

IKLR_Schema* OwnSchemaOf(IKLR_BaseInterface* object) {
    auto* so = Supports<IKLR_SchemaObject>(object);
    return so ? so->GetSchema() : nullptr;
}

// The name an open editor shows for the object: a schema or database object's qualified name
QString EditorNameOf(IKLR_BaseInterface* object) {
    // FindEditorForm searches by this text, so it has to equal the name the open editor goes by,
    // or a second window opens for the same object. The last line dereferences the object, so it
    // must not be null.
    if (auto* so = Supports<IKLR_SchemaObject>(object)) return so->GetQualifiedName();
    if (auto* dbo = Supports<IKLR_DatabaseObject>(object)) return dbo->GetQualifiedName();
    return object->GetName();
}

// A column's relation as its schema lists it: the table or view editor's request
void ToRelationEditor(TObjectEditorRequest& request, IKLR_Relation* relation) {
    // Unknown until proven a table or a view. That kind has no row, so a missing relation, or one
    // that is neither, opens nothing.
    request.Kind = otUnknown;
    request.Focus.Relation = nullptr;
    if (!relation) return;
    // The relation's own schema goes before the one in the request's focus.
    IKLR_Schema* schema = relation->GetSchema() ? relation->GetSchema() : request.Focus.Schema;
    TKLR_InterfaceList* list = nullptr;
    if (Supports<IKLR_Table>(relation)) {
        request.Kind = otTable;
        list = schema ? (relation->GetSystemRelation() ? schema->GetSystemTables() : schema->GetTables()) : nullptr;
    } else if (Supports<IKLR_View>(relation)) {
        request.Kind = otView;
        list = schema ? schema->GetViews() : nullptr;
    }
    // The entry in the schema's list is preferred to the pointer passed in; without a list or a
    // match the relation itself is used.
    IKLR_BaseInterface* listed = list ? list->ByName(relation->GetName(), QString(), false) : nullptr;
    request.Object = listed ? listed : relation;
}

}  // namespace

const std::vector<TObjectKindRow>& KLR_ObjectKinds() { return KindRows(); }

const TObjectKindRow* KLR_ObjectKind(TKLR_ObjectType objectType) {
    for (const TObjectKindRow& row : KindRows())
        if (row.Type == objectType) return &row;
    return nullptr;
}

const TObjectKindRow* KLR_ObjectKindOfFolder(int folderCode) {
    // Several rows carry 0 because they have no folder; without this test the first of them, the
    // module header's, would be returned.
    if (folderCode == 0) return nullptr;
    for (const TObjectKindRow& row : KindRows())
        if (row.FolderCode == folderCode) return &row;
    return nullptr;
}

// A kind without a row is ignored. Moving inside the loop works because each kind has just one
// row, so the creator is handed over at most once.
void KLR_SetObjectEditorCreator(TKLR_ObjectType objectType, TObjectEditorCreator creator) {
    for (TObjectKindRow& row : KindRows())
        if (row.Type == objectType) row.Create = std::move(creator);
}

TObjectEditorCreatorScope::TObjectEditorCreatorScope(TKLR_ObjectType objectType, TObjectEditorCreator creator)
    : m_type(objectType) {
    // The old creator has to be saved before the new one replaces it. Scopes for the same kind
    // must end in reverse order: the inner one puts back the outer one's creator, then the outer
    // one the original.
    if (const TObjectKindRow* row = KLR_ObjectKind(objectType)) m_previous = row->Create;
    KLR_SetObjectEditorCreator(objectType, std::move(creator));
}

TObjectEditorCreatorScope::~TObjectEditorCreatorScope() { KLR_SetObjectEditorCreator(m_type, std::move(m_previous)); }

int KLR_EditorKindOf(TKLR_ObjectType objectType) {
    const TObjectKindRow* row = KLR_ObjectKind(objectType);
    // Kinds that belong to the database report ekNone although their rows name an editor:
    // otDatabaseTrigger gives ekNone, not ekDatabaseTrigger.
    return row && !row->DatabaseObject ? row->EditorKind : TfrmIBSEditorForm::ekNone;
}

// Works on a copy, so the caller's request stays as it was. How much is filled in depends on the
// row's opening; a kind without a row is treated as None.
TObjectEditorRequest KLR_CompleteEditorRequest(TObjectEditorRequest request) {
    const TObjectKindRow* row = KLR_ObjectKind(request.Kind);
    IKLR_BaseInterface* object = request.Object;
    switch (row ? row->Opening : TEditorOpening::None) {
    case TEditorOpening::None:
    case TEditorOpening::Plain: break;
    case TEditorOpening::OwnSchema:
        // a system table always gets a new window, on the system-table list's entry
        if (auto* table = Supports<IKLR_Table>(object); table && table->GetSystemRelation()) {
            request.Focus.SystemTables = true;
            // Only Existing is overridden; another way of opening that the caller asked for is
            // kept.
            if (request.Open == TEditorOpen::Existing) request.Open = TEditorOpen::NewWindow;
            IKLR_Schema* schema = request.Focus.Schema ? request.Focus.Schema : table->GetSchema();
            IKLR_BaseInterface* listed = schema ? schema->GetSystemTables()->ByName(table->GetName(), QString(), false) : nullptr;
            if (listed) request.Object = listed;
        }
        break;
    case TEditorOpening::Relation:
    case TEditorOpening::SchemaAndRelation:
        // A relation given by the caller is kept; the object is asked only when there is none.
        if (!request.Focus.Relation) request.Focus.Relation = OwningRelationOf(object);
        break;
    case TEditorOpening::ListedByName:
        // Swaps the object for the entry of the same name in the schema's list, and keeps it when
        // there is no match. The call goes through the row's List pointer, so each row with this
        // opening needs one, as users, roles and groups have.
        if (IKLR_Schema* schema = request.Focus.Schema ? request.Focus.Schema : OwnSchemaOf(object); object && schema)
            if (IKLR_BaseInterface* listed = (schema->*row->List)()->ByName(object->GetName(), QString(), false))
                request.Object = listed;
        break;
    case TEditorOpening::ModuleSection: {
        auto* section = Supports<IKLR_StoredModuleSection>(object);
        // A section opens as its whole module. Without a module the kind becomes unknown and no
        // editor opens.
        request.Object = section ? section->GetModule() : nullptr;
        request.Kind = request.Object ? otStoredModule : otUnknown;
        break;
    }
    case TEditorOpening::Column: {
        auto* column = Supports<IKLR_Column>(object);
        ToRelationEditor(request, column ? column->GetRelation() : Supports<IKLR_Relation>(request.Focus.Relation));
        // Runs once more with the new kind so that the system-table rule also holds for a column's
        // table. It ends there, since the kind is now table, view or unknown and not column again.
        return KLR_CompleteEditorRequest(request);
    }
    }
    // Only kinds with a schema box pass the caller's list on to the creator; roles, for one, lose
    // it here.
    if (row && !row->SchemaBox) request.List = nullptr;
    return request;
}

IKLR_Schema* KLR_RequestSchema(const TObjectEditorRequest& request) {
    // The object's own schema outranks the relation's, and the focus schema is the last resort, so
    // the result can be null.
    if (IKLR_Schema* own = OwnSchemaOf(request.Object)) return own;
    // a sub-object of a relation (or a new one) works in the relation's schema
    if (IKLR_Schema* relations = OwnSchemaOf(request.Focus.Relation)) return relations;
    return request.Focus.Schema;
}

TfrmIBSEditorForm* KLR_ShowObjectEditor(const TObjectEditorRequest& asked, bool* opened) {
    // Cleared first so that each early return reports false. It turns true only for a newly
    // created window, not when an open one is brought forward.
    if (opened) *opened = false;
    TObjectEditorRequest request = KLR_CompleteEditorRequest(asked);
    const TObjectKindRow* row = KLR_ObjectKind(request.Kind);
    if (!row || !row->Create) return nullptr;
    // A request without an object, as for a new one, has no name to search by and goes straight to
    // the creator.
    if (request.Open == TEditorOpen::Existing && request.Object) {
        TKLR_Connection* connection = request.Focus.Connection;
        // If the caller named no connection, the schema's is used, so the search can tell apart
        // objects of the same name on different connections.
        if (IKLR_Schema* schema = KLR_RequestSchema(request); !connection && schema) connection = schema->GetConnection();
        if (TfrmIBSEditorForm* editor = FindEditorForm(connection, row->EditorKind, EditorNameOf(request.Object))) {
            KLR_BringEditorToFront(editor);
            return editor;
        }
    }
    // Has to happen before the creator gets the request. An owner the caller gave is kept.
    if (!request.Focus.Owner) request.Focus.Owner = MainWindowServices().GetActiveNavigator();
    TfrmIBSEditorForm* editor = row->Create(request);
    if (!editor) return nullptr;
    KLR_ShowEditorWindow(editor);
    if (opened) *opened = true;
    return editor;
}

TfrmIBSEditorForm* KLR_ShowAnotherEditor(TfrmIBSEditorForm* from, TKLR_ObjectType kind, IKLR_BaseInterface* object,
                                         IKLR_Schema* schema, TKLR_InterfaceList* list, IKLR_BaseInterface* relation,
                                         bool systemTables) {
    TObjectEditorRequest request;
    request.Kind = kind;
    request.Object = object;
    request.List = list;
    // NewWindow skips the search for an open editor, so the connection set below is passed to the
    // creator as it is, null when there is no source editor.
    request.Open = TEditorOpen::NewWindow;
    request.Focus.Owner = TfrmNavigator::OwnerOf(from);
    request.Focus.Schema = schema;
    request.Focus.Relation = relation;
    request.Focus.Connection = from ? from->Connection() : nullptr;
    request.Focus.SystemTables = systemTables;
    return KLR_ShowObjectEditor(request);
}
