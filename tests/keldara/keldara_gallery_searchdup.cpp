// The gallery's scenes of the database search window after a search (hits unfolded), the
// "Duplicate Object" dialog for a table, and the "Print Metadata" window with the tables moved to
// the right and the options panel, on the Firebird fixture database. Needs the Firebird test
// server.
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "KlrFirebirdFixture.h"
#include "Tools/fDuplicateObjectNewName.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "fPrintSelectObjects.h"
#include "fSearchDB.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uNavTreeView.h"

bool SearchDuplicateScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED searchdup: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallPrintSelection();
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(0, 0, 1100, 760);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    bool ok = true;
    auto settle = [] {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallerysd"));
        {
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrtest::RunScript(c.get(), QString::fromUtf8("CREATE VIEW V_ODD_NOTES (ID, NOTE) AS\n"
                                                          "SELECT ID, CAST('Straße' AS VARCHAR(20))\n"
                                                          "FROM \"It's Ünïcødé\";\n"));
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
        main->AddMDIChild(navigator);
        KLR_ContainerOf(navigator)->hide();
        // The search window after a search over every kind, its hits unfolded
        {
            TfrmSearchDB* w = TfrmSearchDB::Create(navigator, navigator->GetDatabaseSession(), navigator->GetDefaultSchema(),
                                                   QStringLiteral("dept"));
            w->btnSearchClick();
            w->tvResults->expandAll();
            QWidget* sub = KLR_ContainerOf(w);
            sub->showMaximized();
            settle();
            ok = save(main, dir + QStringLiteral("/searchdb.png")) && ok;
            sub->close();
            settle();
        }
        // The duplicate dialog for a table, a name with a blank and non-ASCII letters typed
        {
            auto* dept = Supports<IKLR_SchemaObject>(
                navigator->GetDefaultSchema()->GetTables()->ByName(QStringLiteral("DEPT"), QString(), false));
            if (!dept) throw std::runtime_error("no DEPT table in the fixture");
            std::unique_ptr<TfrmDuplicateObjectNewName> d(KLR_CreateForm<TfrmDuplicateObjectNewName>(nullptr));
            d->Prepare(dept->GetName(), dept, true, dept->GetSchema()->GetName());
            d->edNewName->setText(QString::fromUtf8("Kopie Straße"));
            d->show();
            settle();
            ok = save(d.get(), dir + QStringLiteral("/duplicate.png")) && ok;
        }
        // The print window: the tables moved to the right, the options panel below
        {
            navigator->ShowPrintMetadata();
            TfrmPrintSelectObjects* w = nullptr;
            for (QWidget* owned : navigator->OwnedWindows())
                if (auto* p = qobject_cast<TfrmPrintSelectObjects*>(owned)) w = p;
            if (!w) throw std::runtime_error("no print window");
            w->btnTables->trigger();
            w->btnAddAll->click();
            w->lvRight->clearSelection();
            QWidget* sub = KLR_ContainerOf(w);
            sub->showMaximized();
            settle();
            ok = save(main, dir + QStringLiteral("/printselect.png")) && ok;
        }
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED searchdup: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    delete main;
    return ok;
}
