// Display and SQL names of the server-neutral data types, and type names parsed back; each
// asks the schema's options first when a schema is given.
#pragma once

#include <array>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class IKLR_Column;
class IKLR_Schema;

struct TKLR_DatatypeName {
    const char* Display;
    const char* SQL;
};
// Per TKLR_Datatype, in enumeration order
extern const std::array<TKLR_DatatypeName, KLR_DATATYPE_COUNT> DATATYPE_STRINGS;

// nameKind 0: display name, 1: SQL name
QString KLR_DatatypeToString(TKLR_Datatype datatype, IKLR_Schema* schema, int nameKind);
QString KLR_DatatypeSQL(TKLR_Datatype datatype, IKLR_Schema* schema);
// The column's type name with its length, or length and scale: "VARCHAR(30)", "DECIMAL(15, 2)"
QString KLR_DatatypeString(IKLR_Column* column, int nameKind);
// dtUnknown for names that match nothing (and for UNKNOWN, FILEPOINTER and INTERVAL)
TKLR_Datatype KLR_StringToDataType(const QString& name, IKLR_Schema* schema);
