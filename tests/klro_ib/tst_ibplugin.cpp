// The InterBase object module loaded from the plug-in folder through the schema factory, and
// finalised when the factory unloads (which closes the factory: a program of its own).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "KlrTestSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

TEST(IBPlugin, TheSchemaFactoryLoadsTheModuleAndUnloadsItLast) {
    const QString file = QDir(klrtest::PluginDir()).filePath(QStringLiteral("klro_ib.so"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_STREQ(DB_PACKAGE_NAMES[stInterBase], "klro_ib.so");

    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stInterBase));
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(SchemaFactory()->IsLoaded(stInterBase));
    EXPECT_EQ(schema->GetImplementor()->ClassName(), QStringLiteral("TIBSDatabase"));
    EXPECT_EQ(schema->GetSchemaType(), stInterBase);
    EXPECT_EQ(schema->ObjectTypeToString(otAlias, true), QStringLiteral("Aliasses"));
    ASSERT_NE(schema->GetSchemaOptions(), nullptr);
    EXPECT_EQ(schema->GetSchemaOptions()->GetMaxIdentifierLength(otConstraint), 27);
    auto* dropable = Supports<IKLR_Dropable>(schema.get());
    ASSERT_NE(dropable, nullptr);
    EXPECT_EQ(dropable->GetDropSQL(), QStringLiteral("-- Not Implemented via SQL --"));
    // A second schema comes from the loaded module
    std::unique_ptr<IKLR_Schema> second(KLR_GetSchema(stInterBase));
    EXPECT_NE(second.get(), schema.get());
    second.reset();

    void* module = KLR_LoadSchemaFactory(stInterBase);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(dlsym(module, "KLR_FinalizeModule"), nullptr);
    KLR_UnloadSchemaFactory();
    EXPECT_TRUE(SchemaFactory()->IsClosed());
    // The module's code stays mapped: its schema still answers and dies cleanly
    EXPECT_EQ(schema->GetSchemaType(), stInterBase);
    schema.reset();
    EXPECT_THROW(delete KLR_GetSchema(stInterBase), Exception);
}
