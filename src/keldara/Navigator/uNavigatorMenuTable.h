// The table the navigator's popup menus are built from (uNavigatorMenus.h builds them): the object
// menus, then the list menus, each with its items in the order shown. An item carries one of the
// navigator's actions by name (aEdit, aNewObject, ...; its state follows the action's), or a
// handler by name (the menus' part keeps the handlers), or is a separator, a separator named for
// the tool modules to put their entries before, or a submenu. Items that change the source are
// marked, items shown only where a server asks for them are hidden. Plain data, no widget.
#pragma once

#include <cstdint>
#include <vector>

enum TNavMenuItemKind : uint8_t { ikAction, ikHandler, ikSeparator, ikSubmenu };

struct TNavMenuItemDef {
    TNavMenuItemKind Kind;
    const char* Name;     // the item's object name; nullptr: one made from the menu's name
    const char* Caption;  // nullptr: the action's caption
    const char* Target;   // the action's or the handler's name
    bool Hidden = false;
    std::vector<TNavMenuItemDef> Children = {};
    // The item changes the source (its data or its objects): off on a read-only source
    bool Writes = false;
};

struct TNavMenuDef {
    const char* Name;
    std::vector<TNavMenuItemDef> Items;
};

// Every menu, the object menus first
const std::vector<TNavMenuDef>& KLR_NavigatorMenuTable();
