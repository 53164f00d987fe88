/*
 * Maps each listed schema type to its fixed icon index; any other value raises, so a new type
 * needs its own case here.
 */
#include "uImageConst.h"

#include "uKLR_Exceptions.h"

int GetServertypeImage(int schemaType) {
    switch (schemaType) {
    case stODBC: return 158;
    case stInterBase: return 148;
    case stADO: return 147;
    case stFirebird: return 161;
    case stMSSQL: return 212;
    case stMimerSQL: return 234;
    case stMySQL: return 235;
    case stOracle: return 248;
    case stNexusDB: return 278;
    default: throw Exception(QStringLiteral("Unknown schematype in uImageConst.GetServertypeImage"));
    }
}
