/*
 * Maps the catalogue's numeric field types to datatypes, decides when a scale makes a number
 * NUMERIC, and finds the field definition behind an interface.
 */
#include "uIBSFieldDef.h"

#include "uIBFFieldDefImpl.h"
#include "uIBSDatabase.h"
#include "uKLR_Exceptions.h"

template class TFieldDefT<TIBSObject, TIBFamily>;

// A dtInt32 whose scale reads as non-zero becomes NUMERIC; dtFloat32 does not, whatever its scale.
bool TIBFamily::ScaleMakesNumeric(TKLR_Datatype storage, const QString& scale, bool) {
    return (storage == dtInt16 || storage == dtInt32 || storage == dtInt64 || storage == dtDouble) &&
           ibfielddef::ReadsAsNonZero(scale);
}

TKLR_Datatype IntToDataType(IKLR_Schema* schema, int fieldType, int subType) {
    const TIBSDatabase* ib = AsIBSchema(schema);
    switch (fieldType) {
    case 7: return IBFBySubType(dtInt16, subType);
    case 8: return IBFBySubType(dtInt32, subType);
    case 10: return dtFloat32;
    case 12: return dtDate;
    case 13: return dtTime;
    case 14: return dtChar;
    case 16: return IBFBySubType(dtInt64, subType);
    case 17: return dtBoolean;
    case 23:
        // Firebird's BOOLEAN; InterBase has no field type 23
        if (ib && ib->ServerIsFirebird) return dtBoolean;
        // Without a Firebird server, type 23 leaves the switch here and ends in the exception
        // below.
        break;
    case 27: return IBFBySubType(dtDouble, subType);
    case 35: {
        // With no InterBase schema at hand the version is unknown, so type 35 falls to the default
        // case and gives dtDateTime; on v7 it gives dtDate in dialect 1.
        const TVersion version = ib ? ib->Version : vUnknown;
        const TDialect dialect = ib ? ib->Dialect : d3;
        switch (version) {
        case v4:
        case v5: return dtDate;
        case v6:
        case v7: return dialect == d1 ? dtDate : dtDateTime;
        default: return dtDateTime;
        }
    }
    case 37: return dtVarChar;
    case 40: return dtCString;
    case 261: return dtBLOB;
    default: break;
    }
    throw Exception(QStringLiteral("Unknown datatype: %1").arg(fieldType));
}

TIBSFieldDef* AsIBSFieldDef(IKLR_BaseInterface* object) {
    return object ? dynamic_cast<TIBSFieldDef*>(object->GetImplementor()) : nullptr;
}

