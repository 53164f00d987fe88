/*
 * Checks that requests for GUI parts reach the factory which a database module registered for the
 * schema, connection type or database in question. The fixture points three schema types at test
 * modules, and the first request for a type loads its module. The test factory names its widgets
 * and words its errors so that a result shows where it came from. The last two tests do without
 * the fixture: one covers the table of standard popup menus, the other the server types derived
 * from the file names in a temporary plug-in folder.
 */
#include <memory>

#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "KlrInterfaceStubs.h"
#include "ModulesTestSupport.h"
#include "uKLR_DBEvents.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"

using namespace klrtest;

namespace {

// Turns the outcome of a call into text, so that error cases can be compared as strings. A call
// that does not throw gives the marker below, which matches none of the expected messages;
// exceptions of types other than Exception pass through.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Supplies only the default schema, which is what decides whose factory serves a database-level
// request. The pointer is not owned, so the schema has to outlive its use here.
class TestDatabase : public klrstub::Stub_IKLR_Database {
public:
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetDefaultSchema() override { return Schema; }
};

// InterBase and Firebird served by the test object module, MS SQL Server by a module that has
// no GUI factory
class GUIFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString bin = TestPluginDir();
        // The old paths are read before they are overwritten. The array is indexed by the schema
        // type itself, so only three of its slots are filled.
        for (TKLR_SchemaType t : {stInterBase, stFirebird, stMSSQL}) saved[t] = SchemaFactory()->GetPackageFile(t);
        SchemaFactory()->SetPackageFile(stInterBase, bin + QStringLiteral("/klro_test_gui.so"));
        SchemaFactory()->SetPackageFile(stFirebird, bin + QStringLiteral("/klro_test_gui.so"));
        SchemaFactory()->SetPackageFile(stMSSQL, bin + QStringLiteral("/klro_test_schema.so"));
    }
    void TearDown() override {
        // The schema factory is shared by the tests of the program, so the paths must be put back,
        // including the missing file that one test sets for stMSSQL.
        for (TKLR_SchemaType t : {stInterBase, stFirebird, stMSSQL}) SchemaFactory()->SetPackageFile(t, saved[t]);
    }
    QString saved[KLR_SCHEMA_TYPE_COUNT];
};

}  // namespace

TEST_F(GUIFactoryTest, ComponentsComeFromTheModuleLoadedOnFirstUse) {
    // SetUp has only named the file; the module gets loaded by the login request below, as the
    // second IsLoaded check shows.
    EXPECT_FALSE(SchemaFactory()->IsLoaded(stFirebird));
    QWidget owner;
    QWidget* login = KLR_GetGUIComponent(&owner, ctFirebird, GUICategory::Login, GUILogin::LoginFrame);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(SchemaFactory()->IsLoaded(stFirebird));
    EXPECT_EQ(login->parent(), &owner);
    EXPECT_EQ(login->objectName(), QLatin1String("login"));

    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stFirebird));
    QWidget* page = KLR_GetGUIComponent(&owner, schema.get(), GUICategory::EditorPages, GUIEditorPage::Table);
    ASSERT_NE(page, nullptr);
    // 70 is the value of GUIEditorPage::Table, and the "schema:" prefix proves that the overload
    // taking a schema answered.
    EXPECT_EQ(page->objectName(), QLatin1String("schema:70"));
    EXPECT_EQ(page->parent(), &owner);
    // An optional page the server lacks
    EXPECT_EQ(KLR_GetGUIComponent(&owner, schema.get(), GUICategory::EditorPages, GUIEditorPage::ConstraintOptions),
              nullptr);
    // A database-level page, chosen by the database's default schema
    TestDatabase db;
    // db is declared after schema and so is destroyed first; its plain pointer never outlasts the
    // schema.
    db.Schema = schema.get();
    QWidget* dbPage = KLR_GetGUIComponent(&owner, &db, GUICategory::EditorPages, GUIEditorPage::DatabaseTrigger);
    ASSERT_NE(dbPage, nullptr);
    EXPECT_EQ(dbPage->objectName(), QLatin1String("database:500"));
    // Functionality belongs to the caller
    std::unique_ptr<TObject> completion(
        KLR_GetGUIFunctionality(stFirebird, GUICategory::Functionality, GUIFunctionality::CodeCompletion));
    EXPECT_NE(completion, nullptr);
    // The renamer is a known identifier that this factory does not provide, so the answer is
    // nullptr and not an exception.
    EXPECT_EQ(KLR_GetGUIFunctionality(stFirebird, GUICategory::Functionality, GUIFunctionality::ObjectRenamer), nullptr);
}

TEST_F(GUIFactoryTest, UnknownRequestsRaiseTheFactorysError) {
    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stInterBase));
    QWidget owner;
    // The cases run in the order listed, which matters for stMSSQL: the module without a GUI
    // factory has to be tried before a later case replaces its path with a missing file.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { KLR_GetGUIComponent(&owner, schema.get(), GUICategory::EditorPages, 9999); },
         "ComponentID not recognized in Test GUI Factory.CreateEditorFrame"},
        {[&] { KLR_GetGUIComponent(&owner, schema.get(), 777, 1); }, "GUI Category not recognized in Test GUI Factory"},
        {[&] { KLR_GetGUIComponent(&owner, ctInterBase, GUICategory::Login, 11); },
         "ComponentID not recognized in Test GUI Factory.CreateLoginFrame"},
        {[&] { KLR_GetGUIFunctionality(stInterBase, GUICategory::Functionality, 99); },
         "ObjectID not recognized in Test GUI Factory"},
        {[&] { KLR_GetGUIFunctionality(stInterBase, 100, 1); }, "Category not recognized in Test GUI Factory"},
        // A module that registered no GUI factory
        {[&] { KLR_GetGUIComponent(&owner, ctMSSQL, GUICategory::Login, GUILogin::LoginFrame); },
         "No GUI factory registered for schema type 4"},
        // A module that cannot be loaded: the schema factory's error
        {[&] {
             // The new path stays in force for the remaining cases, none of which uses stMSSQL,
             // until TearDown restores the old one.
             SchemaFactory()->SetPackageFile(stMSSQL, QStringLiteral("klro_test_missing.so"));
             KLR_GetGUIComponent(&owner, ctMSSQL, GUICategory::Login, GUILogin::LoginFrame);
         },
         "Error loading \"klro_test_missing.so\""},
        {[&] { KLR_GetGUIComponent(&owner, ctUndefined, GUICategory::Login, GUILogin::LoginFrame); },
         "Unknown connection type in KLR_ConnectionTypeToSchemaType"},
        {[&] { KLR_GetDebugProcedure(nullptr); }, "KLR_GetDebugProcedure called without a schema"},
    };
    for (const auto& c : cases) EXPECT_EQ(Message(c.call), QLatin1String(c.message));
    // A refused request must not leave a half-made frame behind: the test factory throws before it
    // creates a widget, so the owner still has no children.
    EXPECT_TRUE(owner.children().isEmpty());
}

TEST_F(GUIFactoryTest, RegistrationDebuggerAndPopupMenu) {
    // The factory's class serves InterBase; the registration asked for Firebird says Firebird
    for (TKLR_ConnectionType t : {ctFirebird, ctInterBase}) {
        // The caller owns the registration, hence the unique_ptr.
        std::unique_ptr<TKLR_ServerRegistrationBase> r(KLR_GetServerRegistration(t));
        ASSERT_NE(r, nullptr);
        // The test factory fills in ctInterBase every time, so the Firebird round passes only if
        // the type is corrected on the way to the caller.
        EXPECT_EQ(r->ServerType, t);
    }
    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stFirebird));
    EXPECT_EQ(KLR_GetDebugProcedure(schema.get()), nullptr);  // the base answers nil

    // Loading the module writes "init:gui" to the same log, so it is emptied to leave only the
    // popup line.
    ClearModuleLog();
    QMenu menu;
    KLR_GUIInitializeDBNavigatorPopupMenu(schema.get(), otTable, &menu, true);
    // 2 is otTable and the final 1 is the multiple selection flag.
    EXPECT_EQ(ModuleLog(), QStringList{QStringLiteral("gui popup:2:1")});
}

TEST(GUIFactoryPopupMenus, ElevenStandardMenus) {
    QMenu editor, other;
    // Slots that were never set answer nullptr without an error. This relies on other tests
    // clearing what they set.
    for (int i = 0; i < KLR_STANDARD_POPUP_MENU_COUNT; ++i) EXPECT_EQ(KLR_GetGUIStandardPopupMenu(i), nullptr) << i;
    KLR_SetStandardPopupMenu(0, &editor);
    KLR_SetStandardPopupMenu(10, &other);
    EXPECT_EQ(KLR_GetGUIStandardPopupMenu(0), &editor);
    EXPECT_EQ(KLR_GetGUIStandardPopupMenu(10), &other);
    // Valid indexes run from 0 to 10, so 11 is the first one past the end and -1 the first one
    // before the start. Reading and writing have to refuse them alike.
    for (int bad : {11, -1, 1000}) {
        EXPECT_THROW(KLR_GetGUIStandardPopupMenu(bad), EListError) << bad;
        EXPECT_THROW(KLR_SetStandardPopupMenu(bad, &editor), EListError) << bad;
    }
    // The table keeps plain pointers and both menus live on this function's stack, so the slots
    // are cleared before the menus are destroyed.
    KLR_SetStandardPopupMenu(0, nullptr);
    KLR_SetStandardPopupMenu(10, nullptr);
}

TEST(GUIFactoryServerTypes, FollowTheModuleFilesPresent) {
    {
        // Points the plug-in directory at a new, empty folder and restores the old setting at the
        // end of the block. With no files in it, the first call has to fail.
        PluginFolder folder;
        EXPECT_EQ(Message([] { KLR_GetAvailableServerTypes(); }),
                  QLatin1String("No libraries (klro*.so) found for the supported database engines."));
        // Generic and Mimer SQL modules never count
        folder.Touch(QStringLiteral("klrdb_gen.so"));
        // The files made by Touch are empty and could not be loaded, so whatever the functions
        // find out comes from the names alone.
        folder.Touch(QStringLiteral("klro_mim.so"));
        EXPECT_THROW(KLR_GetAvailableServerTypes(), Exception);
        QList<TKLR_ServerTypeItem> items;
        EXPECT_THROW(KLR_GetAvailableServerTypeStrings(items, true), Exception);

        // Created in a different order from the expected list, so that the order of the result
        // cannot come from the order of creation.
        folder.Touch(QStringLiteral("klro_fb.so"));
        folder.Touch(QStringLiteral("klro_orcl.so"));
        folder.Touch(QStringLiteral("klro_ib.so"));
        const TKLR_ServerTypes types = KLR_GetAvailableServerTypes();
        EXPECT_EQ(types, (TKLR_ServerTypes{ctInterBase, ctFirebird, ctOracle}));

        // A stale entry shows that the call replaces the list: ctMySQL is missing from the five
        // entries expected afterwards.
        items.append({QStringLiteral("left over"), ctMySQL});
        KLR_GetAvailableServerTypeStrings(items, true);
        QStringList texts;
        QList<int> typesInList;
        for (const auto& i : items) {
            texts << i.Text;
            typesInList << int(i.ConnectionType);
        }
        // In connection-type order, data sources last
        EXPECT_EQ(texts, (QStringList{QString::fromLatin1(SERVER_TYPE_STRINGS[ctInterBase]),
                                      QString::fromLatin1(SERVER_TYPE_STRINGS[ctFirebird]),
                                      QString::fromLatin1(SERVER_TYPE_STRINGS[ctOracle]),
                                      QString::fromLatin1(SERVER_TYPE_STRINGS[ctODBC]) + QStringLiteral(" Datasource"),
                                      QString::fromLatin1(SERVER_TYPE_STRINGS[ctADO]) + QStringLiteral(" Datasource")}));
        EXPECT_EQ(typesInList, (QList<int>{ctInterBase, ctFirebird, ctOracle, ctODBC, ctADO}));
        KLR_GetAvailableServerTypeStrings(items, false);
        // Three module files give three entries. The flag passed as true above added the ODBC and
        // ADO data sources, making five.
        EXPECT_EQ(items.size(), 3);
    }
    // Nothing of it was loaded
    EXPECT_FALSE(SchemaFactory()->IsLoaded(stOracle));
}
