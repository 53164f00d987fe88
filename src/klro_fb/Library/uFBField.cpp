/*
 * Compiles the column and column list templates and supplies the column's DEFAULT clause and two
 * catalogue updates. Each update copies a value the server has already compiled for a temporary
 * object onto the real column.
 */
#include "uFBField.h"

#include "uFBDomain.h"
#include "uFBSchema.h"
#include "uIBFFieldImpl.h"

template class TFieldT<TFBFieldDef, TFBFamily, IKLR_FBColumn>;
template class TFieldListT<TFBFieldList, IKLR_FBColumn, TFBField>;

QString TFBFamily::ColumnDefaultClause(TKLR_Datatype datatype, const QString& value) { return GetDefaultValueSQL(datatype, value); }

QString TFBFamily::TempDomainDefaultCopySQL(const QString& relation, const QString& column) {
    // Source text and compiled value are copied together, since the server evaluates the compiled
    // one and the source is only its text. The temporary domain must exist when this runs: without
    // its row both subqueries give NULL and the column loses its default.
    return QStringLiteral("UPDATE rdb$relation_fields SET rdb$default_source = (select rdb$default_source from rdb$fields where "
                          "rdb$field_name = 'KLR$$$TEMP_DOMAIN' ), \r\n"
                          "                           rdb$default_value  = (select rdb$default_value from rdb$fields where "
                          "rdb$field_name = 'KLR$$$TEMP_DOMAIN' ) \r\n"
                          "  WHERE rdb$relation_name = %1 AND rdb$field_name = %2;")
        .arg(relation, column);
}

QString TFBFamily::TempColumnComputedCopySQL(const QString& relation, const QString& column) {
    // A computed expression is stored in the rdb$fields row that the column's rdb$field_source
    // names, so both the temporary and the real column are looked up through it. KLR$$TEMP must
    // belong to the same relation. The two-argument arg() fills every %1 and %2 in one pass, so a
    // percent sign within a name is not replaced again.
    return QStringLiteral("UPDATE rdb$fields SET RDB$COMPUTED_BLR = (select RDB$COMPUTED_BLR from rdb$fields where rdb$field_name = "
                          "(select rdb$field_source from rdb$relation_fields where rdb$field_name = 'KLR$$TEMP' and rdb$relation_name = %1)), \r\n"
                          "    RDB$COMPUTED_SOURCE = (select RDB$COMPUTED_SOURCE from rdb$fields where rdb$field_name = (select "
                          "rdb$field_source from rdb$relation_fields where rdb$field_name = 'KLR$$TEMP' and rdb$relation_name = %1)) \r\n"
                          "WHERE rdb$field_name = (select rdb$field_source from rdb$relation_fields where rdb$relation_name = %1 and "
                          "rdb$field_name = %2);")
        .arg(relation, column);
}
