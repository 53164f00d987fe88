// What the completion benchmarks share: the script they ask at (runs of SELECT with a join,
// UPDATE, INSERT and DELETE over the bench tables, the last line ending in a join condition of
// two of them) and the timing of one request at the script's end
#pragma once

#include <functional>

#include <QtCore/QStringList>

#include "BenchEnv.h"
#include "uSQLInsight.h"

namespace klrbench {

inline QStringList InsightScript(int lineCount, int tables, const std::function<QString(int)>& table) {
    QStringList lines;
    int n = 0;
    while (lines.size() < lineCount - 1) {
        const QString a = table(n % tables), b = table((n * 7 + 3) % tables);
        switch (n++ % 4) {
        case 0:
            lines << QStringLiteral("SELECT x.ID, x.C1, y.C2") << QStringLiteral("  FROM %1 x JOIN %2 y ON y.ID = x.ID").arg(a, b)
                  << QStringLiteral("  WHERE x.C3 > 10 AND y.C4 <> 'n/a'") << QStringLiteral("  ORDER BY 1;");
            break;
        case 1: lines << QStringLiteral("UPDATE %1 SET C5 = C5 + 1 WHERE ID IN (1, 2, 3);").arg(a); break;
        case 2: lines << QStringLiteral("INSERT INTO %1 (ID, C1) VALUES (%2, 'O''Neil');").arg(a).arg(n); break;
        default: lines << QStringLiteral("DELETE FROM %1 WHERE ID = %2; -- old rows").arg(b).arg(n); break;
        }
    }
    lines = lines.mid(0, lineCount - 1);
    lines << QStringLiteral("SELECT * FROM %1 a JOIN %2 b ON ").arg(table(1), table(2));
    return lines;
}

// One completion request at the caret (1-based column and line); its time in seconds, the
// number of items in `count`
inline double InsightRequest(TSQLInsight& insight, IKLR_Database* database, const QStringList& lines, QPoint caret, int& count) {
    insight.CaretPos = QPoint(caret.x() - 1, caret.y() - 1);
    TSQLInsightItems items;
    bool allow = true, list = true;
    QString filter;
    QPoint filterPos;
    const double t0 = Now();
    insight.DoGetCodeInsightItems(database, lines, items, caret, allow, list, filter, filterPos, nullptr);
    count = items.Count();
    return Now() - t0;
}

}  // namespace klrbench
