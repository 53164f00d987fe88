#pragma once
// Small parts the modules' key and index pages share: the cast of an attached object to the
// interface a page edits (EIntfCastError "Interface not supported" otherwise; null stays null),
// the stack of a constraint page's panels with its "No Constraint Selected" panel, and the grid
// of two column trees with their captions and the buttons between them, and a key's columns on
// such trees (the moves written into the key, a column the page refuses told in a message).
// A column page's attach steps, its table and then the index or key on it. Main thread only.

#include <functional>
#include <initializer_list>

#include "uKLR_DBExceptions.h"
#include "uKLR_Interface.h"

class IKLR_BaseInterface;
class IKLR_Column;
class IKLR_Constraint;
class IKLR_Index;
class IKLR_Table;
class IKLR_UniqueConstraint;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QStackedWidget;
class TKLR_InterfaceList;
class QWidget;
class TColumnTransferTrees;

template <class I>
I* KLR_AttachedAs(IKLR_BaseInterface* object) {
    I* attached = nullptr;
    if (object && !(attached = Supports<I>(object))) throw EIntfCastError(QStringLiteral("Interface not supported"));
    return attached;
}

// The table a column page is attached to: the trees emptied, the table kept in `table`, then
// `read` with a table or `disable` without one
void KLR_AttachColumnTable(TColumnTransferTrees* trees, IKLR_BaseInterface* object, IKLR_Table*& table,
                           const std::function<void()>& read, const std::function<void()>& disable);
// The trees emptied and, on a table, `read` (the object on the table was attached anew)
void KLR_ReadColumnsAgain(TColumnTransferTrees* trees, IKLR_Table* table, const std::function<void()>& read);
// The index or key a column page edits on its table, attached as `I` into `attached`
template <class I>
void KLR_AttachColumnOwner(TColumnTransferTrees* trees, IKLR_BaseInterface* object, I*& attached, IKLR_Table* table,
                           const std::function<void()>& read) {
    attached = KLR_AttachedAs<I>(object);
    KLR_ReadColumnsAgain(trees, table, read);
}

// "pcConstraintType" filling the page; its first panel "tsNoConstraint" is put in `none`
QStackedWidget* KLR_ConstraintPanels(QWidget* page, QWidget*& none);
// The captions above the trees, the trees and the buttons between them, on `sheet`
void KLR_LayOutColumnTrees(QWidget* sheet, TColumnTransferTrees* trees, const QString& available, const QString& chosen);
// The same grid on a sheet of `page` without margins, added to `layout` taking the room left
void KLR_AddColumnTrees(QBoxLayout* layout, QWidget* page, TColumnTransferTrees* trees, const QString& available,
                        const QString& chosen);
// The moves of the trees written into the index `index()` answers (none: no move), each then
// told to `added` or `removed` (either may be empty)
void KLR_SetIndexColumnMoves(TColumnTransferTrees* trees, std::function<IKLR_Index*()> index,
                             std::function<void(IKLR_Column*)> added, std::function<void(IKLR_Column*)> removed);
// The moves of the trees added to and removed from the key `key()` answers (none: no move); a
// column `refusal` answers a text for is refused with that message
void KLR_SetKeyColumnMoves(TColumnTransferTrees* trees, std::function<IKLR_Constraint*()> key,
                           std::function<QString(IKLR_Column*)> refusal, QWidget* messageParent);
// The table's columns that are not computed, in table order: the key's on the chosen tree, the
// others on the available one
void KLR_ShowKeyColumns(TColumnTransferTrees* trees, TKLR_InterfaceList* tableColumns, IKLR_UniqueConstraint* key);
// A titled group of radio buttons in a row, numbered from 0 in `group`
QGroupBox* KLR_RadioGroup(QWidget* parent, const char* name, const char* title, const char* hint, QButtonGroup*& group,
                          std::initializer_list<const char*> items);
// No button of the group checked
void KLR_ClearChoice(QButtonGroup* group);
// Makes the list's entry equal to `text` current; a text the list lacks is added as a disabled
// entry (shown and kept, not to be chosen again once left) and made current; an empty text
// leaves no entry current
void KLR_ShowListEntry(QComboBox* box, const QString& text);
