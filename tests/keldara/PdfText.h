// The text of a PDF file as Qt's PDF writer lays it out: each font's ToUnicode map turns the
// glyph strings shown in the content streams back into characters; each text object (one drawn
// text) ends a line. Enough to check what a print holds, not a general PDF reader.
#pragma once

#include <map>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QtEndian>

namespace klrtest {

inline QByteArray PdfStreamData(const QByteArray& dict, const QByteArray& raw) {
    if (!dict.contains("/FlateDecode")) return raw;
    // qUncompress wants a four-byte big-endian size ahead of the zlib data, which a PDF stream
    // lacks. The size is only an estimate, since qUncompress enlarges its buffer when the data
    // proves longer: 100 compressed bytes announce 864.
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(raw.size() * 8 + 64), sized.data());
    return qUncompress(sized + raw);
}

inline QString PdfText(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray pdf = f.readAll();
    struct Object {
        QByteArray dict, data;
    };
    // Keyed by object number, so the loop that gathers the text goes by ascending number, whatever
    // the order in the file.
    std::map<int, Object> objects;
    static const QRegularExpression objectStart(QStringLiteral("(\\d+) 0 obj"));
    // Latin-1 gives one character for each byte, so the match offsets found in this string also
    // hold as byte offsets in pdf.
    const QString latin = QString::fromLatin1(pdf);
    for (auto it = objectStart.globalMatch(latin); it.hasNext();) {
        const auto m = it.next();
        const qsizetype start = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", start);
        if (end < 0) break;
        const QByteArray body = pdf.mid(start, end - start);
        Object o;
        const qsizetype s = body.indexOf("stream");
        o.dict = s < 0 ? body : body.left(s);
        if (s >= 0) {
            // Six is the length of "stream". The line break after the keyword, CR LF or LF alone,
            // isn't data and would spoil the zlib header.
            qsizetype from = s + 6;
            if (from < body.size() && body[from] == '\r') ++from;
            if (from < body.size() && body[from] == '\n') ++from;
            const qsizetype stop = body.lastIndexOf("endstream");
            o.data = PdfStreamData(o.dict, body.mid(from, stop - from));
        }
        objects[m.captured(1).toInt()] = o;
    }
    // Font object number -> glyph -> text
    std::map<int, std::map<uint, QString>> maps;
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    // First glyph, last glyph, then one target or a bracketed list of targets. A codespace range
    // has just two hex strings and so doesn't match.
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const auto& [number, o] : objects) {
        const auto m = toUnicode.match(QString::fromLatin1(o.dict));
        if (!m.hasMatch()) continue;
        // An object number that isn't there yields an empty map, and the entry operator[] adds
        // leaves the running loop over the std::map valid.
        const QString cmap = QString::fromLatin1(objects[m.captured(1).toInt()].data);
        std::map<uint, QString>& map = maps[number];
        for (auto r = range.globalMatch(cmap); r.hasNext();) {
            const auto e = r.next();
            const uint first = e.captured(1).toUInt(nullptr, 16), last = e.captured(2).toUInt(nullptr, 16);
            QStringList targets;
            for (auto h = hex.globalMatch(e.captured(3)); h.hasNext();) targets << h.next().captured(1);
            for (uint g = first; g <= last; ++g) {
                // A single target counts up with the glyph: <0003> <0005> <0041> gives glyph 4 the
                // code 42, "B". A list gives glyph g its entry g - first, and glyphs past its end
                // stay unmapped.
                const QString code = targets.size() == 1 && e.captured(3).startsWith(QLatin1Char('<'))
                                         ? QString::number(targets[0].toUInt(nullptr, 16) + (g - first), 16)
                                         : (int(g - first) < targets.size() ? targets[int(g - first)] : QString());
                if (!code.isEmpty()) map[g] = QString(QChar(char16_t(code.toUInt(nullptr, 16))));
            }
        }
    }
    QString text;
    // The number in /F12 is used as the key into maps, so this relies on the writer naming a font
    // after its object number.
    static const QRegularExpression ops(QStringLiteral("/F(\\d+) [0-9.]+ Tf|<([0-9A-Fa-f]+)> Tj|\\bET\\b"));
    for (const auto& [number, o] : objects) {
        if (!o.data.contains("BT")) continue;
        int font = -1;
        for (auto it = ops.globalMatch(QString::fromLatin1(o.data)); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                font = m.captured(1).toInt();
            } else if (!m.captured(2).isEmpty()) {
                const QString glyphs = m.captured(2);
                // Each glyph takes four hex digits: "00030004" is glyphs 3 and 4.
                for (qsizetype i = 0; i + 4 <= glyphs.size(); i += 4) {
                    const uint g = glyphs.mid(i, 4).toUInt(nullptr, 16);
                    // A glyph without a mapping, or one shown before a font is chosen, shows up as
                    // "?" instead of vanishing from the text.
                    QString c = maps[font].count(g) ? maps[font][g] : QStringLiteral("?");
                    if (c == QLatin1String("\t")) c = QStringLiteral(" ");
                    text += c;
                }
            } else {
                text += QLatin1Char('\n');
            }
        }
    }
    return text;
}

}  // namespace klrtest
