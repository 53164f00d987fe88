// The gallery's SQL editor scenes: an SQL editor opened from a navigator on the Firebird fixture
// database, with a result in the grid, then its Statistics tab (the InterBase module's
// statistics page, given by a factory of the gallery's own), then an error in the red pane.
// Needs the Firebird test server; without it the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QMdiSubWindow>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "SQLEditorWait.h"
#include "fEditSQL.h"
#include "uEditSQLThreads.h"
#include "fIBSFrame.h"
#include "fMain.h"
#include "tvSettings.h"
#include "uJobQueue.h"
#include "uKLR_Statement.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// A statistics page as the InterBase module's will look: the figures of the run, one per row
class TGalleryStatisticsFrame : public TfrmIBSStatisticsFrame {
public:
    // The grid starts with two columns and no rows; ShowStatistics fills it. The last column
    // stretches, so the values take the width that the names leave.
    explicit TGalleryStatisticsFrame(QWidget* owner) : TfrmIBSStatisticsFrame(owner) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new QTableWidget(0, 2, this);
        grid->setHorizontalHeaderLabels({QStringLiteral("Figure"), QStringLiteral("Value")});
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->verticalHeader()->hide();
        layout->addWidget(grid);
    }
    void ShowStatistics(const QString& statistics) override {
        // A run of line breaks counts as one separator and empty parts are dropped, so neither
        // CRLF endings nor blank lines make empty rows.
        const QStringList lines = statistics.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
        grid->setRowCount(int(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            // Only the first equals sign divides name from value: "Plan=a=b" gives "Plan" and
            // "a=b". A line without one becomes a name with an empty value. The grid owns the
            // items and deletes those they replace.
            grid->setItem(i, 0, new QTableWidgetItem(lines[i].section(QLatin1Char('='), 0, 0)));
            grid->setItem(i, 1, new QTableWidgetItem(lines[i].section(QLatin1Char('='), 1)));
        }
        grid->resizeColumnToContents(0);
    }
    // Made in the constructor as a child of the frame, so Qt deletes it with the frame.
    QTableWidget* grid;
};

// The statistics page for the editor (100/2)
class TSQLEditorGalleryFactory : public klrtest::TTestGUIFactory {
public:
    TSQLEditorGalleryFactory() : klrtest::TTestGUIFactory(stInterBase) {}
    // Three cases, and their order matters: 100/2 gives the grid page above, any other identifier
    // in category 100 gives no page at all, and the remaining categories go to the base factory.
    // With the second test first, the statistics page would never be made.
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) override {
        if (category == 100 && identifier == 2) return KLR_CreateForm<TGalleryStatisticsFrame>(owner);
        if (category == 100) return nullptr;
        return klrtest::TTestGUIFactory::GetGUIComponent(owner, schema, category, identifier);
    }
};

// The flush makes the editor take in the new text before the run is triggered. The second wait
// covers a run that is still going after the first, for 30 seconds at most; when that time is up
// the function returns without an error, so callers can't take a finished run for granted.
void RunAndWait(TfrmEditSQL* w, const QString& sql) {
    w->memSingle->setText(sql);
    w->memSingle->FlushTextChanged();
    w->aRun->trigger();
    WaitEditorIdle(w);
    QElapsedTimer t;
    t.start();
    while (w->Running() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Each call is a transaction of its own, committed at the end, so the rows are visible to
// connections opened later. If Execute throws, the commit is skipped and the exception ends up in
// the scene's catch.
void SQLEditorExec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

}  // namespace

bool SQLEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED sqleditor: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallSQLEditor();
    // The connectivity library and the object module come from the program's own folder, and
    // the main window loads the module as it starts
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    // Set before the main window is made, and put back at the end from the copy above.
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    // The gallery's stand-in for the InterBase module goes: the real one makes the schemas
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 700);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_sql"));
        {
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            // The three departments carry the IDs that the orders below refer to; the inner join
            // of the query would drop an order without one. The doubled quote in the third name
            // stands for a single one.
            SQLEditorExec(c.get(), QStringLiteral("insert into DEPT (ID, NAME, CODE) values (1, 'Research', 'R&D')"));
            SQLEditorExec(c.get(), QStringLiteral("insert into DEPT (ID, NAME, CODE) values (2, 'Sales \u00dcn\u00efc\u00f8d\u00e9', 'S')"));
            SQLEditorExec(c.get(), QStringLiteral("insert into DEPT (ID, NAME, CODE) values (3, 'It''s support', 'SUP')"));
            // The department cycles through 2, 3, 1, and the marker %3 is followed by a literal
            // .25. For i = 5 the row is department 1 + 5 % 3 = 3, price 15.25 and quantity 35 % 11
            // = 2.
            for (int i = 1; i <= 12; ++i)
                SQLEditorExec(c.get(), QStringLiteral("insert into \"It's \u00dcn\u00efc\u00f8d\u00e9\" (ID, DEPT_ID, PRICE, QTY) values (%1, %2, %3.25, %4)")
                                  .arg(i).arg(1 + i % 3).arg(i * 3).arg(i * 7 % 11));
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        TSQLEditorGalleryFactory factory;
        // The script scene sets the same setting to false, so each scene writes the value it needs
        // and does not rely on which one ran before.
        Settings().GetSettingByName(QStringLiteral("SQLEditorBorland InterBaseCloneConnection")).SetAsBoolean(true);
        TfrmNavigator* navigator = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
        main->AddMDIChild(navigator);
        KLR_ContainerOf(navigator)->hide();
        TfrmEditSQL* w = TfrmEditSQL::CreateSQLEditor(navigator, false, navigator->GetConnection());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
        RunAndWait(w, QStringLiteral("select d.NAME as DEPARTMENT, o.ID, o.PRICE, o.QTY, o.TOTAL\r\n"
                                     "from \"It's \u00dcn\u00efc\u00f8d\u00e9\" o\r\n  join DEPT d on d.ID = o.DEPT_ID\r\norder by o.ID"));
        // RunAndWait has just put in new text, so the flag is reset to show the editor as
        // unmodified in the picture.
        w->SetSQLModified(false);
        ok = save(main, dir + QStringLiteral("/sqleditor.png"));
        w->SelectBottomTab(TfrmEditSQL::btStatistics);
        ok &= save(main, dir + QStringLiteral("/sqleditor_statistics.png"));
        // The server refuses the statement because the column does not exist, so no department is
        // renamed and the editor has an error to show.
        RunAndWait(w, QStringLiteral("update DEPT set NAME = NAME || ' (old)'\r\nwhere NO_SUCH_COLUMN = 1"));
        w->SetSQLModified(false);
        ok &= save(main, dir + QStringLiteral("/sqleditor_error.png"));
        // Ends the editor's transaction before its window is closed and the navigators go.
        w->Transaction()->Rollback();
        KLR_ContainerOf(w)->close();
        // Iterates over a copy because each deletion may change the original list. The queued jobs
        // are then run down while the events they need are still handled.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Must come before the end of the try block, where the fixture database is destroyed, so
        // that no SQL thread is still at work on it.
        TSQLThread::WaitForAll();
    } catch (const std::exception& e) {
        std::printf("FAILED sqleditor: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
