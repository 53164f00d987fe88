// The registries with the real plug-in files of build/bin: which of klrsm_fb, klrsm_ib and
// klrsm_ibfb serves the pairs between InterBase and Firebird depends on what was loaded before,
// as the registries keep the class registered last and an unload empties every pair.
#include <gtest/gtest.h>

#include <typeinfo>

#include "FakeModule.h"
#include "KlrSmRegistries.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaCompareScriptCollector.h"
#include "uSchemaMigrationFB.h"
#include "uSchemaMigrationIB.h"
#include "uSchemaMigrationIBFB.h"
#include "uSchemaMigratorFactory.h"

namespace {

using namespace fake;

class IBFBPlugin : public ::testing::Test {
protected:
    IBFBPlugin() { klrsmtest::ResetSmRegistries(); }
    ~IBFBPlugin() override {
        klrsmtest::ResetSmRegistries();
        for (TFakeSchema* s : schemas) FreeObject(s);
    }
    TFakeSchema* Schema(TKLR_SchemaType type) {
        auto* s = new TFakeSchema;
        s->Type = type;
        schemas.push_back(s);
        return s;
    }
    // The class of the migrator the registry makes for the pair (by name: the plug-in's classes
    // are the plug-in file's own)
    std::string MigratorOf(TKLR_SchemaType source, TKLR_SchemaType target) {
        std::unique_ptr<TCustomSchemaMigrator> m = SchemaMigratorFactory().GetSchemaMigrator(Schema(source), Schema(target));
        return klrsmtest::DynamicType(*m).name();
    }
    template <class T>
    static std::string Name() {
        return typeid(T).name();
    }
    static bool Loaded(TKLR_SchemaType source, TKLR_SchemaType target) {
        return SchemaMigratorFactory().PackageHandles[source][target] != nullptr;
    }
    std::vector<TFakeSchema*> schemas;
};

TEST_F(IBFBPlugin, WithTheFirebirdPluginLoadedFirstInterBaseToFirebirdRunsItsMigratorWithoutLoadingTheConversion) {
    EXPECT_EQ(MigratorOf(stMySQL, stFirebird), Name<TFirebirdSchemaMigrator>());
    EXPECT_TRUE(Loaded(stMySQL, stFirebird));
    EXPECT_EQ(MigratorOf(stInterBase, stFirebird), Name<TFirebirdSchemaMigrator>());
    EXPECT_FALSE(Loaded(stInterBase, stFirebird)) << "klrsm_ibfb was not loaded";
    // The other direction is still empty and loads the conversion
    EXPECT_EQ(MigratorOf(stFirebird, stInterBase), Name<TFirebirdToInterBaseSchemaMigrator>());
    EXPECT_TRUE(Loaded(stFirebird, stInterBase));
}

TEST_F(IBFBPlugin, WithTheConversionLoadedFirstALaterFirebirdPluginOverwritesThePair) {
    EXPECT_EQ(MigratorOf(stInterBase, stFirebird), Name<TInterBaseToFirebirdSchemaMigrator>());
    EXPECT_EQ(MigratorOf(stFirebird, stInterBase), Name<TFirebirdToInterBaseSchemaMigrator>());
    // Both pairs, and only these, with the conversion's comparers and collectors
    int filled = 0;
    for (const auto& row : SchemaMigratorFactory().MigratorClasses)
        for (auto c : row) filled += c != nullptr;
    EXPECT_EQ(filled, 2);
    std::unique_ptr<TCustomSchemaComparer> comparer =
        SchemaCompareFactory().GetSchemaComparer(Schema(stInterBase), Schema(stFirebird));
    EXPECT_NE(std::string(klrsmtest::DynamicType(*comparer).name()).find("TIBFBSchemaComparer"), std::string::npos) << klrsmtest::DynamicType(*comparer).name();
    TCompareStateList states;
    std::unique_ptr<TAbstractScriptCollector> collector =
        SchemaCompareFactory().GetScriptCollector(states, Schema(stFirebird), Schema(stInterBase), {});
    EXPECT_NE(std::string(klrsmtest::DynamicType(*collector).name()).find("TFBIBScriptCollector"), std::string::npos) << klrsmtest::DynamicType(*collector).name();
    collector.reset();
    FreeCompareResults(states);

    EXPECT_EQ(MigratorOf(stMySQL, stFirebird), Name<TFirebirdSchemaMigrator>());
    EXPECT_EQ(MigratorOf(stInterBase, stFirebird), Name<TFirebirdSchemaMigrator>()) << "the later load overwrote the pair";
    EXPECT_EQ(MigratorOf(stFirebird, stInterBase), Name<TFirebirdToInterBaseSchemaMigrator>());
}

TEST_F(IBFBPlugin, UnloadingTheInterBasePluginEmptiesThePairTheConversionFilledAndTheNextRequestReloadsIt) {
    EXPECT_EQ(MigratorOf(stMySQL, stInterBase), Name<TInterBaseSchemaMigrator>());
    // The conversion loaded by its pair's name fills (Firebird, InterBase) over klrsm_ib's class
    SchemaMigratorFactory().LoadMigratorPackage(stFirebird, stInterBase);
    EXPECT_EQ(MigratorOf(stFirebird, stInterBase), Name<TFirebirdToInterBaseSchemaMigrator>());
    SchemaMigratorFactory().UnloadMigratorPackage(stMySQL, stInterBase);
    EXPECT_EQ(SchemaMigratorFactory().MigratorClasses[stFirebird][stInterBase], nullptr);
    EXPECT_EQ(SchemaMigratorFactory().MigratorClasses[stInterBase][stFirebird], nullptr);
    EXPECT_EQ(SchemaCompareFactory().ComparerClasses[stFirebird][stInterBase], nullptr);
    // The next request loads the plug-in SM_PLUGIN_NAMES names for the pair
    EXPECT_EQ(MigratorOf(stFirebird, stInterBase), Name<TFirebirdToInterBaseSchemaMigrator>());
    EXPECT_EQ(SchemaMigratorFactory().MigratorClasses[stMySQL][stInterBase], nullptr) << "klrsm_ib stays unloaded";
}

}  // namespace
