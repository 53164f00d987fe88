/*
 * Saves pictures of the data pump options, a query plan and the procedure generator. The options
 * page needs no database and comes first; the other two scenes share a small employee database
 * that is built on the Firebird test server for the run and dropped afterwards. Exec creates the
 * tables one committed statement at a time, PlanOf supplies the plan text for the plan view, and
 * the generator page reads its table through a TIBSDatabase. An exception in the database part is
 * printed and turns the result false.
 */
#include "ib_gallery_tools.h"

#include <cstdio>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "KlrFirebirdConnectionSupport.h"
#include "KRegistry.h"
#include "KlrTestSupport.h"
#include "fIBCreateSUIDProcsFrame.h"
#include "fIBDataPumpOptionsFrame.h"
#include "fIBPlanalyzerFrame.h"
#include "tvSettings.h"
#include "uCustomVisualDesignItem.h"
#include "uIBSDatabase.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uObjectTemplates.h"
#include "uSettings.h"
#include "uVisualDesignBox.h"

namespace {

// Runs one statement in a transaction of its own and commits at once, so the next statement can
// build on it: the index on EMPLOYEE needs the table to be there already. If Execute throws, the
// commit is skipped and the caller's handler gets the exception.
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    s->GetSQL().SetText(sql);
    t->StartTransaction();
    s->Execute();
    t->Commit();
}

// Prepares the query without executing it, which is enough for the server to choose a plan. The
// plan is read into a string while the statement is still prepared and its transaction open.
QString PlanOf(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    s->GetSQL().SetText(sql);
    t->StartTransaction();
    s->Prepare();
    const QString plan = s->GetPlan();
    t->Commit();
    return plan;
}

}  // namespace

bool IBGalleryToolsScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap) {
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    bool ok = true;
    if (wanted("datapump_options")) {
        std::unique_ptr<TfrmIBDataPumpOptionsFrame> f(KLR_CreateForm<TfrmIBDataPumpOptionsFrame>(nullptr, nullptr));
        f->resize(420, 140);
        ok &= snap(f.get(), dir + QStringLiteral("/datapump_options.png"));
    }
    // Past this point a server is needed, so a run for the options page alone ends here with that
    // picture's result.
    if (!wanted("plan_view") && !wanted("suid_frame")) return ok;
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::fprintf(stderr, "plan view and SUID scenes left out: no Firebird test server\n");
        return ok;
    }
    // The procedure names come from the object templates' settings
    auto registry = KRegistryStore::InMemory();
    TtvSettings settings;
    settings.SetRegistryStore(registry);
    settings.Declare(ObjectTemplateSettings(1000));
    // Settings that are already assigned are used as they are; otherwise the local ones are
    // installed until the end of the function, which has to remove them again because they die
    // with it.
    const bool ownSettings = !SettingsAssigned();
    if (ownSettings) SetSettings(&settings);
    const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("ib_gallery_tools_%1.fdb").arg(QCoreApplication::applicationPid()));
    auto conn = klrfbtest::NewServerConnection(ctInterBase, file);
    try {
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        // The order counts: DEPARTMENT must exist before the foreign key of EMPLOYEE can refer to
        // it, and EMPLOYEE before its index.
        for (const char* sql : {
                 "create table DEPARTMENT (DEPT_NO char(3) not null primary key, DEPARTMENT varchar(30))",
                 "create table EMPLOYEE (EMP_NO integer not null primary key, FIRST_NAME varchar(20), LAST_NAME varchar(20), "
                 "DEPT_NO char(3), SALARY numeric(15,2), constraint FK_EMP_DEPT foreign key (DEPT_NO) references DEPARTMENT (DEPT_NO))",
                 "create index IX_EMP_NAME on EMPLOYEE (LAST_NAME, FIRST_NAME)",
                 "create table PROJECT (PROJ_ID integer not null primary key, EMP_NO integer, TITLE varchar(40))",
                 "create generator GEN_EMPLOYEE",
             })
            Exec(conn.get(), QString::fromUtf8(sql));
        auto schema = std::make_unique<TIBSDatabase>();
        schema->SetConnection(conn.get());
        if (wanted("plan_view")) {
            std::unique_ptr<TfrmIBPlanalyzerFrame> f(KLR_CreateForm<TfrmIBPlanalyzerFrame>(nullptr, schema.get()));
            f->resize(760, 300);
            f->show();
            // The filter on LAST_NAME matches the leading column of IX_EMP_NAME, and DEPARTMENT is
            // joined over its primary key, whereas PROJECT has no index on EMP_NO or TITLE. The
            // plan can thus mix indexed reads with a natural one and a sort.
            f->AnalyzePlan(PlanOf(conn.get(), QStringLiteral(
                "select E.FIRST_NAME, D.DEPARTMENT, P.TITLE from EMPLOYEE E join DEPARTMENT D on D.DEPT_NO = E.DEPT_NO "
                "join PROJECT P on P.EMP_NO = E.EMP_NO where E.LAST_NAME = 'Nordström' order by P.TITLE")));
            // The indexed table read with the most indices is the one shown
            TSGraphicVisualDesignItem* chosen = nullptr;
            // Keeps the candidate with the longest hint. The strict comparison lets the first of
            // equals win: sizes 2, 3 and 3 choose the second item. If nothing matches, the picture
            // is taken without changing the selection.
            for (TCustomVisualDesignItem* item : f->VBox->Items())
                if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->ImageIndex == 0)
                    if (!chosen || g->GetHintText()->size() > chosen->GetHintText()->size()) chosen = g;
            if (chosen) f->VBox->ChangeSelectedItem(chosen);
            ok &= snap(f.get(), dir + QStringLiteral("/plan_view.png"));
        }
        if (wanted("suid_frame")) {
            std::unique_ptr<TfrmIBCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmIBCreateSUIDProcsFrame>(nullptr, schema.get()));
            f->SetRelation(Supports<IKLR_Relation>(schema->GetTables()->ByName(QStringLiteral("EMPLOYEE"), QString(), false)));
            f->rbUseGenerator->setChecked(true);
            f->cbGenerator->setCurrentText(QStringLiteral("GEN_EMPLOYEE"));
            // Setting a radio button from code emits no clicked signal in Qt, so the handler is
            // called directly, after the generator's name is in place.
            f->rbDontUseGeneratorClick();
            QTableWidget* grid = f->Grid(pkInsert);
            // Column 1 holds the field name and column 0 its check box; EMP_NO is taken out of the
            // insert procedure's fields.
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 1)->text() == QLatin1String("EMP_NO")) grid->item(r, 0)->setCheckState(Qt::Unchecked);
            // The same constant picks the grid above and the tab here, so the page on view is the
            // one just changed.
            f->pcMain->setCurrentIndex(pkInsert);
            f->resize(820, 640);
            ok &= snap(f.get(), dir + QStringLiteral("/suid_frame.png"));
        }
        schema.reset();
        conn->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plan view and SUID scenes failed: %s\n", e.what());
        ok = false;
        // The first error is already reported, so a failing drop is ignored. Without the drop a
        // database file would stay behind on the server.
        try {
            if (conn->GetConnected()) conn->DropDatabase();
        } catch (...) {
        }
    }
    if (ownSettings) SetSettings(nullptr);
    return ok;
}
