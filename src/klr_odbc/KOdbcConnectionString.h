// Connection strings: reading "key=value;..." texts (ODBC braces and OLE DB quotes), writing them
// with each value braced only where it must be, and hiding passwords for display.
#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

using KConnectionStringItems = QList<QPair<QString, QString>>;

// The value as it may stand after "key=": unchanged unless it holds a character that would end
// or open it (";", "{", "}", leading or trailing blanks), then in braces with "}" doubled.
// Drivers take braced values literally, so plain values stay plain.
QString OdbcQuoteValue(const QString& value);
// "k1=v1;k2=v2" with each value quoted as needed
QString BuildConnectionString(const KConnectionStringItems& items);
// The items of a connection string, braces and quotes removed, in order. Keys keep their case.
KConnectionStringItems ParseConnectionString(const QString& text);
// Value of the first item whose key matches one of `keys` (regardless of case), else a null text
QString ConnectionStringValue(const KConnectionStringItems& items, const QStringList& keys);
// Whether the key names a password
bool IsPasswordKey(const QString& key);
// The text with every password value replaced by "*****", for captions, identifiers and logs.
// A text that is no connection string comes back unchanged.
QString MaskConnectionStringPassword(const QString& text);
