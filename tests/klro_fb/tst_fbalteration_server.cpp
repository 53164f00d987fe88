// Firebird column alteration and foreign keys on the Firebird 3 test server over TCP and on the
// embedded engine, each with database files of the test's own: every column change of a table
// holding rows run as the table's alter script gives it, the catalogue read back afterwards; a
// change the server refuses; foreign keys created, modified and dropped.
#include <gtest/gtest.h>

#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "uFBReferentialConstraint.h"
#include "uFBTable.h"

// The program's client shutdown and leak suppressions come with tst_fbrelations_server.cpp

#include "KlrQStringPrint.h"

using namespace fbtypes;

namespace {

// Positions count from 0 in this order, so ID is 0, A is 1, C is 2 and DD is 7, as the expected
// shapes below have them. X reads ID alone, which leaves the other columns free to be renamed. DD
// has its own default 3 over the 9 of its domain, so that dropping the 3 has something to uncover.
const char* const kCreateOrders =
    "create table ORDERS (ID integer not null primary key, A integer, C varchar(20), N D_NAME, QTY integer, "
    "X computed by (ID*2), P integer default 5, DD D_DEF default 3)";

// The domains of the orders table, as the schema's list would hold them
void AddDomains(TKLR_Connection* c, TFBSchema* s) {
    // The domains exist twice, on the server through these statements and in the schema's list
    // through the objects below. The two have to agree in type, length and default, since nothing
    // here compares them.
    klrfbtest::Execute(c, QStringLiteral("create domain D_NAME as varchar(30)"));
    klrfbtest::Execute(c, QStringLiteral("create domain D_TEXT as varchar(30)"));
    klrfbtest::Execute(c, QStringLiteral("create domain D_DEF as integer default 9"));
    // D_NAME and D_TEXT differ in name alone, so moving a column from one to the other changes its
    // domain and not its data. release() ends the unique_ptr's hold, as the object has to live on
    // in the list after the loop.
    for (const char* name : {"D_NAME", "D_TEXT"})
        s->GetDomains()->Add(Loaded(s, QString::fromLatin1(name), dtVarChar, [](TFBDomain& d) {
                                 d.SetLength(QStringLiteral("30"));
                                 d.SetCharacterSet(QStringLiteral("UTF8"));
                             }).release());
    s->GetDomains()->Add(Loaded(s, QStringLiteral("D_DEF"), dtInt32, [](TFBDomain& d) { d.SetDefault(QStringLiteral("9")); }).release());
}

// Gives the caller a new object of its own on every call. Loading again after a script therefore
// shows what the catalogue holds, not the edits made on an earlier object.
std::unique_ptr<TFBTable> LoadedTable(IKLR_Schema* s, const QString& name) {
    auto t = std::make_unique<TFBTable>();
    t->SetSchema(s);
    t->Loading();
    t->SetName(name);
    t->Loaded();
    return t;
}

// The cast gives null for anything that is not a TFBField. Shape accepts a null, whereas the
// callers that change a column use the result directly and must name a column the table has.
TFBField* Col(TFBTable& t, const QString& name) { return dynamic_cast<TFBField*>(IBFImplementor(t.FieldList()->ByName(name))); }

// A column in one line: position, name, type, default, NOT NULL, computed source, description
QString Shape(TFBField* f) {
    // A missing column becomes a text of its own, so that a comparison fails with a readable
    // difference instead of a crash.
    if (!f) return QStringLiteral("<none>");
    // A column on a domain shows the name of the domain, as in "3|N|D_TEXT||||"; any other shows
    // its full type, as in "2|C|VarChar(40)||||".
    const QString type = f->GetFieldKind() == TZNRFieldType::ftDomain ? f->GetDomainName() : f->GetDataTypeStringFull();
    // The position fills %1, then the six texts fill %2 to %7 in one call, so a percent sign
    // inside a default or description is not taken for a marker. A computed column leaves its type
    // empty: "5|X||||( ID*3 )|".
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(f->GetPosition())
        .arg(f->GetName(), f->GetComputedBy().isEmpty() ? type : QString(), f->GetDefault(), f->GetNotNULL() ? QStringLiteral("NN") : QString(),
             f->GetComputedBy(), f->GetDescription());
}

QStringList Rows(TKLR_Connection* c) {
    // In SQL a NULL operand makes the whole concatenation NULL, hence a coalesce around every
    // column that may be empty. The row with ID 2 and QTY 3 reads "2:-:-:3". The statement names
    // A, so it runs only while the table has that column.
    return klrfbtest::FirstColumn(c, QStringLiteral("select ID || ':' || coalesce(A, '-') || ':' || coalesce(C, '-') || ':' || "
                                                    "coalesce(QTY, '-') from ORDERS order by ID"));
}

struct Change {
    // More than a label for the trace: RunEveryChange looks for "NOT NULL" in this text to decide
    // whether the empty value of row 2 should have been filled. Rewording an entry can change what
    // is expected of it.
    const char* what;
    // Edits the loaded table in place; the alter script is taken from that same object afterwards.
    std::function<void(TFBTable&)> change;
    // The columns to look at afterwards and what they are then
    QStringList columns;
    // Paired with columns by index: the first shape belongs to the first column named, and so on.
    QStringList shapes;
};

// Every change of the table, each on a fresh copy of the orders table holding rows
void RunEveryChange(TKLR_Connection* c, TFBSchema* s) {
    const Change changes[] = {
        {"rename A to B and move it to the third place",
         [](TFBTable& t) {
             // The rename comes first, then the move goes by index: the column at 1 changes places
             // with its neighbour at 2. So C ends at 1 and B, once A, at 2.
             Col(t, QStringLiteral("A"))->SetName(QStringLiteral("B"));
             t.FieldList()->MoveFieldDown(1);
         },
         {"C", "B"},
         {"1|C|VarChar(20)||||", "2|B|Integer||||"}},
        {"length 20 to 40", [](TFBTable& t) { Col(t, QStringLiteral("C"))->SetLength(QStringLiteral("40")); }, {"C"}, {"2|C|VarChar(40)||||"}},
        {"domain D_NAME to D_TEXT", [](TFBTable& t) { Col(t, QStringLiteral("N"))->SetFieldTypeString(QStringLiteral("D_TEXT")); }, {"N"},
         {"3|N|D_TEXT||||"}},
        {"description only", [](TFBTable& t) { Col(t, QStringLiteral("C"))->SetDescription(QStringLiteral("it's C, in Zürich")); }, {"C"},
         {"2|C|VarChar(20)||||it's C, in Zürich"}},
        {"NOT NULL with a fill value on a renamed column",
         [](TFBTable& t) {
             // The pointer is fetched once and kept, because after the next line the column is no
             // longer called A.
             TFBField* a = Col(t, QStringLiteral("A"));
             a->SetName(QStringLiteral("B"));
             a->SetNotNULL(true);
             // Row 2 has no value in A, so NOT NULL needs something to put there. The 0 is for
             // existing rows alone: the default part of the expected shape "1|B|Integer||NN||"
             // stays empty.
             a->SetNotNullValue(QStringLiteral("0"));
         },
         {"B"},
         {"1|B|Integer||NN||"}},
        {"own default dropped under a domain default", [](TFBTable& t) { Col(t, QStringLiteral("DD"))->SetDefault(QString()); }, {"DD"},
         {"7|DD|D_DEF|9|||"}},
        {"default changed", [](TFBTable& t) { Col(t, QStringLiteral("P"))->SetDefault(QStringLiteral("7")); }, {"P"}, {"6|P|Integer|7|||"}},
        // (on ID: a column a computed one reads cannot be renamed)
        {"COMPUTED BY ID*2 to ID*3", [](TFBTable& t) { Col(t, QStringLiteral("X"))->SetComputedBy(QStringLiteral("ID*3")); }, {"X"},
         {"5|X||||( ID*3 )|"}},
    };
    const QStringList rowsBefore{"1:10:c1:-", "2:-:-:3"};
    for (const Change& ch : changes) {
        SCOPED_TRACE(ch.what);
        klrfbtest::Execute(c, QString::fromLatin1(kCreateOrders));
        // The two rows complement each other: the first leaves QTY empty, the second leaves A, C
        // and N empty. Every change thus meets both a value and a NULL in A and C.
        klrfbtest::Execute(c, QStringLiteral("insert into ORDERS (ID, A, C, N) values (1, 10, 'c1', 'n1')"));
        klrfbtest::Execute(c, QStringLiteral("insert into ORDERS (ID, QTY) values (2, 3)"));
        {
            // The block ends the life of the changed object before the table is loaded again, so
            // the checks below cannot read its edits by mistake.
            auto t = LoadedTable(s, QStringLiteral("ORDERS"));
            // On a failure this returns from RunEveryChange at once, and the remaining changes are
            // not run.
            ASSERT_EQ(t->GetColumns()->Count(), 8);
            ch.change(*t);
            fbtest::RunAll(c, t->ExtractDDL({meoModified, meoObjectDescription}));
        }
        auto after = LoadedTable(s, QStringLiteral("ORDERS"));
        QStringList shapes;
        for (const QString& name : ch.columns) shapes << Shape(Col(*after, name));
        EXPECT_EQ(shapes, ch.shapes);
        // Two of the changes rename A to B, and Rows cannot run without A. Those are read through
        // B instead, where row 2 gives "2:-" after the plain rename and "2:0" after the one with
        // the fill value.
        if (after->FieldList()->ByName(QStringLiteral("A")))
            EXPECT_EQ(Rows(c), rowsBefore) << "the rows are kept";
        else
            EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select ID || ':' || coalesce(B, '-') from ORDERS order by ID")),
                      (QStringList{"1:10", QString::fromLatin1(QByteArray(ch.what).contains("NOT NULL") ? "2:0" : "2:-")}))
                << "the rows are kept, the NULLs filled where asked";
        // The next round creates ORDERS again under the same name, which would fail if this one
        // stayed.
        klrfbtest::Execute(c, QStringLiteral("drop table ORDERS"));
    }
}

}  // namespace

class FBAlterationServer : public fbtest::FBServerSchema {};

TEST_F(FBAlterationServer, EveryColumnChangeRunsAndTheCatalogueShowsIt) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    // The expectations are those of a version 3 catalogue, so an older server ends the test here
    // rather than in a row of misleading differences.
    ASSERT_GE(s->Version, klrfb::v3);
    AddDomains(c, s);
    RunEveryChange(c, s);
}

TEST_F(FBAlterationServer, ARefusedChangeReportsTheServersErrorAndKeepsRowsAndColumns) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    AddDomains(c, s);
    klrfbtest::Execute(c, QString::fromLatin1(kCreateOrders));
    // Widening C by plain SQL before the table is loaded makes the later step back to 20 a real
    // reduction, which the server refuses.
    klrfbtest::Execute(c, QStringLiteral("alter table ORDERS alter C type varchar(40)"));
    klrfbtest::Execute(c, QStringLiteral("insert into ORDERS (ID, A, C, N) values (1, 10, 'c1', 'n1')"));
    auto t = LoadedTable(s, QStringLiteral("ORDERS"));
    Col(*t, QStringLiteral("C"))->SetLength(QStringLiteral("20"));
    // A harmless second change beside the refused one. If the server applied the statement in
    // part, QTY would be gone afterwards.
    Col(*t, QStringLiteral("QTY"))->SetName(QStringLiteral("QTY2"));
    QString error;
    // When nothing is raised, error stays empty and the check of its text fails, so a change that
    // is wrongly accepted is noticed too.
    try {
        fbtest::RunAll(c, t->ExtractDDL({meoModified}));
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_TRUE(error.contains(QLatin1String("New size specified for column C must be at least 40 characters"))) << error.toStdString();
    // t still carries the edits that were refused; a second object is needed to see the columns as
    // the server has them.
    auto again = LoadedTable(s, QStringLiteral("ORDERS"));
    EXPECT_EQ(Shape(Col(*again, QStringLiteral("C"))), QStringLiteral("2|C|VarChar(40)||||"));
    EXPECT_NE(Col(*again, QStringLiteral("QTY")), nullptr) << "the rename in the same statement did not happen";
    EXPECT_EQ(Rows(c), QStringList{"1:10:c1:-"});
}

TEST_F(FBAlterationServer, ForeignKeysWithBothRulesAreCreatedModifiedAndDropped) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    // Inside a quoted identifier a double quote is written twice, so the table is called Cust's
    // "T". Names with blanks and both kinds of quotes make the scripts below prove their quoting.
    klrfbtest::Execute(c, QStringLiteral("create table \"Cust's \"\"T\"\"\" (ID integer not null, constraint \"PK_C'1\" primary key (ID))"));
    klrfbtest::Execute(c, QStringLiteral("create table \"Ord 'X'\" (ID integer not null primary key, \"Cust id\" integer)"));
    auto orders = LoadedTable(s, QStringLiteral("Ord 'X'"));
    // fk refers to orders, which is declared before it and so outlives it when the test ends.
    std::unique_ptr<TFBReferentialConstraint> fk(
        dynamic_cast<TFBReferentialConstraint*>(s->CreateConstraintObject(ctForeignKeyConstraint)->GetImplementor()));
    fk->SetSchema(s);
    fk->Loading();
    fk->SetName(QStringLiteral("FK_O'C"));
    fk->SetRelation(orders.get());
    // The names go in raw, without quotes or doubling; putting them into SQL form is left to the
    // scripts.
    fk->SetReferringColumnNames(KStringList(QStringList{"Cust id"}));
    fk->SetReferredColumnNames(KStringList(QStringList{"ID"}));
    fk->SetRefRelationName(QStringLiteral("Cust's \"T\""));
    fk->SetRefConstraintName(QStringLiteral("PK_C'1"));
    fk->SetDeleteRule(rrCascade);
    fk->SetUpdateRule(rrSetNULL);
    fk->Loaded();
    // The update rule comes first, then the delete rule. The catalogue pads its fixed-length names
    // with blanks, hence trim, and the quote in FK_O'C is doubled because here it stands in a
    // string literal.
    const QString rules = QStringLiteral("select trim(rc.rdb$update_rule) || '/' || trim(rc.rdb$delete_rule) from rdb$ref_constraints rc "
                                         "where rc.rdb$constraint_name = 'FK_O''C'");
    fbtest::RunAll(c, fk->ExtractDDL({meoScript, meoVolatile}));
    EXPECT_EQ(klrfbtest::FirstColumn(c, rules), QStringList{"SET NULL/CASCADE"});

    fk->SetUpdateRule(rrCascade);
    fk->SetDeleteRule(rrRestricted);
    // Firebird has no statement that alters the rules of a foreign key, so the change has to be a
    // drop followed by a create, in that order as both use the same name.
    TDDLList* modified = fk->ExtractDDL({meoModified, meoVolatile});
    EXPECT_EQ(klrtest::Titles(modified), (QStringList{"Drop Foreign Key Constraint", "Create Foreign Key Constraint"}));
    fbtest::RunAll(c, modified);
    EXPECT_EQ(klrfbtest::FirstColumn(c, rules), QStringList{"CASCADE/NO ACTION"});
    // rrRestricted went out and the catalogue now says NO ACTION. The part after the slash must
    // lead back to rrRestricted, or reading the key again would show a rule nobody set.
    EXPECT_EQ(IBFReferentialRuleFromString(klrfbtest::FirstColumn(c, rules).first().section(QLatin1Char('/'), 1)), rrRestricted);
    // The referred row has to exist first, otherwise the server would refuse the row that points
    // to it.
    klrfbtest::Execute(c, QStringLiteral("insert into \"Cust's \"\"T\"\"\" values (1)"));
    klrfbtest::Execute(c, QStringLiteral("insert into \"Ord 'X'\" values (10, 1)"));
    klrfbtest::Execute(c, QStringLiteral("update \"Cust's \"\"T\"\"\" set ID = 2"));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select \"Cust id\" from \"Ord 'X'\"")), QStringList{"2"}) << "ON UPDATE CASCADE";

    klrfbtest::Execute(c, fk->GetDropSQL());
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select count(*) from rdb$ref_constraints where rdb$constraint_name = 'FK_O''C'")),
              QStringList{"0"});
}

// In-process, on a file of the test's own: every column change
TEST(FBAlterationEmbedded, EveryColumnChangeOnTheEmbeddedEngine) {
    // The same helpers run here as on the server, so both engines are held to the same shapes and
    // rows.
    fbtest::OnEmbeddedDatabase(QStringLiteral("fba_embedded.fdb"), [](TKLR_Connection* c, TFBSchema* s) {
        AddDomains(c, s);
        RunEveryChange(c, s);
    });
}
