// The test data generator's tool module in a test host: a main window with a Tools menu whose
// "miBeforeMisc" anchor the command goes before, a hidden btnTDG it shows, the connection
// switch, and the command opening one window per use on the current session (owned by the
// session's window), nothing without a current schema.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "KlrReplay.h"
#include "TdgTestSupport.h"
#include "TdgWindowSupport.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uTestDataGeneratorModule.h"

namespace {

// The session's window as the module sees it: it takes the windows opened on it
class TSessionWindow : public QWidget {
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method callable by name through the meta-object, so a caller needs no
    // knowledge of this class. Q_OBJECT in a .cpp file is also why the .moc is included at the
    // end.
    Q_INVOKABLE void InsertOwnedWindow(QWidget* window) { Owned << window; }
    // QPointer entries turn null when a window is deleted elsewhere, so TearDown can delete what
    // is left without freeing anything twice.
    QList<QPointer<QWidget>> Owned;
};

class TdgModule : public ::testing::Test {
protected:
    // Builds the host but does not load the module; each test calls TDG_InitializeModule itself
    // once the menu, button, images and callbacks are in place.
    void SetUp() override {
        MM_InstallModuleManager(new TModuleManager);
        tools = window.menuBar()->addMenu(QStringLiteral("Tools"));
        tools->setObjectName(QStringLiteral("miTools"));
        tools->addAction(QStringLiteral("Grant Manager"))->setObjectName(QStringLiteral("aToolsGrantManager"));
        // The anchor stands between two other items, so an item merely appended to the menu would
        // not end up before it.
        tools->addSeparator()->setObjectName(QStringLiteral("miBeforeMisc"));
        tools->addAction(QStringLiteral("Configure External Tools..."))->setObjectName(QStringLiteral("aToolsExternalTools"));
        auto* bar = window.addToolBar(QStringLiteral("Tools"));
        button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("btnTDG"));
        bar->addWidget(button)->setVisible(true);
        // Hidden again after its toolbar action was made visible, so that a button found shown
        // later was shown by the module.
        button->setVisible(false);
        MM_InitializeApplicationData(window.menuBar(), &images, &actions);
        // The command's image index is 64, so the list needs at least 65 images.
        for (int i = 0; i < 70; ++i) images.Add(QIcon());
        MM_GetCurrentSessionForm = [this] { return static_cast<QWidget*>(&session); };
        MM_GetCurrentSessionName = [] { return QStringLiteral("host session"); };
        // Reads the member at the time of the call, so a list that a test creates later is still
        // found.
        MM_GetCurrentSessionSchemas = [this] { return schemas.get(); };
    }
    // The order matters: the windows go first because they work on the connection and schema, then
    // the current pointers are cleared. The callbacks capture this fixture or its members and must
    // not outlive it. The list is released before the schema it holds, and the connection last.
    void TearDown() override {
        for (QPointer<QWidget>& w : session.Owned) delete w.data();
        KLR_SetCurrentSchema(nullptr);
        KLR_SetCurrentConnection(nullptr);
        MM_InstallModuleManager(new TModuleManager);
        TDG_FinalizeModule();
        MM_GetCurrentSessionForm = nullptr;
        MM_GetCurrentSessionName = nullptr;
        MM_GetCurrentSessionSchemas = nullptr;
        schemas.reset();
        if (schema) FreeObject(schema);
        connection.reset();
    }
    // Finds the command by its text, so the result is empty before loading and after unloading,
    // and a double registration would show as two.
    QList<QAction*> Items() const {
        QList<QAction*> out;
        for (QAction* a : tools->actions())
            if (a->text() == QLatin1String("Test Data Generator...")) out << a;
        return out;
    }

    QMainWindow window;
    QMenu* tools = nullptr;
    QToolButton* button = nullptr;
    TImageList images;
    TActionList actions;
    TSessionWindow session;
    std::unique_ptr<TKLR_Connection> connection;
    tdgtest::TTdgSchema* schema = nullptr;
    std::unique_ptr<TKLR_InterfaceList> schemas;
    tdgwin::TAnsweringPrompter prompter;
};

}  // namespace

// Follows one command through loading, switching with the connection state, and unloading. The
// button has the same action as its default action, which is why both change together.
TEST_F(TdgModule, LoadingAddsOneItemBeforeTheAnchorAndShowsTheButtonBothOffUntilAConnectionIsActive) {
    TDG_InitializeModule();
    ASSERT_TRUE(TestDataGeneratorModule());
    EXPECT_EQ(ModuleManager()->ModuleCount(), 1);
    const TModuleInfo info = TestDataGeneratorModule()->GetModuleInfo();
    EXPECT_TRUE(info.ConnectionSensitive);
    EXPECT_TRUE(info.Flag);
    EXPECT_EQ(info.Value, 20);

    const QList<QAction*> items = Items();
    ASSERT_EQ(items.size(), 1);
    QAction* a = items[0];
    const QList<QAction*> all = tools->actions();
    // Guards the index on the next line, which would run past the list if the command were the
    // last item.
    ASSERT_LT(all.indexOf(a) + 1, all.size());
    EXPECT_EQ(all[all.indexOf(a) + 1]->objectName(), QStringLiteral("miBeforeMisc"));
    EXPECT_EQ(a->toolTip(), QStringLiteral("Test Data Generator"));
    EXPECT_EQ(a->property("ImageIndex").toInt(), 64);
    EXPECT_TRUE(actions.Actions().contains(a));
    // Asks isHidden and not isVisible, because the main window is not shown here and a child of an
    // unshown window is not visible.
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->defaultAction(), a);

    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    MM_EnableConnectionModules(true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    MM_EnableConnectionModules(false);
    EXPECT_FALSE(a->isEnabled());

    // unloading takes the item away again
    MM_UnloadModules();
    EXPECT_TRUE(Items().isEmpty());
}

TEST_F(TdgModule, AClickWithoutACurrentSchemaDoesNothingAndTwoClicksGiveTwoWindowsOnTheSession) {
    TDG_InitializeModule();
    MM_EnableConnectionModules(true);
    // a stale state: enabled, nothing current
    EXPECT_EQ(TestDataGeneratorModule()->TDGOnClick(), nullptr);
    // The same through the menu item, whose handler has no return value to look at; the session's
    // list shows that no window came.
    Items()[0]->trigger();
    EXPECT_TRUE(session.Owned.isEmpty());

    auto replay = klrreplay::KReplay::Install(ctMSSQL);
    replay->SetStrict(false);
    connection.reset(KLR_GetConnection(ctMSSQL));
    schema = new tdgtest::TTdgSchema;
    // One table with one integer column is enough for a window to open on.
    schema->Catalog.tables = {{"T1", false, {}, {tdgtest::C("ID", dtInt32, true)}}};
    tdgtest::LoadSubObjects(schema);
    schemas = std::make_unique<TKLR_InterfaceList>(otSchema);
    schemas->Add(schema);
    // From here on a connection and a schema are current, which is what the first half of the test
    // lacked.
    KLR_SetCurrentConnection(connection.get());
    KLR_SetCurrentSchema(schema);

    // Two ways to the same action, the menu item and the toolbar button, each expected to open a
    // window of its own.
    Items()[0]->trigger();
    button->click();
    ASSERT_EQ(session.Owned.size(), 2);
    ASSERT_TRUE(session.Owned[0] && session.Owned[1]);
    EXPECT_NE(session.Owned[0].data(), session.Owned[1].data());
    for (QPointer<QWidget>& w : session.Owned) {
        auto* tdg = qobject_cast<TfrmTestDataGenerator*>(w.data());
        ASSERT_TRUE(tdg);
        EXPECT_EQ(tdg->windowTitle(), QStringLiteral("host session: Test Data Generator"));
        EXPECT_EQ(tdg->Connection(), connection.get());
        EXPECT_EQ(tdg->Projects()->ProjectCount(), 1);
    }
    // each window has projects of its own
    EXPECT_NE(qobject_cast<TfrmTestDataGenerator*>(session.Owned[0].data())->Projects(),
              qobject_cast<TfrmTestDataGenerator*>(session.Owned[1].data())->Projects());
}

#include "tst_tdg_module.moc"
