/*
 * Adds an exception's description to its script in the form the server accepts, and compiles the
 * family's exception template.
 */
#include "uFBException.h"

#include "uFBSchema.h"
#include "uIBFExceptionImpl.h"

template <class E>
void TFBFamily::AddExceptionDescription(E& exception, TDDLList* list, TMetadataExtractOptions options) {
    const QString description = exception.GetDescription();
    // A description of blanks alone adds nothing, but other text is written untrimmed.
    if (!options.Contains(meoObjectDescription) || description.trimmed().isEmpty()) return;
    const QString literal = IBSStringLiteral(description);
    // COMMENT ON takes the name as a delimited identifier, whereas the catalogue update compares
    // it as a string value, hence the two ways of quoting.
    const QString sql = Firebird3Forms(exception.GetSchema())
                            ? QStringLiteral("COMMENT ON EXCEPTION %1 IS %2;").arg(exception.GetDelimitedName(), literal)
                            : QStringLiteral("update rdb$exceptions set rdb$description = %1 where rdb$exception_name = %2;")
                                  .arg(literal, IBSQuotedLiteral(exception.GetName()));
    list->Add(new TDDLItem(QStringLiteral("Comment for exception"), sql));
}

template class TExceptionT<TFBDBObject, TFBFamily>;
