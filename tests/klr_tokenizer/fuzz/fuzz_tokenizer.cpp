// Feeds arbitrary bytes to the tokenizers. The first byte picks the tokenizer kind; the rest is
// the input. Besides not crashing, the tokens must account for every byte of the input with the
// right positions, lines and columns, and the token list must answer caret queries in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QtCore/QByteArray>

#include "TestDialect.h"
#include "TokenCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto kinds = klrtest::TokenizerKinds();
    const char* kind = kinds[data[0] % kinds.size()];
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    auto tokenizer = klrtest::MakeTokenizer(kind, input);
    const QString problem = klrtest::CheckTokens(input, *tokenizer);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", kind, problem.toUtf8().constData());
        std::abort();
    }

    tokenizer->SetCurrentData(input);
    TTokenString list(*tokenizer, {tsoSkipWhitespace, tsoSkipComment});
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x) {
            const int i = list.TokenIndexAtPos(QPoint(x * 7, y * 3));
            if (i < -1 || i >= list.Count()) std::abort();
        }
    (void)list.AsString();
    return 0;
}
