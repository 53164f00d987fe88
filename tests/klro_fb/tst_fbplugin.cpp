// The Firebird object module loaded from the plug-in folder through the schema factory, and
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

TEST(FBPlugin, TheSchemaFactoryLoadsTheModuleForFirebird) {
    const QString file = QDir(klrtest::PluginDir()).filePath(QStringLiteral("klro_fb.so"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_STREQ(DB_PACKAGE_NAMES[stFirebird], "klro_fb.so");

    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stFirebird));
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(SchemaFactory()->IsLoaded(stFirebird));
    EXPECT_EQ(schema->GetImplementor()->ClassName(), QStringLiteral("TFBSchema"));
    EXPECT_EQ(schema->GetSchemaType(), stFirebird);
    EXPECT_EQ(int(schema->GetSchemaType()), 3);
    EXPECT_EQ(schema->ObjectTypeToString(otSequence, true), QStringLiteral("Generators"));
    ASSERT_NE(schema->GetSchemaOptions(), nullptr);
    EXPECT_EQ(schema->GetSchemaOptions()->GetMaxIdentifierLength(otConstraint), 27);
    // No connection yet: vUnknown has none of the numbered features
    EXPECT_FALSE(schema->GetSchemaOptions()->SupportsFeature(1));
    auto* dropable = Supports<IKLR_Dropable>(schema.get());
    ASSERT_NE(dropable, nullptr);
    EXPECT_EQ(dropable->GetDropSQL(), QStringLiteral("-- Not Implemented via SQL --"));
    std::unique_ptr<IKLR_Schema> second(KLR_GetSchema(stFirebird));
    EXPECT_NE(second.get(), schema.get());
    second.reset();

    void* module = KLR_LoadSchemaFactory(stFirebird);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(dlsym(module, "KLR_FinalizeModule"), nullptr);
    KLR_UnloadSchemaFactory();
    EXPECT_TRUE(SchemaFactory()->IsClosed());
    EXPECT_EQ(schema->GetSchemaType(), stFirebird);
    schema.reset();
}
