// The MySQL server registration on the main road: the real main window with the modules of the
// bin folder, the MariaDB test server registered as a MySQL server, its four folders in the
// Enterprise Manager, the test's own database under "Databases" and the two nodes of "Server
// Administration"; the registration is kept by the server project manager's store. The register-
// database wizard's options for a database the server lists, with the server's engines; the copy
// of a damaged registered-database file offered at the start; an unreachable server's message.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWizard>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "KlrMainRoad.h"
#include "KlrTcpRelay.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uEMTreeModel.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

// The registered-database file damaged, its copy from the last save beside it: the start offers
// the copy; Yes reads it and writes nothing, and the next save (the options of a database
// confirmed) first keeps the damaged file aside, then writes the current file from what was read,
// the copy left as it was. First of the program: the module reads the file once it is loaded.
TEST_F(MainRoadTest, ADamagedRegistrationFileOffersItsCopyAndKeepsTheDamagedFileAside) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myregbak_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db);
    const QDir folder(road.Home() + QStringLiteral("/data/EM"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QByteArray damaged("<?xml version=\"1.0\" standalone=\"yes\"?>\n");
    const QByteArray copy(
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATABASES>\n"
        "\t<DATABASE SERVER=\"{0F0E0D0C-0B0A-4009-8807-060504030201}\" DATABASE=\"klrtest_from_copy\" USER=\"someone\" PASSWORD=\"\">\n"
        "\t\t<REGOPTIONS REGOPTION.PRELOADOBJECTS=\"1\">\n\t\t</REGOPTIONS>\n\t</DATABASE>\n</DATABASES>\n");
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    auto read = [&](const QString& name) {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_TRUE(write(QStringLiteral("mydbs27.klr"), damaged));
    ASSERT_TRUE(write(QStringLiteral("mydbs27.bak"), copy));
    road.AnswerMessage(QStringLiteral("mydbs27.bak"), mrYes);
    ASSERT_NE(road.Start(), nullptr);
    const QString said = road.ShownTexts().join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("The copy from the last save, \"%1\", can be read. Use it?").arg(folder.filePath(QStringLiteral("mydbs27.bak")))))
        << qPrintable(said);
    // Nothing written yet
    EXPECT_EQ(read(QStringLiteral("mydbs27.klr")), damaged);
    EXPECT_EQ(read(QStringLiteral("mydbs27.bak")), copy);
    EXPECT_TRUE(folder.entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());

    // A save: the options of a database of the server confirmed
    const QString caption = QStringLiteral("MariaDB copy %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RegisterRoadServer(road, caption), nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QModelIndex node = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
    bool confirmed = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmMySQLDBRegProperties")) return false;
        confirmed = true;
        a.result = mrOk;
        return true;
    });
    QMenu* popup = road.RightClick(em, node);
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Options...")));
    ASSERT_TRUE(road.WaitFor([&] { return confirmed; }));
    const QStringList aside = folder.entryList({QStringLiteral("mydbs27.klr.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << qPrintable(folder.entryList().join(u' '));
    EXPECT_EQ(read(aside.first()), damaged);
    EXPECT_EQ(read(QStringLiteral("mydbs27.bak")), copy);
    const QString saved = QString::fromUtf8(read(QStringLiteral("mydbs27.klr")));
    EXPECT_TRUE(saved.contains(QLatin1String("DATABASE=\"klrtest_from_copy\"")) && saved.contains(QStringLiteral("DATABASE=\"%1\"").arg(db)))
        << qPrintable(saved);
    road.KeepNothing();
}

TEST_F(MainRoadTest, TheMySQLServerShowsItsFoldersDatabasesAndAdministration) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myroad_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);

    // An empty registry made the start offer to register a server
    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(em));
    const QString caption = QStringLiteral("MariaDB test server");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    TKLR_ServerRegistration* s = ServerProjectManager()->CreateNewServerProject(
        klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"),
        ctMySQL, attributes);
    ASSERT_NE(s, nullptr);
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    EXPECT_EQ(TMainRoad::Children(em, server), (QStringList{QStringLiteral("Databases"), QStringLiteral("Backup"),
                                                            QStringLiteral("Server Administration"), QStringLiteral("User Manager")}));
    const QModelIndex databases = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases")});
    ASSERT_TRUE(databases.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, databases));
    const QStringList names = TMainRoad::Children(em, databases);
    EXPECT_EQ(names.count(db), 1) << qPrintable(names.join(QStringLiteral(", ")));
    const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    ASSERT_TRUE(mine.isValid()) << qPrintable(road.NodeMiss());
    road.Click(em, mine);
    const QModelIndex administration = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Server Administration")});
    ASSERT_TRUE(road.Expand(em, administration));
    EXPECT_EQ(TMainRoad::Children(em, administration), (QStringList{QStringLiteral("Processes"), QStringLiteral("Properties & Status")}));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    road.Picture(QStringLiteral("mysql-server"));
    // Kept: the manager finds the registration by its identifier, with its port
    TKLR_ServerRegistration* kept = ServerProjectManager()->ServerByID(s->ID);
    ASSERT_EQ(kept, s);
    EXPECT_EQ(kept->Attributes.Values(QStringLiteral("PORT")), klrtest::Env("KLR_TEST_MYSQL_PORT"));
}

// The program started again with no password kept: the Databases folder asks for the login as it
// opens (not before, while the tree paints it), then lists the server's databases; no refusal of
// the server is shown
TEST_F(MainRoadTest, AfterARestartTheDatabasesFolderAsksForTheLoginThenLists) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_mylogin_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);
    const QString caption = QStringLiteral("MariaDB after restart");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    ASSERT_NE(ServerProjectManager()->CreateNewServerProject(klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"),
                                                             klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), ctMySQL, attributes),
              nullptr);

    ASSERT_NE(road.Restart(), nullptr);
    TMainRoad::TLoginSeen seen;
    road.AnswerLogin(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), &seen);
    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    road.Settle(200);
    EXPECT_EQ(seen.Asked, 0) << "nothing asked while the folders are only shown";
    const QModelIndex databases = TMainRoad::Child(em, server, QStringLiteral("Databases"));
    ASSERT_TRUE(databases.isValid());
    ASSERT_TRUE(road.Expand(em, databases)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    ASSERT_TRUE(road.WaitFor([&] { return TMainRoad::Children(em, databases).contains(db); }, 20000))
        << qPrintable(TMainRoad::Children(em, databases).join(QStringLiteral(", ")) + u'\n' + road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(seen.Asked, 1);
    EXPECT_EQ(seen.UserShown, klrtest::Env("KLR_TEST_MYSQL_USER"));
    EXPECT_EQ(seen.PasswordShown, QString()) << "no password was kept";
    EXPECT_EQ(road.Shown().size(), 1u) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("Access denied")).size(), 0);
    road.Picture(QStringLiteral("mysql-databases-after-restart"));
}

// The same with the login cancelled: the folder shows no databases and nothing more is said; the
// server's "Refresh" asks again and then lists
TEST_F(MainRoadTest, AfterARestartACancelledLoginLeavesTheDatabasesFolderEmptyUntilARefresh) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_mycancel_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);
    const QString caption = QStringLiteral("MariaDB cancelled login");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    ASSERT_NE(ServerProjectManager()->CreateNewServerProject(klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"),
                                                             klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), ctMySQL, attributes),
              nullptr);

    ASSERT_NE(road.Restart(), nullptr);
    TMainRoad::TLoginSeen cancelled;
    road.AnswerLogin(QString(), &cancelled, true);
    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    const QModelIndex databases = TMainRoad::Child(em, server, QStringLiteral("Databases"));
    ASSERT_TRUE(databases.isValid());
    road.Expand(em, databases);
    ASSERT_TRUE(road.WaitFor([&] { return cancelled.Asked > 0; }, 10000));
    road.Settle(300);
    EXPECT_EQ(cancelled.Asked, 1);
    EXPECT_TRUE(TMainRoad::Children(em, databases).isEmpty()) << qPrintable(TMainRoad::Children(em, databases).join(QStringLiteral(", ")));
    EXPECT_EQ(road.Shown().size(), 1u) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));

    TMainRoad::TLoginSeen seen;
    road.AnswerLogin(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), &seen);
    QMenu* popup = road.RightClick(em, server);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Refresh"))) << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
    ASSERT_TRUE(road.WaitFor([&] { return seen.Asked > 0; }, 10000));
    road.Expand(em, databases);
    ASSERT_TRUE(road.WaitFor([&] { return TMainRoad::Children(em, databases).contains(db); }, 20000))
        << qPrintable(TMainRoad::Children(em, databases).join(QStringLiteral(", ")) + u'\n' + road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(seen.Asked, 1);
    EXPECT_EQ(road.Shown().size(), 2u) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
}

// "Register Additional Database..." for a database the server already lists: the options page
// offers the server's own engines (SHOW ENGINES, those it supports) with its default chosen; the
// options entered are kept for the listed database when the user says so (in the module's file,
// no second node)
TEST_F(MainRoadTest, TheRegisterDatabaseWizardOffersTheServersEnginesAndKeepsOptionsOfAListedDatabase) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myregopt_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db);
    QStringList engines;
    QString serverDefault;
    {
        std::unique_ptr<TKLR_Cursor> c(KLR_GetCursor(scratch.admin.get()));
        c->GetSQL().SetText(QStringLiteral("SHOW ENGINES"));
        c->Open();
        for (; !c->GetEof(); c->Next()) {
            const QString support = c->GetFieldAsStringByName(QStringLiteral("Support")).toUpper();
            if (support == QLatin1String("YES") || support == QLatin1String("DEFAULT")) engines << c->GetFieldAsStringByName(QStringLiteral("Engine"));
            if (support == QLatin1String("DEFAULT")) serverDefault = c->GetFieldAsStringByName(QStringLiteral("Engine"));
        }
        c->Close();
    }
    ASSERT_GE(engines.size(), 2);
    ASSERT_FALSE(serverDefault.isEmpty());
    const QString chosen = engines.first() == serverDefault ? engines[1] : engines.first();

    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB options %1").arg(QCoreApplication::applicationPid());
    TKLR_ServerRegistration* registration = klrmytest::RegisterRoadServer(road, caption);
    ASSERT_NE(registration, nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QStringList databases{QStringLiteral("Servers"), caption, QStringLiteral("Databases")};
    ASSERT_TRUE(road.Node(em, QStringList(databases) << db).isValid()) << qPrintable(road.NodeMiss());
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("already available on this server"), mrYes);
    QStringList offered;
    QString offeredCurrent;
    const bool finished = myroad::RegisterAdditionalDatabase(road, em, databases, db, klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), [&](QWizard* w) {
        auto* type = w->findChild<QComboBox*>(QStringLiteral("cbMyTabletype"));
        auto* preload = w->findChild<QAbstractButton*>(QStringLiteral("chkPreload"));
        if (!type || !preload) return;
        for (int i = 0; i < type->count(); ++i) offered << type->itemText(i);
        offeredCurrent = type->currentText();
        type->setCurrentIndex(type->findText(chosen));
        preload->setChecked(true);
    });
    EXPECT_EQ(offered, engines);
    EXPECT_EQ(offeredCurrent, serverDefault);
    EXPECT_TRUE(road.ShownTexts().join('\n').contains(QStringLiteral("Database \"%1\" already available on this server.").arg(db)))
        << qPrintable(road.ShownTexts().join('\n'));
    ASSERT_TRUE(finished) << qPrintable(road.ShownTexts().join('\n'));

    // The listed database took the options, the module's file keeps them, no second node
    TKLR_AvailableDatabaseConnection* listed = nullptr;
    for (TKLR_AvailableDatabaseConnection* d : registration->GetAvailableDatabases())
        if (d->GetName() == db) {
            EXPECT_EQ(listed, nullptr) << "one database of that name";
            listed = d;
        }
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->RegistrationOptions().Values(QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE")), chosen);
    EXPECT_EQ(listed->RegistrationOptions().Values(QStringLiteral("REGOPTION.PRELOADOBJECTS")), QStringLiteral("1"));
    QFile file(road.Home() + QStringLiteral("/data/EM/mydbs27.klr"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype entry = text.indexOf(QStringLiteral("DATABASE=\"%1\"").arg(db));
    ASSERT_GE(entry, 0) << qPrintable(text);
    const QString options = text.mid(entry, text.indexOf(QLatin1String("</DATABASE>"), entry) - entry);
    EXPECT_TRUE(options.contains(QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=\"%1\"").arg(chosen))) << qPrintable(options);
    EXPECT_TRUE(options.contains(QStringLiteral("REGOPTION.PRELOADOBJECTS=\"1\""))) << qPrintable(options);
    EXPECT_EQ(TMainRoad::Children(em, road.Node(em, databases)).count(db), 1);

    // Opened again for it: the chosen engine, not the server's default
    QStringList again;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* dialog = r.kind == KPromptRequest::Dialog ? r.dialog : nullptr;
        if (!dialog || !dialog->inherits("TfrmMySQLDBRegProperties")) return false;
        if (auto* type = dialog->findChild<QComboBox*>(QStringLiteral("cbMyTabletype"))) again << type->currentText();
        a.result = mrCancel;
        return true;
    });
    QMenu* popup = road.RightClick(em, road.Node(em, QStringList(databases) << db));
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Options...")));
    road.WaitFor([&] { return !again.isEmpty(); });
    EXPECT_EQ(again, QStringList{chosen});
    road.KeepNothing();
}


// A server registered on a port where nothing listens: opening its "Properties & Status" tells the
// error by its name and the port it tried
TEST_F(MainRoadTest, AnUnreachableServerIsNamedWithItsPortAndTheErrorsName) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    // A port the system just gave and took back
    int port = 0;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(probe, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB unreachable %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RegisterRoadServer(road, caption, klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"),
                                            QStringLiteral("127.0.0.1"), QString::number(port)),
              nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    road.ClearShown();
    const QModelIndex administration = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Server Administration")});
    ASSERT_TRUE(administration.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, administration));
    road.DoubleClick(em, TMainRoad::Child(em, administration, QStringLiteral("Properties & Status")));
    const QString expected = QStringLiteral("Can't connect to server on '127.0.0.1' port %1 (").arg(port);
    EXPECT_TRUE(road.WaitFor([&] { return road.ShownTexts().join('\n').contains(expected); })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownTexts().join('\n').contains(QLatin1String(": Connection refused)"))) << qPrintable(road.ShownTexts().join('\n'));
    road.KeepNothing();
}

// The MySQL server's "Backup" folder opens the backup projects window without the InterBase
// family's gbak item (nor the "More Tools" button that holds only it)
TEST_F(MainRoadTest, TheMySQLBackupProjectsWindowOffersNoGbakTool) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB backups %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RegisterRoadServer(road, caption), nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QModelIndex backup = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Backup")});
    ASSERT_TRUE(backup.isValid()) << qPrintable(road.NodeMiss());
    road.DoubleClick(em, backup);
    QWidget* w = nullptr;
    ASSERT_TRUE(road.WaitFor([&] { return (w = myroad::MdiWindowOf(road, "TfrmEMBackup")) != nullptr; })) << qPrintable(road.ShownTexts().join('\n'));
    road.Settle(100);
    auto* more = w->findChild<QWidget*>(QStringLiteral("btnMoreTools"));
    EXPECT_TRUE(!more || !more->isVisible()) << "More Tools shown";
    for (QMenu* menu : w->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            EXPECT_FALSE(a->isVisible() && a->text().contains(QLatin1String("gbak"), Qt::CaseInsensitive)) << qPrintable(a->text());
    road.CloseMdiWindow(w);
    road.KeepNothing();
}

// One host registered through the "Register Server" wizard three times: under the run's account,
// under a second account, and under the run's account again on a second port (a relay to the
// same server): three servers in the Enterprise Manager, each listing the test's database and
// connecting it with its own account. A server is told apart by host, port and user; the same
// three again is refused.
TEST_F(MainRoadTest, OneHostRegistersUnderTwoAccountsAndASecondPortAndEachConnects) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString secondUser = klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER");
    if (secondUser.isEmpty()) GTEST_SKIP() << "the test servers have no second account";
    const QString db = QStringLiteral("klrtest_myhosts_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db);
    const QString host = klrtest::Env("KLR_TEST_MYSQL_HOST"), port = klrtest::Env("KLR_TEST_MYSQL_PORT");
    klrtest::KTcpRelay relay(host.toStdString(), port.toInt());
    ASSERT_NE(road.Start(), nullptr);
    const struct {
        QString caption, port, user, password;
    } servers[] = {
        {QStringLiteral("MariaDB as the test user"), port, klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD")},
        {QStringLiteral("MariaDB as the second user"), port, secondUser, klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD")},
        {QStringLiteral("MariaDB on the second port"), QString::number(relay.Port()), klrtest::Env("KLR_TEST_MYSQL_USER"),
         klrtest::Env("KLR_TEST_MYSQL_PASSWORD")},
    };
    // A test login that fails is answered "register anyway"; none should be asked
    road.AnswerMessage(QStringLiteral("register anyway"), mrNo);
    for (const auto& s : servers) {
        road.ClearShown();
        bool frameSeen = false;
        ASSERT_TRUE(myroad::RegisterThroughLoginPage(road, {host, s.port, s.caption, s.user, s.password}, &frameSeen)) << qPrintable(s.caption);
        ASSERT_TRUE(frameSeen);
        ASSERT_TRUE(road.WaitFor([&] { return myroad::Registration(s.caption) != nullptr; }))
            << qPrintable(s.caption) << ": " << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    }
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    for (const auto& s : servers) {
        SCOPED_TRACE(s.caption.toStdString());
        TKLR_ServerRegistration* r = myroad::Registration(s.caption);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->UserName, s.user);
        EXPECT_EQ(r->Attributes.Values(QStringLiteral("PORT")), s.port);
        road.ClearShown();
        road.ShowEnterpriseManager();  // the navigator opened before may share its dock
        ASSERT_NE(klrmytest::ConnectFromEnterpriseManager(road, s.caption, db), nullptr);
        TfrmDatabaseNavigator* mine = nullptr;
        road.WaitFor([&] {
            for (auto* n : road.Main()->findChildren<TfrmDatabaseNavigator*>())
                if (n->GetDatabaseEntry() && n->GetDatabaseEntry()->GetServerRegistration() == r) mine = n;
            return mine != nullptr;
        });
        ASSERT_NE(mine, nullptr) << "no navigator of this server: " << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
        ASSERT_NE(mine->GetConnection(), nullptr);
        EXPECT_EQ(mine->GetConnection()->GetUserName(), s.user);
        EXPECT_EQ(mine->GetConnection()->GetParams().Values(QStringLiteral("PORT")), s.port);
    }
    road.Picture(QStringLiteral("mysql-one-host-three-servers"));
    // The same host, port and user again is one of them
    road.ClearShown();
    road.ShowEnterpriseManager();
    road.AnswerMessage(QStringLiteral("already registered"), mrOk);
    ASSERT_TRUE(myroad::RegisterThroughLoginPage(
        road, {host, port, QStringLiteral("MariaDB once more"), servers[1].user, servers[1].password}));
    road.Settle(50);
    EXPECT_EQ(myroad::Registration(QStringLiteral("MariaDB once more")), nullptr);
    EXPECT_TRUE(road.ShownTexts().join(QLatin1Char('\n')).contains(QStringLiteral("is already registered with alias \"MariaDB as the second user\"")))
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
}
