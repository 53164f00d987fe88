#include "KOdbcCatalogRules.h"

bool KOdbcLinkLost(const EOdbcError& e) {
    for (const KOdbcDiag& d : e.Records())
        if (d.State.startsWith(QLatin1String("08"))) return true;
    return false;
}

EOdbcError KOdbcCatalogLinkLostError(const EOdbcError& e) {
    KOdbcDiagList records = e.Records();
    const QString state = e.State().isEmpty() ? QStringLiteral("08S01") : e.State();
    records.prepend({state, 0, QStringLiteral("The connection to the data source was lost while its catalogue was read")});
    if (e.Records().isEmpty()) records.append({state, 0, e.Message()});
    return EOdbcError(QStringLiteral("catalog function"), records);
}

QString KUnnamedForeignKeys::NameFor(int keySeq) {
    m_started = m_count == 0 || keySeq <= 1;
    if (m_started) ++m_count;
    return QStringLiteral("FK_%1_%2").arg(m_table).arg(m_count);
}
