// The gallery's query builder scene: the builder window over the Firebird fixture database
// opened in a navigator, with three joined tables and the generated SQL, then its result panel
// after Run. Needs the Firebird test server; without it the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <cstdio>
#include <memory>

#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "fVQB.h"
#include "uJobQueue.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uVQBDiagram.h"

namespace {

// Each call runs one statement in a transaction of its own and commits it, so a later call, even
// on another connection, sees the table or row. A failing statement skips the commit and its
// exception goes up to the caller.
void VqbExec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    // Declared after the transaction so that it is destroyed first: the statement holds a pointer
    // to the transaction.
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

// Keeps the event loop turning while it waits, because what it waits for happens in this thread's
// events.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more after the loop, so a condition that came true in the last round still counts
    // as success even when the time is up.
    return done();
}

}  // namespace

bool VQBScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED vqb: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    // The connectivity library and the object module (with its query builder dialect) come from
    // the program's own folder, and the main window loads the module as it starts
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    // Must be set before the main window is created. The former value is kept in a local and put
    // back at the end.
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 760);
    bool activated = false;
    // Connected before show(), otherwise the signal could be missed and the loop below, which has
    // no time limit, would not end. The lambda writes to a local by reference.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_vqb"));
        {
            // This connection lives only inside the block. It is closed before the navigator gets
            // a connection of its own further down.
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            VqbExec(c.get(), QStringLiteral("create table ORDER_NOTE (ID integer not null primary key, ITEM_ID integer, "
                                         "NOTE varchar(40) character set UTF8, "
                                         "constraint FK_NOTE_ITEM foreign key (ITEM_ID) references \"It's \u00dcn\u00efc\u00f8d\u00e9\" (ID))"));
            VqbExec(c.get(), QStringLiteral("insert into DEPT (ID, NAME, CODE) values (1, 'Research', 'R&D')"));
            VqbExec(c.get(), QStringLiteral("insert into DEPT (ID, NAME, CODE) values (2, 'Sales \u00dcn\u00efc\u00f8d\u00e9', 'S')"));
            // For i = 1 to 6 the quantities i * 7 % 11 are 7, 3, 10, 6, 2 and 9, so the query's
            // "QTY > 2" drops only item 5. The departments alternate 2, 1, 2, 1, 2, 1, which gives
            // both of them rows in the join.
            for (int i = 1; i <= 6; ++i) {
                VqbExec(c.get(), QStringLiteral("insert into \"It's \u00dcn\u00efc\u00f8d\u00e9\" (ID, DEPT_ID, PRICE, QTY) values (%1, %2, %3.25, %4)")
                                  .arg(i).arg(1 + i % 2).arg(i * 3).arg(i * 7 % 11));
                // One arg() call fills all three %1 marks: the note's ID, the item it belongs to
                // and the number in its text. Every item thus has exactly one note and the join
                // doesn't multiply rows.
                VqbExec(c.get(), QStringLiteral("insert into ORDER_NOTE (ID, ITEM_ID, NOTE) values (%1, %1, 'Lieferung %1 \u2013 gepr\u00fcft')").arg(i));
            }
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        // release() gives up the local ownership of the connection; nothing in this function
        // deletes it afterwards.
        TfrmNavigator* navigator = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
        main->AddMDIChild(navigator);
        std::unique_ptr<TfrmVQB> form(KLR_CreateForm<TfrmVQB>(main, navigator->GetDatabaseSession()));
        form->Prepare(QStringLiteral("select d.NAME, o.PRICE, o.QTY, n.NOTE\r\n"
                                     "from DEPT d\r\n"
                                     "  inner join \"It's \u00dcn\u00efc\u00f8d\u00e9\" o on o.DEPT_ID = d.ID\r\n"
                                     "  inner join ORDER_NOTE n on n.ITEM_ID = o.ID\r\n"
                                     "where o.QTY > 2"));
        form->move(main->geometry().topLeft() + QPoint(40, 40));
        form->show();
        WaitFor([&] { return form->isVisible(); }, 5000);
        // One source for each table in the text: DEPT, the quoted table with the accented name,
        // and ORDER_NOTE. Another count means the text was not taken over completely.
        ok = form->acQB->Query().Select().Sources.size() == 3;
        if (!ok) std::printf("FAILED vqb: the text gave %d sources (%s)\n", int(form->acQB->Query().Select().Sources.size()),
                             qPrintable(form->LastError()));
        // The &= doesn't short-circuit, so the picture is saved even after an earlier failure and
        // can show what went wrong.
        ok &= save(form.get(), dir + QStringLiteral("/vqb.png"));
        form->btnRun->trigger();
        if (!WaitFor([&] { return form->dsResults->rowCount() > 0; }, 30000)) {
            std::printf("FAILED vqb: Run showed no rows (%s)\n", qPrintable(form->LastError()));
            ok = false;
        }
        ok &= save(form.get(), dir + QStringLiteral("/vqb_results.png"));
        form->btnRun->trigger();
        // The builder works on the navigator's database session, so it has to go before the
        // navigators do.
        form.reset();
        // Walks over a copy of the list, as deleting a navigator may change the original. A
        // QPointer whose window is already gone gives null, and deleting null does nothing.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED vqb: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    // Modules are unloaded while the main window still exists; only then is the window itself
    // deleted.
    MM_UnloadModules();
    delete main;
    return ok;
}
