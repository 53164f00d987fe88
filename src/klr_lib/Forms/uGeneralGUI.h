// The widget helpers every window uses: menu copying, grid column sizing, cursors, help calls
// and tree node images.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtGui/QValidator>

#include "uGeneral.h"

class QAction;
class QMenu;
class QTableView;
class QTreeWidgetItem;
class QWidget;

// Gives the destination deep copies of the source's items after running the source's popup
// handler (aboutToShow) and, when asked, a separator. An item bound to an action of an action
// list is added as that action; an item of the menu's own is copied (texts, check state,
// enabled, visible, shortcut, icon, data as tag) and triggers the original. The menu item
// argument has no effect.
void CopyMenu(QMenu* source, QMenu* destination, QAction* menuItem, bool addSeparator);
// True when at least one direct sub-item of the item is visible
bool HasVisibleSubmenuItems(QAction* menuItem);
bool HasVisibleSubmenuItems(QMenu* menu);

// The width a column gets: rsNone the current width, rsToHeader the heading's, the row modes the
// current row's text, the smaller or the larger of both; measured widths get the width of "W"
// added. Row modes fall back to the heading when the data is at its end (an empty result).
// The result is limited to three quarters of the grid's width and to at least 10 pixels.
int KLR_ColumnWidth(TKLR_GridColumnResizeMode mode, int currentWidth, int headerWidth, int rowWidth, bool atEnd,
                    int letterWidth, int gridWidth);
// Sizes every column of the grid; the current row is the view's current index, the first row
// when there is none; an empty model counts as the end of the data
void ResizeColumns(QTableView* grid, TKLR_GridColumnResizeMode mode);

void ScreenWaitCursor();
void ScreenNormalCursor();
// Takes any text, upper-cased as it is typed
class TUpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
// The screen's hourglass for a scope: set on entry, the one it set taken back on leaving (scopes
// nest)
class TScreenWaitScope {
public:
    TScreenWaitScope();
    ~TScreenWaitScope();
    TScreenWaitScope(const TScreenWaitScope&) = delete;
    TScreenWaitScope& operator=(const TScreenWaitScope&) = delete;
};

// The help context of a widget is its "HelpContext" property (an integer)
// Opens the program's help: at the context, or with 0 at the context of the focused widget or
// its nearest parent that has one, else of its window, else the help's first page; nothing
// without a focused widget
void CallHelp(int context);
// The same for a help file (empty: the program's)
void CallHelp(const QString& helpFile, int context);
// The program's help file: "help/keldara.html" in the shipped data folder
QString KLR_HelpFile();
// Shows help: (file, context; 0 is the first page). The default opens the file in the desktop's
// viewer, with "#context-<n>" for a context. Tests replace it.
using THelpViewer = std::function<void(const QString& file, int context)>;
void KLR_SetHelpViewer(THelpViewer viewer);

// Item data roles of tree nodes
constexpr int KLR_ImageIndexRole = 0x0100 + 40;
constexpr int KLR_SelectedIndexRole = 0x0100 + 41;
constexpr int KLR_StateIndexRole = 0x0100 + 42;
// Sets the node's image, selected image and state indexes and its has-children mark
void SetNodeImages(QTreeWidgetItem* node, int imageIndex, bool hasChildren);
