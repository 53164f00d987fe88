#include "fMySQLProcessBackup.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "KPrompter.h"
#include "uBackupProject.h"
#include "uDSAMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uMySQLBackupObjects.h"
#include "uMySQLManagement.h"
#include "uMySQLObject.h"
#include "uMySQLSchema.h"
#include "uMySQLServerRegistration.h"
#include "uServerProjectManager.h"

namespace {

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

void Execute(TKLR_Dataset* dataset, const QString& sql) {
    dataset->GetSQL().SetText(sql);
    dataset->Execute();
}

// The first column after the name of SHOW CREATE TABLE's row
QString CreateText(TKLR_Dataset* dataset, const QString& table) {
    dataset->GetSQL().SetText(MyShowCreateTableStatement(table));
    dataset->Open();
    QString text;
    try {
        text = dataset->GetFieldAsString(1);
    } catch (...) {
        dataset->Close();
        throw;
    }
    dataset->Close();
    return text;
}

// The server's message, with what writing files takes unless the server refused an existing file
QString FileError(const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    if (message.contains(QLatin1String("already exists"), Qt::CaseInsensitive)) return message;
    return message + QStringLiteral(" (writing the backup files needs the FILE privilege and a folder that the server's "
                                    "secure_file_priv allows)");
}

}  // namespace

TfrmMySQLProcessBackup::TfrmMySQLProcessBackup(QWidget* owner, const TMySQLBackupProject& project) : TfrmRunOutputForm(owner) {
    if (project.BackupFolder().trimmed().isEmpty())
        throw Exception(QStringLiteral("The backup project \"%1\" names no backup folder.").arg(project.ProjectName()));
    setObjectName(QStringLiteral("frmMySQLProcessBackup"));
    setWindowTitle(QStringLiteral("Backing up..."));
    // The statements run one after the other on the main thread: there is nothing to cancel
    btnCancel->hide();
    m_project.reset(static_cast<TMySQLBackupProject*>(project.Clone()));
    AfterConstruction();
}

TfrmMySQLProcessBackup::~TfrmMySQLProcessBackup() = default;

QString TfrmMySQLProcessBackup::ResultLine(const QString& table, const QString& op, const QString& type, const QString& message) {
    return table.leftJustified(40) + op.leftJustified(10) + type.leftJustified(10) + message.leftJustified(200);
}

void TfrmMySQLProcessBackup::Run() {
    QPointer<TfrmMySQLProcessBackup> self(this);
    BeginRun(QStringLiteral("Backing up"), false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool finished = false;
    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<TKLR_Dataset> dataset;
    auto release = [&] {
        try {
            dataset.reset();
            if (connection && connection->GetConnected()) connection->Disconnect();
        } catch (const std::exception&) {
        }
        connection.reset();
    };
    try {
        auto* server = ServerProjectManager() ? dynamic_cast<TMySQLServerRegistration*>(
                                                    ServerProjectManager()->ServerByID(m_project->ServerID()))
                                              : nullptr;
        TAvailableDatabase* database = nullptr;
        if (server)
            for (TKLR_AvailableDatabaseConnection* d : server->GetAvailableDatabases())
                if (auto* my = dynamic_cast<TAvailableDatabase*>(d); my && my->DatabaseName == m_project->Database()) database = my;
        if (!database)
            throw Exception(QStringLiteral("Database %1 not found on server %2.")
                                .arg(Quoted(m_project->Database()), Quoted(m_project->Hostname())));
        connection.reset(database->GetConnection());
        connection->Connect();
        dataset.reset(KLR_GetDataset(connection.get()));
        const bool newerThan51 = GetMyVersionInfo(connection->GetServerVersion()).NewerThan51;
        const QString folder = MyBackupFolder(m_project->BackupFolder());
        try {
            Backup(dataset.get(), folder, newerThan51);
            finished = true;
        } catch (const std::exception& e) {
            if (!self) return;
            Append(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        }
        release();
    } catch (const std::exception& e) {
        release();
        if (!self) return;
        QGuiApplication::restoreOverrideCursor();
        EndRun();
        Append(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
        return;
    }
    if (!self) return;
    QGuiApplication::restoreOverrideCursor();
    EndRun();
    if (finished)
        DSAIdentsMessageDlg(QStringLiteral("Backup finished."), mtInformation, mbOK, 0, QStringLiteral("em.backuprestore.finished"),
                            mrOk, this);
}

void TfrmMySQLProcessBackup::Backup(TKLR_Dataset* dataset, const QString& folder, bool newerThan51) {
    QStringList tables;
    if (m_project->AllTables()) {
        Append(QStringLiteral("Collecting table names for \"all table\" backup..."));
        tables = MyBackupTableNames(dataset, newerThan51);
    } else {
        tables = m_project->Tables();
    }
    Append(QStringLiteral("The following tables will be backed up:"));
    for (const QString& t : tables) Append(t);
    // Servers that back up by files list their views, routines and triggers in information_schema
    KMyBackupObjects objects;
    if (newerThan51) {
        try {
            objects = MyBackupObjectNames(dataset, tables, m_project->AllTables());
        } catch (const std::exception& e) {
            objects = {};
            Append(QString());
            Append(QStringLiteral("The views, stored routines and triggers could not be listed and are not in this backup: ") +
                   QString::fromUtf8(e.what()));
        }
    }
    if (!objects.Objects.empty()) {
        Append(QString());
        Append(QStringLiteral("The following views, stored routines and triggers will be backed up:"));
        for (const KMyBackupObject& o : objects.Objects) Append(MyBackupObjectCaption(o));
    }
    if (!objects.LeftOut.isEmpty()) {
        Append(QString());
        Append(m_project->AllTables() ? QStringLiteral("Left out of this backup:")
                                      : QStringLiteral("Left out of this backup (only \"Backup all tables\" takes the views and stored routines):"));
        for (const QString& o : objects.LeftOut) Append(o);
    }
    const QString header = ResultLine(QStringLiteral("Table"), QStringLiteral("Operation"), QStringLiteral("Type"), QStringLiteral("Message"));
    if (newerThan51) {
        // No BACKUP TABLE here, and FLUSH TABLES refuses tables held by LOCK TABLES
        Append(QString());
        Append(QStringLiteral("Locking tables..."));
        Execute(dataset, MyFlushWithReadLockStatement(tables));
        Append(QString());
        Append(header);
        Append(QString(260, u'-'));
        BackupTablesByFiles(dataset, tables, folder);
    } else {
        Append(QString());
        Append(QStringLiteral("Locking tables..."));
        Execute(dataset, MyLockTablesStatement(tables));
        Append(QString());
        Append(QStringLiteral("Flushing tables..."));
        Execute(dataset, MyFlushTablesStatement(tables));
        Append(QString());
        Append(header);
        Append(QString(260, u'-'));
        dataset->GetSQL().SetText(MyBackupTableStatement(tables, folder));
        dataset->Open();
        try {
            while (!dataset->GetEof()) {
                Append(ResultLine(dataset->GetFieldAsStringByName(QStringLiteral("Table")), dataset->GetFieldAsStringByName(QStringLiteral("Op")),
                                  dataset->GetFieldAsStringByName(QStringLiteral("Msg_type")),
                                  dataset->GetFieldAsStringByName(QStringLiteral("Msg_text"))));
                KeepResponsive();
                dataset->Next();
            }
        } catch (...) {
            dataset->Close();
            throw;
        }
        dataset->Close();
    }
    Append(QString());
    Append(QStringLiteral("Unlocking tables..."));
    Execute(dataset, QStringLiteral("UNLOCK TABLES"));
    if (!objects.Objects.empty()) BackupObjects(dataset, objects.Objects, folder);
    Append(QStringLiteral("Finished!"));
}

void TfrmMySQLProcessBackup::BackupObjects(TKLR_Dataset* dataset, std::vector<KMyBackupObject> objects, const QString& folder) {
    Append(QString());
    Append(QStringLiteral("Writing the views, stored routines and triggers..."));
    std::vector<KMyBackupObject> read;
    for (KMyBackupObject& o : objects) {
        try {
            MyReadBackupObjectText(dataset, o);
            read.push_back(o);
        } catch (const std::exception& e) {
            Append(ResultLine(MyBackupObjectCaption(o), QStringLiteral("backup"), QStringLiteral("error"), QString::fromUtf8(e.what())));
        }
        KeepResponsive();
    }
    QString type = QStringLiteral("status");
    QString message = QStringLiteral("OK");
    const QString path = MyBackupObjectsFilePath(folder);
    try {
        Execute(dataset, QStringLiteral("SELECT ") + MySQLStringLiteral(MyBackupObjectsScript(read, m_project->Database())) +
                             QStringLiteral(" INTO DUMPFILE ") + MySQLStringLiteral(path));
    } catch (const std::exception& e) {
        type = QStringLiteral("error");
        message = FileError(e);
    }
    Append(ResultLine(path.section(QLatin1Char('/'), -1), QStringLiteral("backup"), type, message));
}

void TfrmMySQLProcessBackup::BackupTablesByFiles(TKLR_Dataset* dataset, const QStringList& tables, const QString& folder) {
    const QString db = m_project->Database();
    for (const QString& t : tables) {
        QString type = QStringLiteral("status");
        QString message = QStringLiteral("OK");
        try {
            const QString create = CreateText(dataset, t);
            Execute(dataset, MyOutfileStatement(t, folder));
            Execute(dataset, MyDumpfileStatement(t, create, folder));
        } catch (const std::exception& e) {
            type = QStringLiteral("error");
            message = FileError(e);
        }
        Append(ResultLine(db + u'.' + t, QStringLiteral("backup"), type, message));
        KeepResponsive();
    }
}
