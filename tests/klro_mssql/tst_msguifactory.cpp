// The SQL Server module's GUI factory: every category and identifier of the three overloads and
// of GetGUIFunctionality answers its class, nil or its exact message; the query builder's dialect
// follows the version; the module's start registers the factory and its end takes it back.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include "MSRegistrationSupport.h"
#include "uMSQLObjectRenamer.h"
#include "uMSQLSQLInsight.h"
#include "uVQBSyntaxProvider.h"

namespace {

using klrms::TMSQLGUIFactory;
using klrtest::RaisedBy;

struct FreeMSSchema {
    void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
};

enum class TAsk { Schema, NoSchema, Database };

TEST(MSSQLGUIFactory, EveryCategoryAndIdentifierAnswersNilOrItsMessage) {
    const klrtest::TFormEnvironment forms;  // the login page is made
    TMSQLGUIFactory factory;
    std::unique_ptr<IKLR_Schema, FreeMSSchema> schema(MS_CreateSchema());
    QWidget owner;
    const QString nil = QStringLiteral("<nil>");
    const QString category = QStringLiteral("GUI Category not recognized in MSSQL GUI Factory");
    const QString management = QStringLiteral("ComponentID not recognized in MSSQL GUI Factory.CreateManagementFrame");
    const struct {
        TAsk ask;
        int category, id;
        QString answer;
    } cases[] = {
        // Editor pages: those SQL Server has not (statistics, option pages) and those to come
        {TAsk::Schema, 100, 1, QStringLiteral("<frame>")}, {TAsk::Schema, 100, 2, nil}, {TAsk::Schema, 100, 11, nil},
        {TAsk::Schema, 100, 51, nil}, {TAsk::Schema, 100, 91, nil}, {TAsk::Schema, 100, 10, nil},
        {TAsk::Schema, 100, 77, nil}, {TAsk::Schema, 100, 151, QStringLiteral("<frame>")},
        {TAsk::Schema, 100, 160, nil},
        {TAsk::Schema, 100, 12, QStringLiteral("ComponentID (12) not recognized in MSSQL GUI Factory.CreateEditorFrame")},
        {TAsk::Schema, 100, 30, QStringLiteral("ComponentID (30) not recognized in MSSQL GUI Factory.CreateEditorFrame")},
        {TAsk::Schema, 100, 170, QStringLiteral("ComponentID (170) not recognized in MSSQL GUI Factory.CreateEditorFrame")},
        // The table editor's column page (the options page reads its lists from the server: its
        // row is tested on a replayed one, tst_mstablepages.cpp)
        {TAsk::Schema, 100, 70, QStringLiteral("<frame>")},
        // The login page is reached without a schema only
        {TAsk::Schema, 200, 10, category},
        {TAsk::Schema, 300, 10, nil}, {TAsk::Schema, 300, 15, nil}, {TAsk::Schema, 300, 16, nil}, {TAsk::Schema, 300, 17, nil},
        {TAsk::Schema, 300, 20, management},
        {TAsk::Schema, 400, 100, QStringLiteral("<frame>")}, {TAsk::Schema, 400, 110, QStringLiteral("<frame>")},
        {TAsk::Schema, 400, 120, QStringLiteral("ComponentID not recognized in MSSQL GUI Factory.CreateToolsFrame")},
        // The dialect is GetGUIFunctionality's: 500 with a schema answers nil for every identifier
        {TAsk::Schema, 500, 20, nil}, {TAsk::Schema, 500, 1, nil}, {TAsk::Schema, 500, 99, nil},
        {TAsk::Schema, 600, 1, category},
        {TAsk::NoSchema, 200, 10, QStringLiteral("<frame>")},
        {TAsk::NoSchema, 200, 11, QStringLiteral("ComponentID not recognized in MSSQL GUI Factory.CreateLoginFrame")},
        {TAsk::NoSchema, 300, 10, nil}, {TAsk::NoSchema, 300, 15, nil}, {TAsk::NoSchema, 300, 17, nil},
        {TAsk::NoSchema, 300, 18, management},
        {TAsk::NoSchema, 100, 70, category}, {TAsk::NoSchema, 400, 100, category}, {TAsk::NoSchema, 500, 20, category},
        // The database-level pages
        {TAsk::Database, 100, 500, nil}, {TAsk::Database, 100, 510, nil}, {TAsk::Database, 100, 520, nil},
        {TAsk::Database, 100, 501, QStringLiteral("ComponentID not recognized in MSSQL GUI Factory")},
        {TAsk::Database, 300, 500, category}, {TAsk::Database, 200, 10, category},
    };
    for (const auto& c : cases) {
        QWidget* made = nullptr;
        const QString raised = RaisedBy([&] {
            switch (c.ask) {
            case TAsk::Schema: made = factory.GetGUIComponent(&owner, schema.get(), c.category, c.id); break;
            case TAsk::NoSchema: made = factory.GetGUIComponent(&owner, c.category, c.id); break;
            case TAsk::Database: made = factory.GetGUIComponent(&owner, static_cast<IKLR_Database*>(nullptr), c.category, c.id); break;
            }
        });
        const QString answer = raised == QLatin1String("<no error>") ? (made ? QStringLiteral("<frame>") : nil) : raised;
        EXPECT_EQ(answer.toStdString(), c.answer.toStdString()) << int(c.ask) << " " << c.category << "/" << c.id;
    }
    EXPECT_EQ(factory.GetDebugProcedure(schema.get()), nullptr);
}

TEST(MSSQLGUIFactory, FunctionalityObjectsAndTheirRefusals) {
    TMSQLGUIFactory factory;
    // The renamer and code completion: a new object each
    std::unique_ptr<TObject> renamer(factory.GetGUIFunctionality(500, 1)), insight(factory.GetGUIFunctionality(500, 10));
    EXPECT_NE(dynamic_cast<klrms::TMSSQLObjectRenamer*>(renamer.get()), nullptr);
    EXPECT_NE(dynamic_cast<klrms::TMSSQLSQLInsight*>(insight.get()), nullptr);
    EXPECT_EQ(RaisedBy([&] { factory.GetGUIFunctionality(500, 7); }), QStringLiteral("Unknown ObjectID: 7"));
    EXPECT_EQ(RaisedBy([&] { factory.GetGUIFunctionality(100, 1); }), QStringLiteral("Unknown category ID: 100"));
    // The dialect: a new object each time, 2005 without a current SQL Server schema
    std::unique_ptr<TObject> a(factory.GetGUIFunctionality(500, 20)), b(factory.GetGUIFunctionality(500, 20));
    auto* dialect = dynamic_cast<TacMSSQLSyntaxProvider*>(a.get());
    ASSERT_NE(dialect, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(dialect->ServerVersion(), svMSSQL2005);
}

TEST(MSSQLGUIFactory, TheQueryBuilderDialectFollowsTheVersion) {
    const struct {
        klrms::TVersion version;
        TacMSSQLVersion dialect;
    } cases[] = {{klrms::vSQL6_5, svMSSQL7}, {klrms::vSQL7, svMSSQL7}, {klrms::vSQL8, svMSSQL2000}, {klrms::vSQL9, svMSSQL2005},
                 {klrms::vUnknown, svMSSQL2005}};
    for (const auto& c : cases) {
        std::unique_ptr<TacMSSQLSyntaxProvider> provider(TMSQLGUIFactory::GetVQBSyntaxProvider(c.version));
        EXPECT_EQ(provider->ServerVersion(), c.dialect) << int(c.version);
    }
}

class MSSQLGUIFactoryRegistration : public msreg::MSRegistrationFixture {};

TEST_F(MSSQLGUIFactoryRegistration, TheFrameworkMakesSQLServerRegistrations) {
    std::unique_ptr<TKLR_ServerRegistrationBase> made(KLR_GetServerRegistration(ctMSSQL));
    ASSERT_NE(dynamic_cast<klrms::TMSQLServerRegistration*>(made.get()), nullptr);
    EXPECT_EQ(made->ServerType, ctMSSQL);
    EXPECT_NE(dynamic_cast<IKLR_MSServer*>(made.get()), nullptr);
}

TEST(MSSQLGUIFactoryModule, TheModulesStartRegistersTheFactoryAndItsEndTakesItBack) {
    klrtest::TempDir home{true};
    KScriptedPrompter prompter;
    klrms::MS_InitializeGUI();
    ASSERT_NE(klrms::MSQLGUIFactory(), nullptr);
    ASSERT_NE(klrms::DBRegList(), nullptr);
    std::unique_ptr<TObject> dialect(KLR_GetGUIFunctionality(stMSSQL, 500, 20));
    EXPECT_NE(dynamic_cast<TacMSSQLSyntaxProvider*>(dialect.get()), nullptr);
    klrms::MS_FinalizeGUI();
    EXPECT_EQ(klrms::MSQLGUIFactory(), nullptr);
    EXPECT_EQ(klrms::DBRegList(), nullptr);
    EXPECT_EQ(prompter.Count(), 0);
}

}  // namespace
