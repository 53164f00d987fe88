/*
 * Builds the DEFAULT clause of a column and two catalogue updates that copy a default or a
 * computed-by source from a temporary object onto a real column. The updates read the domain
 * KLR$$$TEMP_DOMAIN and the column KLR$$TEMP, so these must exist when the statements run. The
 * field templates are instantiated for InterBase here too.
 */
#include "uIBSField.h"

#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBFFieldImpl.h"

template class TFieldT<TIBSFieldDef, TIBFamily, IKLR_IBColumn>;
template class TFieldListT<TIBSFieldList, IKLR_IBColumn, TIBSField>;

// The column's DEFAULT clause: NULL, USER and the CURRENT_ date words as they stand, the other
// date values and texts as literals
QString TIBFamily::ColumnDefaultClause(TKLR_Datatype t, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("NULL")) return QStringLiteral("DEFAULT NULL");
    if (text.compare(QLatin1String("default user"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DEFAULT USER");
    if (t == dtDate || t == dtTime || t == dtDateTime) {
        const QString u = text.toUpper();
        // The upper-case copy serves the comparison alone: current_date is recognised and goes out
        // as DEFAULT current_date, in its own spelling.
        if (u == QLatin1String("CURRENT_TIME") || u == QLatin1String("CURRENT_DATE") || u == QLatin1String("CURRENT_TIMESTAMP"))
            return QStringLiteral("DEFAULT ") + text;
        return QStringLiteral("DEFAULT ") + IBSStringLiteral(text);
    }
    // Two quotes alone stand for the empty string and are written as they are; as a literal the
    // quotes would become part of the value.
    if (t == dtChar || t == dtVarChar || t == dtBLOB)
        return text == QLatin1String("''") ? QStringLiteral("DEFAULT ''") : QStringLiteral("DEFAULT ") + IBSStringLiteral(text);
    return QStringLiteral("DEFAULT ") + text;
}

// Both names go into the text without quotes being added, so the caller must pass finished SQL
// string literals.
QString TIBFamily::TempDomainDefaultCopySQL(const QString& relation, const QString& column) {
    return QStringLiteral("update rdb$relation_fields set\r\n"
                          "  rdb$default_source = (select rdb$default_source from rdb$fields where rdb$field_name = 'KLR$$$TEMP_DOMAIN'),\r\n"
                          "  rdb$default_value = (select rdb$default_value from rdb$fields where rdb$field_name = 'KLR$$$TEMP_DOMAIN')\r\n"
                          " where rdb$relation_name = %1\r\n"
                          "  and rdb$field_name = %2;")
        .arg(relation, column);
}

// The temporary column is looked up in the same relation as the target. The row changed is the
// rdb$fields row the target names as its source, so another column on that row changes with it.
QString TIBFamily::TempColumnComputedCopySQL(const QString& relation, const QString& column) {
    return QStringLiteral("update rdb$fields set\r\n"
                          "  RDB$COMPUTED_BLR = (select f.RDB$COMPUTED_BLR from rdb$fields f, rdb$relation_fields rf\r\n"
                          "    where f.rdb$field_name = rf.rdb$field_source and rf.rdb$relation_name = %1 and rf.rdb$field_name = 'KLR$$TEMP'),\r\n"
                          "  RDB$COMPUTED_SOURCE = (select f.RDB$COMPUTED_SOURCE from rdb$fields f, rdb$relation_fields rf\r\n"
                          "    where f.rdb$field_name = rf.rdb$field_source and rf.rdb$relation_name = %1 and rf.rdb$field_name = 'KLR$$TEMP')\r\n"
                          " where rdb$field_name = (select rdb$field_source from rdb$relation_fields\r\n"
                          "    where rdb$relation_name = %1 and rdb$field_name = %2);")
        .arg(relation, column);
}
