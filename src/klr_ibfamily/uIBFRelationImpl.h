// Bodies of the family's relations (uIBFRelation.h), included only by the module units that
// instantiate them.
#pragma once

#include <type_traits>
#include <utility>

#include "uIBFCharacterSet.h"
#include "uIBFCollation.h"
#include "uIBFRelation.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_DDLList.h"
#include "uKLR_Statement.h"

namespace ibf_relation_detail {

// Loads a relation's columns from the catalogue and its triggers from the schema when first asked,
// and keeps both in step with edits. GetColumns leads through ReadColumns and ReadColumnsWith to
// AddColumnRow, which turns each joined row into a column or a further array dimension. A null
// m_columns or m_triggers means not read yet, and the helpers test for that. Removed columns move
// to the obsolete list, which owns them from then on. The schema listens to the column list, while
// the relation listens to the schema for triggers. Copy and ModifyFromChangedCopy carry edits
// between two relations, matching columns by name.
inline IKLR_ListListener* AsListener(IKLR_Schema* schema) { return schema ? Supports<IKLR_ListListener>(schema) : nullptr; }

// Compares the implementing objects, because one object can be reached through several interface
// pointers whose addresses differ.
inline bool SameObject(IInterface* a, IInterface* b) {
    auto* ba = Supports<IKLR_BaseInterface>(a);
    auto* bb = Supports<IKLR_BaseInterface>(b);
    return ba && bb && ba->GetImplementor() == bb->GetImplementor();
}

// The default source without its keyword: trimmed on the left, the first DEFAULT (any case) and
// the one character after it deleted
inline QString DefaultText(const QString& source) {
    qsizetype i = 0;
    while (i < source.size() && source.at(i).isSpace()) ++i;
    QString text = source.mid(i);
    const qsizetype at = text.indexOf(QLatin1String("DEFAULT"), 0, Qt::CaseInsensitive);
    // Eight characters are the seven letters of the keyword and one separator: "  default 0" is
    // trimmed to "default 0" and becomes "0". When the keyword ends the text, remove simply cuts
    // to the end and the result is empty.
    if (at >= 0) text.remove(at, 8);
    return text;
}

}  // namespace ibf_relation_detail

template <class Base, class Fam, class L>
TRelationT<Base, Fam, L>::~TRelationT() {
    m_searchResults.reset();
    // The schema holds a plain pointer to this listener, so it has to be withdrawn before the
    // relation is gone.
    if (m_listenedSchema) m_listenedSchema->UnregisterListListener(this);
    m_listenedSchema = nullptr;
    // The field is emptied before the items are destroyed, so code reached from a column's
    // destructor finds no list rather than one half torn down.
    TKLR_InterfaceList* columns = std::exchange(m_columns, nullptr);
    DestroyListAndItems(columns);
    // Only the list is deleted here: the triggers were gathered from the schema and do not belong
    // to the relation, unlike the columns and the obsolete objects.
    delete std::exchange(m_triggers, nullptr);
    DestroyListAndItems(m_obsoleteObjects);
}

// The owner is a parameter because Copy has the original build a list that belongs to the copy.
template <class Base, class Fam, class L>
L* TRelationT<Base, Fam, L>::NewColumnList(IKLR_Relation* owner) {
    auto* list = new L;
    list->Owner = owner;
    return list;
}

template <class Base, class Fam, class L>
TKLR_InterfaceList* TRelationT<Base, Fam, L>::GetObsoleteObjects() {
    // Made on first use. It takes over columns that left the column list, and the destructor
    // destroys it together with its items.
    if (!m_obsoleteObjects) m_obsoleteObjects = new TKLR_InterfaceList(otColumn);
    return m_obsoleteObjects;
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::Loaded() {
    Base::Loaded();
    if (!m_columns) return;
    // An empty list is dropped so that m_columns is null again and the next GetColumns starts
    // afresh, reading the catalogue unless the relation is new. The schema is unregistered first,
    // while the list still exists.
    if (m_columns->Count() == 0) {
        if (IKLR_ListListener* l = ibf_relation_detail::AsListener(this->GetSchema())) m_columns->UnRegisterListener(l);
        delete std::exchange(m_columns, nullptr);
    } else {
        m_columns->Loaded();
    }
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::SetName(const QString& value) {
    if (value != this->GetName()) Base::SetName(value);
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::SetSchema(IKLR_Schema* value) {
    // This must come before Base::SetSchema, since afterwards GetSchema no longer answers the
    // schema that was registered.
    if (m_columns)
        if (IKLR_ListListener* old = ibf_relation_detail::AsListener(this->GetSchema())) m_columns->UnRegisterListener(old);
    Base::SetSchema(value);
    // The trigger list follows the schema it was gathered from: never listen to a former one
    if (m_listenedSchema && m_listenedSchema != value) {
        m_listenedSchema->UnregisterListListener(this);
        m_listenedSchema = value;
        if (value) value->RegisterListListener(this);
    }
    // The column list is handed to the new schema only after the base class has taken it over;
    // with a null schema it stays without that listener.
    if (m_columns && value)
        if (IKLR_ListListener* l = ibf_relation_detail::AsListener(value)) m_columns->RegisterListener(l);
}

// ---------------------------------------------------------------------------------------------
// Columns

template <class Base, class Fam, class L>
TKLR_InterfaceList* TRelationT<Base, Fam, L>::GetColumns() {
    if (m_columns) return m_columns;
    // The field is set before the read, so a nested call gets the list being filled instead of
    // starting a second read.
    m_columns = this->NewColumnList(this);
    // A new relation has no rows in the catalogue, so its empty list is ready at once and the
    // schema listens from the first column on.
    if (this->IsNew()) {
        if (IKLR_ListListener* l = ibf_relation_detail::AsListener(this->GetSchema())) m_columns->RegisterListener(l);
        return m_columns;
    }
    this->ReadColumns();
    return m_columns;
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::ReadColumns() {
    // A single relation goes through the same code as a batch. With batch false the NeedsColumns
    // test is skipped, as GetColumns has already made the list that is to be filled.
    std::vector<TIBFColumnReader*> one{this};
    ReadColumnsWith(one, false);
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::ReadColumnsWith(const std::vector<TIBFColumnReader*>& relations, bool batch) {
    // Readers of another class are left out, and a batch also leaves out relations that do not
    // need their columns.
    std::vector<TRelationT*> pending;
    for (TIBFColumnReader* r : relations)
        if (auto* relation = dynamic_cast<TRelationT*>(r); relation && (!batch || relation->NeedsColumns()))
            pending.push_back(relation);
    if (pending.empty()) return;
    // Schema, cursor and catalogue features come from the first relation, so the relations of one
    // call must all belong to the same schema.
    auto* ib = Fam::AsSchema(pending.front()->GetSchema());
    KLR_ASSERT(ib, Fam::RelationUnit, QStringLiteral("Relation %1 has no schema.").arg(pending.front()->GetName()));
    // The lists the rows are looked up in share the metadata cursor: read them first
    auto* characterSets = ib->CharacterSetList();
    TReadContext<std::remove_pointer_t<decltype(ib)>, std::remove_pointer_t<decltype(characterSets)>> ctx{
        ib, characterSets, Fam::FieldPrecisionInCatalogue(ib), Fam::IdentityInCatalogue(ib), {}};
    ib->GetCollations();
    ib->GetDomains();
    // One relation asks for its own rows; a batch reads every relation's rows at once and
    // keeps those of the relations asked for
    const bool single = pending.size() == 1;
    QHash<QString, TRelationT*> byName;
    for (TRelationT* r : pending) {
        // A relation reached through GetColumns brings its list along; in a batch the lists are
        // usually made here.
        if (!r->m_columns) r->m_columns = r->NewColumnList(r);
        if (!single) byName.insert(r->GetName(), r);
    }

    TKLR_Cursor* q = ib->MetadataCursor();
    KLR_ReadCommitted(
        [&] {
            // AddColumnRow reads the fields by index, so their order is fixed: 0 is the field
            // name, 12 the domain, 18 and 19 the upper and lower bound. Moving or inserting one
            // means changing the indexes there.
            KStringList& sql = q->GetSQL();
            sql.Clear();
            sql.Add(QStringLiteral("select rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, rf.rdb$description, "));
            sql.Add(QStringLiteral("       rf.rdb$null_flag, rf.rdb$default_source as field_default, f.rdb$default_source as domain_default,"));
            sql.Add(QStringLiteral("       f.rdb$field_scale, f.rdb$computed_source, rf.rdb$field_position, "));
            sql.Add(QStringLiteral("       f.rdb$field_length, f.rdb$character_length, rf.rdb$field_source, rdb$segment_length,"));
            sql.Add(QStringLiteral("       f.rdb$character_set_id, rf.rdb$collation_id as field_collation, f.rdb$collation_id as domain_collation, "));
            sql.Add(QStringLiteral("       f.rdb$dimensions, fd.rdb$upper_bound, fd.rdb$lower_bound"));
            if (ctx.ods10) sql.Add(QStringLiteral(", f.rdb$field_precision"));
            if (ctx.identity) sql.Add(QStringLiteral(", rf.rdb$identity_type"));
            // The optional fields shift what follows them. With precision (20) and identity (21)
            // the relation name is field 22; with only one of the two it is 21, with neither 20.
            const int relationField = (ctx.ods10 ? 21 : 20) + (ctx.identity ? 1 : 0);
            if (!single) sql.Add(QStringLiteral(", rf.rdb$relation_name"));
            // The relation's fields lead the join: led by the outer join, the server reads every
            // domain of the database for each relation
            sql.Add(QStringLiteral("from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "));
            // The outer join keeps columns that are no arrays, and gives an array column one row
            // for each dimension.
            sql.Add(QStringLiteral("     left outer join rdb$field_dimensions fd on f.rdb$field_name = fd.rdb$field_name "));
            if (single) {
                sql.Add(QStringLiteral("where rf.rdb$relation_name = ") + IBSQuotedLiteral(pending.front()->GetName()));
                // Ordering by position and then dimension puts the columns in their declared order
                // and the bounds of an array in the order of its dimensions.
                sql.Add(QStringLiteral("order by rf.rdb$field_position, fd.rdb$dimension"));
            } else {
                // The relation name leads the order so that the rows of one relation stand
                // together; the loop below looks a relation up only when the name changes.
                sql.Add(QStringLiteral("order by rf.rdb$relation_name, rf.rdb$field_position, fd.rdb$dimension"));
            }
            q->Open();
            TRelationT* current = single ? pending.front() : nullptr;
            QString currentName;
            while (!q->GetEof()) {
                if (!single) {
                    const QString relationName = IBSTrimmedField(q, relationField);
                    if (relationName != currentName) {
                        currentName = relationName;
                        // A relation nobody asked for is not in the hash and gives null, so its
                        // rows are passed over.
                        current = byName.value(relationName);
                    }
                }
                if (current) current->AddColumnRow(q, ctx);
                q->Next();
            }
            // The schema starts to listen once the rows are in, so it is not told of each column
            // as it is loaded.
            for (TRelationT* r : pending)
                if (IKLR_ListListener* l = ibf_relation_detail::AsListener(r->GetSchema())) r->m_columns->RegisterListener(l);
        },
        [ib] { ib->MetadataCloseAndCommit(); }, [ib] { ib->MetadataCloseAndRollback(); },
        [&] {
            // A batch that failed leaves its relations unread, so that each reads again when asked
            if (!single)
                for (TRelationT* r : pending) {
                    TKLR_InterfaceList* columns = std::exchange(r->m_columns, nullptr);
                    DestroyListAndItems(columns);
                }
        });
}

template <class Base, class Fam, class L>
template <class Context>
void TRelationT<Base, Fam, L>::AddColumnRow(TKLR_Cursor* q, const Context& ctx) {
    auto* ib = ctx.ib;
    auto* characterSets = ctx.characterSets;
    const bool ods10 = ctx.ods10;
    // Null numbers read as 0 and null texts as a null string. Where null means something else than
    // 0, the code below asks FieldIsNull itself.
    auto integer = [&](int i) { return q->FieldIsNull(i) ? 0 : q->GetFieldAsInteger(i); };
    auto text = [&](int i) { return q->FieldIsNull(i) ? QString() : q->GetFieldAsString(i); };
    const QString name = IBSTrimmedField(q, 0);
    // The row that creates a column also brings its first dimension. For an array [1:3, 0:4] the
    // first row makes the column with 1:3, and the second row finds it by name and only adds 0:4.
    if (typename L::Column* existing = m_columns->ByName(name)) {
        // A further dimension of an array column
        existing->AddArrayDimension(integer(19), integer(18));
        return;
    }
    auto* field = new typename L::Field;
    typename L::Column* c = field;
    c->SetRelation(this);
    // The setters down to Loaded run in the loading state, so that filling the column from the
    // catalogue is kept apart from an edit.
    c->Loading();
    field->SetDescription(text(3));
    c->SetName(name);
    c->SetDomainName(IBSTrimmedField(q, 12));
    // A column that already answers NOT NULL once its domain is set stays so; otherwise the
    // column's own flag decides, and a null flag reads as 0, nullable.
    c->SetNotNULL(c->GetNotNULL() ? true : integer(4) == 1);
    // A precision of -1 stands for none, either because the catalogue has no such field or because
    // it is null in this row.
    c->SetDatatype(Fam::CatalogueDatatype(ib, integer(1), integer(2), ods10 && !q->FieldIsNull(20) ? integer(20) : -1));
    // The catalogue stores the scale as a negative power of ten: a NUMERIC(9,2) has -2 and gets
    // the scale "2".
    c->SetScale(QString::number(-integer(7)));
    c->SetComputedBy(text(8));
    // Character columns take their length in characters, others in bytes. A VARCHAR(10) in a
    // four-byte character set has 10 in field 11 and 40 in field 10. The test needs the datatype
    // and the computed source, so both are set before it.
    if (c->GetIsCharacterColumn() && !c->GetIsComputed() && !text(11).isEmpty()) c->SetLength(text(11));
    else c->SetLength(text(10));
    // For a blob the segment length replaces the length just set; a missing or zero one leaves it
    // empty.
    if (c->GetDatatype() == dtBLOB) c->SetLength(integer(13) >= 1 ? QString::number(integer(13)) : QString());
    c->SetSubtype(QString::number(integer(2)));
    c->SetPosition(integer(9));
    if (ods10) c->SetPrecision(QString::number(integer(20)));
    // An identity column (either kind) comes as the auto-increment flag
    if (ctx.identity && !q->FieldIsNull(ods10 ? 21 : 20)) field->SetIdentity(true);
    // The dimension count tells an array from a plain column, whose bounds are null from the outer
    // join and would read as 0:0.
    if (integer(17) >= 1) c->AddArrayDimension(integer(19), integer(18));
    if (!q->FieldIsNull(14)) {
        const int characterSetID = integer(14);
        // The column's own collation wins over its domain's. When both are null the ID is 0.
        const int collationID = !q->FieldIsNull(15) ? integer(15) : integer(16);
        // The names of each character set and collation, looked up once per read
        const qint64 key = (qint64(characterSetID) << 32) | quint32(collationID);
        auto known = ctx.names.constFind(key);
        if (known == ctx.names.constEnd()) {
            std::pair<QString, QString> names;
            if (IKLR_Characterset* cs = characterSets->CharacterSetByID(characterSetID)) names.first = cs->GetName();
            if (IKLR_IBCollation* collation = ib->Collation(characterSetID, collationID)) names.second = collation->GetName();
            else names.second = QStringLiteral("[Unknown Collation (ID: %1) - perhaps not installed?]").arg(collationID);
            known = ctx.names.insert(key, names);
        }
        // A character set the list does not know leaves its name null, and then only the ID is
        // set. The collation always gets a text, if need be the placeholder with its ID.
        if (!known->first.isNull()) c->SetCharacterSet(known->first);
        c->SetCharacterSetID(characterSetID);
        c->SetCollation(known->second);
        c->SetCollationID(collationID);
    }
    // The column's own default where it has one that differs from its user domain's
    const bool fieldDefaultNull = q->FieldIsNull(5);
    const QString fieldDefault = text(5);
    const QString domainDefault = text(6);
    bool chosenNull;
    QString chosen;
    // With a domain default of "DEFAULT 0", a field default of "DEFAULT 5" is chosen and ends as
    // "5". A null field default, or one with the same text as the domain's, falls through to the
    // domain default.
    if (!c->GetDomainName().isEmpty() && !fieldDefault.isEmpty() && fieldDefault != domainDefault) {
        chosen = fieldDefault;
        chosenNull = fieldDefaultNull;
    } else if (c->GetDomainName().isEmpty() && !fieldDefault.isEmpty()) {
        chosen = fieldDefault;
        chosenNull = fieldDefaultNull;
    } else {
        chosen = domainDefault;
        chosenNull = q->FieldIsNull(6);
    }
    const QString value = ibf_relation_detail::DefaultText(chosen);
    // A source that is present but leaves no text is shown as an empty string literal; a null
    // source stays empty, which means no default.
    c->SetDefault(value.isEmpty() && !chosenNull ? QStringLiteral("''") : value);
    c->Loaded();
    m_columns->Add(field);
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::AddColumn(IKLR_Column* column) {
    if (!column) return;
    L* columns = this->FieldList();
    if (columns->IIndexOf(column) >= 0) return;
    const QString name = column->GetName();
    // Unnamed columns skip the name test, so several new ones can be listed side by side.
    if (name.isEmpty() || !columns->ByName(name)) columns->Add(column);
    this->Changed();
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    L* columns = this->FieldList();
    // The column itself when it is listed (new columns may all be unnamed), else the one of its name
    const int index = columns->IIndexOf(column);
    // The base class's ByName is named in full because the list class has its own, which returns a
    // column and not the interface needed here.
    IKLR_BaseInterface* listed =
        index >= 0 ? columns->Get(index) : columns->TKLR_InterfaceList::ByName(column->GetName(), QString(), false);
    if (!listed) return;
    // The column is taken out of the list first and then handed to the obsolete list, so it stays
    // alive but is owned by just one of them.
    columns->DeleteItem(listed);
    this->GetObsoleteObjects()->Add(listed);
    this->Changed();
}

// ---------------------------------------------------------------------------------------------
// Triggers

template <class Base, class Fam, class L>
TKLR_InterfaceList* TRelationT<Base, Fam, L>::GetTriggers() {
    if (m_triggers) return m_triggers;
    // The field must be set before the loop: AddTrigger calls GetTriggers and would otherwise
    // recurse without end.
    m_triggers = new TKLR_InterfaceList(otTrigger);
    IKLR_Schema* schema = this->GetSchema();
    if (!schema) return m_triggers;
    if (TKLR_InterfaceList* all = schema->GetTriggers())
        for (int i = 0; i < all->Count(); ++i)
            if (auto* t = Supports<IKLR_Trigger>(all->Get(i)); t && t->GetRelationName() == this->GetName()) this->AddTrigger(t);
    // Listening begins after the gathering, and the schema is remembered because the unregistering
    // must go to the same one.
    schema->RegisterListListener(this);
    m_listenedSchema = schema;
    return m_triggers;
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::AddTrigger(IKLR_Trigger* trigger) {
    if (!trigger) return;
    TKLR_InterfaceList* triggers = this->GetTriggers();
    // A trigger whose name is already listed is left out, so one met both in the gathering and in
    // an event appears once.
    if (!triggers->ByName(trigger->GetName(), QString(), false)) triggers->Add(trigger);
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::RemoveTrigger(IKLR_Trigger* trigger) {
    if (!trigger) return;
    this->GetTriggers()->DeleteItemBySearchName(trigger->GetSearchName());
    this->Changed();
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::ListEvent(IKLR_ListEvent* event) {
    // Before the first GetTriggers nothing needs to be kept up to date, since the gathering will
    // find the schema's triggers as they are then.
    if (!m_triggers || !event) return;
    auto* trigger = Supports<IKLR_Trigger>(event->GetItem());
    if (!trigger) return;
    if (event->GetEventType() == leItemAdded) {
        // The relation is compared as an object here, whereas the gathering in GetTriggers
        // compares names.
        if (ibf_relation_detail::SameObject(trigger->GetRelation(), this)) this->AddTrigger(trigger);
    } else if (event->GetEventType() == leItemRemoved) {
        m_triggers->DeleteItemBySearchName(trigger->GetSearchName());
    }
}

// ---------------------------------------------------------------------------------------------
// Description, search

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    this->Changed();
}

template <class Base, class Fam, class L>
QString TRelationT<Base, Fam, L>::GetDescriptionSQL(TMetadataExtractOptions) {
    if (Fam::Firebird3Forms(this->GetSchema())) {
        const QString word = Supports<IKLR_View>(this) ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        // The three texts go into one arg call, which replaces in a single pass; chained calls
        // would take a "%1" inside the description for a placeholder.
        return QStringLiteral("COMMENT ON %1 %2 IS %3").arg(word, this->GetDelimitedName(), IBSStringLiteral(m_description));
    }
    // This form carries the description as the parameter klr_idesc, which whoever runs the
    // statement has to fill; only the relation name is written into the text.
    return QStringLiteral("update rdb$relations set rdb$description = :%1 where rdb$relation_name = %2")
        .arg(QStringLiteral("klr_idesc"), IBSQuotedLiteral(this->GetName()));
}

template <class Base, class Fam, class L>
TSearchResults* TRelationT<Base, Fam, L>::Search(const QString& text, TFindOptions options) {
    // The relation owns the result object and reuses it, so a returned pointer shows the latest
    // search and ends with the relation.
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    if (!options.Contains(foNoName)) {
        const QString name = cs ? this->GetName() : this->GetName().toUpper();
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            m_searchResults->AddResult(this, srName, nullptr, -1, this->GetName());
    }
    // A search loads the columns from the catalogue if they have not been read yet.
    TKLR_InterfaceList* columns = this->GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        if (!c) continue;
        // The column name is compared as it stands
        if (!options.Contains(foNoName) && c->GetName().contains(needle)) m_searchResults->AddResult(this, srField, c, -1, c->GetName());
        const QString source = cs ? c->GetComputedBy() : c->GetComputedBy().toUpper();
        // An empty needle is contained in every text and would report every column here, even
        // those that are not computed.
        if (!needle.isEmpty() && source.contains(needle))
            m_searchResults->AddResult(this, srField, c, -1, c->GetName() + QStringLiteral(": ") + c->GetComputedBy());
    }
    return m_searchResults.get();
}

// ---------------------------------------------------------------------------------------------
// Copies

template <class Base, class Fam, class L>
IKLR_BaseInterface* TRelationT<Base, Fam, L>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TRelationT*>(result ? result->GetImplementor() : nullptr);
    // A base copy of some other class is returned as it is, without columns.
    if (!copy) return result;
    copy->Loading();
    L* columns = this->NewColumnList(copy);
    // GetColumns, not m_columns, is used so that an unread original is read first and the copy
    // gets the full list. Triggers are not copied: the copy gathers its own.
    TKLR_InterfaceList* own = this->GetColumns();
    for (int i = 0; i < own->Count(); ++i) {
        IKLR_BaseInterface* columnCopy = own->Get(i)->Copy();
        // The copied column must point to the copied relation, or edits to it would reach the
        // original.
        if (auto* c = Supports<IKLR_Column>(columnCopy)) c->SetRelation(copy);
        columns->Add(columnCopy);
    }
    if (IKLR_ListListener* l = ibf_relation_detail::AsListener(this->GetSchema())) columns->RegisterListener(l);
    // The finished list replaces whatever the base copy may have made, and that list is destroyed
    // with its items.
    TKLR_InterfaceList* old = std::exchange(copy->m_columns, columns);
    DestroyListAndItems(old);
    copy->m_description = m_description;
    copy->m_systemRelation = m_systemRelation;
    copy->Loaded();
    return result;
}

template <class Base, class Fam, class L>
void TRelationT<Base, Fam, L>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Base::ModifyFromChangedCopy(copy);
    auto* changed = dynamic_cast<TRelationT*>(copy ? copy->GetImplementor() : nullptr);
    this->Loading();
    // Columns are compared only if both sides have read theirs; an unread list says nothing about
    // which columns exist.
    if (changed && changed->m_columns && m_columns) {
        L* theirs = changed->m_columns;
        for (int i = 0; i < theirs->Count(); ++i) {
            IKLR_BaseInterface* column = theirs->Get(i);
            // Matching goes by name. With A, B, C here and A, C, D in the copy, A and C are
            // updated, D is copied in, and B moves to the obsolete list. A renamed column
            // therefore counts as one added and one removed.
            if (typename L::Column* mine = m_columns->ByName(column->GetName())) {
                mine->ModifyFromChangedCopy(column);
            } else {
                IKLR_BaseInterface* added = column->Copy();
                if (auto* c = Supports<IKLR_Column>(added)) c->SetRelation(this);
                m_columns->Add(added);
            }
        }
        // Counting down keeps the indexes still to be visited valid while columns are deleted.
        for (int i = m_columns->Count() - 1; i >= 0; --i) {
            IKLR_BaseInterface* column = m_columns->Get(i);
            if (!theirs->ByName(column->GetName())) {
                m_columns->DeleteItem(column);
                this->GetObsoleteObjects()->Add(column);
            }
        }
        // Added columns were appended at the end, so the list is sorted into the positions taken
        // over from the copy.
        m_columns->Sort([](TObject* a, TObject* b) {
            auto* ca = dynamic_cast<typename L::Column*>(a);
            auto* cb = dynamic_cast<typename L::Column*>(b);
            const int pa = ca ? ca->GetPosition() : 0;
            const int pb = cb ? cb->GetPosition() : 0;
            return pa < pb ? -1 : pa > pb ? 1 : 0;
        });
    }
    if (changed) m_description = changed->m_description;
    this->Loaded();
}
