// Feeds arbitrary bytes to the InterBase SQL tokenizer: the tokens must account for every byte
// of the input in order, with the right positions, lines and columns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QtCore/QByteArray>

#include "TokenCheck.h"
#include "uIBTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    auto tokenizer = TTokenizer::Create<TIBSQLTokenizer>(input);
    const QString problem = klrtest::CheckTokens(input, *tokenizer);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
