// The plug-in files of build/bin: each opens with every symbol resolved, and klrsm_ib.so, loaded
// by the registries, fills every pair towards InterBase with its classes, yields a pair to a later
// registration and empties its pairs when it is let go.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "FakeModule.h"
#include "KlrSmRegistries.h"
#include "uKLR_PluginLoader.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaCompareScriptCollector.h"
#include "uSchemaMigratorFactory.h"

namespace {

using namespace fake;

// The program folder (the test's environment names it; else where the plug-in loader looks)
QString BinDir() {
    const QString dir = qEnvironmentVariable("KLR_TEST_BIN_DIR");
    return dir.isEmpty() ? KLR_PluginFolder() : dir;
}

class IBPlugin : public ::testing::Test {
protected:
    IBPlugin() { Reset(); }
    ~IBPlugin() override {
        Reset();
        for (TFakeSchema* s : schemas) FreeObject(s);
    }
    static void Reset() { klrsmtest::ResetSmRegistries(); }
    TFakeSchema* Schema(TKLR_SchemaType type) {
        auto* s = new TFakeSchema;
        s->Type = type;
        schemas.push_back(s);
        return s;
    }
    // The migrator of the pair maps a 64-bit integer as InterBase does (the base keeps it)
    bool MigratorIsInterBases(TKLR_SchemaType source) {
        std::unique_ptr<TCustomSchemaMigrator> m = SchemaMigratorFactory().GetSchemaMigrator(Schema(source), Schema(stInterBase));
        return m->MapDatatype(-1, dtInt64, QString(), false) == dtNumeric;
    }
    template <class T>
    static int Filled(const TSmPairTable<T>& table) {
        int n = 0;
        for (const auto& row : table)
            for (auto c : row) n += c != nullptr;
        return n;
    }
    std::vector<TFakeSchema*> schemas;
};

TEST_F(IBPlugin, EveryMigrationPluginOfTheProgramFolderOpensWithEverySymbolResolved) {
    const QStringList files = QDir(BinDir()).entryList({QStringLiteral("klrsm_*.so")}, QDir::Files, QDir::Name);
    ASSERT_TRUE(files.contains(QStringLiteral("klrsm_ib.so"))) << BinDir().toStdString();
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(QDir(BinDir()).filePath(file));
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        EXPECT_NE(dlsym(handle, "KLR_InitializeModule"), nullptr) << file.toStdString();
        EXPECT_NE(dlsym(handle, "KLR_FinalizeModule"), nullptr) << file.toStdString();
        dlclose(handle);
    }
}

TEST_F(IBPlugin, FillsEveryPairTowardsInterBaseWithItsOwnClasses) {
    ASSERT_TRUE(MigratorIsInterBases(stMySQL));
    const auto& migrators = SchemaMigratorFactory().MigratorClasses;
    const auto& comparers = SchemaCompareFactory().ComparerClasses;
    const auto& collectors = SchemaCompareFactory().CollectorClasses;
    for (TKLR_SchemaType source : {stODBC, stInterBase, stADO, stFirebird, stMSSQL, stMySQL, stOracle, stNexusDB}) {
        ASSERT_TRUE(SCHEMA_TYPES_ALL.Contains(source));
        EXPECT_NE(migrators[source][stInterBase], nullptr) << int(source);
        EXPECT_NE(comparers[source][stInterBase], nullptr) << int(source);
        EXPECT_NE(collectors[source][stInterBase], nullptr) << int(source);
    }
    EXPECT_EQ(Filled(migrators), 8);
    EXPECT_EQ(Filled(comparers), 8);
    EXPECT_EQ(Filled(collectors), 8);
    // The Firebird source gets the plug-in's class too once it is loaded
    EXPECT_TRUE(MigratorIsInterBases(stFirebird));
    std::unique_ptr<TCustomSchemaComparer> comparer =
        SchemaCompareFactory().GetSchemaComparer(Schema(stOracle), Schema(stInterBase));
    EXPECT_EQ(comparer->MapDatatype(-1, dtInt8, QString(), false), dtInt16);
    TCompareStateList states;
    std::unique_ptr<TAbstractScriptCollector> collector =
        SchemaCompareFactory().GetScriptCollector(states, Schema(stMSSQL), Schema(stInterBase), {});
    auto* own = dynamic_cast<TSchemaCompareScriptCollector*>(collector.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Migrator->MapDatatype(-1, dtInt64, QString(), false), dtNumeric);
}

TEST_F(IBPlugin, TheLastRegistrationWinsAndLettingGoEmptiesThePairs) {
    ASSERT_TRUE(MigratorIsInterBases(stMySQL));
    SchemaMigratorFactory().RegisterSchemaMigrator(stFirebird, stInterBase, NewSchemaMigrator<TDefaultSchemaMigrator>);
    EXPECT_FALSE(MigratorIsInterBases(stFirebird));
    EXPECT_TRUE(MigratorIsInterBases(stOracle));
    // A later load overwrites the pair again
    SchemaMigratorFactory().UnloadMigratorPackage(stMySQL, stInterBase);
    EXPECT_EQ(Filled(SchemaMigratorFactory().MigratorClasses), 0);
    EXPECT_EQ(Filled(SchemaCompareFactory().ComparerClasses), 0);
    EXPECT_EQ(Filled(SchemaCompareFactory().CollectorClasses), 0);
    SchemaMigratorFactory().RegisterSchemaMigrator(stFirebird, stInterBase, NewSchemaMigrator<TDefaultSchemaMigrator>);
    SchemaMigratorFactory().LoadMigratorPackage(stMySQL, stInterBase);
    EXPECT_TRUE(MigratorIsInterBases(stFirebird));
    // Letting go empties the pairs the plug-in filled, the next request loads it again
    SchemaMigratorFactory().UnloadMigratorPackage(stMySQL, stInterBase);
    EXPECT_EQ(SchemaMigratorFactory().MigratorClasses[stNexusDB][stInterBase], nullptr);
    EXPECT_EQ(SchemaCompareFactory().ComparerClasses[stNexusDB][stInterBase], nullptr);
    EXPECT_TRUE(MigratorIsInterBases(stNexusDB));
}

}  // namespace
