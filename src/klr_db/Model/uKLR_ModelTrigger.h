// The model's trigger (see uKLR_ModelRecord.h): its table, when it fires (before, after, instead
// of; row, statement or event), on which operations, the columns an update names, the names of
// the old and new rows, its condition and its source, and whether it is active. The state is
// saved at Loaded; a changed trigger is dropped and created again (ModifyStatements) in the
// record's form (CreateTrigger). The relation is not owned.
#pragma once

#include "uKLR_ModelRecord.h"
#include "uKLR_ModelState.h"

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
class TTriggerT : public TStatefulT<Base, TTriggerState>, public virtual IKLR_Trigger {
    using Stateful = TStatefulT<Base, TTriggerState>;

public:
    TKLR_ObjectType GetObjectType() override { return otTrigger; }
    // The state's copy on the same relation
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Stateful::Copy();
        if (auto* copy = dynamic_cast<TTriggerT*>(result ? result->GetImplementor() : nullptr)) copy->m_relation = m_relation;
        return result;
    }
    QString GetCreateSQL() override { return Mod::CreateTrigger(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("TRIGGER"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    // Nothing for a trigger as it was loaded; else the drop of the saved name and the creation
    QStringList ModifyStatements() {
        if (this->AsSaved()) return {};
        return {Mod::DropObject(QStringLiteral("TRIGGER"), Mod::Delimited(this->GetSchema(), this->m_savedName)), GetCreateSQL()};
    }

    bool GetActive() override { return this->m_s.Active; }
    void SetActive(bool value) override { Edit<Mod>(*this, TAttr::Active, this->m_s.Active, value); }
    QString GetRelationName() override { return this->m_s.RelationName; }
    void SetRelationName(const QString& value) override { Edit<Mod>(*this, TAttr::RelationName, this->m_s.RelationName, value); }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too
    void SetRelation(IKLR_Relation* value) override {
        m_relation = value;
        if (value) Edit<Mod>(*this, TAttr::RelationName, this->m_s.RelationName, value->GetName());
    }
    QString GetSource() override { return this->m_s.Source; }
    void SetSource(const QString& value) override { Edit<Mod>(*this, TAttr::Source, this->m_s.Source, value); }
    QString GetWhenCondition() override { return this->m_s.WhenCondition; }
    void SetWhenCondition(const QString& value) override { Edit<Mod>(*this, TAttr::WhenCondition, this->m_s.WhenCondition, value); }
    QString GetRefOldAs() override { return this->m_s.RefOldAs; }
    void SetRefOldAs(const QString& value) override { Edit<Mod>(*this, TAttr::RefNames, this->m_s.RefOldAs, value); }
    QString GetRefNewAs() override { return this->m_s.RefNewAs; }
    void SetRefNewAs(const QString& value) override { Edit<Mod>(*this, TAttr::RefNames, this->m_s.RefNewAs, value); }
    KStringList* GetForUpdateOfColumns() override { return &this->m_s.UpdateColumns; }
    void SetForUpdateOfColumns(const KStringList& columns) override {
        Edit<Mod>(*this, TAttr::UpdateColumns, this->m_s.UpdateColumns, columns);
    }
    TKLR_TriggerFireTiming GetFireTiming() override { return this->m_s.Timing; }
    void SetFireTiming(TKLR_TriggerFireTiming value) override { Edit<Mod>(*this, TAttr::Timing, this->m_s.Timing, value); }
    TKLR_TriggerFireOperations GetFireOperations() override { return this->m_s.Operations; }
    void SetFireOperations(TKLR_TriggerFireOperations value) override {
        Edit<Mod>(*this, TAttr::Operations, this->m_s.Operations, value);
    }
    TKLR_TriggerFireType GetFireType() override { return this->m_s.FireType; }
    void SetFireType(TKLR_TriggerFireType value) override { Edit<Mod>(*this, TAttr::FireType, this->m_s.FireType, value); }

private:
    IKLR_Relation* m_relation = nullptr;  // not owned
};

}  // namespace klrmodel
