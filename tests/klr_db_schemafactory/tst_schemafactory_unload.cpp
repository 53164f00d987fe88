// Unloading the program's schema factory: modules are finalised but stay mapped, creators and the
// current schema are forgotten, and asking for a schema afterwards raises a clear error.
#include <memory>

#include <gtest/gtest.h>

#include "SchemaFactoryTestSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"

using namespace klrtest;

TEST(SchemaFactoryUnload, FinalisesModulesKeepsTheirCodeAndCloses) {
    TKLR_SchemaFactory* f = SchemaFactory();
    f->SetPackageFile(stMSSQL, QStringLiteral("klro_test_schema.so"));
    f->SetPackageFile(stODBC, QStringLiteral("klrdb_test_gen.so"));
    f->SetPackageFile(stADO, QStringLiteral("klrdb_test_gen.so"));
    std::unique_ptr<IKLR_Schema> mssql(KLR_GetSchema(stMSSQL));
    std::unique_ptr<IKLR_Schema> odbc(KLR_GetSchema(stODBC));
    std::unique_ptr<IKLR_Schema> ado(KLR_GetSchema(stADO));
    void* mssqlModule = KLR_LoadSchemaFactory(stMSSQL);
    void* genericModule = KLR_LoadSchemaFactory(stODBC);
    auto mssqlFini = ModuleFunction<int (*)()>(mssqlModule, "klrtest_FiniCount");
    auto genericFini = ModuleFunction<int (*)()>(genericModule, "klrtest_FiniCount");
    ASSERT_TRUE(mssqlFini && genericFini);
    KLR_SetCurrentSchema(mssql.get());

    KLR_UnloadSchemaFactory();
    EXPECT_TRUE(f->IsClosed());
    // Each module once, even the one serving two types
    EXPECT_EQ(mssqlFini(), 1);
    EXPECT_EQ(genericFini(), 1);
    EXPECT_EQ(KLR_GetCurrentSchema(), nullptr);
    for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i) EXPECT_FALSE(f->HasCreator(TKLR_SchemaType(i))) << i;

    // Their schemas still work and die cleanly: the module code is still mapped
    EXPECT_EQ(mssql->GetSchemaType(), stMSSQL);
    EXPECT_EQ(ado->GetSchemaType(), stADO);
    mssql.reset();
    odbc.reset();
    ado.reset();

    const QString closed = QStringLiteral("The schema factory has been unloaded: no schema can be made any more");
    for (TKLR_SchemaType t : {stMSSQL, stODBC, stFirebird}) {
        try {
            delete KLR_GetSchema(t);
            ADD_FAILURE() << "no exception for " << int(t);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), closed);
        }
    }
    // A module registering late changes nothing; unloading again does nothing
    RegisterSchemaClass(stMSSQL, [] () -> IKLR_Schema* { return new TTestSchema; });
    EXPECT_FALSE(f->HasCreator(stMSSQL));
    KLR_UnloadSchemaFactory();
    EXPECT_EQ(mssqlFini(), 1);
}
