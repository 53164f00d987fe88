/*
 * Collects the stored routines, views and triggers of the connection's current database and turns
 * them into one SQL script to load after the tables. MyBackupObjectNames lists what is taken and
 * what is left out, MyReadBackupObjectText then fills in the definition of a listed object, and
 * MyBackupObjectsScript writes them in the order MyBackupObjectsInLoadOrder gives. The definitions
 * must be read before the ordering, because the dependencies between views are found in their
 * text. The reading functions borrow the caller's cursor and close it again, also on failure.
 */
#include "uMySQLBackupObjects.h"

#include <QtCore/QSet>

#include <algorithm>
#include <functional>

#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uMySQLManagement.h"
#include "uMySQLObject.h"

namespace {

// The field's values of every row of the statement
std::vector<QStringList> Rows(TKLR_Cursor* cursor, const QString& sql, const QStringList& fields) {
    std::vector<QStringList> rows;
    cursor->GetSQL().SetText(sql);
    cursor->Open();
    try {
        while (!cursor->GetEof()) {
            QStringList row;
            // A column the server does not have becomes an empty text, so a row keeps one entry
            // per requested field and callers can index it by position.
            for (const QString& f : fields) row << (cursor->FieldExists(f) ? cursor->GetFieldAsStringByName(f) : QString());
            rows.push_back(row);
            cursor->Next();
        }
    } catch (...) {
        // Closes the cursor before passing the error on, so the caller gets it back closed.
        cursor->Close();
        throw;
    }
    cursor->Close();
    return rows;
}

QString KindText(KMyBackupObject::TKind kind) {
    switch (kind) {
        case KMyBackupObject::Procedure: return QStringLiteral("procedure");
        case KMyBackupObject::Function: return QStringLiteral("function");
        case KMyBackupObject::View: return QStringLiteral("view");
        case KMyBackupObject::Trigger: return QStringLiteral("trigger");
    }
    return QString();
}

}  // namespace

// A trigger also names its table, for example "trigger t1 on table orders"; the other kinds read
// like "view v1".
QString MyBackupObjectCaption(const KMyBackupObject& object) {
    QString caption = KindText(object.Kind) + u' ' + object.Name;
    if (object.Kind == KMyBackupObject::Trigger) caption += QStringLiteral(" on table ") + object.Table;
    return caption;
}

// Adds a slash just when the folder lacks one: "/backup/shop" and "/backup/shop/" both lead to
// "/backup/shop/@objects.sql".
QString MyBackupObjectsFilePath(const QString& folder) {
    QString path = MyBackupFolder(folder);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + QStringLiteral("@objects.sql");
}

// Routines and views belong to the whole database, so they are taken with allTables and otherwise
// reported in LeftOut. Triggers follow their own table, and events are left out in both cases. The
// queries filter by DATABASE(), so the connection must have a database selected; with none the
// comparison matches no row.
KMyBackupObjects MyBackupObjectNames(TKLR_Cursor* cursor, const QStringList& tables, bool allTables) {
    KMyBackupObjects result;
    for (const QStringList& r : Rows(cursor,
                                     QStringLiteral("SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES "
                                                    "WHERE ROUTINE_SCHEMA = DATABASE() ORDER BY ROUTINE_TYPE DESC, ROUTINE_NAME"),
                                     {QStringLiteral("ROUTINE_TYPE"), QStringLiteral("ROUTINE_NAME")})) {
        // Types other than procedure and function go to LeftOut even with allTables, since
        // KMyBackupObject has no kind for them.
        const QString type = r[0].toUpper();
        if (allTables && (type == QLatin1String("PROCEDURE") || type == QLatin1String("FUNCTION")))
            result.Objects.push_back({type == QLatin1String("PROCEDURE") ? KMyBackupObject::Procedure : KMyBackupObject::Function, r[1]});
        else
            result.LeftOut << r[0].toLower() + u' ' + r[1];
    }
    for (const QStringList& r :
         Rows(cursor, QStringLiteral("SELECT TABLE_NAME FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"),
              {QStringLiteral("TABLE_NAME")})) {
        if (allTables)
            result.Objects.push_back({KMyBackupObject::View, r[0]});
        else
            result.LeftOut << QStringLiteral("view ") + r[0];
    }
    // Servers that keep the order of a table's triggers give it in ACTION_ORDER
    std::vector<QStringList> triggers =
        Rows(cursor, QStringLiteral("SELECT * FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"),
             {QStringLiteral("EVENT_OBJECT_TABLE"), QStringLiteral("ACTION_ORDER"), QStringLiteral("TRIGGER_NAME")});
    // Sorts by table, then by ACTION_ORDER as a number, so 10 comes after 2. Where the column is
    // missing its text is empty and counts as 0; the stable sort then keeps the order in which the
    // server listed them. The SELECT * above is what lets the query work without that column.
    std::stable_sort(triggers.begin(), triggers.end(), [](const QStringList& a, const QStringList& b) {
        if (a[0] != b[0]) return a[0] < b[0];
        return a[1].toLongLong() < b[1].toLongLong();
    });
    // The table names are compared exactly, upper and lower case included.
    const QSet<QString> taken(tables.begin(), tables.end());
    for (const QStringList& r : triggers) {
        KMyBackupObject t{KMyBackupObject::Trigger, r[2], r[0]};
        if (taken.contains(r[0]))
            result.Objects.push_back(t);
        else
            result.LeftOut << MyBackupObjectCaption(t);
    }
    for (const QStringList& r :
         Rows(cursor, QStringLiteral("SELECT EVENT_NAME FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE() ORDER BY EVENT_NAME"),
              {QStringLiteral("EVENT_NAME")}))
        result.LeftOut << QStringLiteral("event ") + r[0];
    return result;
}

// Fills the object in place with its statement and the settings it was created under. Kind and
// Name must be set beforehand.
void MyReadBackupObjectText(TKLR_Cursor* cursor, KMyBackupObject& object) {
    QString statement, field;
    switch (object.Kind) {
        case KMyBackupObject::Procedure:
            statement = QStringLiteral("SHOW CREATE PROCEDURE ");
            field = QStringLiteral("Create Procedure");
            break;
        case KMyBackupObject::Function:
            statement = QStringLiteral("SHOW CREATE FUNCTION ");
            field = QStringLiteral("Create Function");
            break;
        case KMyBackupObject::View:
            statement = QStringLiteral("SHOW CREATE VIEW ");
            field = QStringLiteral("Create View");
            break;
        case KMyBackupObject::Trigger:
            statement = QStringLiteral("SHOW CREATE TRIGGER ");
            // The statement's column does not follow the "Create ..." pattern of the other three
            // kinds.
            field = QStringLiteral("SQL Original Statement");
            break;
    }
    cursor->GetSQL().SetText(statement + MySQLBackquotedName(object.Name));
    cursor->Open();
    try {
        if (!cursor->GetEof()) {
            // The settings are optional: SHOW CREATE VIEW, for one, returns no sql_mode, and the
            // field then keeps its value.
            if (cursor->FieldExists(QStringLiteral("sql_mode"))) object.SqlMode = cursor->GetFieldAsStringByName(QStringLiteral("sql_mode"));
            if (cursor->FieldExists(QStringLiteral("character_set_client")))
                object.CharacterSet = cursor->GetFieldAsStringByName(QStringLiteral("character_set_client"));
            if (cursor->FieldExists(QStringLiteral("collation_connection")))
                object.Collation = cursor->GetFieldAsStringByName(QStringLiteral("collation_connection"));
            // MySQL answers with NULL instead of an error when the account may not see a routine's
            // body; Create then stays as it was and the check below catches it.
            if (cursor->FieldExists(field) && !cursor->FieldIsNullByName(field)) object.Create = cursor->GetFieldAsStringByName(field);
        }
    } catch (...) {
        cursor->Close();
        throw;
    }
    cursor->Close();
    // Raises here so that no script is written with an empty statement in place of the object.
    if (object.Create.trimmed().isEmpty())
        throw Exception(QStringLiteral("The server gave no definition of the %1 (reading it takes the privileges on it).")
                            .arg(MyBackupObjectCaption(object)));
}

// Gives procedures, functions, views and triggers in that order. Views are sorted so that one
// comes after those it reads, by a depth-first walk: if a reads b, visiting a first visits b, and
// the result is b, a. The pointers lead into the caller's vector, which must not change meanwhile.
std::vector<KMyBackupObject> MyBackupObjectsInLoadOrder(const std::vector<KMyBackupObject>& objects) {
    std::vector<const KMyBackupObject*> views;
    for (const KMyBackupObject& o : objects)
        if (o.Kind == KMyBackupObject::View) views.push_back(&o);
    // A view's text names the views it reads backquoted
    std::vector<const KMyBackupObject*> ordered;
    QSet<const KMyBackupObject*> done, visiting;
    std::function<void(const KMyBackupObject*)> visit = [&](const KMyBackupObject* v) {
        // The visiting set stops endless recursion. The search finds any backquoted name, so two
        // views can seem to need one another when a column of one is called like the other.
        if (done.contains(v) || visiting.contains(v)) return;
        visiting.insert(v);
        for (const KMyBackupObject* other : views)
            if (other != v && v->Create.contains(MySQLBackquotedName(other->Name), Qt::CaseInsensitive)) visit(other);
        visiting.remove(v);
        done.insert(v);
        ordered.push_back(v);
    };
    for (const KMyBackupObject* v : views) visit(v);

    std::vector<KMyBackupObject> result;
    // Routines go before the views because a view may call a stored function.
    for (KMyBackupObject::TKind kind : {KMyBackupObject::Procedure, KMyBackupObject::Function})
        for (const KMyBackupObject& o : objects)
            if (o.Kind == kind) result.push_back(o);
    for (const KMyBackupObject* v : ordered) result.push_back(*v);
    // Triggers keep the order they came in. MySQL runs triggers of the same table, time and event
    // in the order of their creation, so changing it here could change what they do.
    for (const KMyBackupObject& o : objects)
        if (o.Kind == KMyBackupObject::Trigger) result.push_back(o);
    return result;
}

QString MyBackupObjectsScript(const std::vector<KMyBackupObject>& objects, const QString& database) {
    // The session's settings are saved in user variables and put back at the end. DELIMITER is a
    // command of the client, not of the server; with ";;" the single semicolons inside a routine's
    // body do not end the statement. It comes last here, so the lines before it still end with
    // ";".
    QString script = QStringLiteral("-- Stored routines, views and triggers of the database ") + MySQLBackquotedName(database) +
                     QStringLiteral(".\n-- Load into the database after its tables and their rows, e.g. with the mariadb or mysql client.\n"
                                    "SET @klr_saved_sql_mode = @@sql_mode;\nSET @klr_saved_cs_client = @@character_set_client;\n"
                                    "SET @klr_saved_col_connection = @@collation_connection;\nDELIMITER ;;\n");
    for (const KMyBackupObject& o : MyBackupObjectsInLoadOrder(objects)) {
        script += QStringLiteral("\n-- ") + MyBackupObjectCaption(o) + u'\n';
        // Both values must be of the utf8 family to be used: utf8mb4 with utf8mb4_general_ci is
        // written out, while latin1 falls back to the settings saved from the loading session. The
        // fallback is written explicitly because the object before may have changed them.
        if (o.CharacterSet.startsWith(QLatin1String("utf8"), Qt::CaseInsensitive) && o.Collation.startsWith(QLatin1String("utf8"), Qt::CaseInsensitive))
            script += QStringLiteral("SET character_set_client = ") + MySQLStringLiteral(o.CharacterSet) +
                      QStringLiteral(";;\nSET collation_connection = ") + MySQLStringLiteral(o.Collation) + QStringLiteral(";;\n");
        else
            script += QStringLiteral("SET character_set_client = @klr_saved_cs_client;;\nSET collation_connection = @klr_saved_col_connection;;\n");
        // The server stores the sql_mode in force at creation with a routine or trigger and runs
        // it under that mode, so it has to be set before the CREATE.
        if (o.Kind != KMyBackupObject::View) script += QStringLiteral("SET sql_mode = ") + MySQLStringLiteral(o.SqlMode) + QStringLiteral(";;\n");
        script += o.Create + QStringLiteral(";;\n");
    }
    // The delimiter is reset first, since the restoring lines end with a single semicolon.
    script += QStringLiteral("\nDELIMITER ;\nSET sql_mode = @klr_saved_sql_mode;\nSET character_set_client = @klr_saved_cs_client;\n"
                             "SET collation_connection = @klr_saved_col_connection;\n");
    return script;
}
