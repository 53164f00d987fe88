// The gallery's MySQL scenes on the MariaDB test server: the real main window with the MySQL
// plug-ins of the program's folder (and no other module), the test server registered with the
// run's login, a fixture database of the scene's own. Pictures: the Enterprise Manager with the
// server expanded (Databases, Backup, Server Administration, User Manager), the navigator on the
// fixture with Tables expanded, the table editor on a table of five columns, the SQL editor with
// a result and its plan page. Without the test servers (build/test-servers.env) the scene says
// so in a line and is skipped.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include "DockPanel.h"
#include "fEditSQL.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

namespace {

// A database of the scene's own, dropped when the scene ends
struct TGalleryMyDatabase {
    explicit TGalleryMyDatabase(const QString& name) : Name(name), admin(klrmytest::NewServerConnection(QString())) {
        admin->Connect();
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `") + Name + u'`');
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE `") + Name + QStringLiteral("` CHARACTER SET utf8mb4"));
    }
    ~TGalleryMyDatabase() {
        try {
            admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `") + Name + u'`');
        } catch (...) {
        }
    }
    void Run(const QString& sql) { admin->ExecuteDirect(QStringLiteral("USE `") + Name + QStringLiteral("`; ") + sql); }
    const QString Name;
    std::unique_ptr<TKLR_Connection> admin;
};

[[noreturn]] void MyGalleryStop(const QString& why) { throw std::runtime_error(why.toStdString()); }

bool MyGalleryFailed(const QString& what) {
    std::printf("FAILED mysql: %s\n", qPrintable(what));
    return false;
}

}  // namespace

bool MySQLScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::MariaDB)) {
        std::printf("skipped mysql: the MariaDB test server is not up (no build/test-servers.env)\n");
        return true;
    }
    // The MySQL plug-ins alone, from the program's folder, in place of the other scenes' stand-in
    QTemporaryDir plugins;
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char* module : {"klro_mysql.so", "klrc_mysql.so"})
        if (!QFile::link(QDir(bin).filePath(QLatin1String(module)), plugins.filePath(QLatin1String(module))))
            return MyGalleryFailed(QStringLiteral("no %1 in %2").arg(QLatin1String(module), bin));
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", plugins.path().toUtf8());
    RegisterSchemaClass(stMySQL, nullptr);
    KLR_RegisterGUIFactory(stMySQL, nullptr);
    struct TBack {
        QByteArray modules;
        ~TBack() { qputenv("KELDARA_PLUGIN_DIR", modules); }
    } back{modules};

    bool ok = true;
    {
        klrroad::TMainRoad road;
        TfrmMain* main = road.Start();
        if (!main) return MyGalleryFailed(QStringLiteral("the main window did not start"));
        main->setGeometry(20, 20, 1240, 860);
        // room in the left pane for the server's and the fixture's names
        main->dockLeft->SetSize(300);
        road.Settle(200);
        try {
            TGalleryMyDatabase fixture(QStringLiteral("klrtest_gallery_%1").arg(QCoreApplication::applicationPid()));
            fixture.Run(QStringLiteral("CREATE TABLE customers (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL "
                                       "DEFAULT 'Zürich', kind ENUM('a','b c','it''s') DEFAULT 'a', credit DECIMAL(10,2), "
                                       "joined DATETIME) ENGINE=InnoDB"));
            fixture.Run(QStringLiteral("CREATE TABLE orders (id INT NOT NULL PRIMARY KEY, customer INT NOT NULL, KEY ix_customer "
                                       "(customer), CONSTRAINT fk_customer FOREIGN KEY (customer) REFERENCES customers (id)) ENGINE=InnoDB"));
            fixture.Run(QStringLiteral("CREATE TABLE `it's log` (id INT PRIMARY KEY, line TEXT) ENGINE=MyISAM"));
            fixture.Run(QStringLiteral("CREATE VIEW v_customers AS SELECT id, name FROM customers"));
            fixture.Run(QStringLiteral("INSERT INTO customers (name, kind, credit) VALUES ('Zürich AG', 'b c', 10.5), ('it''s me', 'a', 2), "
                                       "('東京', 'it''s', NULL)"));
            fixture.Run(QStringLiteral("INSERT INTO orders VALUES (1, 1), (2, 1), (3, 2)"));

            // The Enterprise Manager: the server registered and expanded, with its databases
            const QString caption = QStringLiteral("MariaDB test server");
            KStringList attributes;
            attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
            TKLR_ServerRegistration* s = ServerProjectManager()->CreateNewServerProject(
                klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"),
                ctMySQL, attributes);
            if (!s) MyGalleryStop(QStringLiteral("the server was not registered"));
            ServerProjectManager()->AfterServerRegistration(s);
            QTreeView* em = road.EnterpriseManagerTree();
            const QModelIndex server = em ? road.Node(em, {QStringLiteral("Servers"), caption}) : QModelIndex();
            if (!server.isValid() || !road.Expand(em, server)) MyGalleryStop(road.NodeMiss());
            for (const char* folder : {"Databases", "Server Administration"})
                road.Expand(em, road.Node(em, {QStringLiteral("Servers"), caption, QLatin1String(folder)}));
            road.Settle(200);
            ok &= save(main, dir + QStringLiteral("/mysql-em.png"));

            // The navigator on the fixture, its Tables expanded
            const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), fixture.Name});
            QMenu* popup = mine.isValid() ? road.RightClick(em, mine) : nullptr;
            if (!popup || !road.Choose(popup, QStringLiteral("Connect")) || !road.WaitFor([&] { return road.Navigator() != nullptr; }))
                MyGalleryStop(QStringLiteral("no navigator: ") + road.NodeMiss() + u' ' + road.ShownTexts().join(u' '));
            QTreeView* tree = road.NavigatorTree();
            const QString schema = QStringLiteral("Schema: ") + fixture.Name;
            road.Expand(tree, road.Node(tree, {schema}));
            const QModelIndex tables = road.Node(tree, {schema, QStringLiteral("Tables")});
            if (!tables.isValid() || !road.Expand(tree, tables)) MyGalleryStop(road.NodeMiss());
            road.Settle(300);
            ok &= save(main, dir + QStringLiteral("/mysql-navigator.png"));

            // The table editor on the table of five columns
            road.DoubleClick(tree, road.Node(tree, {schema, QStringLiteral("Tables"), QStringLiteral("customers")}));
            QWidget* editor = nullptr;
            road.WaitFor([&] {
                for (QWidget* w : road.MdiWindows())
                    if (w->inherits("TfrmEditTable")) editor = w;
                return editor != nullptr;
            });
            if (!editor) MyGalleryStop(QStringLiteral("no table editor: ") + road.ShownTexts().join(u' '));
            if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) sub->showMaximized();
            road.Settle(300);
            ok &= save(main, dir + QStringLiteral("/mysql-tableeditor.png"));
            road.KeepNothing();
            road.CloseMdiWindow(editor);

            // The SQL editor: a join's rows, then its plan page
            TfrmEditSQL* w = road.OpenSQLEditor();
            if (!w) MyGalleryStop(QStringLiteral("no SQL editor"));
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
            w->memSingle->setText(QStringLiteral("SELECT c.name, c.kind, COUNT(o.id) AS orders\nFROM customers c LEFT JOIN orders o ON "
                                                 "o.customer = c.id\nGROUP BY c.id, c.name, c.kind\nORDER BY c.id"));
            w->memSingle->FlushTextChanged();
            if (!road.PressToolButton(w, w->aRun->objectName()) || !road.WaitFor([&] { return !w->Running(); }, 30000))
                MyGalleryStop(QStringLiteral("the statement did not run"));
            if (w->MessageShownAsError()) MyGalleryStop(w->MessageText());
            road.Settle(300);
            ok &= save(main, dir + QStringLiteral("/mysql-sqleditor.png"));
            w->SelectBottomTab(TfrmEditSQL::btPlan);
            road.Settle(300);
            ok &= save(main, dir + QStringLiteral("/mysql-sqlplan.png"));
            road.CloseMdiWindow(w);
            road.Leave();
        } catch (const std::exception& e) {
            ok = MyGalleryFailed(QString::fromUtf8(e.what()));
        }
    }
    return ok;
}
