// The MS SQL Server object module loaded from the plug-in folder through the schema factory, and
// finalised when the factory unloads (which closes the factory: a program of its own).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "KlrTestSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_SchemaFactory.h"

TEST(MSSQLPlugin, TheSchemaFactoryLoadsTheModuleForSQLServer) {
    const QString file = QDir(klrtest::PluginDir()).filePath(QStringLiteral("klro_mssql.so"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_STREQ(DB_PACKAGE_NAMES[stMSSQL], "klro_mssql.so");

    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stMSSQL));
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(SchemaFactory()->IsLoaded(stMSSQL));
    EXPECT_EQ(schema->GetImplementor()->ClassName(), QStringLiteral("TMSSQLSchema"));
    EXPECT_EQ(int(schema->GetSchemaType()), 4);
    EXPECT_EQ(schema->ObjectTypeToString(otExternalFunction, true), QStringLiteral("Extended Stored Procedures"));
    EXPECT_EQ(schema->GetObjectDelimitedName(QStringLiteral("dbo.Order Details"), false), QStringLiteral("dbo.\"Order Details\""));
    ASSERT_NE(schema->GetSchemaOptions(), nullptr);
    EXPECT_EQ(schema->GetSchemaOptions()->GetMaxIdentifierLength(otTable), 128);
    // No connection yet: no version, and what it answers is what a version below 6.5 would
    auto* ms = Supports<IKLR_MSSchema>(schema.get());
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(ms->GetVersion(), klrms::vUnknown);
    EXPECT_FALSE(schema->GetSchemaOptions()->SupportsObjectType(otRole));
    EXPECT_FALSE(schema->GetSchemaOptions()->SupportsFeature(klrms::msfSQL7Features));
    ASSERT_NE(schema->GetSchemaObjectFactory(), nullptr);
    EXPECT_EQ(schema->GetSchemaObjectFactory()->CreateConstraintObject(ctUnknown), nullptr);
    std::unique_ptr<IKLR_Schema> second(KLR_GetSchema(stMSSQL));
    EXPECT_NE(second.get(), schema.get());
    second.reset();

    void* module = KLR_LoadSchemaFactory(stMSSQL);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(dlsym(module, "KLR_FinalizeModule"), nullptr);
    KLR_UnloadSchemaFactory();
    EXPECT_TRUE(SchemaFactory()->IsClosed());
    EXPECT_EQ(schema->GetSchemaType(), stMSSQL);
    schema.reset();
}
