// The bodies of TTableSpecialsT; included only by the module unit that instantiates it
#pragma once

#include <functional>

#include "uIBFTableSpecials.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace ibfspecials {

// A column that does not answer IKLR_FieldSpecials gives an empty set rather than an error, so
// callers need no more than an IsEmpty test to skip it.
inline TIBSFieldSpecials SpecialsOf(IKLR_BaseInterface* column) {
    auto* f = Supports<IKLR_FieldSpecials>(column);
    return f ? f->GetFieldSpecials() : TIBSFieldSpecials();
}

// Frees an object that was built but not handed on. The pointer is an interface, so the object
// behind it is what gets freed. Null is accepted, which lets a catch block pass a pointer that was
// never filled.
template <class T>
void FreeBuilt(T* object) {
    if (object) FreeObject(object->GetImplementor());
}

}  // namespace ibfspecials

// The name is worked out before the index is allocated, so an error while naming leaves no object
// behind. The index holds the column passed in; DoFieldSpecialsSync swaps it for this table's own
// column.
template <class T, class Fam>
IKLR_Index* TTableSpecialsT<T, Fam>::GetSpecialsIndex(IKLR_Column* column, TIndexSortOrder sortOrder) {
    const QString name = IBSUndelimitedName(GetNewAutoIndexField(this->GetSchema(), this->GetName(), column->GetName(), sortOrder));
    auto* index = new typename Fam::Index;
    index->SetSchema(this->GetSchema());
    index->New();
    index->SetSortOrder(sortOrder);
    index->SetRelation(this);
    index->SetRelationName(this->GetName());
    index->AddColumn(column);
    index->SetName(name);
    return index;
}

// Builds one of the two upper-case triggers, without timing or operations: the caller must set
// both before it asks for the SQL. The suffix tells the two apart, "1" for insert and "2" for
// update.
template <class T, class Fam>
IKLR_Trigger* TTableSpecialsT<T, Fam>::GetSpecialsUpperTrigger(IKLR_Column* column, const QString& suffix) {
    auto* specials = Supports<IKLR_FieldSpecials>(column);
    if (!specials) return nullptr;
    IKLR_Schema* schema = this->GetSchema();
    auto delimited = [&](const QString& n) { return schema ? schema->GetObjectDelimitedName(n, false) : n; };
    // The other column is read only when its name is filled and fsUpperFromOri is set. With column
    // CODE and original TITLE the body is "new.CODE = UPPER(new.TITLE);", otherwise "new.CODE =
    // UPPER(new.CODE);".
    const QString from = !specials->GetOriFieldName().isEmpty() && specials->GetFieldSpecials().Contains(fsUpperFromOri)
                             ? delimited(specials->GetOriFieldName())
                             : delimited(column->GetName());
    auto* trigger = new typename Fam::Trigger;
    trigger->New();
    trigger->SetSchema(schema);
    trigger->SetActive(true);
    trigger->SetRelation(this);
    trigger->SetRelationName(this->GetName());
    // The suffix is added after the delimiting is removed, so it becomes part of the name; added
    // to a quoted name it would land behind the closing quote.
    trigger->SetName(IBSUndelimitedName(GetNewAutoUpperTrigger(schema, this->GetName(), column->GetName())) + suffix);
    trigger->SetSource(QStringLiteral("begin \r\n  new.") + delimited(column->GetName()) + QStringLiteral(" = UPPER(new.") + from +
                       QStringLiteral(");\r\nend"));
    return trigger;
}

// The name comes from the schema and the table alone; no column takes part in it. The generator
// must be built before the auto-increment trigger, whose body is made from it.
template <class T, class Fam>
IKLR_Sequence* TTableSpecialsT<T, Fam>::GetSpecialsAutoIncGenerator() {
    auto* generator = new typename Fam::Generator;
    generator->New();
    generator->SetSchema(this->GetSchema());
    generator->SetName(IBSUndelimitedName(GetNewAutoIncGenerator(this->GetSchema(), this->GetName())));
    generator->SetCurrentValue(0);
    return generator;
}

// Unlike the upper-case trigger, this one leaves with timing and operation set. The sequence is
// handed to the body template only and is not attached to the trigger, so the caller still owns
// and frees both.
template <class T, class Fam>
IKLR_Trigger* TTableSpecialsT<T, Fam>::GetSpecialsAutoIncTrigger(IKLR_Column* column, IKLR_Sequence* sequence) {
    auto* trigger = new typename Fam::Trigger;
    trigger->New();
    trigger->SetSchema(this->GetSchema());
    trigger->SetRelation(this);
    trigger->SetRelationName(this->GetName());
    trigger->SetActive(true);
    trigger->SetFireTiming({tftBefore});
    trigger->SetFireOperations({tfoInsert});
    trigger->SetName(IBSUndelimitedName(GetNewAutoIncTrigger(this->GetSchema(), this->GetName())));
    trigger->SetSource(GetAutoIncSpecialTemplateText(this->GetSchema(), column, sequence, QString(), QString()));
    return trigger;
}

// Writes the statements from short-lived objects: each is built, asked for its SQL and freed. It
// reads the specials off the columns, so it has to run before DoFieldSpecialsSync clears them.
template <class T, class Fam>
void TTableSpecialsT<T, Fam>::GetSpecialsSQL(bool terminate) {
    using namespace ibfspecials;
    TKLR_InterfaceList* columns = this->GetColumns();
    const QString semicolon = terminate ? QStringLiteral(";") : QString();
    // A trigger body contains semicolons of its own, so in a script the terminator is switched
    // before the statement and set back after it. Without terminate the bare statement is
    // returned.
    auto framed = [&](const QString& sql) {
        return terminate ? cSetTerm + QStringLiteral("\r\n") + sql + cTerm + QStringLiteral("\r\n") + cResetTerm : sql;
    };
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = Supports<IKLR_Column>(columns->Get(i));
        const TIBSFieldSpecials specials = SpecialsOf(columns->Get(i));
        if (!column || specials.IsEmpty()) continue;
        for (TIndexSortOrder order : {soAscending, soDescending}) {
            if (!specials.Contains(order == soAscending ? fsAscIndex : fsDescIndex)) continue;
            IKLR_Index* index = GetSpecialsIndex(column, order);
            const QString sql = index->GetCreateSQL();
            FreeBuilt(index);
            this->AddDDLItem(sql + semicolon, QStringLiteral("Create Index"));
        }
        if (specials.Contains(fsUpperField)) {
            for (const char* suffix : {"1", "2"}) {
                IKLR_Trigger* trigger = GetSpecialsUpperTrigger(column, QLatin1String(suffix));
                if (!trigger) continue;
                trigger->SetFireTiming({tftBefore});
                trigger->SetFireOperations({suffix[0] == '1' ? tfoInsert : tfoUpdate});
                const QString sql = trigger->GetCreateSQL();
                FreeBuilt(trigger);
                this->AddDDLItem(framed(sql), QStringLiteral("Create Trigger"));
            }
        }
        if (specials.Contains(fsAutoInc)) {
            IKLR_Sequence* generator = GetSpecialsAutoIncGenerator();
            const QString generatorSql = generator->GetCreateSQL();
            // Declared outside the try block so that the handler can free it; it is still null
            // there when building the trigger itself failed.
            IKLR_Trigger* trigger = nullptr;
            QString triggerSql;
            try {
                trigger = GetSpecialsAutoIncTrigger(column, generator);
                triggerSql = trigger->GetCreateSQL();
            } catch (...) {
                FreeBuilt(trigger);
                FreeBuilt(generator);
                throw;
            }
            FreeBuilt(trigger);
            FreeBuilt(generator);
            // Both texts exist before either is added, so an error above leaves no half pair in
            // the list. The generator goes first because the trigger is written around it.
            this->AddDDLItem(generatorSql + semicolon, QStringLiteral("Create AutoInc Generator"));
            this->AddDDLItem(framed(triggerSql), QStringLiteral("Create AutoInc Trigger"));
        }
    }
}

// Works in three steps for each column with specials: build the objects, place them in the schema
// or reuse the listed ones, then clear the specials. The early returns leave the specials as they
// are.
template <class T, class Fam>
void TTableSpecialsT<T, Fam>::DoFieldSpecialsSync(T* from) {
    using namespace ibfspecials;
    auto* source = dynamic_cast<TTableSpecialsT*>(from);
    if (!source) return;
    TKLR_InterfaceList* columns = source->GetColumns();
    bool any = false;
    // Stops at the first column with specials. A table without them returns before the schema's
    // lists are asked for.
    for (int i = 0; i < columns->Count() && !any; ++i) any = !SpecialsOf(columns->Get(i)).IsEmpty();
    if (!any) return;
    IKLR_Schema* schema = this->GetSchema();
    auto* family = Fam::AsSchema(schema);
    if (!schema || !family) return;
    // These calls come before the loop, which tests the fetched flags and then looks names up in
    // the lists. Specials whose list is not flagged as fetched produce no object.
    schema->GetTriggers();
    schema->GetIndices();
    schema->GetSequences();
    // An object of the generated name already listed is reused; a new one goes to the schema
    auto place = [&](IKLR_SchemaObject* built, TKLR_InterfaceList* schemaList, TKLR_InterfaceList* sourceList,
                     const std::function<void(IKLR_BaseInterface*)>& addToSource) {
        // When the name is listed, `built` is freed and false returned, so the caller must not
        // touch its pointer again. The listed object is still added to the source table if that
        // table does not hold it.
        if (IKLR_BaseInterface* existing = schemaList->ByName(built->GetName(), QString(), false)) {
            if (!sourceList || !sourceList->ByName(existing->GetName(), QString(), false)) addToSource(existing);
            FreeBuilt(built);
            return false;
        }
        schema->AddSchemaObject(built);
        // A new object goes into the source's own list only when the source is not an edited copy;
        // the schema receives it either way.
        if (!source->IsCopy() && (!sourceList || !sourceList->ByName(built->GetName(), QString(), false))) addToSource(built);
        return true;
    };
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = Supports<IKLR_Column>(columns->Get(i));
        const TIBSFieldSpecials specials = SpecialsOf(columns->Get(i));
        if (!column || specials.IsEmpty()) continue;
        // The source may be an edited copy with column objects of its own, so this table's column
        // is looked up by name and put into the index in place of the copy's.
        auto* mine = Supports<IKLR_Column>(this->GetColumns()->ByName(column->GetName(), QString(), false));
        if (family->GetIndicesFetched()) {
            for (TIndexSortOrder order : {soAscending, soDescending}) {
                if (!specials.Contains(order == soAscending ? fsAscIndex : fsDescIndex)) continue;
                IKLR_Index* index = GetSpecialsIndex(column, order);
                index->SetRelation(this);
                if (auto* built = dynamic_cast<typename Fam::Index*>(index->GetImplementor())) {
                    built->RemoveColumn(column);
                    if (mine) built->AddColumn(mine);
                }
                if (place(index, schema->GetIndices(), source->HeldIndices(),
                          [&](IKLR_BaseInterface* o) { source->AddIndex(Supports<IKLR_Index>(o)); })) {
                    // Set once more after place, so that the relation is this table whatever the
                    // calls in there did to it.
                    index->SetRelation(this);
                    if (!this->IsCopy()) index->Loaded();
                }
            }
        }
        if (family->GetTriggersFetched() && specials.Contains(fsUpperField)) {
            for (const char* suffix : {"1", "2"}) {
                IKLR_Trigger* trigger = GetSpecialsUpperTrigger(column, QLatin1String(suffix));
                if (!trigger) continue;
                trigger->SetFireTiming({tftBefore});
                trigger->SetFireOperations({suffix[0] == '1' ? tfoInsert : tfoUpdate});
                trigger->SetRelation(this);
                if (place(trigger, schema->GetTriggers(), source->GetTriggers(),
                          [&](IKLR_BaseInterface* o) { source->AddTrigger(Supports<IKLR_Trigger>(o)); })) {
                    trigger->SetRelation(this);
                    if (!this->IsCopy()) trigger->Loaded();
                }
            }
        }
        // One fetched list is enough to enter, but the block searches both, so both are asked for
        // again.
        if ((family->GetTriggersFetched() || family->GetSequencesFetched()) && specials.Contains(fsAutoInc)) {
            schema->GetTriggers();
            schema->GetSequences();
            IKLR_Sequence* generator = GetSpecialsAutoIncGenerator();
            IKLR_Trigger* trigger = nullptr;
            try {
                trigger = GetSpecialsAutoIncTrigger(column, generator);
            } catch (...) {
                FreeBuilt(generator);
                throw;
            }
            if (place(trigger, schema->GetTriggers(), source->GetTriggers(),
                      [&](IKLR_BaseInterface* o) { source->AddTrigger(Supports<IKLR_Trigger>(o)); }))
                if (!this->IsCopy()) trigger->Loaded();
            // The trigger is already placed, and its text was made while the generator lived, so a
            // generator of a listed name can be freed here. A new one joins the schema only, not a
            // list of the table.
            if (schema->GetSequences()->ByName(generator->GetName(), QString(), false)) {
                FreeBuilt(generator);
            } else {
                schema->AddSchemaObject(generator);
                if (!this->IsCopy()) generator->Loaded();
            }
        }
        // Clearing happens for each column handled, so a second sync of the same source stops at
        // the `any` test instead of building the objects again.
        if (auto* f = Supports<IKLR_FieldSpecials>(columns->Get(i))) {
            column->Loading();
            f->SetFieldSpecials(TIBSFieldSpecials());
            column->Loaded();
        }
    }
}
