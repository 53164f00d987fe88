/*
 * Keeps the database objects the query builder knows and turns their foreign keys into join links.
 * Refresh loads the objects through the provider, while columns and relations are fetched on first
 * use and kept in the object. LinksFor matches data sources to relations by qualified name, so
 * both must be spelled alike. Clearing destroys the objects together with what they have cached.
 */
#include "uVQBMetadata.h"

TVQBMetadataObject& TVQBMetadataContainer::AddObject(TVQBSourceKind kind, const QString& schemaPrefix, const QString& name,
                                                     const void* reference) {
    auto o = std::make_unique<TVQBMetadataObject>();
    o->Kind = kind;
    o->SchemaPrefix = schemaPrefix;
    o->Name = name;
    o->Reference = reference;
    m_objects.push_back(std::move(o));
    // The object sits on the heap, so this reference outlives growth of the vector and ends with
    // Clear.
    return *m_objects.back();
}

TVQBMetadataObject* TVQBMetadataContainer::Find(const QString& qualifiedName) const {
    for (const auto& o : m_objects)
        if (o->QualifiedName() == qualifiedName) return o.get();
    return nullptr;
}

void TVQBMetadataContainer::Refresh(TVQBMetadataProvider& provider) {
    Clear();
    provider.GetTables(*this);
    provider.GetViews(*this);
    provider.GetProcedures(*this);
}

const QStringList& TVQBMetadataContainer::Fields(TVQBMetadataObject& object, TVQBMetadataProvider& provider, const QString& selectAllSql) {
    // The flag, not an empty list, marks the answer as present, so an object without columns is
    // asked about once.
    if (!object.FieldsLoaded) {
        object.Fields = provider.GetSQLFieldNames(selectAllSql);
        object.FieldsLoaded = true;
    }
    return object.Fields;
}

const std::vector<TVQBMetadataRelation>& TVQBMetadataContainer::Relations(TVQBMetadataObject& object, TVQBMetadataProvider& provider) {
    if (!object.RelationsLoaded) {
        object.Relations = provider.GetTableRelations(object);
        object.RelationsLoaded = true;
    }
    return object.Relations;
}

std::vector<TVQBLink> TVQBMetadataContainer::LinksFor(const TVQBSelect& select, int source, TVQBMetadataProvider& provider) {
    std::vector<TVQBLink> links;
    if (source < 0 || source >= int(select.Sources.size())) return links;
    const QString name = select.Sources[size_t(source)].Name.join(QLatin1Char('.'));
    TVQBMetadataObject* object = Find(name);
    if (!object) return links;
    for (const TVQBMetadataRelation& r : Relations(*object, provider)) {
        for (int other = 0; other < int(select.Sources.size()); ++other) {
            if (other == source) continue;
            const QString otherName = select.Sources[size_t(other)].Name.join(QLatin1Char('.'));
            int from = -1, to = -1;
            // A self-reference with the table present twice fits both branches; the first wins, so
            // the new source becomes the referencing side.
            if (r.ReferencingObject == name && r.ReferencedObject == otherName) {
                from = source;
                to = other;
            } else if (r.ReferencedObject == name && r.ReferencingObject == otherName) {
                from = other;
                to = source;
            } else {
                continue;
            }
            const int pairs = int(std::min(r.ReferencingColumns.size(), r.ReferencedColumns.size()));
            for (int c = 0; c < pairs; ++c) links.push_back(TVQBLink{to, r.ReferencedColumns[c], from, r.ReferencingColumns[c]});
        }
    }
    return links;
}
