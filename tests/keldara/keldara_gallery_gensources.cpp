// The gallery's navigator over sources opened without registering them, with the generic schemas
// of the program folder: a SQLite file through an ODBC data source of the scene's own, with a
// table expanded to its fields, indices, key and foreign keys; and a MariaDB database through an
// ADO connection string that holds its password, the caption showing the string without it.
// Needs the MariaDB test server for the second picture.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QSplitter>

#include <cstdio>
#include <functional>
#include <memory>

#include "DockPanel.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DataSourceDatabase.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uNavTreeView.h"

namespace {

// The shop's tables in the source's own quotes
QStringList GenGalleryDDL(const QString& q) {
    // Puts the quote character on both sides: with a double quote the name becomes "order items",
    // with a backtick `order items`. Only names with a space or a letter outside ASCII go through
    // it.
    auto name = [&](const QString& n) { return q + n + q; };
    // The order matters: "order items" refers to customer and kinds by foreign keys, so these come
    // first, and the index and the view follow the tables they are built on. The key over two
    // columns and the two foreign keys give the tree something to show in each group.
    return {
        QStringLiteral("CREATE TABLE kinds (kind VARCHAR(20) NOT NULL PRIMARY KEY, title VARCHAR(60))"),
        QStringLiteral("CREATE TABLE customer (id INTEGER NOT NULL PRIMARY KEY, %1 VARCHAR(40) NOT NULL, city VARCHAR(30))")
            .arg(name(QStringLiteral("Straße"))),
        QStringLiteral("CREATE TABLE %1 (order_id INTEGER NOT NULL, line INTEGER NOT NULL, customer_id INTEGER, "
                       "kind VARCHAR(20), amount INTEGER DEFAULT 0, PRIMARY KEY (order_id, line), "
                       "CONSTRAINT fk_customer FOREIGN KEY (customer_id) REFERENCES customer (id), "
                       "CONSTRAINT fk_kind FOREIGN KEY (kind) REFERENCES kinds (kind))")
            .arg(name(QStringLiteral("order items"))),
        QStringLiteral("CREATE INDEX ix_amount ON %1 (amount, line)").arg(name(QStringLiteral("order items"))),
        QStringLiteral("CREATE VIEW v_customer AS SELECT id, city FROM customer"),
    };
}

// The navigator docked left on the source, "order items" expanded with its groups open
bool ShowSource(TfrmMain* main, TKLR_DataSourceDatabase* entry, const QString& file,
                const std::function<bool(QWidget*, const QString&)>& save) {
    // The unique_ptr keeps the connection until release() hands it to the navigator, so it is
    // still freed if Connect throws.
    std::unique_ptr<TKLR_Connection> c(entry->GetConnection());
    c->Connect();
    auto* navigator = TfrmDatabaseNavigator::Create(main, entry, c.release());
    // Set before docking, so that the panel can open at this width.
    main->dockLeft->SetRememberedSize(420);
    DockFormToPanel(main->dockLeft, navigator);
    TNavTreeModel* m = navigator->TreeModel();
    // Looks up one level of the tree. The parent is expanded first, so that its children are there
    // to be searched. A null parent gives null, which lets the calls below be chained without a
    // check after each.
    auto child = [&](TNavTreeNode* node, const QString& caption) -> TNavTreeNode* {
        if (!node) return nullptr;
        navigator->ExpandNode(node);
        return navigator->ChildByCaption(node, caption);
    };
    TNavTreeNode* root = m->Root(0);
    TNavTreeNode* tables = child(root, QStringLiteral("Tables"));
    TNavTreeNode* items = child(tables, QStringLiteral("order items"));
    // One check covers the whole path: a missing root, "Tables" or "order items" all end up as
    // null here.
    if (!items) {
        std::printf("FAILED gennav: no table \"order items\" in %s\n", qPrintable(entry->GetName()));
        return false;
    }
    // A group that isn't found is passed over, so a source without it still gets its picture.
    for (const char* f : {"Fields", "Indices"})
        if (TNavTreeNode* n = child(items, QLatin1String(f))) navigator->ExpandNode(n);
    if (TNavTreeNode* constraints = child(items, QStringLiteral("Constraints")))
        if (TNavTreeNode* fks = child(constraints, QStringLiteral("Foreign Key Constraints"))) {
            navigator->ExpandNode(fks);
            // The first foreign key alone is opened, which shows its details without making the
            // tree too long.
            if (fks->ChildCount() > 0) navigator->ExpandNode(fks->Child(0));
        }
    navigator->tvstDatabase->SetFocusedNode(items);
    // Scrolling comes after the focus is set, as setting the focus may move the view. The picture
    // thus starts at the root.
    navigator->tvstDatabase->scrollTo(m->IndexOf(root), QAbstractItemView::PositionAtTop);
    // The splitter treats the sizes as proportions when they don't add up to its real height, so
    // the tree gets about 85 percent (700 of 820).
    navigator->splDescription->setSizes({700, 120});
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const bool ok = save(main, file);
    // The navigator goes before this function returns, so the caller may destroy the entry and
    // drop its database afterwards. The loop below then waits for jobs still queued.
    delete navigator;
    while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // its dock goes with it (deleted later, which no event loop of the scene's does by itself)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

}  // namespace

bool GenericSourcesScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    QTemporaryDir folder;
    {
        // The file is closed at the end of this block and so is complete before a connection reads
        // it.
        QFile ini(folder.filePath("odbc.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return false;
        ini.write(QStringLiteral("[gallery_shop]\nDriver = SQLite3\nDatabase = %1/shop.sqlite\n\n").arg(folder.path()).toUtf8());
    }
    KLR_InstallDatabaseNavigator();
    // The generic schemas and connectivity library of the program folder
    RegisterSchemaClass(stODBC, nullptr);
    RegisterSchemaClass(stADO, nullptr);
    // Both library files are kept here and put back at the end, because the factory is shared by
    // the whole program.
    const QString odbcLibrary = ConnectivityFactory()->GetLibraryFile(ctODBC);
    const QString adoLibrary = ConnectivityFactory()->GetLibraryFile(ctADO);
    const QString gen = QCoreApplication::applicationDirPath() + QStringLiteral("/klrc_gen.so");
    ConnectivityFactory()->SetLibraryFile(ctODBC, gen);
    ConnectivityFactory()->SetLibraryFile(ctADO, gen);
    const QByteArray oldIni = qgetenv("ODBCINI");
    const QByteArray oldSysIni = qgetenv("ODBCSYSINI");
    qputenv("ODBCINI", folder.filePath("odbc.ini").toUtf8());
    const QString sysIni = klrtest::Env("ODBCSYSINI");
    // An empty result leaves the variable as it is, so the ODBC driver manager goes on with its
    // own default place.
    if (!sysIni.isEmpty()) qputenv("ODBCSYSINI", sysIni.toUtf8());
    klrtest::KeepOdbcInstallerLoaded();
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());

    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(0, 0, 1100, 880);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = true;
    try {
        // 1. SQLite through the ODBC data source
        TKLR_DataSourceDatabase sqlite(ctODBC, QStringLiteral("gallery_shop"));
        {
            // The tables are made over a connection of their own. It ends with the block, so the
            // navigator's connection finds them finished and meets no open one.
            std::unique_ptr<TKLR_Connection> c(sqlite.GetConnection());
            c->Connect();
            for (const QString& ddl : GenGalleryDDL(QStringLiteral("\""))) klrfbtest::Execute(c.get(), ddl);
        }
        // The call stands to the left of && so that it runs whatever ok was before. The other way
        // round an earlier failure would skip the picture.
        ok = ShowSource(main, &sqlite, dir + QStringLiteral("/gennav_sqlite.png"), save) && ok;

        // 2. MariaDB through ADO, the password in the string
        if (!klrtest::ServerAvailable(klrtest::Server::OdbcMariaDB)) {
            std::printf("FAILED gennav: the MariaDB test server's ODBC driver is not set up\n");
            // Counts as a failure of the scene but doesn't return, so the settings below are still
            // put back and the SQLite picture is kept.
            ok = false;
        } else {
            // The process id keeps runs at the same time apart: process 4711 uses
            // klrtest_gallery_gennav_4711.
            const QString database = QStringLiteral("klrtest_gallery_gennav_%1").arg(QCoreApplication::applicationPid());
            // The braces around the password let it hold a semicolon, which would otherwise end
            // the value. Passing the four values to a single arg() fills them in one pass, so a
            // percent sign with a digit inside a value isn't taken for a placeholder.
            const QString server = QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=%1;Port=%2;Uid=%3;Pwd={%4}")
                                       .arg(klrtest::Env("KLR_TEST_MYSQL_HOST"), klrtest::Env("KLR_TEST_MYSQL_PORT"),
                                            klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
            TKLR_DataSourceDatabase admin(ctADO, server);
            // Connects without naming a database, as the one for the scene doesn't exist yet. It
            // stays open until the end of the branch, since the same connection drops the
            // database.
            std::unique_ptr<TKLR_Connection> a(admin.GetConnection());
            a->Connect();
            // Clears what an earlier run with the same process id may have left, which would make
            // CREATE DATABASE fail.
            klrfbtest::Execute(a.get(), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
            klrfbtest::Execute(a.get(), QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(database));
            try {
                // The same connection string with the new database added, so the entry's string
                // contains the password that the caption has to leave out.
                TKLR_DataSourceDatabase maria(ctADO, server + QStringLiteral(";Database=") + database);
                {
                    std::unique_ptr<TKLR_Connection> c(maria.GetConnection());
                    c->Connect();
                    for (const QString& ddl : GenGalleryDDL(QStringLiteral("`"))) klrfbtest::Execute(c.get(), ddl);
                }
                ok = ShowSource(main, &maria, dir + QStringLiteral("/gennav_ado.png"), save) && ok;
            } catch (...) {
                // Drops the database on the way out and then passes the exception on, so the outer
                // handler still prints it and sets the result to false. The statement after the
                // try does the same job on the normal path.
                klrfbtest::Execute(a.get(), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
                throw;
            }
            klrfbtest::Execute(a.get(), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        }
    } catch (const std::exception& e) {
        std::printf("FAILED gennav: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    qputenv("ODBCINI", oldIni);
    // qgetenv gives an empty value for a variable that isn't set, so it is removed again and not
    // left behind as an empty one.
    if (oldSysIni.isEmpty()) qunsetenv("ODBCSYSINI");
    else qputenv("ODBCSYSINI", oldSysIni);
    ConnectivityFactory()->SetLibraryFile(ctODBC, odbcLibrary);
    ConnectivityFactory()->SetLibraryFile(ctADO, adoLibrary);
    // ShowSource has deleted its navigator and waited for the jobs before returning, so the
    // modules go after the views that used them.
    MM_UnloadModules();
    delete main;
    return ok;
}
