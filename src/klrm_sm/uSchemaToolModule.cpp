/*
 * Puts a schema tool into the main window and the navigator's popup menus, and sorts out what was
 * selected when it runs. Registration leads to AcceptApplicationData, which stores the host's
 * menu, images and action list and builds the main action from them. Later popups get a fresh item
 * that forwards to one of two longer-lived actions, made the first time a popup needs them. Those
 * actions end in the virtual SchemaToolClick and SingleObjectToolClick, which derived modules fill
 * in, with NavigatorSelection, CurrentSession and ShowModal as their helpers.
 */
#include "uSchemaToolModule.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include <QtWidgets/QDialog>

#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"

namespace {

// Folder applies to a multiple selection, Object to a single one: otTable gives miAfterPrintTables
// or miAfterPrintTable. The schema row names the same item twice, so the selection makes no
// difference there. A type without a row gets no popup entry.
const struct {
    TKLR_ObjectType Type;
    const char* Folder;
    const char* Object;
} kAnchors[] = {
    {otTable, "miAfterPrintTables", "miAfterPrintTable"},
    {otView, "miAfterPrintViews", "miAfterPrintView"},
    {otIndex, "miAfterPrintIndices", "miAfterPrintIndex"},
    {otDomain, "miAfterPrintDomains", "miAfterPrintDomain"},
    {otTrigger, "miAfterPrintTriggers", "miAfterPrintTrigger"},
    {otStoredProcedure, "miAfterPrintProcedures", "miAfterPrintProcedure"},
    {otStoredFunction, "miAfterPrintFunctions", "miAfterPrintFunction"},
    {otSequence, "miAfterPrintSequences", "miAfterPrintSequence"},
    {otException, "miAfterPrintExceptions", "miAfterPrintException"},
    {otStoredModule, "miAfterPrintModules", "miAfterPrintModule"},
    {otSchema, "miSchemaBeforeExport", "miSchemaBeforeExport"},
};

// The popup's own item of the name (the items are the navigator's, found by name)
QAction* PopupItem(QMenu* popup, const QString& name) {
    // Looks at the popup's direct items, not into submenus.
    for (QAction* a : popup->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

}  // namespace

const char* SchemaToolPopupAnchor(TKLR_ObjectType type, bool multipleSelection) {
    for (const auto& a : kAnchors)
        if (a.Type == type) return multipleSelection ? a.Folder : a.Object;
    return nullptr;
}

// Kept out of the constructor because virtual calls made there would not reach the derived class.
void TSchemaToolModule::AfterConstruction() { MM_RegisterModule(this); }

// ConnectionSensitive is false, in keeping with the empty EnableConnectionSensitiveModule of this
// class.
TModuleInfo TSchemaToolModule::GetModuleInfo() {
    TModuleInfo info;
    info.ConnectionSensitive = false;
    info.Flag = false;
    info.Value = m_texts.Number;
    return info;
}

// Reads ImageList and ActionList, so both must be set before the call if the host's are to be
// used; without ImageList the standard images serve. The action gets an icon only when the list is
// long enough: image 249 needs a count of at least 250. The ImageIndex property is set either way.
QAction* TSchemaToolModule::NewAction(const char* name, const QString& caption, const std::function<void(QAction*)>& handler) {
    auto* action = new QAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setProperty("ImageIndex", m_texts.Image);
    TImageList* images = ImageList ? ImageList : KLR_StdImgList();
    if (images && images->Count() > m_texts.Image) action->setIcon(images->Icon(m_texts.Image));
    QObject::connect(action, &QAction::triggered, [action, handler] { handler(action); });
    if (ActionList) ActionList->Add(action);
    return action;
}

// The three host pointers come first because NewAction reads them. A missing main window or button
// merely skips the toolbar part; the Tools menu entry is still added.
void TSchemaToolModule::AcceptApplicationData(const TApplicationData& data) {
    MainMenu = data.MainMenu;
    ImageList = data.ImageList;
    ActionList = data.ActionList;
    QAction* action = NewAction(m_texts.ActionName, QLatin1String(m_texts.Caption), [this](QAction* a) { SchemaToolClick(a); });
    action->setToolTip(QLatin1String(m_texts.Hint));
    action->setStatusTip(QLatin1String(m_texts.Hint));
    Action = action;
    if (QWidget* main = MM_MainWindowOf(data))
        if (auto* button = main->findChild<QToolButton*>(QLatin1String(m_texts.ButtonName))) {
            button->setVisible(true);
            button->setDefaultAction(action);
        }
    MM_InsertToolsMenuAction(action);
}

// ObjectAction and SchemaAction are shared by all popups and made on first use. Since they are
// QPointers, an action deleted elsewhere reads as null and is built again at the next popup.
void TSchemaToolModule::InitializeDBnavigatorPopupMenu(TKLR_SchemaType, TKLR_ObjectType objectType, QMenu* popupMenu,
                                                       bool multipleSelection) {
    if (!popupMenu) return;
    const char* anchor = SchemaToolPopupAnchor(objectType, multipleSelection);
    if (!anchor) return;
    const QString caption = QLatin1String(m_texts.PopupCaption);
    // The temporary Latin-1 name lives until the end of this statement, and NewAction copies it
    // into the object name before then.
    if (!ObjectAction)
        ObjectAction = NewAction((QLatin1String(m_texts.ActionName) + QStringLiteral("Object")).toLatin1().constData(), caption,
                                 [this](QAction*) { SingleObjectToolClick(); });
    if (!SchemaAction)
        SchemaAction = NewAction((QLatin1String(m_texts.ActionName) + QStringLiteral("Schema")).toLatin1().constData(), caption,
                                 [this](QAction* a) { SchemaToolClick(a); });
    // A schema node leads to SchemaToolClick, every other type with an anchor to
    // SingleObjectToolClick.
    QAction* bound = objectType == otSchema ? SchemaAction.data() : ObjectAction.data();
    auto* item = new QAction(bound->icon(), bound->text(), popupMenu);
    item->setObjectName(QLatin1String(m_texts.ActionName) + QStringLiteral("Item"));
    // With bound as the context object, the connection ends when that action is destroyed, so the
    // item cannot trigger a dangling pointer.
    QObject::connect(item, &QAction::triggered, bound, [bound] { bound->trigger(); });
    // without its anchor the entry goes last
    if (QAction* before = PopupItem(popupMenu, QLatin1String(anchor))) popupMenu->insertAction(before, item);
    else popupMenu->addAction(item);
}

// The selection hooks are function pointers that may be unset, which counts as no selection. A
// column without a relation leaves object and list as they were, and the answer is still true.
bool TSchemaToolModule::NavigatorSelection(IKLR_BaseInterface*& object, TKLR_InterfaceList*& list) {
    object = MM_GetCurrentDBNavSelectedObject ? MM_GetCurrentDBNavSelectedObject() : nullptr;
    list = MM_GetCurrentDBNavSelectedList ? MM_GetCurrentDBNavSelectedList() : nullptr;
    if (!object && !list) return false;
    auto relationsOf = [&](IKLR_Column* column) {
        IKLR_Relation* relation = column ? column->GetRelation() : nullptr;
        if (!relation) return;
        object = relation;
        // The relation's own schema is preferred, its current schema is the fallback. With
        // neither, list becomes null while object is still the relation, so callers must expect an
        // object without a list.
        auto* so = Supports<IKLR_SchemaObject>(relation);
        IKLR_Schema* schema = so ? so->GetSchema() : relation->GetCurrentSchema();
        list = schema ? schema->GetRelations() : nullptr;
    };
    // A focused column decides first. Without a focused object the first entry stands for the
    // whole list.
    if (auto* column = Supports<IKLR_Column>(object)) relationsOf(column);
    else if (!object && list && list->Count() > 0 && Supports<IKLR_Column>(list->Get(0))) relationsOf(Supports<IKLR_Column>(list->Get(0)));
    return true;
}

IKLR_DatabaseSession* TSchemaToolModule::CurrentSession() {
    IKLR_Schema* schema = KLR_GetCurrentSchema();
    return schema ? schema->GetSession() : nullptr;
}

void TSchemaToolModule::ShowModal(QDialog* window) {
    // The guard turns null if the window is deleted while the dialog runs, so it is not touched
    // afterwards. A window that is still visible is left alone.
    QPointer<QDialog> guard(window);
    Prompter().ExecDialog(*window);
    if (guard && !guard->isVisible()) guard->deleteLater();
}

QWidget* TSchemaToolModule::MainWindow() const {
    return MainMenu ? MainMenu->window() : nullptr;
}
