// Arbitrary bytes as a language file: read through the factory, then every key and every
// value of the text looked up.
#include <cstddef>
#include <cstdint>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "tvLFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TtvLanguageFactory f;
    f.SetLanguages({QStringLiteral("EN=fuzz.lng")});
    f.SetCurrentLanguage(QStringLiteral("EN"));
    f.SetOnLoadLanguageData([&](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& stream) {
        auto* b = new QBuffer;
        b->setData(bytes);
        stream.reset(b);
    });
    try {
        TLanguageData* d = f.LanguageData();
        for (const QByteArray& line : bytes.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq < 0) continue;
            d->GetText(QString::fromUtf8(line.left(eq)).trimmed());
            d->GetText(QString::fromUtf8(line.mid(eq + 1)).trimmed());
        }
    } catch (const EtvLanguageError&) {
    }
    return 0;
}
