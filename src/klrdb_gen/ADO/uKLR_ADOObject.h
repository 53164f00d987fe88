// The ADO family of the generic schema objects: its record for the shared object classes
// (uKLR_GenObject.h). Objects raise "Operation not supported", are delimited by the provider's
// rule (TADOSchema::QuoteName) and read their columns through TADOSchema.
#pragma once

#include "uKLR_GenObject.h"

struct TADOFamily {
    [[noreturn]] static void NotSupported();
    // The whole name delimited by the schema's provider, dots and all
    static QString DelimitedName(IKLR_Schema* schema, const QString& name);
    // The provider's schema separator (TADOSchema::SchemaSeparator)
    static QString SchemaSeparator(IKLR_Schema* schema);
    static void LoadColumns(IKLR_Schema* owner, IKLR_Relation* relation, TKLR_InterfaceList* columns);
    static IKLR_PrimaryKeyConstraint* NewPrimaryKey();
    // The ADO schema reads a table's primary key while it loads the table
    static void LoadPrimaryKey(IKLR_Schema*, IKLR_Table*) {}
    // The ADO schema reads the foreign keys of every table at once
    static bool LoadTableForeignKeys(IKLR_Schema*, IKLR_Table*) { return false; }
};
