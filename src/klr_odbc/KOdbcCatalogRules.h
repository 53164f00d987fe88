// Rules every reader of a driver's catalogue follows alike (the ODBC schema, and the ADO
// connection's schema rowsets built from the same catalog calls): when an error means the link to
// the data source is gone, the error it raises then, and the names a foreign key the driver
// leaves unnamed is given.
#pragma once

#include <QtCore/QString>

#include "KOdbcTypes.h"

// The error says the link to the data source is gone (SQLSTATE class 08, or a driver's own code
// for a network failure)
bool KOdbcLinkLost(const EOdbcError& e);
// The error raised for a link lost while a catalogue was read: the driver's records follow a line
// that says what was going on
EOdbcError KOdbcCatalogLinkLostError(const EOdbcError& e);

// Names the foreign keys of one table that come without a name: a key starts at each row whose key
// sequence is 1 (or at the first row), and is called "FK_<table>_<n>", n counting from 1
class KUnnamedForeignKeys {
public:
    explicit KUnnamedForeignKeys(const QString& table) : m_table(table) {}
    // The name of the key a row without a name belongs to; `keySeq` is the row's KEY_SEQ
    QString NameFor(int keySeq);
    // Whether the last NameFor began a new key
    bool Started() const { return m_started; }

private:
    QString m_table;
    int m_count = 0;
    bool m_started = false;
};
