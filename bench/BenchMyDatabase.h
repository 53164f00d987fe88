// The large MySQL database of the benchmarks (and of the tests that need one): tables of 10
// columns, each with a primary key, a unique key, an index and a prefix index on a TEXT column,
// a foreign key in every second table, and up to ten views, triggers and procedures.
#pragma once

#include <QtCore/QStringList>

namespace klrbench {

// The statements that make the database: tables in order, so that each parent is there first
inline QStringList MyDatabaseStatements(int tables) {
    QStringList out;
    const auto name = [](int i) { return QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')); };
    for (int i = 0; i < tables; ++i) {
        QString sql = QStringLiteral("CREATE TABLE %1 (id INT NOT NULL, code VARCHAR(20) NOT NULL, name VARCHAR(40), note TEXT, "
                                     "parent_id INT, c5 INT, c6 INT, c7 DECIMAL(10,2), c8 DATE, c9 VARCHAR(10), PRIMARY KEY (id), "
                                     "UNIQUE KEY %1_code (code), KEY %1_name (name, c5), KEY %1_note (note(10))")
                          .arg(name(i));
        if (i % 2 == 1)
            sql += QStringLiteral(", CONSTRAINT %1_fk FOREIGN KEY (parent_id) REFERENCES %2 (id) ON DELETE CASCADE").arg(name(i), name(i - 1));
        out << sql + QStringLiteral(") ENGINE=InnoDB");
    }
    for (int i = 0; i < 10 && i < tables; ++i) {
        out << QStringLiteral("CREATE VIEW v%1 AS SELECT id, code, name FROM %2").arg(i).arg(name(i));
        out << QStringLiteral("CREATE TRIGGER tr%1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.code = UPPER(NEW.code)").arg(i).arg(name(i));
        out << QStringLiteral("CREATE PROCEDURE p%1(IN a INT) SELECT COUNT(*) FROM %2 WHERE id > a").arg(i).arg(name(i));
    }
    return out;
}

// mariadb-dump --no-data of the benchmark database written to `out`; the seconds, or -1

}  // namespace klrbench
