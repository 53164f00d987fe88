/*
 * Checks how the schema factory finds, loads and uses the modules that make schemas. A test points
 * a schema type at a module file and asks for a schema; the factory loads the file, whose
 * initialisation registers the creators, and calls the one for that type. The module's exported
 * counters, read through its handle, show what happened inside. Factory and current schema are
 * shared by the tests of the program, so the fixture puts back the files and clears the current
 * schema.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "SchemaFactoryTestSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Schema.h"

using namespace klrtest;

namespace {

// Turns a raised Exception into text that can be compared. The marker at the end matches no
// expected message, so a call that does not raise fails the test too; exceptions of other types
// pass through.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Points schema types at the test modules for the time of a test
class SchemaFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        f = SchemaFactory();
        // Every type is saved, not just those a test changes, so a new test needs no clean-up of
        // its own for package files.
        for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i) saved[i] = f->GetPackageFile(TKLR_SchemaType(i));
    }
    void TearDown() override {
        for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i) f->SetPackageFile(TKLR_SchemaType(i), saved[i]);
        // Keeps a schema set by one test from being current in the next, which starts by expecting
        // none.
        KLR_SetCurrentSchema(nullptr);
    }
    TKLR_SchemaFactory* f = nullptr;
    QString saved[KLR_SCHEMA_TYPE_COUNT];
};

}  // namespace

// The position in the list is the value of the schema type, and one file may serve several types,
// as entries 0 and 2 show. The factory must start with the same names as the table.
TEST(SchemaFactoryTables, PackageNamesPerSchemaType) {
    const char* expected[] = {"klrdb_gen.so", "klro_ib.so",    "klrdb_gen.so", "klro_fb.so",  "klro_mssql.so",
                              "klro_mim.so",  "klro_mysql.so", "klro_orcl.so", "klro_nxdb.so"};
    for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i) {
        EXPECT_STREQ(DB_PACKAGE_NAMES[i], expected[i]) << i;
        EXPECT_EQ(SchemaFactory()->GetPackageFile(TKLR_SchemaType(i)), QLatin1String(expected[i])) << i;
    }
}

TEST_F(SchemaFactoryTest, TwoSchemasOfOneTypeLoadTheModuleOnce) {
    f->SetPackageFile(stMSSQL, QStringLiteral("klro_test_schema.so"));
    std::unique_ptr<IKLR_Schema> a(KLR_GetSchema(stMSSQL));
    std::unique_ptr<IKLR_Schema> b(KLR_GetSchema(stMSSQL));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->GetSchemaType(), stMSSQL);
    EXPECT_TRUE(f->IsLoaded(stMSSQL));

    // The module is already loaded, so this only returns its handle, needed to look up the
    // counters.
    void* handle = KLR_LoadSchemaFactory(stMSSQL);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(KLR_LoadSchemaFactory(ctMSSQL), handle);  // the connection-type form converts
    auto initCount = ModuleFunction<int (*)()>(handle, "klrtest_InitCount");
    auto live = ModuleFunction<int (*)()>(handle, "klrtest_LiveSchemas");
    // A symbol that is not found comes back as null, and calling it would crash the test.
    ASSERT_TRUE(initCount && live);
    EXPECT_EQ(initCount(), 1);
    // Both a and b are alive; dropping a below takes the count to 1. The counter lives in the
    // module and is not reset, so a schema left over by another test would show up here.
    EXPECT_EQ(live(), 2);
    a.reset();
    EXPECT_EQ(live(), 1);

    // Pointed elsewhere and back: the loaded file serves again, without a second initialisation
    f->SetPackageFile(stMSSQL, QStringLiteral("klro_test_missing.so"));
    f->SetPackageFile(stMSSQL, QStringLiteral("klro_test_schema.so"));
    // The schema itself is not wanted: the request only makes the factory use the file again.
    delete KLR_GetSchema(stMSSQL);
    EXPECT_EQ(initCount(), 1);
    EXPECT_EQ(KLR_LoadSchemaFactory(stMSSQL), handle);
}

TEST_F(SchemaFactoryTest, GenericModuleServesOdbcAndAdo) {
    f->SetPackageFile(stODBC, QStringLiteral("klrdb_test_gen.so"));
    f->SetPackageFile(stADO, QStringLiteral("klrdb_test_gen.so"));
    std::unique_ptr<IKLR_Schema> odbc(KLR_GetSchema(stODBC));
    std::unique_ptr<IKLR_Schema> ado(KLR_GetSchema(stADO));
    ASSERT_TRUE(odbc && ado);
    EXPECT_EQ(odbc->GetSchemaType(), stODBC);
    EXPECT_EQ(ado->GetSchemaType(), stADO);
    // Rules out that the two handles compared next are equal only because both are null.
    EXPECT_NE(KLR_LoadSchemaFactory(stADO), nullptr);
    EXPECT_EQ(KLR_LoadSchemaFactory(ctADO), KLR_LoadSchemaFactory(ctODBC));
}

TEST_F(SchemaFactoryTest, ModulesThatCannotServeRaise) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"klro_test_missing.so", "Error loading \"klro_test_missing.so\""},
        // It has no initialisation of its own; the one of the library it depends on is not its
        {"klro_test_noinit.so", "Error loading \"klro_test_noinit.so\""},
        {"klro_test_empty.so", "The module \"klro_test_empty.so\" registered no schema class for schema type Oracle"},
        {"", "Error loading \"\""},
    };
    for (const Case& c : cases) {
        f->SetPackageFile(stOracle, QString::fromLatin1(c.file));
        // Asked twice: the second request fails the same way and does not call a missing creator
        for (int round = 0; round < 2; ++round) {
            // The delete matters only if no exception comes, so that a wrongly made schema does
            // not leak.
            EXPECT_EQ(Message([] { delete KLR_GetSchema(stOracle); }), QLatin1String(c.message)) << c.file << round;
            EXPECT_FALSE(f->HasCreator(stOracle)) << c.file;
        }
    }
}

// The file set here does not exist, so any attempt to load it would raise. With a creator present
// the file is not touched: the type does not count as loaded and has no handle.
TEST_F(SchemaFactoryTest, CreatorRegisteredInProcessIsNeverLoaded) {
    f->SetPackageFile(stNexusDB, QStringLiteral("klro_test_missing.so"));
    RegisterSchemaClass(stNexusDB, [] () -> IKLR_Schema* { return new TTestSchema; });
    std::unique_ptr<IKLR_Schema> s(KLR_GetSchema(stNexusDB));
    EXPECT_NE(s, nullptr);
    EXPECT_FALSE(f->IsLoaded(stNexusDB));
    EXPECT_EQ(KLR_LoadSchemaFactory(stNexusDB), nullptr);
    // A later registration replaces the earlier one
    static int secondCalls = 0;
    // A lambda without captures can still count its calls because the counter is static.
    RegisterSchemaClass(stNexusDB, [] () -> IKLR_Schema* { ++secondCalls; return new TTestSchema; });
    delete KLR_GetSchema(stNexusDB);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(SchemaFactoryTest, BadTypesRaise) {
    // The connection type is converted to a schema type first, and the error comes from that step,
    // before any module is looked for.
    EXPECT_EQ(Message([] { KLR_LoadSchemaFactory(ctUndefined); }),
              QLatin1String("Unknown connection type in KLR_ConnectionTypeToSchemaType"));
    // The valid values run from 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(Message([] { KLR_GetSchema(TKLR_SchemaType(9)); }),
              QLatin1String("Unknown schema type 9 in the schema factory"));
}

TEST_F(SchemaFactoryTest, CurrentSchemaIsForgottenWhenItsSchemaDies) {
    EXPECT_EQ(KLR_GetCurrentSchema(), nullptr);
    // The test double calls KLR_ForgetCurrentSchema from its destructor; that call may clear the
    // current schema only when it is the very one dying.
    auto* current = new TTestSchema;
    auto* other = new TTestSchema;
    KLR_SetCurrentSchema(current);
    EXPECT_EQ(KLR_GetCurrentSchema(), current);
    delete other;  // another schema dying leaves it
    EXPECT_EQ(KLR_GetCurrentSchema(), current);
    delete current;
    EXPECT_EQ(KLR_GetCurrentSchema(), nullptr);

    // Schemas of a loaded module do the same
    f->SetPackageFile(stMSSQL, QStringLiteral("klro_test_schema.so"));
    IKLR_Schema* fromModule = KLR_GetSchema(stMSSQL);
    KLR_SetCurrentSchema(fromModule);
    // The destructor runs in the module's code, so this also shows that module and program work on
    // the same current schema.
    delete fromModule;
    EXPECT_EQ(KLR_GetCurrentSchema(), nullptr);
}

// Uses the real generic schema class, whose own destructor has to do the forgetting. The cast
// compares the interface part, which may lie at another address than the object.
TEST_F(SchemaFactoryTest, GenericSchemaForgetsItselfAsCurrentSchema) {
    auto* schema = new TKLR_Schema;
    KLR_SetCurrentSchema(schema);
    EXPECT_EQ(KLR_GetCurrentSchema(), static_cast<IKLR_Schema*>(schema));
    delete schema;
    EXPECT_EQ(KLR_GetCurrentSchema(), nullptr);
}
