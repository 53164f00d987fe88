/*
 * Builds the SQL text and file paths of a table backup and reads which tables can be in one. The
 * statement functions only return text and run nothing, so order and connection are the caller's.
 * Lock, flush and backup lists come from one joining helper, and both export statements take their
 * target from the same path function, so a table's row file and definition file differ only in
 * extension. Only the table listing touches the server, through a cursor it opens and closes
 * itself.
 */
#include "uMySQLManagement.h"

#include <memory>

#include "uKLR_Statement.h"
#include "uMySQLObject.h"

namespace {

// The suffix follows the backquoted name, so a and b with " READ" give `a` READ, `b` READ. An
// empty list gives an empty string and so a statement without tables: callers pass at least one
// name.
QString Joined(const QStringList& tables, const QString& suffix) {
    QStringList parts;
    parts.reserve(tables.size());
    for (const QString& t : tables) parts << MySQLBackquotedName(t) + suffix;
    return parts.join(QStringLiteral(", "));
}

bool PlainFileCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
}

}  // namespace

QString MyBackupNameList(const QStringList& tables) { return Joined(tables, QString()); }

QString MyBackupLockList(const QStringList& tables) { return Joined(tables, QStringLiteral(" READ")); }

QString MyBackupFolder(const QString& folder) { return QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')); }

// "my table" becomes "my@0020table". An "@" is itself written as "@0040", so an escaped name
// cannot be mistaken for a plain one.
QString MyBackupFileName(const QString& table) {
    QString name;
    name.reserve(table.size());
    for (QChar c : table) {
        if (PlainFileCharacter(c))
            name += c;
        else
            name += QStringLiteral("@%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return name;
}

// "C:\dump", "t1" and ".txt" give "C:/dump/t1.txt"; a folder that already ends in a slash gets no
// second one.
QString MyBackupFilePath(const QString& folder, const QString& table, const QString& extension) {
    QString path = MyBackupFolder(folder);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + MyBackupFileName(table) + extension;
}

QString MyLockTablesStatement(const QStringList& tables) { return QStringLiteral("LOCK TABLES ") + MyBackupLockList(tables); }

QString MyFlushTablesStatement(const QStringList& tables) { return QStringLiteral("FLUSH TABLES ") + MyBackupNameList(tables); }

QString MyBackupTableStatement(const QStringList& tables, const QString& folder) {
    return QStringLiteral("BACKUP TABLE ") + MyBackupNameList(tables) + QStringLiteral(" TO ") +
           MySQLStringLiteral(MyBackupFolder(folder));
}

QString MyFlushWithReadLockStatement(const QStringList& tables) {
    return QStringLiteral("FLUSH TABLES ") + MyBackupNameList(tables) + QStringLiteral(" WITH READ LOCK");
}

QString MyShowCreateTableStatement(const QString& table) { return QStringLiteral("SHOW CREATE TABLE ") + MySQLBackquotedName(table); }

QString MyOutfileStatement(const QString& table, const QString& folder) {
    return QStringLiteral("SELECT * INTO OUTFILE ") + MySQLStringLiteral(MyBackupFilePath(folder, table, QStringLiteral(".txt"))) +
           QStringLiteral(" FROM ") + MySQLBackquotedName(table);
}

QString MyDumpfileStatement(const QString& table, const QString& createText, const QString& folder) {
    return QStringLiteral("SELECT ") + MySQLStringLiteral(createText) + QStringLiteral(" INTO DUMPFILE ") +
           MySQLStringLiteral(MyBackupFilePath(folder, table, QStringLiteral(".sql")));
}

QStringList MyBackupTableNames(TKLR_Cursor* cursor, bool newerThan51) {
    QStringList names;
    cursor->GetSQL().SetText(QStringLiteral("SHOW TABLE STATUS"));
    cursor->Open();
    try {
        const QString engineField = cursor->FieldExists(QStringLiteral("Type")) ? QStringLiteral("Type") : QStringLiteral("Engine");
        while (!cursor->GetEof()) {
            const QString engine = cursor->GetFieldAsStringByName(engineField);
            // A view's engine is null or empty in this result, which is what drops it on newer
            // servers.
            if (newerThan51 ? !engine.isEmpty() : engine.compare(QLatin1String("MYISAM"), Qt::CaseInsensitive) == 0)
                names << cursor->GetFieldAsStringByName(QStringLiteral("Name"));
            cursor->Next();
        }
    } catch (...) {
        // The cursor belongs to the caller, so it is closed before the error passes on.
        cursor->Close();
        throw;
    }
    cursor->Close();
    return names;
}
