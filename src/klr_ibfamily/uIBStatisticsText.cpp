/*
 * Splits the text into lines, cuts each at its first "=", and sorts the value into a memory figure
 * or a table's row. For memory figures the first line of a name counts, while for row counts a
 * later line overwrites an earlier one.
 */
#include "uIBStatisticsText.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace {

struct TPrefix {
    QLatin1String Text;
    TIBStatColumn Column;
};

// In the order they are tried
const TPrefix kPrefixes[] = {
    {QLatin1String("ROWS.SEQUENTIAL."), scNonIndexed}, {QLatin1String("ROWS.INDEXED."), scIndexed},
    {QLatin1String("ROWS.INSERT."), scInserts},        {QLatin1String("ROWS.UPDATE."), scUpdates},
    {QLatin1String("ROWS.DELETE."), scDeletes},
};

}  // namespace

TIBStatementStatistics ReadStatementStatistics(const QString& text) {
    TIBStatementStatistics r;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bool seen[3] = {false, false, false};
    const QLatin1String mem[3] = {QLatin1String("MEM.CURRENT"), QLatin1String("MEM.MAX"), QLatin1String("MEM.BUFFERS")};
    qint64* memValue[3] = {&r.MemCurrent, &r.MemMax, &r.MemBuffers};
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = line.left(eq);
        const QString value = line.mid(eq + 1);
        for (int m = 0; m < 3; ++m) {
            // The name is marked as seen even when its value is no number, so a later line cannot
            // replace the 0.
            if (!seen[m] && name.compare(mem[m], Qt::CaseInsensitive) == 0) {
                seen[m] = true;
                bool ok = false;
                const qint64 n = value.trimmed().toLongLong(&ok);
                *memValue[m] = ok ? n : 0;
            }
        }
        for (const TPrefix& p : kPrefixes) {
            if (!line.startsWith(p.Text, Qt::CaseInsensitive)) continue;
            // "ROWS.INSERT.EMP=3" gives table "EMP". The prefix ignores case, but table names are
            // compared exactly.
            const QString table = name.mid(p.Text.size());
            TIBTableStatistics* row = nullptr;
            for (auto it = r.Tables.rbegin(); it != r.Tables.rend() && !row; ++it)
                if (it->Table == table) row = &*it;
            if (!row) {
                r.Tables.push_back({table, {}});
                // This pointer is used up before the next push_back, which may move the rows.
                row = &r.Tables.back();
            }
            // The value stays text, blanks included.
            row->Values[size_t(p.Column)] = value;
            break;
        }
    }
    return r;
}
