// The view editor's decisions that need no window: the verb of the alter question, which items
// of a changed view's list commit at once, and where a save after a half-done re-create starts.
//
// A changed view on InterBase is dropped and created anew; the drop is committed on its own
// before the create runs. When a later item fails, the drop stays: the view is gone on the
// server while the editor still holds it. TViewDropState remembers the committed drop, and the
// next save of the same list starts after it (the create, grants, triggers and clean-up run).
// Main thread only.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Types.h"

// "Re-create" on InterBase and Firebird connections, else "Alter"
QString KLR_ViewAlterVerb(TKLR_ConnectionType type);

// True for an item after which the transaction is committed and started again: its text holds
// "DROP VIEW" (case-sensitive)
bool KLR_ViewCommitsAfter(const QString& sql);

struct TViewDropState {
    // The text of the last "DROP VIEW" item whose commit went through in a save that failed
    // afterwards; empty when none
    QString DroppedThrough;
    bool Dropped() const { return !DroppedThrough.isEmpty(); }
    void Clear() { DroppedThrough.clear(); }
};

// How many leading items of the list the next save skips: those up to and including the last
// item whose text is the state's committed drop; 0 when the state is clear or the list has none
int KLR_ViewItemsToSkip(const QStringList& items, const TViewDropState& state);
