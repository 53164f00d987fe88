// The script the completion benchmarks ask at: runs of SELECT with a join, UPDATE, INSERT and
// DELETE over the bench tables, the last line ending in a join condition of two of them
#pragma once

#include <functional>

#include <QtCore/QStringList>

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

}  // namespace klrbench
