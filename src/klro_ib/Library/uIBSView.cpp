#include "uIBSView.h"

#include "uIBSDatabase.h"
#include "uIBSDescriptionScript.h"
#include "uIBSTrigger.h"
#include "uIBFViewImpl.h"

template <class V>
void TIBFamily::AddViewDescription(V& view, TDDLList* list, TMetadataExtractOptions options) {
    try {
        IBSAddDescriptionScript(list, &view, options);
    } catch (...) {
        // A description that cannot be read leaves the script without it
    }
}

template class TViewT<TIBSRelation, TIBFamily>;
