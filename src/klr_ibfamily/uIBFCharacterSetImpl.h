// The catalogue reads of a family schema's character sets and collations; included only by the
// module's schema unit. `S` is the module's schema (over TSchemaT: its metadata cursor), `Fam`
// its family record naming the classes (CharacterSet, Collation, CharacterSetList).
#pragma once

#include <memory>

#include "uIBFCharacterSet.h"
#include "uIBFCollation.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Statement.h"

// A new list of the database's character sets, by name; on an error nothing stays behind and
// the error goes on (a schema without a connection raises)
template <class Fam, class S>
typename Fam::CharacterSetList* IBFReadCharacterSets(S* schema) {
    using List = typename Fam::CharacterSetList;
    std::unique_ptr<List, void (*)(List*)> list(new List(schema, otUnknown), [](List* l) {
        TKLR_InterfaceList* items = l;
        DestroyListAndItems(items);
    });
    TKLR_Cursor* q = schema->MetadataCursor();
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().SetText(QStringLiteral("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name "
                                               "from rdb$character_sets order by rdb$character_set_name"));
            q->Open();
            while (!q->GetEof()) {
                auto* cs = new typename Fam::CharacterSet;
                cs->Schema = schema;
                cs->Loading();
                cs->SetName(IBSTrimmedField(q, 0));
                cs->SetDefaultCollation(IBSTrimmedField(q, 2));
                cs->SetID(q->GetFieldAsInteger(1));
                cs->Loaded();
                list->Add(cs);
                q->Next();
            }
        },
        [&] { schema->MetadataCloseAndCommit(); }, [schema] { schema->MetadataCloseAndRollback(); });
    return list.release();
}

// Adds the database's collations, by name, to `collations`
template <class Fam, class S>
void IBFReadCollations(S* schema, TKLR_InterfaceList* collations) {
    TKLR_Cursor* q = schema->MetadataCursor();
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().SetText(QStringLiteral("select rdb$character_set_id, rdb$collation_id, rdb$collation_name "
                                               "from rdb$collations order by rdb$collation_name"));
            q->Open();
            while (!q->GetEof()) {
                auto* c = new typename Fam::Collation;
                c->Schema = schema;
                c->Loading();
                c->SetName(IBSTrimmedField(q, 2));
                c->SetCharacterSetID(q->GetFieldAsInteger(0));
                c->SetCollationID(q->GetFieldAsInteger(1));
                c->Loaded();
                collations->Add(c);
                q->Next();
            }
        },
        [&] { schema->MetadataCloseAndCommit(); }, [schema] { schema->MetadataCloseAndRollback(); });
}
