// The bases of the MySQL module's objects and what they share: the name checks run before an
// object is saved, the mapping of the catalogue's routine attributes, and their texts.
//
//   TMySQLObject        objects not bound to the schema directly (columns, routine parameters)
//   TMySQLSchemaObject  schema objects without a cursor of their own (indices, UDFs)
//   TMySQLDBObject      schema objects that read further catalogue data themselves (relations,
//                       constraints, triggers, routines): they own a cursor on the schema's
//                       connection, made on first use and never the schema's metadata cursor
//
// Names: a name put into a statement stands bare only when it is a plain ASCII name (a letter or
// "_", then letters, digits, "_" and "$") and no reserved word; any other name ("#orders",
// "@x", "a b", "Größe") is written in backquotes, a backquote inside doubled (MySQLDelimitedName,
// TMySQLSchema::GetObjectDelimitedName). "#" and "@" are allowed in names but never bare. Names carried as string values are
// written as catalogue strings (MySQLCatalogueString) where an expression may stand, else as
// MySQL string literals (MySQLStringLiteral).
#pragma once

#include <array>
#include <memory>

#include <QtCore/QString>

#include "uKLR_DBObjectsImpl.h"
#include "uSQLText.h"

class TKLR_Cursor;

// The MySQL form of the shared SQL text helpers: "#" and "@" are plain name characters, "#"
// starts a line comment and a backslash escapes inside quoted text
const TSQLTextDialect& MySQLTextDialect();

// True when a character of the name lies outside "#", "$", digits, "@", ASCII letters and "_"
bool MySQLHasExtraOrdinaryCharacters(const QString& name);
// The name as it stands in a statement: unchanged when it is an ASCII letter or "_" followed by
// ASCII letters, digits, "_" and "$" and no reserved MySQL word; else in backquotes with every
// backquote inside doubled ("#" starts a comment, "--" may, "@" marks a variable). An empty name
// stays empty
QString MySQLDelimitedName(const QString& name);
// The name always in backquotes, every backquote inside doubled (for names as the user typed them)
QString MySQLBackquotedName(const QString& name);
// The text as a MySQL string literal for statements whose grammar takes a literal only (DDL:
// defaults, ENUM values, IDENTIFIED BY, file names): between single quotes, every single quote
// inside doubled (which every sql_mode reads alike) and every backslash doubled, as the default
// sql_mode reads it (under NO_BACKSLASH_ESCAPES such a value keeps both backslashes, but the
// literal still ends where it should)
QString MySQLStringLiteral(const QString& text);
// The text as a string value of a catalogue statement (information_schema, mysql.*, SHOW ...
// WHERE), written so that every sql_mode reads it alike: between single quotes with every single
// quote doubled; a backslash, which the default mode reads as an escape and NO_BACKSLASH_ESCAPES
// as itself, stands outside the quotes as char(92 using utf8), the pieces joined by concat().
// Where the text has no backslash it is one plain literal ('it''s'). Servers from 4.1 on.
QString MySQLCatalogueString(const QString& text);

// The statements a script runs around an object the server keeps with its sql_mode (routines,
// triggers): the session's mode saved and the object's set, then the session's put back
QString MySQLSetSqlModeSQL(const QString& sqlMode);
QString MySQLRestoreSqlModeSQL();

// The catalogue's routine attribute texts (any case, words joined by underscores or blanks) as
// the server-neutral values: CONTAINS_SQL,
// READS_SQL_DATA and MODIFIES_SQL_DATA, anything else (NO_SQL among them) no SQL; INVOKER, and
// DEFINER for anything else
TKLR_RoutineSQLIndication GetSQLDataAccess(const QString& text);
TKLR_RoutineSQLSecurity GetSQLSecurity(const QString& text);

// The clauses of the routine attributes, indexed by the server-neutral values
extern const std::array<const char*, 4> SQLINDICATOR_STR;
extern const std::array<const char*, 3> SQLSECURITY_STR;

class TSearchResults;
class TMySQLObject : public TKLR_BaseObject {
public:
    // The base's check, then for a new object: the reserved-word error, the keyword warning and
    // the warnings for names that will need backquotes
    TMessageList* SaveMessages() override;
};

class TMySQLSchemaObject : public TKLR_SchemaObject {
public:
    // As TMySQLObject's, constraints excepted; a new table or view whose name has upper-case
    // letters is lowered where the server stores table names in lower case, else warned about
    TMessageList* SaveMessages() override;
};

class TMySQLDBObject : public TMySQLSchemaObject {
public:
    TMySQLDBObject();
    ~TMySQLDBObject() override;
    // The object's own cursor, made on the connection of its schema on first use
    TKLR_Cursor* Getq();

private:
    std::unique_ptr<TKLR_Cursor> m_q;
};
