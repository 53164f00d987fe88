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
        if (u == QLatin1String("CURRENT_TIME") || u == QLatin1String("CURRENT_DATE") || u == QLatin1String("CURRENT_TIMESTAMP"))
            return QStringLiteral("DEFAULT ") + text;
        return QStringLiteral("DEFAULT ") + IBSStringLiteral(text);
    }
    if (t == dtChar || t == dtVarChar || t == dtBLOB)
        return text == QLatin1String("''") ? QStringLiteral("DEFAULT ''") : QStringLiteral("DEFAULT ") + IBSStringLiteral(text);
    return QStringLiteral("DEFAULT ") + text;
}
