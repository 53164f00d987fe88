// The generic object classes on their own: sort orders, lengths by datatype, kinds, the
// operations they refuse with their texts, and what a table owns.
#include <gtest/gtest.h>

#include <functional>

#include "GenSchemaSupport.h"
#include "uKLR_ODBCConstraints.h"
#include "uKLR_ODBCIndex.h"
#include "uKLR_ODBCRelations.h"

namespace {

// Expected word for word from the operations the generic classes refuse; the XML calls have a text
// of their own, which names the class.
const QString kNotSupported = QStringLiteral("Current implementation doesn't support this feature");

// Turns an expected exception into a comparable text. A call that returns normally gives the
// marker at the end, so a refusal that no longer happens shows up as a wrong message. Only
// Exception and what derives from it is caught; anything else reaches GoogleTest as an error of
// the test.
QString MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

// Equal orders fold to that order, mixed ones to soMultiDirectional, and no columns at all to
// soAscending. The two mixed cases have the odd column last and first, so a fold that looks at one
// end of the list only would fail one of them.
TEST(GenObjects, IndexSortOrderFoldsTheColumnOrders) {
    struct Case {
        std::vector<TIndexSortOrder> orders;
        TIndexSortOrder expected;
    };
    const Case cases[] = {
        {{soAscending, soAscending, soDescending}, soMultiDirectional},
        {{}, soAscending},
        {{soDescending, soDescending}, soDescending},
        {{soDescending, soAscending, soAscending}, soMultiDirectional},
        {{soAscending}, soAscending},
    };
    for (const Case& c : cases) {
        TODBCSchemaIndex index;
        // No column names are added, so the fold has only these orders to work on; in the empty
        // case the loop doesn't run and the index keeps its initial state.
        for (size_t i = 0; i < c.orders.size(); ++i) index.SetColumnSortOrder(int(i), c.orders[i]);
        EXPECT_EQ(index.GetSortOrder(), c.expected) << c.orders.size() << " columns";
    }
}

// Reading an order can change the index: the getter extends the array up to the position asked
// for. The order of the checks therefore matters, since the count and the folded order are those
// after the read.
TEST(GenObjects, ColumnSortOrderGrowsTheArrayAscending) {
    TODBCSchemaIndex index;
    index.GetColumnNames()->Add("a");
    index.GetColumnNames()->Add("b");
    index.SetColumnSortOrder(0, soDescending);
    index.SetColumnSortOrder(1, soDescending);
    // Only positions 0 and 1 were set; asking for 5 fills 2 to 5 with soAscending, which makes six
    // entries although the index has two column names.
    EXPECT_EQ(index.GetColumnSortOrder(5), soAscending);
    EXPECT_EQ(index.SortOrderCount(), 6);
    EXPECT_EQ(index.GetColumnSortOrder(1), soDescending);
    EXPECT_EQ(index.GetSortOrder(), soMultiDirectional);  // the grown entries count
}

// A datatype shows only the attributes it has, and the full type text is put together from those:
// Decimal with length 10 and scale 2 reads "Decimal(10, 2)", while Integer shows neither.
TEST(GenObjects, LengthAndScaleByDatatype) {
    struct Case {
        TKLR_Datatype type;
        QString length, scale, full;
        bool character;
    };
    // An empty length or scale means the type must not report one. The character flag is true for
    // dtVarChar and dtChar only; the national types and dtText answer false.
    const Case cases[] = {
        {dtInt64, "19", "", "BigInt(19)", false},
        {dtInt32, "", "", "Integer", false},
        {dtDecimal, "10", "2", "Decimal(10, 2)", false},
        {dtNumeric, "8", "3", "Numeric(8, 3)", false},
        {dtVarChar, "30", "", "VarChar(30)", true},
        {dtChar, "4", "", "Char(4)", true},
        {dtNVarChar, "50", "", "NVarChar(50)", false},
        {dtNChar, "2", "", "NChar(2)", false},
        {dtText, "", "", "Text", false},
        {dtDouble, "", "", "Double Precision", false},
    };
    for (const Case& c : cases) {
        TODBCColumn column;
        column.SetDatatype(c.type);
        // Every type first gets a length and a scale, whether it has them or not. Without these
        // values an empty answer would prove nothing, as a new column might be empty anyway:
        // BigInt must hide the scale 7 and Text both values.
        column.SetLength("99");
        column.SetScale("7");
        if (!c.length.isEmpty()) column.SetLength(c.length);
        if (!c.scale.isEmpty()) column.SetScale(c.scale);
        SCOPED_TRACE(int(c.type));
        // QString compares a null and an empty text as equal, so this accepts either for a type
        // without a length.
        EXPECT_EQ(column.GetLength(), c.length.isEmpty() ? QString() : c.length);
        EXPECT_EQ(column.GetScale(), c.scale);
        EXPECT_EQ(column.GetIsCharacterColumn(), c.character);
        EXPECT_EQ(column.GetDatatypeStringFull(), c.full);
        // Precision stays empty even for Decimal and Numeric, whose digits are kept as the length.
        EXPECT_EQ(column.GetPrecision(), QString());
    }
}

// What each class answers right after construction, with no schema or connection behind it.
TEST(GenObjects, KindsOfTheClasses) {
    TODBCColumn column;
    TODBCTable table;
    TODBCView view;
    TODBCSchemaIndex index;
    TODBCSchemaConstraint constraint;
    TODBCForeignKeyConstraint key;
    EXPECT_EQ(column.GetObjectType(), otUnknown);
    EXPECT_EQ(table.GetObjectType(), otTable);
    EXPECT_EQ(view.GetObjectType(), otView);
    EXPECT_EQ(index.GetObjectType(), otIndex);
    EXPECT_EQ(constraint.GetObjectType(), otConstraint);
    EXPECT_EQ(constraint.GetConstraintType(), ctUnknown);
    // A foreign key has no object kind of its own: it counts as otConstraint and is told apart by
    // its constraint type.
    EXPECT_EQ(key.GetObjectType(), otConstraint);
    EXPECT_EQ(key.GetConstraintType(), ctForeignKeyConstraint);
    EXPECT_EQ(key.GetUpdateRule(), rrRestricted);
    EXPECT_EQ(key.GetDeleteRule(), rrRestricted);
    EXPECT_TRUE(column.GetIsRawDatatype());
    EXPECT_EQ(table.GetPrimaryKey(), nullptr);  // no key columns
    EXPECT_EQ(table.ClassName(), "TODBCTable");
}

// The objects are declared before the case table because its lambdas hold them by reference and
// run only in the loop further down.
TEST(GenObjects, RefusedOperationsAndTheirTexts) {
    TODBCTable table;
    TODBCView view;
    TODBCColumn column;
    TODBCSchemaIndex index;
    TODBCForeignKeyConstraint key;
    TODBCSchemaConstraint constraint;
    struct Case {
        const char* what;
        std::function<void()> call;
        QString message;
    };
    // The XML refusals end in the class name of the object called, so a derived class must report
    // its own name: the foreign key gives TODBCForeignKeyConstraint, not the name of the plain
    // constraint.
    const Case cases[] = {
        {"RemoveConstraint", [&] { table.RemoveConstraint(&key); }, kNotSupported},
        {"SetPrimaryKeyName", [&] { table.SetPrimaryKeyName("pk"); }, kNotSupported},
        {"GetViewSource", [&] { view.GetViewSource(); }, kNotSupported},
        {"SetViewSource", [&] { view.SetViewSource(KStringList()); }, kNotSupported},
        {"SetDomain", [&] { column.SetDomain(nullptr); }, kNotSupported},
        {"SetDomainName", [&] { column.SetDomainName("d"); }, kNotSupported},
        {"SetSubtype", [&] { column.SetSubtype("s"); }, kNotSupported},
        {"Copy", [&] { index.Copy(); }, kNotSupported},
        {"ModifyFromChangedCopy", [&] { key.ModifyFromChangedCopy(&key); }, kNotSupported},
        {"SaveMessages", [&] { table.SaveMessages(); }, kNotSupported},
        {"SaveToXMLFile table", [&] { table.SaveToXMLFile("x.xml"); },
         "SaveToXMLFile not supported for object TODBCTable"},
        {"SaveToXMLFile key", [&] { key.SaveToXMLFile("x.xml"); },
         "SaveToXMLFile not supported for object TODBCForeignKeyConstraint"},
        {"LoadFromXMLFile index", [&] { index.LoadFromXMLFile("x.xml"); },
         "LoadFromXMLFile not supported for object TODBCSchemaIndex"},
        {"LoadFromXMLFile view", [&] { constraint.LoadFromXMLFile("x.xml"); },
         "LoadFromXMLFile not supported for object TODBCSchemaConstraint"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.call), c.message) << c.what;

    // what is ignored stays quiet and changes nothing; unregistering a listener, which windows do
    // while they close, too
    column.RegisterObjectListener(nullptr);
    column.UnregisterObjectListener(nullptr);
    table.UnregisterObjectListener(nullptr);
    table.SetTableType(tabExternal);
    table.AddColumn(&column);
    index.SetActive(false);
    column.SetComputedBy("1");
    EXPECT_EQ(table.GetTableType(), tabNormal);
    EXPECT_EQ(table.GetTempOnCommitBehaviour(), tcbDeleteRows);
    EXPECT_TRUE(index.GetActive());
    EXPECT_EQ(column.GetComputedBy(), QString());
    EXPECT_EQ(table.GetID(), 0);
}

// The table lives in an inner block and the unique_ptrs outside it. If the table deleted what it
// lists, the two reads after the block would touch freed objects and the pointers would free them
// a second time.
TEST(GenObjects, TableListsReferTheSchemasObjects) {
    // the index and keys belong to whoever made them (the schema); the table only lists them
    auto index = std::make_unique<TODBCSchemaIndex>();
    auto other = std::make_unique<TODBCSchemaIndex>();
    auto key = std::make_unique<TODBCForeignKeyConstraint>();
    index->SetName("ix_a");
    other->SetName("ix_b");
    key->SetName("fk_a");
    {
        TODBCTable table;
        table.AddIndex(index.get());
        table.AddIndex(other.get());
        table.AddIndex(index.get());  // by name: once
        table.AddConstraint(key.get());
        EXPECT_EQ(gentest::Names(table.GetIndices()), QStringList({"ix_a", "ix_b"}));
        // Removing only takes the entry off the list; the index stays with its unique_ptr and is
        // read again after the block.
        table.RemoveIndex(index.get());
        EXPECT_EQ(gentest::Names(table.GetIndices()), QStringList({"ix_b"}));
        EXPECT_EQ(gentest::Names(table.GetConstraints()), QStringList({"fk_a"}));
        // One AddConstraint call makes the key appear both in the list of all constraints and in
        // the list of its own type.
        EXPECT_EQ(gentest::Names(table.GetForeignKeyConstraints()), QStringList({"fk_a"}));
        // Lists with nothing in them are real, empty lists, so callers may ask for the count
        // without testing for null.
        EXPECT_EQ(table.GetCheckConstraints()->Count(), 0);
        EXPECT_EQ(table.GetUniqueConstraints()->Count(), 0);
        EXPECT_EQ(table.GetTriggers()->Count(), 0);
    }
    EXPECT_EQ(index->GetName(), "ix_a");  // still alive after the table went
    EXPECT_EQ(key->GetName(), "fk_a");
}

}  // namespace
