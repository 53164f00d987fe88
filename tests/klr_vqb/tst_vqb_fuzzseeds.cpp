// The parser's fuzz harness over its seed corpus and every byte prefix of each seed (texts cut
// anywhere, mid-name and mid-string included): it aborts on a crash or a broken round trip
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(VQBFuzzHarness, SeedsAndTheirPrefixesRoundTrip) {
    const QDir dir(klrtest::SourceDir() + QStringLiteral("/fuzz/corpus/fuzz_vqb_parser"));
    const QStringList seeds = dir.entryList(QDir::Files);
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& name : seeds) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (qsizetype n = 0; n <= bytes.size(); ++n)
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(n));
    }
}
