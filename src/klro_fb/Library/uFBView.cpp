#include "uFBView.h"

#include "uFBSchema.h"
#include "uFBTrigger.h"
#include "uIBFViewImpl.h"

template <class V>
void TFBFamily::AddViewDescription(V& view, TDDLList* list, TMetadataExtractOptions options) {
    if (!options.Contains(meoObjectDescription)) return;
    const bool comments = Firebird3Forms(view.GetSchema());
    const QString description = view.GetDescription();
    if (!description.trimmed().isEmpty()) {
        const QString literal = IBSStringLiteral(description);
        list->Add(new TDDLItem(QStringLiteral("Comment for view"),
                               comments ? QStringLiteral("COMMENT ON VIEW %1 IS %2;").arg(view.GetDelimitedName(), literal)
                                        : QStringLiteral("update rdb$relations set rdb$description = %1 where rdb$relation_name = %2;")
                                              .arg(literal, IBSQuotedLiteral(view.GetName()))));
    }
    IKLR_Schema* schema = view.GetSchema();
    TKLR_InterfaceList* columns = view.GetColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* column = Supports<IKLR_Describable>(columns->Get(i));
        const QString text = column ? column->GetDescription() : QString();
        if (text.isEmpty()) continue;
        const QString name = columns->Get(i)->GetName();
        const QString literal = IBSStringLiteral(text);
        list->Add(new TDDLItem(
            QStringLiteral("Comment for view column"),
            comments ? QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
                           .arg(view.GetDelimitedName(), schema ? schema->GetObjectDelimitedName(name, false) : name, literal)
                     : QStringLiteral("update rdb$relation_fields set rdb$description = %1 where rdb$relation_name = %2 and rdb$field_name = %3;")
                           .arg(literal, IBSQuotedLiteral(view.GetName()), IBSQuotedLiteral(name))));
    }
}

template class TViewT<TFBRelation, TFBFamily>;
