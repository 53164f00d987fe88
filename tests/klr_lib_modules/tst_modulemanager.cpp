/*
 * Drives the module manager through its free MM_ functions with real plug-in libraries and checks
 * what stays loaded, who is notified and what is taken down again. The fixture installs a fresh
 * manager and hands it a menu bar, an image list and an action list; its tests then link .so files
 * into a PluginFolder and call MM_LoadModules. The test modules write lines to a common log, which
 * ModuleLog and Filter read back as evidence. Manager and log are global, so the order matters:
 * install, application data, clear the log, load.
 */
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include "ModulesTestSupport.h"
#include "uKLR_DBTypes.h"
#include "uKLR_Exceptions.h"
#include "uModuleManager.h"

using namespace klrtest;

namespace {

// A main window with a "miTools" menu, images and actions, and a fresh manager
class ModuleManagerTest : public ::testing::Test {
protected:
    // The menu has its object name before the menu bar is handed over. The log is cleared last, so
    // that lines from earlier work do not count in the test body.
    void SetUp() override {
        MM_InstallModuleManager(new TModuleManager);
        tools = window.menuBar()->addMenu(QStringLiteral("Tools"));
        tools->setObjectName(QStringLiteral("miTools"));
        MM_InitializeApplicationData(window.menuBar(), &images, &actions);
        ClearModuleLog();
    }
    // Runs while window, images and actions still exist. The manager left for the next test has
    // not been given pointers to them.
    void TearDown() override { MM_InstallModuleManager(new TModuleManager); }

    // Sorted, because the order in which the plug-in files are loaded is not something a test
    // should depend on.
    QStringList ActionNames() const {
        QStringList names;
        for (QAction* a : actions.Actions()) names << a->objectName();
        names.sort();
        return names;
    }
    // Keeps the order of the log, which the test of the registration order relies on.
    QStringList Filter(const QString& prefix) const {
        QStringList out;
        for (const QString& l : ModuleLog())
            if (l.startsWith(prefix)) out << l;
        return out;
    }

    QMainWindow window;
    QMenu* tools = nullptr;
    TImageList images;
    TActionList actions;
};

}  // namespace

TEST_F(ModuleManagerTest, NoToolModuleFileLoadsNothing) {
    PluginFolder folder;
    folder.Link(QStringLiteral("klro_test_gui.so"));  // not a tool module
    MM_LoadModules();
    EXPECT_EQ(ModuleManager()->ModuleCount(), 0);
    EXPECT_EQ(ModuleManager()->LibraryCount(), 0);
    EXPECT_TRUE(ModuleLog().isEmpty());
    // Number 100 finds the Tools menu without any module loaded; the other two numbers give null
    // instead of an exception.
    EXPECT_EQ(MM_GetMenu(100), tools);
    EXPECT_EQ(MM_GetMenu(101), nullptr);
    EXPECT_EQ(MM_GetMenu(0), nullptr);
}

TEST_F(ModuleManagerTest, LoadsModulesAndLeavesOutTheBrokenAndTheThrowing) {
    PluginFolder folder;
    for (const char* f : {"klrm_test_sensitive.so", "klrm_test_insensitive.so", "klrm_test_throwing.so",
                          "klrm_test_broken.so"})
        folder.Link(QString::fromLatin1(f));
    LogCapture log;
    MM_LoadModules();

    // Four files are linked and two remain: the broken one does not load, and the throwing one is
    // dropped after it had started. Its library is released too, so both counts agree.
    EXPECT_EQ(ModuleManager()->ModuleCount(), 2);
    EXPECT_EQ(ModuleManager()->LibraryCount(), 2);
    // Every module got the application data; the throwing one's additions are gone again
    EXPECT_EQ(Filter(QStringLiteral("accept:")).size(), 3);
    EXPECT_EQ(ActionNames(), (QStringList{QStringLiteral("act_insensitive"), QStringLiteral("act_sensitive")}));
    EXPECT_NE(tools->findChild<QMenu*>(QStringLiteral("mnu_sensitive")), nullptr);
    EXPECT_EQ(tools->findChild<QMenu*>(QStringLiteral("mnu_throwing")), nullptr);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_TRUE(ModuleLog().contains(QStringLiteral("destroyed:throwing")));
    // The failures are in the log, with their reasons
    EXPECT_TRUE(log.Contains(QStringLiteral("klrm_test_broken.so not loaded")));
    EXPECT_TRUE(log.Contains(QStringLiteral("klrm_test_throwing.so not loaded: the throwing module refuses to start")));
}

TEST_F(ModuleManagerTest, NotificationsInRegistrationOrder) {
    PluginFolder folder;
    folder.Link(QStringLiteral("klrm_test_sensitive.so"));
    folder.Link(QStringLiteral("klrm_test_insensitive.so"));
    MM_LoadModules();
    ASSERT_EQ(ModuleManager()->ModuleCount(), 2);
    // Takes the names from the init lines, "init:sensitive" becoming "sensitive". This has to
    // happen before the log is cleared below.
    const QStringList registered = Filter(QStringLiteral("init:")).replaceInStrings(QStringLiteral("init:"), QString());

    ClearModuleLog();
    QMenu popup;
    MM_InitializeDBnavigatorPopupMenu(stFirebird, otTable, &popup, false);
    QStringList expected;
    // If the sensitive module registered first, the list starts with "popup:sensitive:3:2:0",
    // followed by the same line for the insensitive one.
    for (const QString& name : registered) expected << QStringLiteral("popup:%1:3:2:0").arg(name);
    EXPECT_EQ(ModuleLog(), expected);
    EXPECT_EQ(popup.actions().size(), 2);

    // Only the connection-sensitive module is ever enabled
    ClearModuleLog();
    MM_EnableConnectionModules(false);
    MM_EnableConnectionModules(true);
    EXPECT_EQ(ModuleLog(), (QStringList{QStringLiteral("enable:sensitive:0"), QStringLiteral("enable:sensitive:1")}));
    QAction* act = actions.Owner()->findChild<QAction*>(QStringLiteral("act_sensitive"));
    ASSERT_NE(act, nullptr);
    EXPECT_TRUE(act->isEnabled());
}

TEST_F(ModuleManagerTest, UnloadReleasesModulesAndTheirActionsBeforeTheLibraries) {
    PluginFolder folder;
    folder.Link(QStringLiteral("klrm_test_sensitive.so"));
    MM_LoadModules();
    // A QPointer turns null when its object is deleted, so both can be examined after the unload
    // without touching freed memory.
    QPointer<QAction> act = actions.Owner()->findChild<QAction*>(QStringLiteral("act_sensitive"));
    QPointer<QMenu> menu = tools->findChild<QMenu*>(QStringLiteral("mnu_sensitive"));
    // Pointers that were null from the start would let the isNull checks below pass for nothing.
    ASSERT_TRUE(act && menu);
    ClearModuleLog();

    MM_UnloadModules();
    // The library writes its fini line while it is being unloaded and reports that action and menu
    // are already gone. Objects that may need code from a library have to be deleted before it is
    // unmapped.
    EXPECT_EQ(ModuleLog(), (QStringList{QStringLiteral("destroyed:sensitive"),
                                        QStringLiteral("fini:sensitive:action gone:menu gone")}));
    EXPECT_TRUE(act.isNull());
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(ModuleManager()->ModuleCount(), 0);
    EXPECT_EQ(ModuleManager()->LibraryCount(), 0);
    // Nothing is left to notify
    ClearModuleLog();
    MM_EnableConnectionModules(true);
    EXPECT_TRUE(ModuleLog().isEmpty());
}

namespace {
// Can refuse at two stages: a file by its name before it is loaded, or a module that is already
// initialised when it registers.
class TSelectiveManager : public TModuleManager {
public:
    bool AcceptModule(const QString& fileName) override {
        Asked << fileName;
        return fileName != QLatin1String("klrm_test_sensitive.so");
    }
    bool AcceptRegistration(IKLR_Module* module) override { return AllowRegistration; }
    QStringList Asked;
    bool AllowRegistration = true;
};
}  // namespace

TEST_F(ModuleManagerTest, ManagerMayRefuseFilesAndRegistrations) {
    auto* manager = new TSelectiveManager;
    // Replaces the fixture's manager, so the application data has to be handed over again.
    MM_InstallModuleManager(manager);
    MM_InitializeApplicationData(window.menuBar(), &images, &actions);
    PluginFolder folder;
    folder.Link(QStringLiteral("klrm_test_sensitive.so"));
    folder.Link(QStringLiteral("klrm_test_insensitive.so"));
    manager->AllowRegistration = false;
    MM_LoadModules();
    manager->Asked.sort();
    EXPECT_EQ(manager->Asked, (QStringList{QStringLiteral("klrm_test_insensitive.so"), QStringLiteral("klrm_test_sensitive.so")}));
    // The refused file was not initialised; the refused registration got no application data
    EXPECT_EQ(Filter(QStringLiteral("init:")), QStringList{QStringLiteral("init:insensitive")});
    EXPECT_TRUE(Filter(QStringLiteral("accept:")).isEmpty());
    // A module whose registration is refused is destroyed, not left behind without an owner.
    EXPECT_TRUE(ModuleLog().contains(QStringLiteral("destroyed:insensitive")));
    EXPECT_EQ(manager->ModuleCount(), 0);
}

// Uses no fixture, so no application data is set here. Without a manager MM_GetMenu throws; with a
// new one that has no data it returns null.
TEST(ModuleManagerLifetime, FunctionsAssertAfterFinalisation) {
    MM_FinalizeModuleManager();
    EXPECT_EQ(ModuleManager(), nullptr);
    EXPECT_THROW(MM_GetMenu(100), EAssertionFailed);
    EXPECT_THROW(MM_LoadModules(), EAssertionFailed);
    EXPECT_THROW(MM_EnableConnectionModules(true), EAssertionFailed);
    // Puts a manager back, so that code running later does not meet the assertion.
    MM_InstallModuleManager(new TModuleManager);
    EXPECT_NE(ModuleManager(), nullptr);
    EXPECT_EQ(MM_GetMenu(100), nullptr);  // no application data yet
}
