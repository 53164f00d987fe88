// Puts the MySQL module's windows on the display it is started on and saves what the screen
// shows of each as a PNG in the folder given as the first argument; a second argument picks one
// scene by name. The scenes that read a server (processes, properties) read the MariaDB test
// server when build/test-servers.env (or KLR_TEST_ENV_FILE) names it, with a database and a second
// connection of the gallery's own; without it they say so in a line and are taken on a replayed
// server with results recorded on the servers here. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/klro_mysql_gallery /tmp/mysql_gallery [scene]
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <cstdio>
#include <functional>
#include <memory>

#include "KGuardedApplication.h"
#include "KSecretStore.h"
#include "KlrGallerySupport.h"
#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "MyMonitorRecordings.h"
#include "MySQLRoadDatabase.h"
#include "dmMySchemaPrint.h"
#include "fMySQLManServerProcesses.h"
#include "fMySQLManServerProcessesFrame.h"
#include "fMySQLManServerProperties.h"
#include "uKLR_GUI.h"
#include "uKLR_Connection.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uMainImages.h"
#include "uModuleManager.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLSchema.h"
#include "uMySQLSortedTree.h"
#include "uMySQLServerRegistration.h"
#include "uMySQLColumn.h"
#include "uMySQLIndex.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLTable.h"
#include "uMySQLTrigger.h"
#include "uMySQLView.h"
#include "uPrinting.h"
#include "uReport.h"
#include "uReportEngine.h"

namespace {

using klrgallery::Snap;

// The threads of a busy shop server
mymonitor::ResultSet Threads() {
    // The values run as in SHOW FULL PROCESSLIST: id, user, host, database, command, seconds,
    // state, statement; nullptr stands where a thread has no database or no statement. The order
    // of the rows counts, because the replayed scenes choose by position: the first row in the
    // full list, the third host in the list by workstation. Two rows share buero-nord and two
    // webfarm-2, under different ports.
    return mymonitor::ProcessList({
        {1041, "kasse", "buero-nord:50112", "shop", "Query", "2", "Sending data",
         "select a.ARTIKEL_NR, a.BEZEICHNUNG, p.PREIS\nfrom ARTIKEL a join PREIS p on p.ARTIKEL_NR = a.ARTIKEL_NR\n"
         "where p.GUELTIG_AB <= current_date"},
        {1042, "kasse", "buero-nord:50113", "shop", "Sleep", "41", "", nullptr},
        {1050, "jörg", "lager-pc", "lager", "Query", "0", "Updating", "update LAGER set MENGE = MENGE - 1 where ARTIKEL_NR = 4711"},
        {1063, "web", "webfarm-2:40018", "shop", "Query", "7", "Creating sort index",
         "select * from BESTELLUNG order by DATUM desc limit 50"},
        {1064, "web", "webfarm-2:40022", nullptr, "Sleep", "300", "", nullptr},
        {1071, "backup", "nas", nullptr, "Binlog Dump", "86011", "Master has sent all binlog to slave", nullptr},
        {1077, "root", "localhost", "mysql", "Query", "0", "starting", "show full processlist"},
    });
}

// The first page of the relations report of a small shop schema made in memory (a table with
// an unsigned auto-increment key, an index and a trigger; a table with a name that needs quotes;
// a view), painted at 100 dots per inch
bool RelationsReport(const QString& file) {
    // Declared before everything else here, so the schema is released last, after the tables,
    // view, index and trigger that were given its pointer.
    std::unique_ptr<TMySQLSchema, void (*)(TObject*)> schema(new TMySQLSchema, FreeObject);
    // The schema gets no connection, so its version is set by hand.
    schema->Version = klrmy::v51x;
    schema->SetName(QStringLiteral("shop"));
    std::vector<std::unique_ptr<TObject, void (*)(TObject*)>> owned;
    // Builds a table with its columns and, where a column is marked as key, its primary key. The
    // caller gets a plain pointer and has to release it with FreeObject, as the end of this
    // function does.
    auto table = [&](const QString& name, std::initializer_list<std::tuple<const char*, const char*, bool, bool>> columns) {
        auto* t = new TMySQLTable;
        // Loading and Loaded enclose the whole set-up. The three getters are called for their
        // effect alone, their results being dropped, and before the table knows its schema.
        t->Loading();
        t->GetColumns();
        t->GetIndices();
        t->GetTriggers();
        t->SetSchema(schema.get());
        t->SetName(name);
        t->SetMyTableType(ttInnoDB);
        KStringList keys;
        // The two flags are key and auto-increment: {"id", "int(10) unsigned", true, true} becomes
        // an auto-increment primary key column, while {"note", "varchar(200)", false, false} is a
        // plain one.
        for (const auto& [column, type, key, autoInc] : columns) {
            auto* c = new TMySQLColumn;
            c->Loading();
            c->SetRelation(t);
            c->SetName(QString::fromUtf8(column));
            c->ParseTypeText(QString::fromUtf8(type));
            c->SetPrimaryKey(key);
            c->SetAutoInc(autoInc);
            // MySQL allows no NULL in a primary key, so the key flag also decides this; the other
            // columns stay nullable.
            c->SetNotNULL(key);
            c->Loaded();
            t->AddColumn(c);
            // Names are gathered in column order, which is therefore the order of the columns
            // within the key.
            if (key) keys.Add(QString::fromUtf8(column));
        }
        // A table without key columns gets no constraint object at all. PRIMARY is the name MySQL
        // itself gives to a primary key. The constraint is handed to the table and, unlike the
        // index and the trigger, is not released at the end of this function.
        if (keys.Count() > 0) {
            auto* pk = new TMySQLPrimaryKeyConstraint;
            pk->Loading();
            pk->SetName(QStringLiteral("PRIMARY"));
            pk->SetColumnNames(keys);
            pk->Loaded();
            t->AdoptPrimaryKey(pk);
        }
        t->Loaded();
        return t;
    };
    TMySQLTable* orders = table(QStringLiteral("orders"), {{"id", "int(10) unsigned", true, true}, {"customer", "int(11)", false, false},
                                                           {"placed", "datetime", false, false}, {"note", "varchar(200)", false, false}});
    TMySQLTable* zurich = table(QStringLiteral("Zürich stores"), {{"store no", "smallint(5) unsigned zerofill", true, false},
                                                                  {"name", "varchar(40)", false, false}});
    // Index and trigger name their table by text and are also added to it by pointer, so the name
    // set here has to stay the same as that of the orders table.
    auto* ix = new TMySQLIndex;
    ix->Loading();
    ix->SetSchema(schema.get());
    ix->SetName(QStringLiteral("ix_orders_customer"));
    ix->SetRelationName(QStringLiteral("orders"));
    ix->SetColumnNames(KStringList(QStringList{"customer", "placed"}));
    ix->SetSortOrder(soAscending);
    ix->Loaded();
    orders->AddIndex(ix);
    auto* tr = new TMySQLTrigger;
    tr->Loading();
    tr->SetSchema(schema.get());
    tr->SetName(QStringLiteral("tr_orders_placed"));
    tr->SetRelationName(QStringLiteral("orders"));
    tr->SetFireTiming({tftBefore});
    tr->SetFireOperations({tfoInsert});
    tr->SetSource(QStringLiteral("SET NEW.placed = NOW();"));
    tr->Loaded();
    orders->AddTrigger(tr);
    // The view is given its SELECT text only; no column objects are added to it.
    auto* view = new TMySQLView;
    view->Loading();
    view->GetColumns();
    view->GetTriggers();
    view->SetSchema(schema.get());
    view->SetName(QStringLiteral("v_open_orders"));
    view->SetViewSource(KStringList(QStringList{"SELECT id, customer FROM orders WHERE note IS NULL"}));
    view->Loaded();
    // The casts pick the interface under which an object enters the list, a table or a view. The
    // list holds bare pointers to objects that this function releases itself.
    TKLR_InterfaceList relations(otRelation);
    relations.Add(static_cast<IKLR_Table*>(orders));
    relations.Add(static_cast<IKLR_Table*>(zurich));
    relations.Add(static_cast<IKLR_View*>(view));
    TdmodMySchemaPrint data;
    // The global entry holds the address of a local list, so it has to be cleared before this
    // function returns.
    PRINT_Items[otRelation] = &relations;
    bool saved = false;
    {
        // The report has a block of its own so that it is gone before the print items are cleared
        // and the relations released. The pages are a reference into the report, which is why the
        // painting happens in here too.
        TKLR_Report report;
        report.LoadFromFile(QStringLiteral(KLR_MY_REPORT_DIR "/my_relations.rtm"));
        const std::vector<TReportPage>& pages = report.PrepareReport();
        // Without a page nothing is written and saved stays false, which makes the scene count as
        // failed.
        if (!pages.empty()) {
            // A4 at 100 dots per inch: 210 mm / 25.4 * 100 gives 827 and 297 mm / 25.4 * 100 gives
            // 1169. A new QImage has undefined pixels, hence the white fill before painting.
            QImage image(827, 1169, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            KLR_PaintReportPage(painter, pages.front(), QRectF(0, 0, image.width(), image.height()));
            // Painting is ended first, so that save reads an image no painter is still active on.
            painter.end();
            saved = image.save(file);
        }
        report.ClosePipelines();
    }
    PRINT_ClearItems();
    // The index and the trigger are released separately, after the table they were added to. The
    // schema follows when its pointer goes out of scope.
    FreeObject(view);
    FreeObject(zurich);
    FreeObject(orders);
    FreeObject(tr);
    FreeObject(ix);
    return saved;
}

// A database of the gallery's own on the MariaDB test server, with a second connection idle in
// it (listed by the processes scenes); dropped when the scenes end
struct TLiveServer {
    // The process id in the name keeps galleries running at the same time apart. The table is made
    // first, then the connection is opened on the new database and left idle, so that the server
    // lists a thread with this database name.
    TLiveServer() : database(QStringLiteral("klrtest_mygallery_%1").arg(QCoreApplication::applicationPid())), Name(database.Name) {
        database.Run({"CREATE TABLE orders (id INT PRIMARY KEY) ENGINE=InnoDB"});
        other = klrmytest::NewServerConnection(Name);
        other->Connect();
    }
    // The run's administrator where the test servers have one (every thread listed, the InnoDB
    // status read), else the run's login
    static QString User() {
        // User and Password test the same variable, so that name and password come from the same
        // login. An administrator with an empty password therefore keeps it and does not get the
        // password of the run's login.
        const QString admin = klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER");
        return admin.isEmpty() ? klrtest::Env("KLR_TEST_MYSQL_USER") : admin;
    }
    static QString Password() {
        return klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty() ? klrtest::Env("KLR_TEST_MYSQL_PASSWORD")
                                                                   : klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD");
    }
    // The order of these members matters: Name refers into database, which has to be constructed
    // before it, and other is destroyed first, so the connection is closed before the database
    // goes.
    KMySQLRoadDatabase database;
    const QString& Name;
    std::unique_ptr<TKLR_Connection> other;
};

}  // namespace

int main(int argc, char** argv) {
    // Settings and files in a home of the gallery's own, never the user's
    QTemporaryDir home;
    // Set before the application object is made, so that anything read while it starts already
    // finds the temporary home. That folder is declared first and so is removed last.
    qputenv("KELDARA_HOME", home.path().toLocal8Bit());
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(dir);
    // With no scene given every name is wanted; otherwise the match is exact and case-sensitive.
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    const klrgallery::TGround ground;
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    TImageList images;
    FillMainImages(images);
    // The image list, like the factory registered below, is a local whose address is handed to the
    // program, so both are withdrawn again at the end of main.
    KLR_SetStdImageList(&images);
    TMySQLGUIFactory factory;
    RegisterSchemaClass(stMySQL, &MY_CreateSchema);
    KLR_RegisterGUIFactory(stMySQL, &factory);
    // The scenes that read a server read the test server where there is one
    const bool live = klrtest::ServerAvailable(klrtest::Server::MariaDB);
    if (!live)
        std::printf("mysql_processes_*, mysql_properties_*: the MariaDB test server is not up (no build/test-servers.env); "
                    "taken on the replayed server\n");
    std::unique_ptr<TLiveServer> mine;
    std::shared_ptr<klrreplay::KReplay> replay;
    // Installed only without a test server, since a replay takes the place of real connections,
    // and before any window opens one.
    if (!live) replay = klrreplay::KReplay::Install(ctMySQL);
    if (replay) {
    replay->SetServerVersion(QStringLiteral("10.11.19-MariaDB-0+deb12u1"));
    replay->SetStrict(false);
    replay->OnSql(QStringLiteral("show full processlist"), Threads());
    replay->OnSql(QStringLiteral("SHOW GLOBAL STATUS"), mymonitor::NameValue(QStringLiteral("Variable_name"), mymonitor::RecordedStatus()));
    replay->OnSql(QStringLiteral("SHOW VARIABLES"), mymonitor::NameValue(QStringLiteral("Variable_name"), mymonitor::RecordedVariables()));
    replay->OnSql(QStringLiteral("SHOW ENGINES"), mymonitor::Engines(true));
    replay->OnSql(QStringLiteral("SHOW ENGINE INNODB STATUS"),
                  mymonitor::EngineStatus(mymonitor::RecordedInnoDBText(QStringLiteral(KLR_MYSQL_TESTS_DIR))));
    }
    std::unique_ptr<TMySQLServerRegistration> server(static_cast<TMySQLServerRegistration*>(factory.GetServerRegistration()));
    // These values serve the replayed server; with a test server they are overwritten just below,
    // and a password is added.
    server->Alias = QStringLiteral("Shop server");
    server->Host = QStringLiteral("db1");
    server->UserName = QStringLiteral("root");
    server->Attributes.SetValue(QStringLiteral("PORT"), QStringLiteral("3306"));
    if (live) {
        server->Alias = QStringLiteral("MariaDB test server");
        server->Host = klrtest::Env("KLR_TEST_MYSQL_HOST");
        server->UserName = TLiveServer::User();
        server->Password = TLiveServer::Password();
        server->Attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    }

    // Results are joined with &=, which still evaluates its right side after a failure: a picture
    // that cannot be saved does not stop the later scenes, but the exit code becomes 1.
    bool ok = true;
    try {
        // Made inside the try, so that a server refusing the database is reported like a failed
        // scene, but held outside it, so that the database outlives the windows that show it.
        if (live) mine = std::make_unique<TLiveServer>();
        auto processes = [&](const char* name, const std::function<void(TfrmMySQLManServerProcessesFrame*)>& prepare) {
            if (!wanted(name)) return;
            std::unique_ptr<TfrmMySQLManServerProcesses> w(KLR_CreateForm<TfrmMySQLManServerProcesses>(nullptr, server.get()));
            w->Start();
            // Paused after the start and before prepare, so that the row chosen there is meant to
            // be still current when the picture is taken.
            w->cbPaused->setChecked(true);
            w->resize(980, 560);
            TfrmMySQLManServerProcessesFrame* f = w->ProcessesFrame();
            prepare(f);
            // Done after prepare, because a tree measures only the rows it has laid out, and the
            // children of a host count only once it is expanded.
            for (int t = ptAll; t <= ptPerUser; ++t)
                for (int c = 0; c < 7; ++c) f->Tree(TProcessTree(t))->resizeColumnToContents(c);
            ok &= Snap(w.get(), dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        };
        // On the test server the gallery's own second connection is chosen (the row naming its
        // database), on the replayed one the first thread
        auto ours = [&](QTreeWidget* tree) -> QTreeWidgetItem* {
            // The iterator also visits child rows, so this works for the flat list and for the one
            // grouped by host. On the replayed server mine is null, nothing matches and the first
            // top-level item is returned, which is null for an empty tree.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                for (int c = 0; c < tree->columnCount(); ++c)
                    if (mine && (*it)->text(c) == mine->Name) return *it;
            return tree->topLevelItem(0);
        };
        processes("mysql_processes_all", [&](TfrmMySQLManServerProcessesFrame* f) {
            f->treeProcesses->setCurrentItem(ours(f->treeProcesses));
        });
        processes("mysql_processes_workstation", [&](TfrmMySQLManServerProcessesFrame* f) {
            f->pcServerProcesses->setCurrentIndex(1);
            QTreeWidget* hosts = f->treeProcessesPerWorkstation;
            // Index 2 needs at least three hosts. With fewer, or on the test server, the hosts are
            // all expanded and the row is looked up instead.
            if (!mine && hosts->topLevelItemCount() > 2) {
                hosts->topLevelItem(2)->setExpanded(true);
                hosts->setCurrentItem(hosts->topLevelItem(2)->child(0));
                return;
            }
            for (int i = 0; i < hosts->topLevelItemCount(); ++i) hosts->topLevelItem(i)->setExpanded(true);
            if (QTreeWidgetItem* row = ours(hosts)) hosts->setCurrentItem(row);
        });
        // The properties are read before prepare runs, since the scenes below look up nodes in the
        // filled trees. The window is destroyed when the lambda returns, before the next scene
        // opens its own.
        auto properties = [&](const char* name, const std::function<void(TfrmMySQLManServerProperties*)>& prepare) {
            if (!wanted(name)) return;
            std::unique_ptr<TfrmMySQLManServerProperties> w(KLR_CreateForm<TfrmMySQLManServerProperties>(nullptr, server.get()));
            w->GetServerProperties();
            w->resize(760, 520);
            prepare(w.get());
            ok &= Snap(w.get(), dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        };
        properties("mysql_properties_info", [](TfrmMySQLManServerProperties*) {});
        properties("mysql_properties_status_innodb", [](TfrmMySQLManServerProperties* w) {
            // The tab index and the tree have to belong together: 1 shows the status tree, 2 in
            // the next scene the variables tree.
            w->pcServerProps->setCurrentIndex(1);
            w->tvStatusVariables->setCurrentItem(w->StatusNode(QStringLiteral("Performance"), QStringLiteral("InnoDB")));
        });
        properties("mysql_properties_variables_charsets", [](TfrmMySQLManServerProperties* w) {
            w->pcServerProps->setCurrentIndex(2);
            w->tvSysGrouped->setCurrentItem(w->VariableNode(QStringLiteral("SQL"), QStringLiteral("Charsets")));
        });
        // This scene needs no server, but it stands in the same try, so an exception in an earlier
        // scene skips it.
        if (wanted("mysql_relations_report")) ok &= RelationsReport(dir + QStringLiteral("/mysql_relations_report.png"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MySQL scenes failed: %s\n", e.what());
        ok = false;
    }
    // The registration goes while its factory is still registered, and the gallery's database is
    // dropped here, after the windows have closed. This also runs after a caught exception.
    server.reset();
    mine.reset();
    KLR_UnregisterGUIFactory(stMySQL, &factory);
    KLR_SetStdImageList(nullptr);
    SetSecretStore(nullptr);
    return ok ? 0 : 1;
}
