/*
 * Compiles the relation template for Firebird and answers what its column reading may take from
 * the catalogue: the precision from ods10 on and identity columns from v3 on, neither of them
 * without a schema.
 */
#include "uFBRelation.h"

#include "uFBCharacterSet.h"
#include "uFBCollation.h"
#include "uFBSchema.h"
#include "uIBFRelationImpl.h"

template class TRelationT<TFBGrantable, TFBFamily, TFBFieldList>;

bool TFBFamily::FieldPrecisionInCatalogue(TFBSchema* schema) { return schema && schema->ODS >= klrfb::ods10; }

bool TFBFamily::IdentityInCatalogue(TFBSchema* schema) { return schema && schema->Version >= klrfb::v3; }

TKLR_Datatype TFBFamily::CatalogueDatatype(IKLR_Schema* schema, int fieldType, int subType, int precision) {
    return klrfb::IntToDataType(schema, int16_t(fieldType), int16_t(subType), int16_t(precision));
}
