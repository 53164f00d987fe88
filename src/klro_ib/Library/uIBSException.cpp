/*
 * Gives the family's exception template its closing description statements for InterBase and
 * instantiates it.
 */
#include "uIBSException.h"

#include "uIBFExceptionImpl.h"
#include "uIBSDatabase.h"
#include "uIBSDescriptionScript.h"

template <class E>
void TIBFamily::AddExceptionDescription(E& exception, TDDLList* list, TMetadataExtractOptions options) {
    IBSAddDescriptionScript(list, &exception, options);
}

template class TExceptionT<TIBSDBObject, TIBFamily>;
