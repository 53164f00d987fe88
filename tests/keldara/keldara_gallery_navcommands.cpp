// The gallery's navigator command dialogs on the Firebird fixture database: "Rename Object" for a
// table with the objects that depend on it, and "Search Database Navigator" proposing the kind of
// the focused folder. Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include <stdexcept>

#include <cstdio>
#include <memory>

#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "fRenameObjectNewName.h"
#include "fSearchNavigator.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uNavTreeView.h"
#include "uRenameObjects.h"

// Photographs two navigator dialogs against a real fixture database and returns true when both
// pictures were saved. It starts a main window, waits for its first activation, points the plugin
// folder at the program's own, then opens a navigator and walks its tree to the DEPT table. That
// table's schema object feeds the rename dialog, and the navigator's default schema feeds the
// search dialog. Any std::exception on the way is printed and turns the result to false, after
// which the plugin folder is put back and the main window deleted.
bool NavigatorCommandsScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED navcommands: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(0, 0, 1000, 700);
    bool activated = false;
    // Connected before show(), so the signal cannot be emitted unheard and leave the loop below
    // waiting. The lambda writes to a local by reference, which holds because main is deleted
    // before this function returns.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallerycmd"));
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        // release() hands the connection over, while the entry is passed by address and stays
        // owned here. The cast is not checked at run time; it relies on the navigator kind
        // installed at the top.
        auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
        main->AddMDIChild(navigator);
        TNavTreeModel* m = navigator->TreeModel();
        auto child = [&](TNavTreeNode* node, const QString& caption) {
            navigator->ExpandNode(node);
            return navigator->ChildByCaption(node, caption);
        };
        TNavTreeNode* tables = child(m->Root(0), QStringLiteral("Tables"));
        TNavTreeNode* dept = child(tables, QStringLiteral("DEPT"));
        // Null both when DEPT was not found and when its node carries no schema object; either way
        // the throw ends in the catch below.
        auto* object = dept ? Supports<IKLR_SchemaObject>(dept->Data.SchemaObject) : nullptr;
        if (!object) throw std::runtime_error("no DEPT table in the fixture");
        navigator->SetActiveSchemaFromNode(dept);
        {
            std::unique_ptr<TfrmRenameObjectNewName> d(KLR_CreateForm<TfrmRenameObjectNewName>(nullptr));
            d->SetNameRules(RenameNameUpperCase(object), 31);
            d->Prepare(object);
            d->edNewName->setText(QStringLiteral("DEPARTMENTS"));
            // The dependents unfolded, so the picture shows them
            for (QTreeWidget* tree : d->findChildren<QTreeWidget*>()) tree->expandAll();
            d->show();
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // save() stands first in the condition so that it runs whatever ok already holds; an
            // earlier failure still keeps the result false.
            ok = save(d.get(), dir + QStringLiteral("/navcommands-rename.png")) && ok;
        }
        {
            // The navigator is passed as owner, yet the unique_ptr destroys the dialog at the end
            // of this block, before the navigators are deleted below.
            std::unique_ptr<TfrmSearchNavigator> d(KLR_CreateForm<TfrmSearchNavigator>(navigator, navigator->GetDefaultSchema(), otTable));
            d->edSearchFor->setEditText(QStringLiteral("dep"));
            d->show();
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ok = save(d.get(), dir + QStringLiteral("/navcommands-search.png")) && ok;
        }
        // Loops over a copy, since deleting a navigator may change the main window's own list.
        // This and the wait for the job queue happen while the fixture and the entry still exist.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED navcommands: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    delete main;
    return ok;
}
