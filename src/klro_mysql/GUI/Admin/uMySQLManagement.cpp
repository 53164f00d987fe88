#include "uMySQLManagement.h"

#include <memory>

#include "KPrompter.h"
#include "dmMySQL.h"
#include "fEMQuickBackup.h"
#include "fMySQLManTableAnalysis.h"
#include "fMySQLManTableCheck.h"
#include "fMySQLProcessBackup.h"
#include "uBackupProject.h"
#include "uKLR_DBSession.h"
#include "uModuleManager.h"
#include "uMySQLObject.h"
#include "uKLR_Statement.h"
#include "uMySQLServerRegistration.h"

namespace {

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

void BackupDatabase(TAvailableDatabase* database) {
    if (!database) return;
    TMySQLServerRegistration* server = database->MySQLServer();
    TBackupProject* found =
        server ? BackupProjectManager().LastProjectOfDatabase(database->DatabaseName, database->GetServerID(), server->ServerType) : nullptr;
    TBackupProject* project = TfrmEMQuickBackup::ClassExecute(database, found);
    if (!project) return;
    // A project made for this run only goes once the window took its copy
    std::unique_ptr<TBackupProject> made(project == found ? nullptr : project);
    auto* backup = dynamic_cast<TMySQLBackupProject*>(project);
    if (!backup) return;
    KLR_ShowAsMDIChild(new TfrmMySQLProcessBackup(nullptr, *backup));
}

QStringList MyBackupTableNames(TKLR_Cursor* cursor, bool newerThan51) {
    QStringList names;
    cursor->GetSQL().SetText(QStringLiteral("SHOW TABLE STATUS"));
    cursor->Open();
    try {
        const QString engineField = cursor->FieldExists(QStringLiteral("Type")) ? QStringLiteral("Type") : QStringLiteral("Engine");
        while (!cursor->GetEof()) {
            const QString engine = cursor->GetFieldAsStringByName(engineField);
            if (newerThan51 ? !engine.isEmpty() : engine.compare(QLatin1String("MYISAM"), Qt::CaseInsensitive) == 0)
                names << cursor->GetFieldAsStringByName(QStringLiteral("Name"));
            cursor->Next();
        }
    } catch (...) {
        cursor->Close();
        throw;
    }
    cursor->Close();
    return names;
}

namespace {

TMySQLDatabaseSession* CurrentMySQLSession() { return dynamic_cast<TMySQLDatabaseSession*>(KLR_GetCurrentSession()); }

template <class W>
void OpenTablesWindow() {
    TMySQLDatabaseSession* session = CurrentMySQLSession();
    if (!session) return;
    try {
        IKLR_Schema* schema = session->GetDefaultSchema();
        if (schema && session->GetConnection()) KLR_ShowAsMDIChild(new W(nullptr, schema, session->GetConnection()));
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}

void GuardedBackup(TAvailableDatabase* database) {
    try {
        BackupDatabase(database);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}

}  // namespace

void MY_InstallMaintenanceSlots(TdmodMySQL* dm) {
    dm->Slots.DatabaseBackup = [](TAvailableDatabase* d) { GuardedBackup(d); };
    dm->Slots.NavTableAnalysis = [] { OpenTablesWindow<TfrmMySQLManTableAnalysis>(); };
    dm->Slots.NavTableCheck = [] { OpenTablesWindow<TfrmMySQLManTableCheck>(); };
    dm->Slots.NavBackup = [] {
        if (TMySQLDatabaseSession* session = CurrentMySQLSession()) GuardedBackup(session->Database());
    };
}
