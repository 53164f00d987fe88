/*
 * Instantiates the relation template for InterBase and settles how its catalogue is read.
 */
#include "uIBSRelation.h"

#include "uIBSCharacterSet.h"
#include "uIBSCollation.h"
#include "uIBSDatabase.h"
#include "uIBFRelationImpl.h"

template class TRelationT<TIBSGrantable, TIBFamily, TIBSFieldList>;

bool TIBFamily::FieldPrecisionInCatalogue(TIBSDatabase* schema) { return schema && schema->ODS >= TODS::ods10; }

// The last argument is ignored; field type, sub type and schema decide.
TKLR_Datatype TIBFamily::CatalogueDatatype(IKLR_Schema* schema, int fieldType, int subType, int) {
    return IntToDataType(schema, fieldType, subType);
}
