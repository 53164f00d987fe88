/*
 * Instantiates the index templates for InterBase and passes an index's description to the script
 * list through the module's description routine.
 */
#include "uIBSIndex.h"

#include "uIBFIndexImpl.h"
#include "uIBSDatabase.h"
#include "uIBSDescriptionScript.h"

template <class I>
void TIBFamily::AddIndexDescription(I& index, TDDLList* list, TMetadataExtractOptions options) {
    IBSAddDescriptionScript(list, &index, options);
}

template class klrmodel::TIndexT<TIBSSchemaObject, TIBFModelRecord<TIBFamily>>;
template class TIndexT<TIBSSchemaObject, TIBFamily>;
