// The foreign-key lines of a MySQL table definition (the text of SHOW CREATE TABLE), taken apart
// by the MySQL tokenizer, so that names are read whole whatever they hold: a doubled backquote,
// blanks, non-ASCII letters, a parent table of another database. The schema's constraint fetch
// and a foreign key's name reconciliation read their lines through it.
//
//   [CONSTRAINT [name]] FOREIGN KEY [index name] (col, ...) REFERENCES [db.]table (col, ...)
//       [ON DELETE rule] [ON UPDATE rule] [,]
//
// A rule is CASCADE, SET NULL or anything else (RESTRICT, NO ACTION, SET DEFAULT), which counts
// as restricted; a rule left out is restricted too. A line with an empty name anywhere (`` as
// the constraint, the index, the parent's database or table, or a column) is refused, as the
// server refuses it.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBTypes.h"

struct TMySQLForeignKeyLine {
    QString Name;              // empty for a line without a constraint name
    QString ReferencedSchema;  // the parent's database where the line names one, else empty
    QString ReferencedTable;
    QStringList ReferringColumns;
    QStringList ReferredColumns;
    TKLR_ReferentialRule DeleteRule = rrRestricted;
    TKLR_ReferentialRule UpdateRule = rrRestricted;
    // The line names the rule NO ACTION (a restricted rule it leaves out is RESTRICT, the default)
    bool DeleteNoAction = false;
    bool UpdateNoAction = false;
};

// Whether the line of a table definition is a foreign key; when it is, `out` holds its parts.
// Any other line, and a foreign-key line cut short, answers false.
bool MySQLParseForeignKeyLine(const QString& line, TMySQLForeignKeyLine& out);

// The foreign keys among the lines of a table definition, in their order
QList<TMySQLForeignKeyLine> MySQLForeignKeyLines(const QString& createTable);
