// Puts the MySQL maintenance windows on the display it is started on, over a replayed server, and
// saves each as a PNG in the folder given as the first argument. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klro_mysql_maintenance_gallery /tmp/my_maintenance_gallery
// Scenes: the check window after a check with one table in error, the analysis window, the
// backup window after a finished run of an old server. The analysis window reads the MariaDB test
// server when build/test-servers.env (or KLR_TEST_ENV_FILE) names it, on a database of its own;
// without it, it is taken on the replayed server after a line. The other two stay replayed: a
// table marked as crashed is not made on a shared server, and the old server's BACKUP TABLE run
// is what the backup scene shows.
#include <QtCore/QDir>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <memory>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "MyReplayedCatalogue.h"
#include "fMySQLManTableAnalysis.h"
#include "fMySQLManTableCheck.h"
#include "fMySQLProcessBackup.h"
#include "uBackupProject.h"
#include "uFormRegistry.h"
#include "uMySQLServerRegistration.h"
#include "uServerProjectManager.h"

namespace {

const char* const kCatalogue =
    "> show table status\n"
    "columns: Name string(64), Engine string(64), Row_format string(10), Create_options string(255), Collation string(64)\n"
    "row: 'orders', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
    "row: 'a b', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
    "row: 'items', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
    "> show index from orders\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
    "> show index from `a b`\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
    "> show index from items\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
    "> CHECK TABLE `a b`  MEDIUM\ncolumns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
    "row: 'shop.a b', 'check', 'error', 'Table ''a b'' is marked as crashed and should be repaired'\n"
    "> CHECK TABLE items  MEDIUM\ncolumns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
    "row: 'shop.items', 'check', 'status', 'OK'\n"
    "> CHECK TABLE orders  MEDIUM\ncolumns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
    "row: 'shop.orders', 'check', 'status', 'OK'\n"
    "> ANALYZE TABLE `a b`\ncolumns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
    "row: 'shop.a b', 'analyze', 'status', 'Table is already up to date'\n"
    "> ANALYZE TABLE orders\ncolumns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
    "row: 'shop.orders', 'analyze', 'status', 'OK'\n";

void Save(QWidget* w, const QString& folder, const char* name) {
    w->show();
    w->raise();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const QString file = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    std::printf("%s: %s\n", name, w->grab().save(file) ? qPrintable(file) : "not saved");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("my_maintenance_gallery"));
    QDir().mkpath(folder);
    KLR_SetFormRegistryStore(KRegistryStore::InMemory());
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    KScriptedPrompter prompter;
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.kind == KPromptRequest::Confirmation ? int(mrYes) : int(mrOk);
        return a;
    });
    if (klrtest::ServerAvailable(klrtest::Server::MariaDB)) {
        // (before any replayed server: a replay stays in the connection's place once installed)
        // The analysis window on a database of the gallery's own: two MyISAM tables (one with a
        // name that needs quotes) and an InnoDB one, which the window leaves out
        try {
            KMySQLRoadDatabase database(QStringLiteral("klrtest_myan_%1").arg(QCoreApplication::applicationPid()));
            database.Run({"CREATE TABLE `a b` (id INT PRIMARY KEY, t VARCHAR(20)) ENGINE=MyISAM",
                          "CREATE TABLE orders (id INT PRIMARY KEY, t VARCHAR(200)) ENGINE=MyISAM",
                          "CREATE TABLE items (id INT PRIMARY KEY) ENGINE=InnoDB", "INSERT INTO `a b` VALUES (1, 'it''s'), (2, 'Zürich')",
                          "INSERT INTO orders VALUES (1, 'x'), (2, 'y'), (3, 'z')"});
            std::unique_ptr<TKLR_Connection> connection = klrmytest::NewServerConnection(database.Name);
            connection->Connect();
            std::unique_ptr<TMySQLSchema, FreeReplayedSchema> schema(new TMySQLSchema);
            schema->SetConnection(connection.get());
            std::unique_ptr<TfrmMySQLManTableAnalysis> analysis(new TfrmMySQLManTableAnalysis(nullptr, schema.get(), connection.get()));
            analysis->setAttribute(Qt::WA_DeleteOnClose, false);
            analysis->resize(620, 220);
            Save(analysis.get(), folder, "analysis");
            analysis.reset();
            schema.reset();
        } catch (const std::exception& e) {
            std::printf("analysis: not taken: %s\n", e.what());
        }
    }
    {
        ReplayedCatalogue server(QStringLiteral("5.0.45"), QString::fromUtf8(kCatalogue));
        std::unique_ptr<TfrmMySQLManTableCheck> check(new TfrmMySQLManTableCheck(nullptr, server.schema.get(), server.connection.get()));
        check->setAttribute(Qt::WA_DeleteOnClose, false);
        check->resize(620, 260);
        check->CheckTables();
        check->treeTables->clearSelection();
        Save(check.get(), folder, "check_red_row");
        if (!klrtest::ServerAvailable(klrtest::Server::MariaDB)) {
            std::printf("analysis: the MariaDB test server is not up (no build/test-servers.env); taken on the replayed server\n");
            std::unique_ptr<TfrmMySQLManTableAnalysis> analysis(
                new TfrmMySQLManTableAnalysis(nullptr, server.schema.get(), server.connection.get()));
            analysis->setAttribute(Qt::WA_DeleteOnClose, false);
            analysis->resize(620, 220);
            Save(analysis.get(), folder, "analysis");
        }
    }
    {
        TServerProjectManager manager(KRegistryStore::InMemory());
        auto replay = klrreplay::KReplay::Install(ctMySQL);
        replay->SetServerVersion(QStringLiteral("5.0.45"));
        replay->LoadText(QStringLiteral("strict: off\n> SHOW DATABASES\ncolumns: Database string(64)\nrow: 'shop'\n"
                                        "> BACKUP TABLE `a b`, `orders` TO '/srv/backup'\n"
                                        "columns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
                                        "row: 'shop.a b', 'backup', 'status', 'OK'\nrow: 'shop.orders', 'backup', 'status', 'OK'\n"));
        KStringList attributes;
        attributes.SetValue(QStringLiteral("PORT"), QStringLiteral("3306"));
        TKLR_ServerRegistration* s = manager.CreateNewServerProject(QStringLiteral("dbhost"), QStringLiteral("db host"), QStringLiteral("root"),
                                                                    QStringLiteral("replayed"), ctMySQL, attributes);
        TMySQLBackupProject project;
        project.SetServerID(s->ID);
        project.SetDatabase(QStringLiteral("shop"));
        project.SetBackupFolder(QStringLiteral("\\srv\\backup"));
        project.SetTables({QStringLiteral("orders"), QStringLiteral("a b")});
        std::unique_ptr<TfrmMySQLProcessBackup> backup(new TfrmMySQLProcessBackup(nullptr, project));
        backup->setAttribute(Qt::WA_DeleteOnClose, false);
        backup->resize(900, 420);
        backup->DoActivate();
        Save(backup.get(), folder, "backup_finished");
    }
    SetSecretStore(nullptr);
    KLR_SetFormRegistryStore(nullptr);
    return 0;
}
