// Text made fit for the formats that fix an 8-bit encoding (dBASE, Excel, Lotus: Windows-1252;
// the XML data packet: ISO-8859-1), and the SQL and text forms shared by several writers.
//
// Lengths are counted in bytes of the target encoding; a cut never splits a character (a
// character outside the encoding, also one of two UTF-16 units, becomes one "?").
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The Windows-1252 bytes of `text`, "?" for each character the code page cannot hold; at most
// `maxBytes` bytes when it is not negative
QByteArray EximAnsiBytes(QStringView text, qsizetype maxBytes = -1);

// Two upper-case hexadecimal digits per byte
QString EximHexText(const QByteArray& bytes);

// `text` with every `quote` doubled
QString EximDoubled(const QString& text, QChar quote);

// `text` with CR LF, CR and LF each replaced by one blank
QString EximOneLine(const QString& text);
