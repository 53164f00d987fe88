/*
 * Turns the bytes of a BLOB value into a QImage. A type number, found from the leading bytes by
 * BLOB_DetectImageType or from a file name by BLOB_ImageTypeFromExtension, goes to
 * BLOB_DecodeImage. That function sends PCX and Photoshop data through ReadWith to the two
 * handlers here, refuses metafiles, and leaves the remaining types to QImageReader. A failure is a
 * null image, with the reason in the optional error string. No state is kept between calls, and
 * the handlers read from the device's current position to its end, so it must stand at the start
 * of the image.
 */
#include "uBLOBImages.h"

#include <cstring>

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QVector>
#include <QtGui/QImageIOHandler>
#include <QtGui/QImageReader>

namespace {

quint16 Be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }
quint32 Be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
quint16 Le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }

// ZSoft Paintbrush: version 5 files with 8-bit planes, one plane with the 256-colour palette at
// the end, or three planes of RGB; run-length coded.
class TPCXHandler : public QImageIOHandler {
public:
    // Peeks, so the device position stays where read() needs it. Byte 0 is the signature and byte
    // 2 the run-length coding flag.
    bool canRead() const override {
        if (!device()) return false;
        const QByteArray head = device()->peek(4);
        return head.size() == 4 && uchar(head[0]) == 0x0A && uchar(head[2]) == 1;
    }
    bool read(QImage* image) override {
        const QByteArray all = device()->readAll();
        if (all.size() < 128) return Fail("file too short for a PCX header");
        const auto* h = reinterpret_cast<const uchar*>(all.constData());
        if (h[0] != 0x0A || h[2] != 1) return Fail("no PCX signature");
        const int bits = h[3];
        // The header holds inclusive corner coordinates, hence the + 1: columns 0 to 319 give a
        // width of 320.
        const int width = Le16(h + 8) - Le16(h + 4) + 1;
        const int height = Le16(h + 10) - Le16(h + 6) + 1;
        const int planes = h[65];
        const int bytesPerLine = Le16(h + 66);
        if (bits != 8 || (planes != 1 && planes != 3)) return Fail("unsupported PCX colour depth");
        // bytesPerLine may exceed width because rows can be padded, but must not be smaller: the
        // copies below take width bytes from each plane's row.
        if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || bytesPerLine < width)
            return Fail("bad PCX dimensions");
        // A decoded row holds its planes one after another. With width 5, bytesPerLine 6 and three
        // planes it is 18 bytes, and pixel 0 takes red from 0, green from 6 and blue from 12. The
        // qsizetype casts keep the products out of int arithmetic.
        const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
        QByteArray pixels(lineBytes * height, '\0');
        qsizetype in = 128, out = 0;
        // The whole picture is decoded as one stream, so a run may cross a row end; one that
        // reaches past the last row is cut off there.
        while (out < pixels.size()) {
            if (in >= all.size()) return Fail("PCX data ends early");
            uchar b = uchar(all[in++]);
            int count = 1;
            // Two set top bits mark a run whose low six bits are the count: C5 07 gives five bytes
            // of 07. A literal of C0 or more therefore has to be stored as a run of one, and a
            // count of zero uses up its value byte and writes nothing.
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (in >= all.size()) return Fail("PCX data ends early");
                b = uchar(all[in++]);
            }
            while (count-- > 0 && out < pixels.size()) pixels[out++] = char(b);
        }
        const auto* px = reinterpret_cast<const uchar*>(pixels.constData());
        if (planes == 1) {
            // The palette is the last 768 bytes of the file, preceded by a 0C marker. The size is
            // tested again because the header check only promised 128 bytes.
            if (all.size() < 769 || uchar(all[all.size() - 769]) != 0x0C) return Fail("PCX palette missing");
            QImage img(width, height, QImage::Format_Indexed8);
            QVector<QRgb> table(256);
            const auto* pal = reinterpret_cast<const uchar*>(all.constData()) + all.size() - 768;
            for (int i = 0; i < 256; ++i) table[i] = qRgb(pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]);
            img.setColorTable(table);
            // Copied row by row because QImage pads its scan lines to four bytes, while the
            // decoded rows are spaced by lineBytes.
            for (int y = 0; y < height; ++y) std::memcpy(img.scanLine(y), px + y * lineBytes, size_t(width));
            *image = img;
        } else {
            QImage img(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y) {
                const uchar* line = px + y * lineBytes;
                auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < width; ++x)
                    dst[x] = qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
            }
            *image = img;
        }
        return true;
    }
    QString error;

private:
    bool Fail(const char* why) {
        error = QString::fromLatin1(why);
        return false;
    }
};

// The Photoshop composite image: version 1, 8 bits a channel, grey or RGB, raw or PackBits
bool PsdHeader(const QByteArray& head, int* channels = nullptr, int* height = nullptr, int* width = nullptr,
               int* mode = nullptr) {
    // The out parameters are written only when every test passes, so a caller may use them only
    // after true. Fewer than 26 bytes is a plain false.
    if (head.size() < 26) return false;
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    if (std::memcmp(h, "8BPS", 4) != 0 || Be16(h + 4) != 1) return false;
    const int c = Be16(h + 12), hgt = int(Be32(h + 14)), w = int(Be32(h + 18)), depth = Be16(h + 22), m = Be16(h + 24);
    // A stored size of 2^31 or more turns negative in the int casts above and is refused by the <=
    // 0 tests.
    if (c < 1 || c > 56 || hgt <= 0 || w <= 0 || hgt > 30000 || w > 30000 || depth != 8) return false;
    if (m != 1 && m != 3) return false;  // grey scale or RGB
    if (m == 3 && c < 3) return false;
    if (channels) *channels = c;
    if (height) *height = hgt;
    if (width) *width = w;
    if (mode) *mode = m;
    return true;
}

class TPSDHandler : public QImageIOHandler {
public:
    bool canRead() const override { return device() && PsdHeader(device()->peek(26)); }
    bool read(QImage* image) override {
        const QByteArray all = device()->readAll();
        int channels, height, width, mode;
        if (!PsdHeader(all, &channels, &height, &width, &mode)) return Fail("no supported Photoshop header");
        const auto* d = reinterpret_cast<const uchar*>(all.constData());
        const qsizetype n = all.size();
        qsizetype pos = 26;
        // Each section is a four-byte big-endian length followed by that many bytes, and none of
        // their content is used. Three empty sections move pos from 26 to 38.
        for (int section = 0; section < 3; ++section) {  // colour mode data, resources, layers
            if (pos + 4 > n) return Fail("Photoshop data ends early");
            pos += 4 + qsizetype(Be32(d + pos));
        }
        if (pos + 2 > n) return Fail("Photoshop data ends early");
        const int compression = Be16(d + pos);
        pos += 2;
        // Channels are stored one after another, so the ones needed come first; extra channels
        // such as alpha lie behind them and are never read.
        const int used = mode == 3 ? 3 : 1;
        const qsizetype planeSize = qsizetype(width) * height;
        QByteArray planes(planeSize * used, '\0');
        if (compression == 0) {
            if (pos + planeSize * used > n) return Fail("Photoshop data ends early");
            std::memcpy(planes.data(), d + pos, size_t(planeSize * used));
        } else if (compression == 1) {
            // PackBits data starts with a two-byte packed length for each row of every channel,
            // unused ones included. The table is skipped, since a row is complete once width bytes
            // are out.
            const qsizetype counts = qsizetype(height) * channels * 2;
            if (pos + counts > n) return Fail("Photoshop data ends early");
            pos += counts;
            for (int c = 0; c < used; ++c) {
                for (int y = 0; y < height; ++y) {
                    qsizetype out = c * planeSize + qsizetype(y) * width;
                    const qsizetype end = out + width;
                    while (out < end) {
                        if (pos >= n) return Fail("Photoshop data ends early");
                        // A signed length byte: 2 copies the next 3 bytes, -3 repeats the next
                        // byte 4 times, and -128 does nothing. A run has to end within its own
                        // row, otherwise decoding fails.
                        const int len = int(static_cast<signed char>(d[pos++]));
                        if (len >= 0) {
                            if (pos + len + 1 > n || out + len + 1 > end) return Fail("bad Photoshop run");
                            std::memcpy(planes.data() + out, d + pos, size_t(len + 1));
                            pos += len + 1;
                            out += len + 1;
                        } else if (len != -128) {
                            if (pos >= n || out + 1 - len > end) return Fail("bad Photoshop run");
                            std::memset(planes.data() + out, d[pos++], size_t(1 - len));
                            out += 1 - len;
                        }
                    }
                }
            }
        } else {
            return Fail("unsupported Photoshop compression");
        }
        const auto* p = reinterpret_cast<const uchar*>(planes.constData());
        QImage img(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const qsizetype i = qsizetype(y) * width + x;
                dst[x] = used == 3 ? qRgb(p[i], p[planeSize + i], p[2 * planeSize + i]) : qRgb(p[i], p[i], p[i]);
            }
        }
        *image = img;
        return true;
    }
    QString error;

private:
    bool Fail(const char* why) {
        error = QString::fromLatin1(why);
        return false;
    }
};

// A template on the concrete handler because error is a member of the two classes here, not of
// QImageIOHandler. The error string is left alone on success.
template <class H>
QImage ReadWith(QIODevice* device, QString* error) {
    H handler;
    handler.setDevice(device);
    QImage image;
    if (!handler.read(&image)) {
        if (error) *error = handler.error;
        return QImage();
    }
    return image;
}

}  // namespace

// The first seven names stand in the same order as kFormats in BLOB_DecodeImage; keep the two in
// step.
QStringList BLOB_ImageTypeNames() {
    return {QStringLiteral("Bitmap (BMP)"),
            QStringLiteral("Icon (ICO)"),
            QStringLiteral("Metafile (WMF)"),
            QStringLiteral("JPEG (JPG)"),
            QStringLiteral("Portable Network Graphics (PNG)"),
            QStringLiteral("CompuServe GIF (GIF)"),
            QStringLiteral("TIFF (TIF)"),
            QStringLiteral("ZSoft Paintbrush (PCX)"),
            QStringLiteral("Photoshop (PSD, PDD)")};
}

bool BLOB_PhotoshopCanRead(const QByteArray& head) { return PsdHeader(head); }

int BLOB_DetectImageType(const QByteArray& value) {
    // Zero padding lets the tests below read fixed offsets even from a short or empty value. The
    // Photoshop test gets the unpadded bytes, so that its length check still counts real data.
    QByteArray head = value.left(100);
    if (head.size() < 100) head.append(QByteArray(100 - head.size(), '\0'));
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    if (b[0] == 0x00 && b[1] == 0x00 && b[2] == 0x01 && b[3] == 0x00) return bitIcon;
    if (b[0] == 0x0A) return bitPCX;
    if (b[0] == '8' && BLOB_PhotoshopCanRead(value.left(100))) return bitPhotoshop;
    if (b[0] == 'B' && b[1] == 'M') return bitBitmap;
    if (b[0] == 0x47 && b[1] == 0x49 && b[2] == 0x46 && b[3] == 0x38 && (b[4] == 0x37 || b[4] == 0x39) && b[5] == 0x61)
        return bitGIF;
    if ((b[0] == 'I' && b[1] == 'I' && b[2] == 0x2A && b[3] == 0x00) || (b[0] == 'M' && b[1] == 'M' && b[2] == 0x00 && b[3] == 0x2A))
        return bitTIFF;
    if (std::memcmp(b, "\x89PNG\r\n\x1A\n", 8) == 0) return bitPNG;
    if (b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) return bitMetafile;
    // Bytes 4 and 5 hold the segment length and are skipped. Only a JPEG opening with a JFIF
    // segment matches; one that starts with another segment gives bitNone.
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xE0 && std::memcmp(b + 6, "JFIF", 4) == 0) return bitJPEG;
    return bitNone;
}

int BLOB_ImageTypeFromExtension(const QString& fileName) {
    // suffix() is the part after the last dot, so "scan.old.jpeg" is looked up as JPEG;
    // upper-casing makes the match case-insensitive.
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    static const struct {
        const char* ext;
        int type;
    } kTable[] = {{"BMP", bitBitmap}, {"ICO", bitIcon},  {"WMF", bitMetafile}, {"EMF", bitMetafile},
                  {"JPG", bitJPEG},   {"JPEG", bitJPEG}, {"PNG", bitPNG},      {"GIF", bitGIF},
                  {"TIF", bitTIFF},   {"TIFF", bitTIFF}, {"PCX", bitPCX},      {"PSD", bitPhotoshop},
                  {"PDD", bitPhotoshop}};
    if (ext.isEmpty()) return bitNone;
    for (const auto& row : kTable)
        if (ext == QLatin1String(row.ext)) return row.type;
    return bitNone;
}

QImage BLOB_DecodeImage(int type, QIODevice* device, QString* error) {
    if (error) error->clear();
    // Indexed by the type number, so the order must follow the bit constants. The null entry only
    // holds the metafile's place: that type returns from the switch before the table is used.
    static const char* const kFormats[] = {"bmp", "ico", nullptr, "jpeg", "png", "gif", "tiff"};
    switch (type) {
    case bitPCX:
        return ReadWith<TPCXHandler>(device, error);
    case bitPhotoshop:
        return ReadWith<TPSDHandler>(device, error);
    case bitMetafile:
        if (error) *error = QStringLiteral("No decoder for Windows metafiles is available");
        return QImage();
    default:
        break;
    }
    // Guards the kFormats index; a new type above bitTIFF needs its own case in the switch or it
    // ends here.
    if (type < 0 || type > bitTIFF) {
        if (error) *error = QStringLiteral("Unknown image type");
        return QImage();
    }
    QImageReader reader(device, kFormats[type]);
    // Makes the reader keep to the format asked for instead of choosing one by content, so data of
    // another kind fails under the chosen type.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() && error) {
        *error = reader.errorString();
        if (error->isEmpty()) *error = QStringLiteral("The image could not be decoded");
    }
    return image;
}
