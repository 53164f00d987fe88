/*
 * Supplies the answers in which MySQL differs from the shared object model: finding the MySQL
 * schema class, delimiting names, reporting missing columns and resolving a foreign key's parent.
 * The functions are static and hold no state; the model's templates call them through the record
 * type.
 */
#include "uMySQLModule.h"

#include "uKLR_Exceptions.h"
#include "uKLR_ModelRecordImpl.h"
#include "uMySQLColumn.h"
#include "uMySQLFKConstraint.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLSchema.h"

template struct klrmodel::TModuleRecordT<TMySQLModule>;

TMySQLSchema* TMySQLModule::AsSchema(IKLR_Schema* schema) {
    return schema ? dynamic_cast<TMySQLSchema*>(schema->GetImplementor()) : nullptr;
}

bool TMySQLModule::HasLength(TKLR_Datatype type) { return DT_LENGTH_EDITABLE.Contains(type); }

QString TMySQLModule::Delimited(IKLR_Schema* schema, const QString& name) {
    return schema ? schema->GetObjectDelimitedName(name, false) : MySQLDelimitedName(name);
}

// Does not return normally for a key: it throws. Anything that is neither an index nor a foreign
// key is reported as TMySQLUniqueConstraint.
void TMySQLModule::ColumnNotFound(IKLR_SchemaObject& object, const QString& name) {
    if (object.GetObjectType() == otIndex) KLR_AssertFailed("uMySQLIndex", "column", QStringLiteral("Column \"%1\" not found.").arg(name));
    auto* constraint = dynamic_cast<IKLR_Constraint*>(&object);
    const QString kind = constraint && constraint->GetConstraintType() == ctForeignKeyConstraint ? QStringLiteral("TMySQLForeignKeyConstraint")
                                                                                                 : QStringLiteral("TMySQLUniqueConstraint");
    throw Exception(QStringLiteral("Field name not found in %1.GetColumns: %2").arg(kind, name));
}

IKLR_Relation* TMySQLModule::ReferredRelation(IKLR_ForeignKeyConstraint& key) {
    auto* my = dynamic_cast<TMySQLForeignKeyConstraint*>(key.GetImplementor());
    // Must come before the model's lookup, which could otherwise find a table of the same name in
    // this schema's own database.
    if (my && !my->OtherDatabase().isEmpty()) return nullptr;
    return TModuleRecordT::ReferredRelation(key);
}
