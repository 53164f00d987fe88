// Arbitrary masks through the mask compiler and, when it accepts one, through file loading and
// a few evaluations, in an empty scratch folder (so file commands name files that are not
// there). The first byte seeds the random generator; the rest is the mask in UTF-8. A compiled
// mask must walk by its command lengths to its exact end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include "UTFillConstants.h"
#include "uKLR_Exceptions.h"
#include "uMaskedValue.h"

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

bool Walks(const TMaskedCommands& c) {
    size_t i = 0;
    while (i < c.size()) {
        const int64_t code = c[i];
        if (code < 1 || code >= int64_t(MV_CMD_LENGTHS.size()) || code == 2) return false;
        const int len = MV_CMD_LENGTHS[size_t(code)];
        if (len > 0) {
            i += size_t(len);
        } else {
            size_t j = i + (code == mvFile ? 4 : 1);
            while (j < c.size() && c[j] != 0) ++j;
            if (j >= c.size()) return false;
            i = j + 1;
        }
    }
    return i == c.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir scratch;
    static const bool entered = QDir::setCurrent(scratch.path());
    Check(entered);
    if (size == 0) return 0;
    const QString mask = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TMaskedCommands commands;
    try {
        commands = GetMaskedCommands(mask);
    } catch (const Exception&) {
        return 0;
    }
    Check(Walks(commands));
    TMaskedFiles files;
    try {
        KLoadMaskedFiles(commands, files);
    } catch (const Exception&) {
        Check(!KMaskedFileNames(commands).isEmpty());
        return 0;
    }
    TFillRandom random(data[0]);
    for (int row = 0; row < 4; ++row) {
        try {
            KNextMaskedValue(commands, random, QStringLiteral("C"));
        } catch (const Exception&) {
        }
    }
    return 0;
}
