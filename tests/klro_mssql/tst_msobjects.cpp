// The bases of the SQL Server objects: the name messages of a new object, the owner rules, the
// owner of a 2005 schema's objects and the name the navigator shows.
#include <gtest/gtest.h>

#include <memory>

#include "KRegistry.h"
#include "KlrNameMessages.h"
#include "MSReplayedServer.h"
#include "tvSettings.h"
#include "uKLR_ModelColumn.h"
#include "uKLR_ModelColumnImpl.h"
#include "uKLR_ModelRecordImpl.h"
#include "uMSSQLObject.h"
#include "uSettings.h"

using mstest::Scenario;
using mstest::TReplayedServer;

namespace {

class TTestMSObject : public TMSSQLObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestMSObject)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
};

class TTestMSSchemaObject : public TMSSQLSchemaObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestMSSchemaObject)
};

class TTestMSDatabaseObject : public TMSSQLDatabaseObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestMSDatabaseObject)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
};

// A column of the neutral model over the module's record and base, as the module's kinds are made
class TTestMSModelColumn : public klrmodel::TColumnT<TMSSQLObject, TMSSQLModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestMSModelColumn)
};

// The program's settings with the owner setting, installed while it lives
struct TOwnerSetting {
    std::shared_ptr<KRegistryStore> registry = KRegistryStore::InMemory();
    TtvSettings settings;
    explicit TOwnerSetting(bool on) {
        settings.SetRegistryStore(registry);
        settings.Declare({SettingKey("Root", 0, 1), SettingValue("MSShowOwnerInDBNav", 1, 2, on ? "1" : "0")});
        SetSettings(&settings);
    }
    ~TOwnerSetting() { SetSettings(nullptr); }
};

}  // namespace

TEST(MSSQLObjects, NewObjectsGetTheirNameMessages) {
    const klrtest::TNameMessageTexts m("an SQL92/99 keyword");
    TTestMSObject column;
    TTestMSSchemaObject index;
    TTestMSDatabaseObject file;
    klrtest::ExpectNameMessages({&column, &index, &file},
                                {{"Orders", {}},
                                 // a reserved word of the dialect: the error and no SQL92/99 warning
                                 {"select", {m.Reserved}},
                                 {"Select", {m.Reserved}},
                                 // a word of standard SQL the dialect does not reserve
                                 {"domain", {m.Standard}},
                                 {"1abc", {m.Alpha}},
                                 // the start warning excludes the special-characters one
                                 {"1st col", {m.Alpha}},
                                 {"$x", {m.Alpha}},
                                 {"#tmp", {}},
                                 {"@v", {}},
                                 {"_x", {}},
                                 {"a$1#@_", {}},
                                 {"my table", {m.Special}},
                                 {"a-b", {m.Special}},
                                 {"Zürich", {m.Special}},
                                 {"say\"hi", {m.Special}},
                                 // blanks only: counts as starting with a letter, then the blanks are special
                                 {"   ", {m.Special}}});
    // the base's error for no name, new or not, and nothing more
    TTestMSSchemaObject unnamed;
    unnamed.New();
    EXPECT_EQ(klrtest::MessageLines(unnamed.SaveMessages()), QStringList{QStringLiteral("E|No name assigned to object.")});
    unnamed.Loaded();
    EXPECT_EQ(klrtest::MessageLines(unnamed.SaveMessages()), QStringList{QStringLiteral("E|No name assigned to object.")});
}

TEST(MSSQLObjects, OwnersDefaultToDbo) {
    TTestMSSchemaObject o;
    EXPECT_EQ(o.GetOwnerName(), QString());
    o.New();
    EXPECT_EQ(o.GetOwnerName(), QStringLiteral("dbo"));
    o.SetOwnerName(QStringLiteral("sales"));
    EXPECT_EQ(o.GetOwnerName(), QStringLiteral("sales"));
    // a new object keeps the owner it was given
    o.New();
    EXPECT_EQ(o.GetOwnerName(), QStringLiteral("sales"));
    o.SetOwnerName(QString());
    EXPECT_EQ(o.GetOwnerName(), QStringLiteral("dbo"));
    o.SetName(QStringLiteral("t"));
    EXPECT_EQ(o.GetQualifiedName(), QStringLiteral("dbo.t"));
}

TEST(MSSQLObjects, OwnerAndDisplayNameOn2000And2005) {
    const struct {
        const char* file;
        const char* schemaName;
        const char* owner;        // after binding an object owned by "app" to the schema
        const char* shownWith;    // the display name with the setting on
        const char* shownWithout; // and off
    } cases[] = {
        {"ms2000.replay", nullptr, "app", "app.Orders", "Orders"},
        {"ms2005.replay", "sales", "sales", "Orders", "Orders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TReplayedServer server(Scenario(c.file));
        auto schema = server.Schema(c.schemaName ? QLatin1String(c.schemaName) : QString());
        TTestMSSchemaObject o;
        o.SetName(QStringLiteral("Orders"));
        o.SetOwnerName(QStringLiteral("app"));
        o.SetSchema(schema.get());
        EXPECT_EQ(o.GetOwnerName(), QLatin1String(c.owner));
        {
            TOwnerSetting on(true);
            EXPECT_EQ(o.GetDisplayName(), QLatin1String(c.shownWith));
        }
        {
            TOwnerSetting off(false);
            EXPECT_EQ(o.GetDisplayName(), QLatin1String(c.shownWithout));
        }
        // without the program's settings the setting's default (on) applies
        EXPECT_EQ(o.GetDisplayName(), QLatin1String(c.shownWith));
        // unbinding leaves the owner as it is
        o.SetSchema(nullptr);
        EXPECT_EQ(o.GetOwnerName(), QLatin1String(c.owner));
    }
}

TEST(MSSQLObjects, TheRecordAndTheBasesServeTheModelsTemplates) {
    TTestMSModelColumn column;
    column.SetName(QStringLiteral("Order \"Date\""));
    column.SetDatatype(dtVarChar);
    column.SetLength(QStringLiteral("30"));
    column.New();
    EXPECT_EQ(TMSSQLModule::ColumnDefinition(column), QStringLiteral("\"Order \"\"Date\"\"\" VarChar(30)"));
    EXPECT_EQ(klrtest::MessageLines(column.SaveMessages()),
              QStringList{QStringLiteral("W|Name \"Order \"Date\"\" contains special characters - this will result in a delimited "
                                         "identifier. Consider using another name.")});
}
