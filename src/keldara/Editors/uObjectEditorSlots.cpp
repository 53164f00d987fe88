/*
 * Keeps the registry of editor creators in function-local statics, each built on first use and
 * shared by all callers. The accessors return references, so installing an editor is an assignment
 * to the slot.
 */
#include "uObjectEditorSlots.h"

#include <array>

TObjectEditorCreator& ObjectEditorCreator(TKLR_ObjectType objectType) {
    static std::array<TObjectEditorCreator, KLR_OBJECT_TYPE_COUNT> creators;
    // at() throws std::out_of_range for a kind outside the array instead of touching foreign
    // memory.
    return creators.at(size_t(objectType));
}

bool KLR_OpenObjectEditor(TKLR_ObjectType objectType, QWidget* owner, IKLR_BaseInterface* object,
                          IKLR_BaseInterface* relation, TKLR_InterfaceList* list, IKLR_DatabaseSession* session) {
    TObjectEditorCreator& creator = ObjectEditorCreator(objectType);
    if (!creator) return false;
    // The created window is not looked at: true means that a creator ran, even if it returned
    // null.
    creator(owner, object, relation, list, session);
    return true;
}

TTableEditorSlots& TableEditorSlots() {
    static TTableEditorSlots tableSlots;
    return tableSlots;
}

TTableObjectEditorSlots& TableObjectEditorSlots(TKLR_ObjectType objectType) {
    static std::array<TTableObjectEditorSlots, KLR_OBJECT_TYPE_COUNT> kindSlots;
    return kindSlots.at(size_t(objectType));
}

TTriggerEditorSlots& TriggerEditorSlots() {
    static TTriggerEditorSlots triggerSlots;
    return triggerSlots;
}

TViewEditorSlots& ViewEditorSlots() {
    static TViewEditorSlots viewSlots;
    return viewSlots;
}

TRoleEditorSlots& RoleEditorSlots() {
    static TRoleEditorSlots roleSlots;
    return roleSlots;
}
