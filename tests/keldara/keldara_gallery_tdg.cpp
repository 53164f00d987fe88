// The gallery's test data generator scenes: the main window with the tool module loaded from the
// program's folder and its Tools menu open; the generator window (opened through the module's
// command) on a navigator of the Firebird fixture database, with a text column's random page;
// then its messages page after a threaded run of two tables, with the tables' tabs and the
// status panels. Needs the Firebird test server; without it the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <memory>

#include "GalleryModuleScope.h"
#include "KPrompter.h"
#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"

namespace {

// Runs one statement in a transaction of its own. Firebird makes a new table visible to other
// connections only after the commit, so each create table is committed separately. If Execute
// throws, Commit is skipped and the exception reaches the scene's handler. The statement is
// declared after the transaction it points to, so it is destroyed first.
void TdgExec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

// Keeps handling events for the whole time given, even when the queue is empty, so work that
// starts late on a timer or another thread still gets its turn.
void TdgSettle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Searches all descendants by object name. The result is null unless both the name and the type
// match, so a widget renamed or changed to another class in the generator's form has to be changed
// here as well.
template <class T>
T* Find(QWidget* w, const char* name) {
    return w->findChild<T*>(QLatin1String(name));
}

// Finds a table's top-level item, or one of its columns when a column name is given: ORDERS alone
// yields the table's node, ORDERS with TOTAL the child below it. The texts must match exactly, and
// null means that there is no such node.
QTreeWidgetItem* Node(QTreeWidget* tree, const QString& table, const QString& column = QString()) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = tree->topLevelItem(i);
        if (t->text(0) != table) continue;
        if (column.isEmpty()) return t;
        // Expanded before the children are counted, so columns that are added only on expansion
        // are found too.
        t->setExpanded(true);
        for (int c = 0; c < t->childCount(); ++c)
            if (t->child(c)->text(0) == column) return t->child(c);
    }
    return nullptr;
}

// Chooses a column and its "Fill with" entry as a user does
void Choose(QWidget* w, const QString& table, const QString& column, int entry) {
    auto* tree = Find<QTreeWidget>(w, "tvFiller");
    // The column has to become current first, because the "Fill with" box below applies to the
    // current one.
    tree->setCurrentItem(Node(tree, table, column));
    // The index counts from zero, so entry 4 is the fifth in the list and entry 2 the third. A
    // change in the order of the list would silently pick another kind of filling.
    Find<QComboBox>(w, "cbFillWith")->setCurrentIndex(entry);
}

}  // namespace

// Drives the generator through its widgets, as a user would: menu command, column choices, run.
// Each stage needs the one before it, and a missing command or window is thrown as an exception,
// which the handler turns into a printed failure.
bool TestDataGeneratorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED tdg: the Firebird test server is not up\n");
        return false;
    }
    bool ok = false;
    {
        // Declared before the main window in a block of its own, so it ends only after the modules
        // are unloaded and the window is deleted.
        TGalleryModuleScope modules;
        auto* main = new TfrmMain;
        main->CompleteStartup();  // what waits for the first paint
        main->setGeometry(20, 20, 1180, 780);
        bool activated = false;
        QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
        main->show();
        while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        try {
            klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_tdg"));
            {
                std::unique_ptr<TKLR_Connection> c = fixture.Connect();
                // Both tables are created and committed before the navigator's connection is
                // opened, so that connection sees them from the start.
                TdgExec(c.get(), QStringLiteral("create table CUSTOMERS (ID integer not null primary key, FIRST_NAME varchar(30), "
                                             "LAST_NAME varchar(30), CITY varchar(40), BORN date, CREDIT numeric(10,2))"));
                TdgExec(c.get(), QStringLiteral("create table ORDERS (ID integer not null primary key, CUSTOMER_ID integer, "
                                             "TOTAL numeric(12,2), NOTE varchar(80))"));
            }
            klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
            entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
            TfrmNavigator* navigator = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
            main->AddMDIChild(navigator);
            TdgSettle(300);
            // the Tools menu with the module's command
            QMenu* tools = MM_GetMenu(100);
            QAction* command = nullptr;
            // A null menu gives an empty list here, so command stays null and the check below
            // throws before the menu is used. The text is compared exactly, including the three
            // dots.
            for (QAction* a : tools ? tools->actions() : QList<QAction*>())
                if (a->text() == QLatin1String("Test Data Generator...")) command = a;
            if (!command) throw Exception(QStringLiteral("the module's command is not in the Tools menu"));
            // popup() does not block, so the menu is still open when the main window is saved on
            // the next line.
            tools->popup(main->mapToGlobal(QPoint(260, 50)));
            ok = save(main, dir + QStringLiteral("/tdg_menu.png"));
            tools->hide();
            KLR_ContainerOf(navigator)->hide();
            command->trigger();
            QWidget* w = nullptr;
            // The command returns no window, so the window is looked up by object name among the
            // main window's descendants; if there were several, the last one found would be used.
            for (QWidget* top : main->findChildren<QWidget*>(QStringLiteral("frmTestDataGenerator"))) w = top;
            if (!w) throw Exception(QStringLiteral("no generator window"));
            // Maximized only if the window sits in an MDI frame; otherwise it keeps its size.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
            auto* tree = Find<QTreeWidget>(w, "tvFiller");
            // CUSTOMERS: counted IDs, names from the word lists, a masked note
            Node(tree, QStringLiteral("CUSTOMERS"))->setCheckState(0, Qt::Checked);
            // 20000 rows at 2000 per transaction make ten transactions for this table.
            Find<QSpinBox>(w, "edRowsToGenerate")->setValue(20000);
            Find<QSpinBox>(w, "edRowsPerTransaction")->setValue(2000);
            // Starting at 1 with a step of 1 gives 1, 2, 3 and so on up to 20000. The values never
            // repeat, which the primary key requires.
            Choose(w, QStringLiteral("CUSTOMERS"), QStringLiteral("ID"), 4);
            Find<QSpinBox>(w, "edIntegerIncStartAt")->setValue(1);
            Find<QSpinBox>(w, "edIntegerIncStep")->setValue(1);
            Choose(w, QStringLiteral("CUSTOMERS"), QStringLiteral("LAST_NAME"), 2);
            // click() sends the clicked signal as a real click does, whereas setChecked() would
            // only toggle the button.
            Find<QRadioButton>(w, "rbTextRandomLastNames")->click();
            Choose(w, QStringLiteral("CUSTOMERS"), QStringLiteral("CITY"), 2);
            Find<QRadioButton>(w, "rbTextRandomCities")->click();
            // Chosen last, although it comes before LAST_NAME in the table, because the page of
            // the current column is the one that appears in the picture.
            Choose(w, QStringLiteral("CUSTOMERS"), QStringLiteral("FIRST_NAME"), 2);
            Find<QRadioButton>(w, "rbTextRandomFirstNames")->click();
            ok &= save(main, dir + QStringLiteral("/tdg_random_page.png"));
            // ORDERS: counted IDs, a total in a range
            Node(tree, QStringLiteral("ORDERS"))->setCheckState(0, Qt::Checked);
            // The same two boxes now take the values for ORDERS: 8000 rows at 1000 per
            // transaction, so eight transactions.
            Find<QSpinBox>(w, "edRowsToGenerate")->setValue(8000);
            Find<QSpinBox>(w, "edRowsPerTransaction")->setValue(1000);
            Choose(w, QStringLiteral("ORDERS"), QStringLiteral("ID"), 4);
            Find<QSpinBox>(w, "edIntegerIncStartAt")->setValue(1);
            Find<QSpinBox>(w, "edIntegerIncStep")->setValue(1);
            Choose(w, QStringLiteral("ORDERS"), QStringLiteral("TOTAL"), 2);
            // The Cancel button tells whether the run is going on: the wait below ends as soon as
            // it is disabled. This relies on the click having enabled it before returning, or the
            // wait would end at once.
            Find<QToolButton>(w, "btnRun")->click();
            QElapsedTimer t;
            // The limit of 120000 ms, two minutes, keeps a run that never finishes from hanging
            // the gallery.
            t.start();
            auto* cancel = Find<QToolButton>(w, "btnCancel");
            while (cancel->isEnabled() && t.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ok &= save(main, dir + QStringLiteral("/tdg_messages.png"));
            // The generator window goes before the navigator it was opened on.
            delete w;
            for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
            while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } catch (const std::exception& e) {
            std::printf("FAILED tdg: %s\n", e.what());
            ok = false;
        }
        // Placed after the handler, so a scene that failed halfway unloads the modules and deletes
        // its window as well.
        MM_UnloadModules();
        delete main;
    }
    return ok;
}
