// The Oracle object module loaded from the plug-in folder through the schema factory, and
// finalised when the factory unloads (which closes the factory: a program of its own).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "KlrTestSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_OrclInterfaces.h"
#include "uKLR_SchemaFactory.h"

TEST(OrclPlugin, TheSchemaFactoryLoadsTheModuleForOracle) {
    const QString file = QDir(klrtest::PluginDir()).filePath(QStringLiteral("klro_orcl.so"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_STREQ(DB_PACKAGE_NAMES[stOracle], "klro_orcl.so");
    // the file itself resolves every symbol at once and has its entry points
    void* handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, "KLR_InitializeModule"), nullptr);
    EXPECT_NE(dlsym(handle, "KLR_FinalizeModule"), nullptr);
    dlclose(handle);

    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stOracle));
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(SchemaFactory()->IsLoaded(stOracle));
    EXPECT_EQ(schema->GetImplementor()->ClassName(), QStringLiteral("TOrclSchema"));
    EXPECT_EQ(int(schema->GetSchemaType()), 7);
    EXPECT_EQ(schema->ObjectTypeToString(otStoredModule, true), QStringLiteral("Packages"));
    EXPECT_EQ(schema->GetObjectDelimitedName(QStringLiteral("scott.emp"), false), QStringLiteral("scott.\"emp\""));
    ASSERT_NE(schema->GetSchemaOptions(), nullptr);
    EXPECT_EQ(schema->GetSchemaOptions()->GetMaxIdentifierLength(otTable), 30);
    // No connection yet: no version, and what it answers is what a version below 7 would
    auto* orcl = Supports<IKLR_OrclSchema>(schema.get());
    ASSERT_NE(orcl, nullptr);
    EXPECT_EQ(orcl->GetVersion(), klrorcl::vUnknown);
    EXPECT_FALSE(schema->GetSchemaOptions()->SupportsFeature(klrorcl::ofAnsiJoins));
    EXPECT_FALSE(schema->GetSchemaOptions()->SupportsObjectType(otXMLSchemaCollection));
    ASSERT_NE(schema->GetSchemaObjectFactory(), nullptr);
    EXPECT_EQ(schema->GetSchemaObjectFactory()->CreateConstraintObject(ctUnknown), nullptr);
    std::unique_ptr<IKLR_Schema> second(KLR_GetSchema(stOracle));
    EXPECT_NE(second.get(), schema.get());
    second.reset();

    void* module = KLR_LoadSchemaFactory(stOracle);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(dlsym(module, "KLR_FinalizeModule"), nullptr);
    KLR_UnloadSchemaFactory();
    EXPECT_TRUE(SchemaFactory()->IsClosed());
    EXPECT_EQ(schema->GetSchemaType(), stOracle);
    schema.reset();
}
