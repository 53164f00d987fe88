/*
 * Both pair queries forward to PairHolds and add no test.
 */
#include "uSchemaCompareIBFB.h"

bool TIBFBSchemaComparer::SchemaTypesIBFB() { return PairHolds(); }

bool TFBIBSchemaComparer::SchemaTypesFBIB() { return PairHolds(); }
