/*
 * Fills the query builder's container from the default schema's database and answers its questions
 * about result columns and foreign keys. The three listing methods share one loop, which reports
 * the kind's root, filters the objects, adds them and reports them. Field names come from
 * preparing the text in a transaction of its own. Relations are matched by stored names, so a
 * qualified name built here has to follow the same rule as the names of the container's objects.
 * With no database the listings and the field names come out empty.
 */
#include "uVQBSessionMetadata.h"

#include <memory>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"

namespace {

// An object without a schema side, or whose schema is null, gives an empty name, which the callers
// take as no prefix.
QString SchemaNameOf(IKLR_BaseInterface* object) {
    if (auto* so = Supports<IKLR_SchemaObject>(object))
        if (IKLR_Schema* s = so->GetSchema()) return s->GetName();
    return QString();
}

}  // namespace

TVQBSessionMetadata::TVQBSessionMetadata(IKLR_Database* database) : m_database(database) {}

IKLR_Schema* TVQBSessionMetadata::Schema() const { return m_database ? m_database->GetDefaultSchema() : nullptr; }

// A missing schema or missing options counts as a server with one schema, so names then stay
// without a prefix.
bool TVQBSessionMetadata::MultipleSchemas() const {
    IKLR_Schema* s = Schema();
    IKLR_SchemaOptions* options = s ? s->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feMultipleSchemas);
}

// T in schema S gives S.T where several schemas are supported and the schema's name is known, and
// plain T otherwise. GetTableRelations compares this text with QualifiedName(), so the two must be
// joined alike.
QString TVQBSessionMetadata::BuilderName(IKLR_BaseInterface* object) const {
    const QString schema = MultipleSchemas() ? SchemaNameOf(object) : QString();
    return schema.isEmpty() ? object->GetName() : schema + QLatin1Char('.') + object->GetName();
}

void TVQBSessionMetadata::AddKind(TVQBMetadataContainer& container, TKLR_ObjectType type, TVQBSourceKind kind) {
    IKLR_Schema* schema = Schema();
    if (!schema) return;
    // Raised before the objects are fetched, so a kind without objects still gets its root.
    if (OnRoot) OnRoot(type, ObjectTypeToString(type, schema, true), KLR_GetFolderImage(type));
    const bool multiple = MultipleSchemas();
    IInterfaceList all = m_database->GetAllObjects(type);
    for (int i = 0; all && i < all->Count(); ++i) {
        auto* object = Supports<IKLR_BaseInterface>(all->Get(i));
        if (!object) continue;
        if (type == otStoredProcedure) {
            // A procedure that cannot be selected from has no place in a FROM clause and is left
            // out.
            auto* procedure = Supports<IKLR_StoredProcedure>(object);
            if (!procedure || !procedure->GetIsSelectable()) continue;
        }
        // The last argument has to be the IKLR_BaseInterface pointer itself: GetTableRelations
        // casts an object's Reference back to exactly this type.
        TVQBMetadataObject& added =
            container.AddObject(kind, multiple ? SchemaNameOf(object) : QString(), object->GetName(), object);
        if (OnObject) OnObject(added, object);
    }
}

void TVQBSessionMetadata::GetTables(TVQBMetadataContainer& container) { AddKind(container, otTable, TVQBSourceKind::Table); }

void TVQBSessionMetadata::GetViews(TVQBMetadataContainer& container) {
    IKLR_Schema* s = Schema();
    IKLR_SchemaOptions* options = s ? s->GetSchemaOptions() : nullptr;
    // Tested before AddKind, since AddKind raises OnRoot at once: a schema without views gets no
    // root for them either.
    if (options && options->SupportsObjectType(otView)) AddKind(container, otView, TVQBSourceKind::View);
}

void TVQBSessionMetadata::GetProcedures(TVQBMetadataContainer& container) {
    IKLR_Schema* s = Schema();
    IKLR_SchemaOptions* options = s ? s->GetSchemaOptions() : nullptr;
    if (options && options->SupportsObjectType(otStoredProcedure))
        AddKind(container, otStoredProcedure, TVQBSourceKind::Procedure);
}

QStringList TVQBSessionMetadata::GetSQLFieldNames(const QString& sql) {
    QStringList names;
    IKLR_DatabaseSession* session = m_database ? m_database->GetSession() : nullptr;
    TKLR_Connection* connection = session ? session->GetConnection() : nullptr;
    if (!connection) return names;
    // Declared before the cursor and so destroyed after it, because the cursor is given a plain
    // pointer to this transaction.
    std::unique_ptr<TKLR_Transaction> transaction(KLR_GetTransaction(connection, true));
    std::unique_ptr<TKLR_Cursor> cursor(KLR_GetCursor(connection, QStringLiteral("Visual Query Builder")));
    cursor->SetProperty(QStringLiteral("NO_FETCH_ONLY_PREPARE"), QStringLiteral("1"));
    cursor->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
    cursor->SetTransaction(transaction.get());
    // The commit runs whatever the prepare did; its own errors are of no interest here
    struct TCommit {
        TKLR_Transaction* t;
        ~TCommit() {
            // An exception that leaves a destructor ends the program, so it stops here. The test
            // below covers a start that failed and left nothing to commit.
            try {
                if (t->GetInTransaction()) t->Commit();
            } catch (const std::exception&) {
            }
        }
    } commit{transaction.get()};
    // The guard exists by now, so a throw from here on still passes through it. On the way out the
    // commit runs first, then the cursor goes, then the transaction.
    transaction->StartTransaction();
    cursor->GetSQL().SetText(sql);
    cursor->Prepare();
    for (int i = 0; i < cursor->GetFieldCount(); ++i) names << cursor->GetFieldName(i);
    cursor->Unprepare();
    return names;
}

std::vector<TVQBMetadataRelation> TVQBSessionMetadata::GetTableRelations(const TVQBMetadataObject& object) {
    std::vector<TVQBMetadataRelation> relations;
    auto* base = static_cast<IKLR_BaseInterface*>(const_cast<void*>(object.Reference));
    if (!base) {
        // No kept reference: the table whose builder name is the object's
        IInterfaceList all = m_database->GetAllObjects(otTable);
        for (int i = 0; all && i < all->Count() && !base; ++i)
            if (auto* t = Supports<IKLR_BaseInterface>(all->Get(i)); t && BuilderName(t) == object.QualifiedName()) base = t;
    }
    // An object that does not support IKLR_Table gets an empty list.
    auto* table = base ? Supports<IKLR_Table>(base) : nullptr;
    if (!table) return relations;
    const bool multiple = MultipleSchemas();
    auto prefixed = [multiple](const QString& schema, const QString& name) {
        return multiple && !schema.isEmpty() ? schema + QLatin1Char('.') + name : name;
    };
    auto referenced = [&](IKLR_ForeignKeyConstraint* fk, TVQBMetadataRelation& r) {
        r.ReferencedObject = prefixed(fk->GetRefRelationSchemaName(), fk->GetRefRelationName());
        if (KStringList* cols = fk->GetReferredColumnNames()) r.ReferencedColumns = cols->Lines();
    };
    // The table's own keys
    if (TKLR_InterfaceList* keys = table->GetForeignKeyConstraints())
        for (int i = 0; i < keys->Count(); ++i) {
            auto* fk = Supports<IKLR_ForeignKeyConstraint>(keys->Get(i));
            if (!fk) continue;
            TVQBMetadataRelation r;
            r.ReferencingObject = object.QualifiedName();
            if (KStringList* cols = fk->GetReferringColumnNames()) r.ReferencingColumns = cols->Lines();
            referenced(fk, r);
            relations.push_back(r);
        }
    // Keys of other tables of the schema that refer to this one, by its name as stored
    const QString ownSchema = SchemaNameOf(base);
    // The object's own schema is searched when it has that side; the default schema is only the
    // fallback.
    IKLR_Schema* schema = Supports<IKLR_SchemaObject>(base) ? Supports<IKLR_SchemaObject>(base)->GetSchema() : Schema();
    if (TKLR_InterfaceList* keys = schema ? schema->GetForeignKeyConstraints() : nullptr)
        for (int i = 0; i < keys->Count(); ++i) {
            auto* fk = Supports<IKLR_ForeignKeyConstraint>(keys->Get(i));
            if (!fk || fk->GetRefRelationName() != base->GetName()) continue;
            const QString refSchema = fk->GetRefRelationSchemaName();
            // Schemas are compared only when both are known. For a table A.T, a key to B.T is
            // skipped, while a key to A.T or to a T without a schema is kept.
            if (!refSchema.isEmpty() && !ownSchema.isEmpty() && refSchema != ownSchema) continue;
            IKLR_Relation* from = fk->GetRelation();
            // Without a relation object the name is put together from the key's own schema and the
            // relation name it stores.
            const QString fromName = from ? BuilderName(from) : prefixed(SchemaNameOf(fk), fk->GetRelationName());
            if (fromName == object.QualifiedName()) continue;  // a key of the table itself, listed above
            TVQBMetadataRelation r;
            r.ReferencingObject = fromName;
            if (KStringList* cols = fk->GetReferringColumnNames()) r.ReferencingColumns = cols->Lines();
            referenced(fk, r);
            // Replaces what referenced() has just written, so the target reads exactly as the
            // caller's object is named, even where the key gives no schema.
            r.ReferencedObject = object.QualifiedName();
            relations.push_back(r);
        }
    return relations;
}
