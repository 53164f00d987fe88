#include "uViewSave.h"

QString KLR_ViewAlterVerb(TKLR_ConnectionType type) {
    return type == ctInterBase || type == ctFirebird ? QStringLiteral("Re-create") : QStringLiteral("Alter");
}

bool KLR_ViewCommitsAfter(const QString& sql) { return sql.contains(QLatin1String("DROP VIEW"), Qt::CaseSensitive); }

int KLR_ViewItemsToSkip(const QStringList& items, const TViewDropState& state) {
    if (!state.Dropped()) return 0;
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (items[i] == state.DroppedThrough) return i + 1;
    return 0;
}
