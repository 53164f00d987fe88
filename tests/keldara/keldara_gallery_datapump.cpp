// The gallery's data pump scene: the "Dudidoru..." item in the Tools menu, the data pump window as
// an MDI child with linked trees (a constant in green, a WHERE in blue, a table without linked
// columns in red), and its messages page after a run. Both sides are scratch databases on the
// Firebird test server, described to the window by stand-in schemas of the same tables, so the
// run is real; without the server the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <functional>

#include "DPFakes.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "fDatapump.h"
#include "fMain.h"
#include "uDataPumpModule.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBSession.h"

namespace {

// Three tables with a few rows to transfer. Doubled quotes stand for one: 'O''Brien' is O'Brien,
// and the third table's name is Kunden "Ä" with the quotes as part of it. The order of the tables
// matters, because the scene picks them by index below.
const char* const kSource = R"(
CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) CHARACTER SET UTF8, CITY VARCHAR(30) CHARACTER SET UTF8);
CREATE TABLE ORDERS (ORDER_NO INTEGER NOT NULL, CUSTOMER INTEGER, AMOUNT NUMERIC(10,2));
CREATE TABLE "Kunden ""Ä""" ("Nr" INTEGER NOT NULL, "Näme" VARCHAR(40) CHARACTER SET UTF8);
INSERT INTO CUSTOMERS VALUES (1, 'O''Brien', 'Dublin');
INSERT INTO CUSTOMERS VALUES (2, 'Zoë', 'Zürich');
INSERT INTO CUSTOMERS VALUES (3, 'Ann', 'Oslo');
INSERT INTO ORDERS VALUES (10, 1, 99.5);
INSERT INTO "Kunden ""Ä""" VALUES (7, 'Grüße');
)";
// The destination differs on purpose: CUSTOMERS has an additional ORIGIN column, and
// ORDERS_ARCHIVE shares neither its name nor a column name with ORDERS. Only the third table is
// the same on both sides.
const char* const kDest = R"(
CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) CHARACTER SET UTF8, CITY VARCHAR(30) CHARACTER SET UTF8, ORIGIN VARCHAR(10));
CREATE TABLE ORDERS_ARCHIVE (NR INTEGER, TOTAL NUMERIC(10,2));
CREATE TABLE "Kunden ""Ä""" ("Nr" INTEGER NOT NULL, "Näme" VARCHAR(40) CHARACTER SET UTF8);
)";

// Creates a database, runs the script in it and returns the file path with no connection left
// open. The process id in the name keeps galleries running at the same time apart: "src" in
// process 4711 gives gallery_dp_src_4711.fdb.
QString MakeDatabase(const QString& name, const char* script) {
    const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("gallery_dp_%1_%2.fdb").arg(name).arg(QCoreApplication::applicationPid()));
    // Process ids come round again, so a file left by an earlier run could be in the way of the
    // new database.
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, file);
    klrfbtest::CreateDatabaseAndConnect(c.get(), file);
    // The character set is a connection parameter and takes effect at connect. The script holds
    // letters such as Ä and ü, so the connection is made again as UTF8 before the script runs.
    c->Disconnect();
    c->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
    c->Connect();
    klrtest::RunScript(c.get(), QString::fromUtf8(script));
    c->Disconnect();
    return file;
}

// Returns an open connection that belongs to the caller, with the same character set the tables
// were filled with.
std::unique_ptr<TKLR_Connection> Open(const QString& file) {
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, file);
    c->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
    c->Connect();
    return c;
}

// Drops the database through a short-lived connection. If connecting or dropping fails, it deletes
// the file instead, so no exception leaves this function and the second database is still dealt
// with after trouble with the first.
void Drop(const QString& file) {
    try {
        Open(file)->DropDatabase();
    } catch (...) {
        QFile::remove(file);
    }
}

void DatapumpPump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// Goes the way a user would: the menu item, the window, the links, then a run. The window reads
// its tables from schemas built by hand below, while the rows come from the real databases, so
// tables and columns must have the same names in both places.
bool DataPumpScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save,
                   const std::function<TfrmMain*()>& shownMain) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED datapump: the Firebird test server is not up\n");
        return false;
    }
    // The connectivity library from the program's own folder (the gallery's plug-in folder is empty)
    ConnectivityFactory()->SetLibraryFile(ctInterBase, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("klrc_ib.so")));
    const QString srcFile = MakeDatabase(QStringLiteral("src"), kSource);
    const QString destFile = MakeDatabase(QStringLiteral("dest"), kDest);
    TfrmMain* main = shownMain();
    bool ok = true;
    // The module as the program loads it (the gallery's plug-in folder holds none)
    DP_InitializeModule();
    QMenu* tools = main->findChild<QMenu*>(QStringLiteral("miTools"));
    QAction* item = nullptr;
    // item stays null when no action has this text. The menu's picture is saved before that is
    // tested, so a failure still leaves a picture of the menu.
    for (QAction* a : tools->actions())
        if (a->text() == QLatin1String("Dudidoru...")) item = a;
    // popup returns at once, whereas exec would wait for a choice and the picture could not be
    // taken.
    tools->popup(main->mapToGlobal(QPoint(180, 22)));
    ok &= save(main, dir + QStringLiteral("/datapump-menu.png"), true);
    tools->hide();
    if (!item) {
        std::printf("FAILED datapump: no Dudidoru item in the Tools menu\n");
        return false;
    }
    item->trigger();
    // The window is looked up by type below the main window, since trigger returns nothing.
    auto* w = main->findChild<TfrmDatapump*>();
    if (!w) {
        std::printf("FAILED datapump: no window\n");
        return false;
    }
    w->parentWidget()->showMaximized();

    auto* srcSchema = new dptest::TStandInSchema;
    srcSchema->Add("CUSTOMERS", {"ID", "NAME", "CITY"});
    srcSchema->Add("ORDERS", {"ORDER_NO", "CUSTOMER", "AMOUNT"});
    // The same name as in the scripts, here without doubled quotes because it is not SQL. C3 84 is
    // Ä in UTF-8 and C3 A4 is ä; a hex escape runs on through further hex digits, and the "m"
    // after A4 ends it.
    srcSchema->Add("Kunden \"\xC3\x84\"", {"Nr", "N\xC3\xA4me"});
    auto* destSchema = new dptest::TStandInSchema;
    destSchema->Add("CUSTOMERS", {"ID", "NAME", "CITY", "ORIGIN"});
    destSchema->Add("ORDERS_ARCHIVE", {"NR", "TOTAL"});
    destSchema->Add("Kunden \"\xC3\x84\"", {"Nr", "N\xC3\xA4me"});
    for (dptest::TStandInSchema* s : {srcSchema, destSchema})
        for (auto& t : s->Tables.Tables) {
            t->Owned[0]->NotNull = true;
            for (auto& c : t->Owned) {
                // The type follows from the column's name: the name and city columns are text,
                // AMOUNT and TOTAL are money, ORIGIN has a type of its own, and what is left, such
                // as ORDER_NO or Nr, is an integer. A new column of another type needs a case
                // here.
                const bool text = c->Name == QLatin1String("NAME") || c->Name == QLatin1String("CITY") || c->Name.startsWith(QStringLiteral("N\u00e4"));
                const bool money = c->Name == QLatin1String("AMOUNT") || c->Name == QLatin1String("TOTAL");
                // as the tables above: ORIGIN holds the constant text
                c->Type = c->Name == QLatin1String("ORIGIN") ? QStringLiteral("VARCHAR(10)")
                          : text                             ? QStringLiteral("VARCHAR(40)")
                          : money                            ? QStringLiteral("NUMERIC(10,2)")
                                                             : QStringLiteral("INTEGER");
            }
        }
    // Fills the login fields of both sides as they appear in the pictures. The connections
    // attached below come from Open, not from these fields.
    w->SourceSide().IB[0].edDB->setText(srcFile);
    w->SourceSide().IB[0].cbServer->setEditText(klrtest::Env("KLR_TEST_FB_HOST"));
    w->DestSide().IB[0].edDB->setText(destFile);
    w->DestSide().IB[0].cbServer->setEditText(klrtest::Env("KLR_TEST_FB_HOST"));
    for (TfrmDatapump::TSide* side : {&w->SourceSide(), &w->DestSide()}) {
        side->IB[0].edUsername->setText(klrtest::Env("KLR_TEST_FB_USER"));
        side->IB[0].edPassword->setText(QStringLiteral("secret"));
    }
    {
        std::unique_ptr<TKLR_Connection> c = Open(srcFile);
        // Taken before the move, because c is empty afterwards and the order in which the
        // arguments are evaluated is not fixed. Side and session use the same connection; the side
        // receives its ownership.
        TKLR_Connection* raw = c.get();
        w->AttachSide(w->SourceSide(), std::move(c), IPtr<TKLR_DatabaseSession>(new dptest::TStandInSession(raw, srcSchema)));
    }
    {
        std::unique_ptr<TKLR_Connection> c = Open(destFile);
        TKLR_Connection* raw = c.get();
        w->AttachSide(w->DestSide(), std::move(c), IPtr<TKLR_DatabaseSession>(new dptest::TStandInSession(raw, destSchema)));
    }
    TDPLinkModel& links = w->Links();
    // Runs before the links made by hand, so that these are added on top of the automatic ones.
    w->aAutoMapExecute();
    TDPDestRoot* customers = links.DestRoot(0);
    // Index 3 is ORIGIN, after ID, NAME and CITY. The inner quotes belong to the value, which is
    // an SQL literal and not bare text.
    links.SetColumnConst(customers, 3, QStringLiteral("'import'"));
    // Of the customers 1, 2 and 3 this leaves the first two; Ann stays behind.
    links.SourceRoot(0)->Data.Where = QStringLiteral("ID < 3");
    // Links ORDERS to ORDERS_ARCHIVE as tables. With no column name in common, this is the pair
    // shown without linked columns.
    links.DropSourceOnTable(links.DestRoot(1), links.SourceRoot(1));
    // The links were changed in the model directly, so the trees have to be told.
    w->RefreshTrees();
    for (QTreeWidget* tree : {w->SourceSide().tree, w->DestSide().tree}) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setExpanded(true);
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    w->RefreshTrees();
    DatapumpPump(300);
    ok &= save(main, dir + QStringLiteral("/datapump-links.png"), true);

    // A table linked without columns makes an insert without columns, which stops the run:
    // the picture shows a run of the other two
    links.ClearTableMapping(links.DestRoot(1));
    w->RefreshTrees();
    w->RunClick(false);
    // The transfer goes on while events are processed. The limit of 60 seconds keeps a run that
    // never ends from holding up the gallery; the picture is then taken of whatever the window
    // shows.
    QElapsedTimer t;
    t.start();
    while (w->Transferring() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    DatapumpPump(300);
    ok &= save(main, dir + QStringLiteral("/datapump-messages.png"), true);
    w->close();
    DatapumpPump(200);
    // The window was given the connections to both databases, so it goes before they are dropped;
    // a database still in use cannot be dropped.
    delete main;
    Drop(srcFile);
    Drop(destFile);
    return ok;
}
