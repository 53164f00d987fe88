// The skeleton DML statements of the navigator's "More DML" items: UPDATE, UPDATE with the key's
// WHERE clause (with placeholders or with parameters), INSERT (with placeholders or parameters),
// DELETE and DELETE with the key's WHERE clause. The texts are built from a plain description of
// the relation (TDMLRelation), read once from the relation's interfaces (DMLRelationOf), so the
// builders are pure functions of values. Line breaks are CR LF; names are taken delimited as the
// server requires, so a quote or a blank inside a name stays inside the server's quotes.
// No widgets, no server; any thread.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class IKLR_Relation;

struct TDMLColumn {
    QString DelimitedName;
    QString Name;  // the plain name, for the parameter name
    bool Computed = false;
    bool PrimaryKey = false;
    TKLR_Datatype Datatype = dtUnknown;
};

struct TDMLRelation {
    QString DelimitedName;
    std::vector<TDMLColumn> Columns;     // in list order
    bool IsTable = false;
    std::vector<TDMLColumn> KeyColumns;  // the primary key's columns in key order (tables only)
};

// The relation's names, columns and primary key as the builders need them; an empty description
// for nil
TDMLRelation DMLRelationOf(IKLR_Relation* relation);

// "0" integer, "0.0" floating point, "''" character, "NULL" BLOB and date/time, "''" otherwise
QString DMLPlaceholder(TKLR_Datatype datatype);
// ":" and the name in upper case with every blank replaced by "_"
QString DMLParameterName(const QString& name);

// "WHERE", a line break, then " <column> = <value>" per key column joined by " AND" and a line
// break; empty for a relation that is not a table or has no primary key
QString BuildKeyWhere(const TDMLRelation& relation, bool withParameters);
QString BuildUpdate(const TDMLRelation& relation);
QString BuildUpdateWhere(const TDMLRelation& relation, bool withParameters);
QString BuildInsert(const TDMLRelation& relation, bool withParameters);
QString BuildDelete(const TDMLRelation& relation);
QString BuildDeleteWhere(const TDMLRelation& relation);
