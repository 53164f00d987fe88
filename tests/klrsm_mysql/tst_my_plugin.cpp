// klrsm_mysql.so of build/bin, loaded by the registries: it fills every pair towards MySQL with its
// classes, and letting it go empties those pairs.
#include <gtest/gtest.h>

#include "KlrSmRegistries.h"
#include "MyFakes.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaCompareScriptCollector.h"
#include "uSchemaMigratorFactory.h"

namespace {

using namespace fake;

class MyPlugin : public ::testing::Test {
protected:
    MyPlugin() { klrsmtest::ResetSmRegistries(); }
    ~MyPlugin() override {
        klrsmtest::ResetSmRegistries();
        for (TFakeSchema* s : schemas) FreeObject(s);
    }
    TFakeSchema* Schema(TKLR_SchemaType type) {
        auto* s = type == stMySQL ? new myfake::TMySchema : new myfake::TOptSchema;
        s->Type = type;
        schemas.push_back(s);
        return s;
    }
    // The migrator of the pair maps an unsigned byte as the MySQL plug-in does (the base keeps it)
    bool MigratorIsMySQLs(TKLR_SchemaType source) {
        std::unique_ptr<TCustomSchemaMigrator> m = SchemaMigratorFactory().GetSchemaMigrator(Schema(source), Schema(stMySQL));
        return m->MapDatatype(-1, dtWord8, QString(), false) == dtInt8;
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

TEST_F(MyPlugin, FillsEveryPairTowardsMySQLWithItsOwnClassesAndLettingGoEmptiesThem) {
    ASSERT_TRUE(MigratorIsMySQLs(stFirebird));
    const auto& migrators = SchemaMigratorFactory().MigratorClasses;
    const auto& comparers = SchemaCompareFactory().ComparerClasses;
    const auto& collectors = SchemaCompareFactory().CollectorClasses;
    for (TKLR_SchemaType source : {stODBC, stInterBase, stADO, stFirebird, stMSSQL, stMySQL, stOracle, stNexusDB}) {
        EXPECT_NE(migrators[source][stMySQL], nullptr) << int(source);
        EXPECT_NE(comparers[source][stMySQL], nullptr) << int(source);
        EXPECT_NE(collectors[source][stMySQL], nullptr) << int(source);
    }
    EXPECT_EQ(Filled(migrators), 8);
    EXPECT_EQ(Filled(comparers), 8);
    EXPECT_EQ(Filled(collectors), 8);
    std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(Schema(stOracle), Schema(stMySQL));
    EXPECT_EQ(comparer->MapDatatype(-1, dtMoney, QString(), false), dtNumeric);
    TCompareStateList states;
    std::unique_ptr<TAbstractScriptCollector> collector =
        SchemaCompareFactory().GetScriptCollector(states, Schema(stMSSQL), Schema(stMySQL), {});
    auto* own = dynamic_cast<TSchemaCompareScriptCollector*>(collector.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Migrator->MapDatatype(-1, dtWord16, QString(), false), dtInt16);
    collector.reset();
    comparer.reset();

    // Each registry lets go of the file by the pair that loaded it and empties its pairs
    SchemaMigratorFactory().UnloadMigratorPackage(stFirebird, stMySQL);
    SchemaCompareFactory().UnloadComparePackage(stOracle, stMySQL);
    SchemaCompareFactory().UnloadComparePackage(stMSSQL, stMySQL);
    EXPECT_EQ(Filled(SchemaMigratorFactory().MigratorClasses), 0);
    EXPECT_EQ(Filled(SchemaCompareFactory().ComparerClasses), 0);
    EXPECT_EQ(Filled(SchemaCompareFactory().CollectorClasses), 0);
    // The next request loads it again
    EXPECT_TRUE(MigratorIsMySQLs(stMySQL));
}

}  // namespace
