// The catalogue of the generic data source benchmarks: tables t0000.. of 10 columns, a primary
// key, an index on c3 and a foreign key to the table before each
#pragma once

#include <QtCore/QString>

namespace klrbench {

inline QString GenBenchTableDDL(int i) {
    QString cols = QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, ref_id INTEGER");
    for (int c = 3; c <= 10; ++c) cols += QStringLiteral(", c%1 VARCHAR(40)").arg(c);
    const QString ref = i == 0 ? QStringLiteral("t0000") : QStringLiteral("t%1").arg(i - 1, 4, 10, QLatin1Char('0'));
    return QStringLiteral("CREATE TABLE t%1 (%2, FOREIGN KEY (ref_id) REFERENCES %3 (id))")
        .arg(i, 4, 10, QLatin1Char('0'))
        .arg(cols, ref);
}

inline QString GenBenchIndexDDL(int i) { return QStringLiteral("CREATE INDEX ix_t%1 ON t%1 (c3)").arg(i, 4, 10, QLatin1Char('0')); }

}  // namespace klrbench
