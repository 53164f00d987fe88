// The gallery's navigator scene: a navigator on the Firebird fixture database of the window tests,
// docked left in the main window, with a test editor beside it in the MDI area. Needs the
// Firebird test server (the run's test-servers.env); without it the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <cstdio>
#include <memory>

#include "DockPanel.h"
#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fIBSEditorForm.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

namespace {

// An editor with a toolbar and a source pane, as the object editors will look
class TGalleryEditor : public TfrmIBSEditorForm {
public:
    explicit TGalleryEditor(QWidget* owner) : TfrmIBSEditorForm(owner) {
        auto* tb = new QToolBar(QStringLiteral("Editor"), InnerWindow());
        tb->setObjectName(QStringLiteral("tbEditor"));
        tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tb->addAction(QStringLiteral("Compile"));
        tb->addAction(QStringLiteral("Refresh"));
        tb->addSeparator();
        tb->addAction(aCloseEditor);
        InnerWindow()->addToolBar(tb);
        auto* source = new QPlainTextEdit(InnerWindow());
        source->setPlainText(QStringLiteral("CREATE TABLE \"It's \u00dcn\u00efc\u00f8d\u00e9\" (\n  ID INTEGER NOT NULL,\n"
                                            "  DEPT_ID INTEGER,\n  PRICE NUMERIC(10,2),\n  QTY INTEGER,\n"
                                            "  TOTAL COMPUTED BY (PRICE * QTY),\n  CONSTRAINT \"PK_It's\" PRIMARY KEY (ID)\n);"));
        InnerWindow()->setCentralWidget(source);
        InnerWindow()->statusBar()->showMessage(QStringLiteral("Loaded"));
    }
    int GetEditorKind() override { return ekTable; }
    QString GetObjectName() override { return QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"); }
    void OpenAnotherEditor() override {}
};

}  // namespace

bool NavigatorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED navigator: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    // The real InterBase module from the program's folder, not the other scenes' stand-in
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 700);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The connectivity library and the object module come from the program's own folder
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery"));
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee \u00dcn\u00efc\u00f8d\u00e9"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            TfrmNavigator* n = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(n);
            navigator->SetStatusText(QStringLiteral("Connected"));
            main->dockLeft->SetRememberedSize(280);
            DockFormToPanel(main->dockLeft, navigator);
            auto* editor = KLR_CreateForm<TGalleryEditor>(navigator);
            editor->SetConnection(navigator->GetConnection());
            editor->SetCaption(QStringLiteral("Table: ") + navigator->GetSessionIdentifier() + QStringLiteral(" - It's \u00dcn\u00efc\u00f8d\u00e9"));
            main->AddMDIChild(editor);
            editor->parentWidget()->resize(600, 360);
            ok = save(main, dir + QStringLiteral("/navigator.png"));
        }
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED navigator: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
