// The catalogue lists of the family's schemas (TSchemaT): the rows of one list query folded into
// the module's objects by name, and the row mappings that the single loads share. The module's
// lists unit includes this after the headers of its object classes (the family record names
// them) and instantiates the members it uses. Where the modules' rules differ, the family record
// or the query's own columns say which applies:
// - a temporary table is told by rdb$relation_type where the server keeps it there (Firebird3Forms),
//   by InterBase's rdb$flags otherwise;
// - a trigger for several events is listed only where the module has such triggers;
// - the roles' system flag, the field precision and an index's expression are read where the
//   query selects them.
#pragma once

#include <memory>
#include <utility>

#include "uIBFCatalogueRows.h"
#include "uIBFCharacterSet.h"
#include "uIBFCollation.h"
#include "uIBFReferentialConstraint.h"
#include "uIBFRole.h"
#include "uIBFSchema.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Object.h"

namespace IBFListsDetail {
// Goes from an interface to the module's own class behind it. A null item or an object of another
// class gives nullptr. The row mappings use the factory's objects through this without a test, so
// the family record's class tables must yield the very classes named here.
template <class T>
T* Implementor(IKLR_BaseInterface* item) {
    return dynamic_cast<T*>(item ? item->GetImplementor() : nullptr);
}
// Tells whether the running query selects a column. Optional columns are asked for with this
// before they are read, which lets one mapping serve queries of different servers.
inline bool HasField(TKLR_Cursor* q, const char* name) { return q->FieldExists(QLatin1String(name)); }
}  // namespace IBFListsDetail

namespace IBFListsDetail {
// The key of the name index. It has to agree with what BySearchName compares, or a lookup would
// answer differently inside and outside a fetch. The item must not be null.
inline QString SearchNameOf(IKLR_BaseInterface* item) {
    auto* so = Supports<IKLR_SchemaObject>(item);
    return so ? so->GetSearchName() : item->GetName();
}
}  // namespace IBFListsDetail

// During a fetch the first lookup in a list builds a hash over it, and later lookups use that
// hash, so folding many rows does not walk the list once per row. A null list holds nothing.
template <class Base, class Fam>
IKLR_BaseInterface* TSchemaT<Base, Fam>::FindListed(TKLR_InterfaceList* list, const QString& name) {
    if (!list) return nullptr;
    // Outside a fetch no index is kept, because the list can then change without AddListed being
    // told.
    if (m_fetchDepth == 0) return list->BySearchName(name, false);
    auto it = m_nameIndex.find(list);
    if (it == m_nameIndex.end()) {
        // QHash::insert replaces the value of a key it already has. With the names A, B, A at 0,
        // 1, 2 the backward walk stores item 2 under A and then overwrites it with item 0.
        QHash<QString, IKLR_BaseInterface*> index;
        index.reserve(list->Count());
        // The first of a name wins, as in the list's own search
        for (int i = list->Count() - 1; i >= 0; --i)
            if (IKLR_BaseInterface* item = list->Get(i)) index.insert(IBFListsDetail::SearchNameOf(item), item);
        // The key is the list's address. The entry stays until the outermost fetch scope ends and
        // clears the whole map.
        it = m_nameIndex.emplace(list, std::move(index)).first;
    }
    return it->second.value(name, nullptr);
}

// Adds to the list and keeps its index in step. An item put into an indexed list by a plain Add
// during a fetch would not be found by FindListed.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::AddListed(TKLR_InterfaceList* list, IKLR_BaseInterface* item) {
    list->Add(item);
    if (m_fetchDepth == 0) return;
    auto it = m_nameIndex.find(list);
    // Without an index yet there is nothing to update: the first lookup builds it from the list,
    // with this item in it.
    if (it != m_nameIndex.end()) {
        const QString name = IBFListsDetail::SearchNameOf(item);
        // An item already indexed under the name is left in place, so the first one keeps winning.
        if (!it->second.contains(name)) it->second.insert(name, item);
    }
}

// Looks among the user tables already listed and starts no fetch itself. A missing list and an
// unknown name both give nullptr, which the constraint mappings turn into an exception and the
// index mapping passes over.
template <class Base, class Fam>
IKLR_Table* TSchemaT<Base, Fam>::ListedTable(const QString& name) {
    TKLR_InterfaceList* tables = this->List(Base::lkTables);
    return tables ? Supports<IKLR_Table>(FindListed(tables, name)) : nullptr;
}

// Answers false while the system tables are not listed. The constraint mappings rely on this test
// to drop rows of system tables before they look for a user table and raise for a missing one, so
// the system tables have to be listed first.
template <class Base, class Fam>
bool TSchemaT<Base, Fam>::IsSystemTableName(const QString& name) {
    TKLR_InterfaceList* system = this->List(Base::lkSystemTables);
    return system && FindListed(system, name);
}

// ---------------------------------------------------------------------------------------------
// Relations, keys, constraints

template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillRelationProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::HasField;
    using IBFListsDetail::Implementor;
    const QString name = Name(q, "rdb$relation_name");
    // The joint list of user tables and views. System tables are kept out of it, which is why
    // FillTriggerProps searches their list separately.
    TKLR_InterfaceList* relations = this->List(Base::lkRelations);
    // The view source decides the kind: a row without one is a table.
    if (IsNull(q, "rdb$view_source")) {
        auto* table = Implementor<typename Fam::Table>(CreateSchemaObject(otTable));
        table->Loading();
        table->SetName(name);
        Describe(table, Text(q, "rdb$description"));
        const bool system = Int(q, "rdb$system_flag") == 1;
        table->SetSystemRelation(system);
        table->SetOwnerName(Name(q, "rdb$owner_name"));
        table->SetExternalFile(Name(q, "rdb$external_file"));
        // The constraint name is null for a table without a primary key, whose key name is then
        // left unset.
        if (!IsNull(q, "rdb$constraint_name")) table->SetPrimaryKeyName(Name(q, "rdb$constraint_name"));
        table->SetTableType(tabNormal);
        bool temporary = false;
        TKLR_TempOnCommitBehaviour onCommit = tcbDefault;
        if (HasField(q, "rdb$relation_type") && Fam::Firebird3Forms(this)) {
            // Firebird keeps 1 in the flags of every table: the relation type tells a temporary
            // one (4 keeps its rows at commit, 5 deletes them)
            const int type = Int(q, "rdb$relation_type");
            temporary = type == 4 || type == 5;
            // Type 5 gives a temporary table that deletes its rows and type 4 one that keeps them.
            // For other types the value is set too but not used, as temporary stays false.
            onCommit = type == 5 ? tcbDeleteRows : tcbPreserveRows;
        } else if (HasField(q, "rdb$flags")) {
            const int flags = Int(q, "rdb$flags");
            // Bit 2 alone decides whether the table is temporary; 8 and 16 only choose the commit
            // behaviour. Flags of 10 (2 + 8) delete the rows, 18 (2 + 16) preserve them, 2 leaves
            // the default, and 16 without 2 is an ordinary table.
            temporary = flags & 2;
            onCommit = (flags & 8) ? tcbDeleteRows : (flags & 16) ? tcbPreserveRows : tcbDefault;
        }
        if (temporary) {
            table->SetTableType(tabGlobalTemporary);
            table->SetTempOnCommitBehaviour(onCommit);
        }
        table->Loaded();
        if (system) {
            AddListed(this->List(Base::lkSystemTables), table);
        } else {
            AddListed(this->List(Base::lkTables), table);
            // A relation of the same name already in the joint list is not entered a second time.
            if (!FindListed(relations, name)) AddListed(relations, table);
        }
    } else {
        // The system flag is not looked at for a view: each view row ends up in the view list, so
        // the query decides which views appear.
        auto* view = Implementor<typename Fam::View>(CreateSchemaObject(otView));
        view->Loading();
        view->SetName(name);
        Describe(view, Text(q, "rdb$description"));
        view->GetViewSource()->SetText(Text(q, "rdb$view_source"));
        view->SetOwnerName(Name(q, "rdb$owner_name"));
        view->Loaded();
        AddListed(this->List(Base::lkViews), view);
        if (!FindListed(relations, name)) AddListed(relations, view);
    }
}

// Expects one row per key column. A key on X and Y comes as two rows: the first makes the key and
// adds X, the second finds it by name and adds Y. The columns stand in the order of the rows, so
// the query has to sort them.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FetchPrimaryKeys(const QStringList& lines) {
    using namespace IBFRow;
    using IBFListsDetail::Implementor;
    // The tables come first because each key is bound to its table object while its row is read.
    if (!this->GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    TKLR_InterfaceList* keys = this->List(Base::lkPrimaryKeyConstraints);
    IBFRow::RunCatalogueQuery(this, lines, [&](TKLR_Cursor* q) {
        const QString relationName = Name(q, "relation_name");
        IKLR_Table* table = ListedTable(relationName);
        // A key without a listed table ends the fetch with an exception; it is not skipped.
        if (!table) throw Exception(QStringLiteral("Table %1 not found.").arg(relationName));
        const QString name = Name(q, "constraint_name");
        auto* key = Implementor<typename Fam::PrimaryKey>(FindListed(keys, name));
        if (!key) {
            key = new typename Fam::PrimaryKey;
            key->Loading();
            key->SetSchema(this);
            key->SetName(name);
            key->RegisterObjectListener(this);
            key->SetIndexName(Name(q, "index_name"));
            // Listed before the columns are complete, so that the key's next row finds it and does
            // not make a second one.
            AddListed(keys, key);
        }
        // A later row meets a key that is already marked loaded, so it is put back into the
        // loading state for the change and closed again below.
        key->Loading();
        key->SetRelation(table);
        table->SetPrimaryKeyName(key->GetName());
        // The key list only points at its keys: each belongs to its table
        if (auto* owner = Implementor<typename Fam::Table>(table)) owner->AdoptPrimaryKey(key);
        key->GetColumnNames()->Add(Name(q, "prim_key_field"));
        key->Loaded();
    });
}

// Handles one row per key column, with three cases. An unknown name makes the constraint, one that
// a reload has reset takes its index name again, and one already being filled just gets the next
// column.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillUniqueProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::Implementor;
    const QString relationName = Name(q, "rdb$relation_name");
    // The server's own unique keys of its system tables are not the model's
    if (IsSystemTableName(relationName)) return;
    TKLR_InterfaceList* uniques = this->List(Base::lkUniqueConstraints);
    const QString name = Name(q, "rdb$constraint_name");
    auto* c = Implementor<typename Fam::UniqueConstraint>(FindListed(uniques, name));
    if (c && c->IsNew()) {
        // Reset by a reload: the row applies to it as to a new one
        c->Loading();
        c->SetIndexName(Name(q, "rdb$index_name"));
    } else if (!c) {
        IKLR_Table* table = ListedTable(relationName);
        // Raised before the constraint is made, so there is nothing to free.
        if (!table) throw Exception(QStringLiteral("Table not found: ") + relationName);
        c = new typename Fam::UniqueConstraint;
        c->Loading();
        c->SetSchema(this);
        c->SetName(name);
        c->SetIndexName(Name(q, "rdb$index_name"));
        c->SetRelation(table);
        table->AddConstraint(c);
        AddListed(uniques, c);
        // The joint list is where FillForeignKeyProps looks for the constraint a foreign key
        // refers to.
        AddListed(this->List(Base::lkConstraints), c);
    }
    c->Loading();
    c->GetColumnNames()->Add(Name(q, "rdb$field_name"));
    c->Loaded();
}

// Handles one row per referring column. The primary and unique constraints must already be in the
// joint constraint list, because each row looks up the constraint referred to and raises if it is
// not there.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillForeignKeyProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::Implementor;
    const QString relationName = Name(q, "rdb$relation_name");
    if (IsSystemTableName(relationName)) return;
    TKLR_InterfaceList* keys = this->List(Base::lkForeignKeyConstraints);
    TKLR_InterfaceList* all = this->List(Base::lkConstraints);
    const QString name = Name(q, "rdb$constraint_name");
    auto* fk = Implementor<typename Fam::ReferentialConstraint>(FindListed(keys, name));
    // Captures fk by reference, so it works on the found key as well as on the one made further
    // down. It must not be called while fk is still null.
    auto applyRow = [&] {
        fk->SetRefConstraintName(Name(q, "rdb$const_name_uq"));
        fk->SetIndexName(Name(q, "rdb$index_name"));
        fk->SetRulesFromCatalogue(Name(q, "rdb$update_rule"), Name(q, "rdb$delete_rule"));
    };
    if (fk && fk->IsNew()) {
        // Reset by a reload: the row applies to it as to a new one
        fk->Loading();
        applyRow();
    } else if (!fk) {
        IKLR_Table* table = ListedTable(relationName);
        if (!table) throw Exception(QStringLiteral("Table not found: ") + relationName);
        fk = new typename Fam::ReferentialConstraint;
        fk->Loading();
        fk->SetSchema(this);
        fk->SetName(name);
        // The new key is in no list and belongs to no table yet, so nobody else would free it if
        // the row's values are refused.
        try {
            applyRow();
        } catch (...) {
            FreeObject(fk);
            throw;
        }
        fk->SetRelation(table);
        AddListed(keys, fk);
        AddListed(all, fk);
        table->AddConstraint(fk);
    }
    fk->Loading();
    // For a key on A and B that refers to X and Y, the first row adds A and the second adds B.
    fk->GetReferringColumnNames()->Add(Name(q, "rdb$field_name"));
    const QString refName = fk->GetRefConstraintName();
    auto* referred = Supports<IKLR_UniqueConstraint>(FindListed(all, refName));
    if (!referred) throw Exception(QStringLiteral("Refering constraint not found: ") + refName);
    fk->SetRefRelationName(referred->GetRelationName());
    // The referred columns are set as a whole and not appended, so repeating this for each row
    // does not double them.
    fk->SetReferredColumnNames(*referred->GetColumnNames());
    fk->Loaded();
}

// The order of the steps is fixed by the foreign keys: primary keys enter the joint list first,
// then checks and uniques, and the foreign keys come last, when whatever they can refer to is
// listed.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FetchConstraints(const QStringList& checkLines, const QStringList& uniqueLines,
                                           const QStringList& foreignKeyLines) {
    using namespace IBFRow;
    if (!this->GetTables()) throw Exception(QStringLiteral("No tables loaded..."));
    TKLR_InterfaceList* all = this->List(Base::lkConstraints);
    TKLR_InterfaceList* keys = this->GetPrimaryKeyConstraints();
    // The keys are shared with the primary key list and not copied.
    for (int i = 0; i < keys->Count(); ++i) AddListed(all, keys->Get(i));

    TKLR_InterfaceList* checks = this->List(Base::lkCheckConstraints);
    IBFRow::RunCatalogueQuery(this, checkLines, [&](TKLR_Cursor* q) {
        // The server keeps two triggers per constraint (insert and update): the rows come in
        // pairs, and the constraint is built from the first
        const QString name = Name(q, "constraint_name");
        const QString relationName = Name(q, "relation_name");
        // The second row of a pair ends here because the first has listed the name. Checks on
        // system tables are dropped before the table lookup, which would raise for them.
        if (FindListed(checks, name) || IsSystemTableName(relationName)) return;
        IKLR_Table* table = ListedTable(relationName);
        if (!table) throw Exception(QStringLiteral("Table not found: ") + relationName);
        auto* c = new typename Fam::CheckConstraint;
        c->Loading();
        c->SetSchema(this);
        c->SetName(name);
        c->SetCatalogueSource(Text(q, "rdb$trigger_source"));
        c->SetRelation(table);
        AddListed(checks, c);
        table->AddConstraint(c);
        AddListed(all, c);
        c->Loaded();
    });
    // Must run before the foreign keys, which may refer to a unique constraint.
    IBFRow::RunCatalogueQuery(this, uniqueLines, [this](TKLR_Cursor* q) { FillUniqueProps(q); });
    IBFRow::RunCatalogueQuery(this, foreignKeyLines, [this](TKLR_Cursor* q) { FillForeignKeyProps(q); });
}

// ---------------------------------------------------------------------------------------------
// Indices and triggers

template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillIndexProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::HasField;
    const QString relationName = Name(q, "rdb$relation_name");
    // Skips indices of relations with "RDB$" anywhere in the name, whatever its case.
    if (relationName.toUpper().contains(QLatin1String("RDB$"))) return;
    TKLR_InterfaceList* indices = this->List(Base::lkIndices);
    const QString name = Name(q, "rdb$index_name");
    // Kept beside the index interface because the schema object interface is taken from the same
    // item further down.
    IKLR_BaseInterface* listed = FindListed(indices, name);
    auto* index = Supports<IKLR_Index>(listed);
    // An index a reload has reset (New) takes the row whole, as a new one does
    if (!index || index->IsNew()) {
        // Empty where the query has no such column or the index has plain columns. A source of
        // "(A+B)" is 5 characters long, and mid(1, 3) later stores "A+B". Trimming comes first, or
        // blanks at the ends would be cut off in place of the parentheses.
        const QString source = HasField(q, "rdb$expression_source") ? Text(q, "rdb$expression_source").trimmed() : QString();
        if (!source.isEmpty() && !this->SupportsGeneralFeature(feExpressionIndices)) return;
        const bool found = index != nullptr;
        // A reset index keeps its object, so references to it stay valid; only an unknown name
        // gets a new one.
        IKLR_SchemaObject* object = found ? Supports<IKLR_SchemaObject>(listed) : CreateSchemaObject(otIndex);
        index = Supports<IKLR_Index>(object);
        object->Loading();
        object->SetName(name);
        index->SetUnique(Int(q, "rdb$unique_flag") == 1);
        index->SetRelationName(relationName);
        Describe(object, Text(q, "rdb$description"));
        if (auto* a = Supports<IKLR_Activatable>(object)) a->SetActive(Int(q, "rdb$index_inactive") == 0);
        index->SetSortOrder(Int(q, "rdb$index_type") == 1 ? soDescending : soAscending);
        // An index whose relation is not among the listed user tables is still kept in the index
        // list, without being attached to a table. This differs from the constraints, which raise.
        if (IKLR_Table* table = ListedTable(relationName)) table->AddIndex(index);
        // The stored source keeps the enclosing parentheses
        if (!source.isEmpty()) index->SetExpression(source.mid(1, source.size() - 2));
        // A reset index is in the list already and must not be entered twice.
        if (!found) AddListed(indices, object);
        object->Loaded();
    }
    // An expression index has no segments (its row comes from a left join)
    if (IsNull(q, "rdb$field_name")) return;
    // Each row brings one segment, also for an index that earlier rows have made.
    index->Loading();
    index->GetColumnNames()->Add(Name(q, "rdb$field_name"));
    index->Loaded();
}

// Folds one row per segment into an index, as FillIndexProps does, but makes the objects directly
// and not through the factory, which would mark them new. They carry the system mark and are not
// attached to a table object, and a reset index has no case of its own here.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FetchSystemIndices(const QStringList& lines) {
    using namespace IBFRow;
    using IBFListsDetail::Implementor;
    if (!this->GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    TKLR_InterfaceList* indices = this->List(Base::lkSystemIndices);
    IBFRow::RunCatalogueQuery(this, lines, [&](TKLR_Cursor* q) {
        const QString relationName = Name(q, "rdb$relation_name");
        if (relationName.toUpper().contains(QLatin1String("RDB$"))) return;
        const QString name = Name(q, "rdb$index_name");
        auto* index = Implementor<typename Fam::Index>(FindListed(indices, name));
        if (!index) {
            index = new typename Fam::Index;
            index->SetSchema(this);
            index->SetSystemIndex(true);
            index->Loading();
            index->SetName(name);
            index->SetUnique(Int(q, "rdb$unique_flag") == 1);
            index->SetRelationName(relationName);
            index->SetDescription(Text(q, "rdb$description"));
            index->SetActive(Int(q, "rdb$index_inactive") == 0);
            index->SetSortOrder(Int(q, "rdb$index_type") == 1 ? soDescending : soAscending);
            AddListed(indices, index);
        }
        index->Loading();
        index->GetColumnNames()->Add(Name(q, "rdb$field_name"));
        index->Loaded();
    });
}

template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillTriggerProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::Implementor;
    // There is no lookup by trigger name: each row that passes the tests below makes a trigger, so
    // a row must not be mapped twice into the same list.
    const QString relationName = Name(q, "rdb$relation_name");
    // Database and DDL triggers (no relation) and triggers of unknown relations are not the model's
    if (relationName.isEmpty()) return;
    // User tables and views are searched first, system tables after them. Both getters are used
    // here and not the bare lists, as the trigger needs its relation object.
    IKLR_BaseInterface* found = FindListed(this->GetRelations(), relationName);
    if (!found) found = FindListed(this->GetSystemTables(), relationName);
    auto* relation = Supports<IKLR_Relation>(found);
    if (!relation) return;
    // Where the test below applies, a type of 6 is kept and a type of 17 skips the row.
    const int type = Int(q, "rdb$trigger_type");
    // Triggers for several events (type numbers beyond 6) where the module cannot hold them
    if (!Fam::MultiActionTriggers && Fam::Firebird3Forms(this) && (type < 1 || type > 6)) return;
    auto* trigger = Implementor<typename Fam::Trigger>(CreateSchemaObject(otTrigger));
    try {
        trigger->Loading();
        trigger->SetName(Name(q, "rdb$trigger_name"));
        trigger->SetActive(Int(q, "rdb$trigger_inactive") == 0);
        // Both variables have no value of their own here; CatalogueTriggerType fills them as
        // output arguments before they are read.
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        Fam::CatalogueTriggerType(type, timing, operations);
        trigger->SetFireTiming(timing);
        trigger->SetFireOperations(operations);
        trigger->SetSource(Text(q, "rdb$trigger_source"));
        trigger->SetPosition(Int(q, "rdb$trigger_sequence"));
        trigger->SetRelationName(relationName);
        trigger->SetDescription(Text(q, "rdb$description"));
    } catch (...) {
        // Up to here neither the relation nor the trigger list knows the object, so it has to be
        // freed here. Attaching it inside the try block would leave them pointing at a freed
        // trigger.
        FreeObject(trigger);
        throw;
    }
    // The link is made in both directions: the trigger knows its relation, and the relation lists
    // the trigger.
    trigger->SetRelation(relation);
    relation->AddTrigger(trigger);
    trigger->Loaded();
    AddListed(this->List(Base::lkTriggers), trigger);
}

// ---------------------------------------------------------------------------------------------
// Domains, exceptions, generators, filters, roles

template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillDomainProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::HasField;
    using IBFListsDetail::Implementor;
    // A listed name is taken as a further dimension of the same domain, so a domain already in the
    // list cannot be refreshed by running its row again.
    TKLR_InterfaceList* domains = this->List(Base::lkDomains);
    const QString name = Name(q, "rdb$field_name");
    // The further rows of an array domain give its further dimensions
    if (auto* listed = Implementor<typename Fam::Domain>(FindListed(domains, name))) {
        // For an array [1:10, 0:5] the first row makes the domain with the bounds 1 and 10, and
        // the second arrives here and adds 0 and 5.
        listed->Loading();
        listed->AddArrayDimension(Int(q, "rdb$lower_bound"), Int(q, "rdb$upper_bound"));
        listed->Loaded();
        return;
    }
    auto* domain = Implementor<typename Fam::Domain>(CreateSchemaObject(otDomain));
    try {
        domain->Loading();
        domain->SetDescription(Text(q, "rdb$description"));
        domain->SetName(name);
        // The catalogue keeps decimal places as a negative scale: -2 becomes "2".
        domain->SetScale(QString::number(-Int(q, "rdb$field_scale")));
        const bool precise = HasField(q, "rdb$field_precision");
        // -1 tells CatalogueDatatype that no precision is known, either because the query does not
        // select it or because it is null. That keeps it apart from a stored 0.
        const int precision = !precise || IsNull(q, "rdb$field_precision") ? -1 : Int(q, "rdb$field_precision");
        domain->SetDatatype(Fam::CatalogueDatatype(this, Int(q, "rdb$field_type"), Int(q, "rdb$field_sub_type"), precision));
        // Reads back the datatype set just above, so the length must be set after it.
        const bool character = domain->GetDatatype() == dtChar || domain->GetDatatype() == dtVarChar;
        // Character types take the length in characters, others the field length. A VARCHAR(10) in
        // a character set of four bytes per character has a field length of 40, yet 10 is the
        // declared length.
        domain->SetLength(QString::number(Int(q, character ? "rdb$character_length" : "rdb$field_length")));
        domain->SetNotNULL(Int(q, "rdb$null_flag") == 1);
        domain->SetCheckConstraint(Text(q, "rdb$validation_source"));
        domain->SetSegmentLength(Int(q, "rdb$segment_length"));
        domain->SetSubtype(QString::number(Int(q, "rdb$field_sub_type")));
        if (precise) domain->SetPrecision(Text(q, "rdb$field_precision"));
        if (!IsNull(q, "rdb$character_set_id")) {
            const int characterSetID = Int(q, "rdb$character_set_id");
            const int collationID = Int(q, "rdb$collation_id");
            domain->SetCharacterSetID(characterSetID);
            if (!IsNull(q, "rdb$collation_id")) domain->SetCollationID(collationID);
            // The character set list and the collations belong to the module's schema class. The
            // cast holds only if the family record names the class that derives from this template
            // instance.
            auto* schema = static_cast<typename Fam::Schema*>(this);
            if (IKLR_Characterset* cs = schema->CharacterSetList()->CharacterSetByID(characterSetID))
                domain->SetCharacterSet(cs->GetName());
            // A collation is identified by both numbers together, as it is looked up within its
            // character set.
            IKLR_IBCollation* collation = schema->Collation(characterSetID, collationID);
            // An unknown collation does not stop the fetch; the domain shows a text with the ID in
            // place of the name.
            domain->SetCollation(collation ? collation->GetName()
                                           : QStringLiteral("[Unknown Collation (ID: %1) - perhaps not installed?]").arg(collationID));
        }
        domain->SetDefault(StrippedDefault(Text(q, "rdb$default_source")));
        // The dimension count is above 0 for an array, and this row then carries the bounds of its
        // first dimension.
        if (Int(q, "rdb$dimensions") > 0) domain->AddArrayDimension(Int(q, "rdb$lower_bound"), Int(q, "rdb$upper_bound"));
    } catch (...) {
        FreeObject(domain);
        throw;
    }
    // Listed after the try block: an error above frees the domain, and the list must not point at
    // it then.
    AddListed(domains, domain);
    domain->Loaded();
}

// ---------------------------------------------------------------------------------------------
// Procedures and external functions

template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillProcedureProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::HasField;
    using IBFListsDetail::Implementor;
    using Procedure = typename Fam::Procedure;
    using Parameter = typename Fam::ProcedureParameter;
    // Needed for the character set list, which the module's own schema class provides.
    auto* schema = static_cast<typename Fam::Schema*>(this);
    TKLR_InterfaceList* procedures = this->List(Base::lkStoredProcedures);
    const QString name = Name(q, "rdb$procedure_name");
    auto* procedure = Implementor<Procedure>(FindListed(procedures, name));
    // An unknown procedure and one reset by a reload take the same steps, except that only the
    // unknown one is made and listed. Further rows of the same procedure go straight to the source
    // and the parameter.
    if (!procedure || procedure->IsNew()) {
        const bool found = procedure != nullptr;
        if (!found) procedure = Implementor<Procedure>(CreateSchemaObject(otStoredProcedure));
        procedure->Loading();
        procedure->SetName(name);
        // The list reads the owner, a single load does not
        if (HasField(q, "rdb$owner_name")) procedure->SetOwnerName(Name(q, "rdb$owner_name"));
        procedure->SetDescription(Text(q, "rdb$description"));
        if (!found) AddListed(procedures, procedure);
    }
    procedure->Loading();
    // Each parameter row repeats the source; setting it replaces the text, so it does not grow
    // with the number of rows.
    procedure->GetProcedureSource()->SetText(Text(q, "rdb$procedure_source"));
    // A procedure without parameters still has one row, with a null parameter name.
    if (!IsNull(q, "rdb$parameter_name")) {
        // Held by the smart pointer until the procedure takes it over, so an exception in one of
        // the setters frees it.
        auto p = std::make_unique<Parameter>(procedure);
        p->Loading();
        p->SetRoutine(procedure);
        p->SetName(Name(q, "rdb$parameter_name"));
        p->SetParameterNumber(Int(q, "rdb$parameter_number"));
        // Type 0 is an input parameter; any other number counts as output.
        p->SetParameterType(Int(q, "rdb$parameter_type") == 0 ? rptIn : rptOut);
        if (!IsNull(q, "rdb$character_set_id")) {
            const int id = Int(q, "rdb$character_set_id");
            // The name is set only if the character set is known, but the ID is kept in either
            // case.
            if (IKLR_Characterset* cs = schema->CharacterSetList()->CharacterSetByID(id)) p->SetCharacterSet(cs->GetName());
            p->SetCharacterSetID(id);
        }
        // The family's order (precision, then scale): a module's parameter class may offer its
        // own order under the same name
        static_cast<typename Parameter::TProcedureParameterT*>(p.get())
            ->SetTypeInformation(Int(q, "rdb$field_type"), Int(q, "rdb$field_sub_type"),
                                 HasField(q, "rdb$field_precision") ? Int(q, "rdb$field_precision") : 0, -Int(q, "rdb$field_scale"));
        // Available only after the type information has been set, and it decides which column
        // holds the length.
        const TKLR_Datatype type = p->GetDatatype();
        // Character types are measured in characters, BLOBs by their segment length, the rest by
        // the field length.
        const char* length = (type == dtChar || type == dtVarChar) ? "rdb$character_length"
                             : type == dtBLOB                      ? "rdb$segment_length"
                                                                   : "rdb$field_length";
        p->SetFieldLength(Int(q, length));
        // Settled when the template is instantiated: a module without parameter defaults needs
        // neither the setter nor the server test. Within a module that has them, the connected
        // server and the query still decide.
        if constexpr (Fam::ParameterDefaults) {
            if (Fam::ParameterDefaultsSupported(this) && HasField(q, "rdb$default_source") && !IsNull(q, "rdb$default_source"))
                p->SetParamDefault(ParameterDefault(Text(q, "rdb$default_source")));
        }
        p->Loaded();
        // Ownership passes to the procedure here, after the parameter is complete.
        procedure->AddParameter(p.release());
    }
    procedure->Loaded();
}

// Expects one row per argument. The first row of a name makes the function with its module and
// entry point, and each row, the first included, adds one argument. A function already listed
// keeps its own data and just gains arguments.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillUDFProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    using IBFListsDetail::HasField;
    using IBFListsDetail::Implementor;
    using Function = typename Fam::UDF;
    TKLR_InterfaceList* functions = this->List(Base::lkExternalFunctions);
    const QString name = Name(q, "rdb$function_name");
    auto* udf = Implementor<Function>(FindListed(functions, name));
    if (!udf) {
        udf = new Function;
        udf->Loading();
        udf->SetSchema(this);
        udf->SetName(name);
        udf->SetModuleName(Name(q, "rdb$module_name"));
        udf->SetEntryPoint(Name(q, "rdb$entrypoint"));
        // The return value is one of the arguments, told by this position; each argument brings
        // its own position below.
        udf->SetReturnArgumentPosition(Int(q, "rdb$return_argument"));
        // Compiled only for modules whose family record has the flag, so the other modules'
        // function class needs no such setter.
        if constexpr (Fam::UDFSystemFlag) udf->SetSystemUDF(Int(q, "rdb$system_flag") == 1);
        AddListed(functions, udf);
    }
    udf->Loading();
    // The smart pointer frees the argument if a later setter raises; AddArgument takes it over at
    // the end.
    auto argument = std::make_unique<typename Fam::UDFArgument>(udf, Int(q, "rdb$mechanism"));
    argument->Loading();
    argument->Position = Int(q, "rdb$argument_position");
    argument->SetCharacterSetID(Int(q, "rdb$character_set_id"));
    // Turns the catalogue's negative scale round, so that -2 becomes 2.
    argument->SetArgumentScale(-Int(q, "rdb$field_scale"));
    const bool precise = HasField(q, "rdb$field_precision");
    // As for domains, -1 stands for a precision that is not selected or is null.
    const int precision = !precise || IsNull(q, "rdb$field_precision") ? -1 : Int(q, "rdb$field_precision");
    const TKLR_Datatype type = Fam::CatalogueDatatype(this, Int(q, "rdb$field_type"), Int(q, "rdb$field_sub_type"), precision);
    const bool characters = type == dtChar || type == dtVarChar || type == dtCString;
    // The character length is used only for character types and only where the query selects it
    // and it is filled in. Otherwise the field length has to serve, also for character types.
    argument->SetArgumentLength(characters && HasField(q, "rdb$character_length") && !IsNull(q, "rdb$character_length")
                                    ? Int(q, "rdb$character_length")
                                    : Int(q, "rdb$field_length"));
    argument->SetArgumentType(type);
    if (precise) argument->SetPrecision(Text(q, "rdb$field_precision"));
    argument->Loaded();
    udf->AddArgument(argument.release());
    udf->Loaded();
}

// Makes one exception per row without looking for one of the same name, so a repeated row would be
// listed twice.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillExceptionProps(TKLR_Cursor* q) {
    using namespace IBFRow;
    auto* e = IBFListsDetail::Implementor<typename Fam::SchemaException>(CreateSchemaObject(otException));
    e->Loading();
    e->SetName(Name(q, "rdb$exception_name"));
    e->SetMessage(Text(q, "rdb$message"));
    e->SetID(Int(q, "rdb$exception_number"));
    e->SetDescription(Text(q, "rdb$description"));
    e->Loaded();
    // Goes to the list directly and so bypasses the name index; this mapping itself does no lookup
    // by name.
    this->List(Base::lkExceptions)->Add(e);
}

// Each row makes one generator that carries just its name; its current value is not read here.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FillSequenceProps(TKLR_Cursor* q) {
    // Not the factory's: a generator marked new has no value on the server to read
    auto* g = new typename Fam::Generator;
    g->SetSchema(this);
    g->Loading();
    g->SetName(IBFRow::Name(q, "rdb$generator_name"));
    g->Loaded();
    this->List(Base::lkSequences)->Add(g);
}

// One row is one filter. There are no detail rows to fold together, so no lookup by name takes
// place and the list is filled directly.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FetchBLOBFilters(const QStringList& lines) {
    using namespace IBFRow;
    TKLR_InterfaceList* filters = this->List(Base::lkBLOBFilters);
    IBFRow::RunCatalogueQuery(this, lines, [&](TKLR_Cursor* q) {
        auto* f = new typename Fam::BLOBFilter;
        f->Loading();
        f->SetSchema(this);
        f->SetName(Name(q, "rdb$function_name"));
        f->SetModuleName(Name(q, "rdb$module_name"));
        f->SetEntryPoint(Name(q, "rdb$entrypoint"));
        f->SetInputSubtype(Int(q, "rdb$input_sub_type"));
        f->SetOutputSubtype(Int(q, "rdb$output_sub_type"));
        f->SetIsSystemFilter(Int(q, "rdb$system_flag") == 1);
        f->Loaded();
        filters->Add(f);
    });
}

// Puts PUBLIC at the head and then adds the catalogue's roles. On a server without roles the query
// is never run, and the list still has its one entry.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::FetchRoles(const QStringList& lines, bool readCatalogue) {
    using namespace IBFRow;
    TKLR_InterfaceList* roles = this->List(Base::lkRoles);
    auto* everybody = new typename Fam::Role;
    everybody->SetSchema(this);
    everybody->SetName(QStringLiteral("PUBLIC"));
    everybody->SetSystemRole(true);
    everybody->Loaded();
    // Added before the first lookup below, so a catalogue row named PUBLIC would find this entry
    // and not make a second one.
    roles->Add(everybody);
    if (!readCatalogue) return;
    IBFRow::RunCatalogueQuery(this, lines, [&](TKLR_Cursor* q) {
        const QString name = Name(q, "rdb$role_name");
        // A name already listed keeps its role object and its values.
        auto* role = Supports<IKLR_Role>(FindListed(roles, name));
        if (!role) {
            auto* r = new typename Fam::Role;
            r->Loading();
            r->SetSchema(this);
            r->SetName(name);
            r->SetOwnerName(Name(q, "rdb$owner_name"));
            // The server's own roles (RDB$ADMIN) carry a system flag where the catalogue has
            // one, and their names the RDB$ prefix: never extracted (CREATE ROLE RDB$ADMIN fails)
            bool system = IBFIsSystemRoleName(name);
            // The flag can only add to the test by name: RDB$ADMIN stays a system role even where
            // its flag reads 0.
            if (IBFListsDetail::HasField(q, "rdb$system_flag")) system = system || Int(q, "rdb$system_flag") != 0;
            r->SetSystemRole(system);
            AddListed(roles, r);
            role = r;
        }
        role->Loading();
        role->Loaded();
    });
}

// The list points at the same objects as the three source lists, without copying them. The
// getters' results are used unchecked, so each of them has to return a list, if only an empty one.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::DoGetGrantables() {
    TKLR_InterfaceList* grantables = this->List(Base::lkGrantables);
    for (TKLR_InterfaceList* list : {this->GetTables(), this->GetViews(), this->GetStoredProcedures()})
        for (int i = 0; i < list->Count(); ++i) grantables->Add(list->Get(i));
}

// ---------------------------------------------------------------------------------------------
// Grantees and role members

template <class Base, class Fam>
void TSchemaT<Base, Fam>::FreeServerUserCopies() {
    // std::exchange empties the member before the first copy is freed, so a second call finds
    // nothing to free twice. A grantee list built earlier still points at the copies and must not
    // be used after this.
    for (TObject* o : std::exchange(m_serverUserCopies, {})) FreeObject(o);
}

// The copy belongs to this schema through m_serverUserCopies and lives until FreeServerUserCopies.
// A failed copy gives nullptr, which DoGetGrantees answers with an exception and ListEvent passes
// over.
template <class Base, class Fam>
IKLR_BaseInterface* TSchemaT<Base, Fam>::ServerUserCopy(IKLR_BaseInterface* serverUser) {
    IKLR_BaseInterface* copy = serverUser->Copy();
    if (!copy) return nullptr;
    // Binds the copy and not the original, which stays as it is in the server's own user list.
    if (auto* user = dynamic_cast<typename Fam::User*>(copy->GetImplementor())) user->SetSchema(this);
    m_serverUserCopies.push_back(copy->GetImplementor());
    return copy;
}

// Fills the m_grantees list, which must exist when this is called. Objects of the schema are
// entered themselves; server users are entered as copies, because a grantee here has to be bound
// to this schema.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::DoGetGrantees() {
    TInterfaceList* grantees = this->m_grantees.get();
    for (TKLR_InterfaceList* list : {this->GetRoles(), this->GetViews(), this->GetStoredProcedures(), this->GetTriggers()})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantee>(list->Get(i))) grantees->Add(g);
    if (this->SupportsObjectType(otUser)) {
        TKLR_InterfaceList* users = this->GetUsers();
        for (int i = 0; i < users->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantee>(users->Get(i))) grantees->Add(g);
        return;
    }
    TKLR_InterfaceList* serverUsers = this->GetServerUsers();
    // No list of server users is not an error: the grantees then end with the schema's own
    // objects.
    if (!serverUsers) return;
    for (int i = 0; i < serverUsers->Count(); ++i) {
        IKLR_BaseInterface* copy = ServerUserCopy(serverUsers->Get(i));
        auto* g = Supports<IKLR_Grantee>(copy);
        // A user that cannot be copied, or whose copy is no grantee, stops the fetch. A copy
        // already made stays registered and is freed with the others.
        if (!g) throw Exception(QString::fromLatin1(Fam::GranteesInternalError));
        grantees->Add(g);
    }
}

namespace IBFListsDetail {
// Compares names exactly, including case, and walks the list for each question.
inline bool HoldsMemberNamed(TInterfaceList* list, const QString& name) {
    for (int i = 0; i < list->Count(); ++i)
        if (auto* m = Supports<IKLR_RoleMember>(list->Get(i)); m && m->GetName() == name) return true;
    return false;
}
// The attachment is made by the in-process engine (no named pipe, TCP/IP or SPX protocol)
inline bool OnLocalEngine(TKLR_Connection* connection) {
    // Without a connection the answer is no, so DoGetRoleMembers passes the original error on.
    if (!connection) return false;
    bool number = false;
    const int protocol = connection->GetProtocol().trimmed().toInt(&number);
    // A protocol of "2" gives false; "0", "7" or a text that is not a number gives true.
    return !number || protocol < 1 || protocol > 3;
}
}  // namespace IBFListsDetail

// Takes the members from the first source that applies: the database's own users, the server's
// users, or, when reading those fails on the in-process engine, the names found in the catalogue.
// Errors on other connections are raised again unchanged.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::DoGetRoleMembers() {
    TInterfaceList* members = this->m_roleMembers.get();
    if (this->SupportsObjectType(otUser)) {
        TKLR_InterfaceList* users = this->GetUsers();
        for (int i = 0; i < users->Count(); ++i)
            if (auto* m = Supports<IKLR_RoleMember>(users->Get(i))) members->Add(m);
        return;
    }
    TKLR_InterfaceList* serverUsers = nullptr;
    try {
        serverUsers = this->GetServerUsers();
    } catch (const Exception&) {
        // The in-process engine reads the server's users from the security database, which a
        // running server holds locked: the users this database names (granted a role or a
        // privilege, or owning a role) stand in for them
        if (!IBFListsDetail::OnLocalEngine(this->GetConnection())) throw;
        TKLR_Cursor* q = this->Getq();
        KLR_ReadCommitted(
            [&] {
                // SQL's union already removes names that occur in both halves.
                q->GetSQL().SetText(QStringLiteral("select distinct trim(rdb$user) from rdb$user_privileges where rdb$user_type = 8\r\n"
                                                   "union select trim(rdb$owner_name) from rdb$roles"));
                q->Open();
                while (!q->GetEof()) {
                    const QString name = q->FieldIsNull(0) ? QString() : q->GetFieldAsString(0).trimmed();
                    // PUBLIC stands for everybody and is no single user, so it cannot be a role
                    // member; it is recognised in any case. The check against the list also covers
                    // names that were there before.
                    if (!name.isEmpty() && name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) != 0 &&
                        !IBFListsDetail::HoldsMemberNamed(members, name))
                        members->Add(static_cast<IKLR_RoleMember*>(new typename Fam::RoleMember(name)));
                    q->Next();
                }
            },
            [&] { this->CloseAndCommit(); }, [this] { this->CloseAndRollback(); });
        // The server user list is still null at this point, so the catalogue's names are the final
        // result.
        return;
    }
    if (!serverUsers) return;
    // Points at the server's user objects themselves, unlike the grantees, which is why ListEvent
    // must take a removed user out of this list.
    for (int i = 0; i < serverUsers->Count(); ++i)
        if (auto* m = Supports<IKLR_RoleMember>(serverUsers->Get(i));
            m && !IBFListsDetail::HoldsMemberNamed(members, m->GetName()))
            members->Add(m);
}

// Keeps two derived lists in step with the server's users. Each is touched only if it has already
// been built, since a list built later reads the current users anyway.
template <class Base, class Fam>
void TSchemaT<Base, Fam>::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event ? event->GetSender() : nullptr;
    if (!sender || sender->ObjectType() != otServerUser) {
        Base::ListEvent(event);
        return;
    }
    IKLR_BaseInterface* item = event->GetItem();
    const TKLR_ListEventType type = event->GetEventType();
    if (type == leBeforeDestroy) {
        // The base forgets the list it listened to
        Base::ListEvent(event);
        return;
    }
    if (!item) return;
    // Taken once up front, as both lists are searched by name and not by pointer: the grantees
    // hold copies, whose address differs from the item's.
    const QString name = item->GetName();
    if (this->m_grantees) {
        if (type == leItemAdded) {
            IKLR_BaseInterface* copy = ServerUserCopy(item);
            if (auto* g = Supports<IKLR_Grantee>(copy)) {
                this->m_grantees->Add(g);
                // Listeners are told of the copy, the object that is in the grantee list, and not
                // of the server's own user.
                this->FireListItemEvent(sender, copy, leItemAdded);
            }
        } else if (type == leItemRemoved) {
            // Sent before the entries are taken out, so listeners hear of the removal while the
            // grantee is still listed.
            this->FireListItemEvent(sender, item, leItemRemoved);
            // Runs backwards because a removal moves the later entries down by one: with matches
            // at 1 and 2, removing 2 first leaves 1 where it was. The type test spares a role or
            // view with the same name.
            for (int i = this->m_grantees->Count() - 1; i >= 0; --i)
                if (auto* g = Supports<IKLR_Grantee>(this->m_grantees->Get(i));
                    g && g->GetGranteeType() == gtServerUser && g->GetName() == name)
                    this->m_grantees->Remove(this->m_grantees->Get(i));
        }
    }
    // A removed user leaves the role members: the list only points at the server's users, and
    // the removed one is freed with its list entry
    if (this->m_roleMembers) {
        // A name already among the members is not added again, the same rule DoGetRoleMembers
        // follows for server users.
        if (type == leItemAdded) {
            if (auto* m = Supports<IKLR_RoleMember>(item); m && !IBFListsDetail::HoldsMemberNamed(this->m_roleMembers.get(), name))
                this->m_roleMembers->Add(m);
        } else if (type == leItemRemoved) {
            // Backwards for the same reason as above. There is no type test here, so each member
            // with that name goes.
            for (int i = this->m_roleMembers->Count() - 1; i >= 0; --i)
                if (auto* m = Supports<IKLR_RoleMember>(this->m_roleMembers->Get(i)); m && m->GetName() == name)
                    this->m_roleMembers->Remove(this->m_roleMembers->Get(i));
        }
    }
}

// The members a module's lists unit instantiates for its schema
#define KLR_IBF_INSTANTIATE_SCHEMA_LISTS(BASE, FAM)                                                                \
    template IKLR_BaseInterface* TSchemaT<BASE, FAM>::FindListed(TKLR_InterfaceList*, const QString&);              \
    template void TSchemaT<BASE, FAM>::AddListed(TKLR_InterfaceList*, IKLR_BaseInterface*);                         \
    template IKLR_Table* TSchemaT<BASE, FAM>::ListedTable(const QString&);                                          \
    template bool TSchemaT<BASE, FAM>::IsSystemTableName(const QString&);                                           \
    template void TSchemaT<BASE, FAM>::FillRelationProps(TKLR_Cursor*);                                             \
    template void TSchemaT<BASE, FAM>::FillIndexProps(TKLR_Cursor*);                                                \
    template void TSchemaT<BASE, FAM>::FillTriggerProps(TKLR_Cursor*);                                              \
    template void TSchemaT<BASE, FAM>::FillExceptionProps(TKLR_Cursor*);                                            \
    template void TSchemaT<BASE, FAM>::FillDomainProps(TKLR_Cursor*);                                               \
    template void TSchemaT<BASE, FAM>::FillUniqueProps(TKLR_Cursor*);                                               \
    template void TSchemaT<BASE, FAM>::FillForeignKeyProps(TKLR_Cursor*);                                           \
    template void TSchemaT<BASE, FAM>::FillSequenceProps(TKLR_Cursor*);                                             \
    template void TSchemaT<BASE, FAM>::FillProcedureProps(TKLR_Cursor*);                                            \
    template void TSchemaT<BASE, FAM>::FillUDFProps(TKLR_Cursor*);                                                  \
    template void TSchemaT<BASE, FAM>::FetchPrimaryKeys(const QStringList&);                                        \
    template void TSchemaT<BASE, FAM>::FetchConstraints(const QStringList&, const QStringList&, const QStringList&); \
    template void TSchemaT<BASE, FAM>::FetchSystemIndices(const QStringList&);                                      \
    template void TSchemaT<BASE, FAM>::FetchBLOBFilters(const QStringList&);                                        \
    template void TSchemaT<BASE, FAM>::FetchRoles(const QStringList&, bool);                                        \
    template void TSchemaT<BASE, FAM>::DoGetGrantables();                                                           \
    template void TSchemaT<BASE, FAM>::DoGetGrantees();                                                             \
    template void TSchemaT<BASE, FAM>::DoGetRoleMembers();                                                          \
    template void TSchemaT<BASE, FAM>::FreeServerUserCopies();                                                      \
    template IKLR_BaseInterface* TSchemaT<BASE, FAM>::ServerUserCopy(IKLR_BaseInterface*);                          \
    template void TSchemaT<BASE, FAM>::ListEvent(IKLR_ListEvent*);
