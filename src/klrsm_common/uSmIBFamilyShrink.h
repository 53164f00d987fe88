// Making a character column of the InterBase family smaller: the servers refuse to shorten a
// CHAR or VARCHAR column in place, so a compare script makes it again through a copy (a new
// column of the new size, the values copied, the old column dropped, the new one renamed to the
// old name and put at its position). Only where no value is longer than the new size: a table
// that holds a longer value refuses the script before it is run, naming the column.
#pragma once

#include <QtCore/QString>

class IKLR_Column;
class IKLR_Schema;
class IKLR_Table;
class KStringList;

// One column to make again: its name, its new type (with size, character set and collation),
// its NOT NULL and its position (from 0)
struct TSmShrink {
    QString Column;
    QString Type;
    int Length = 0;
    bool NotNull = false;
    int Position = -1;
};

// The change of the destination's column `dest` to the source's `source` makes a character
// column (CHAR or VARCHAR on both sides) smaller
bool SmShrinksCharacterColumn(IKLR_Column* source, IKLR_Column* dest);
// The new type of a column made smaller: "VARCHAR(40)" with " CHARACTER SET x" and " COLLATE y"
// where given
QString SmShrinkType(IKLR_Column* source, const QString& characterSet, const QString& collation);
// How many values of the destination's column are longer than `length` characters (raises what
// the query raised)
int SmValuesLongerThan(IKLR_Schema* destSchema, IKLR_Table* table, const QString& column, int length);
// Raises, naming the column, where its table holds a value longer than the new size; then adds
// the statements that make the column again (each definition committed before the next needs it)
void SmAddShrinkStatements(IKLR_Schema* destSchema, IKLR_Table* table, const TSmShrink& shrink, bool firebird,
                           KStringList& script);
