// The ODBC family of the generic schema objects: its record for the shared object classes
// (uKLR_GenObject.h). Objects raise the database layer's not-supported error, are delimited by
// their schema and read their columns through TODBCSchema.
#pragma once

#include "uKLR_GenObject.h"

struct TODBCFamily {
    [[noreturn]] static void NotSupported() { RaiseNotSupported(); }
    // The whole name quoted by the schema's data source, dots and all
    static QString DelimitedName(IKLR_Schema* schema, const QString& name);
    // ODBC's: a schema name and the name it qualifies are separated by a period (the objects
    // read carry no owner today)
    static QString SchemaSeparator(IKLR_Schema*) { return QStringLiteral("."); }
    static void LoadColumns(IKLR_Schema* owner, IKLR_Relation* relation, TKLR_InterfaceList* columns);
    static IKLR_PrimaryKeyConstraint* NewPrimaryKey();
    // A table's primary key, read on the first question about it (TODBCSchema)
    static void LoadPrimaryKey(IKLR_Schema* owner, IKLR_Table* table);
    // A table's foreign keys read alone, when its list is first asked (TODBCSchema); true when
    // the schema answered for it
    static bool LoadTableForeignKeys(IKLR_Schema* owner, IKLR_Table* table);
};
