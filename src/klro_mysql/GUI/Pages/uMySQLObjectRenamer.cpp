/*
 * Builds and runs the statement that renames a table. ExecuteRenameObject checks its
 * preconditions, takes the text from MyRenameTableStatement and executes it on the schema's
 * connection.
 */
#include "uMySQLObjectRenamer.h"

#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"

QString MyQualifiedTableName(IKLR_SchemaObject* table) {
    IKLR_Schema* schema = table->GetSchema();
    const QString database = schema ? schema->GetName() : QString();
    const QString name = table->GetDelimitedName();
    // Without a schema, or with an unnamed one, the delimited table name stands alone.
    return database.isEmpty() ? name : schema->GetObjectDelimitedName(database, false) + u'.' + name;
}

QString MyRenameTableStatement(IKLR_SchemaObject* table, const QString& newName) {
    IKLR_Schema* schema = table->GetSchema();
    // Both texts go in with one arg call, so a "%2" inside a table name is not taken for a
    // placeholder. The table must have a schema here.
    return QStringLiteral("RENAME TABLE %1 TO %2").arg(MyQualifiedTableName(table), schema->GetObjectDelimitedName(newName, false));
}

void TMySQLObjectRenamer::ExecuteRenameObject(IKLR_SchemaObject* object, const QString& newName) {
    KLR_ASSERT(object->GetObjectType() == otTable, "uMySQLObjectRenamer", "Only tables are renamed");
    TKLR_Connection* connection = object->GetSchema()->GetConnection();
    KLR_ASSERT(connection, "uMySQLObjectRenamer", "The table's schema has no connection");
    // The unique_ptr frees the statement even when Execute throws.
    std::unique_ptr<TKLR_Statement> statement(connection->NewStatement(QStringLiteral("uMySQLObjectRenamer")));
    statement->GetSQL().SetText(MyRenameTableStatement(object, newName));
    statement->Execute();
}
