// The ADO family of the generic schema objects: its record for the shared object classes
// (uKLR_GenObject.h). Objects raise "Operation not supported", keep their names undelimited and
// read their columns through TADOSchema.
#pragma once

#include "uKLR_GenObject.h"

struct TADOFamily {
    [[noreturn]] static void NotSupported();
    // Names are used as they stand: the provider's rowsets give no quoting rule
    static QString DelimitedName(IKLR_Schema*, const QString& name) { return name; }
    static void LoadColumns(IKLR_Schema* owner, IKLR_Relation* relation, TKLR_InterfaceList* columns);
    static IKLR_PrimaryKeyConstraint* NewPrimaryKey();
};
