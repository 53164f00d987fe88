// The query builder's metadata from a session's database: the tables of all schemas, the views
// and the selectable procedures where the schema has them, the result columns of a text (by
// preparing it, never running it) and the foreign keys of a table both ways.
#pragma once

#include <cstdint>
#include <functional>

#include "uVQBMetadata.h"

class IKLR_BaseInterface;
class IKLR_Database;
class IKLR_Schema;
enum TKLR_ObjectType : uint8_t;

class TVQBSessionMetadata : public TVQBMetadataProvider {
public:
    explicit TVQBSessionMetadata(IKLR_Database* database);

    // Called for each kind as it is listed: the kind's root (caption and folder image) before its
    // objects, then each object with its schema object. The window fills its tree from these.
    std::function<void(TKLR_ObjectType kind, const QString& caption, int image)> OnRoot;
    std::function<void(TVQBMetadataObject& object, IKLR_BaseInterface* schemaObject)> OnObject;

    void GetTables(TVQBMetadataContainer& container) override;
    void GetViews(TVQBMetadataContainer& container) override;
    void GetProcedures(TVQBMetadataContainer& container) override;
    QStringList GetSQLFieldNames(const QString& sql) override;
    std::vector<TVQBMetadataRelation> GetTableRelations(const TVQBMetadataObject& object) override;

    // The unquoted qualified name the builder gives an object: schema and name apart, as stored
    QString BuilderName(IKLR_BaseInterface* object) const;

private:
    void AddKind(TVQBMetadataContainer& container, TKLR_ObjectType type, TVQBSourceKind kind);
    bool MultipleSchemas() const;
    IKLR_Schema* Schema() const;

    IKLR_Database* m_database;
};
