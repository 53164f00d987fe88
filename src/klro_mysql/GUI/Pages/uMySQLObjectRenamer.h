// The navigator's renaming of a MySQL table: RENAME TABLE on the connection of the table's
// schema. Both names are written delimited, the old one qualified by its database, so a name
// with blanks, quotes, letters outside ASCII or a reserved word renames that one table and a
// typed name can never name a second one.
#pragma once

#include "uObjectRenamer.h"

class IKLR_SchemaObject;

// A table's name qualified by its schema's database, both delimited ("shop.`my table`")
QString MyQualifiedTableName(IKLR_SchemaObject* table);
// The statement that renames the table (its qualified delimited name) to the new name
QString MyRenameTableStatement(IKLR_SchemaObject* table, const QString& newName);

class TMySQLObjectRenamer : public TKLR_ObjectRenamer {
protected:
    // Only tables are renamed; a server error reaches the caller and the schema keeps the name
    void ExecuteRenameObject(IKLR_SchemaObject* object, const QString& newName) override;
};
