// What the service window tests of the InterBase family share: recording stand-ins for the
// service components, installed through the family's service maker, each playing a script
// (output lines or chunks, a failure after some of them, an attach or start error, how long it
// keeps running) and recording every call with the settings it was given; and a fixture over a
// module's registration test (TAdminTestT) with a language factory, a settings store and a
// scripted prompter.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <QtWidgets/QLineEdit>

#include "KlrIBFamilyRegistrationSupport.h"
#include "fIBNewUser.h"
#include "fIBSBackupRestoreFrame.h"
#include "uBackupProject.h"
#include "uRestoreProject.h"
#include "KPrompter.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFormRegistry.h"
#include "uIBManagement.h"
#include "uSettings.h"

namespace ibservices {

// What one kind of service does
struct TScript {
    QStringList Output;      // lines (or chunks) handed out, a timed-out read between two
    bool Endless = false;    // after Output, "line N" until cancelled
    int FailAfter = -1;      // raise FailText after this many outputs (-1: never)
    QString FailText = QStringLiteral("Error reading data from the connection.");
    QString AttachError;     // raised by Attach
    QString StartError;      // raised by ServiceStart and by the actions
    int RunningPolls = 0;    // GetIsServiceRunning answers true this often
    QString RunningError;    // then raises this instead of answering false
    QList<TUserInfo> Users;  // DisplayUsers
};

// What a service was given when it started (or when an action ran)
struct TStart {
    TIBServiceKind Kind;
    QString Call;  // "start", "SetReadOnly(1)", "AddUser", ...
    QString Server;
    int Protocol = -1;
    bool LoginPrompt = false;
    QStringList Params;
    QString Database;
    int Options = 0;
    QStringList BackupFiles, DatabaseFiles;
    int PageSize = 0;
    bool Verbose = false;
    QString User;
    QByteArray Block;  // the action block the real component would send
};

struct TLog {
    std::map<TIBServiceKind, TScript> Scripts;
    std::vector<TStart> Starts;
    QStringList Calls;  // "Backup.Attach", "Backup.Detach", "Backup.Cancel", ...
    int Made = 0;
    QString Text() const { return Calls.join(u' '); }
};

inline const char* KindName(TIBServiceKind k) {
    switch (k) {
    case TIBServiceKind::Backup: return "Backup";
    case TIBServiceKind::Restore: return "Restore";
    case TIBServiceKind::Validation: return "Validation";
    case TIBServiceKind::Statistics: return "Statistics";
    case TIBServiceKind::Config: return "Config";
    case TIBServiceKind::Security: return "Security";
    default: return "Log";
    }
}

template <class Base>
class TFake : public Base {
public:
    TFake(TLog& log, TIBServiceKind kind) : m_log(log), m_kind(kind) {}
    ~TFake() override { this->m_handle = 0; }

    TScript& Script() { return m_log.Scripts[m_kind]; }
    void Note(const QString& what) { m_log.Calls << QString::fromLatin1(KindName(m_kind)) + u'.' + what; }

    void Attach() override {
        Note(QStringLiteral("Attach"));
        if (this->GetActive()) return;
        if (!Script().AttachError.isEmpty()) throw EIBError(Script().AttachError);
        this->m_handle = 1;
    }
    void Detach() override {
        if (this->m_handle) Note(QStringLiteral("Detach"));
        this->m_handle = 0;
    }
    void ServiceStart() override {
        Record(QStringLiteral("start"));
        if (!Script().StartError.isEmpty()) throw EIBError(Script().StartError);
        m_next = 0;
        m_polls = 0;
        this->m_eof = false;
    }
    bool GetIsServiceRunning() override {
        if (this->m_eof) return false;
        if (m_polls++ < Script().RunningPolls) return true;
        this->m_eof = true;
        if (!Script().RunningError.isEmpty()) throw EIBError(Script().RunningError);
        return false;
    }
    QString GetNextLine() override { return Next(); }
    QString GetNextChunk() override { return Next(); }
    void CancelServerWork(int) override {
        Note(QStringLiteral("Cancel"));
        this->m_eof = true;
        Detach();
    }

protected:
    void Record(const QString& call) {
        m_polls = 0;  // each start or action runs for RunningPolls polls
        TStart s;
        s.Kind = m_kind;
        s.Call = call;
        s.Server = this->GetServerName();
        s.Protocol = this->GetProtocol();
        s.LoginPrompt = this->GetLoginPrompt();
        s.Params = this->Params().Lines();
        if constexpr (std::is_base_of_v<TIBDatabaseService, Base>) s.Database = this->GetDatabaseName();
        if constexpr (requires(Base b) { b.GetOptions(); }) s.Options = this->GetOptions();
        if constexpr (std::is_same_v<Base, TIBBackupService>) {
            s.BackupFiles = this->BackupFile().Lines();
            s.Verbose = this->GetVerbose();
        }
        if constexpr (std::is_same_v<Base, TIBRestoreService>) {
            s.BackupFiles = this->BackupFile().Lines();
            s.DatabaseFiles = this->DatabaseName().Lines();
            s.PageSize = this->GetPageSize();
            s.Verbose = this->GetVerbose();
        }
        if constexpr (std::is_same_v<Base, TIBSecurityService>) s.User = this->GetUserName();
        try {
            s.Block = this->ServiceStartBlock();
        } catch (const Exception&) {
        }
        m_log.Starts.push_back(s);
        Note(call);
    }

private:
    QString Next() {
        if (this->m_eof) return QString();
        // Every other read times out, as the real one does while the server works
        if ((m_reads++ % 2) == 1) return QString();
        const TScript& s = Script();
        if (s.FailAfter >= 0 && m_next >= s.FailAfter) {
            this->m_eof = true;
            throw EIBError(s.FailText);
        }
        if (m_next < s.Output.size()) return s.Output[m_next++];
        if (s.Endless) return QStringLiteral("line %1").arg(m_next++);
        this->m_eof = true;
        return QString();
    }

    TLog& m_log;
    TIBServiceKind m_kind;
    int m_next = 0;
    int m_reads = 0;
    int m_polls = 0;
};

class TFakeConfig : public TFake<TIBConfigService> {
public:
    using TFake::TFake;
    void SetPageBuffers(int v) override { Action(QStringLiteral("SetPageBuffers(%1)").arg(v)); }
    void SetDBSqlDialect(int v) override { Action(QStringLiteral("SetDBSqlDialect(%1)").arg(v)); }
    void SetSweepInterval(int v) override { Action(QStringLiteral("SetSweepInterval(%1)").arg(v)); }
    void SetAsyncMode(bool v) override { Action(QStringLiteral("SetAsyncMode(%1)").arg(int(v))); }
    void SetReadOnly(bool v) override { Action(QStringLiteral("SetReadOnly(%1)").arg(int(v))); }
    void ShutdownDatabase(int mode, int seconds, int target = 0) override {
        if (target == 0) Action(QStringLiteral("ShutdownDatabase(%1,%2)").arg(mode).arg(seconds));
        else Action(QStringLiteral("ShutdownDatabase(%1,%2,%3)").arg(mode).arg(seconds).arg(target));
    }
    void BringDatabaseOnline() override { Action(QStringLiteral("BringDatabaseOnline")); }

private:
    void Action(const QString& call) {
        if (!GetActive()) throw EIBError(QStringLiteral("The service is not attached to a server."));
        Record(call);
        if (!Script().StartError.isEmpty()) throw EIBError(Script().StartError);
        m_eof = false;
    }
};

class TFakeSecurity : public TFake<TIBSecurityService> {
public:
    using TFake::TFake;
    void AddUser() override { Action(QStringLiteral("AddUser")); }
    void ModifyUser() override { Action(QStringLiteral("ModifyUser")); }
    void DeleteUser() override { Action(QStringLiteral("DeleteUser")); }
    void DisplayUsers() override {
        Note(QStringLiteral("DisplayUsers"));
        m_users = Script().Users;
    }
    int GetUserInfoCount() const override { return int(m_users.size()); }
    const TUserInfo& GetUserInfo(int i) const override { return m_users[i]; }

private:
    void Action(const QString& call) {
        if (!GetActive()) throw EIBError(QStringLiteral("The service is not attached to a server."));
        Record(call);
        if (!Script().StartError.isEmpty()) throw EIBError(Script().StartError);
        m_eof = false;
    }
    QList<TUserInfo> m_users;
};

// Installs the stand-ins for the test's life
class TFakeServices {
public:
    TFakeServices() {
        m_old = IBSetServiceMaker([this](TIBServiceKind kind) -> TIBCustomService* {
            ++Log.Made;
            switch (kind) {
            case TIBServiceKind::Backup: return new TFake<TIBBackupService>(Log, kind);
            case TIBServiceKind::Restore: return new TFake<TIBRestoreService>(Log, kind);
            case TIBServiceKind::Validation: return new TFake<TIBValidationService>(Log, kind);
            case TIBServiceKind::Statistics: return new TFake<TIBStatisticalService>(Log, kind);
            case TIBServiceKind::Config: return new TFakeConfig(Log, kind);
            case TIBServiceKind::Security: return new TFakeSecurity(Log, kind);
            default: return new TFake<TIBLogService>(Log, kind);
            }
        });
    }
    ~TFakeServices() { IBSetServiceMaker(std::move(m_old)); }
    TScript& operator[](TIBServiceKind kind) { return Log.Scripts[kind]; }
    TLog Log;

private:
    TIBServiceMaker m_old;
};

// Lets the event loop run until the condition holds or the time is up
template <class F>
bool WaitFor(F condition, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The last start (or action) of the given call
inline const TStart* LastStart(const TLog& log, const QString& call = QStringLiteral("start")) {
    for (auto it = log.Starts.rbegin(); it != log.Starts.rend(); ++it)
        if (it->Call == call) return &*it;
    return nullptr;
}

// Lets the backup and restore pages tell the two kinds of project apart, as the framework's
// windows do
inline void ClassifyServiceProjects() {
    TfrmIBSBackupRestoreFrame::SetProjectClassifier([](TObject* o) {
        if (dynamic_cast<TBackupProject*>(o)) return fmBackup;
        if (dynamic_cast<TRestoreProject*>(o)) return fmRestore;
        return fmUnknown;
    });
}

// Answers the user dialog of any module (a TfrmIBNewUser): fills name (when it may change),
// password, first and last name and presses OK; other questions take their default
inline void AnswerUserDialog(KScriptedPrompter& prompter, const QString& name, const QString& password,
                             const QString& first = QStringLiteral("Anna"), const QString& last = QStringLiteral("Örn")) {
    prompter.SetHandler([name, password, first, last](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        if (r.kind == KPromptRequest::Dialog) {
            a.result = mrCancel;
            if (auto* d = qobject_cast<TfrmIBNewUser*>(r.dialog)) {
                if (!d->edUserName->isReadOnly()) d->edUserName->setText(name);
                d->edPassword->setText(password);
                d->edConfirm->setText(password);
                d->edFirstName->setText(first);
                d->edLastName->setText(last);
                if (d->CheckAndAccept()) a.result = mrOk;
            }
        }
        return a;
    });
}

// A module's registration test (`Reg`) with the widget tests' language, settings and prompter
template <class Reg>
class TAdminTestT : public Reg {
protected:
    void SetUp() override {
        Reg::SetUp();
        registry = KRegistryStore::InMemory();
        KLR_SetFormRegistryStore(registry);
        settings = std::make_unique<TtvSettings>();
        settings->SetRegistryStore(registry);
        settings->Declare({SettingKey("Root", 0, 1), SettingValue("OnlyWarnIfNoMessages", 1, 2, "0")});
        SetSettings(settings.get());
        language = std::make_unique<TtvLanguageFactory>();
        language->SetLanguages({QStringLiteral("EN=eng.lng ")});
        language->SetCurrentLanguage(QStringLiteral("EN"));
        language->SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) {
            s.reset(new QBuffer);
        });
    }
    void TearDown() override {
        language.reset();
        SetSettings(nullptr);
        settings.reset();
        KLR_SetFormRegistryStore(nullptr);
        Reg::TearDown();
    }
    // The texts the prompter was asked, in order
    QStringList Asked() const {
        QStringList r;
        for (const auto& a : prompter.Requests()) r << a.text;
        return r;
    }

    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvSettings> settings;
    std::unique_ptr<TtvLanguageFactory> language;
    KScriptedPrompter prompter;
};

}  // namespace ibservices
