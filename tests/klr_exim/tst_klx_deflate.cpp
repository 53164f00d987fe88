// The KLX members deflated in blocks on worker threads: whatever the blocks (none, one byte, a
// block of exactly the writer's size and one a byte over it, an empty one between others,
// bytes that do not compress), the member reads back byte for byte through the archive reader
// (which checks the CRC-32) and through Python's zipfile, and the stream's end is where the
// blocks' is.
#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <zlib.h>

#include "KlrEximTestTools.h"
#include "KlrTestSupport.h"
#include "uKLR_Exceptions.h"
#include "uKLXArchive.h"
#include "uKLXDeflate.h"

namespace {

QByteArray TextBytes(qsizetype size, int seed) {
    QByteArray out;
    out.reserve(size);
    for (int row = seed; out.size() < size; ++row)
        out += "                        <ROW 0=\"" + QByteArray::number(row) + "\" 1=\"name &lt;" + QByteArray::number(row * 7) +
               "&gt;\">\r\n                        </ROW>\r\n";
    out.truncate(size);
    return out;
}

QByteArray NoiseBytes(qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator random(153);
    for (char& c : out) c = char(random.bounded(256));
    return out;
}

// Deflates the blocks into `file` and adds them to `archive` as the member "m"; answers the bytes
// the member must hold
QByteArray DeflatedMember(const QString& archive, const QString& file, const QList<QByteArray>& blocks, int level) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("cannot write ") + file);
    QByteArray whole;
    TKLXBlockDeflater deflater(level, [&](const char* bytes, qsizetype size) { out.write(bytes, size); }, 3);
    for (const QByteArray& b : blocks) {
        deflater.Add(b);
        whole += b;
    }
    deflater.Finish();
    out.close();
    EXPECT_EQ(deflater.RawSize(), whole.size());
    EXPECT_EQ(deflater.DeflatedSize(), QFileInfo(file).size());
    EXPECT_EQ(deflater.Crc(), quint32(crc32(0, reinterpret_cast<const Bytef*>(whole.constData()), uInt(whole.size()))));
    KLX_AddDeflatedMemberFromFile(archive, QStringLiteral("m"), file, deflater.RawSize(), deflater.Crc());
    return whole;
}

TEST(KlxBlockDeflate, MembersDeflatedInParallelBlocksReadBackByteForByte) {
    klrtest::TempDir dir;
    constexpr qsizetype kBlock = 1 << 20;  // the writer's block
    struct Case {
        const char* name;
        QList<QByteArray> blocks;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"an empty block", {QByteArray()}},
        {"one byte", {QByteArray("x")}},
        {"one block of the writer's size", {TextBytes(kBlock, 1)}},
        {"a block boundary: one block and a byte", {TextBytes(kBlock, 2), QByteArray("<")}},
        {"several blocks, an empty one between, bytes that do not compress",
         {TextBytes(kBlock + 1, 3), TextBytes(kBlock - 1, 4), QByteArray(), NoiseBytes(300000), TextBytes(3, 5),
          TextBytes(2 * kBlock + 17, 6), TextBytes(kBlock, 7), TextBytes(kBlock, 8), TextBytes(kBlock, 9)}},
    };
    const bool python = klrtest::HasPythonModule("zipfile");
    int n = 0;
    for (const Case& c : cases) {
        for (int level : {1, kKLXDefaultCompression}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            const QString archive = dir.File(QStringLiteral("a%1.klx").arg(++n));
            const QByteArray whole = DeflatedMember(archive, dir.File(QStringLiteral("d%1").arg(n)), c.blocks, level);
            TKLXArchiveReader reader(archive);
            EXPECT_EQ(reader.Members(), QStringList{"m"});
            EXPECT_TRUE(reader.Read("m") == whole) << reader.Read("m").size() << " bytes read of " << whole.size();
            if (!python) continue;
            // an inflater we did not write, with its own check of the CRC-32 and the sizes
            const klrtest::TToolRun r = klrtest::RunTool(
                klrtest::DebianPython(),
                {"-c", "import sys,zipfile,hashlib\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                       "i=z.getinfo('m')\nd=z.read('m')\nprint(i.compress_type, i.file_size, len(d), hashlib.sha1(d).hexdigest())",
                 archive});
            ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
            EXPECT_EQ(r.Out.trimmed(), "8 " + QByteArray::number(whole.size()) + ' ' + QByteArray::number(whole.size()) + ' ' +
                                           QCryptographicHash::hash(whole, QCryptographicHash::Sha1).toHex());
        }
    }
}

// A block given after the end is refused; a deflater dropped before its end leaves no worker
// behind
TEST(KlxBlockDeflate, NothingIsAddedAfterTheEndAndAnUnfinishedStreamIsDropped) {
    QByteArray out;
    {
        TKLXBlockDeflater deflater(6, [&](const char* bytes, qsizetype size) { out.append(bytes, size); });
        deflater.Add(TextBytes(100000, 1));
        deflater.Finish();
        EXPECT_THROW(deflater.Add("more"), Exception);
        // the last block: fixed codes, at once its end of block
        EXPECT_TRUE(out.endsWith(QByteArray("\x03\x00", 2)));
    }
    const qsizetype finished = out.size();
    {
        TKLXBlockDeflater deflater(9, [&](const char* bytes, qsizetype size) { out.append(bytes, size); });
        for (int i = 0; i < 12; ++i) deflater.Add(TextBytes(1 << 20, i));
    }
    EXPECT_GT(out.size(), finished);
}

}  // namespace
