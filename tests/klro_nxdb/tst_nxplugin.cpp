// The NexusDB object module loaded from the plug-in folder through the schema factory, on a
// replayed server of connection type 9; a plug-in that includes only the module's interface
// header reads the schema's version; the module is finalised when the factory unloads (which
// closes the factory: a program of its own).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_NXDBInterfaces.h"
#include "uKLR_SchemaFactory.h"

TEST(NXDBPlugin, TheSchemaFactoryLoadsTheModuleForNexusDBOnAReplayedServer) {
    const QString file = QDir(klrtest::PluginDir()).filePath(QStringLiteral("klro_nxdb.so"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_STREQ(DB_PACKAGE_NAMES[stNexusDB], "klro_nxdb.so");

    auto replay = klrreplay::KReplay::Install(ctNexusDB);
    replay->Load(QStringLiteral("klro_nxdb/fixtures/server205.replay"));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctNexusDB));
    c->SetDatabaseName(QStringLiteral("sales"));
    c->Connect();
    replay->ClearLog();

    std::unique_ptr<IKLR_Schema> schema(KLR_GetSchema(stNexusDB));
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(SchemaFactory()->IsLoaded(stNexusDB));
    EXPECT_EQ(schema->GetImplementor()->ClassName(), QStringLiteral("TNXDBSchema"));
    EXPECT_EQ(int(schema->GetSchemaType()), 8);
    auto* nx = Supports<IKLR_NXDBSchema>(schema.get());
    ASSERT_NE(nx, nullptr);
    EXPECT_EQ(nx->GetVersion(), klrnxdb::vUnknown) << "before a connection";

    // Beside it, a plug-in that has only the interface header, loaded as the program loads one
    const QString probeFile = QDir(klrtest::TestPluginDir()).filePath(QStringLiteral("klro_nxdb_probe.so"));
    void* probe = dlopen(probeFile.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    auto versionOf = reinterpret_cast<int (*)(IKLR_Schema*)>(dlsym(probe, "NXProbeVersionOf"));
    ASSERT_NE(versionOf, nullptr);
    EXPECT_EQ(versionOf(schema.get()), int(klrnxdb::vUnknown));

    const int transactionsBefore = c->GetTransactionCount();
    schema->SetConnection(c.get());
    EXPECT_EQ(schema->GetName(), QStringLiteral("sales"));
    EXPECT_EQ(nx->GetVersion(), klrnxdb::v2);
    EXPECT_EQ(versionOf(schema.get()), int(klrnxdb::v2));
    // The metadata transaction is a separate one, and says so when it starts
    ASSERT_EQ(c->GetTransactionCount(), transactionsBefore + 1);
    TKLR_Transaction* metadata = c->GetTransaction(c->GetTransactionCount() - 1);
    EXPECT_TRUE(metadata->GetSeparateTransaction());
    metadata->StartTransaction();
    metadata->Commit();
    EXPECT_EQ(replay->CallLines(), (QStringList{"start [true]", "commit"}));

    // No kind has its class yet: the factory says so
    ASSERT_NE(schema->GetSchemaObjectFactory(), nullptr);
    try {
        delete schema->GetSchemaObjectFactory()->CreateSchemaObject(otTable);
        ADD_FAILURE() << "a table was made";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TNXDBSchema.CreateSchemaObject not implemented for this object type."));
    }
    EXPECT_EQ(schema->GetObjectDelimitedName(QStringLiteral("T1.MY INDEX"), false), QStringLiteral("T1.\"MY INDEX\""));

    void* module = KLR_LoadSchemaFactory(stNexusDB);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(dlsym(module, "KLR_FinalizeModule"), nullptr);
    schema.reset();
    KLR_UnloadSchemaFactory();
    EXPECT_TRUE(SchemaFactory()->IsClosed());
    dlclose(probe);
}
