// Module-free pieces of the InterBase family (the InterBase and Firebird modules use them as they
// stand): the SQL dialect, literals and CHAR columns of the catalogue, the mapping between
// RDB$DEPENDENCIES type numbers and object types, the delimited-name rule, the object kind names
// and the names query of a kind. No state; any thread.
#pragma once

#include <cstdint>
#include <functional>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"
#include "uSQLText.h"

class TKLR_Cursor;
class KStringList;

enum TDialect : uint8_t { d1, d3 };

// A name written as a string literal of a catalogue query: in single quotes, quotes doubled
inline QString IBSQuotedLiteral(const QString& text) { return SQLQuotedString(text); }
// A CHAR column of the catalogue without its trailing blanks
QString IBSTrimmedField(TKLR_Cursor* cursor, int index);

// RDB$DEPENDENCIES type number to object type: 0 table, 1 view, 2 trigger, 3 computed field,
// 5 procedure, 7 exception, 10 index, 13 role, 14 generator, 15 UDF; others otUnknown
TKLR_ObjectType IBObjectTypeToZNR(int ibType);
// The reverse, by the interfaces the object answers; -1 for an object of none of those kinds
int ZNRObjectTypeToIB(IInterface* object);

// A name as SQL writes it: unchanged in dialect 1; a name holding a double quote is delimited
// with the quote doubled; otherwise delimited when forced or when it is not a plain upper-case
// name (letters, digits, "_", "$", starting with a letter, not a reserved word of `schemaType`)
QString IBFDelimitedName(const QString& name, bool force, TDialect dialect, TKLR_SchemaType schemaType);

// Singular or plural name of an object kind, as the family's schemas name them; empty for a
// value outside the enumeration
QString IBFObjectTypeName(TKLR_ObjectType objectType, bool plural);

// What the names query of a kind selects. `firebirdIndices`: user indices are those with a
// system flag of 0 or null (Firebird), else null only. Empty for a kind with no query.
QString IBFObjectNamesSQL(TKLR_ObjectType objectType, bool firebirdIndices);
// Runs `sql` on `q` and appends column 0 of every row, trailing blanks cut; `closeAndCommit`
// runs afterwards in every case (an error then propagates)
void IBFCollectNames(TKLR_Cursor* q, const QString& sql, KStringList& names, const std::function<void()>& closeAndCommit);

// "COMMENT ON DATABASE IS " and the description as a literal: the statement servers that refuse
// writes to their system tables take
QString IBFCommentOnDatabaseSQL(const QString& description);

// Whether an object's search takes its name: not with foNoName; the whole name, or with
// foPartialMatch a part of it, in upper case without foCaseSensitive
bool IBFSearchNameMatches(const QString& name, const QString& text, TFindOptions options);
