// The fixtures of the generic-source server tests: a SQLite database and a MariaDB database, as
// statements of each source's own dialect. Header only.
#pragma once

#include <QtCore/QStringList>

namespace gstest {

inline const QString kFixtureCustomers = QStringLiteral("kunden \"ä\"");

// Names with blanks, quotes and non-ASCII letters; an INTEGER PRIMARY KEY; each type the issue of
// SQLite's declarations concerns; text, numeric and timestamp defaults; a NOT NULL text column; a
// unique and a descending index; two foreign keys the driver names not
inline QStringList SqliteFixture() {
    return {
        QStringLiteral("CREATE TABLE \"kunden \"\"ä\"\"\" (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL DEFAULT 'it''s', "
                       "\"Größe\" DECIMAL(10,2) DEFAULT 0, rate NUMERIC(18,4), ratio REAL DEFAULT -1.5, born DATE, "
                       "seen TIMESTAMP DEFAULT CURRENT_TIMESTAMP, active BOOLEAN, big BIGINT, memo VARCHAR(300), "
                       "note TEXT DEFAULT x, pic BLOB, code CHAR(3) NOT NULL DEFAULT 'abc')"),
        QStringLiteral("CREATE UNIQUE INDEX ux_name ON \"kunden \"\"ä\"\"\" (name)"),
        QStringLiteral("CREATE INDEX ix_rate_desc ON \"kunden \"\"ä\"\"\" (rate DESC)"),
        QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, kunde INTEGER REFERENCES \"kunden \"\"ä\"\"\" (id), "
                       "amount DECIMAL(10,2) NOT NULL, parent INTEGER REFERENCES orders (id) ON DELETE CASCADE)"),
        QStringLiteral("INSERT INTO \"kunden \"\"ä\"\"\" VALUES (1, 'Müller \"M\"', 12.5, 1.2345, 0.25, '2024-02-29', "
                       "'2024-03-01 10:11:12', 1, 9007199254740993, '%1', 'n''1', X'00FF10', 'x')").arg(QString(300, u'é')),
        QStringLiteral("INSERT INTO \"kunden \"\"ä\"\"\" (id, name, rate, big) VALUES (2, 'O''Brien', -7.5, -1)"),
        QStringLiteral("INSERT INTO orders VALUES (10, 1, 99.99, NULL)"),
        QStringLiteral("INSERT INTO orders VALUES (11, 2, 0.01, 10)"),
    };
}

// A current_timestamp() default, VARCHAR, TEXT, DECIMAL, an ENUM (NCHAR(1) through ODBC) and an
// INT UNSIGNED (INTEGER), a cascading foreign key
inline QStringList MariaFixture() {
    return {
        QStringLiteral("CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, title VARCHAR(40) NOT NULL DEFAULT 'it''s', "
                       "body TEXT, amount DECIMAL(12,3) DEFAULT 1.5, kind ENUM('a','b'), hits INT UNSIGNED, "
                       "changed TIMESTAMP NOT NULL DEFAULT current_timestamp())"),
        QStringLiteral("CREATE TABLE child (id INT NOT NULL PRIMARY KEY, parent_id INT, note VARCHAR(20), "
                       "CONSTRAINT fk_child_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX ix_child_note ON child (note DESC)"),
        QStringLiteral("INSERT INTO parent VALUES (1, 'Größe', 'long text', 12.125, 'a', 2000000000, '2024-03-01 10:11:12')"),
        QStringLiteral("INSERT INTO parent (id, kind) VALUES (2, 'b')"),
        QStringLiteral("INSERT INTO child VALUES (5, 1, 'x'), (6, 2, NULL)"),
    };
}

}  // namespace gstest
