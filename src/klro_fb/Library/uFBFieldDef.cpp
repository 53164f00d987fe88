/*
 * Translates between the catalogue's type codes, the datatypes the module holds and what the
 * connected server's version and dialect allow.
 */
#include "uFBFieldDef.h"

#include "uFBSchema.h"
#include "uIBFFieldDefImpl.h"
#include "uKLR_Exceptions.h"

template class TFieldDefT<TFBObject, TFBFamily>;

TKLR_Datatype TFBFamily::StoredDatatype(IKLR_Schema* schema, TKLR_Datatype datatype) {
    // Only BIGINT depends on the version: it stays dtInt64 under v2, but becomes dtNumeric under
    // v1 or without a Firebird schema.
    if (datatype != dtInt64) return datatype;
    const TFBSchema* fb = AsSchema(schema);
    const klrfb::TVersion version = fb ? fb->Version : klrfb::vUnknown;
    return version == klrfb::vUnknown || version == klrfb::v1 ? dtNumeric : datatype;
}

TKLR_Datatype klrfb::IntToDataType(IKLR_Schema* schema, int16_t fieldType, int16_t subType, int16_t) {
    switch (fieldType) {
    case 7: return IBFBySubType(dtInt16, subType);
    case 8: return IBFBySubType(dtInt32, subType);
    case 16: return IBFBySubType(dtInt64, subType);
    case 27: return IBFBySubType(dtDouble, subType);
    case 10: return dtFloat32;
    case 12: return dtDate;
    case 13: return dtTime;
    case 14: return dtChar;
    case 23:
        // BOOLEAN came with Firebird 3
        if (TFBFamily::Firebird3Forms(schema)) return dtBoolean;
        // On an older server the code leaves the switch and raises like an unknown one.
        break;
    // The same code has two meanings: a dialect 1 DATE also carries the time of day, which dialect
    // 3 calls TIMESTAMP.
    case 35: return TFBFamily::Dialect(schema) == d1 ? dtDate : dtDateTime;
    case 37: return dtVarChar;
    case 40: return dtCString;
    case 261: return dtBLOB;
    default: break;
    }
    throw Exception(QStringLiteral("Unknown datatype: %1").arg(fieldType));
}
