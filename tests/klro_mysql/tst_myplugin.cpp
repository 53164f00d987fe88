// The MySQL object module loaded from the plug-in folder through the schema factory, and
// finalised when the factory unloads (which closes the factory: a program of its own).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "KlrTestSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_SchemaFactory.h"

// The build output is checked for the library first, so a module that was not built fails with its
// path and not with an obscure load error.
TEST(MySQLPlugin, TheSchemaFactoryLoadsTheModuleForMySQL) {
    const QString file = QDir(klrtest::PluginDir()).filePath(QStringLiteral("klro_mysql.so"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_STREQ(DB_PACKAGE_NAMES[stMySQL], "klro_mysql.so");

    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stMySQL));
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(SchemaFactory()->IsLoaded(stMySQL));
    EXPECT_EQ(schema->GetImplementor()->ClassName(), QStringLiteral("TMySQLSchema"));
    // The type is compared as the bare number 6 too, so moving stMySQL within its enumeration
    // fails here.
    EXPECT_EQ(int(schema->GetSchemaType()), 6);
    EXPECT_EQ(schema->ObjectTypeToString(otExternalFunction, true), QStringLiteral("User Definable Functions"));
    // A backquote inside a name is doubled before the name is enclosed: a`b becomes `a``b`.
    EXPECT_EQ(schema->GetObjectDelimitedName(QStringLiteral("a`b"), false), QStringLiteral("`a``b`"));
    ASSERT_NE(schema->GetSchemaOptions(), nullptr);
    EXPECT_EQ(schema->GetSchemaOptions()->GetMaxIdentifierLength(otTable), 64);
    // No connection yet: a version the module does not know
    auto* my = Supports<IKLR_MySchema>(schema.get());
    ASSERT_NE(my, nullptr);
    EXPECT_EQ(my->GetVersion(), klrmy::vUnknown);
    EXPECT_FALSE(my->GetNewerThan51());
    EXPECT_FALSE(schema->GetSchemaOptions()->SupportsFeature(1));
    ASSERT_NE(schema->GetSchemaObjectFactory(), nullptr);
    EXPECT_THROW(schema->GetSchemaObjectFactory()->CreateConstraintObject(ctUnknown), Exception);
    // The factory makes a new schema for each of these requests, so freeing the second must leave
    // the first usable.
    std::unique_ptr<IKLR_Schema> second(KLR_GetSchema(stMySQL));
    EXPECT_NE(second.get(), schema.get());
    second.reset();

    void* module = KLR_LoadSchemaFactory(stMySQL);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(dlsym(module, "KLR_FinalizeModule"), nullptr);
    // The first schema is deliberately still held while the factory unloads. It must answer
    // GetSchemaType and be destroyed afterwards, so its code has to stay mapped until then.
    KLR_UnloadSchemaFactory();
    EXPECT_TRUE(SchemaFactory()->IsClosed());
    EXPECT_EQ(schema->GetSchemaType(), stMySQL);
    schema.reset();
}
