// The gallery's data grid scene: a test editor's "Data" page on a table of the Firebird fixture
// database with a NULL cell, a row being edited (not yet posted) and the status text of the rows
// fetched. Needs the Firebird test server; without it the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QTabWidget>

#include <cstdio>
#include <memory>

#include "DataFrameFakes.h"
#include "KlrFirebirdFixture.h"
#include "fMain.h"
#include "uKLR_DataSetModel.h"

namespace {

void ExecGrid(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

}  // namespace

bool DataGridScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED datagrid: the Firebird test server is not up\n");
        return false;
    }
    // The connectivity library comes from the program's own folder
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    auto* main = new TfrmMain;  // the settings and the language texts
    main->CompleteStartup();  // what waits for the first paint
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_grid"));
        std::unique_ptr<TKLR_Connection> c = fixture.Connect();
        ExecGrid(c.get(), QStringLiteral("create table EMPLOYEE (ID integer not null primary key, NAME varchar(30), "
                                         "CITY varchar(20), SALARY numeric(10,2), HIRED date, NOTES blob sub_type text)"));
        const char* rows[] = {
            "1, 'Ada Lovelace', 'London', 5200.00, '2019-03-01', 'Team lead'",
            "2, 'Jörg Müller', 'Zürich', 4800.50, '2020-07-15', null",
            "3, 'Chloé Dubois', null, 3900.00, '2021-01-04', 'It''s her first year'",
            "4, 'Mateo García', 'Sevilla', 4100.25, '2018-11-20', null",
            "5, 'Yuki Tanaka', 'Osaka', 4450.00, '2022-05-09', 'Part time'",
        };
        for (const char* r : rows) ExecGrid(c.get(), QStringLiteral("insert into EMPLOYEE values (%1)").arg(QString::fromUtf8(r)));
        {
            dftest::TRelation table(QStringLiteral("EMPLOYEE"));
            dftest::TDataEditor editor(nullptr, c.get());
            editor.setWindowTitle(QStringLiteral("Table: EMPLOYEE"));
            editor.resize(900, 360);
            editor.show();
            editor.frame->SetObject(&table);
            editor.ShowDataPage();
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
            // The fourth row in its edit: a new salary typed, not yet posted
            KDataSetModel* model = editor.frame->dsData;
            editor.frame->tsgData->setFocus();
            editor.frame->tsgData->setCurrentIndex(model->index(3, 3));
            model->setData(model->index(3, 3), QStringLiteral("4300.00"));
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
            ok = save(&editor, dir + QStringLiteral("/datagrid.png"));
            editor.frame->btnDeleteCancelRecordClick();
            editor.frame->CloseData();
        }
        c.reset();
    } catch (const std::exception& e) {
        std::printf("FAILED datagrid: %s\n", e.what());
        ok = false;
    }
    delete main;
    qputenv("KELDARA_PLUGIN_DIR", modules);
    return ok;
}
