// What the pane tests share: the shell's panes installed, a main window shown, fake sessions
// (a fake connection with its session) that outlive the main window, navigators on them, and
// editors of any kind on a connection.
#pragma once

#include <memory>
#include <vector>

#include <QtWidgets/QMdiSubWindow>

#include "KlrFakeConnectivity.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "tvSettings.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Session.h"
#include "uMainMdiArea.h"
#include "uShellPanes.h"

namespace panetest {

using klrfake::TFakeConnection;

struct Session {
    explicit Session(TKLR_ConnectionType type = ctFirebird, const QString& name = QString())
        : conn(new TFakeConnection(type)), session(new TKLR_Session(conn)) {
        if (!name.isEmpty()) session->SetSessionName(name);
        conn->SetDatabaseName(QStringLiteral("/data/test.fdb"));
    }
    ~Session() {
        delete session;
        delete conn;
    }
    TFakeConnection* conn;
    TKLR_Session* session;
};

class PaneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteRegistryString(QStringLiteral("EnterpriseManager"), QStringLiteral("EMStartDocked"), QStringLiteral("0"));
        ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<ctFirebird>());
        KLR_InstallShellPanes();
    }
    void TearDown() override {
        KLR_SetCurrentConnection(nullptr);
        KLR_SetCurrentSchema(nullptr);
        ShellTest::TearDown();
        TfrmMain::CreateDescribePane = nullptr;
        TfrmMain::CreateSQLCatalogPane = nullptr;
        TfrmMain::CreateCodeCatalogPane = nullptr;
        TfrmMain::CreateOpenWindowsPane = nullptr;
        sessions.clear();
    }
    TfrmMain* Main() {
        m = MakeMain();
        m->resize(1100, 700);
        ShowActivated(m);
        if (m->frmEnterpriseManager) m->aFileEM->trigger();
        TfrmMain::ProcessMessages();
        return m;
    }
    void SetSetting(const char* name, const QString& value) {
        m->Settings->SettingByName(QLatin1String(name)).SetAsString(value);
    }
    Session& NewSession(TKLR_ConnectionType type = ctFirebird, const QString& name = QString()) {
        sessions.push_back(std::make_unique<Session>(type, name));
        return *sessions.back();
    }
    // A navigator on a session, an MDI child, added to the box as its session starts
    FakeNavigator* Navigator(Session& s, const QString& name) {
        auto* n = new FakeNavigator(m, name);
        n->setWindowTitle(name);
        n->Connection = s.conn;
        n->Options = &options;
        m->AddMDIChild(n);
        m->AddActiveSession(n, name);
        return n;
    }
    // An editor of a kind on a connection, an MDI child
    FakeEditor* Editor(int kind, const QString& title, TKLR_Connection* connection) {
        auto* e = KLR_CreateForm<FakeEditor>(kind, title);
        e->setWindowTitle(title);
        m->AddMDIChild(e);
        e->SetConnection(connection);
        return e;
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) TfrmMain::ProcessMessages();
    }
    std::vector<std::unique_ptr<Session>> sessions;
    TfrmMain* m = nullptr;
    FakeOptions options;
};

}  // namespace panetest
