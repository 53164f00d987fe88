// The views, stored routines and triggers of a MySQL backup. Beside the tables' files the backup
// writes "<folder>/@objects.sql" (no table's file can have that name: an "@" in a table's file
// name is always followed by four hex digits): the stored procedures and functions, the views
// (each after the views it reads) and the triggers of the tables backed up, as a script with
// DELIMITER lines that the mariadb/mysql client and the SQL editor's script page both run. It is
// loaded after the tables and their rows, so loading the rows fires no trigger. A backup of chosen
// tables takes their triggers only; what a backup leaves out is listed before it runs. Each object
// is made again with the sql_mode it was made with, and with its client's character set where that
// is a UTF-8 one (the file's text is UTF-8; under any other set the loading client's is kept).
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class TKLR_Cursor;

struct KMyBackupObject {
    enum TKind { Procedure, Function, View, Trigger };
    TKind Kind = View;
    QString Name;
    QString Table;    // of a trigger
    QString SqlMode;  // of a routine or trigger, as the server keeps it
    QString Create;   // the SHOW CREATE text
    // The client's character set and collation it was made with, as the server keeps them
    QString CharacterSet, Collation;
};

struct KMyBackupObjects {
    std::vector<KMyBackupObject> Objects;  // names only until MyReadBackupObjectTexts
    QStringList LeftOut;                   // "view v", "event e", "trigger t on table x"...
};

// "procedure p", "trigger t on table x"...
QString MyBackupObjectCaption(const KMyBackupObject& object);
// The file the objects go to
QString MyBackupObjectsFilePath(const QString& folder);

// The objects of the cursor's current database that a backup of `tables` takes (all views and
// routines when `allTables`), and those it leaves out
KMyBackupObjects MyBackupObjectNames(TKLR_Cursor* cursor, const QStringList& tables, bool allTables);
// The SHOW CREATE text of the object; raises when the server refuses it or gives no text
void MyReadBackupObjectText(TKLR_Cursor* cursor, KMyBackupObject& object);
// The views ordered so that each comes after the views its text names; the others unchanged
std::vector<KMyBackupObject> MyBackupObjectsInLoadOrder(const std::vector<KMyBackupObject>& objects);
// The script of the objects (in load order) for the database
QString MyBackupObjectsScript(const std::vector<KMyBackupObject>& objects, const QString& database);
