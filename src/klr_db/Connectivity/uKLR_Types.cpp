/*
 * Converts between schema and connection types by name, because their numbers differ: stInterBase
 * is 1 but ctInterBase is 2, as ctUndefined takes 1. A plain cast would select the wrong type.
 */
#include "uKLR_Types.h"

#include "uKLR_Exceptions.h"

TKLR_ConnectionType KLR_SchemaTypeToConnectionType(TKLR_SchemaType st) {
    switch (st) {
    case stODBC: return ctODBC;
    case stInterBase: return ctInterBase;
    case stADO: return ctADO;
    case stFirebird: return ctFirebird;
    case stMSSQL: return ctMSSQL;
    case stMimerSQL: return ctMimerSQL;
    case stMySQL: return ctMySQL;
    case stOracle: return ctOracle;
    case stNexusDB: return ctNexusDB;
    }
    return ctUndefined;
}

TKLR_SchemaType KLR_ConnectionTypeToSchemaType(TKLR_ConnectionType ct) {
    switch (ct) {
    case ctODBC: return stODBC;
    case ctInterBase: return stInterBase;
    case ctADO: return stADO;
    case ctFirebird: return stFirebird;
    case ctMSSQL: return stMSSQL;
    case ctMimerSQL: return stMimerSQL;
    case ctMySQL: return stMySQL;
    case ctOracle: return stOracle;
    case ctNexusDB: return stNexusDB;
    case ctUndefined: break;
    }
    // Reached by ctUndefined through its break and by numbers outside the enumeration, as no
    // schema type matches either.
    throw Exception(QStringLiteral("Unknown connection type in KLR_ConnectionTypeToSchemaType"));
}
