// The model's trigger (see uKLR_ModelRecord.h): its table, when it fires (before, after, instead
// of; row, statement or event), on which operations, the columns an update names, the names of
// the old and new rows, its condition and its source, and whether it is active. The state is
// saved at Loaded; a changed trigger is dropped and created again (ModifyStatements) in the
// record's form (CreateTrigger). The relation is not owned.
#pragma once

#include "uKLR_ModelRecord.h"

namespace klrmodel {

struct TTriggerState {
    QString RelationName, Source, WhenCondition, RefOldAs, RefNewAs;
    KStringList UpdateColumns;
    TKLR_TriggerFireTiming Timing{tftBefore};
    TKLR_TriggerFireOperations Operations;
    TKLR_TriggerFireType FireType = tftRow;
    bool Active = true;
    bool operator==(const TTriggerState&) const = default;
};

template <class Base, class Mod>
class TTriggerT : public Base, public virtual IKLR_Trigger {
public:
    TKLR_ObjectType GetObjectType() override { return otTrigger; }
    void Loaded() override {
        Base::Loaded();
        m_saved = m_s;
        m_savedName = this->GetName();
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TTriggerT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_s = m_s;
            copy->m_saved = m_saved;
            copy->m_savedName = m_savedName;
            copy->m_relation = m_relation;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TTriggerT*>(copy ? copy->GetImplementor() : nullptr)) m_s = c->m_s;
        Base::ModifyFromChangedCopy(copy);
    }
    QString GetCreateSQL() override { return Mod::CreateTrigger(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("TRIGGER"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    // Nothing for a trigger as it was loaded; else the drop of the saved name and the creation
    QStringList ModifyStatements() {
        if (m_s == m_saved && this->GetName() == m_savedName) return {};
        return {Mod::DropObject(QStringLiteral("TRIGGER"), Mod::Delimited(this->GetSchema(), m_savedName)), GetCreateSQL()};
    }
    const TTriggerState& Saved() const { return m_saved; }

    bool GetActive() override { return m_s.Active; }
    void SetActive(bool value) override { Edit<Mod>(*this, TAttr::Active, m_s.Active, value); }
    QString GetRelationName() override { return m_s.RelationName; }
    void SetRelationName(const QString& value) override { Edit<Mod>(*this, TAttr::RelationName, m_s.RelationName, value); }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too
    void SetRelation(IKLR_Relation* value) override {
        m_relation = value;
        if (value) Edit<Mod>(*this, TAttr::RelationName, m_s.RelationName, value->GetName());
    }
    QString GetSource() override { return m_s.Source; }
    void SetSource(const QString& value) override { Edit<Mod>(*this, TAttr::Source, m_s.Source, value); }
    QString GetWhenCondition() override { return m_s.WhenCondition; }
    void SetWhenCondition(const QString& value) override { Edit<Mod>(*this, TAttr::WhenCondition, m_s.WhenCondition, value); }
    QString GetRefOldAs() override { return m_s.RefOldAs; }
    void SetRefOldAs(const QString& value) override { Edit<Mod>(*this, TAttr::RefNames, m_s.RefOldAs, value); }
    QString GetRefNewAs() override { return m_s.RefNewAs; }
    void SetRefNewAs(const QString& value) override { Edit<Mod>(*this, TAttr::RefNames, m_s.RefNewAs, value); }
    KStringList* GetForUpdateOfColumns() override { return &m_s.UpdateColumns; }
    void SetForUpdateOfColumns(const KStringList& columns) override {
        Edit<Mod>(*this, TAttr::UpdateColumns, m_s.UpdateColumns, columns);
    }
    TKLR_TriggerFireTiming GetFireTiming() override { return m_s.Timing; }
    void SetFireTiming(TKLR_TriggerFireTiming value) override { Edit<Mod>(*this, TAttr::Timing, m_s.Timing, value); }
    TKLR_TriggerFireOperations GetFireOperations() override { return m_s.Operations; }
    void SetFireOperations(TKLR_TriggerFireOperations value) override {
        Edit<Mod>(*this, TAttr::Operations, m_s.Operations, value);
    }
    TKLR_TriggerFireType GetFireType() override { return m_s.FireType; }
    void SetFireType(TKLR_TriggerFireType value) override { Edit<Mod>(*this, TAttr::FireType, m_s.FireType, value); }

protected:
    TTriggerState m_s;

private:
    TTriggerState m_saved;
    QString m_savedName;
    IKLR_Relation* m_relation = nullptr;  // not owned
};

}  // namespace klrmodel
