// The navigator's popup menus (uNavigatorMenus.h).
#include "uNavigatorMenus.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "uGeneralGUI.h"
#include "fEditSQL.h"
#include "fMessage.h"
#include "fWaitAMoment.h"
#include "uAlgemeen.h"
#include "uDMLBuilders.h"
#include "uDSAMessage.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uNavTreeView.h"
#include "uMainWindowServices.h"
#include "uNavigatorMenuTable.h"
#include "uNavigatorRoutines.h"
#include "uShowObjectEditor.h"
#include "uRecorder.h"

namespace {

// The unit name given to KLR_ASSERT in this part, so a failed check reports the same place
// whichever command raised it.
constexpr const char* kDatabaseNavigatorMenusUnit = "fNavigator";
// Compared with a node's Code when the node has no object. It lets tvstDatabaseGetPopupMenu
// recognise the constraint folder even when the node's list does not report otConstraint.
constexpr int kDatabaseNavigatorMenusConstraintsFolder = 17;

// The item's own hidden mark and the action it follows
const char* kHiddenProperty = "KlrHidden";
// Holds the linked action as a QObject pointer. An item without this property is a handler item, a
// separator or a submenu.
const char* kActionProperty = "KlrAction";
// True when the table gives the item a caption of its own. SyncItem then leaves the text alone
// instead of copying the action's.
const char* kOwnCaptionProperty = "KlrOwnCaption";
// The item writes, and the navigator's source is read-only: it stays off whatever its action says
const char* kWritesProperty = "KlrWrites";
// Set by TurnOffWritingItems and read by SyncItem, so that a later change of the linked action
// cannot enable the item again.
const char* kWritesOffProperty = "KlrWritesOff";

// An unset property converts to a null pointer and qobject_cast passes null through, so items
// without an action give nullptr here.
QAction* LinkedAction(QAction* item) { return qobject_cast<QAction*>(item->property(kActionProperty).value<QObject*>()); }

// An item linked to an action shows while the action is visible and the item not hidden, and is
// enabled as the action is
void SyncItem(QAction* item) {
    QAction* action = LinkedAction(item);
    const bool hidden = item->property(kHiddenProperty).toBool();
    // Without an action there is no enabled state to follow. Only the visibility is set, and
    // whatever a popup handler or TurnOffWritingItems did to the enabled state stays.
    if (!action) {
        item->setVisible(!hidden);
        return;
    }
    // Both conditions must hold. With the action enabled and the item marked off for a read-only
    // source, the result is disabled, however often the action changes.
    item->setEnabled(action->isEnabled() && !item->property(kWritesOffProperty).toBool());
    item->setVisible(action->isVisible() && !hidden);
    if (!item->property(kOwnCaptionProperty).toBool()) item->setText(action->text());
}

// Stores the wish as the item's hidden mark and lets SyncItem work out the result. For a linked
// item true is therefore not enough: its action must be visible too. Null is accepted because
// MenuItem gives null for a name it does not know, so callers pass its result straight in.
void SetItemVisible(QAction* item, bool visible) {
    if (!item) return;
    item->setProperty(kHiddenProperty, !visible);
    SyncItem(item);
}

// A node may have no list; otUnknown then matches none of the kinds the callers test for.
TKLR_ObjectType DatabaseNavigatorMenusListType(TKLR_InterfaceList* list) { return list ? list->ObjectType() : otUnknown; }

// For use in catch blocks and in a destructor, where a second exception would replace the first
// error or end the program. It does nothing when no transaction is open, so it can also follow a
// failure that came after the commit.
void RollbackQuietly(TKLR_Transaction* transaction) {
    try {
        if (transaction && transaction->GetInTransaction()) transaction->Rollback();
    } catch (...) {
        // the error shown is the server's first one
    }
}

// Replaces whatever text the statement held and runs it. It neither starts nor commits a
// transaction; the callers here start one first and decide how it ends.
void RunText(TKLR_Statement* statement, const QString& sql) {
    KStringList lines;
    lines.SetText(sql);
    statement->SetSQL(lines);
    statement->Execute();
}

bool IsInterBaseConnection(TKLR_ConnectionType t) { return t == ctInterBase || t == ctFirebird; }

}  // namespace

TNavigatorMenus::TNavigatorMenus(TfrmDatabaseNavigator& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("Menus"));
}

// ---- building ---------------------------------------------------------------------------------

TNavTreeNode* TNavigatorMenus::FocusedMenuNode() {
    // The popup handlers and the clicks take their node from the focus, not from the mouse
    // position. This works because tvstDatabaseGetPopupMenu focuses the clicked node before its
    // menu is shown. Null means nothing is focused, and callers check for it.
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    // A list change may have reset the node's record since; it is read again from its list
    if (node) m_w.m_treeModel->EnsureInitialized(node);
    // The caller may read the node's Data from here on, but not its folder list: commands that
    // need that call AssignFolderList themselves.
    return node;
}

// One set of slots, made at the first call and shared by all navigator windows. Other units fill
// the slots, so an entry can be empty and is tested before it is called.
TfrmDatabaseNavigator::TMenuSlots& TfrmDatabaseNavigator::MenuSlots() {
    static TMenuSlots menuSlots;
    return menuSlots;
}

// Turns the table into real menus in three steps: gather the actions by name, gather the handlers
// by name, then walk the table and look each item's target up in those maps. The maps are local,
// so whatever must outlive this call is copied into the connections. MenuItem and PopupMenu find
// nothing from the table until this has run.
void TNavigatorMenus::BuildPopupMenus() {
    // These two actions are made here and not by the window, and must exist before the map below
    // copies their pointers.
    m_w.aRecomputeIndexSelectivity = new QAction(QStringLiteral("Recompute Index Selectivity"), &m_w);
    m_w.aRecomputeIndexSelectivity->setObjectName(QStringLiteral("aRecomputeIndexSelectivity"));
    m_w.aCreateSUIDProcedures = new QAction(QStringLiteral("Create SUID Procedures..."), &m_w);
    m_w.aCreateSUIDProcedures->setObjectName(QStringLiteral("aCreateSUIDProcedures"));
    connect(m_w.aRecomputeIndexSelectivity, &QAction::triggered, this, &TNavigatorMenus::aRecomputeIndexSelectivityExecute);
    connect(m_w.aCreateSUIDProcedures, &QAction::triggered, this, &TNavigatorMenus::aCreateSUIDProceduresExecute);
    // The actions the items may carry; the main window's two come from it when it has them
    std::map<QString, QAction*> actions{
        {QStringLiteral("aEdit"), m_w.aEdit},
        {QStringLiteral("aNewObject"), m_w.aNewObject},
        {QStringLiteral("aDrop"), m_w.aDrop},
        {QStringLiteral("aDuplicate"), m_w.aDuplicate},
        {QStringLiteral("aRenameObject"), m_w.aRenameObject},
        {QStringLiteral("aCopyDDL"), m_w.aCopyDDL},
        {QStringLiteral("aExtractDDL"), m_w.aExtractDDL},
        {QStringLiteral("aPrintList"), m_w.aPrintList},
        {QStringLiteral("aShowDescriptionMenu"), m_w.aShowDescriptionMenu},
        {QStringLiteral("aExportData"), m_w.aExportData},
        {QStringLiteral("aExportMultiple"), m_w.aExportMultiple},
        {QStringLiteral("aFindObject"), m_w.aFindObject},
        {QStringLiteral("aRecomputeIndexSelectivity"), m_w.aRecomputeIndexSelectivity},
        {QStringLiteral("aCreateSUIDProcedures"), m_w.aCreateSUIDProcedures},
    };
    // An action the main window cannot supply gets no entry, and the table items that name it are
    // then left out of the menus.
    for (const char* mainAction : {"aSearchSearchDB", "aToolsImportData"})
        if (KLR_MainWindow())
            if (auto* a = MainWindowServices().FindAction(QLatin1String(mainAction))) actions[QLatin1String(mainAction)] = a;
    // The handlers the items may call, by name
    std::map<QString, std::function<void()>> handlers{
        {QStringLiteral("Constraint1Click"), [this] { Constraint1Click(); }},
        {QStringLiteral("Index1Click"), [this] { Index1Click(); }},
        {QStringLiteral("miTableNewTriggerClick"), [this] { miTableNewTriggerClick(); }},
        {QStringLiteral("miBrowsedataTableClick"), [this] { m_w.m_commands->miBrowsedataTableClick(); }},
        {QStringLiteral("Counttablerows1Click"), [this] { m_w.m_commands->Counttablerows1Click(); }},
        {QStringLiteral("DeleteAllRows1Click"), [this] { m_w.m_commands->DeleteAllRows1Click(); }},
        {QStringLiteral("miDMLUpdateClick"), [this] { miDMLUpdateClick(); }},
        {QStringLiteral("miDMLUpdateWhereClick"), [this] { miDMLUpdateWhereClick(false); }},
        {QStringLiteral("miDMLUpdateWhereParametersClick"), [this] { miDMLUpdateWhereClick(true); }},
        {QStringLiteral("miDMLInsertIntoClick"), [this] { miDMLInsertIntoClick(); }},
        {QStringLiteral("miDMLInsertIntoParametersClick"), [this] { miDMLInsertIntoParametersClick(); }},
        {QStringLiteral("miDMLDeleteFromClick"), [this] { miDMLDeleteFromClick(); }},
        {QStringLiteral("miDMLDeleteFromWhereClick"), [this] { miDMLDeleteFromWhereClick(); }},
        {QStringLiteral("miActivateIndexClick"), [this] { miActivateIndexClick(); }},
        {QStringLiteral("miActivateTriggerClick"), [this] { miActivateTriggerClick(); }},
        {QStringLiteral("miDeactiveFKIndexClick"), [] {}},
        {QStringLiteral("miResetGeneratorClick"), [this] { miResetGeneratorClick(); }},
        {QStringLiteral("miResetGeneratorsClick"), [this] { miResetGeneratorsClick(); }},
        {QStringLiteral("miExecuteProcClick"), [this] { miExecuteProcClick(); }},
        {QStringLiteral("miDebugProcedureClick"), [this] { miDebugProcedureClick(); }},
        {QStringLiteral("miRecompileProcedureClick"), [this] { miRecompileRoutineClick(); }},
        {QStringLiteral("miRecompileFunctionClick"), [this] { miRecompileRoutineClick(); }},
        {QStringLiteral("miRecompileAllProceduresClick"), [this] { miRecompileAllProceduresClick(); }},
        {QStringLiteral("miRecompileAllFunctionsClick"), [this] { miRecompileAllFunctionsClick(); }},
        {QStringLiteral("miEnableDisableAllIndicesClick"), [this] { miEnableDisableAllIndicesClick(); }},
        {QStringLiteral("miGenericRefreshListClick"), [this] { m_w.m_commands->miGenericRefreshListClick(m_genericTag); }},
        {QStringLiteral("miGenericListRefreshListClick"), [this] { m_w.m_commands->miGenericRefreshListClick(m_genericListTag); }},
    };
    // Adds one refresh handler for each listed name. They share RefreshListClick and differ in the
    // object type passed to it; a name already in the map is replaced.
    for (const auto& [name, type] : TfrmDatabaseNavigator::RefreshListHandlers()) {
        // A plain copy for the lambda: before C++20 a structured binding cannot be captured.
        const TKLR_ObjectType t = type;
        handlers[QLatin1String(name)] = [this, t] { m_w.m_commands->RefreshListClick(t); };
    }

    // Declared before it is assigned so that the lambda can call itself for submenus. It captures
    // by reference, which holds because it is called only while this function runs.
    std::function<void(QMenu*, const std::vector<TNavMenuItemDef>&, const QString&)> fill;
    // Adds the items of one table level to a menu and calls itself for the children of a submenu.
    // Each item is created according to its kind, then named, marked and synchronised in the
    // common lines after the switch.
    fill = [&](QMenu* menu, const std::vector<TNavMenuItemDef>& items, const QString& menuName) {
        int index = 0;
        for (const TNavMenuItemDef& def : items) {
            // Counted before an item can be skipped, so a made-up name depends on the place in the
            // table and not on which actions exist.
            ++index;
            // An unnamed third item of pmTable becomes "pmTable_3", also when the second one was
            // left out because its action is missing.
            const QString name = def.Name ? QLatin1String(def.Name) : menuName + QStringLiteral("_") + QString::number(index);
            QAction* item = nullptr;
            switch (def.Kind) {
            case ikSeparator:
                item = menu->addSeparator();
                break;
            case ikSubmenu: {
                auto* sub = new QMenu(QLatin1String(def.Caption), menu);
                // The suffix keeps the submenu's object name apart from that of the item that
                // opens it: for miViewNewSubmenu the menu is called miViewNewSubmenuMenu.
                sub->setObjectName(name + QStringLiteral("Menu"));
                // The children are numbered from the item's name, without the suffix, so an
                // unnamed first child of miViewNewSubmenu is "miViewNewSubmenu_1".
                fill(sub, def.Children, name);
                item = menu->addMenu(sub);
                break;
            }
            case ikAction: {
                // Tested with count first, because the index operator would add an empty entry for
                // an unknown name.
                QAction* action = actions.count(QLatin1String(def.Target)) ? actions[QLatin1String(def.Target)] : nullptr;
                // The skip also passes over the registration at the end of the loop, so MenuItem
                // gives null for such a name and code that adjusts items must accept that.
                if (!action) continue;  // an action the main window does not have
                item = menu->addAction(def.Caption ? QLatin1String(def.Caption) : action->text());
                // Copied once. SyncItem follows the action's text, enabled state and visibility,
                // but not a later change of icon.
                item->setIcon(action->icon());
                item->setProperty(kActionProperty, QVariant::fromValue<QObject*>(action));
                item->setProperty(kOwnCaptionProperty, def.Caption != nullptr);
                // The item does not do the work itself; it triggers the action, and
                // QAction::trigger does nothing while the action is disabled.
                connect(item, &QAction::triggered, action, [action] { action->trigger(); });
                // This is what keeps item and action in step: any change of the action's state
                // reaches the item without further calls. The signal comes from the action, not
                // from the item, so the changes SyncItem makes to the item do not start it again.
                connect(action, &QAction::changed, item, [item] { SyncItem(item); });
                break;
            }
            case ikHandler: {
                item = menu->addAction(QLatin1String(def.Caption));
                // An item whose handler name is not in the map is still added to the menu, but a
                // click on it has nothing to call.
                auto h = handlers.find(QLatin1String(def.Target));
                if (h != handlers.end()) {
                    // Copied out of the map, which is gone when this function returns, while the
                    // connection lives on.
                    std::function<void()> call = h->second;
                    connect(item, &QAction::triggered, this, [call] { call(); });
                }
                break;
            }
            }
            item->setObjectName(name);
            // The marks must be set before SyncItem below, which reads them to decide whether the
            // item shows.
            item->setProperty(kHiddenProperty, def.Hidden);
            // Only items marked in the table are remembered here, so this list decides what
            // TurnOffWritingItems can reach. A new table item that changes the source needs the
            // mark.
            if (def.Writes) {
                item->setProperty(kWritesProperty, true);
                m_writingItems.push_back(item);
            }
            SyncItem(item);
            // Only items named in the table can be found through MenuItem. Of two items with the
            // same name the later one would be found, so names must be unique over all menus,
            // submenus included.
            if (def.Name) m_menuItems[name] = item;
        }
    };
    // Menus are built for all servers alike; what a given server lacks is hidden later, in
    // AdjustMenusForServer and in the popup handlers.
    for (const TNavMenuDef& def : KLR_NavigatorMenuTable()) {
        auto* menu = new QMenu(&m_w);
        const QString name = QLatin1String(def.Name);
        menu->setObjectName(name);
        fill(menu, def.Items, name);
        m_menus[name] = menu;
        // Runs at each opening, so captions and states are worked out from the focused node at
        // that moment. Submenus get no such connection; their items are prepared when the top menu
        // opens.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { RunPopupHandler(menu); });
    }
    // The window's own menu is not built from the table; registering it lets PopupMenu find it by
    // name like the others.
    m_menus[QStringLiteral("pmForm")] = m_w.pmForm;
    // The tree asks for its menu; the status bar shows the window's own
    m_w.tvstDatabase->setContextMenuPolicy(Qt::CustomContextMenu);
    // The way of a right click: position to node, node to menu, then popup. Choosing the menu also
    // sets the active schema, the focus and the remembered relation that the menu's commands use
    // later, so this step cannot be skipped when a menu is opened another way.
    connect(m_w.tvstDatabase, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        TNavTreeNode* node = m_w.m_treeModel->NodeOf(m_w.tvstDatabase->indexAt(at));
        QPointer<QMenu> menu;
        try {
            // Making the node's list ready may ask the server
            menu = tvstDatabaseGetPopupMenu(node);
        } catch (const std::exception& e) {
            // The error is shown and no menu opens. It has to be caught here, since an exception
            // must not leave a slot into Qt's event loop.
            TfrmMessage::Execute(e);
            return;
        }
        // A tree view reports the position relative to its viewport, so the viewport does the
        // mapping; mapping from the view itself would be off by the header and frame. popup
        // returns at once and does not wait for a choice.
        if (menu) menu->popup(m_w.tvstDatabase->viewport()->mapToGlobal(at));
    });
    m_w.sbNavigator->setContextMenuPolicy(Qt::CustomContextMenu);
    // A status bar is a plain widget without a viewport, so its own coordinates are mapped.
    connect(m_w.sbNavigator, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_w.pmForm->popup(m_w.sbNavigator->mapToGlobal(at)); });
}

// Two steps for two kinds of item: the property keeps linked items off through later
// synchronising, while the direct call also reaches handler items, for which SyncItem does not
// touch the enabled state. No code in this part clears the property again.
void TNavigatorMenus::TurnOffWritingItems() {
    for (QAction* item : m_writingItems) {
        item->setProperty(kWritesOffProperty, true);
        item->setEnabled(false);
    }
}

// Finds a menu by its object name, pmForm included. An unknown name gives nullptr.
QMenu* TNavigatorMenus::PopupMenu(const QString& name) const {
    auto it = m_menus.find(name);
    return it == m_menus.end() ? nullptr : it->second;
}

// Read from the table and not from the map of built menus, so the names come in the table's order.
QStringList TNavigatorMenus::PopupMenuNames() const {
    QStringList names;
    for (const TNavMenuDef& def : KLR_NavigatorMenuTable()) names << QLatin1String(def.Name);
    return names;
}

// Gives nullptr for items without a name in the table and for items left out because their action
// is missing.
QAction* TNavigatorMenus::MenuItem(const QString& name) const {
    auto it = m_menuItems.find(name);
    return it == m_menuItems.end() ? nullptr : it->second;
}

// Searches depth first: an item, then its submenu, then the next item. An item without a submenu
// ends the recursion through the null test on the first line.
QAction* TNavigatorMenus::MenuItemByCaption(QMenu* menu, const QString& caption) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions()) {
        // Mnemonic marks are removed from the item's text but not from the argument: "&Drop" is
        // found with "Drop", while a search for "&Drop" finds nothing.
        if (QString(a->text()).remove(QLatin1Char('&')) == caption) return a;
        if (QAction* found = MenuItemByCaption(a->menu(), caption)) return found;
    }
    return nullptr;
}

// ---- connect time -----------------------------------------------------------------------------

void TNavigatorMenus::AdjustMenusForServer() {
    // Needs an existing connection and the built menus. It decides what depends on the server
    // alone; what also depends on the chosen object is left to the popup handlers.
    const TKLR_ConnectionType connection = m_w.m_connection->GetConnectionType();
    IKLR_Schema* schema = m_w.GetDefaultSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // Without a schema or its options the answer is no for each type, so the items that depend on
    // it are hidden rather than shown by mistake.
    auto supports = [options](TKLR_ObjectType t) { return options && options->SupportsObjectType(t); };
    const bool procedures = supports(otStoredProcedure);
    // Set on the action and not on an item, so all items linked to it follow through the changed
    // signal.
    m_w.aRecomputeIndexSelectivity->setVisible(IsInterBaseConnection(connection));
    m_w.aCreateSUIDProcedures->setVisible(procedures && (IsInterBaseConnection(connection) || connection == ctMSSQL ||
                                                     connection == ctMySQL || connection == ctNexusDB));
    // Overwrites the hidden mark from the table, so for the items named in this function the
    // server's answer counts and the table's value is only the start.
    SetItemVisible(MenuItem(QStringLiteral("miSchemaRecompileAllProcedures")), procedures);
    SetItemVisible(MenuItem(QStringLiteral("miSchemaRecompileAllFunctions")), supports(otStoredFunction));
    // Hiding the item that opens a submenu takes the whole submenu away, whatever the state of its
    // children.
    SetItemVisible(MenuItem(QStringLiteral("miViewNewSubmenu")), options && options->SupportsGeneralFeature(feTriggersOnViews));
    for (const char* item : {"miTableNewTrigger", "miViewNewTrigger"}) SetItemVisible(MenuItem(QLatin1String(item)), supports(otTrigger));
    // The fallback matters only in that it is neither of the two types tested next: without a
    // schema the generator items stay hidden.
    const TKLR_SchemaType schemaType = schema ? schema->GetSchemaType() : stODBC;
    const bool generators = schemaType == stInterBase || schemaType == stFirebird;
    for (const char* item : {"miResetGenerators", "miSchemaResetAllGenerators", "miResetGenerator"})
        SetItemVisible(MenuItem(QLatin1String(item)), generators);
    // Renaming is asked per object type, since a server may rename tables but not, say, domains.
    // Each item is paired with the type to ask about.
    const std::pair<const char*, TKLR_ObjectType> renames[] = {
        {"miRenameTable", otTable},         {"miRenameView", otView},          {"miRenameFunction", otStoredFunction},
        {"miRenameProcedure", otStoredProcedure}, {"miRenameGenerator", otSequence}, {"miRenameDomain", otDomain},
        {"miRenameAlias", otAlias},         {"miRenameTrigger", otTrigger},    {"miRenameIndex", otIndex},
    };
    for (const auto& [item, type] : renames)
        SetItemVisible(MenuItem(QLatin1String(item)), options && options->SupportsGeneralFeatureForObjectType(type, feRenameObject));
}

// Writes the kind's name into the item texts, as the schema's servers can call the same kind of
// object differently. It needs the default schema and the built menus.
void TNavigatorMenus::CaptionKindMenus() {
    IKLR_Schema* schema = m_w.GetDefaultSchema();
    const QString newText = m_w.Text("text.nav.object.menu.new", QStringLiteral("New %s..."));
    const QString editText = m_w.Text("text.nav.object.menu.edit", QStringLiteral("Edit %s..."));
    const QString dropText = m_w.Text("text.nav.object.menu.drop", QStringLiteral("Drop %s"));
    // The first two names are items of the folder menu, the other three are items of the menu of a
    // single object.
    struct TKind {
        TKLR_ObjectType Type;
        const char *FolderNew, *FolderEdit, *New, *Edit, *Drop;
    };
    const TKind kinds[] = {
        {otDomain, "miNewDomain", "miEditDomains", "miNewDomain2", "miEditDomain", "miDropDomain"},
        {otSequence, "miNewSequence", "miEditSequences", "miNewSequence2", "miEditSequence", "miDropSequence"},
        {otAlias, "miNewAlias", "miEditAliasses", "miNewAlias2", "miEditAlias", "miDropAlias"},
        {otStoredModule, "miNewModule", "miEditModules", "miNewModule2", "miEditModule", "miDropModule"},
        {otExternalFunction, "miNewExternalFunction", "miEditExternalFunctions", "miNewExternalFunction2", "miEditExternalFunction",
         "miDropExternalFunction"},
    };
    // A name that finds no item is passed over, so the list below may hold items that were not
    // built. For an item linked to an action the text lasts only if the table gave it a caption;
    // otherwise SyncItem puts the action's text back at its next change.
    auto caption = [this](const char* item, const QString& text) {
        if (QAction* a = MenuItem(QLatin1String(item))) a->setText(text);
    };
    for (const TKind& k : kinds) {
        // If the kind is named "Domain" and "Domains", the folder menu gets "New Domain..." and
        // "Edit Domains...", and the object menu "New Domain...", "Edit Domain..." and "Drop
        // Domain".
        const QString singular = ObjectTypeToString(k.Type, schema, false);
        const QString plural = ObjectTypeToString(k.Type, schema, true);
        caption(k.FolderNew, TfrmDatabaseNavigator::FormatText(newText, {singular}));
        caption(k.FolderEdit, TfrmDatabaseNavigator::FormatText(editText, {plural}));
        caption(k.New, TfrmDatabaseNavigator::FormatText(newText, {singular}));
        caption(k.Edit, TfrmDatabaseNavigator::FormatText(editText, {singular}));
        caption(k.Drop, TfrmDatabaseNavigator::FormatText(dropText, {singular}));
    }
}

void TNavigatorMenus::InitializeModulePopupMenus() {
    IKLR_Schema* schema = m_w.GetDefaultSchema();
    // For each type the folder's menu, then the menu of one object. A schema has no folder menu
    // here, hence the nullptr, which the loop below skips.
    const std::pair<TKLR_ObjectType, std::pair<const char*, const char*>> pairs[] = {
        {otSchema, {nullptr, "pmSchema"}},          {otDomain, {"pmDomains", "pmDomain"}},
        {otTable, {"pmTables", "pmTable"}},         {otView, {"pmViews", "pmView"}},
        {otIndex, {"pmIndices", "pmIndex"}},        {otSequence, {"pmGenerators", "pmGenerator"}},
        {otStoredProcedure, {"pmProcedures", "pmProcedure"}}, {otStoredFunction, {"pmFunctions", "pmFunction"}},
        {otStoredModule, {"pmModules", "pmModule"}}, {otException, {"pmExceptions", "pmException"}},
        {otTrigger, {"pmTriggers", "pmTrigger"}},
    };
    // Calls one hook for all the pairs in the order listed. The last argument tells the hook
    // whether it is given the folder menu or the object menu.
    auto run = [&](const std::function<void(TKLR_ObjectType, QMenu*, bool)>& hook) {
        for (const auto& [type, names] : pairs) {
            if (names.first) hook(type, PopupMenu(QLatin1String(names.first)), true);
            hook(type, PopupMenu(QLatin1String(names.second)), false);
        }
    };
    // The server module's entries, then the tool modules'; the folder menu first. A module that
    // cannot be loaded adds nothing: the navigator's own items work without it.
    try {
        // The try spans the whole round: when the hook throws for one type, the types after it get
        // no entries from this round, but the round of the tool modules still runs.
        run([schema](TKLR_ObjectType type, QMenu* menu, bool folder) { KLR_GUIInitializeDBNavigatorPopupMenu(schema, type, menu, folder); });
    } catch (const std::exception&) {
    }
    try {
        const TKLR_SchemaType schemaType = schema->GetSchemaType();
        run([schemaType](TKLR_ObjectType type, QMenu* menu, bool folder) {
            MM_InitializeDBnavigatorPopupMenu(schemaType, type, menu, folder);
        });
    } catch (const std::exception&) {
    }
}

// ---- choosing and opening ---------------------------------------------------------------------

QMenu* TNavigatorMenus::tvstDatabaseGetPopupMenu(TNavTreeNode* node) {
    // Whichever menu is chosen, a read-only source keeps its changing commands off
    struct TReadOnlyCommandsOff {
        // A guard whose destructor does the work: it runs at each return below and also when an
        // exception leaves, so always after the code here has enabled Drop or Duplicate. A plain
        // call at the end would miss the early returns.
        TfrmDatabaseNavigator* Navigator;
        ~TReadOnlyCommandsOff() { Navigator->DisableChangingCommands(); }
    } readOnlyOff{&m_w};
    // no node: the window's own menu
    QMenu* result = m_w.pmForm;
    if (!node) return result;
    // the node's schema and list made current, the node focused
    m_w.SetActiveSchemaFromNode(node);
    // Must come before Data.List is read below, and may ask the server, which is why the caller
    // expects exceptions.
    m_w.AssignFolderList(node);
    // The popup handlers and clicks look up the focused node, so the clicked node has to be that
    // one before the menu opens.
    if (m_w.tvstDatabase->FocusedNode() != node) m_w.tvstDatabase->SetFocusedNode(node);
    // Duplicate is turned off for system tables and unique constraints only while their menu
    // shows: every choice starts with it on
    m_w.aDuplicate->setEnabled(true);
    // Either one object or a folder with a list is being asked about. With an object present
    // listType is forced to otUnknown, so all tests of listType below mean a folder.
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    TKLR_InterfaceList* list = node->Data.List;
    const TKLR_ObjectType listType = object ? otUnknown : DatabaseNavigatorMenusListType(list);
    IKLR_BaseInterface* enclosing = m_w.FindOwnerObject(node);
    // a constraint folder
    if (listType == otConstraint || (!object && node->Data.Code == kDatabaseNavigatorMenusConstraintsFolder)) return PopupMenu(QStringLiteral("pmConstraints"));
    // Sets result, the state of Drop and Duplicate, and the relation that the DML and SUID
    // commands work on when they are clicked. A system table gets the same menu with both actions
    // off.
    auto tableMenu = [&](IKLR_Table* table) {
        const bool system = table->GetSystemRelation();
        m_w.aDrop->setEnabled(!system);
        m_w.aDuplicate->setEnabled(!system);
        result = PopupMenu(QStringLiteral("pmTable"));
        m_w.m_popupRelation = table;
    };
    // a table, or a column of one
    if (auto* table = Supports<IKLR_Table>(object)) tableMenu(table);
    // A column, or the folder of columns, counts as its table: the owner is used, and the table's
    // menu opens for it.
    if (listType == otColumn || Supports<IKLR_Column>(object))
        if (auto* table = Supports<IKLR_Table>(enclosing)) tableMenu(table);
    // a view, or a sub-object of one
    if (auto* view = Supports<IKLR_View>(object)) {
        result = PopupMenu(QStringLiteral("pmView"));
        m_w.m_popupRelation = view;
    }
    // Only a first choice for what lies under a view. Its column folder has no menu of its own and
    // keeps pmView, while its trigger folder is changed to pmTriggers by the list below.
    if (auto* view = Supports<IKLR_View>(enclosing)) {
        result = PopupMenu(QStringLiteral("pmView"));
        m_w.aDrop->setEnabled(true);
        m_w.m_popupRelation = view;
    }
    // an index, or a folder of indices
    if (Supports<IKLR_Index>(object)) result = PopupMenu(QStringLiteral("pmIndex"));
    if (listType == otIndex) {
        // A new index needs a table to belong to. The folder inside a table has one as its owner;
        // a folder without an owning table shows the same menu with the item off.
        if (QAction* item = MenuItem(QStringLiteral("miNewIndex"))) item->setEnabled(Supports<IKLR_Table>(enclosing) != nullptr);
        result = PopupMenu(QStringLiteral("pmIndices"));
    }
    // the folder menu of the list's kind
    struct TKindMenu {
        TKLR_ObjectType Type;
        const char* Menu;
    };
    // A kind that is missing here is no error: its folder keeps the menu chosen above. The last
    // two kinds share one menu, so that menu alone does not tell the kind.
    static const TKindMenu listMenus[] = {
        {otDatabaseTrigger, "pmDBTriggers"}, {otDatabaseDotNetAssembly, "pmDBAssemblies"}, {otDatabaseSchema, "pmDBSchemas"},
        {otTable, "pmTables"},               {otStoredProcedure, "pmProcedures"},          {otStoredFunction, "pmFunctions"},
        {otStoredModule, "pmModules"},       {otView, "pmViews"},                          {otTrigger, "pmTriggers"},
        {otException, "pmExceptions"},       {otRule, "pmRules"},                          {otDefault, "pmDefaults"},
        {otRole, "pmRoles"},                 {otGroup, "pmGroups"},                        {otUser, "pmUsers"},
        {otSequence, "pmGenerators"},        {otAlias, "pmAliasses"},                      {otLibrary, "pmLibraries"},
        {otDomain, "pmDomains"},             {otExternalFunction, "pmUDFs"},               {otJavaSource, "pmJavaSources"},
        {otXMLSchemaCollection, "pmGenericList"}, {otDirectory, "pmGenericList"},
    };
    if (!object && list) {
        for (const TKindMenu& k : listMenus) {
            if (k.Type != listType) continue;
            // A trigger may belong to a view as well as to a table, hence the wider test than the
            // one for a new index.
            if (k.Type == otTrigger)
                if (QAction* item = MenuItem(QStringLiteral("miNewTrigger"))) item->setEnabled(Supports<IKLR_Relation>(enclosing) != nullptr);
            // Remembers which of the kinds sharing pmGenericList was chosen; the refresh item
            // passes this number on when it is clicked.
            if (k.Type == otXMLSchemaCollection || k.Type == otDirectory) m_genericListTag = int(listType);
            result = PopupMenu(QLatin1String(k.Menu));
            break;
        }
        return result;
    }
    // Neither object nor list, so there is nothing more to look at and the choice made so far
    // stands.
    if (!object) return result;
    // The first interface that matches wins, so the order matters for an object that supports more
    // than one of them. Keep a more special kind before the general one when adding to the chain.
    QMenu* objectMenu = nullptr;
    if (Supports<IKLR_DatabaseTrigger>(object)) objectMenu = PopupMenu(QStringLiteral("pmDBTrigger"));
    else if (Supports<IKLR_DatabaseSchema>(object)) objectMenu = PopupMenu(QStringLiteral("pmDBSchema"));
    else if (Supports<IKLR_Schema>(object)) objectMenu = PopupMenu(QStringLiteral("pmSchema"));
    else if (Supports<IKLR_Domain>(object)) objectMenu = PopupMenu(QStringLiteral("pmDomain"));
    else if (Supports<IKLR_Sequence>(object)) objectMenu = PopupMenu(QStringLiteral("pmGenerator"));
    else if (Supports<IKLR_Constraint>(object)) objectMenu = PopupMenu(QStringLiteral("pmConstraint"));
    else if (Supports<IKLR_StoredProcedure>(object)) objectMenu = PopupMenu(QStringLiteral("pmProcedure"));
    else if (Supports<IKLR_StoredFunction>(object)) objectMenu = PopupMenu(QStringLiteral("pmFunction"));
    else if (Supports<IKLR_StoredModule>(object) || Supports<IKLR_StoredModuleSection>(object)) objectMenu = PopupMenu(QStringLiteral("pmModule"));
    else if (Supports<IKLR_Trigger>(object)) objectMenu = PopupMenu(QStringLiteral("pmTrigger"));
    else if (Supports<IKLR_ExternalFunction>(object)) objectMenu = PopupMenu(QStringLiteral("pmUDF"));
    else if (Supports<IKLR_Exception>(object)) objectMenu = PopupMenu(QStringLiteral("pmException"));
    else if (Supports<IKLR_Default>(object)) objectMenu = PopupMenu(QStringLiteral("pmDefault"));
    else if (Supports<IKLR_Rule>(object)) objectMenu = PopupMenu(QStringLiteral("pmRule"));
    else if (Supports<IKLR_Alias>(object)) objectMenu = PopupMenu(QStringLiteral("pmAlias"));
    else if (Supports<IKLR_Library>(object)) objectMenu = PopupMenu(QStringLiteral("pmLibrary"));
    else if (Supports<IKLR_JavaSource>(object)) objectMenu = PopupMenu(QStringLiteral("pmJavaSource"));
    else if (object->GetObjectType() == otXMLSchemaCollection || object->GetObjectType() == otDirectory) {
        // Keeps the low seven bits, so a type comes back unchanged from this tag only between 1
        // and 127: 5 stays 5, while 130 would turn into 2. pmGenericPopup relies on it being above
        // zero.
        m_genericTag = int(object->GetObjectType()) & 0x7F;
        objectMenu = PopupMenu(QStringLiteral("pmGeneric"));
    } else if (Supports<IKLR_Role>(object)) objectMenu = PopupMenu(QStringLiteral("pmRole"));
    else if (Supports<IKLR_Group>(object)) objectMenu = PopupMenu(QStringLiteral("pmGroup"));
    else if (Supports<IKLR_User>(object)) objectMenu = PopupMenu(QStringLiteral("pmUser"));
    // Tables, views, indices and columns are not in the chain, so they fall back to the menu
    // chosen earlier; a trigger under a view, for which pmView was chosen at first, ends with
    // pmTrigger here.
    return objectMenu ? objectMenu : result;
}

// Called just before a menu shows and finds the handler by the menu's object name. A new menu that
// needs preparing must be added here under its table name; one without a branch goes straight to
// the last line.
void TNavigatorMenus::RunPopupHandler(QMenu* menu) {
    if (!menu) return;
    const QString name = menu->objectName();
    if (name == QLatin1String("pmIndex")) pmIndexPopup();
    else if (name == QLatin1String("pmTrigger")) pmTriggerPopup();
    else if (name == QLatin1String("pmIndices")) pmIndicesPopup();
    else if (name == QLatin1String("pmTriggers") || name == QLatin1String("pmDBAssemblies")) pmTriggersPopup();
    else if (name == QLatin1String("pmProcedure") || name == QLatin1String("pmModule")) pmProcedurePopup();
    else if (name == QLatin1String("pmConstraints")) pmConstraintsPopup();
    else if (name == QLatin1String("pmConstraint")) pmConstraintPopup();
    else if (name == QLatin1String("pmGeneric")) pmGenericPopup();
    else if (name == QLatin1String("pmGenerator")) pmGeneratorPopup();
    else if (menu == m_w.pmForm) m_w.pmFormPopup();
    // Has to come last: several handlers above enable items from the object's state and know
    // nothing of a read-only source.
    m_w.m_commands->DisableChangingCommands();
}

void TNavigatorMenus::pmIndexPopup() {
    QAction* item = MenuItem(QStringLiteral("miActivateIndex"));
    TNavTreeNode* node = FocusedMenuNode();
    auto* index = node ? Supports<IKLR_Index>(node->Data.SchemaObject) : nullptr;
    // With no item or no index the menu is left as it was.
    if (!item || !index) return;
    // The caption names what a click will do, not the present state: for an active index IX_A the
    // fallback reads "Deactivate Index IX_A".
    const char* key = index->GetActive() ? "text.nav.object.menu.index.deactivate" : "text.nav.object.menu.index.activate";
    const QString fallback = index->GetActive() ? QStringLiteral("Deactivate Index %s") : QStringLiteral("Activate Index %s");
    item->setText(TfrmDatabaseNavigator::FormatText(m_w.Text(key, fallback), {index->GetName()}));
    auto* activatable = Supports<IKLR_Activatable>(index);
    // Two conditions: the object can be switched in principle, and its status may be changed now.
    item->setEnabled(activatable && activatable->CanChangeActiveStatus());
    const TKLR_ConnectionType t = m_w.m_connection->GetConnectionType();
    // Set at each opening, and on both outcomes, so the table's hidden mark plays no part once the
    // menu has opened for an index.
    SetItemVisible(item, t == ctInterBase || t == ctFirebird || t == ctOracle);
}

void TNavigatorMenus::pmTriggerPopup() {
    QAction* item = MenuItem(QStringLiteral("miActivateTrigger"));
    TNavTreeNode* node = FocusedMenuNode();
    if (!item || !node) return;
    auto* activatable = Supports<IKLR_Activatable>(node->Data.SchemaObject);
    if (!activatable) {
        // Nothing shows the item again in this window
        SetItemVisible(item, false);
        return;
    }
    // Read once, so that the text key and the fallback text cannot disagree.
    const bool active = activatable->GetActive();
    const char* key = active ? "text.nav.object.menu.trigger.deactivate" : "text.nav.object.menu.trigger.activate";
    const QString fallback = active ? QStringLiteral("Deactivate Trigger %s") : QStringLiteral("Activate Trigger %s");
    item->setText(TfrmDatabaseNavigator::FormatText(m_w.Text(key, fallback), {node->Data.SchemaObject->GetName()}));
    item->setEnabled(activatable->CanChangeActiveStatus());
}

// Offers switching all indices on the same three connection types as the item for a single index.
void TNavigatorMenus::pmIndicesPopup() {
    const TKLR_ConnectionType t = m_w.m_connection->GetConnectionType();
    SetItemVisible(MenuItem(QStringLiteral("miIndicesActivateAll")), t == ctInterBase || t == ctFirebird || t == ctOracle);
}

void TNavigatorMenus::pmTriggersPopup() {
    // The same list as for indices, with SQL Server added, because its triggers can be switched
    // too.
    const TKLR_ConnectionType t = m_w.m_connection->GetConnectionType();
    SetItemVisible(MenuItem(QStringLiteral("miTriggersActivateAll")),
                   t == ctInterBase || t == ctFirebird || t == ctMSSQL || t == ctOracle);
}

void TNavigatorMenus::pmProcedurePopup() {
    // Serves both pmProcedure and pmModule. The item itself is looked up by name, whichever of the
    // two menus is opening.
    const TKLR_ConnectionType t = m_w.m_connection->GetConnectionType();
    SetItemVisible(MenuItem(QStringLiteral("miDebugProcedure")), t == ctInterBase || t == ctFirebird);
}

void TNavigatorMenus::pmConstraintsPopup() {
    TNavTreeNode* node = FocusedMenuNode();
    // The folder's owner must be a table; without a focused node the item is turned off as well.
    if (QAction* item = MenuItem(QStringLiteral("miNewConstraint")))
        item->setEnabled(node && Supports<IKLR_Table>(m_w.FindOwnerObject(node)) != nullptr);
}

void TNavigatorMenus::pmConstraintPopup() {
    // Hidden again at each opening, whatever was set before. Its handler in BuildPopupMenus is
    // empty.
    SetItemVisible(MenuItem(QStringLiteral("miDeactiveFKIndex")), false);
    TNavTreeNode* node = FocusedMenuNode();
    IKLR_BaseInterface* object = node ? node->Data.SchemaObject : nullptr;
    // A primary key is a unique constraint as well
    m_w.aDuplicate->setEnabled(!Supports<IKLR_UniqueConstraint>(object));
}

void TNavigatorMenus::pmGenericPopup() {
    // The tag is set when tvstDatabaseGetPopupMenu chooses this menu, so that choice must come
    // before the popup. Zero or less would mean a caption for no type.
    KLR_ASSERT(m_genericTag > 0, kDatabaseNavigatorMenusUnit, QStringLiteral("The generic menu has no object type"));
    if (QAction* item = MenuItem(QStringLiteral("miGenericDrop")))
        item->setText(TfrmDatabaseNavigator::FormatText(m_w.Text("text.nav.object.menu.drop", QStringLiteral("Drop %s")),
                                 {ObjectTypeToString(TKLR_ObjectType(m_genericTag), m_w.GetDefaultSchema(), false)}));
}

// Puts the value into the item's text. It is read each time the menu opens, so 42 shows as
// "Current Value: 42" and the next opening asks afresh. A failure must not keep the menu from
// opening, hence the catch around the read alone.
void TNavigatorMenus::pmGeneratorPopup() {
    QAction* item = MenuItem(QStringLiteral("miCurrentValue"));
    TNavTreeNode* node = FocusedMenuNode();
    auto* sequence = node ? Supports<IKLR_Sequence>(node->Data.SchemaObject) : nullptr;
    if (!item || !sequence) return;
    QString value;
    try {
        value = QString::number(sequence->GetCurrentValue());
    } catch (const std::exception&) {
        // a value the server would not give shows as unknown
        value = QStringLiteral("?");
    }
    item->setText(TfrmDatabaseNavigator::FormatText(m_w.Text("text.nav.object.sequence.show_current_value", QStringLiteral("Current Value: %s")), {value}));
}

// ---- one index, one trigger -------------------------------------------------------------------

void TNavigatorMenus::miActivateIndexClick() {
    TNavTreeNode* node = FocusedMenuNode();
    // The wait window is asked for here, as activating an index can mean building it again; the
    // trigger command below goes without.
    if (auto* index = node ? Supports<IKLR_Index>(node->Data.SchemaObject) : nullptr)
        ToggleActive(index, &IKLR_Schema::GetIndices, true);
}

void TNavigatorMenus::miActivateTriggerClick() {
    TNavTreeNode* node = FocusedMenuNode();
    if (auto* trigger = node ? Supports<IKLR_Trigger>(node->Data.SchemaObject) : nullptr)
        ToggleActive(trigger, &IKLR_Schema::GetTriggers, false);
}

// Switches one object on or off: run the SQL, commit, then bring the object and its list up to
// date. The list argument is a pointer to the schema's getter, which lets indices and triggers
// share this code. An object that cannot be switched is passed over silently.
void TNavigatorMenus::ToggleActive(IKLR_SchemaObject* object, TKLR_InterfaceList* (IKLR_Schema::*list)(), bool waitWindow) {
    auto* activatable = Supports<IKLR_Activatable>(object);
    if (!activatable) return;
    // Hides the wait window on each way out, and hides it only if it was shown here.
    struct TWait {
        bool Shown;
        explicit TWait(bool show) : Shown(show) {
            if (Shown) TfrmWaitAMoment::ShowForm();
        }
        ~TWait() {
            if (Shown) TfrmWaitAMoment::HideForm();
        }
    } wait(waitWindow);
    // Kept in a variable because the flag is needed twice, to choose the statement and, after the
    // commit, to set the opposite.
    const bool active = activatable->GetActive();
    const QString sql = active ? activatable->GetDeactivateSQL() : activatable->GetActivateSQL();
    TScreenWaitScope cursor;
    try {
        m_w.m_transaction->StartTransaction();
        RunText(GetStatement(), sql);
        m_w.m_transaction->Commit();
        // Only after the commit: if the server refuses, the exception skips these lines and the
        // object keeps the state it had. The same order keeps failed statements out of the
        // recorder.
        activatable->SetActive(!active);
        if (IKLR_Schema* schema = object->GetSchema()) (schema->*list)()->ModifyItem(object, object);
        if (RecorderManager()) RecorderManager()->RecordStatement(m_w.m_connection.get(), sql, stDDL);
    } catch (const std::exception& e) {
        RollbackQuietly(m_w.m_transaction.get());
        TfrmMessage::Execute(e);
    }
}

void TNavigatorMenus::miEnableDisableAllIndicesClick() {
    TNavTreeNode* node = FocusedMenuNode();
    if (!node) return;
    // The folder's list may not have been assigned yet, so this must come before it is read.
    m_w.AssignFolderList(node);
    TKLR_InterfaceList* list = node->Data.List;
    // An empty list ends here, which also makes reading the first entry below valid.
    if (!list || list->Count() == 0) return;
    auto* first = Supports<IKLR_SchemaObject>(list->Get(0));
    // All entries are taken to belong to the first one's schema; the active schema stands in when
    // that entry has none.
    IKLR_Schema* schema = first && first->GetSchema() ? first->GetSchema() : m_w.GetActiveSchema();
    ActivateDeactivateAll(schema, list, GetStatement(), m_w.m_transaction.get());
    m_w.tvstDatabase->viewport()->update();
}

// ---- new sub-objects of a relation ------------------------------------------------------------

void TNavigatorMenus::NewSubObjectOfMenuRelation(TKLR_ObjectType type, bool tablesOnly) {
    if (m_w.m_commands->RefusedOnReadOnlySource()) return;
    TNavTreeNode* node = FocusedMenuNode();
    if (!node) return;
    // With tablesOnly a view does not count, so for a constraint or index a node under a view
    // leads to no editor.
    auto relationOf = [tablesOnly](IKLR_BaseInterface* object) -> IKLR_Relation* {
        if (tablesOnly) return Supports<IKLR_Table>(object);
        return Supports<IKLR_Relation>(object);
    };
    // The node itself is tried first, then its owner: on a table the table is used, on one of its
    // columns the owning table. When neither fits, nothing opens.
    IKLR_Relation* relation = relationOf(node->Data.SchemaObject);
    if (!relation) relation = relationOf(m_w.FindOwnerObject(node));
    if (!relation) return;
    TObjectEditorRequest request = m_w.m_commands->EditorRequest(type, TEditorOpen::New);
    request.Focus.Relation = relation;
    KLR_ShowObjectEditor(request);
}

void TNavigatorMenus::Constraint1Click() { NewSubObjectOfMenuRelation(otConstraint, true); }

void TNavigatorMenus::Index1Click() { NewSubObjectOfMenuRelation(otIndex, true); }

// Triggers pass false, so views are accepted too; the two commands above insist on a table.
void TNavigatorMenus::miTableNewTriggerClick() { NewSubObjectOfMenuRelation(otTrigger, false); }

// ---- index selectivity ------------------------------------------------------------------------

void TNavigatorMenus::aRecomputeIndexSelectivityExecute() {
    TNavTreeNode* node = FocusedMenuNode();
    if (!node) return;
    // 1.
    m_w.SetActiveSchemaFromNode(node);
    // Before Data.List is read, as the list decides below what is recomputed.
    m_w.AssignFolderList(node);
    IKLR_Schema* schema = m_w.GetActiveSchema();
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    // There are three possible targets: a schema node takes all its user indices, an index folder
    // inside a table takes that table's, and an index folder without a table takes the names in
    // its list.
    TKLR_InterfaceList* list = object ? nullptr : node->Data.List;
    IKLR_Table* table = nullptr;
    TKLR_InterfaceList* listTarget = nullptr;
    const bool schemaTarget = Supports<IKLR_Schema>(object) != nullptr;
    if (!schemaTarget) {
        // Any other node, a single table or index included, does nothing and asks nothing.
        if (DatabaseNavigatorMenusListType(list) != otIndex) return;
        table = Supports<IKLR_Table>(m_w.FindOwnerObject(node));
        if (!table) listTarget = list;
    }
    if (!schema) return;
    // 2.
    if (Prompter().MessageDlg(QStringLiteral("Recomputed selectivity of all indices?\r\n(this might take a while)"), mtConfirmation,
                              mbYesNoCancel, &m_w) != mrYes)
        return;
    // 3. - 7. the commit, the cursor and the wait window on every path
    struct TEnd {
        // Its destructor closes the work on each path. It commits also after Cancel, so the
        // indices already done keep their new statistics. Nothing may escape from it, because a
        // throwing destructor ends the program; a failed commit is rolled back quietly.
        TKLR_Transaction* t;
        ~TEnd() {
            TfrmWaitAMoment::HideForm();
            try {
                if (t->GetInTransaction()) t->Commit();
            } catch (...) {
                RollbackQuietly(t);
            }
            EndWaitCursor();
        }
    };
    // Started before the cursor is set and before the guard exists: if this throws, there is no
    // wait cursor to take back and nothing to commit.
    m_w.m_transaction->StartTransaction();
    StartWaitCursor();
    TEnd end{m_w.m_transaction.get()};
    try {
        // 4.
        QStringList names;
        // The names are gathered first, from the list or the system tables, so that their number
        // is known for the progress window.
        if (listTarget) {
            for (int i = 0; i < listTarget->Count(); ++i) names << listTarget->Get(i)->GetName();
        } else {
            QString sql = QStringLiteral("select rdb$index_name from RDB$INDICES where rdb$system_flag is null or rdb$system_flag = 0");
            if (table) {
                // A quote inside the name is doubled for the SQL literal: a table MY'TAB is
                // searched for as 'MY''TAB'.
                QString literal = table->GetName();
                literal.replace(QLatin1Char('\''), QStringLiteral("''"));
                sql = QStringLiteral("select rdb$index_name from rdb$indices where (rdb$system_flag is null or rdb$system_flag = 0) "
                                     "and rdb$relation_name = '") +
                      literal + QLatin1Char('\'');
            }
            KStringList lines;
            lines.SetText(sql);
            m_w.m_dataset->SetSQL(lines);
            m_w.m_dataset->Open();
            while (!m_w.m_dataset->GetEof()) {
                // The system tables give names padded with blanks; left in, the blanks would
                // become part of the delimited name and the index would not be found.
                names << m_w.m_dataset->GetFieldAsStringByName(QStringLiteral("rdb$index_name")).trimmed();
                m_w.m_dataset->Next();
            }
            // Closed before the statements run on the same transaction.
            m_w.m_dataset->Close();
        }
        // 5.
        TfrmWaitAMoment::ShowForm(m_w.Text("text.general.gui.dlg.pleasewait", QStringLiteral("Please wait...")),
                                  QStringLiteral("Computing Index Selectivity..."), true, int(names.size()));
        TfrmWaitAMoment::EnableCancel();
        // 6. a failing index is skipped; Cancel stops after the current one
        TKLR_Statement* statement = GetStatement();
        for (const QString& name : names) {
            ShowStatusMessage(QStringLiteral("Recomputing statistics for index '%1'").arg(name), 1);
            try {
                // Its own try for each index, so one failure costs one index and the loop goes on
                // in the same transaction.
                RunText(statement, QStringLiteral("set statistics index ") + schema->GetObjectDelimitedName(name, false));
            } catch (const std::exception&) {
                // an index that cannot be recomputed (dropped meanwhile, say) does not stop the others
            }
            // Also counted for an index that failed, so that the bar reaches its end.
            TfrmWaitAMoment::ProgressTick();
            if (TfrmWaitAMoment::CancelRequested()) break;
        }
    } catch (const std::exception& e) {
        // Reading may have stopped halfway and left the dataset open. A second error while closing
        // it is dropped, so the first one is shown.
        try {
            if (m_w.m_dataset->GetActive()) m_w.m_dataset->Close();
        } catch (...) {
        }
        // Taken away before the message, which must not appear beneath it. The guard calls
        // HideForm once more afterwards.
        TfrmWaitAMoment::HideForm();
        TfrmMessage::Execute(e);
    }
}

// ---- sequences --------------------------------------------------------------------------------

void TNavigatorMenus::miResetGeneratorClick() {
    // Sets the sequence to 0 by changing the object, letting it write its own statement for the
    // change, and running that on the server. The object is therefore ahead of the server for a
    // moment and has to be put back when anything fails.
    TNavTreeNode* node = FocusedMenuNode();
    auto* sequence = node ? Supports<IKLR_Sequence>(node->Data.SchemaObject) : nullptr;
    auto* extractable = Supports<IKLR_DDLExtractable>(sequence);
    if (!sequence || !extractable) return;
    const QString question = TfrmDatabaseNavigator::FormatText(m_w.Text("text.nav.object.sequence.confirm_reset", QStringLiteral("Reset %s to 0?")), {sequence->GetName()});
    if (DSAIdentsMessageDlg(question, mtConfirmation, mbYesNoCancel, 0, QStringLiteral("navigator.resetsequence"), mrYes, &m_w) != mrYes)
        return;
    // what the sequence had goes back when the server refuses
    int64_t before = 0;
    bool wasClean = true;
    TScreenWaitScope cursor;
    try {
        // Both are read before the change below, since setting the value would hide them.
        before = sequence->GetCurrentValue();
        wasClean = sequence->IsClean();
        sequence->SetCurrentValue(0);
        // Only the modified parts are asked for, so the value has to be set on the object first;
        // the first entry of the list is the statement that is run.
        TDDLList* ddl = extractable->ExtractDDL({meoModified});
        // Thrown into the handler below, so that the object gets its old value back in this case
        // as well.
        if (!ddl || ddl->Count() == 0) throw Exception(QStringLiteral("The sequence gives no statement to reset it."));
        const QString sql = ddl->Get(0)->SQL;
        m_w.m_transaction->StartTransaction();
        RunText(GetStatement(), sql);
        m_w.m_transaction->Commit();
        // Only after the commit: the value on the object now matches the server, so the change no
        // longer counts as pending.
        sequence->Loaded();
        if (IKLR_Schema* schema = sequence->GetSchema()) schema->GetSequences()->ModifyItem(sequence, sequence);
        if (RecorderManager()) RecorderManager()->RecordStatement(m_w.m_connection.get(), sql, stDDL);
        m_w.tvstDatabase->viewport()->update();
    } catch (const std::exception& e) {
        RollbackQuietly(m_w.m_transaction.get());
        try {
            // The old value is set between Loading and Loaded, so putting it back does not count
            // as an edit. If the object had unsaved changes before, Changed marks it again.
            sequence->Loading();
            sequence->SetCurrentValue(before);
            sequence->Loaded();
            if (!wasClean) sequence->Changed();
        } catch (...) {
        }
        TfrmMessage::Execute(e);
    }
}

void TNavigatorMenus::miResetGeneratorsClick() { RunOnNodeSchema(ResetAllSequences, "No active schema to reset the sequences of"); }

// ---- routines ---------------------------------------------------------------------------------

void TNavigatorMenus::miExecuteProcClick() {
    TNavTreeNode* node = FocusedMenuNode();
    IKLR_BaseInterface* object = node ? node->Data.SchemaObject : nullptr;
    // The object's kind decides which slot is called. A slot that no unit has filled makes the
    // command do nothing.
    if (auto* procedure = Supports<IKLR_StoredProcedure>(object)) {
        if (TfrmDatabaseNavigator::MenuSlots().ExecuteProcedure) TfrmDatabaseNavigator::MenuSlots().ExecuteProcedure(&m_w, procedure, m_w.GetSchemaList(), procedure->GetSchema());
    } else if (auto* function = Supports<IKLR_StoredFunction>(object)) {
        if (TfrmDatabaseNavigator::MenuSlots().ExecuteFunction) TfrmDatabaseNavigator::MenuSlots().ExecuteFunction(&m_w, function, m_w.GetSchemaList(), function->GetSchema());
    }
}

void TNavigatorMenus::miDebugProcedureClick() {
    TNavTreeNode* node = FocusedMenuNode();
    if (!node) return;
    m_w.SetActiveSchemaFromNode(node);
    KLR_ASSERT(m_w.GetActiveSchema() != nullptr, kDatabaseNavigatorMenusUnit, QStringLiteral("No active schema to debug in"));
    // Only a procedure is debugged; on a module, whose menu shares the popup handler, this finds
    // none and ends.
    if (auto* procedure = Supports<IKLR_StoredProcedure>(node->Data.SchemaObject))
        if (TfrmDatabaseNavigator::MenuSlots().DebugProcedure) TfrmDatabaseNavigator::MenuSlots().DebugProcedure(&m_w, procedure, m_w.GetActiveSchema());
}

void TNavigatorMenus::miRecompileRoutineClick() {
    TNavTreeNode* node = FocusedMenuNode();
    // Serves the items for procedures and for functions alike; the object decides which routine
    // runs. For anything else it returns before the repaint.
    IKLR_BaseInterface* object = node ? node->Data.SchemaObject : nullptr;
    if (auto* procedure = Supports<IKLR_StoredProcedure>(object)) RecompileProcedure(procedure, GetStatement(), m_w.m_transaction.get());
    else if (auto* function = Supports<IKLR_StoredFunction>(object)) RecompileFunction(function, GetStatement(), m_w.m_transaction.get());
    else return;
    m_w.tvstDatabase->viewport()->update();
}

void TNavigatorMenus::miRecompileAllProceduresClick() {
    RunOnNodeSchema(RecompileAllProcedures, "No active schema to re-compile the procedures of");
}

void TNavigatorMenus::miRecompileAllFunctionsClick() {
    RunOnNodeSchema(RecompileAllFunctions, "No active schema to re-compile the functions of");
}

// The frame shared by the commands that work on a whole schema: make the focused node's schema
// active, check it, run the batch with the shared statement and transaction, repaint. The batch is
// a plain function pointer, so a new one needs this exact signature.
void TNavigatorMenus::RunOnNodeSchema(void (*batch)(IKLR_Schema*, TKLR_Statement*, TKLR_Transaction*), const char* noSchema) {
    TNavTreeNode* node = FocusedMenuNode();
    if (!node) return;
    m_w.SetActiveSchemaFromNode(node);
    KLR_ASSERT(m_w.GetActiveSchema() != nullptr, kDatabaseNavigatorMenusUnit, QLatin1String(noSchema));
    batch(m_w.GetActiveSchema(), GetStatement(), m_w.m_transaction.get());
    m_w.tvstDatabase->viewport()->update();
}

void TNavigatorMenus::aCreateSUIDProceduresExecute() {
    // Without a focused node the active schema stays what it was; the check below then decides
    // whether there is one.
    if (TNavTreeNode* node = FocusedMenuNode()) m_w.SetActiveSchemaFromNode(node);
    KLR_ASSERT(m_w.GetActiveSchema() != nullptr, kDatabaseNavigatorMenusUnit, QStringLiteral("No active schema for the SUID procedures"));
    // The table editor's unit fills the slot of the SUID-procedures window
    if (!m_w.m_popupRelation || !TfrmDatabaseNavigator::MenuSlots().CreateSUIDProcs) return;
    // The slot may give back no window, and then there is nothing to own or to add to the main
    // window.
    if (QWidget* window = TfrmDatabaseNavigator::MenuSlots().CreateSUIDProcs(&m_w, m_w.GetActiveSchema(), m_w.m_popupRelation)) {
        m_w.InsertOwnedWindow(window);
        MainWindowServices().AddMDIChild(window);
    }
}

// ---- the DML skeletons ------------------------------------------------------------------------

QString TNavigatorMenus::BuildKeyWhere(bool withParameters) { return ::BuildKeyWhere(DMLRelationOf(m_w.m_popupRelation), withParameters); }

// Like the commands after it, works on the relation remembered when the table's or view's menu was
// chosen, not on the focused node. On a column that is the owning table.
void TNavigatorMenus::miDMLUpdateClick() {
    if (m_w.m_popupRelation) OpenInSQLEditor(BuildUpdate(DMLRelationOf(m_w.m_popupRelation)));
}

// Both menu items come here; the flag from the handler map is handed on to the builder.
void TNavigatorMenus::miDMLUpdateWhereClick(bool withParameters) {
    if (m_w.m_popupRelation) OpenInSQLEditor(BuildUpdateWhere(DMLRelationOf(m_w.m_popupRelation), withParameters));
}

void TNavigatorMenus::miDMLInsertIntoClick() {
    if (m_w.m_popupRelation) OpenInSQLEditor(BuildInsert(DMLRelationOf(m_w.m_popupRelation), false));
}

void TNavigatorMenus::miDMLInsertIntoParametersClick() {
    if (m_w.m_popupRelation) OpenInSQLEditor(BuildInsert(DMLRelationOf(m_w.m_popupRelation), true));
}

// Builds the text without a condition; the next command is the one with a where clause.
void TNavigatorMenus::miDMLDeleteFromClick() {
    if (m_w.m_popupRelation) OpenInSQLEditor(BuildDelete(DMLRelationOf(m_w.m_popupRelation)));
}

void TNavigatorMenus::miDMLDeleteFromWhereClick() {
    if (m_w.m_popupRelation) OpenInSQLEditor(BuildDeleteWhere(DMLRelationOf(m_w.m_popupRelation)));
}

// All the DML commands end here, so how the editor opens is decided in one place. The window
// registers the editor as its own when one is given back.
void TNavigatorMenus::OpenInSQLEditor(const QString& text) {
    TSQLEditorRequest request = KLR_SQLEditorRequest(TSQLEditorOpening::Statement, &m_w, m_w.m_connection.get());
    request.Lines.SetText(text);
    // Not run at once; the editor follows its own rule for cloning the connection
    if (TfrmEditSQL* editor = KLR_ShowSQLEditor(request)) m_w.InsertOwnedWindow(editor);
}

// Makes the statement at the first use and keeps it for the commands that follow. The window owns
// it, so callers must not delete it, and as it is shared, each caller sets its own text before
// running it.
TKLR_Statement* TNavigatorMenus::GetStatement() {
    if (!m_w.m_statement) {
        m_w.m_statement.reset(KLR_GetStatement(m_w.m_connection.get(), QStringLiteral("fNavigator")));
        // Bound once, when the statement is made, so all that runs through it belongs to the
        // window's transaction, the one the commands start, commit and roll back.
        m_w.m_statement->SetTransaction(m_w.m_transaction.get());
    }
    return m_w.m_statement.get();
}
