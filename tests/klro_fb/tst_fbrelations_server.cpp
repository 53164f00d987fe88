// Firebird relations and columns on the Firebird 3 test server over TCP and on the embedded
// engine, each with database files of the test's own: tables made from the columns' CREATE
// TABLE lines, their columns read back by the relation, and descriptions saved and read back.
#include <gtest/gtest.h>

#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "uFBCheckConstraint.h"
#include "uFBRelation.h"
#include "uFBUniqueConstraint.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

using namespace fbtypes;

namespace {

// A new relation (nothing read) the test builds columns in
std::unique_ptr<TFBRelation> NewRelation(IKLR_Schema* schema, const QString& name) {
    auto r = std::make_unique<TFBRelation>();
    r->SetSchema(schema);
    r->New();
    r->SetName(name);
    return r;
}

// A relation as the schema's list loaders leave it: named, clean, its columns read on demand
std::unique_ptr<TFBRelation> LoadedRelation(IKLR_Schema* schema, const QString& name) {
    auto r = std::make_unique<TFBRelation>();
    r->SetSchema(schema);
    r->Loading();
    r->SetName(name);
    r->Loaded();
    return r;
}

// A new column as the table editor adds it
TFBField* NewColumn(TFBRelation& r, const QString& name, const std::function<void(TFBField&)>& fill) {
    auto* f = new TFBField;
    f->SetRelation(&r);
    f->New();
    f->SetName(name);
    f->SetPosition(r.GetColumns()->Count());
    fill(*f);
    r.AddColumn(f);
    return f;
}

QStringList CreateLines(TFBRelation& r) {
    QStringList out;
    TFBFieldList* columns = r.FieldList();
    for (int i = 0; i < columns->Count(); ++i) out << dynamic_cast<TFBField*>(IBFImplementor(columns->Get(i)))->GetCreateSQL();
    return out;
}

// CREATE TABLE from the relation's column lines and, when a column is in it, the primary key
QString CreateTable(TFBRelation& r) {
    QStringList lines = CreateLines(r);
    TFBFieldList* columns = r.FieldList();
    if (columns->GetHasPrimaryKeyField()) lines << columns->GetSQLPrimaryKey();
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(r.GetDelimitedName(), lines.join(QStringLiteral(",\n  ")));
}

// What a column is, in one line: position, name, type text, default, NOT NULL, collation
QString RelationsShape(TFBField* f) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(f->GetPosition())
        .arg(f->GetName(), f->GetFieldTypeString() + (f->GetFieldKind() == TZNRFieldType::ftDomain ? QString() : QLatin1Char(' ') + f->GetDataTypeStringFull()),
             f->GetDefault(), f->GetNotNULL() ? QStringLiteral("NOT NULL") : QString(), f->GetCollation());
}

QStringList Shapes(TFBRelation& r) {
    QStringList out;
    TFBFieldList* columns = r.FieldList();
    for (int i = 0; i < columns->Count(); ++i) out << RelationsShape(dynamic_cast<TFBField*>(IBFImplementor(columns->Get(i))));
    return out;
}


// The table of every column kind the editor makes, on a dialect-3 database
void BuildEveryKind(TFBRelation& r) {
    NewColumn(r, QStringLiteral("ID"), [](TFBField& f) {
        f.SetDatatype(dtInt32);
        f.SetPrimaryKey(true);
    });
    NewColumn(r, QStringLiteral("CODE"), [](TFBField& f) { f.SetFieldTypeString(QStringLiteral("D_CODE")); });
    NewColumn(r, QStringLiteral("CODE2"), [](TFBField& f) {
        f.SetFieldTypeString(QStringLiteral("D_CODE"));
        f.SetNotNULL(true);
        f.SetDefault(QStringLiteral("'zz'"));
    });
    NewColumn(r, QStringLiteral("GRID"), [](TFBField& f) {
        f.SetDatatype(dtInt32);
        f.AddArrayDimension(1, 3);
        f.AddArrayDimension(0, 4);
    });
    NewColumn(r, QStringLiteral("NAME"), [](TFBField& f) {
        f.SetDatatype(dtVarChar);
        f.SetLength(QStringLiteral("30"));
        f.SetCharacterSet(QStringLiteral("ISO8859_1"));
        f.SetCollation(QStringLiteral("DE_DE"));
        f.SetDefault(QStringLiteral("'O''Brien'"));
    });
    NewColumn(r, QStringLiteral("FLAG"), [](TFBField& f) {
        f.SetDatatype(dtBoolean);
        f.SetNotNULL(true);
        f.SetDefault(QStringLiteral("FALSE"));
    });
    NewColumn(r, QStringLiteral("PRICE"), [](TFBField& f) {
        f.SetDatatype(dtNumeric);
        f.SetLength(QStringLiteral("9"));
        f.SetScale(QStringLiteral("2"));
    });
    NewColumn(r, QStringLiteral("a b"), [](TFBField& f) {
        f.SetDatatype(dtVarChar);
        f.SetLength(QStringLiteral("5"));
    });
    NewColumn(r, QStringLiteral("Q\"T"), [](TFBField& f) { f.SetDatatype(dtInt16); });
    NewColumn(r, QStringLiteral("Größe"), [](TFBField& f) { f.SetDatatype(dtDouble); });
    NewColumn(r, QStringLiteral("C234567890123456789012345678901"), [](TFBField& f) {
        f.SetDatatype(dtBLOB);
        f.SetSubtype(QStringLiteral("1"));
        f.SetLength(QStringLiteral("80"));
    });
    NewColumn(r, QStringLiteral("TOTAL"), [](TFBField& f) { f.SetComputedBy(QStringLiteral("price * 2")); });
}

// What the catalogue gives back for BuildEveryKind's table: a new domain column takes its domain's
// default when read, columns without a character set of their own have the database's (UTF8)
// and its default collation, and the server types a computed column
const QStringList kEveryKindRead = {
    QStringLiteral("0|ID|INTEGER Integer||NOT NULL|"),
    QStringLiteral("1|CODE|D_CODE|ab||UNICODE_CI"),
    QStringLiteral("2|CODE2|D_CODE|zz|NOT NULL|UNICODE_CI"),
    QStringLiteral("3|GRID|INTEGER array[3, 0:4] of Integer|||"),
    QStringLiteral("4|NAME|VARCHAR VarChar(30)|O'Brien||DE_DE"),
    QStringLiteral("5|FLAG|BOOLEAN Boolean|FALSE|NOT NULL|"),
    QStringLiteral("6|PRICE|NUMERIC Numeric(9, 2)|||"),
    QStringLiteral("7|a b|VARCHAR VarChar(5)|||UTF8"),
    QStringLiteral("8|Q\"T|SMALLINT SmallInt|||"),
    QStringLiteral("9|Größe|DOUBLE PRECISION Double Precision|||"),
    QStringLiteral("10|C234567890123456789012345678901|BLOB BLOB(80)|||"),
    QStringLiteral("11|TOTAL|NUMERIC Numeric(18, 2)|||"),
};

// The loaded relation's own CREATE TABLE lines make a second table that reads back the same
void ExpectLinesRunAgain(TKLR_Connection* c, IKLR_Schema* s, TFBRelation& loaded, const QString& second) {
    const QString create = QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                               .arg(s->GetObjectDelimitedName(second, false), CreateLines(loaded).join(QStringLiteral(",\n  ")));
    klrfbtest::Execute(c, create);
    auto again = LoadedRelation(s, second);
    EXPECT_EQ(Shapes(*again), Shapes(loaded)) << qPrintable(create);
    EXPECT_EQ(CreateLines(*again), CreateLines(loaded));
}

}  // namespace

class FBRelationsServer : public fbtest::FBServerSchema {};

// Every column kind: made from the CREATE TABLE lines, read back as it was built, and its lines
// written again are the same
TEST_F(FBRelationsServer, ColumnsOfEveryKindAreReadBackAsTheyWereBuilt) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create domain D_CODE as varchar(10) character set UTF8 default 'ab' collate UNICODE_CI"));
    TFBSchema* s = Connect(c);
    auto d = Loaded(s, QStringLiteral("D_CODE"), dtVarChar, [](TFBDomain& x) {
        x.SetLength(QStringLiteral("10"));
        x.SetCharacterSet(QStringLiteral("UTF8"));
        x.SetCollation(QStringLiteral("UNICODE_CI"));
        x.SetDefault(QStringLiteral("'ab'"));
    });
    s->GetDomains()->Add(d.release());

    const QString table = QStringLiteral("Kind's \"T\" Ü");
    auto built = NewRelation(s, table);
    BuildEveryKind(*built);
    const QString create = CreateTable(*built);
    klrfbtest::Execute(c, create);

    auto loaded = LoadedRelation(s, table);
    EXPECT_EQ(Shapes(*loaded), kEveryKindRead) << qPrintable(create);
    ExpectLinesRunAgain(c, s, *loaded, QStringLiteral("SECOND"));
    TFBField* grid = dynamic_cast<TFBField*>(IBFImplementor(loaded->FieldList()->ByName(QStringLiteral("GRID"))));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetArrayDefinition(), QStringLiteral("3, 0:4"));
    TFBField* total = dynamic_cast<TFBField*>(IBFImplementor(loaded->FieldList()->ByName(QStringLiteral("TOTAL"))));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetComputedBy(), QStringLiteral("( price * 2 )"));
}

// Named and server-named primary keys; an identity column loads as an ordinary column
TEST_F(FBRelationsServer, KeysAndIdentityColumns) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    auto keyed = NewRelation(s, QStringLiteral("KEYED"));
    NewColumn(*keyed, QStringLiteral("A"), [](TFBField& f) { f.SetDatatype(dtInt32); f.SetPrimaryKey(true); });
    NewColumn(*keyed, QStringLiteral("B"), [](TFBField& f) { f.SetDatatype(dtInt64); f.SetPrimaryKey(true); });
    klrfbtest::Execute(c, CreateTable(*keyed));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select count(*) from rdb$relation_constraints where rdb$relation_name = 'KEYED' "
                                                       "and rdb$constraint_type = 'PRIMARY KEY' and rdb$constraint_name starting 'INTEG_'")),
              QStringList{QStringLiteral("1")});

    klrfbtest::Execute(c, QStringLiteral("create table T_ID (ID integer generated by default as identity primary key, N varchar(10))"));
    auto ids = LoadedRelation(s, QStringLiteral("T_ID"));
    EXPECT_EQ(Shapes(*ids), (QStringList{QStringLiteral("0|ID|INTEGER Integer||NOT NULL|"), QStringLiteral("1|N|VARCHAR VarChar(10)|||UTF8")}));
    klrfbtest::Execute(c, QStringLiteral("insert into T_ID (N) values ('x')"));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select ID from T_ID")), QStringList{QStringLiteral("1")});
}

// Named and server-named keys, unique and check constraints made by their statements are on the
// server with their columns, and their drops run
TEST_F(FBRelationsServer, ConstraintStatementsRunAndTheCatalogueHoldsThem) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create table \"T'C\" (A integer not null, \"b c\" varchar(10) not null, N integer)"));
    TFBSchema* s = Connect(c);
    auto r = LoadedRelation(s, QStringLiteral("T'C"));
    KStringList both;
    both.Add(QStringLiteral("A"));
    both.Add(QStringLiteral("b c"));
    auto made = [&](TKLR_ConstraintType kind, const QString& name) {
        IKLR_Constraint* k = s->CreateConstraintObject(kind);
        k->SetSchema(s);
        k->Loading();
        k->SetName(name);
        k->SetRelation(r.get());
        k->Loaded();
        return std::unique_ptr<TFBConstraint>(dynamic_cast<TFBConstraint*>(k->GetImplementor()));
    };
    auto key = made(ctPrimaryKeyConstraint, QStringLiteral("PK_T'C"));
    dynamic_cast<TFBUniqueConstraint*>(key.get())->SetColumnNames(both);
    auto unique = made(ctUniqueConstraint, QStringLiteral("UQ_N"));
    KStringList n;
    n.Add(QStringLiteral("N"));
    dynamic_cast<TFBUniqueConstraint*>(unique.get())->SetColumnNames(n);
    auto check = made(ctCheckConstraint, QStringLiteral("CK_N"));
    dynamic_cast<TFBCheckConstraint*>(check.get())->SetCheckSource(QStringLiteral("N > 0 or \"b c\" <> 'it''s'"));
    for (TFBConstraint* k : {key.get(), unique.get(), check.get()})
        for (const QString& sql : Statements(k->ExtractDDL({meoScript}))) klrfbtest::Execute(c, sql.trimmed().chopped(1));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select trim(rdb$constraint_name) || ':' || trim(rdb$constraint_type) from rdb$relation_constraints "
                                                       "where rdb$relation_name = 'T''C' and rdb$constraint_type <> 'NOT NULL' order by 1")),
              (QStringList{"CK_N:CHECK", "PK_T'C:PRIMARY KEY", "UQ_N:UNIQUE"}));
    for (TFBConstraint* k : {unique.get(), check.get()}) klrfbtest::Execute(c, k->GetDropSQL());
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select count(*) from rdb$relation_constraints where rdb$relation_name = 'T''C' "
                                                       "and rdb$constraint_type in ('UNIQUE', 'CHECK')")),
              QStringList{QStringLiteral("0")});
}

// The descriptions of a table and a column are saved by their statements and read back
TEST_F(FBRelationsServer, DescriptionsOfATableAndAColumnAreSavedAndReadBack) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create table \"O'Hara\" (\"it's\" integer)"));
    TFBSchema* s = Connect(c);
    auto r = LoadedRelation(s, QStringLiteral("O'Hara"));
    const QString tableText = QStringLiteral("Mr O'Hara's \"table\" in Zürich");
    r->SetDescription(tableText);
    klrfbtest::Execute(c, r->GetDescriptionSQL({}));
    auto* column = dynamic_cast<TFBField*>(IBFImplementor(r->GetColumns()->Get(0)));
    ASSERT_NE(column, nullptr);
    column->SetDescription(QStringLiteral("it's the column's"));
    klrfbtest::Execute(c, column->GetDescriptionSQL({}));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'O''Hara'")),
              QStringList{tableText});
    auto again = LoadedRelation(s, QStringLiteral("O'Hara"));
    EXPECT_EQ(dynamic_cast<TFBField*>(IBFImplementor(again->GetColumns()->Get(0)))->GetDescription(), QStringLiteral("it's the column's"));
}

// A dialect-1 database: its NUMERIC, DATE and text columns read back as they were written
TEST_F(FBRelationsServer, Dialect1ColumnsAreReadBackAsTheyWereBuilt) {
    TKLR_Connection* c = NewDatabase(1);
    TFBSchema* s = Connect(c);
    ASSERT_EQ(s->Dialect, d1);
    auto built = NewRelation(s, QStringLiteral("OLD_STYLE"));
    NewColumn(*built, QStringLiteral("AMOUNT"), [](TFBField& f) {
        f.SetDatatype(dtNumeric);
        f.SetLength(QStringLiteral("18"));
        f.SetScale(QStringLiteral("2"));
    });
    NewColumn(*built, QStringLiteral("WHEN_DONE"), [](TFBField& f) { f.SetDatatype(dtDateTime); });
    NewColumn(*built, QStringLiteral("WHO"), [](TFBField& f) {
        f.SetDatatype(dtChar);
        f.SetLength(QStringLiteral("8"));
        f.SetDefault(QStringLiteral("USER"));
    });
    klrfbtest::Execute(c, CreateTable(*built));
    // A dialect-1 DATE is the date and time (written TIMESTAMP, read DATE)
    auto loaded = LoadedRelation(s, QStringLiteral("OLD_STYLE"));
    EXPECT_EQ(Shapes(*loaded), (QStringList{QStringLiteral("0|AMOUNT|NUMERIC Numeric(18, 2)|||"), QStringLiteral("1|WHEN_DONE|DATE Date|||"),
                                            QStringLiteral("2|WHO|CHAR Char(8)|USER||UTF8")}));
    ExpectLinesRunAgain(c, s, *loaded, QStringLiteral("OLD_STYLE2"));
}

// In-process, on a file of the test's own: the same table of every kind
TEST(FBRelationsEmbedded, ColumnsOfEveryKindOnTheEmbeddedEngine) {
    klrfb::VersionTable().UseFile(QString());
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("fbr_embedded.fdb"));
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewEmbeddedDatabase(ctFirebird, file);
    {
        klrfbtest::Execute(c.get(), QStringLiteral("create domain D_CODE as varchar(10) character set UTF8 default 'ab' collate UNICODE_CI"));
        fbtest::SchemaPtr s(new TFBSchema);
        s->SetConnection(c.get());
        auto d = Loaded(s.get(), QStringLiteral("D_CODE"), dtVarChar, [](TFBDomain& x) {
            x.SetLength(QStringLiteral("10"));
            x.SetCharacterSet(QStringLiteral("UTF8"));
            x.SetCollation(QStringLiteral("UNICODE_CI"));
            x.SetDefault(QStringLiteral("'ab'"));
        });
        s->GetDomains()->Add(d.release());
        auto built = NewRelation(s.get(), QStringLiteral("EMBEDDED"));
        BuildEveryKind(*built);
        klrfbtest::Execute(c.get(), CreateTable(*built));
        auto loaded = LoadedRelation(s.get(), QStringLiteral("EMBEDDED"));
        EXPECT_EQ(Shapes(*loaded), kEveryKindRead);
        ExpectLinesRunAgain(c.get(), s.get(), *loaded, QStringLiteral("EMBEDDED2"));
    }
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
}
