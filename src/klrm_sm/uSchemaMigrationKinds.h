// What the migrator's rules share inside the module: the per-kind table of the common pattern
// and the guard that frees a new object until something takes it over.
#pragma once

#include "uKLR_DBInterfaces.h"
#include "uSchemaMigration.h"

// One kind of the common pattern: whether its new object enters the result list before it is
// named (then a name another entry of its kind already has is changed after naming, for the
// kinds marked so), whether its description is carried, and its two texts (%1: the name)
struct TDefaultSchemaMigrator::TKindEntry {
    TKLR_ObjectType Type;
    bool AddBeforeNaming;
    bool RenameAfterNaming;
    bool Description;
    const char* DelimitedWarning;
    const char* FinalMessage;
};

// Frees a new object unless it was released to its owner (a list, a table, a routine)
class TNewObject {
public:
    explicit TNewObject(IInterface* object) : m_object(Supports<IKLR_BaseInterface>(object)) {}
    ~TNewObject() {
        if (m_object) FreeObject(m_object->GetImplementor());
    }
    TNewObject(const TNewObject&) = delete;
    TNewObject& operator=(const TNewObject&) = delete;
    IKLR_BaseInterface* Release() { return std::exchange(m_object, nullptr); }

private:
    IKLR_BaseInterface* m_object;
};
