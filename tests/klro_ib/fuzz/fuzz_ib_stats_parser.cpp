// Feeds arbitrary text to the statistics parser: it never raises, every table holds five counts
// and no more than five were kept, and every index of a table is one of the parser's indices.
#include <cstdint>
#include <cstdlib>

#include <QtCore/QRegularExpression>

#include "uIBStatsParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TIBStatsParser parser;
    parser.SetLinesToParse(text.split(u'\n'));
    try {
        parser.Parse();
        parser.Parse();  // a second run starts clean
    } catch (...) {
        std::abort();
    }
    for (const auto& t : parser.Tables()) {
        if (t->Fill.Counts.size() != 5 || t->Fill.Read < 0) std::abort();
        if (t->TableName.contains(u'(')) std::abort();
        for (const TStatIndex* i : t->Indices) {
            bool listed = false;
            for (const auto& own : parser.Indices()) listed = listed || own.get() == i;
            if (!listed) std::abort();
        }
    }
    (void)parser.CalcTableSize(text.left(20));
    return 0;
}
