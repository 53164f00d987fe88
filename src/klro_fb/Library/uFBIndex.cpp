/*
 * Gives the family's index templates their Firebird wording for an index description and compiles
 * them once for TFBSchemaObject. The extraction reaches AddIndexDescription as a hook of
 * TFBFamily, and the item joins the caller's list.
 */
#include "uFBIndex.h"

#include "uFBSchema.h"
#include "uIBFIndexImpl.h"

template <class I>
void TFBFamily::AddIndexDescription(I& index, TDDLList* list, TMetadataExtractOptions options) {
    const QString description = index.GetDescription();
    // A description of blanks only adds nothing, and neither does an index that is marked for
    // deletion.
    if (!options.Contains(meoObjectDescription) || description.trimmed().isEmpty() || index.IsMarkedForDeletion()) return;
    const QString literal = IBSQuotedLiteral(description);
    // Both values go into one arg call, so a "%2" inside the description stays text instead of
    // being replaced by the name.
    const QString sql = Firebird3Forms(index.GetSchema())
                            ? QStringLiteral("COMMENT ON INDEX %1 IS %2;").arg(index.GetDelimitedName(), literal)
                            : QStringLiteral("update rdb$indices set rdb$description = %1 where rdb$index_name = %2;")
                                  .arg(literal, IBSQuotedLiteral(index.GetName()));
    list->Add(new TDDLItem(QStringLiteral("Comment for Index"), sql));
}

template class klrmodel::TIndexT<TFBSchemaObject, TIBFModelRecord<TFBFamily>>;
template class TIndexT<TFBSchemaObject, TFBFamily>;
