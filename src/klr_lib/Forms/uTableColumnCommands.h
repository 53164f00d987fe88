#pragma once
// The column commands the table pages share, over the table's column list (IKLR_Table): a new
// column at the end, the checks and question before a column is deleted, a duplicate, the
// exchange of two neighbours, and a column dragged in copied as a new column. Each page keeps
// what differs (its own texts, a dialog before a duplicate, what its server's columns have
// beside the common attributes) and calls these for the rest. The grid and its rows stay the
// page's: these only change the table.
//
// KLR_RegistrationUpperCase: whether the registration of the schema's own session asks for
// upper-case identifiers ("REGOPTION.UPPERCASEIDENTIFIERS" = "1"). The page's schema decides,
// not the current database: an editor may belong to another navigator's database.
//
// Main thread only.

#include <functional>

#include <QtCore/QString>

#include "KPrompter.h"

class IKLR_Column;
class IKLR_Schema;
class IKLR_Table;
class QWidget;

bool KLR_RegistrationUpperCase(IKLR_Schema* schema);

// A column made by the schema's object factory, marked new, related to the table and added at
// the end of its list; nullptr when the factory makes none
IKLR_Column* KLR_AddNewTableColumn(IKLR_Schema* schema, IKLR_Table* table);

struct TColumnDeleteRules {
    // Shown (and nothing deleted) for a column of the primary key; empty: a key column may go
    QString PrimaryKeyRefusal;
    // The buttons of the question asked for a column already on the server
    TMsgDlgButtons QuestionButtons = mbYesNo;
    // The question; empty: "Column "<name>" isn't new! Are you sure you want to delete it?"
    std::function<QString(IKLR_Column*)> Question;
};
// Whether the column may be deleted from the table: the last column never ("Last column can't
// be deleted."), a key column not where the rules refuse it, a column on the server only on Yes
// to the question (suppressible, "editor.table.dropfield"); `beforeQuestion` (may be empty)
// runs once the refusals are past, before anything is asked
bool KLR_ColumnMayBeDeleted(IKLR_Table* table, IKLR_Column* column, const TColumnDeleteRules& rules, QWidget* parent,
                            const std::function<void()>& beforeQuestion = {});
// A copy of the column, marked new, outside the primary key, named "<name>_COPY" and added at
// the end of the table; nullptr when the column makes no copy
IKLR_Column* KLR_DuplicateTableColumn(IKLR_Table* table, IKLR_Column* column);
// Exchanges the column at `index` of the table's list with the one above (`up`) or below; false
// when there is none
bool KLR_SwapTableColumns(IKLR_Table* table, int index, bool up);
// A column dragged in, as a new column of the table: refused with "The source is not of the
// same database type." (nullptr) when its relation's schema is of another server type than
// `own`; else made as KLR_AddNewTableColumn does and given the source's data type, subtype,
// name, length, scale, user type (only within the same database session), NOT NULL and default.
// What the server's columns have besides is the caller's to copy.
IKLR_Column* KLR_NewColumnFromDropped(IKLR_Schema* own, IKLR_Table* table, IKLR_Column* source, QWidget* parent);
