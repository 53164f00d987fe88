// Writes and reads an exchange-style document: one element per row with an integer, a text
// that needs escaping, a two-line note and a hexadecimal value, one level of indentation; then
// looks up keys of a language file, half of them through a reference. Prints rows and bytes per
// second and the peak memory.
//
//   bench_tvXML [rows]      (200000 rows by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include "tvLFactory.h"
#include "tvXMLParser.h"

namespace {

// The key must include its colon: from "VmRSS:   1234 kB" the rest is trimmed, cut at the first
// space and returned as 1234. Gives -1 when the file cannot be opened or has no such line.
long StatusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k)) return line.mid(k.size()).trimmed().split(' ').first().toLong();
    return -1;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long long rows = argc > 1 ? std::atoll(argv[1]) : 200000;
    // Text that is not a number is read as 0 and ends here too, with 2 as the usage code; 1 is
    // kept for failed checks.
    if (rows <= 0) {
        std::fprintf(stderr, "usage: bench_tvXML [rows]\n");
        return 2;
    }
    std::printf("bench_tvXML: %lld rows x 4 attributes, %s build\n", rows, KLR_BENCH_BUILD_TYPE);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    // Read before any document exists, as the baseline for the peak below.
    const long base = StatusKb("VmRSS:");

    auto t0 = std::chrono::steady_clock::now();
    qint64 bytes = 0;
    {
        // The block ends this document's life before loading starts, so the two trees are never
        // held together.
        TtvXMLFile doc;
        TtvXMLNode* table = doc.AddNode(QStringLiteral("TABLE"));
        for (long long i = 0; i < rows; ++i) {
            TtvXMLNode* r = table->AddNode(QStringLiteral("ROW"));
            r->SetLevel(1);
            r->AddAttribute(QStringLiteral("ID"), QString::number(i));
            r->AddAttribute(QStringLiteral("NAME"), QStringLiteral("Customer \"%1\" & <sons>").arg(i));
            r->AddAttribute(QStringLiteral("NOTE"), QStringLiteral("first line\r\nsecond line"));
            // The control characters U+0001 and U+0002 are not allowed in XML 1.0 even when
            // escaped; this is the one attribute passed with the extra true.
            r->AddAttribute(QStringLiteral("BLOB"), QStringLiteral("\x01\x02\x7F\xFF binary"), true);
        }
        auto t1 = std::chrono::steady_clock::now();
        doc.SaveToFile(path);
        auto t2 = std::chrono::steady_clock::now();
        bytes = QFile(path).size();
        std::printf("build %10.0f rows/s  (%.3f s)\n", double(rows) / Seconds(t0, t1), Seconds(t0, t1));
        std::printf("save  %10.0f rows/s  %7.1f MB/s  (%.3f s, %lld bytes)\n", double(rows) / Seconds(t1, t2),
                    double(bytes) / 1e6 / Seconds(t1, t2), Seconds(t1, t2), static_cast<long long>(bytes));
    }
    {
        auto t3 = std::chrono::steady_clock::now();
        TtvXMLFile doc;
        doc.LoadFromFile(path);
        auto t4 = std::chrono::steady_clock::now();
        // The high-water mark covers the whole process life, so building and saving count towards
        // it as well as loading.
        const long peak = StatusKb("VmHWM:");
        std::printf("load  %10.0f rows/s  %7.1f MB/s  (%.3f s)\n", double(rows) / Seconds(t3, t4),
                    double(bytes) / 1e6 / Seconds(t3, t4), Seconds(t3, t4));
        // Both readings are in kB: a rise of 102400 prints as 100.0 MiB, and against a
        // 50,000,000-byte file as 2.1 times its size.
        std::printf("peak  %7.1f MiB over start (%.1f x the file; the lines are kept with the tree)\n",
                    double(peak - base) / 1024.0, double(peak - base) * 1024.0 / double(bytes));
        // Makes a load that lost or added rows fail instead of passing as a speed figure.
        if (doc.GetNode(0)->GetNodeCount() != rows) return 1;
    }

    // Language lookups
    const int keys = 10000;
    QByteArray file;
    // Each pass writes a quoted text and an unquoted reference to it: text.ref.7 names
    // TfrmWindow7.Caption, whose text is 'Caption of window 7'. That makes the 2 * keys entries
    // printed later.
    for (int i = 0; i < keys; ++i) {
        file += "TfrmWindow" + QByteArray::number(i) + ".Caption='Caption of window " + QByteArray::number(i) + "'\r\n";
        file += "text.ref." + QByteArray::number(i) + "=TfrmWindow" + QByteArray::number(i) + ".Caption\r\n";
    }
    TtvLanguageFactory f;
    f.SetLanguages({QStringLiteral("EN=eng.lng")});
    f.SetCurrentLanguage(QStringLiteral("EN"));
    // The handler holds file by reference, so file must outlive the lookups that may call it. The
    // buffer's ownership passes to the caller's unique_ptr.
    f.SetOnLoadLanguageData([&](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) {
        auto* b = new QBuffer;
        b->setData(file);
        s.reset(b);
    });
    auto t5 = std::chrono::steady_clock::now();
    // This first lookup, of a key not in the data, is timed as the load, so that the loop below
    // measures lookups alone. The language was chosen before the handler was set, so that step
    // could not have read the data through it.
    f.GetText(QStringLiteral("x"));
    auto t6 = std::chrono::steady_clock::now();
    const int lookups = 1000000;
    qsizetype total = 0;
    // Odd i goes through a reference, even i straight to a caption: 10003 asks for TEXT.REF.3. As
    // keys is even, 10,000 distinct names are each asked for 100 times. Their letter case differs
    // from the file's, so matching must ignore case. Formatting the name is part of the measured
    // time.
    for (int i = 0; i < lookups; ++i)
        total += f.GetText(i % 2 ? QStringLiteral("TEXT.REF.%1").arg(i % keys)
                                 : QStringLiteral("tfrmwindow%1.caption").arg(i % keys))
                     .size();
    auto t7 = std::chrono::steady_clock::now();
    std::printf("lang  load %d entries in %.3f s; %10.0f lookups/s (half through a reference)\n", 2 * keys,
                Seconds(t5, t6), double(lookups) / Seconds(t6, t7));
    // Using the summed lengths in the exit code keeps the lookups' results needed, and a run that
    // got no text at all fails.
    return total > 0 ? 0 : 1;
}
