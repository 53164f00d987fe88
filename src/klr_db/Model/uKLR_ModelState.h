// The state part every kind of the object model shares (see uKLR_ModelRecord.h): TStatefulT over
// a kind's base and its state struct keeps the state now (m_s) and as it was at the last Loaded
// (Saved, SavedName); a copy takes both, a take-over from a changed copy takes the copy's state,
// which is then the saved one. A kind adds its accessors over m_s and copies what is not state
// (references to its table or routine, caches) in its own Copy.
#pragma once

#include "uKLR_DBInterfaces.h"

namespace klrmodel {

template <class Base, class S>
class TStatefulT : public Base {
public:
    using Base::Base;
    using TState = S;

    // Saves the state and the name
    void Loaded() override {
        Base::Loaded();
        m_saved = m_s;
        m_savedName = this->GetName();
    }
    // A copy of the class with the state and the saved state
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TStatefulT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_s = m_s;
            copy->m_saved = m_saved;
            copy->m_savedName = m_savedName;
        }
        return result;
    }
    // Takes the copy's state; it is the saved state from now on
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TStatefulT*>(copy ? copy->GetImplementor() : nullptr)) m_s = c->m_s;
        Base::ModifyFromChangedCopy(copy);
        m_saved = m_s;
        m_savedName = this->GetName();
    }

    const S& State() const { return m_s; }
    const S& Saved() const { return m_saved; }
    const QString& SavedName() const { return m_savedName; }
    // Whether state and name are as they were at the last Loaded
    bool AsSaved() { return m_s == m_saved && this->GetName() == m_savedName; }

protected:
    S m_s;
    S m_saved;
    QString m_savedName;
};

// The modify statements of a kind written again whole when it changed: none while it is as saved,
// else its drop and its creation
template <class K>
QStringList DropAndCreate(K& object) {
    if (object.AsSaved()) return {};
    return {object.DropSQL(), object.GetCreateSQL()};
}

}  // namespace klrmodel
