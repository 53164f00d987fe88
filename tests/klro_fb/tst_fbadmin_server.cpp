// The Firebird administration windows on the Firebird 3 test server, on a scratch database whose
// name holds a blank and "ü": a backup to two files restored to a new database of 16384-byte
// pages, the statistics grids with every column filled, and the server's users added, modified
// without and with a new password, and deleted; a "Classic" server refuses every change before
// anything is sent.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "FBRegistrationSupport.h"
#include "KlrIBFamilyRegistrationServer.h"
#include "fFBDatabaseStatistics.h"
#include "fFBProcessBackup.h"
#include "fFBServerWindows.h"
#include "uBackupProject.h"
#include "uFBUser.h"
#include "uIBManagement.h"
#include "uRestoreProject.h"

KLR_FB_TEST_PROGRAM();

using namespace fbreg;
using klrtest::Env;

namespace {

struct TFBAdminModule : TFBModule {
    using User = TFBUser;
    static constexpr const char* ScratchPrefix = "fbadm";
};

class FBAdminServer : public klrtest::TFamilyRegistrationServerTest<TFBAdminModule> {
protected:
    void SetUp() override {
        TFamilyRegistrationServerTest::SetUp();
        if (IsSkipped()) return;
        prompter.SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            return a;
        });
    }
    void TearDown() override {
        for (const QString& f : m_files) QFile::remove(f);
        TFamilyRegistrationServerTest::TearDown();
    }
    // A file in the server's folder whose name holds a blank and "ü"
    QString File(const QString& tag, const char* ext = "fdb") {
        const QString f = QDir(Env("KLR_TEST_FB_DBDIR"))
                              .filePath(QStringLiteral("fbadm %1 ü %2.%3").arg(QCoreApplication::applicationPid()).arg(tag, QLatin1String(ext)));
        QFile::remove(f);
        m_files << f;
        return f;
    }
    // A scratch database with table T of `rows` rows and an index, disconnected
    QString ScratchDb(const QString& tag, int rows) {
        const QString file = File(tag);
        auto c = klrfbtest::NewServerConnection(ctFirebird, file);
        klrfbtest::CreateDatabaseAndConnect(c.get(), file);
        m_drop << file;
        klrfbtest::Execute(c.get(), QStringLiteral("create table T (ID integer not null primary key, S varchar(200))"));
        klrfbtest::Execute(c.get(), QStringLiteral("create index T_S on T (S)"));
        klrfbtest::Execute(c.get(), QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                                   "insert into T values (:i, lpad(:i, 150, 'y')); i = i + 1; end end")
                                        .arg(rows));
        c->Disconnect();
        return file;
    }
    klrfb::TDatabaseRegistration* Registered(TFBServerRegistration* s, const QString& file) {
        klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Scratch ü"), file);
        d->UserName = Env("KLR_TEST_FB_USER");
        d->Password = Env("KLR_TEST_FB_PASSWORD");
        return d;
    }
    QStringList Asked() const {
        QStringList r;
        for (const auto& a : prompter.Requests()) r << a.text;
        return r;
    }
    QString Run(TfrmIBProcessBackup* w) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->DoActivate();
        return w->memOutput->toPlainText();
    }
    QStringList m_files;
};

}  // namespace

TEST_F(FBAdminServer, BackupToTwoFilesRestoresToANewDatabaseOfLargestPages) {
    const QString db = ScratchDb(QStringLiteral("bk"), 2000);
    const QString f1 = File(QStringLiteral("bk1"), "fbk"), f2 = File(QStringLiteral("bk2"), "fbk");
    TFbBackupProject backup;
    backup.SetHostname(klrfbtest::ServerName());
    backup.SetProtocol(2);
    backup.SetUsername(Env("KLR_TEST_FB_USER"));
    backup.SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    backup.SetDatabase(db);
    backup.AddFile(f1, QStringLiteral("64K"));
    backup.AddFile(f2, QString());
    std::unique_ptr<TfrmFBProcessBackup> w(new TfrmFBProcessBackup(nullptr, backup));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmFBProcessBackup"));
    const QString out = Run(w.get());
    EXPECT_FALSE(out.contains(QStringLiteral("ERROR: "))) << out.toStdString();
    EXPECT_EQ(Asked().filter(QStringLiteral("Backup finished.")).size(), 1) << Asked().join(u'|').toStdString();
    EXPECT_GT(QFileInfo(f1).size(), 0);
    EXPECT_LE(QFileInfo(f1).size(), 65536);
    EXPECT_GT(QFileInfo(f2).size(), 0);

    const QString restored = File(QStringLiteral("rs"));
    m_drop << restored;
    TRestoreProject restore;
    restore.SetHostname(klrfbtest::ServerName());
    restore.SetProtocol(2);
    restore.SetUsername(Env("KLR_TEST_FB_USER"));
    restore.SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    restore.SetDatabase(restored);
    restore.SetPageSize(QStringLiteral("16384"));
    restore.AddFile(f1);
    restore.AddFile(f2);
    std::unique_ptr<TfrmFBProcessBackup> r(new TfrmFBProcessBackup(nullptr, restore));
    const QString rout = Run(r.get());
    EXPECT_FALSE(rout.contains(QStringLiteral("ERROR: "))) << rout.toStdString();
    EXPECT_EQ(Asked().filter(QStringLiteral("Restore finished.")).size(), 1);
    auto c = klrfbtest::NewServerConnection(ctFirebird, restored);
    c->Connect();
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select count(*) from T")), QStringList(QStringLiteral("2000")));
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$page_size from mon$database")),
              QStringList(QStringLiteral("16384")));
}

TEST_F(FBAdminServer, StatisticsFillEveryColumnOfBothGrids) {
    const QString db = ScratchDb(QStringLiteral("st"), 500);
    TFBServerRegistration* s = TestServer();
    s->Password = Env("KLR_TEST_FB_PASSWORD");
    klrfb::TDatabaseRegistration* d = Registered(s, db);
    std::unique_ptr<TfrmFBDatabaseStatistics> w(new TfrmFBDatabaseStatistics(nullptr, d));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(),
              QStringLiteral("Database Statistics - \"Scratch ü\" (%1:%2)").arg(d->GetHost(), db));
    w->GetStatistics();
    int row = -1;
    for (int i = 0; i < w->grdTables->rowCount(); ++i)
        if (w->grdTables->item(i, 0) && w->grdTables->item(i, 0)->text() == QLatin1String("T")) row = i;
    ASSERT_GE(row, 0) << w->memText->toPlainText().toStdString();
    for (int col = 0; col < w->grdTables->columnCount(); ++col)
        EXPECT_FALSE(w->grdTables->item(row, col)->text().trimmed().isEmpty()) << "table column " << col;
    w->ShowIndicesOfRow(row + 1);
    ASSERT_EQ(w->grdIndices->rowCount(), 2) << "the primary key's index and T_S";
    for (int r = 0; r < w->grdIndices->rowCount(); ++r)
        for (int col = 0; col < w->grdIndices->columnCount(); ++col)
            EXPECT_FALSE(w->grdIndices->item(r, col)->text().trimmed().isEmpty()) << "index row " << r << " column " << col;
}

TEST_F(FBAdminServer, UsersAddModifyKeepOrChangeThePasswordAndDelete) {
    const QString name = QStringLiteral("KLRFBADM_%1").arg(QCoreApplication::applicationPid());
    auto login = [](const QString& user, const QString& password) {
        TIBServiceLogin l;
        l.ServerName = klrfbtest::ServerName();
        l.UserName = user;
        l.Password = password;
        return l;
    };
    struct TDrop {
        TIBServiceLogin admin;
        QString name;
        ~TDrop() {
            try {
                TIBSecurityService s;
                IBPrepareService(s, admin);
                s.Attach();
                s.SetUserName(name);
                s.DeleteUser();
                IBWaitWhileRunning(s, 10);
            } catch (const Exception&) {
            }
        }
    } drop{login(Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")), name};
    auto canLogIn = [&](const QString& user, const QString& password) {
        TIBServerProperties p;
        IBPrepareService(p, login(user, password));
        try {
            p.Attach();
            p.FetchVersionInfo();
            return true;
        } catch (const Exception&) {
            return false;
        }
    };
    TFBServerRegistration* s = TestServer();
    s->Password = Env("KLR_TEST_FB_PASSWORD");
    std::unique_ptr<TfrmFBUserManagement> w(new TfrmFBUserManagement(nullptr, s));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("User Manager [Test server]"));
    w->Activate();
    auto answer = [this](const QString& user, const QString& password) {
        prompter.SetHandler([user, password](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            if (r.kind == KPromptRequest::Dialog) {
                a.result = mrCancel;
                if (auto* dlg = qobject_cast<TfrmFBNewUser*>(r.dialog)) {
                    if (!dlg->edUserName->isReadOnly()) dlg->edUserName->setText(user);
                    dlg->edPassword->setText(password);
                    dlg->edConfirm->setText(password);
                    dlg->edFirstName->setText(QStringLiteral("Zoë"));
                    if (dlg->CheckAndAccept()) a.result = mrOk;
                }
            }
            return a;
        });
    };
    answer(name, QStringLiteral("Pw-1"));
    w->NewUser();
    EXPECT_TRUE(canLogIn(name, QStringLiteral("Pw-1"))) << Asked().join(u'|').toStdString();
    w->SelectUser(name);
    ASSERT_EQ(w->SelectedUser(), name);
    EXPECT_NE(dynamic_cast<TFBUser*>(s->GetServerUsers()->ByName(name, QString(), false)), nullptr) << "the module's user class";
    answer(QString(), cIBPasswordPlaceholder);
    w->EditUser();
    EXPECT_TRUE(canLogIn(name, QStringLiteral("Pw-1"))) << "the mark keeps the password";
    answer(QString(), QStringLiteral("Pw-2"));
    w->EditUser();
    EXPECT_TRUE(canLogIn(name, QStringLiteral("Pw-2")));
    EXPECT_FALSE(canLogIn(name, QStringLiteral("Pw-1")));
    w->SelectUser(name);
    prompter.SetHandler(nullptr);
    prompter.Push(mrYes);
    w->DeleteUser();
    EXPECT_FALSE(canLogIn(name, QStringLiteral("Pw-2")));
    for (int i = 0; i < w->lvUsers->topLevelItemCount(); ++i) EXPECT_NE(w->lvUsers->topLevelItem(i)->text(0), name);

    // A "Classic" server: every change is refused before the server is asked
    s->Attributes.SetValue(QStringLiteral("ARCHITECTURE"), QStringLiteral("CLASSIC"));
    w->SelectUser(QStringLiteral("SYSDBA"));
    const QString refusal = QStringLiteral("Cannot add/delete/modify users when using the \"Classic\" server architecture.");
    for (auto action : {&TfrmIBUserManagement::NewUser, &TfrmIBUserManagement::EditUser, &TfrmIBUserManagement::DeleteUser}) {
        prompter.Clear();
        EXPECT_EQ(klrtest::RaisedBy([&] { (w.get()->*action)(); }), refusal);
        EXPECT_EQ(prompter.Count(), 0) << "no dialog, no question";
    }
}
