// Feeds arbitrary text to the reading of statement statistics: each table has one row, its name
// never holds "=", and there are no more rows than lines.
#include <cstdint>
#include <cstdlib>

#include "uIBStatisticsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TIBStatementStatistics s = ReadStatementStatistics(text);
    if (qsizetype(s.Tables.size()) > text.count(u'=')) std::abort();
    for (size_t i = 0; i < s.Tables.size(); ++i) {
        if (s.Tables[i].Table.contains(u'=')) std::abort();
        for (size_t j = i + 1; j < s.Tables.size(); ++j)
            if (s.Tables[i].Table == s.Tables[j].Table) std::abort();
    }
    return 0;
}
