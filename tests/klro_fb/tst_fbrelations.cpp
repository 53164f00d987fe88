// Firebird relations and columns without a server: the column query's rows (over the replay
// library) as columns, the CREATE TABLE lines, the column list and the description statements.
#include <gtest/gtest.h>

#include "FBObjectsSupport.h"
#include "FBTypesSupport.h"
#include "uFBCheckConstraint.h"
#include "uFBReferentialConstraint.h"
#include "uFBRelation.h"
#include "uFBUniqueConstraint.h"

// Texts as text in failure messages
#include "KlrQStringPrint.h"

using namespace fbtypes;
using namespace fbobjects;

namespace {

// Deleter for a schema held by unique_ptr. It releases through FreeObject, as the copy's deleter
// in the identity test does, so a schema made with plain new can be held by scope.
struct FreeSchema {
    void operator()(TFBSchema* s) const { FreeObject(s); }
};

// A relation the schema's list loaders would leave: named between Loading and Loaded
std::unique_ptr<TFBRelation> LoadedRelation(IKLR_Schema* schema, const QString& name) {
    return LoadedObject<TFBRelation>(schema, name);
}

// A new relation (nothing read) holding the columns the test adds
std::unique_ptr<TFBRelation> NewRelation(IKLR_Schema* schema, const QString& name) {
    // New comes before any column access: it marks the relation as not read from the catalogue, so
    // GetColumns gives an empty list to fill and sends no column query.
    auto r = std::make_unique<TFBRelation>();
    r->SetSchema(schema);
    r->New();
    r->SetName(name);
    return r;
}

// A plain column of the relation, filled between Loading and Loaded (so clean), owned by it
TFBField* AddColumn(TFBRelation& r, const QString& name, TKLR_Datatype type, const QString& length = {},
                    const std::function<void(TFBField&)>& fill = {}) {
    // The raw pointer goes into the relation's column list below, so a test may keep using the
    // returned pointer only while the relation lives.
    auto* f = new TFBField;
    f->SetRelation(&r);
    f->SetName(name);
    f->SetDatatype(type);
    // An empty length means the setter is not called at all, which differs from setting an empty
    // length. The fill callback runs after name, type and length and can therefore override them.
    if (!length.isEmpty()) f->SetLength(length);
    if (fill) fill(*f);
    // Loaded comes after the fill, so what the callback set counts as the column's starting state.
    // A test that wants a pending change makes it on the returned pointer afterwards.
    f->Loaded();
    r.GetColumns()->Add(f);
    return f;
}

// The catalogue's answer to the column query: one row per column, one more per further array
// dimension (the columns of the query in their order)
klrreplay::ResultSet ColumnRows(const QList<QList<QVariant>>& rows) {
    klrreplay::ResultSet rs;
    // The size matters only for the string columns, which pass 31. The numeric and memo columns
    // keep 0.
    const auto col = [](const char* name, TFieldType type, int size = 0) {
        return klrreplay::Column{QString::fromLatin1(name), type, size, 0};
    };
    // The order here is the index map for Row and for each fill callback: 3 description, 4 null
    // flag, 5 own default, 6 domain default, 7 scale, 9 position, 10 byte length, 11 character
    // length, 12 source domain, 13 segment length, 14 character set, 15 own collation, 16 domain
    // collation, 17 dimensions, 18 upper bound, 19 lower bound, 20 precision, 21 identity. Moving
    // or inserting a column shifts every row written against these numbers.
    rs.Columns = {col("RDB$FIELD_NAME", ftString, 31),    col("RDB$FIELD_TYPE", ftSmallint),
                  col("RDB$FIELD_SUB_TYPE", ftSmallint),  col("RDB$DESCRIPTION", ftMemo),
                  col("RDB$NULL_FLAG", ftSmallint),       col("FIELD_DEFAULT", ftMemo),
                  col("DOMAIN_DEFAULT", ftMemo),          col("RDB$FIELD_SCALE", ftSmallint),
                  col("RDB$COMPUTED_SOURCE", ftMemo),     col("RDB$FIELD_POSITION", ftSmallint),
                  col("RDB$FIELD_LENGTH", ftSmallint),    col("RDB$CHARACTER_LENGTH", ftSmallint),
                  col("RDB$FIELD_SOURCE", ftString, 31),  col("RDB$SEGMENT_LENGTH", ftSmallint),
                  col("RDB$CHARACTER_SET_ID", ftSmallint), col("FIELD_COLLATION", ftSmallint),
                  col("DOMAIN_COLLATION", ftSmallint),    col("RDB$DIMENSIONS", ftSmallint),
                  col("RDB$UPPER_BOUND", ftInteger),      col("RDB$LOWER_BOUND", ftInteger),
                  col("RDB$FIELD_PRECISION", ftSmallint),   col("RDB$IDENTITY_TYPE", ftSmallint)};
    rs.Rows = rows;
    return rs;
}

// One row: the name, type code, sub type and source domain; the rest NULL unless set
QList<QVariant> Row(const char* name, int type, int subType, const char* source,
                    const std::function<void(QList<QVariant>&)>& fill = {}) {
    // The size must equal the number of columns declared in ColumnRows. Default-made QVariants are
    // invalid, and these stand for NULL.
    QList<QVariant> row(22);
    // Names are padded with blanks to 31 characters, the way a fixed CHAR column delivers them.
    // The tests expect "GRID" and "D_CODE" without the blanks, so the reading code has to trim
    // them.
    row[0] = QString::fromUtf8(name).leftJustified(31);
    row[1] = type;
    row[2] = subType;
    row[12] = QString::fromLatin1(source).leftJustified(31);
    // Position 0 is set before the fill runs, so a callback can replace it with x[9].
    row[9] = 0;
    if (fill) fill(row);
    return row;
}

// The character sets and collations the column query looks its ids up in
void AnswerCharacterSets(klrreplay::KReplay& replay) {
    klrreplay::ResultSet cs;
    cs.Columns = {{QStringLiteral("RDB$CHARACTER_SET_NAME"), ftString, 31, 0},
                  {QStringLiteral("RDB$CHARACTER_SET_ID"), ftSmallint, 0, 0},
                  {QStringLiteral("RDB$DEFAULT_COLLATE_NAME"), ftString, 31, 0}};
    cs.Rows = {{QStringLiteral("NONE"), 0, QStringLiteral("NONE")}, {QStringLiteral("UTF8"), 4, QStringLiteral("UTF8")}};
    // Replies are found by the statement's text, so this text has to follow the one the schema
    // sends. If they drift apart, the lookup ends in the "no reply recorded" error seen in the
    // first test.
    replay.OnSql(QStringLiteral("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name from "
                                "rdb$character_sets order by rdb$character_set_name"),
                 cs);
    klrreplay::ResultSet co;
    co.Columns = {{QStringLiteral("RDB$CHARACTER_SET_ID"), ftSmallint, 0, 0},
                  {QStringLiteral("RDB$COLLATION_ID"), ftSmallint, 0, 0},
                  {QStringLiteral("RDB$COLLATION_NAME"), ftString, 31, 0}};
    // A collation id is looked up together with its character set id: 4 and 3 give UNICODE_CI, 4
    // and 0 give UTF8. Id 9 is left out on purpose for the column ODD.
    co.Rows = {{4, 3, QStringLiteral("UNICODE_CI")}, {4, 0, QStringLiteral("UTF8")}};
    replay.OnSql(QStringLiteral("select rdb$character_set_id, rdb$collation_id, rdb$collation_name from rdb$collations "
                                "order by rdb$collation_name"),
                 co);
}

// The column query the relation opened last, as the replay server received it
QString ColumnQuery(const klrreplay::KReplay& replay) {
    // Stays empty when no such query was opened, which is how the first test shows that a new
    // relation reads nothing. Otherwise each match overwrites the one before, so the last one
    // wins.
    QString found;
    for (const klrreplay::Call& call : replay.Log())
        if (call.Kind == QLatin1String("open") && call.Sql.contains(QLatin1String("rdb$relation_fields rf"))) found = call.Sql;
    return found;
}

// Finds a column by its exact name, case included, and goes from the interface back to the class,
// because the tests call methods of TFBField itself.
TFBField* Column(TFBRelation& r, const QString& name) {
    return dynamic_cast<TFBField*>(IBFImplementor(r.FieldList()->ByName(name)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Columns read from the catalogue

TEST(FBRelation, TheColumnQueryRowsBecomeColumns) {
    // The version text decides what the column query asks for. The schema must come out as v3, or
    // the checks for the precision and identity columns in the query do not apply.
    fbtest::ReplayDatabase db(QStringLiteral("LI-V3.0.11.33637 Firebird 3.0"));
    AnswerCharacterSets(*db.replay);
    // Declared after the database, so it is destroyed first and the connection it uses is still
    // there at that moment.
    std::unique_ptr<TFBSchema, FreeSchema> s(new TFBSchema);
    s->SetConnection(db.connection.get());
    fbtest::AnswerEmptyLists(*db.replay, *s);
    ASSERT_EQ(s->Version, klrfb::v3);

    // A new relation reads nothing
    auto fresh = NewRelation(s.get(), QStringLiteral("FRESH"));
    EXPECT_EQ(fresh->GetColumns()->Count(), 0);
    EXPECT_EQ(ColumnQuery(*db.replay), QString());

    // A loaded relation reads on the first call; a failing read raises, an empty
    // answer is read again after Loaded
    auto r = LoadedRelation(s.get(), QStringLiteral("O'HARA"));
    // The exact query text is not written down in the test. The first read runs with no reply
    // recorded, and the error it raises carries the statement. Everything after the marker is cut
    // out and used as the key for the replies below.
    const QString refused = Raised([&] { r->GetColumns(); });
    const QString marker = QStringLiteral("no reply recorded for the statement: ");
    ASSERT_TRUE(refused.contains(marker)) << qPrintable(refused);
    const QString query = refused.mid(refused.indexOf(marker) + marker.size());
    // The apostrophe in O'HARA has to be doubled inside the SQL literal.
    EXPECT_TRUE(query.contains(QLatin1String("where rf.rdb$relation_name = 'O''HARA'"))) << qPrintable(query);
    EXPECT_TRUE(query.contains(QLatin1String("f.rdb$field_precision"))) << "ODS 12";
    r->Loaded();
    db.replay->OnSql(query, ColumnRows({}));
    EXPECT_EQ(r->GetColumns()->Count(), 0);
    r->Loaded();
    // The same query now has to answer with rows in place of the empty set. The character sets are
    // recorded again after the Reset because the text columns below look up set 4 and its
    // collations.
    db.replay->Reset();
    AnswerCharacterSets(*db.replay);

    db.replay->OnSql(
        query,
        ColumnRows({
            // An INTEGER array of three dimensions: one row per dimension, in dimension order
            Row("GRID", 8, 0, "RDB$1", [](auto& x) { x[9] = 0; x[17] = 3; x[19] = 1; x[18] = 3; x[20] = 0; }),
            Row("GRID", 8, 0, "RDB$1", [](auto& x) { x[9] = 0; x[17] = 3; x[19] = 0; x[18] = 5; x[20] = 0; }),
            Row("GRID", 8, 0, "RDB$1", [](auto& x) { x[9] = 0; x[17] = 3; x[19] = -2; x[18] = 2; x[20] = 0; }),
            // A domain column with an empty own default: the domain's default without its keyword
            Row("CODE", 37, 0, "D_CODE", [](auto& x) {
                // Character set 4 takes up to four bytes a character, so 40 bytes are 10
                // characters. The own default is empty and the domain's is DEFAULT 'abc', so the
                // column should report abc, without keyword or quotes. With no own collation, the
                // domain's id 0 gives UTF8.
                x[9] = 1; x[10] = 40; x[11] = 10; x[14] = 4; x[16] = 0;
                x[6] = QStringLiteral("DEFAULT 'abc'"); x[5] = QString(); x[3] = QStringLiteral("the code");
            }),
            // A stored default source of only the keyword
            Row("BARE", 37, 0, "RDB$3", [](auto& x) {
                // Once the keyword is removed nothing is left. The column must still count as
                // having a default, which is checked below as DEFAULT ''.
                x[9] = 2; x[10] = 20; x[11] = 5; x[14] = 4; x[16] = 0; x[5] = QStringLiteral("DEFAULT");
            }),
            // BLOB segment lengths 0 and 80
            Row("NOTES0", 261, 1, "RDB$4", [](auto& x) { x[9] = 3; x[10] = 8; x[13] = 0; x[14] = 4; x[16] = 0; }),
            Row("NOTES80", 261, 1, "RDB$5", [](auto& x) { x[9] = 4; x[10] = 8; x[13] = 80; x[14] = 4; x[16] = 0; }),
            // A collation the schema does not know, and one it knows through the column's own id
            Row("ODD", 14, 0, "RDB$6", [](auto& x) { x[9] = 5; x[10] = 4; x[11] = 1; x[14] = 4; x[15] = 9; x[16] = 0; }),
            Row("NAME", 37, 0, "RDB$7", [](auto& x) {
                // The column's own collation id 3 stands against the domain's id 0, so the result
                // shows which of the two has precedence.
                x[9] = 6; x[10] = 120; x[11] = 30; x[14] = 4; x[15] = 3; x[16] = 0; x[4] = 1;
            }),
            // BOOLEAN of Firebird 3, NUMERIC(9,2) and an identity column
            Row("FLAG", 23, 0, "RDB$8", [](auto& x) { x[9] = 7; x[10] = 1; x[5] = QStringLiteral("DEFAULT TRUE"); }),
            Row("PRICE", 8, 1, "RDB$9", [](auto& x) { x[9] = 8; x[10] = 4; x[7] = -2; x[20] = 9; }),
            Row("ID", 8, 0, "RDB$10", [](auto& x) { x[9] = 9; x[10] = 4; x[4] = 1; x[20] = 0; x[21] = 1; }),
        }));
    // The relation has already read an empty answer. Without this call it would keep that list and
    // never see the rows just recorded.
    r->Loaded();
    TFBFieldList* columns = r->FieldList();
    // Twelve rows make ten columns, because the three GRID rows are dimensions of a single column.
    ASSERT_EQ(columns->Count(), 10);
    QStringList names;
    for (int i = 0; i < columns->Count(); ++i) names << columns->Get(i)->GetName();
    EXPECT_EQ(names, (QStringList{"GRID", "CODE", "BARE", "NOTES0", "NOTES80", "ODD", "NAME", "FLAG", "PRICE", "ID"}));
    EXPECT_EQ(r->GetColumns(), columns) << "read once";

    TFBField* grid = Column(*r, QStringLiteral("GRID"));
    ASSERT_NE(grid, nullptr);
    // The bounds come from the three rows in order: 1 to 3, 0 to 5 and -2 to 2. A lower bound of 1
    // is left out, so the first is written 3, while the others are written 0:5 and -2:2.
    EXPECT_EQ(grid->GetArrayDefinition(), QStringLiteral("3, 0:5, -2:2"));
    EXPECT_EQ(grid->GetDataTypeStringFull(), QStringLiteral("array[3, 0:5, -2:2] of Integer"));
    EXPECT_FALSE(grid->Modified());

    TFBField* code = Column(*r, QStringLiteral("CODE"));
    // The source D_CODE is a domain with a name of its own, so the column is of the domain kind.
    // BARE below has the source RDB$3, a name the server generates, and is treated as a plain data
    // type with no domain name.
    EXPECT_EQ(code->GetDomainName(), QStringLiteral("D_CODE"));
    EXPECT_EQ(code->GetFieldKind(), TZNRFieldType::ftDomain);
    EXPECT_EQ(code->GetDefault(), QStringLiteral("abc"));
    EXPECT_EQ(code->GetLength(), QStringLiteral("10")) << "the character length, not the byte length";
    EXPECT_EQ(code->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(code->GetCollation(), QStringLiteral("UTF8"));
    EXPECT_EQ(code->GetDescription(), QStringLiteral("the code"));

    TFBField* bare = Column(*r, QStringLiteral("BARE"));
    EXPECT_EQ(bare->GetFieldKind(), TZNRFieldType::ftDataType);
    EXPECT_EQ(bare->GetDomainName(), QString());
    EXPECT_EQ(bare->GetDefaultSQLString(), QStringLiteral("DEFAULT ''")) << "an empty text, not no default";

    // A segment length of 0 is reported as no length, not as the text 0.
    EXPECT_EQ(Column(*r, QStringLiteral("NOTES0"))->GetLength(), QString());
    EXPECT_EQ(Column(*r, QStringLiteral("NOTES80"))->GetLength(), QStringLiteral("80"));
    EXPECT_EQ(Column(*r, QStringLiteral("NOTES80"))->GetSubtype(), QStringLiteral("1"));

    TFBField* odd = Column(*r, QStringLiteral("ODD"));
    // An id missing from the collation list does not fail the read. The name becomes a placeholder
    // text that contains the id, and the id itself is kept.
    EXPECT_EQ(odd->GetCollation(), QStringLiteral("[Unknown Collation (ID: 9) - perhaps not installed?]"));
    EXPECT_EQ(odd->GetCollationID(), 9);
    TFBField* name = Column(*r, QStringLiteral("NAME"));
    EXPECT_EQ(name->GetCollation(), QStringLiteral("UNICODE_CI"));
    EXPECT_EQ(name->GetCollationID(), 3);
    EXPECT_TRUE(name->GetNotNULL());
    EXPECT_EQ(name->GetPosition(), 6);

    TFBField* flag = Column(*r, QStringLiteral("FLAG"));
    EXPECT_EQ(flag->GetDatatype(), dtBoolean);
    EXPECT_EQ(flag->GetDefault(), QStringLiteral("TRUE"));
    TFBField* price = Column(*r, QStringLiteral("PRICE"));
    EXPECT_EQ(price->GetDatatype(), dtNumeric);
    // Type code 8 is an integer for GRID and ID, whose sub type is 0. Sub type 1 makes it NUMERIC,
    // with precision 9 from the row and the stored scale -2 turned into 2.
    EXPECT_EQ(price->GetDataTypeStringFull(), QStringLiteral("Numeric(9, 2)"));
    TFBField* id = Column(*r, QStringLiteral("ID"));
    EXPECT_EQ(id->GetDatatype(), dtInt32);
    // NOT NULL and the identity flag come from two separate values, x[4] and x[21]. PRICE leaves
    // x[21] NULL and so reads as no identity column.
    EXPECT_TRUE(id->GetNotNULL());
    EXPECT_TRUE(id->GetAutoInc()) << "the identity column";
    EXPECT_FALSE(price->GetAutoInc());
    EXPECT_TRUE(query.contains(QLatin1String("rf.rdb$identity_type"))) << "Firebird 3";

    // Search: the name, column names, and computed sources even without names
    TSearchResults* hits = r->Search(QStringLiteral("O'H"), TFindOptions{foPartialMatch});
    ASSERT_NE(hits, nullptr);
    // The one hit is the relation's own name, O'HARA. No column name contains the searched text.
    EXPECT_EQ(hits->Count(), 1);
}

// An identity column (the auto-increment flag) on Firebird 3 is written GENERATED BY DEFAULT AS
// IDENTITY and kept by a copy; a server before Firebird 3 and a type that is no integer refuse
// the flag, so that a migration names the column instead of losing the identity silently
TEST(FBField, IdentityColumnsOnFirebird3AndTheFlagRefusedWhereNoneCanBe) {
    auto s = Schema(klrfb::v3);
    auto r = NewRelation(s.get(), QStringLiteral("T_IDENT"));
    TFBField* id = AddColumn(*r, QStringLiteral("ID"), dtInt32);
    id->SetNotNULL(true);
    id->SetAutoInc(true);
    EXPECT_TRUE(id->GetAutoInc());
    // ID is the only column so far, so the name takes two characters and a blank. The type is
    // right-aligned to 20, and the nine blanks stand where a length such as "(    20) " would be.
    EXPECT_EQ(id->GetCreateSQL(),
              QStringLiteral("ID ") + QStringLiteral("%1").arg(QStringLiteral("INTEGER"), 20) +
                  QStringLiteral("         GENERATED BY DEFAULT AS IDENTITY NOT NULL"));
    // Copy hands over an interface pointer that the caller must free. The deleter goes through
    // GetImplementor, because FreeObject is given the object behind the interface.
    std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copy(id->Copy(), [](IKLR_BaseInterface* o) { FreeObject(o->GetImplementor()); });
    EXPECT_TRUE(Supports<IKLR_Column>(copy.get())->GetAutoInc());
    TFBField* name = AddColumn(*r, QStringLiteral("NAME"), dtVarChar, QStringLiteral("10"));
    EXPECT_THROW(name->SetAutoInc(true), EAttributeCannotBeModified);
    EXPECT_FALSE(name->GetAutoInc());
    // Clearing the flag must not throw, even on a type that refuses to have it set.
    name->SetAutoInc(false);

    auto old = Schema(klrfb::v2);
    auto r2 = NewRelation(old.get(), QStringLiteral("T_OLD"));
    TFBField* oldId = AddColumn(*r2, QStringLiteral("ID"), dtInt32);
    // The type would allow the flag here. The refusal comes from the schema's version alone, and
    // the flag must stay false afterwards.
    EXPECT_THROW(oldId->SetAutoInc(true), EAttributeCannotBeModified);
    EXPECT_FALSE(oldId->GetAutoInc());
}

// ---------------------------------------------------------------------------------------------
// CREATE TABLE lines

TEST(FBField, CreateTableLinesArePaddedAndKeepTheirClauses) {
    auto s = Schema(klrfb::v3);
    auto r = NewRelation(s.get(), QStringLiteral("ORDERS"));
    const QString pad = QStringLiteral("%1");
    // Right-aligns a type name to 20 characters: INTEGER gets 13 blanks in front.
    auto typed = [&](const char* type) { return pad.arg(QString::fromLatin1(type), 20); };

    TFBField* name = AddColumn(*r, QStringLiteral("NAME"), dtVarChar, QStringLiteral("20"), [](TFBField& f) {
        f.Loading();
        f.SetCharacterSet(QStringLiteral("ISO8859_1"));
        f.SetCollation(QStringLiteral("DE_DE"));
        f.SetNotNULL(true);
        // The default is given as SQL text with its quotes, and the doubled apostrophe must reach
        // the CREATE line unchanged.
        f.SetDefault(QStringLiteral("'O''Brien'"));
    });
    TFBField* qty = AddColumn(*r, QStringLiteral("QUANTITY"), dtInt32, {}, [](TFBField& f) { f.Loading(); f.SetDefault(QStringLiteral("0")); });
    TFBField* price = AddColumn(*r, QStringLiteral("PRICE"), dtNumeric, QStringLiteral("15"), [](TFBField& f) {
        f.Loading();
        f.SetScale(QStringLiteral("2"));
        f.SetComputedBy(QStringLiteral("(quantity * (price + 1))"));
    });
    TFBField* total = AddColumn(*r, QStringLiteral("TOTAL"), dtUnknown, {}, [](TFBField& f) {
        f.Loading();
        // This source starts and ends with a parenthesis, but the first one closes right after
        // quantity, so it needs a pair around it. The source of PRICE is closed by its very last
        // character and is written as it stands.
        f.SetComputedBy(QStringLiteral("(quantity) * (price)"));
    });
    TFBField* flag = AddColumn(*r, QStringLiteral("FLAG"), dtBoolean, {}, [](TFBField& f) {
        f.Loading();
        f.SetNotNULL(true);
        f.SetDefault(QStringLiteral("FALSE"));
    });
    TFBField* who = AddColumn(*r, QStringLiteral("WHO"), dtVarChar, QStringLiteral("31"), [](TFBField& f) {
        f.Loading();
        f.SetCharacterSet(QStringLiteral("UTF8"));
        f.SetDefault(QStringLiteral("CURRENT_USER"));
    });
    TFBField* memo = AddColumn(*r, QStringLiteral("MEMO"), dtBLOB, QStringLiteral("80"), [](TFBField& f) { f.Loading(); f.SetSubtype(QStringLiteral("1")); });
    // The quoted form of this name is 12 characters long, more than the padded width of 8, so it
    // is followed by a single blank and does not widen the other lines.
    TFBField* odd = AddColumn(*r, QStringLiteral("Süße \"x\""), dtChar, QStringLiteral("1"));

    // This line fixes the order of the clauses: character set, default, NOT NULL, and COLLATE
    // last.
    EXPECT_EQ(name->GetCreateSQL(),
              QStringLiteral("NAME     ") + typed("VARCHAR") + QStringLiteral("(    20) CHARACTER SET ISO8859_1 DEFAULT 'O''Brien' NOT NULL COLLATE DE_DE"));
    EXPECT_EQ(qty->GetCreateSQL(), QStringLiteral("QUANTITY ") + typed("INTEGER") + QStringLiteral("         DEFAULT 0"));
    EXPECT_EQ(price->GetCreateSQL(), QStringLiteral("PRICE    ") + typed("NUMERIC") + QStringLiteral("( 15, 2) COMPUTED BY (quantity * (price + 1))"));
    // Parentheses that do not enclose the whole source still get the enclosing pair
    EXPECT_EQ(total->GetCreateSQL(), QStringLiteral("TOTAL    COMPUTED BY ( (quantity) * (price) )"));
    EXPECT_EQ(flag->GetCreateSQL(), QStringLiteral("FLAG     ") + typed("BOOLEAN") + QStringLiteral("         DEFAULT FALSE NOT NULL"));
    EXPECT_EQ(who->GetCreateSQL(), QStringLiteral("WHO      ") + typed("VARCHAR") + QStringLiteral("(    31) DEFAULT CURRENT_USER"))
        << "the schema's default character set is not written";
    EXPECT_EQ(memo->GetCreateSQL(), QStringLiteral("MEMO     ") + typed("BLOB") + QStringLiteral(" SUB_TYPE 1 SEGMENT SIZE 80"));
    EXPECT_EQ(odd->GetCreateSQL(), QStringLiteral("\"Süße \"\"x\"\"\" ") + typed("CHAR") + QStringLiteral("(     1)"));

    // Domain columns: NOT NULL and a default only where the column has its own
    auto d = Loaded(s.get(), QStringLiteral("D_CODE"), dtChar, [](TFBDomain& x) {
        x.SetLength(QStringLiteral("3"));
        x.SetDefault(QStringLiteral("'AAA'"));
    });
    auto dn = Loaded(s.get(), QStringLiteral("D_KEY"), dtInt32, [](TFBDomain& x) { x.SetNotNULL(true); });
    TFBField* code = AddColumn(*r, QStringLiteral("CODE"), dtUnknown, {}, [&](TFBField& f) { f.Loading(); f.AssignDomain(d.get()); });
    TFBField* own = AddColumn(*r, QStringLiteral("OWN"), dtUnknown, {}, [&](TFBField& f) {
        f.Loading();
        // Set before the domain is assigned, so the test also shows that AssignDomain leaves the
        // column's own default in place and does not take over 'AAA'.
        f.SetDefault(QStringLiteral("'BBB'"));
        f.AssignDomain(d.get());
        f.SetNotNULL(true);
    });
    TFBField* key = AddColumn(*r, QStringLiteral("KEY"), dtUnknown, {}, [&](TFBField& f) { f.Loading(); f.AssignDomain(dn.get()); });
    EXPECT_EQ(code->GetCreateSQL(), QStringLiteral("CODE     ") + typed("D_CODE"));
    EXPECT_EQ(own->GetCreateSQL(), QStringLiteral("OWN      ") + typed("D_CODE") + QStringLiteral(" DEFAULT 'BBB' NOT NULL"));
    EXPECT_EQ(key->GetCreateSQL(), QStringLiteral("KEY      ") + typed("D_KEY")) << "NOT NULL comes with the domain";
    // The getter reports the domain's NOT NULL as the column's, although the CREATE line does not
    // repeat it. Code that compares the two must not take this for a contradiction.
    EXPECT_TRUE(key->GetNotNULL());
}

// ---------------------------------------------------------------------------------------------
// Column list and primary-key clause

TEST(FBFieldList, MovesPositionsAndThePrimaryKeyClause) {
    auto s = Schema(klrfb::v3);
    auto r = NewRelation(s.get(), QStringLiteral("T"));
    TFBField* a = AddColumn(*r, QStringLiteral("A"), dtInt32, {}, [](TFBField& f) { f.SetPosition(0); });
    TFBField* b = AddColumn(*r, QStringLiteral("b c"), dtInt32, {}, [](TFBField& f) { f.SetPosition(1); });
    AddColumn(*r, QStringLiteral("C"), dtInt32, {}, [](TFBField& f) { f.SetPosition(7); });
    TFBFieldList* list = r->FieldList();
    // The highest position is the largest stored value, not the number of columns: three columns,
    // but 7.
    EXPECT_EQ(list->GetHighestPosition(), 7);
    // IndexOfField ignores case, so "B C" finds "b c" at index 1. The exact ByName on the next
    // line does not find it.
    EXPECT_EQ(list->IndexOfField(QStringLiteral("B C")), 1);
    EXPECT_EQ(list->ByName(QStringLiteral("B C")), nullptr) << "ByName compares exactly";
    EXPECT_NE(dynamic_cast<IKLR_FBColumn*>(list->ByName(QStringLiteral("b c"))), nullptr);
    EXPECT_FALSE(list->GetHasPrimaryKeyField());

    // Moving a column exchanges its place with the one above and renumbers both: "b c" goes from 1
    // to 0 and A from 0 to 1.
    list->MoveFieldUp(1);
    EXPECT_EQ(list->Get(0)->GetName(), QStringLiteral("b c"));
    EXPECT_EQ(b->GetPosition(), 0);
    EXPECT_EQ(a->GetPosition(), 1);
    EXPECT_TRUE(a->GetPositionChanged());
    // Stored positions start at 0 and those in the SQL at 1, so position 1 is written as 2.
    EXPECT_EQ(a->GetAlterSQL(), QStringLiteral("ALTER A POSITION 2"));
    list->MoveFieldUp(0);  // nothing above the first
    EXPECT_EQ(list->Get(0)->GetName(), QStringLiteral("b c"));

    a->SetPrimaryKey(true);
    b->SetPrimaryKey(true);
    EXPECT_TRUE(a->GetNotNULL()) << "a key column is NOT NULL";
    EXPECT_TRUE(list->GetHasPrimaryKeyField());
    // The key's columns follow the order of the list, not the order in which they were marked: A
    // was marked first, but "b c" stands above it since the move.
    EXPECT_EQ(list->GetSQLPrimaryKey(), QStringLiteral("PRIMARY KEY (\"b c\", A)"));
    a->SetNotNULL(false);
    EXPECT_FALSE(a->GetPrimaryKey()) << "leaving NOT NULL leaves the key";

    auto* n = new TFBField;
    n->SetRelation(r.get());
    n->New();
    n->SetName(QStringLiteral("N"));
    n->SetDatatype(dtChar);
    r->AddColumn(n);
    // A CHAR without a length is reported as a message when saving is checked, not raised as an
    // exception by the setter.
    EXPECT_EQ(fbtest::MessageLines(n->SaveMessages()), (QStringList{QStringLiteral("E|Field N has no length.")}));
}

// ---------------------------------------------------------------------------------------------
// Descriptions

TEST(FBRelation, DescriptionStatementsByVersion) {
    for (const klrfb::TVersion version : {klrfb::v3, klrfb::v2_5}) {
        SCOPED_TRACE(int(version));
        auto s = Schema(version);
        auto r = NewRelation(s.get(), QStringLiteral("O'Hara"));
        r->SetDescription(QStringLiteral("Mr O'Hara's table"));
        auto* f = new TFBField;
        f->SetRelation(r.get());
        f->SetName(QStringLiteral("NOTE"));
        f->SetDatatype(dtInt32);
        f->Loaded();
        r->AddColumn(f);
        // The column was closed with Loaded before, so it has no pending description and gives an
        // empty statement. Only the SetDescription that follows produces one.
        EXPECT_EQ(f->GetDescriptionSQL({}), QString()) << "unchanged";
        f->SetDescription(QStringLiteral("it's a note"));
        if (version == klrfb::v3) {
            // In the v3 form the text is part of the statement and its apostrophes are doubled.
            // The relation's name is a quoted identifier, so its apostrophe stays single.
            EXPECT_EQ(r->GetDescriptionSQL({}), QStringLiteral("COMMENT ON TABLE \"O'Hara\" IS 'Mr O''Hara''s table'"));
            EXPECT_EQ(f->GetDescriptionSQL({}), QStringLiteral("COMMENT ON COLUMN \"O'Hara\".NOTE IS 'it''s a note'"));
        } else {
            // Here the text is passed as the parameter klr_idesc and does not appear in the
            // statement. The relation's name is now a string literal, so this time its apostrophe
            // is doubled.
            EXPECT_EQ(r->GetDescriptionSQL({}),
                      QStringLiteral("update rdb$relations set rdb$description = :klr_idesc where rdb$relation_name = 'O''Hara'"));
            EXPECT_EQ(f->GetDescriptionSQL({}), QStringLiteral("update rdb$relation_fields set rdb$description = :klr_idesc where "
                                                               "rdb$field_name = 'NOTE' and rdb$relation_name = 'O''Hara'"));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Constraints

namespace {

// A constraint made by the schema's factory for a new relation's columns A and "b c"
template <class T>
std::unique_ptr<T> Made(TFBSchema* s, TKLR_ConstraintType kind, TFBRelation& r, const QString& name) {
    IKLR_Constraint* made = s->CreateConstraintObject(kind);
    // The factory returns an interface. The pointer takes over the object behind it, cast to the
    // class the test expects, so a factory that maps a kind to another class shows up as null in
    // the next check.
    std::unique_ptr<T> c(dynamic_cast<T*>(made->GetImplementor()));
    EXPECT_NE(c, nullptr);
    c->SetSchema(s);
    // Name and relation are set between Loading and Loaded, as for an existing constraint. Columns
    // or a check condition are left to the caller.
    c->Loading();
    c->SetName(name);
    c->SetRelation(&r);
    c->Loaded();
    return c;
}

}  // namespace

TEST(FBConstraint, CreateAndDropTextsOfEachKind) {
    auto s = Schema(klrfb::v3);
    auto r = NewRelation(s.get(), QStringLiteral("T'1"));
    AddColumn(*r, QStringLiteral("A"), dtInt32);
    AddColumn(*r, QStringLiteral("b c"), dtInt32);
    KStringList names;
    names.Add(QStringLiteral("A"));
    names.Add(QStringLiteral("b c"));

    auto unique = Made<TFBUniqueConstraint>(s.get(), ctUniqueConstraint, *r, QStringLiteral("UQ_T"));
    unique->SetColumnNames(names);
    EXPECT_EQ(unique->GetCreateSQL(), QStringLiteral("ALTER TABLE \"T'1\" ADD CONSTRAINT UQ_T UNIQUE \r\n  (A, \"b c\")\r\n"));
    TDDLList* ddl = unique->ExtractDDL({meoDrop, meoScript});
    EXPECT_EQ(Titles(ddl), (QStringList{"Drop Constraint", "Create Unique Constraint"}));
    // In a script the drop comes first, and the semicolon is placed directly after the statement,
    // before the final line break that GetCreateSQL also leaves.
    EXPECT_EQ(Statements(ddl), (QStringList{"ALTER TABLE \"T'1\" DROP CONSTRAINT UQ_T;",
                                            "ALTER TABLE \"T'1\" ADD CONSTRAINT UQ_T UNIQUE \r\n  (A, \"b c\");\r\n"}));
    EXPECT_EQ(unique->GetConstraintType(), ctUniqueConstraint);

    auto check = Made<TFBCheckConstraint>(s.get(), ctCheckConstraint, *r, QStringLiteral("INTEG_12"));
    check->Loading();
    // The catalogue's source already has its check keyword and parentheses and is written as it
    // is. SetCheckSource below takes the bare condition, and the CREATE text adds CHECK and the
    // parentheses around it.
    check->SetCatalogueSource(QStringLiteral("check (A > 0)"));
    check->Loaded();
    ddl = check->ExtractDDL({meoDrop, meoScript});
    EXPECT_EQ(Statements(ddl), (QStringList{"ALTER TABLE \"T'1\" DROP CONSTRAINT INTEG_12;", "ALTER TABLE \"T'1\" ADD \r\n check (A > 0);\r\n"}))
        << "a server-named check is written without its name in scripts";
    check->SetCheckSource(QStringLiteral("A > 1 and \"b c\" < 'x'"));
    EXPECT_EQ(check->GetCreateSQL(), QStringLiteral("ALTER TABLE \"T'1\" ADD CONSTRAINT INTEG_12\r\n CHECK (\r\nA > 1 and \"b c\" < 'x'\r\n)\r\n"));

    // A named primary key and a server-named one: no drop of a key of its own, the columns marked
    auto key = Made<TFBPrimaryKeyConstraint>(s.get(), ctPrimaryKeyConstraint, *r, QStringLiteral("PK_T"));
    key->Loading();
    key->SetColumnNames(names);
    key->Loaded();
    // A drop is requested here too, but the list must hold only the create statement.
    ddl = key->ExtractDDL({meoDrop, meoScript});
    EXPECT_EQ(Titles(ddl), QStringList{"Create Primary Key Constraint"});
    EXPECT_EQ(Statements(ddl), QStringList{"ALTER TABLE \"T'1\" ADD CONSTRAINT PK_T PRIMARY KEY\r\n  (A, \"b c\");\r\n"});
    // Loading the key's column names also marks those columns in the relation, so the key and the
    // column flags agree.
    EXPECT_TRUE(r->FieldList()->ByName(QStringLiteral("A"))->GetPrimaryKey());
    auto integ = Made<TFBPrimaryKeyConstraint>(s.get(), ctPrimaryKeyConstraint, *r, QStringLiteral("INTEG_7"));
    integ->Loading();
    integ->SetColumnNames(names);
    integ->Loaded();
    EXPECT_EQ(Statements(integ->ExtractDDL({meoScript})), QStringList{"ALTER TABLE \"T'1\" ADD PRIMARY KEY\r\n  (A, \"b c\");\r\n"});

    // An unknown column names the module's class
    KStringList unknown;
    unknown.Add(QStringLiteral("NOPE"));
    auto lost = Made<TFBUniqueConstraint>(s.get(), ctUniqueConstraint, *r, QStringLiteral("UQ_LOST"));
    // Setting the names does not check them. They are resolved in GetColumns, so the error for
    // NOPE appears only there.
    lost->SetColumnNames(unknown);
    EXPECT_EQ(Raised([&] { lost->GetColumns(); }), QStringLiteral("Field name not found in TFBUniqueConstraint.GetColumns: NOPE"));
    std::unique_ptr<TFBReferentialConstraint> foreign(
        dynamic_cast<TFBReferentialConstraint*>(s->CreateConstraintObject(ctForeignKeyConstraint)->GetImplementor()));
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(foreign->GetConstraintType(), ctForeignKeyConstraint);
}

TEST(FBConstraint, NamesOf31CharactersPassAnd32AreRefused) {
    auto s = Schema(klrfb::v3);
    auto r = NewRelation(s.get(), QStringLiteral("T"));
    AddColumn(*r, QStringLiteral("A"), dtInt32);
    KStringList names;
    names.Add(QStringLiteral("A"));
    for (const TKLR_ConstraintType kind : {ctUniqueConstraint, ctPrimaryKeyConstraint, ctCheckConstraint}) {
        SCOPED_TRACE(int(kind));
        // Tests both sides of the limit: 31 characters give no message, 32 give exactly one that
        // states both numbers.
        for (const int length : {31, 32}) {
            auto c = Made<TFBConstraint>(s.get(), kind, *r, QString(length, QLatin1Char('C')));
            // Made is called with the common base class so that one loop serves all kinds. The
            // casts then supply columns or a condition according to the real class, so that the
            // name's length is the only thing left to complain about.
            if (auto* u = dynamic_cast<TFBUniqueConstraint*>(c.get())) u->SetColumnNames(names);
            if (auto* k = dynamic_cast<TFBCheckConstraint*>(c.get())) k->SetCheckSource(QStringLiteral("A > 0"));
            const QStringList lines = fbtest::MessageLines(c->SaveMessages());
            if (length == 31) EXPECT_EQ(lines, QStringList());
            else EXPECT_EQ(lines, QStringList{QStringLiteral("E|Name too long (32 characters) - maximum is 31 characters.")});
        }
    }
}
