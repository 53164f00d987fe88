// The gallery's scenes of a family module's administration windows: each window filled as after
// a run, on service components that play a script instead of asking a server. The module's record
// `M` names its Server, Registration, BackupProject, its windows (ProcessBackup,
// RestoreOptionsFrame, DatabaseStatistics, DBProperties, DBValidation, UserManagement, NewUser,
// ServerLog) and the recorded statistics text (StatisticsFile).
#pragma once

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

#include <functional>

#include "KPrompter.h"
#include "fIBDBProperties.h"
#include "fIBDBValidation.h"
#include "fIBDatabaseStatistics.h"
#include "fIBManagementRestoreOptionsFrame.h"
#include "fIBNewUser.h"
#include "fIBProcessBackup.h"
#include "fIBServerLog.h"
#include "fIBUserManagement.h"
#include "uBackupProject.h"
#include "uIBManagement.h"
#include "uRestoreProject.h"

namespace ibgallery {

// Hands out its lines, then ends
template <class Base>
class TScripted : public Base {
public:
    // The users are kept here but read by TScriptedSecurity alone; the services that only give out
    // text leave them empty.
    explicit TScripted(QStringList lines, QList<TUserInfo> users = {}) : m_lines(std::move(lines)), m_users(std::move(users)) {}
    // The 1 that Attach sets is no handle of the client library, so it is cleared here, before the
    // base class's destructor runs and could take it for one.
    ~TScripted() override { this->m_handle = 0; }
    void Attach() override { this->m_handle = 1; }
    void Detach() override { this->m_handle = 0; }
    // Clears the end mark but does not rewind m_next: a second start goes on after the last line
    // handed out, so a service replays its script only when it is made anew.
    void ServiceStart() override { this->m_eof = false; }
    // Answers false from the start, so code that waits for the service to finish has nothing to
    // wait for.
    bool GetIsServiceRunning() override { return false; }
    QString GetNextLine() override { return Next(); }
    QString GetNextChunk() override { return Next(); }

protected:
    // Lines and chunks share one position. The end is reported by the call after the last entry,
    // not with it: with two lines, calls one and two return them with m_eof still false, and call
    // three sets m_eof and returns a null string.
    QString Next() {
        if (m_next < m_lines.size()) return m_lines[m_next++];
        this->m_eof = true;
        return QString();
    }
    QStringList m_lines;
    QList<TUserInfo> m_users;
    int m_next = 0;
};

// Adds the user list to the script. The users are complete from construction, so DisplayUsers has
// nothing to fetch and the count is right even before it is called.
class TScriptedSecurity : public TScripted<TIBSecurityService> {
public:
    using TScripted::TScripted;
    void DisplayUsers() override {}
    int GetUserInfoCount() const override { return int(m_users.size()); }
    // The reference points into m_users, so it is good for as long as the service lives; i must be
    // below GetUserInfoCount.
    const TUserInfo& GetUserInfo(int i) const override { return m_users[i]; }
};

// A file that cannot be opened gives a null string, so a wrong path shows up as a picture without
// statistics and not as an error.
inline QString FileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs the scene named, or each one when `scene` is empty, and answers false if a snap failed. A
// name that matches no scene takes no picture and still answers true. `dir` must exist as far as
// `snap` needs it, since nothing here creates it.
template <class M>
bool AdminScenes(const QString& dir, const QString& scene, const std::function<bool(QWidget*, const QString&)>& snap) {
    KScriptedPrompter prompter;
    // Each question is answered with its own default, so no window stops the program to wait for a
    // user.
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        return a;
    });
    const QStringList backupLines = {
        QStringLiteral("gbak:readied database /data/employee.fdb for backup"),
        QStringLiteral("gbak:creating file /backup/employee.fbk"),
        QStringLiteral("gbak:starting transaction"),
        QStringLiteral("gbak:database /data/employee.fdb has a page size of 8192 bytes."),
        QStringLiteral("gbak:writing domains"),
        QStringLiteral("gbak:writing tables"),
        QStringLiteral("gbak:writing table COUNTRY"),
        QStringLiteral("gbak:    14 records written"),
        QStringLiteral("gbak:writing table EMPLOYEE"),
        QStringLiteral("gbak:    42 records written"),
        QStringLiteral("gbak:writing table Ötzi Tab"),
        QStringLiteral("gbak:    1 records written"),
        QStringLiteral("gbak:writing indexes"),
        QStringLiteral("gbak:closing file, committing, and finishing. 2269184 bytes written")};
    const QString statistics = FileText(QString::fromUtf8(M::StatisticsFile));
    // Forty entries, enough to fill the window. The numbers vary with i: entry 25 gets hour 8 + 2
    // = 10, minute 25 and port 40000 + 175 = 40175.
    QStringList logLines;
    for (int i = 0; i < 40; ++i)
        logLines << QStringLiteral("klrhost\tThu Dec 17 %1:%2:11 2026\n\tINET/inet_error: read errno = 104, client host = "
                                   "127.0.0.1, address = 127.0.0.1/%3, user = root\n\n")
                        .arg(8 + i / 10)
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(40000 + i * 7);
    const QList<TUserInfo> users = {{QStringLiteral("SYSDBA"), QStringLiteral("Sam"), QString(), QStringLiteral("Admin")},
                                    {QStringLiteral("ANNA"), QStringLiteral("Anna"), QStringLiteral("M."), QStringLiteral("Örn")},
                                    {QStringLiteral("BOB"), QStringLiteral("Bob"), QString(), QStringLiteral("O'Neil")}};
    // The maker captures the texts and users above by reference, so it must be taken out again
    // before this function returns. It makes a new service for each request, which is why each
    // window starts at the first line of its script.
    IBSetServiceMaker([&](TIBServiceKind kind) -> TIBCustomService* {
        switch (kind) {
        case TIBServiceKind::Backup: return new TScripted<TIBBackupService>(backupLines);
        case TIBServiceKind::Statistics: return new TScripted<TIBStatisticalService>({statistics});
        case TIBServiceKind::Validation:
            return new TScripted<TIBValidationService>({QStringLiteral("Relation 128 (ITEMS) : 1 ERRORS found"),
                                                        QStringLiteral("Index 1 (RDB$PRIMARY1) : 1 ERRORS found")});
        case TIBServiceKind::Security: return new TScriptedSecurity({}, users);
        case TIBServiceKind::Log: return new TScripted<TIBLogService>({logLines.join(QString())});
        default: return nullptr;
        }
    });
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    // Results are joined with &=, which has no short circuit: a failed picture is remembered and
    // the later scenes still run.
    bool ok = true;
    typename M::Server server;
    server.Alias = QStringLiteral("Local Firebird");
    server.Host = QStringLiteral("127.0.0.1/3050");
    server.UserName = QStringLiteral("SYSDBA");
    // The registration keeps company with the server it is given by address, so the server is
    // declared first and destroyed last.
    typename M::Registration database(&server);
    database.Alias = QStringLiteral("Employee");
    database.SetDBFile(QStringLiteral("/data/employee.fdb"));
    database.UserName = QStringLiteral("SYSDBA");

    if (wanted("backup_run")) {
        typename M::BackupProject p;
        p.SetHostname(server.Host);
        p.SetProtocol(2);
        p.SetDatabase(database.GetDBFile());
        p.AddFile(QStringLiteral("/backup/employee.fbk"), QString());
        std::unique_ptr<typename M::ProcessBackup> w(new typename M::ProcessBackup(nullptr, p));
        // The unique_ptr owns the window; deleting itself on close as well would free it twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(720, 420);
        // The scripted backup runs in here, so the output is in the window before the picture is
        // taken.
        w->DoActivate();
        ok &= snap(w.get(), dir + QStringLiteral("/backup_run.png"));
    }
    if (wanted("restore_options")) {
        // The classifier is a static setting of the frame class and not of one frame: it is in
        // place before the project is attached and stays set after this scene.
        TfrmIBSBackupRestoreFrame::SetProjectClassifier([](TObject* o) {
            return dynamic_cast<TRestoreProject*>(o) ? fmRestore : dynamic_cast<TBackupProject*>(o) ? fmBackup : fmUnknown;
        });
        TRestoreProject p;
        p.SetHostname(server.Host);
        p.SetProtocol(2);
        p.SetUsername(QStringLiteral("SYSDBA"));
        p.SetDatabase(QStringLiteral("/data/employee_restored.fdb"));
        p.AddFile(QStringLiteral("/backup/employee.fbk"));
        p.AddFile(QStringLiteral("/backup/employee_2.fbk"));
        p.AddDBFile(QStringLiteral("/data/employee_restored.gd1"), QString(), QStringLiteral("20000"));
        p.SetPageSize(QStringLiteral("8192"));
        std::unique_ptr<typename M::RestoreOptionsFrame> f(KLR_CreateForm<typename M::RestoreOptionsFrame>());
        f->AttachProject(&p);
        f->EnableGUI();
        f->ShowDetails();
        f->resize(640, 620);
        ok &= snap(f.get(), dir + QStringLiteral("/restore_options.png"));
        // Takes the project off the frame while both are still alive.
        f->AttachProject(nullptr);
    }
    if (wanted("statistics")) {
        std::unique_ptr<typename M::DatabaseStatistics> w(new typename M::DatabaseStatistics(nullptr, &database));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->GetStatistics();
        // The second tab is the one pictured; the text must have been read by GetStatistics before
        // it has anything to show.
        w->pcStatistics->setCurrentIndex(1);
        ok &= snap(w.get(), dir + QStringLiteral("/statistics_analyzed.png"));
    }
    if (wanted("properties")) {
        // The fields are filled by hand instead of through GetProperties, so the dialog needs no
        // connection to a database.
        std::unique_ptr<typename M::DBProperties> d(new typename M::DBProperties(nullptr, &database, nullptr));
        d->edVersion->setText(QStringLiteral("LI-V3.0.11.33637 Firebird 3.0"));
        d->edDatabase->setText(database.GetDBFile());
        d->edPageSize->setText(QStringLiteral("8192"));
        d->edAllocated->setText(QStringLiteral("0"));
        d->sePageBuffers->setValue(2048);
        d->edODS->setText(QStringLiteral("12.0"));
        d->seSweepInterval->setValue(20000);
        d->edSizeInPages->setText(QStringLiteral("277"));
        d->edCharset->setText(QStringLiteral("UTF8"));
        d->cbDialect->setCurrentIndex(2);
        d->chkForcedWrites->setChecked(true);
        ok &= snap(d.get(), dir + QStringLiteral("/properties.png"));
    }
    if (wanted("validation")) {
        std::unique_ptr<typename M::DBValidation> w(new typename M::DBValidation(nullptr, &database));
        w->show();
        // Three steps lead to the report page, where the two scripted error lines are shown.
        for (int i = 0; i < 3; ++i) w->next();
        ok &= snap(w.get(), dir + QStringLiteral("/validation_report.png"));
    }
    if (wanted("users")) {
        std::unique_ptr<typename M::UserManagement> w(new typename M::UserManagement(nullptr, &server));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Activate();
        w->SelectUser(QStringLiteral("ANNA"));
        ok &= snap(w.get(), dir + QStringLiteral("/user_manager.png"));
        std::unique_ptr<typename M::NewUser> d(new typename M::NewUser);
        // users[1] is ANNA, the same user that is selected in the picture before.
        d->Fill(users[1], false);
        ok &= snap(d.get(), dir + QStringLiteral("/user_dialog.png"));
    }
    if (wanted("server_log")) {
        std::unique_ptr<typename M::ServerLog> w(new typename M::ServerLog(nullptr, &server));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Activate();
        ok &= snap(w.get(), dir + QStringLiteral("/server_log.png"));
    }
    // Drops the maker and with it the references to this function's locals.
    IBSetServiceMaker(nullptr);
    return ok;
}

}  // namespace ibgallery
