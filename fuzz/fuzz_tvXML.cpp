// Arbitrary bytes through the XML reader; what it reads must be written and read again. Then a
// document built from the bytes (plain names, arbitrary values, some as hexadecimal) must come
// back from its file unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "tvXMLParser.h"

namespace {

// Uses abort and not assert, so the checks also hold in builds that define NDEBUG, and the fuzzer
// records a crash.
void Check(bool ok) {
    if (!ok) abort();
}

// A rejected input is a normal result. The document is saved even then, so whatever a failed load
// leaves behind must still be written with its declaration and final line break.
void ReadAnything(const QByteArray& bytes) {
    TtvXMLFile doc;
    try {
        doc.LoadFromBytes(bytes);
    } catch (const EtvXMLError&) {
    }
    const QByteArray saved = doc.SaveToBytes();
    Check(saved.startsWith(TtvXMLFile::Declaration) && saved.endsWith("\r\n"));
    doc.GetStrings();
    TtvXMLFile again;
    try {
        again.LoadFromBytes(saved);
    } catch (const EtvXMLError&) {
    }
}

void RoundTrip(const uint8_t* data, size_t size) {
    TtvXMLFile doc;
    TtvXMLNode* node = doc.AddNode(QStringLiteral("ROOT"));
    struct Expected {
        QByteArray bytes;
        bool hex;
        bool utf8;
    };
    std::vector<Expected> expected;
    size_t i = 0;
    while (i < size) {
        // The head byte holds the length in its low six bits, then a hexadecimal flag and a text
        // flag, which hexadecimal overrides. 0x45 is five hexadecimal bytes, 0x85 five bytes of
        // text; the length is cut to what is left.
        const uint8_t head = data[i++];
        const size_t len = std::min<size_t>(head & 0x3F, size - i);
        const QByteArray value(reinterpret_cast<const char*>(data + i), qsizetype(len));
        i += len;
        const bool hex = head & 0x40;
        const bool utf8 = (head & 0x80) && !hex;
        TtvXMLAttribute* a = node->AddAttribute(QStringLiteral("A%1").arg(expected.size()), QString(), hex);
        if (utf8) {
            a->SetAsString(QString::fromUtf8(value));
            // Takes the expected value from the attribute, because decoding replaces invalid UTF-8
            // and the raw bytes would no longer match.
            expected.push_back({a->GetAsString().toUtf8(), false, true});
        } else {
            a->SetAsBytes(value);
            expected.push_back({value, hex, false});
        }
        // Every fifth attribute opens a nested node: twelve attributes are spread 5, 5 and 2 over
        // three levels.
        if (expected.size() % 5 == 0) {
            node = node->AddNode(QStringLiteral("N"));
            node->SetLevel(int(expected.size() % 7));
        }
    }
    TtvXMLFile back;
    // No exception is caught here: failing to read its own output must end the run.
    back.LoadFromBytes(doc.SaveToBytes());
    Check(back.Version() == xmlv1);
    // Written as ROOT and N but looked up in lower case, so the lookup must ignore case.
    const TtvXMLNode* n = back.NodeByTagname(QStringLiteral("root"));
    Check(n != nullptr);
    size_t k = 0;
    while (n) {
        for (int j = 0; j < n->GetAttributeCount(); ++j, ++k) {
            Check(k < expected.size());
            TtvXMLAttribute* a = n->GetAttribute(j);
            if (expected[k].hex) a->SetAsHexString(a->GetAsString());
            Check((expected[k].utf8 ? a->GetAsString().toUtf8() : a->GetAsBytes()) == expected[k].bytes);
        }
        n = n->NodeByTagname(QStringLiteral("n"));
    }
    // Catches attributes lost at the end, which the loop alone would not notice.
    Check(k == expected.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAnything(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    RoundTrip(data, size);
    return 0;
}
