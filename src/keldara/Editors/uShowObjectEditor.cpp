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
    auto* sub = editor ? qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(editor)) : nullptr;
    if (!sub || !sub->mdiArea()) return;
    if (sub->isMinimized()) sub->showNormal();
    sub->show();
    sub->raise();
    sub->mdiArea()->setActiveSubWindow(sub);
}

QWidget* KLR_ShowEditorWindow(QWidget* editor) {
    if (!editor) return nullptr;
    if (MainWindowServices().AddMDIChild(editor)) KLR_BringEditorToFront(editor);
    return editor;
}

int KLR_EditorKindOf(TKLR_ObjectType objectType) {
    using E = TfrmIBSEditorForm;
    switch (objectType) {
    case otTable: return E::ekTable;
    case otView: return E::ekView;
    case otTrigger: return E::ekTrigger;
    case otExternalFunction: return E::ekExternalFunction;
    case otConstraint: return E::ekConstraint;
    case otDomain: return E::ekDomain;
    case otException: return E::ekException;
    case otSequence: return E::ekSequence;
    case otIndex: return E::ekIndex;
    case otStoredProcedure: return E::ekStoredProcedure;
    case otRole: return E::ekRole;
    case otStoredFunction: return E::ekStoredFunction;
    case otUser: return E::ekUser;
    case otDefault: return E::ekDefault;
    case otRule: return E::ekRule;
    case otGroup: return E::ekGroup;
    case otAlias: return E::ekAlias;
    case otStoredModule: return E::ekModule;
    case otLibrary: return E::ekLibrary;
    case otJavaSource: return E::ekJavaSource;
    default: return E::ekNone;
    }
}

TfrmIBSEditorForm* KLR_ShowObjectEditor(TKLR_ObjectType objectType, const TShowEditorRequest& request, bool* opened) {
    if (opened) *opened = false;
    IKLR_BaseInterface* object = request.Object;
    const int kind = KLR_EditorKindOf(objectType);
    if (!object || kind == TfrmIBSEditorForm::ekNone) return nullptr;
    if (request.FindOpen) {
        auto* schemaObject = Supports<IKLR_SchemaObject>(object);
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
    if (opened) *opened = editor != nullptr;
    return editor;
}
