// Reading of the program's text files: UTF-8, with the 8-bit files of older versions still read.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// UTF-8 with an optional byte-order mark; bytes that are not valid UTF-8 come from an older
// version that wrote the system's 8-bit code page, and are read byte for byte (Latin-1), so
// nothing is replaced or lost
QString tvDecodeText(const QByteArray& bytes);

// Lines split at CR LF, LF or CR; a final line end gives no empty last line
QStringList tvSplitLines(const QString& text);
