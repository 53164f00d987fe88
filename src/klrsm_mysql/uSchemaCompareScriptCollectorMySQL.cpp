/*
 * Brings MySQL-only attributes of a source column or table onto the copy that the scripts are made
 * from. Both methods take the same path: the base collector's part runs first, then they stop
 * unless the two schemas are of one type and both objects answer the MySQL interface, and then a
 * table of labelled steps runs from top to bottom. The steps share no state, so a failing one
 * cannot spoil the next, and a further attribute needs one more row.
 */
#include "uSchemaCompareScriptCollectorMySQL.h"

#include "uKLR_MyInterfaces.h"
#include "uKLR_StringList.h"

void TMySQLScriptCollector::DoSetColumnAttributes(TCompareObjectState* state, IKLR_Column* source, IKLR_Column* dest) {
    TSchemaCompareScriptCollector::DoSetColumnAttributes(state, source, dest);
    if (!SchemaTypesEqual()) return;
    auto* from = Supports<IKLR_MyColumn>(source);
    auto* to = Supports<IKLR_MyColumn>(dest);
    if (!from || !to) return;
    // The enumeration values are the column's own; the rest the MySQL column's
    using TStep = void (*)(IKLR_Column*, IKLR_Column*, IKLR_MyColumn*, IKLR_MyColumn*);
    // The lambdas capture nothing, so they convert to plain function pointers; whatever a step
    // needs has to come in through its parameters.
    const std::pair<const char*, TStep> steps[] = {
        {"Unsigned", [](IKLR_Column*, IKLR_Column*, IKLR_MyColumn* s, IKLR_MyColumn* d) { d->SetUnsigned(s->GetUnsigned()); }},
        {"ZeroFill", [](IKLR_Column*, IKLR_Column*, IKLR_MyColumn* s, IKLR_MyColumn* d) { d->SetZeroFill(s->GetZeroFill()); }},
        {"Binary", [](IKLR_Column*, IKLR_Column*, IKLR_MyColumn* s, IKLR_MyColumn* d) { d->SetBinary(s->GetBinary()); }},
        {"Possible values (enum or set datatype)",
         [](IKLR_Column* s, IKLR_Column* d, IKLR_MyColumn*, IKLR_MyColumn*) {
             // A missing list is handed on as an empty one, so the copy is still written to and
             // does not keep values that the source lacks.
             KStringList* values = s->GetEnumValues();
             d->SetEnumValues(values ? *values : KStringList());
         }},
        {"Characterset",
         [](IKLR_Column*, IKLR_Column*, IKLR_MyColumn* s, IKLR_MyColumn* d) { d->SetCharacterSet(s->GetCharacterSet()); }},
        {"Collation", [](IKLR_Column*, IKLR_Column*, IKLR_MyColumn* s, IKLR_MyColumn* d) { d->SetCollation(s->GetCollation()); }},
    };
    // The init-capture gives the lambda a real variable to refer to, because C++17 does not let a
    // lambda capture a structured binding by its name.
    for (const auto& [label, step] : steps)
        Guarded(state, QLatin1String(label), QString(), [&, &step = step] { step(source, dest, from, to); });
}

void TMySQLScriptCollector::DoSetTableAttributes(TCompareObjectState* state, IKLR_Table* source, IKLR_Table* dest) {
    TSchemaCompareScriptCollector::DoSetTableAttributes(state, source, dest);
    if (!SchemaTypesEqual()) return;
    auto* from = Supports<IKLR_MyTable>(source);
    auto* to = Supports<IKLR_MyTable>(dest);
    if (!from || !to) return;
    using TStep = void (*)(IKLR_MyTable*, IKLR_MyTable*);
    const std::pair<const char*, TStep> steps[] = {
        {"Table type/engine", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetMyTableType(s->GetMyTableType()); }},
        {"Merge Sources",
         [](IKLR_MyTable* s, IKLR_MyTable* d) {
             // As with the enumeration values, a null list becomes an empty one and replaces the
             // merge sources of the copy.
             KStringList* merge = s->GetMergeTables();
             d->SetMergeTables(merge ? *merge : KStringList());
         }},
        {"Merge insert method", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetMergeInsertMethod(s->GetMergeInsertMethod()); }},
        {"MaxRows", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetMaxRows(s->GetMaxRows()); }},
        {"MinRows", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetMinRows(s->GetMinRows()); }},
        {"Checksum", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetChecksum(s->GetChecksum()); }},
        {"Pack Keys", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetPackKeys(s->GetPackKeys()); }},
        {"Delay Key Write", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetDelayKeyWrite(s->GetDelayKeyWrite()); }},
        {"Row Format", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetRowFormat(s->GetRowFormat()); }},
        {"Default Characterset", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetDefaultCharacterSet(s->GetDefaultCharacterSet()); }},
        {"Default Collation", [](IKLR_MyTable* s, IKLR_MyTable* d) { d->SetDefaultCollation(s->GetDefaultCollation()); }},
    };
    for (const auto& [label, step] : steps) Guarded(state, QLatin1String(label), QString(), [&, &step = step] { step(from, to); });
}
