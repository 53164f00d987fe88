// The MySQL table backup's statements (the quick backup and the windows it opens are the admin
// slots', uMySQLAdminSlots.h).
//
// Servers up to 5.1 save MyISAM tables with LOCK TABLES ... READ, FLUSH TABLES, BACKUP TABLE ...
// TO '<folder>' and UNLOCK TABLES. Newer servers have no BACKUP TABLE and refuse FLUSH TABLES of
// tables held by LOCK TABLES, so there the tables are held by FLUSH TABLES ... WITH READ LOCK,
// each table's rows go to "<folder>/<file>.txt" (SELECT * INTO OUTFILE) and its definition to
// "<folder>/<file>.sql" (SELECT '<SHOW CREATE TABLE text>' INTO DUMPFILE), then UNLOCK TABLES.
// The server refuses to write over an existing file. Names are always backquoted, texts always
// written as string literals, and a file name keeps only letters, digits, "_" and "-" of its
// table name (every other character as "@" and four hex digits), so no name leaves the folder.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// A table's name backquoted, joined by ", "; with " READ" after each name for the lock list
QString MyBackupNameList(const QStringList& tables);
QString MyBackupLockList(const QStringList& tables);
// The folder as the server takes it: every "\" as "/"
QString MyBackupFolder(const QString& folder);
// The file name the table's files get (without the extension)
QString MyBackupFileName(const QString& table);
// The file of a table in the folder: "<folder>/<file><extension>"
QString MyBackupFilePath(const QString& folder, const QString& table, const QString& extension);

// Up to 5.1
QString MyLockTablesStatement(const QStringList& tables);
QString MyFlushTablesStatement(const QStringList& tables);
QString MyBackupTableStatement(const QStringList& tables, const QString& folder);
// Newer servers
QString MyFlushWithReadLockStatement(const QStringList& tables);
QString MyShowCreateTableStatement(const QString& table);
QString MyOutfileStatement(const QString& table, const QString& folder);
QString MyDumpfileStatement(const QString& table, const QString& createText, const QString& folder);

class TKLR_Cursor;

// The tables a backup may take, in the server's order: SHOW TABLE STATUS on the cursor's
// connection, the engine read from "Type" where the result has it, else from "Engine". Up to 5.1
// only MyISAM tables; newer servers every base table (views have no engine).
QStringList MyBackupTableNames(TKLR_Cursor* cursor, bool newerThan51);

