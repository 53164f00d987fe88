#include "uFBTable.h"

#include "uFBSchema.h"
#include "uFBGenerator.h"
#include "uFBIndex.h"
#include "uFBTrigger.h"
#include "uIBFTableImpl.h"
#include "uIBFTableSpecialsImpl.h"

template class TTableT<TFBRelation, TFBFamily>;
template class TTableSpecialsT<TTableT<TFBRelation, TFBFamily>, TFBFamily>;

bool TFBFamily::TableTypeAccepted(IKLR_Schema* schema, TKLR_TableType type) {
    return type == tabNormal || type == tabExternal || (type == tabGlobalTemporary && Firebird3Forms(schema));
}

void TFBFamily::AddTableDescriptions(IKLR_BaseInterface* table, TDDLList* list, TMetadataExtractOptions options) {
    auto* relation = Supports<IKLR_Relation>(table);
    auto* describable = Supports<IKLR_Describable>(table);
    if (!list || !relation || !describable || !options.Contains(meoObjectDescription)) return;
    auto* object = Supports<IKLR_SchemaObject>(table);
    // The server refuses writes to its system tables from Firebird 3 on
    const bool comment = Firebird3Forms(object ? object->GetSchema() : nullptr);
    const QString description = describable->GetDescription();
    if (!description.trimmed().isEmpty()) {
        const QString sql = comment ? QStringLiteral("COMMENT ON TABLE %1 IS %2;").arg(table->GetDelimitedName(), IBSStringLiteral(description))
                                    : QStringLiteral("update rdb$relations set rdb$description = %1 where rdb$relation_name = %2;")
                                          .arg(IBSStringLiteral(description), IBSStringLiteral(table->GetName()));
        list->Add(new TDDLItem(QStringLiteral("Comment for table"), sql));
    }
    TKLR_InterfaceList* columns = relation->GetColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        IKLR_BaseInterface* column = columns->Get(i);
        auto* d = Supports<IKLR_Describable>(column);
        const QString text = d ? d->GetDescription() : QString();
        if (text.isEmpty()) continue;
        const QString sql = comment ? QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
                                          .arg(table->GetDelimitedName(), column->GetDelimitedName(), IBSStringLiteral(text))
                                    : QStringLiteral("update rdb$relation_fields set rdb$description = %1 where rdb$relation_name = %2 "
                                                     "and rdb$field_name = %3;")
                                          .arg(IBSStringLiteral(text), IBSStringLiteral(table->GetName()), IBSStringLiteral(column->GetName()));
        list->Add(new TDDLItem(QStringLiteral("Comment for view column"), sql));
    }
}
