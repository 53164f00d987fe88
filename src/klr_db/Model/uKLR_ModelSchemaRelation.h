// The model's relation as a schema lists it (see uKLR_ModelRecord.h), over TRelationT: what the
// tables and views of a module share beyond their columns.
//
//   - the schema listens to the relation's column list (a read one, a new relation's, a copy's),
//     and moves with the relation (SetSchema); the relation leaves it on destruction;
//   - the triggers are the schema's triggers on the relation (bound to it, else of its name),
//     gathered on the first request from the schema's trigger list (read first where the record
//     says RelationTriggersRead, else as far as it was read), each name once; the relation then
//     hears of the schema's lists (ListEvent: nothing to do);
//   - a column of a name listed already is not added (the relation is marked changed);
//   - the messages of a save are the relation's, then every column's in column order;
//   - DROP VIEW or DROP TABLE and the qualified delimited name; a system relation cannot be
//     dropped;
//   - the search of a table or view: the results emptied; the name (unless foNoName) contained
//     (foPartialMatch) or equal, column names (unless foNoName) and computed sources contained,
//     then every line of the source given that holds the text (1-based line); upper-cased unless
//     foCaseSensitive. The results are the relation's.
#pragma once

#include <memory>

#include "uKLR_DDLList.h"
#include "uKLR_ModelRelation.h"
#include "uKLR_Schema.h"

namespace klrmodel {

template <class Base, class Mod>
class TSchemaRelationT : public TRelationT<Base, Mod>, public virtual IKLR_Dropable, public virtual IKLR_ListListener {
    using Relation = TRelationT<Base, Mod>;

public:
    ~TSchemaRelationT() override {
        if (IKLR_Schema* schema = this->GetSchema()) {
            if (m_triggersGathered) schema->UnregisterListListener(this);
            if (this->HasColumnList()) this->ColumnList()->UnRegisterListener(SchemaListener(schema));
        }
    }

    TKLR_InterfaceList* GetColumns() override {
        const bool made = this->HasColumnList();
        TKLR_InterfaceList* columns = Relation::GetColumns();
        if (!made && this->GetSchema()) columns->RegisterListener(SchemaListener(this->GetSchema()));
        return columns;
    }
    void AddColumn(IKLR_Column* column) override {
        TKLR_InterfaceList* columns = GetColumns();
        if (column && columns->IIndexOf(column) < 0 && !column->GetName().isEmpty() &&
            columns->ByName(column->GetName(), QString(), false)) {
            this->Changed();
            return;
        }
        Relation::AddColumn(column);
    }
    TKLR_InterfaceList* GetTriggers() override {
        TKLR_InterfaceList* triggers = Relation::GetTriggers();
        if (m_triggersGathered) return triggers;
        m_triggersGathered = true;
        if (IKLR_Schema* schema = this->GetSchema()) {
            if (TKLR_InterfaceList* all = SchemaTriggers(schema))
                for (int i = 0; i < all->Count(); ++i) {
                    auto* trigger = dynamic_cast<IKLR_Trigger*>(all->Get(i));
                    if (trigger && OwnsTrigger(trigger)) AddTrigger(trigger);
                }
            schema->RegisterListListener(this);
        }
        return triggers;
    }
    // Whether the trigger is on this relation: the relation it is bound to (another owner's
    // table may have the same name), else its relation's name
    bool OwnsTrigger(IKLR_Trigger* trigger) {
        if (IKLR_Relation* relation = trigger->GetRelation()) return relation->GetImplementor() == this->GetImplementor();
        return trigger->GetRelationName() == this->GetName();
    }
    void AddTrigger(IKLR_Trigger* trigger) override {
        if (trigger && !GetTriggers()->ByName(trigger->GetName(), QString(), false)) Relation::AddTrigger(trigger);
    }
    // Marks the relation changed
    void RemoveTrigger(IKLR_Trigger* trigger) override {
        if (!trigger) return;
        GetTriggers()->DeleteItemBySearchName(trigger->GetSearchName());
        this->Changed();
    }
    void ListEvent(IKLR_ListEvent*) override {}
    void SetSchema(IKLR_Schema* schema) override {
        if (this->HasColumnList() && this->GetSchema()) this->ColumnList()->UnRegisterListener(SchemaListener(this->GetSchema()));
        Relation::SetSchema(schema);
        if (this->HasColumnList() && schema) this->ColumnList()->RegisterListener(SchemaListener(schema));
    }
    TMessageList* SaveMessages() override {
        Relation::SaveMessages();
        TKLR_InterfaceList* columns = GetColumns();
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* column = dynamic_cast<TKLR_BaseObject*>(columns->Get(i)->GetImplementor()))
                if (TMessageList* m = column->SaveMessages()) this->AddMessages(*m);
        return this->Messages();
    }
    // The model's copy; the schema listens to the copy's columns
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Relation::Copy();
        auto* copy = dynamic_cast<TSchemaRelationT*>(result ? result->GetImplementor() : nullptr);
        if (copy && copy->GetSchema()) copy->ColumnList()->RegisterListener(SchemaListener(copy->GetSchema()));
        return result;
    }

    // IKLR_Dropable
    bool GetCanDrop() override { return !this->GetSystemRelation(); }
    QString GetDropSQL() override {
        return (this->GetObjectType() == otView ? QStringLiteral("DROP VIEW ") : QStringLiteral("DROP TABLE ")) +
               this->GetQualifiedDelimitedName();
    }

protected:
    static IKLR_ListListener* SchemaListener(IKLR_Schema* schema) { return schema ? dynamic_cast<IKLR_ListListener*>(schema) : nullptr; }
    // Frees the column list (the schema no longer listening): read again when next asked
    void DiscardColumns() {
        if (this->HasColumnList() && this->GetSchema()) this->ColumnList()->UnRegisterListener(SchemaListener(this->GetSchema()));
        this->DiscardColumnList();
    }
    TSearchResults* SearchRelation(const QString& text, TFindOptions options, const KStringList* source) {
        if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
        TSearchResults& results = *m_searchResults;
        results.Clear();
        const bool cs = options.Contains(foCaseSensitive);
        const auto norm = [cs](const QString& s) { return cs ? s : s.toUpper(); };
        const QString needle = norm(text);
        const bool names = !options.Contains(foNoName);
        const QString name = norm(this->GetName());
        if (names && (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle))
            results.AddResult(this, srName, nullptr, -1, this->GetName());
        TKLR_InterfaceList* columns = GetColumns();
        for (int i = 0; i < columns->Count(); ++i) {
            auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i));
            if (!column) continue;
            if (names && norm(column->GetName()).contains(needle)) results.AddResult(column, srField, this, -1, column->GetName());
            const QString computed = column->GetComputedBy();
            if (!computed.isEmpty() && norm(computed).contains(needle))
                results.AddResult(column, srField, this, -1, column->GetName() + QStringLiteral(": ") + computed);
        }
        for (int i = 0; source && i < source->Count(); ++i)
            if (norm((*source)[i]).contains(needle)) results.AddResult(this, srSource, nullptr, i + 1, (*source)[i]);
        return &results;
    }

private:
    static TKLR_InterfaceList* SchemaTriggers(IKLR_Schema* schema) {
        if constexpr (Mod::RelationTriggersRead) return schema->GetTriggers();
        auto* generic = dynamic_cast<TKLR_Schema*>(schema->GetImplementor());
        return generic ? generic->FetchedList(otTrigger) : nullptr;
    }

    bool m_triggersGathered = false;
    std::unique_ptr<TSearchResults> m_searchResults;
};

}  // namespace klrmodel
