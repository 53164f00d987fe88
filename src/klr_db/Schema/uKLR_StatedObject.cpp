/*
 * Moves editable records between new, loading, clean, changed and marked for deletion. Edits
 * arrive through Changed, where the shared ChangeState refuses records that are new, loading or to
 * be deleted, so Changed raises no event for those. Loaded brings a record back to clean from
 * whatever state it was in.
 */
#include "uKLR_StatedObject.h"

// TStatedObject

void TStatedObject::DoOnChange() {
    if (OnChange) OnChange(this);
}

void TStatedObject::Changed() {
    if (ChangeState()) DoOnChange();
}

void TStatedObject::Loaded() {
    m_state = osClean;
    m_wasNew = false;
}

void TStatedObject::New() {
    m_state = osNew;
    m_wasNew = false;
}

void TStatedObject::MarkDelete() { m_state = osToBeDeleted; }

// TStatedInterfaceObject

void TStatedInterfaceObject::DoOnChange() {
    if (OnChange) OnChange(this);
}

void TStatedInterfaceObject::Changed() {
    if (ChangeState()) DoOnChange();
}

void TStatedInterfaceObject::Loaded() {
    // Has to read m_state before the next line overwrites it: the first Loaded after New finds
    // osNew and sets m_wasNew, a second one finds osClean and clears it.
    m_wasNew = !m_wasNew && m_state == osNew;
    m_state = osClean;
}

void TStatedInterfaceObject::Loading() { m_state = osLoading; }

void TStatedInterfaceObject::New() { TStatedInterfaceObject::NewStateOnly(); }

void TStatedInterfaceObject::NewStateOnly() {
    m_state = osNew;
    m_wasNew = false;
    m_isCopy = false;
}

void TStatedInterfaceObject::MarkDelete() { m_state = osToBeDeleted; }

// TInterfacedStatedObject

void TInterfacedStatedObject::Changed() { ChangeState(); }

void TInterfacedStatedObject::Loaded() {
    m_wasNew = !m_wasNew && m_state == osNew;
    m_state = osClean;
}

void TInterfacedStatedObject::Loading() { m_state = osLoading; }

void TInterfacedStatedObject::New() { TInterfacedStatedObject::NewStateOnly(); }

void TInterfacedStatedObject::NewStateOnly() {
    m_state = osNew;
    m_wasNew = false;
    m_isCopy = false;
}

void TInterfacedStatedObject::MarkDelete() { m_state = osToBeDeleted; }
