#include "KOdbcCatalogRules.h"

bool KOdbcLinkLost(const EOdbcError& e) {
    for (const KOdbcDiag& d : e.Records()) {
        if (d.State.startsWith(QLatin1String("08"))) return true;
        // The MariaDB driver reports some failures of its network layer as general errors: the
        // server gone away (2006), lost (2013, 2055), reading from or writing to it failed
        // (5013, 5014), e.g. "Write error: Connection reset by peer" when the server was killed
        if (d.State == QLatin1String("HY000") &&
            (d.Native == 2006 || d.Native == 2013 || d.Native == 2055 || d.Native == 5013 || d.Native == 5014))
            return true;
    }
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
