/*
 * Compiles the InterBase table templates and supplies two family hooks: which table types a schema
 * accepts and how descriptions enter a script.
 */
#include "uIBSTable.h"

#include "uIBFTableImpl.h"
#include "uIBFTableSpecialsImpl.h"
#include "uIBSDescriptionScript.h"
#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"
#include "uIBSGenerator.h"
#include "uIBSIndex.h"
#include "uIBSTrigger.h"

template class TTableT<TIBSRelation, TIBFamily>;
template class TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily>;

bool TIBFamily::TableTypeAccepted(IKLR_Schema* schema, TKLR_TableType type) {
    if (type != tabGlobalTemporary) return true;
    // Without a schema or its options nothing can confirm feature 8, so a global temporary table
    // is refused.
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(8);
}

void TIBFamily::AddTableDescriptions(IKLR_BaseInterface* table, TDDLList* list, TMetadataExtractOptions options) {
    try {
        IBSAddDescriptionScript(list, table, options);
    } catch (...) {
        // A description that cannot be read leaves the script without it
    }
}
