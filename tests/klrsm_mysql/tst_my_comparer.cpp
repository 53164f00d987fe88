// The comparer and the script collector towards MySQL on fake schemas: the comparer's datatype
// map, the equalities across servers, the MySQL attributes of columns (messages) and tables
// (warnings) between two MySQL schemas, and the collector's steps with one refused attribute.
#include <gtest/gtest.h>

#include "MyFakes.h"
#include "uSchemaCompareMySQL.h"
#include "uSchemaCompareScriptCollectorMySQL.h"
#include "uSchemaMigratorFactory.h"

namespace {

using namespace fake;

// Fixture with one comparer over raw-pointer fakes. By default it compares from a SQL Server
// schema (`other`) to a MySQL one (`my`); tests switch the pair through SourceSchema or
// other->Type. What Column and Own hand out belongs to the fixture, so tests never free it.
class MyCompare : public ::testing::Test {
protected:
    MyCompare() {
        other->Type = stMSSQL;
        comparer.SourceSchema = other;
        comparer.DestSchema = my;
    }
    // The order matters: the compare states go first, then the comparer lets go of its schemas,
    // because it is a member and outlives this body while the schemas do not. Owned objects are
    // freed newest first. Refused() is cleared because it is shared beyond this fixture and would
    // carry a refusal into the next test. The count comes last, so a leak in a test body fails
    // that test here.
    ~MyCompare() override {
        FreeCompareResults(comparer.States);
        comparer.SourceSchema = nullptr;
        comparer.DestSchema = nullptr;
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) FreeObject(*it);
        FreeObject(other);
        FreeObject(my);
        FreeObject(my2);
        Refused().clear();
        EXPECT_EQ(Alive(), aliveBefore) << "every object freed";
    }
    // Each call makes a new column named C, so two columns differ only in what the test gives
    // them. T may be a class derived from TFakeColumn, for tests that need the MySQL attributes.
    template <class T = TFakeColumn>
    T* Column(TKLR_Datatype type, const char* precision = "", const char* scale = "", const char* length = "") {
        auto* c = new T;
        c->SetName(QStringLiteral("C"));
        c->Datatype = type;
        c->Precision = QLatin1String(precision);
        c->Scale = QLatin1String(scale);
        c->Length = QLatin1String(length);
        owned.push_back(c);
        return c;
    }
    template <class T>
    T* Own(T* o) {
        owned.push_back(o);
        return o;
    }
    // The state's index is its position in comparer.States: the first call in a test gives 0, the
    // second 1. Tests pass that number to the comparer and then read the messages from the
    // returned pointer, which the list keeps until the destructor frees it.
    TCompareObjectState* NewState() {
        auto* s = new TCompareObjectState;
        comparer.States.Append(s);
        return s;
    }
    // Puts the numeric level before each text, so that one list comparison checks level, wording
    // and order together, as in "0 Collation is different." for a column and "1 Checksum attribute
    // is different." for a table.
    static QStringList Texts(const TMessageList& m) {
        QStringList out;
        for (int i = 0; i < m.Count(); ++i) out << QString::number(int(m.Level(i))) + QLatin1Char(' ') + m.Strings(i);
        return out;
    }

    // Has to stay declared before the three schemas: members are initialised in order of
    // declaration, and a count taken after them would include objects that the destructor frees.
    const int aliveBefore = Alive();
    myfake::TOptSchema* other = new myfake::TOptSchema;
    myfake::TMySchema* my = new myfake::TMySchema;
    myfake::TMySchema* my2 = new myfake::TMySchema;
    std::vector<TObject*> owned;
    TMySQLSchemaComparer comparer;
};

TEST_F(MyCompare, MapsDatatypesAsTheMigratorDoesWithoutMessages) {
    const std::vector<std::tuple<TKLR_SchemaType, TKLR_Datatype, const char*, TKLR_Datatype>> cases = {
        {stMSSQL, dtWord8, "", dtInt8},        {stMSSQL, dtWord32, "", dtInt32},   {stMSSQL, dtMoney, "", dtNumeric},
        {stMSSQL, dtNText, "", dtLongText},    {stMSSQL, dtImage, "", dtBLOB},     {stMSSQL, dtNSingleChar, "", dtNChar},
        {stFirebird, dtBLOB, "1", dtLongText}, {stFirebird, dtBLOB, "0", dtBLOB}, {stMSSQL, dtInt64, "", dtInt64},
    };
    // The subtype decides only for the Firebird BLOB rows here: "1" gives dtLongText and "0" gives
    // dtBLOB. The source type is set anew for each row because the mapping depends on it.
    for (const auto& [source, type, subtype, expected] : cases) {
        other->Type = source;
        EXPECT_EQ(comparer.MapDatatype(0, type, QLatin1String(subtype), true), expected) << int(type);
    }
    // The same national single char gave dtNChar in the table above; once the target lists dtNChar
    // as unsupported, it falls back to dtChar.
    my->Opt.UnsupportedDatatypes = {dtNChar};
    other->Type = stMSSQL;
    EXPECT_EQ(comparer.MapDatatype(0, dtNSingleChar, QString(), true), dtChar);
    // The test makes no state of its own, so a length of 0 shows that mapping added none.
    EXPECT_EQ(comparer.States.Length(), 0);
}

// One pair of columns and the expected answer. Empty strings leave precision, scale or length
// unset, and `what` names the case when it fails.
struct EqualCase {
    const char* what;
    TKLR_Datatype source;
    const char *precision, *scale, *length;
    TKLR_Datatype dest;
    const char *destPrecision, *destScale, *destLength;
    bool equal;
    // False puts dtNChar among the target's unsupported datatypes. The default lets the other rows
    // leave it out.
    bool targetNChar = true;
};

TEST_F(MyCompare, ColumnsOfOtherServersAreEqualByTheFourRules) {
    // The rules want exact figures, not merely enough room: numeric(9,0) would fit an int, yet
    // only precision 10 counts as equal to it, and varchar(200) is not a tinytext though
    // varchar(255) is. Each rule that has a near miss lists it beside its matches.
    const EqualCase cases[] = {
        // 1.
        {"numeric(10,0) to int", dtNumeric, "10", "0", "", dtInt32, "", "", "", true},
        {"numeric(10,0) to mediumint", dtNumeric, "10", "0", "", dtInt24, "", "", "", true},
        {"numeric(10,0) to int unsigned", dtDecimal, "10", "0", "", dtWord32, "", "", "", true},
        {"numeric(5,0) to smallint", dtNumeric, "5", "0", "", dtInt16, "", "", "", true},
        {"numeric(3,0) to tinyint", dtNumeric, "3", "0", "", dtInt8, "", "", "", true},
        {"numeric(9,0) to int", dtNumeric, "9", "0", "", dtInt32, "", "", "", false},
        {"numeric(10,0) to smallint", dtNumeric, "10", "0", "", dtInt16, "", "", "", false},
        // 2.
        {"single char to char(1)", dtSingleChar, "", "", "", dtChar, "", "", "1", true},
        {"national single char to nchar(1)", dtNSingleChar, "", "", "", dtNChar, "", "", "1", true},
        {"national single char to char(1)", dtNSingleChar, "", "", "", dtChar, "", "", "1", false},
        {"national single char to char(1) without NCHAR", dtNSingleChar, "", "", "", dtChar, "", "", "1", true, false},
        {"single char to nchar(1)", dtSingleChar, "", "", "", dtNChar, "", "", "1", false},
        {"single char to char(2)", dtSingleChar, "", "", "", dtChar, "", "", "2", false},
        // 3.
        {"varchar(255) to tinytext", dtVarChar, "", "", "255", dtTinyText, "", "", "", true},
        {"varchar(200) to tinytext", dtVarChar, "", "", "200", dtTinyText, "", "", "", false},
        // 4.
        {"money to (19,4)", dtMoney, "", "", "", dtNumeric, "19", "4", "", true},
        {"money to (18,4)", dtMoney, "", "", "", dtNumeric, "18", "4", "", false},
        {"smallmoney to (10,4)", dtSmallMoney, "", "", "", dtDecimal, "10", "4", "", true},
        {"smallmoney to (12,4)", dtSmallMoney, "", "", "", dtDecimal, "12", "4", "", false},
        // none: the inherited answer
        {"integer to bigint", dtInt32, "", "", "", dtInt64, "", "", "", false},
    };
    for (const EqualCase& c : cases) {
        // Set in every round, so that the one row without NCHAR does not affect those after it.
        my->Opt.UnsupportedDatatypes = c.targetNChar ? TKLR_Datatypes{} : TKLR_Datatypes{dtNChar};
        EXPECT_EQ(comparer.ColumnsDatatypesAreEqual(Column(c.source, c.precision, c.scale, c.length),
                                                    Column(c.dest, c.destPrecision, c.destScale, c.destLength)),
                  c.equal)
            << c.what;
    }
    // Between two MySQL schemas the inherited answer
    comparer.SourceSchema = my2;
    // Rule 3 called this very pair equal when the source was SQL Server, so the changed answer
    // comes from the source schema alone.
    EXPECT_FALSE(comparer.ColumnsDatatypesAreEqual(Column(dtVarChar, "", "", "255"), Column(dtTinyText)));
}

TEST_F(MyCompare, TwoMySQLSchemasCompareColumnAttributesAsMessagesAndTableOptionsAsWarnings) {
    comparer.SourceSchema = my2;
    auto* a = Column<myfake::TMyColumn>(dtEnum);
    auto* b = Column<myfake::TMyColumn>(dtEnum);
    a->Unsigned = a->ZeroFill = a->Binary = true;
    a->CharacterSet = QStringLiteral("latin1");
    a->Collation = QStringLiteral("latin1_bin");
    // The qualified call runs TFakeColumn's own setter, whatever TMyColumn declares or overrides
    // under that name.
    a->TFakeColumn::SetEnumValues(KStringList(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    b->TFakeColumn::SetEnumValues(KStringList(QStringList{QStringLiteral("a")}));
    TCompareObjectState* column = NewState();
    EXPECT_FALSE(comparer.DoCompareColumn(-1, 0, a, b, {}));
    EXPECT_EQ(Texts(column->Messages),
              (QStringList{QStringLiteral("0 Unsigned attribute is different."), QStringLiteral("0 Zerofill attribute is different."),
                           QStringLiteral("0 Binary attribute is different."), QStringLiteral("0 Characterset is different."),
                           QStringLiteral("0 Collation is different."),
                           QStringLiteral("0 Possible values (enum or set datatype) are different.")}));
    // With b brought level with a, only the return value is checked; the state at index 0 still
    // holds the six messages of the first comparison.
    b->Unsigned = b->ZeroFill = b->Binary = true;
    b->CharacterSet = QStringLiteral("latin1");
    b->Collation = QStringLiteral("latin1_bin");
    b->TFakeColumn::SetEnumValues(KStringList(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(comparer.DoCompareColumn(-1, 0, a, b, {}));

    auto* t1 = Own(new myfake::TMyTable);
    auto* t2 = Own(new myfake::TMyTable);
    t1->SetName(QStringLiteral("T"));
    t2->SetName(QStringLiteral("T"));
    TCompareObjectState* table = NewState();
    // Two fresh tables must compare equal without a message: the same state is used again below,
    // where the exact list would show any text left by this call.
    EXPECT_TRUE(comparer.DoCompareTable(1, t1, t2, {}));
    // Only t1 is changed; t2 keeps its initial values, so each of the eleven options differs and
    // must give one warning, in the order listed below.
    t1->MyTableType = ttInnoDB;
    t1->MergeTables = KStringList(QStringList{QStringLiteral("A")});
    t1->MergeInsertMethod = misFirst;
    t1->MaxRows = 9;
    t1->MinRows = 1;
    t1->Checksum = t1->PackKeys = t1->DelayKeyWrite = true;
    t1->RowFormat = rfDynamic;
    t1->DefaultCharacterSet = QStringLiteral("utf8mb4");
    t1->DefaultCollation = QStringLiteral("utf8mb4_bin");
    EXPECT_FALSE(comparer.DoCompareTable(1, t1, t2, {}));
    EXPECT_EQ(Texts(table->Messages),
              (QStringList{QStringLiteral("1 Table type/engine is different."), QStringLiteral("1 Merge source is different."),
                           QStringLiteral("1 Merge insert method is different."),
                           QStringLiteral("1 Number of maximum rows is different."),
                           QStringLiteral("1 Number of minimum rows is different."), QStringLiteral("1 Checksum attribute is different."),
                           QStringLiteral("1 Pack keys attribute is different."), QStringLiteral("1 Dela key write attribute is different."),
                           QStringLiteral("1 Row format is different."), QStringLiteral("1 Default characterset is different."),
                           QStringLiteral("1 Default collation is different.")}));

    // From another server the MySQL attributes are not compared
    comparer.SourceSchema = other;
    // b still has Unsigned set, so the columns now differ in an attribute that would be reported
    // between two MySQL schemas.
    a->Unsigned = false;
    EXPECT_TRUE(comparer.DoCompareColumn(-1, 0, a, b, {}));
}

// The collector between two MySQL schemas; the base migrator serves the pair, so that no plug-in
// is looked for
class MyCollector : public MyCompare {
protected:
    MyCollector() { SchemaMigratorFactory().RegisterSchemaMigrator(stMySQL, stMySQL, NewSchemaMigrator<TDefaultSchemaMigrator>); }
    // Runs before the base destructor, while both schemas still exist. The collector goes before
    // the states it was built over, and the states before the base counts the living objects.
    // Registering nullptr takes the migrator back, so later tests do not find it.
    ~MyCollector() override {
        collector.reset();
        FreeCompareResults(states);
        SchemaMigratorFactory().RegisterSchemaMigrator(stMySQL, stMySQL, nullptr);
    }
    // Declared before the collector, whose initialiser takes it.
    TCompareStateList states;
    std::unique_ptr<TMySQLScriptCollector> collector = std::make_unique<TMySQLScriptCollector>(states, my2, my, TCompareOptions{});
};

TEST_F(MyCollector, EachStepCopiesOneAttributeAndARefusedOneIsReportedBeforeTheNext) {
    // Every attribute gets a value that a fresh column lacks, so a step that did not run shows in
    // the target.
    auto* from = Column<myfake::TMyColumn>(dtEnum);
    from->Unsigned = from->ZeroFill = from->Binary = true;
    from->TFakeColumn::SetEnumValues(KStringList(QStringList{QStringLiteral("x")}));
    from->CharacterSet = QStringLiteral("latin1");
    from->Collation = QStringLiteral("latin1_bin");
    struct ColumnCase {
        const char* refused;
        std::function<bool(myfake::TMyColumn*)> lost;  // the refused attribute stayed as it was
    };
    const ColumnCase columnCases[] = {
        {"Unsigned", [](myfake::TMyColumn* c) { return !c->Unsigned; }},
        {"ZeroFill", [](myfake::TMyColumn* c) { return !c->ZeroFill; }},
        {"Binary", [](myfake::TMyColumn* c) { return !c->Binary; }},
        {"Possible values (enum or set datatype)", [](myfake::TMyColumn* c) { return c->GetEnumValues()->Count() == 0; }},
        {"Characterset", [](myfake::TMyColumn* c) { return c->CharacterSet.isEmpty(); }},
        {"Collation", [](myfake::TMyColumn* c) { return c->Collation.isEmpty(); }},
    };
    for (const ColumnCase& c : columnCases) {
        auto* to = Column<myfake::TMyColumn>(dtEnum);
        // The assignment replaces the previous round's label, so exactly one attribute is refused
        // at a time, against a fresh target column.
        Refused() = {QLatin1String(c.refused)};
        TCompareObjectState state;
        collector->DoSetColumnAttributes(&state, from, to);
        EXPECT_EQ(Texts(state.UpdateMessages), QStringList{QStringLiteral("1 Cannot change attribute \"%1\".").arg(QLatin1String(c.refused))})
            << c.refused;
        EXPECT_TRUE(c.lost(to)) << c.refused;
        // every other step ran
        const int copied = int(to->Unsigned) + int(to->ZeroFill) + int(to->Binary) + int(to->GetEnumValues()->Count() == 1) +
                           int(!to->CharacterSet.isEmpty()) + int(!to->Collation.isEmpty());
        // Six attributes less the refused one. With "ZeroFill" refused, Unsigned, Binary, the one
        // enum value, the character set and the collation add up to 5, and `lost` has shown that
        // the missing one is ZeroFill.
        EXPECT_EQ(copied, 5) << c.refused;
    }

    auto* t1 = Own(new myfake::TMyTable);
    t1->MyTableType = ttMyISAM;
    t1->MergeTables = KStringList(QStringList{QStringLiteral("A")});
    t1->MergeInsertMethod = misLast;
    t1->MaxRows = 5;
    t1->MinRows = 1;
    t1->Checksum = t1->PackKeys = t1->DelayKeyWrite = true;
    t1->RowFormat = rfFixed;
    t1->DefaultCharacterSet = QStringLiteral("latin1");
    t1->DefaultCollation = QStringLiteral("latin1_bin");
    const char* const labels[] = {"Table type/engine", "Merge Sources", "Merge insert method", "MaxRows", "MinRows", "Checksum",
                                  "Pack Keys", "Delay Key Write", "Row Format", "Default Characterset", "Default Collation"};
    // These labels serve both as the key of the refusal and as the name expected in the message,
    // so they must match the collector's wording exactly.
    for (const char* label : labels) {
        auto* t2 = Own(new myfake::TMyTable);
        Refused() = {QLatin1String(label)};
        TCompareObjectState state;
        collector->DoSetTableAttributes(&state, t1, t2);
        EXPECT_EQ(Texts(state.UpdateMessages), QStringList{QStringLiteral("1 Cannot change attribute \"%1\".").arg(QLatin1String(label))})
            << label;
        const int copied = int(t2->MyTableType == ttMyISAM) + int(t2->MergeTables.Count() == 1) + int(t2->MergeInsertMethod == misLast) +
                           int(t2->MaxRows == 5) + int(t2->MinRows == 1) + int(t2->Checksum) + int(t2->PackKeys) +
                           int(t2->DelayKeyWrite) + int(t2->RowFormat == rfFixed) + int(!t2->DefaultCharacterSet.isEmpty()) +
                           int(!t2->DefaultCollation.isEmpty());
        // Eleven options less the refused one. Here only the count is checked, and the message
        // above tells which one was refused.
        EXPECT_EQ(copied, 10) << label;
    }
    // Nothing is copied from another server
    auto* t3 = Own(new myfake::TMyTable);
    // Without this the last label would still be refused, and an untouched target could be put
    // down to that.
    Refused().clear();
    SchemaMigratorFactory().RegisterSchemaMigrator(stMSSQL, stMySQL, NewSchemaMigrator<TDefaultSchemaMigrator>);
    {
        // The inner block ends the collector before its migrator is unregistered below.
        TMySQLScriptCollector across(states, other, my, TCompareOptions{});
        TCompareObjectState state;
        across.DoSetTableAttributes(&state, t1, t3);
    }
    SchemaMigratorFactory().RegisterSchemaMigrator(stMSSQL, stMySQL, nullptr);
    // t1 carries ttMyISAM, so a copied engine would show here.
    EXPECT_EQ(t3->MyTableType, ttUnknown);
}

}  // namespace
