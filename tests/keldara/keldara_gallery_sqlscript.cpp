// The gallery's scenes of the SQL editor's script page, page tabs, parameters, history and
// connection boxes, on two navigators over the Firebird fixture database: a script run that
// INPUTs a file (its page added), three renamed SQL pages, the "Parameters" grid of an insert
// with several types after a run, the "History" tab, and the connection box dropped down on the
// two sessions. Needs the Firebird test server; without it the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <cstdio>
#include <memory>

#include "KPrompter.h"
#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "SQLEditorWait.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "fServerOutput.h"
#include "tvSettings.h"
#include "uEditSQLThreads.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Session.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// Without the flush the editor could still hold the previous text when the next line runs it or
// adds a page.
void Text(TSyntaxMemo* memo, const QString& text) {
    memo->setText(text);
    memo->FlushTextChanged();
}

}  // namespace

// The five stages share one editor and build on each other: the pages added in the second are run
// again in the fourth, and the history shows what the earlier ones ran. Moving a stage changes the
// later pictures.
bool SQLScriptScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED sqlscript: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallSQLEditor();
    // Saved for the end of the scene; the main window below needs the new folder already in place
    // when it is made.
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(10, 10, 1240, 860);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Nothing is asked in the scenes but the switch, answered Yes
    KScriptedPrompter prompter;
    // Any question other than the switch of connection gets No, so an unexpected one can't stop
    // the scene to wait for a user. The names for the pages are pushed separately, just before
    // they are asked for.
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.text.contains(QLatin1String("Switch the connection")) ? mrYes : mrNo;
        return a;
    });
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_script"));
        // The folder and the file in it are removed when the try block ends, so the path stays
        // valid for the script and for the SCAN parameter further down.
        QTemporaryDir files;
        const QString input = QDir(files.path()).filePath(QStringLiteral("Load Departments.sql"));
        {
            // The inner block ends the life of the QFile, which closes it and writes out its
            // buffer before the script reads it.
            QFile f(input);
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("insert into DEPT (ID, NAME, CODE) values (11, 'Research', 'R&D');\n"
                                   "insert into DEPT (ID, NAME, CODE) values (12, 'Sales \u00dcn\u00efc\u00f8d\u00e9', 'S');\n"
                                   "insert into DEPT (ID, NAME, CODE) values (13, 'It''s support', 'SUP');\n")
                        .toUtf8());
        }
        {
            // a table of several parameter types
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
            std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c.get()));
            st->SetTransaction(t.get());
            t->StartTransaction();
            // One column for each kind of value the parameter grid is to show. The table has to be
            // committed before the editor's connection can use it.
            st->GetSQL().SetText(QStringLiteral("create table ORDERS (ID integer, AMOUNT numeric(18,4), SHIPPED date, "
                                                "NOTE varchar(40), SCAN blob sub_type 0, PAID boolean, SERIAL bigint)"));
            st->Execute();
            t->Commit();
        }
        // Two entries with different names over one database, so that the connection box lists two
        // sessions that can be told apart.
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee")), entry2(QStringLiteral("employee (second)"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        entry2.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        Settings().GetSettingByName(QStringLiteral("SQLEditorBorland InterBaseCloneConnection")).SetAsBoolean(false);
        TfrmNavigator* second = TfrmNavigator::Create(main, &entry2, fixture.Connect().release());
        main->AddMDIChild(second);
        KLR_ContainerOf(second)->hide();
        TfrmNavigator* navigator = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
        main->AddMDIChild(navigator);
        KLR_ContainerOf(navigator)->hide();

        // 1. a script that INPUTs a file: its page is added and shown
        TfrmEditSQL* w = TfrmEditSQL::CreateScriptEditor(navigator, navigator->GetConnection());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
        // The file inserts the IDs 11 to 13, and the update is limited to IDs above 10, so it
        // touches those rows only. The last insert names a table that does not exist, which gives
        // the run a failing statement too.
        Text(w->memScript, QStringLiteral("/* departments */\r\ninput '%1';\r\n"
                                          "update DEPT set NAME = NAME || ' (new)' where ID > 10;\r\n"
                                          "insert into NO_SUCH_TABLE values (1);\r\n").arg(input));
        w->btnStopOnError->setChecked(false);
        w->aRun->trigger();
        WaitEditorIdle(w);
        w->SetScriptModified(false);
        ok = save(main, dir + QStringLiteral("/sqlscript.png"));

        // 2. three SQL pages, one renamed with its number, one with a name of its own
        w->pcSQL->setCurrentWidget(w->tsSingleSQL);
        Text(w->memSingle, QStringLiteral("select * from DEPT"));
        // The new page becomes the current one, and the same memo then shows its text. The text of
        // a page must therefore be set after its AddPage and before the next.
        w->AddPage(false);
        Text(w->memSingle, QStringLiteral("select count(*) from DEPT"));
        // The answer has to be queued before RenamePage, which asks for the name during the call.
        // The %d stands for the page's number.
        prompter.Push(mrOk, QStringLiteral("Totals %d"));
        w->RenamePage(false);
        w->AddPage(false);
        prompter.Push(mrOk, QStringLiteral("Insert with parameters"));
        w->RenamePage(false);

        // 3. the parameters of an insert of several types, after two runs
        KLR_ShowServerOutputWindow(false);
        Text(w->memSingle, QStringLiteral("insert into ORDERS (ID, AMOUNT, SHIPPED, NOTE, SCAN, PAID, SERIAL)\r\n"
                                          "values (:ID, :AMOUNT, :SHIPPED, :NOTE, :SCAN, :PAID, :SERIAL)"));
        // Set before the values are typed: "24/12/2024" is a date only where the day comes first,
        // and the amounts use a point for the decimals.
        w->SetParamLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        w->aRun->trigger();
        WaitEditorIdle(w);
        // Parameters are addressed from 0 in the order of the statement, so 0 is ID, 2 is SHIPPED
        // and 6 is SERIAL.
        w->SetParamType(2, pdtDate);
        w->SetParamValue(0, QStringLiteral("1"));
        // Fourteen digits before the point and four after it fill numeric(18,4) exactly. A double
        // could not hold all 18, so a detour through floating point would show in the result.
        w->SetParamValue(1, QStringLiteral("12345678901234.5678"));
        w->SetParamValue(2, QStringLiteral("24/12/2024"));
        w->SetParamValue(3, QStringLiteral("Caf\u00e9 \"Ost\", it's late"));
        w->SetParamValue(4, input);
        w->SetParamValue(5, QStringLiteral("1"));
        // Above 2147483647, so it does not fit 32 bits and needs the bigint column.
        w->SetParamValue(6, QStringLiteral("5000000000"));
        w->aRun->trigger();
        WaitEditorIdle(w);
        // For the second row only ID, AMOUNT, NOTE and PAID are set again, with NOTE as null; the
        // new ID keeps the two rows apart.
        w->SetParamValue(0, QStringLiteral("2"));
        w->SetParamValue(1, QStringLiteral("0.5"));
        w->SetParamNullFlag(3, true);
        w->SetParamValue(5, QStringLiteral("2"));
        w->aRun->trigger();
        WaitEditorIdle(w);
        w->SelectBottomTab(TfrmEditSQL::btParameters);
        w->SetSQLModified(false);
        ok &= save(main, dir + QStringLiteral("/sqlscript_params.png"));

        // 4. the history
        w->tabSQLPages->setCurrentIndex(0);
        w->aRun->trigger();
        WaitEditorIdle(w);
        w->tabSQLPages->setCurrentIndex(1);
        w->aRun->trigger();
        WaitEditorIdle(w);
        w->SelectBottomTab(TfrmEditSQL::btHistory);
        // The second row, as rows count from 0.
        w->grdHistory->selectRow(1);
        w->SetSQLModified(false);
        ok &= save(main, dir + QStringLiteral("/sqlscript_history.png"));

        // 5. the connection box dropped down on the two sessions
        w->cbSelectConnection->showPopup();
        ok &= save(main, dir + QStringLiteral("/sqlscript_connections.png"));
        w->cbSelectConnection->hidePopup();

        // The editor's transaction is ended while its navigator and connection still exist.
        w->Transaction()->Rollback();
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The threads have to be done before the fixture and the temporary folder go at the end of
        // the try block.
        TSQLThread::WaitForAll();
    } catch (const std::exception& e) {
        std::printf("FAILED sqlscript: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
