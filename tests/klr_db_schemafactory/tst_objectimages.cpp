/*
 * Checks which image index is chosen for an object, either from its kind alone or from the
 * interfaces the object implements; -1 means no image. The small structs below answer from fields,
 * and some join two interfaces to show which one is tested first. After the choice by interface,
 * the schema and then the object's database may put their own index in its place.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "SchemaFactoryTestSupport.h"
#include "uKLR_ObjectImages.h"

using namespace klrtest;
using namespace klrstub;

namespace {

// The defaults describe a normal, unprotected table, which is drawn with 1; each case changes only
// the fields it is about.
struct Table : Stub_IKLR_Table {
    TKLR_TableType Type = tabNormal;
    bool Protected = false;
    TKLR_TableType GetTableType() override { return Type; }
    bool GetPasswordProtected() override { return Protected; }
};
// Activity counts only together with an expression: an inactive plain index keeps 5, while an
// inactive expression index goes from 258 to 259.
struct Index : Stub_IKLR_Index {
    bool Expression = false, Active = true;
    bool IsExpressionIndex() override { return Expression; }
    bool GetActive() override { return Active; }
};
// Lacks the activatable interface, so its false answer must leave the image at 45 and not change
// it to 145.
struct Trigger : Stub_IKLR_Trigger {
    bool GetActive() override { return false; }  // only the activatable answer counts
};
// Its one GetActive overrides the function for each base that declares it, so the trigger and the
// activatable side cannot disagree.
struct ActivatableTrigger : Stub_IKLR_Trigger, Stub_IKLR_Activatable {
    bool Active = true;
    bool GetActive() override { return Active; }
};
// The primary key is tested before the computed flag: with both set the image is 98, not 99.
struct Column : Stub_IKLR_Column {
    bool PrimaryKey = false, Computed = false;
    bool GetPrimaryKey() override { return PrimaryKey; }
    bool GetIsComputed() override { return Computed; }
};
// A table column that is also an expression column: the column tests apply
struct ColumnWithExpression : Column, Stub_IKLR_ExpressionColumn {
    QString GetLength() override { return {}; }
    bool GetIsCharacterColumn() override { return false; }
};
// An expression column that is also a sequence: the tests after it are skipped
struct ExpressionSequence : Stub_IKLR_ExpressionColumn, Stub_IKLR_Sequence {};
// The default ctUnknown matches none of the four drawn constraint types and gives -1.
struct Constraint : Stub_IKLR_Constraint {
    TKLR_ConstraintType Type = ctUnknown;
    TKLR_ConstraintType GetConstraintType() override { return Type; }
};
// The direction picks the image: 130 for in, 180 for in-out, and 129 for both out and result.
struct Parameter : Stub_IKLR_RoutineParameter {
    TKLR_RoutineParamType Type = rptIn;
    TKLR_RoutineParamType GetParameterType() override { return Type; }
};
// Earlier interfaces win: a view that is also a trigger is drawn as a view
struct ViewTrigger : Stub_IKLR_View, Stub_IKLR_Trigger {};
// Must be drawn as a table (1) and not as an index (5), since the table test comes first.
struct TableIndex : Table, Stub_IKLR_Index {
    bool GetActive() override { return true; }
};

// Stands for a database that may draw its objects itself. A negative Image leaves the caller's
// index untouched, so the image found earlier stays; 0 or more replaces it.
class TestDatabase : public Stub_IKLR_Database {
public:
    int Image = -1;
    void GetObjectImage(IKLR_BaseInterface*, int& imageIndex) override {
        if (Image >= 0) imageIndex = Image;
    }
};
// Database is null by default, and the choice must then end with the trigger's own image, 284.
struct DatabaseTrigger : Stub_IKLR_DatabaseTrigger {
    IKLR_Database* Database = nullptr;
    IKLR_Database* GetDatabase() override { return Database; }
};

// Builds a T, lets setUp change it while its full type is still known, and hands it out as a base
// interface, which is how the image function receives it. The pointer deletes through that base,
// so the base needs a virtual destructor.
template <class T>
std::unique_ptr<IKLR_BaseInterface> Make(std::function<void(T&)> setUp = {}) {
    auto* o = new T;
    // Without an argument setUp is an empty function, and calling that would throw.
    if (setUp) setUp(*o);
    return std::unique_ptr<IKLR_BaseInterface>(static_cast<IKLR_BaseInterface*>(o));
}

}  // namespace

// Kinds without an image give -1, and so does a value such as 200 that is not a named kind.
TEST(ObjectImages, ByKind) {
    const std::pair<TKLR_ObjectType, int> cases[] = {
        {otAlias, 250},          {otTable, 1},          {otView, 33},       {otIndex, 5},
        {otDomain, 100},         {otTrigger, 45},       {otStoredProcedure, 39}, {otStoredFunction, 11},
        {otRole, 58},            {otDatabaseSchema, 3}, {otSequence, 41},   {otGroup, 211},
        {otUser, 169},           {otException, 52},     {otExternalFunction, 216}, {otBLOBFilter, 133},
        {otColumn, 97},          {otStoredModule, 254}, {otUnknown, -1},    {otDataFile, -1},
        {otLibrary, -1},         {TKLR_ObjectType(200), -1}};
    for (auto [type, image] : cases) EXPECT_EQ(KLR_GetObjectImage(type), image) << int(type);

    // Constraints have no single image: the second argument picks it, and ctUnknown gives -1.
    const std::pair<TKLR_ConstraintType, int> constraints[] = {
        {ctCheckConstraint, 107}, {ctUniqueConstraint, 143}, {ctPrimaryKeyConstraint, 109},
        {ctForeignKeyConstraint, 108}, {ctUnknown, -1}};
    for (auto [type, image] : constraints) EXPECT_EQ(KLR_GetObjectImage(otConstraint, type), image) << int(type);
    // The constraint type matters only for constraints
    EXPECT_EQ(KLR_GetObjectImage(otTable, ctCheckConstraint), 1);
}

// Folder images are a set of their own: a table is 1 as an object and 73 as a folder. Stored and
// external functions share folder 75. Having one image does not imply the other: a role has an
// object image but no folder image, and a library kind the reverse.
TEST(ObjectImages, FolderByKind) {
    const std::pair<TKLR_ObjectType, int> cases[] = {
        {otAlias, 249},       {otTable, 73},           {otView, 70},       {otIndex, 71},
        {otDomain, 84},       {otTrigger, 86},         {otStoredProcedure, 72}, {otStoredFunction, 75},
        {otExternalFunction, 75}, {otSequence, 82},    {otGroup, 218},     {otConstraint, 80},
        {otException, 74},    {otStoredModule, 255},   {otLibrary, 289},   {otJavaSource, 292},
        {otXMLSchemaCollection, 294}, {otDatabaseSchema, 296}, {otDirectory, 285},
        {otRole, -1},         {otUser, -1},            {otColumn, -1},     {otUnknown, -1}};
    for (auto [type, image] : cases) EXPECT_EQ(KLR_GetFolderImage(type), image) << int(type);
}

// No schema is passed, so the interfaces and the object's own answers decide alone. The objects
// with two interfaces fix the order of the tests; moving a test in the image function can change
// their result while the plain objects still pass.
TEST(ObjectImages, ByInterfaceInTestOrder) {
    struct Case {
        const char* what;
        std::unique_ptr<IKLR_BaseInterface> object;
        int image;
    };
    // Password protection goes before the table type: an external table is 287, but a protected
    // one is 288. The order shown by the mixed objects is table before index, view before trigger,
    // column before expression column, and expression column before sequence.
    Case cases[] = {
        {"schema", Make<TTestSchema>(), 3},
        {"table", Make<Table>(), 1},
        {"external table", Make<Table>([](Table& t) { t.Type = tabExternal; }), 287},
        {"temporary table", Make<Table>([](Table& t) { t.Type = tabGlobalTemporary; }), 261},
        {"protected table", Make<Table>([](Table& t) { t.Protected = true; t.Type = tabExternal; }), 288},
        {"table that is an index", Make<TableIndex>(), 1},
        {"view", Make<Stub_IKLR_View>(), 33},
        {"view that is a trigger", Make<ViewTrigger>(), 33},
        {"index", Make<Index>(), 5},
        {"inactive plain index", Make<Index>([](Index& i) { i.Active = false; }), 5},
        {"expression index", Make<Index>([](Index& i) { i.Expression = true; }), 258},
        {"inactive expression index", Make<Index>([](Index& i) { i.Expression = true; i.Active = false; }), 259},
        {"trigger without activation", Make<Trigger>(), 45},
        {"active trigger", Make<ActivatableTrigger>(), 45},
        {"inactive trigger", Make<ActivatableTrigger>([](ActivatableTrigger& t) { t.Active = false; }), 145},
        {"exception", Make<Stub_IKLR_Exception>(), 52},
        {"expression column", Make<Stub_IKLR_ExpressionColumn>(), 99},
        {"expression column and sequence", Make<ExpressionSequence>(), 99},
        {"column", Make<Column>(), 97},
        {"primary key column", Make<Column>([](Column& c) { c.PrimaryKey = true; c.Computed = true; }), 98},
        {"computed column", Make<Column>([](Column& c) { c.Computed = true; }), 99},
        {"column with an expression", Make<ColumnWithExpression>(), 97},
        {"sequence", Make<Stub_IKLR_Sequence>(), 41},
        {"domain", Make<Stub_IKLR_Domain>(), 100},
        {"external function", Make<Stub_IKLR_ExternalFunction>(), 216},
        {"check", Make<Constraint>([](Constraint& c) { c.Type = ctCheckConstraint; }), 107},
        {"unique", Make<Constraint>([](Constraint& c) { c.Type = ctUniqueConstraint; }), 143},
        {"primary key", Make<Constraint>([](Constraint& c) { c.Type = ctPrimaryKeyConstraint; }), 109},
        {"foreign key", Make<Constraint>([](Constraint& c) { c.Type = ctForeignKeyConstraint; }), 108},
        {"other constraint", Make<Constraint>(), -1},
        {"role", Make<Stub_IKLR_Role>(), 58},
        {"group", Make<Stub_IKLR_Group>(), 211},
        {"BLOB filter", Make<Stub_IKLR_BLOBFilter>(), 133},
        {"procedure", Make<Stub_IKLR_StoredProcedure>(), 39},
        {"function", Make<Stub_IKLR_StoredFunction>(), 11},
        {"module", Make<Stub_IKLR_StoredModule>(), 254},
        {"user", Make<Stub_IKLR_User>(), 169},
        {"alias", Make<Stub_IKLR_Alias>(), 250},
        {"in parameter", Make<Parameter>(), 130},
        {"in-out parameter", Make<Parameter>([](Parameter& p) { p.Type = rptInOut; }), 180},
        {"out parameter", Make<Parameter>([](Parameter& p) { p.Type = rptOut; }), 129},
        {"result parameter", Make<Parameter>([](Parameter& p) { p.Type = rptResult; }), 129},
        {"directory", Make<Stub_IKLR_Directory>(), 286},
        {"library", Make<Stub_IKLR_Library>(), 30},
        {"Java source", Make<Stub_IKLR_JavaSource>(), 293},
        {"XML schema collection", Make<Stub_IKLR_XMLSchemaCollection>(), 295},
        {"assembly", Make<Stub_IKLR_DatabaseDotNetAssembly>(), 280},
        {"database trigger", Make<DatabaseTrigger>(), 284},
        {"database schema", Make<Stub_IKLR_DatabaseSchema>(), 3},
        {"data file", Make<Stub_IKLR_DataFile>(), -1},
        {"plain base object", Make<Stub_IKLR_BaseInterface>(), -1},
    };
    for (Case& c : cases) EXPECT_EQ(KLR_GetObjectImage(c.object.get(), nullptr), c.image) << c.what;
    // The cast selects the form that takes an object; a null object has no image.
    EXPECT_EQ(KLR_GetObjectImage(static_cast<IKLR_BaseInterface*>(nullptr), nullptr), -1);
}

TEST(ObjectImages, SchemaAndDatabaseMayDrawTheirOwn) {
    TTestSchema schema;
    Table table;
    // OwnImage is -1, so the schema does not write to the index and the table's 1 comes back.
    EXPECT_EQ(KLR_GetObjectImage(&table, &schema), 1);  // the schema leaves it
    schema.OwnImage = 400;
    EXPECT_EQ(KLR_GetObjectImage(&table, &schema), 400);
    // A kind nothing here knows, drawn by the schema
    Stub_IKLR_DataFile file;
    // A data file has no image by interface, so this shows that the schema is asked even when the
    // index is still -1.
    EXPECT_EQ(KLR_GetObjectImage(&file, &schema), 400);

    // A database object asks its database after the schema
    TestDatabase db;
    DatabaseTrigger trigger;
    // The database is reached through the trigger's GetDatabase. Its Image is still -1, so neither
    // it nor the schema changes the 284 below.
    trigger.Database = &db;
    schema.OwnImage = -1;
    EXPECT_EQ(KLR_GetObjectImage(&trigger, &schema), 284);
    db.Image = 500;
    // A null schema is skipped and does not keep the database from being asked.
    EXPECT_EQ(KLR_GetObjectImage(&trigger, nullptr), 500);
    schema.OwnImage = 400;
    // Both answer: the schema writes 400 first, then the database overwrites it with 500.
    EXPECT_EQ(KLR_GetObjectImage(&trigger, &schema), 500);
}
