// The edit state of schema objects and of other editable records: just loaded, new, changed,
// being loaded, or marked for deletion. Alter scripts and the editors' save logic work from it.
//
// Three variants: TStatedObject for plain objects, TStatedInterfaceObject for objects that
// implement interfaces without reference counting (the base of every schema object; its owner,
// normally a list, frees it), TInterfacedStatedObject for reference-counted interface objects.
#pragma once

#include <cstdint>

#include "uKLR_Interface.h"
#include "uKLR_Object.h"

enum TObjectState : uint8_t { osUnknown, osNew, osChanged, osClean, osLoading, osToBeDeleted };

// Transitions shared by the three variants
class KObjectStateData {
public:
    TObjectState State() const { return m_state; }
    bool IsNew() const { return m_state == osNew; }
    bool IsChanged() const { return m_state == osChanged; }
    bool IsClean() const { return m_state == osClean; }
    bool IsLoading() const { return m_state == osLoading; }
    bool IsMarkedForDeletion() const { return m_state == osToBeDeleted; }
    bool IsCopy() const { return m_isCopy; }
    bool Modified() const { return m_modified; }
    // Set by the copying code of the schema objects on an editing copy
    void SetIsCopy(bool value) { m_isCopy = value; }

protected:
    // Answers whether the change counts (the state became osChanged)
    bool ChangeState() {
        if (m_state == osNew || m_state == osLoading || m_state == osToBeDeleted) return false;
        m_state = osChanged;
        m_modified = true;
        return true;
    }
    TObjectState m_state = osLoading;
    bool m_wasNew = false;
    bool m_modified = false;
    bool m_isCopy = false;
};

class TStatedObject : public TObject, public KObjectStateData {
public:
    TStatedObject() = default;
    ~TStatedObject() override = default;

    virtual void DoOnChange();
    virtual void Changed();
    virtual void Loaded();  // clean; WasNew cleared
    virtual void New();
    virtual void MarkDelete();
    void Loading() { m_state = osLoading; }

    TNotifyEvent OnChange;
};

class TStatedInterfaceObject : public TObject, public KObjectStateData, public virtual TNonCountedObject {
public:
    TStatedInterfaceObject() = default;
    ~TStatedInterfaceObject() override = default;

    virtual void DoOnChange();
    virtual void Changed();
    // Clean; WasNew becomes true for the first Loaded after New, false otherwise
    virtual void Loaded();
    virtual void Loading();
    // New; descendants extend it (to create sub-objects and the like)
    virtual void New();
    // The state part of New only; descendants do not extend it
    virtual void NewStateOnly();
    virtual void MarkDelete();
    bool WasNew() const { return m_wasNew; }

    TNotifyEvent OnChange;
};

class TInterfacedStatedObject : public TObject, public KObjectStateData, public virtual TInterfacedObject {
public:
    TInterfacedStatedObject() = default;
    ~TInterfacedStatedObject() override = default;

    // No change event in this variant
    virtual void Changed();
    virtual void Loaded();
    virtual void Loading();
    virtual void New();
    virtual void NewStateOnly();
    virtual void MarkDelete();
    bool WasNew() const { return m_wasNew; }
};
