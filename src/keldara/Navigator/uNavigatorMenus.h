// The database navigator's popup menus, a part the navigator owns, and the actions only they
// offer. The menus are built once from one table: each item carries one of the window's actions
// (its enabled and visible state follow the action's, its caption is the item's own or the
// action's) or a handler by name, or is a separator or a submenu. Which menu a node gets is
// decided in tvstDatabaseGetPopupMenu; each menu's opening handler recomputes its captions,
// enabling and visibility. On a read-only source the items that write stay off. The per-kind
// actions (toggle an index or a trigger, recompute index selectivity, reset one generator, the
// batch items, the DML skeletons) run on the navigator's own statement and transaction.
//
// The navigator makes the part once (its child, freed with it); the menus and the two actions
// the part makes are the window's children, the part keeps them by name. It reaches the window's
// controls and state as the window's friend, opens other units' windows through the window's
// TMenuSlots and asks the user only through the prompter, over the window. Main thread only.
#pragma once

#include <map>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBTypes.h"

class QAction;
class QMenu;
class TfrmDatabaseNavigator;
class IKLR_Schema;
class IKLR_SchemaObject;
class TKLR_InterfaceList;
class TKLR_Statement;
class TKLR_Transaction;
class TNavTreeNode;

class TNavigatorMenus : public QObject {
    Q_OBJECT
public:
    explicit TNavigatorMenus(TfrmDatabaseNavigator& window);

    // ---- building, and the connect-time steps in their order ----
    void BuildPopupMenus();
    void AdjustMenusForServer();
    void CaptionKindMenus();
    void InitializeModulePopupMenus();
    // The popup items that change the source (marked so in the menus' table) kept off
    void TurnOffWritingItems();

    // The menu of that name ("pmTable", "pmIndices", ...); nil for none
    QMenu* PopupMenu(const QString& name) const;
    // Every object and list menu, by name
    QStringList PopupMenuNames() const;
    // A named item of the menus ("miActivateIndex", "miResetGenerator", ...); nil for none
    QAction* MenuItem(const QString& name) const;
    // The first item of the menu (its submenus included) with that caption, "&" ignored
    static QAction* MenuItemByCaption(QMenu* menu, const QString& caption);
    // Chooses the menu for the node, makes the node focused and sets the popup relation and the
    // generic tags (pmForm without a node)
    QMenu* tvstDatabaseGetPopupMenu(TNavTreeNode* node);
    // What the menu does when it opens (captions, enabling, visibility); also run on aboutToShow
    void RunPopupHandler(QMenu* menu);

    // ---- the menus' opening handlers ----
    void pmIndexPopup();
    void pmTriggerPopup();
    void pmIndicesPopup();
    void pmTriggersPopup();
    void pmProcedurePopup();
    void pmConstraintsPopup();
    void pmConstraintPopup();
    void pmGenericPopup();
    void pmGeneratorPopup();

    // ---- the per-kind items ----
    void miActivateIndexClick();
    void miActivateTriggerClick();
    void miEnableDisableAllIndicesClick();
    void Constraint1Click();
    void Index1Click();
    void miTableNewTriggerClick();
    void aRecomputeIndexSelectivityExecute();
    void miResetGeneratorClick();
    void miResetGeneratorsClick();
    void miExecuteProcClick();
    void miDebugProcedureClick();
    // Re-compiles the focused procedure or function
    void miRecompileRoutineClick();
    void miRecompileAllProceduresClick();
    void miRecompileAllFunctionsClick();
    void aCreateSUIDProceduresExecute();
    // The "More DML" items on the popup relation
    void miDMLUpdateClick();
    void miDMLUpdateWhereClick(bool withParameters);
    void miDMLInsertIntoClick();
    void miDMLInsertIntoParametersClick();
    void miDMLDeleteFromClick();
    void miDMLDeleteFromWhereClick();
    // The popup relation's primary-key WHERE clause; empty for a view or a table without key
    QString BuildKeyWhere(bool withParameters);
    // A new SQL editor on the single-statement page with the text, owned by the navigator
    void OpenInSQLEditor(const QString& text);
    // The navigator's statement, on its transaction (made on first use)
    TKLR_Statement* GetStatement();

private:
    // The focused node with its record filled (nil for none)
    TNavTreeNode* FocusedMenuNode();
    // A new constraint, index or trigger of the menu node's relation (or its owner's); tables only
    // for constraints and indices
    void NewSubObjectOfMenuRelation(TKLR_ObjectType type, bool tablesOnly);
    // Turns the index or trigger on or off on the server, then in its schema's list (the wait
    // window over the work where asked)
    void ToggleActive(IKLR_SchemaObject* object, TKLR_InterfaceList* (IKLR_Schema::*list)(), bool waitWindow);
    // The batch on the focused node's schema, made the active one, and the tree repainted
    void RunOnNodeSchema(void (*batch)(IKLR_Schema*, TKLR_Statement*, TKLR_Transaction*), const char* noSchema);

    TfrmDatabaseNavigator& m_w;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, QAction*> m_menuItems;
    // The items of every popup that change the source; owned by their menus
    std::vector<QAction*> m_writingItems;
    int m_genericTag = 0;
    int m_genericListTag = 0;
};
