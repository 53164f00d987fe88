// The gallery's navigator tree scene: a navigator on the Firebird fixture database, docked left,
// with a table expanded (its typed fields, indices, primary key and constraint groups), a
// procedure that a change made on a second connection left invalid (drawn red), and the
// description panel open on the focused table. Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QSplitter>

#include <cstdio>
#include <memory>

#include "DockPanel.h"
#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uNavTreeView.h"

bool NavigatorTreeScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED navtree: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    // The real InterBase module from the program's folder, not the other scenes' stand-in
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(0, 0, 1100, 880);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallerytree"));
        {
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrtest::RunScript(c.get(), QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P_USES_DOMAIN (Q D_NAME) AS BEGIN EXIT; END^\nSET TERM ; ^\n"));
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee \u00dcn\u00efc\u00f8d\u00e9"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->dockLeft->SetRememberedSize(380);
            DockFormToPanel(main->dockLeft, navigator);
            {
                std::unique_ptr<TKLR_Connection> second = fixture.Connect();
                klrtest::RunScript(second.get(), QStringLiteral("ALTER DOMAIN D_NAME TYPE VARCHAR(60);"));
            }
            TNavTreeModel* m = navigator->TreeModel();
            TNavTreeNode* schema = m->Root(0);
            auto child = [&](TNavTreeNode* node, const QString& caption) {
                navigator->ExpandNode(node);
                return navigator->ChildByCaption(node, caption);
            };
            TNavTreeNode* procs = child(schema, QStringLiteral("Procedures"));
            if (TNavTreeNode* p = child(procs, QStringLiteral("P_USES_DOMAIN"))) {
                auto* so = Supports<IKLR_SchemaObject>(p->Data.SchemaObject);
                so->CheckValidness();
                if (so->GetValid()) so->SetValid(false);
            }
            TNavTreeNode* tables = child(schema, QStringLiteral("Tables"));
            TNavTreeNode* odd = child(tables, QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"));
            navigator->ExpandNode(odd);
            // The groups and the key shown, their children folded, so the procedures fit below
            for (const char* f : {"Indices", "Constraints"})
                if (TNavTreeNode* n = navigator->ChildByCaption(odd, QLatin1String(f))) navigator->ExpandNode(n);
            navigator->ExpandNode(procs);
            navigator->tvstDatabase->SetFocusedNode(odd);
            navigator->tvstDatabase->scrollTo(m->IndexOf(schema), QAbstractItemView::PositionAtTop);
            navigator->splDescription->setSizes({600, 100});
            QCoreApplication::processEvents();
            ok = save(main, dir + QStringLiteral("/navtree.png"));
        }
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED navtree: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
