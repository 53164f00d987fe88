// What the query builder knows of the database: a container of database objects (tables, views,
// selectable procedures) with their fields and foreign-key relations, filled by a metadata
// provider the window implements over its session.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uVQBQuery.h"

// A foreign key: the referencing object's columns refer to the referenced object's columns.
// Objects are named by their qualified name without quotes ("SCHEMA.NAME", or "NAME").
struct TVQBMetadataRelation {
    QString ReferencingObject;
    QStringList ReferencingColumns;
    QString ReferencedObject;
    QStringList ReferencedColumns;
};

class TVQBMetadataObject {
public:
    TVQBSourceKind Kind = TVQBSourceKind::Table;
    QString SchemaPrefix;  // empty where the server has one schema
    QString Name;
    QStringList Fields;
    QStringList KeyFields;  // the primary key's columns, where the provider knows them
    std::vector<TVQBMetadataRelation> Relations;
    const void* Reference = nullptr;  // the caller's own object; never dereferenced here
    bool FieldsLoaded = false;
    bool RelationsLoaded = false;

    QString QualifiedName() const { return SchemaPrefix.isEmpty() ? Name : SchemaPrefix + QLatin1Char('.') + Name; }
    // The name as a data source's name parts
    QStringList NameParts() const { return SchemaPrefix.isEmpty() ? QStringList{Name} : QStringList{SchemaPrefix, Name}; }
};

class TVQBMetadataContainer;

// The metadata contract: the builder asks, the window answers from its session
class TVQBMetadataProvider {
public:
    virtual ~TVQBMetadataProvider() = default;
    // Each adds its objects to the container
    virtual void GetTables(TVQBMetadataContainer& container) = 0;
    virtual void GetViews(TVQBMetadataContainer& container) = 0;
    virtual void GetProcedures(TVQBMetadataContainer& container) = 0;  // selectable ones only
    // The result column names of an SQL text (prepared, never run)
    virtual QStringList GetSQLFieldNames(const QString& sql) = 0;
    // The object's own foreign keys and those of other objects that reference it
    virtual std::vector<TVQBMetadataRelation> GetTableRelations(const TVQBMetadataObject& object) = 0;
};

class TVQBMetadataContainer {
public:
    TVQBMetadataObject& AddObject(TVQBSourceKind kind, const QString& schemaPrefix, const QString& name, const void* reference = nullptr);
    const std::vector<std::unique_ptr<TVQBMetadataObject>>& Objects() const { return m_objects; }
    // By qualified name without quotes; nullptr when none
    TVQBMetadataObject* Find(const QString& qualifiedName) const;
    void Clear() { m_objects.clear(); }

    // Clears, then asks the provider for tables, views and procedures
    void Refresh(TVQBMetadataProvider& provider);
    // The object's fields (asked once, through "SELECT * FROM <name>" quoted by the caller's
    // dialect) and its relations (asked once)
    const QStringList& Fields(TVQBMetadataObject& object, TVQBMetadataProvider& provider, const QString& selectAllSql);
    const std::vector<TVQBMetadataRelation>& Relations(TVQBMetadataObject& object, TVQBMetadataProvider& provider);

    // The links a data source gets to the sources already in the select: for each relation
    // between the new source's object and another source's object, one link per column pair
    std::vector<TVQBLink> LinksFor(const TVQBSelect& select, int source, TVQBMetadataProvider& provider);

private:
    std::vector<std::unique_ptr<TVQBMetadataObject>> m_objects;
};
