// The helpers of uGeneral that read schema objects
#include "uGeneral.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

// The key's column objects are used first, and its plain column names only when there are no such
// objects. A relation that is no table, or a table without a primary key, gives the empty text.
QString GetOrderByPKClause(IKLR_Relation* relation) {
    auto* table = Supports<IKLR_Table>(relation);
    IKLR_PrimaryKeyConstraint* key = table ? table->GetPrimaryKey() : nullptr;
    if (!key) return QString();
    QStringList names;
    if (TKLR_InterfaceList* columns = key->GetColumns(); columns && columns->Count() > 0) {
        for (int i = 0; i < columns->Count(); ++i)
            if (IKLR_BaseInterface* c = columns->Get(i)) names << c->GetDelimitedName();
    } else if (KStringList* columnNames = key->GetColumnNames()) {
        // Plain names still need delimiting, which the relation's schema does; without a schema
        // they go in as they stand.
        IKLR_Schema* schema = relation->GetSchema();
        for (const QString& n : *columnNames) names << (schema ? schema->GetObjectDelimitedName(n, false) : n);
    }
    if (names.isEmpty()) return QString();
    return QStringLiteral("order by\r\n  ") + names.join(QStringLiteral(", "));
}
