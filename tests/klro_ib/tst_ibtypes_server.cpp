// Data types, character sets, domains and columns on the Firebird 3 test server over TCP: the
// generated statements run, one by one and committed each, and the catalogue shows their effect.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "IBServerSupport.h"
#include "IBTypesSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uIBSCharacterSet.h"
#include "uIBSCollation.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"

KLR_FB_TEST_PROGRAM();

using namespace ibtypes;

namespace {

using klrtest::Env;
using klrtest::Server;

// Each test calls Create first, as conn and schema are empty before it. Statements then go through
// conn to the server while schema reads the catalogue of the same database, so generated SQL is
// judged by what Firebird stored.
class IBTypesServer : public ibserver::ServerStatements {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        // An empty name selects the shipped version table, so the classification of the server
        // does not depend on a fixture file.
        IBVersionTesting::UseFile(QString());
    }
    // A database of the test's own with that default character set, dropped after the test
    void Create(const QString& charset = QStringLiteral("UTF8")) {
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart, for example ibt_4711_ATableFromGeneratedColumnDefinitions.fdb.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("ibt_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // A file left by an aborted run with the same process id would make CREATE DATABASE fail.
        // The result is ignored because normally there is nothing to remove.
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        if (charset == QLatin1String("UTF8")) {
            klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        } else {
            KStringList params;
            // The helper's statement is reused with its character set clause exchanged. The search
            // is case sensitive and an unmatched text stays as it is, so the wording here has to
            // follow CreateDatabaseSql exactly.
            params.Add(klrfbtest::CreateDatabaseSql(file).replace(QStringLiteral("character set UTF8"), QStringLiteral("character set ") + charset));
            conn->SetParams(params);
            conn->CreateDatabase();
            // The parameters carried the CREATE DATABASE text for the call above. They are emptied
            // so that the normal connect starts without them.
            conn->SetParams(KStringList());
            conn->Connect();
        }
        schema.reset(new TIBSDatabase);
        // Setting the connection already queries the database for version, character set and
        // description, so it has to come after the connect.
        schema->SetConnection(conn.get());
    }
    void TearDown() override {
        // The schema holds a plain pointer to the connection and therefore goes first. conn is
        // still null when a test ended before Create, and a connection that is not open has no
        // database to drop.
        schema.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
    }
};

TEST_F(IBTypesServer, CharacterSetsAndCollationsAreRead) {
    Create();
    ASSERT_TRUE(schema->ServerIsFirebird);
    auto* sets = dynamic_cast<TIBSCharacterSetList*>(schema->GetCharactersets());
    ASSERT_NE(sets, nullptr);
    auto* utf8 = Supports<IKLR_Characterset>(sets->ByName(QStringLiteral("UTF8"), QString(), false));
    ASSERT_NE(utf8, nullptr);
    // These are Firebird's own catalogue numbers: UTF8 is character set 4 and its default
    // collation bears the same name.
    EXPECT_EQ(utf8->GetID(), 4);
    EXPECT_EQ(utf8->GetDefaultCollation(), QStringLiteral("UTF8"));
    // The list returned here belongs to the caller, unlike the one from GetCollations below, which
    // stays with the schema.
    std::unique_ptr<TKLR_InterfaceList> collations(sets->CollationsByCharacterSet(QStringLiteral("UTF8")));
    ASSERT_NE(collations, nullptr);
    EXPECT_NE(collations->ByName(QStringLiteral("UNICODE_CI"), QString(), false), nullptr);
    // The arguments are the character set id and the collation id within that set, so 4 and 1 name
    // UCS_BASIC. Collation ids start again in each character set, which is why one number is not
    // enough.
    IKLR_IBCollation* basic = schema->Collation(4, 1);
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->GetName(), QStringLiteral("UCS_BASIC"));
    std::unique_ptr<TKLR_InterfaceList> iso(sets->CollationsByCharacterSet(QStringLiteral("ISO8859_1")));
    ASSERT_NE(iso, nullptr);
    ASSERT_GT(iso->Count(), 3);
    // In the order of the schema's collation list
    QStringList expected, got;
    // The expected names are the schema's full list filtered by character set 21, which is
    // ISO8859_1. Comparing whole lists checks the order as well as the members.
    TKLR_InterfaceList* all = schema->GetCollations();
    for (int i = 0; i < all->Count(); ++i)
        if (Supports<IKLR_IBCollation>(all->Get(i))->GetCharacterSetID() == 21) expected << all->Get(i)->GetName();
    for (int i = 0; i < iso->Count(); ++i) got << iso->Get(i)->GetName();
    EXPECT_EQ(got, expected);
    // A known member is asked for by name, so that two lists agreeing on wrong content do not
    // pass.
    EXPECT_TRUE(got.contains(QStringLiteral("DE_DE")));
}

TEST_F(IBTypesServer, GeneratedDomainsRunAndKeepTheirDefaultsThroughACheckChange) {
    Create();
    // Each pair holds the literal given to the domain and the source text Firebird stores, which
    // keeps the keyword DEFAULT. The cases are a doubled quote, an empty string literal, which is
    // a real default and not a missing one, and letters outside ASCII.
    const std::pair<const char*, const char*> defaults[] = {
        {"'It''s'", "DEFAULT 'It''s'"}, {"''", "DEFAULT ''"}, {"'Grüße'", "DEFAULT 'Grüße'"}};
    int n = 0;
    for (const auto& [catalogue, source] : defaults) {
        SCOPED_TRACE(catalogue);
        // The cases share one database, so each gets its own domain: D_TXT1, D_TXT2 and D_TXT3.
        const QString name = QStringLiteral("D_TXT%1").arg(++n);
        auto d = Domain(schema.get(), name, dtVarChar, QStringLiteral("20"));
        d->New();
        d->SetDefault(QString::fromUtf8(catalogue));
        d->SetCheckConstraint(QStringLiteral("CHECK (VALUE <> 'x')"));
        RunAll(d->ExtractDDL({}));
        const QString sql = QStringLiteral("select rdb$%1 from rdb$fields where rdb$field_name = '%2'");
        EXPECT_EQ(Value(sql.arg(QStringLiteral("default_source"), name)), QString::fromUtf8(source));

        // As loaded from the catalogue, then a CHECK change
        auto loaded = Domain(schema.get(), name, dtVarChar, QStringLiteral("20"));
        // Values set between Loading and Loaded count as the state in the catalogue. Only what is
        // set after Loaded is a modification, which here leaves the CHECK as the single
        // difference.
        loaded->Loading();
        // The eight characters cut off are the word DEFAULT and its blank, so DEFAULT 'It''s'
        // becomes 'It''s'.
        loaded->SetDefault(QString::fromUtf8(source).mid(8));
        loaded->SetCheckConstraint(Value(sql.arg(QStringLiteral("validation_source"), name)));
        loaded->Loaded();
        // The catalogue text is CHECK (VALUE <> 'x'), but the getter gives the bare condition. The
        // setter takes both forms, as the next line passes a condition without the keyword.
        EXPECT_EQ(loaded->GetCheckConstraint(), QStringLiteral("VALUE <> 'x'"));
        loaded->SetCheckConstraint(QStringLiteral("VALUE <> 'y'"));
        TDDLList* ddl = loaded->ExtractDDL({meoModified});
        // A domain has room for one CHECK, so exchanging it takes two statements. Their order in
        // the list matters because RunAll executes and commits them one after the other.
        ASSERT_EQ(ddl->Count(), 2);
        RunAll(ddl);
        // The default has to read exactly as before, which shows that the CHECK change did not
        // rewrite or lose it.
        EXPECT_EQ(Value(sql.arg(QStringLiteral("default_source"), name)), QString::fromUtf8(source));
        EXPECT_EQ(Value(sql.arg(QStringLiteral("validation_source"), name)), QStringLiteral("CHECK (VALUE <> 'y')"));
    }

    // A type change
    auto num = Domain(schema.get(), QStringLiteral("D_NUM"), dtVarChar, QStringLiteral("10"));
    num->New();
    RunAll(num->ExtractDDL({}));
    // The CREATE has just run, so the present values become the baseline. Without this the next
    // extraction would still see a new domain instead of a changed length.
    num->Loaded();
    // The length grows from 10 to 30, since Firebird refuses to shorten a character domain.
    num->SetLength(QStringLiteral("30"));
    RunAll(num->ExtractDDL({meoModified}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$character_length from rdb$fields where rdb$field_name = 'D_NUM'")), QStringLiteral("30"));

    // A description with quotes
    num->SetDescription(QStringLiteral("Bob's \"code\""));
    // The single quote has to be doubled inside the generated literal while the double quotes stay
    // as they are. Reading the text back shows that neither was lost or doubled.
    Run(num->GetDescriptionSQL({}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$fields where rdb$field_name = 'D_NUM'")), QStringLiteral("Bob's \"code\""));
}

TEST_F(IBTypesServer, ADomainsDependenciesAreTheRelationsUsingIt) {
    Create();
    Run(QStringLiteral("CREATE DOMAIN D_QTY AS INTEGER"));
    // T_B is created before T_A and Q2 is declared before Q1, so the sorted result expected below
    // cannot come from creation order. OTHER does not use the domain and must not appear.
    Run(QStringLiteral("CREATE TABLE T_B (Q2 D_QTY, Q1 D_QTY, OTHER INTEGER)"));
    Run(QStringLiteral("CREATE TABLE T_A (QTY D_QTY)"));
    auto d = Domain(schema.get(), QStringLiteral("D_QTY"), dtInt32);
    TKLR_InterfaceList* deps = d->GetDependencies();
    // The same pointer on the second call shows that the list is kept and not built again.
    EXPECT_EQ(d->GetDependencies(), deps) << "read once";
    QStringList lines;
    // Each dependency becomes one line of the relation, a colon and its columns, so T_B with two
    // uses gives T_B:Q1,Q2 and not two entries.
    for (int i = 0; i < deps->Count(); ++i)
        lines << deps->Get(i)->GetName() + QLatin1Char(':') + Supports<IKLR_Dependency>(deps->Get(i))->GetChildItems()->Lines().join(QLatin1Char(','));
    EXPECT_EQ(lines, (QStringList{"T_A:QTY", "T_B:Q1,Q2"}));
    // Clearing discards the kept list, so the following call has to read the catalogue again. The
    // count is 2 because it counts relations, not the three columns.
    d->ClearDependencies();
    EXPECT_EQ(d->GetDependencies()->Count(), 2);

    // The factory makes domains bound to the schema
    IKLR_SchemaObject* made = schema->CreateSchemaObject(otDomain);
    ASSERT_NE(Supports<IKLR_IBDomain>(made), nullptr);
    EXPECT_EQ(made->GetSchema(), schema.get());
    EXPECT_TRUE(made->IsNew());
    // An object from the factory belongs to the caller. It is freed through its implementor, as
    // only an interface pointer is held here, and before the schema it is bound to goes away.
    FreeObject(made->GetImplementor());
    IKLR_BaseInterface* column = schema->CreateObject(otColumn);
    ASSERT_NE(Supports<IKLR_IBColumn>(column), nullptr);
    EXPECT_TRUE(column->IsNew());
    FreeObject(column->GetImplementor());
}

TEST_F(IBTypesServer, CharacterSetClausesInADatabaseWithoutDefaultCharacterSet) {
    // With NONE as the database default, a text type without its own clause would get character
    // set 0. The value 21 read below can therefore only come from a generated clause.
    Create(QStringLiteral("NONE"));
    EXPECT_EQ(schema->GetDefaultCharacterset(), QStringLiteral("NONE"));
    auto d = Domain(schema.get(), QStringLiteral("D_LATIN"), dtVarChar, QStringLiteral("30"));
    d->New();
    d->SetCharacterSet(QStringLiteral("ISO8859_1"));
    d->SetCollation(QStringLiteral("DE_DE"));
    RunAll(d->ExtractDDL({}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$character_set_id from rdb$fields where rdb$field_name = 'D_LATIN'")), QStringLiteral("21"));

    TTableDouble t(schema.get(), QStringLiteral("T_LATIN"));
    auto c = Column(t, QStringLiteral("NAME"), dtVarChar, QStringLiteral("10"));
    c->Loading();
    c->SetCharacterSet(QStringLiteral("ISO8859_1"));
    c->Loaded();
    EXPECT_TRUE(c->GetCreateSQL().contains(QStringLiteral(" CHARACTER SET ISO8859_1")));
    Run(QStringLiteral("CREATE TABLE T_LATIN (") + c->GetCreateSQL() + QLatin1Char(')'));
    // A column declared without a domain gets an implicit one. The character set is stored there,
    // in rdb$fields, and is reached from the column through rdb$field_source.
    EXPECT_EQ(Value(QStringLiteral("select f.rdb$character_set_id from rdb$relation_fields rf join rdb$fields f on "
                                   "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = 'T_LATIN'")),
              QStringLiteral("21"));
}

TEST_F(IBTypesServer, ATableFromGeneratedColumnDefinitions) {
    Create();
    auto dom = Domain(schema.get(), QStringLiteral("D_CODE"), dtChar, QStringLiteral("3"));
    dom->New();
    dom->SetNotNULL(true);
    dom->SetDefault(QStringLiteral("'AAA'"));
    // The domain has to exist on the server before the CREATE TABLE below refers to it by name.
    RunAll(dom->ExtractDDL({}));
    dom->Loaded();

    TTableDouble t(schema.get(), QStringLiteral("Bestellungen"));
    t.New = true;
    // The blocks below address the columns by position: 0 ID, 1 Größe, 2 PRICE, 3 NOTE, 4 CODE, 5
    // TOTAL. A column inserted in between shifts them.
    std::vector<std::unique_ptr<TIBSField>> cols;
    cols.push_back(Column(t, QStringLiteral("ID"), dtInt32));
    cols.push_back(Column(t, QStringLiteral("Größe"), dtVarChar, QStringLiteral("20")));
    cols.push_back(Column(t, QStringLiteral("PRICE"), dtNumeric, QStringLiteral("15"), QStringLiteral("2")));
    cols.push_back(Column(t, QStringLiteral("NOTE"), dtBLOB, QStringLiteral("80")));
    // CODE and TOTAL start without a type, because one takes it from the domain and the other from
    // its expression.
    cols.push_back(Column(t, QStringLiteral("CODE"), dtUnknown));
    cols.push_back(Column(t, QStringLiteral("TOTAL"), dtUnknown));
    cols[0]->Loading();
    cols[0]->SetNotNULL(true);
    cols[0]->Loaded();
    cols[1]->Loading();
    cols[1]->SetDefault(QStringLiteral("'It''s'"));
    cols[1]->Loaded();
    cols[3]->Loading();
    // Subtype 1 makes the BLOB a text BLOB in Firebird.
    cols[3]->SetSubtype(QStringLiteral("1"));
    cols[3]->Loaded();
    cols[4]->Loading();
    cols[4]->AssignDomain(dom.get());
    cols[4]->Loaded();
    cols[5]->Loading();
    // The unquoted lower case names are folded to PRICE and ID by the server, so the expression
    // finds the columns of the same statement.
    cols[5]->SetComputedBy(QStringLiteral("price * (id + 1)"));
    cols[5]->Loaded();
    QStringList defs;
    for (auto& c : cols) defs << c->GetCreateSQL();
    Run(QStringLiteral("CREATE TABLE \"Bestellungen\" (\r\n  ") + defs.join(QStringLiteral(",\r\n  ")) + QStringLiteral(")"));
    // The columns left out have to be filled by their defaults: Größe by its own and CODE by that
    // of the domain.
    Run(QStringLiteral("INSERT INTO \"Bestellungen\" (ID, PRICE) VALUES (1, 2.5)"));
    // TOTAL is 2.5 * (1 + 1), shown as 5.00 because the scale 2 of PRICE is kept. NOTE is not part
    // of the text since it is null, and concatenating a null would make the whole result null.
    EXPECT_EQ(Value(QStringLiteral("select \"Größe\" || '|' || CODE || '|' || TOTAL from \"Bestellungen\"")), QStringLiteral("It's|AAA|5.00"));
}

TEST_F(IBTypesServer, FirebirdAlterationsRunOneByOne) {
    Create();
    Run(QStringLiteral("CREATE TABLE T1 (ID INTEGER NOT NULL, A INTEGER, B INTEGER, C COMPUTED BY (A + 1), E VARCHAR(10))"));
    // A is 5 for the computed column and B is null, so that the NOT NULL change further down is
    // refused at first.
    Run(QStringLiteral("INSERT INTO T1 (ID, A, B) VALUES (1, 5, NULL)"));
    TTableDouble t(schema.get(), QStringLiteral("T1"));
    auto id = Column(t, QStringLiteral("ID"), dtInt32);
    auto a = Column(t, QStringLiteral("A"), dtInt32);
    auto b = Column(t, QStringLiteral("B"), dtInt32);
    auto c = Column(t, QStringLiteral("C"), dtInt32);
    auto e = Column(t, QStringLiteral("E"), dtVarChar, QStringLiteral("10"));
    c->Loading();
    c->SetComputedBy(QStringLiteral("(A + 1)"));
    c->Loaded();
    const QString defaultOf = QStringLiteral("select rdb$default_source from rdb$relation_fields where rdb$relation_name = 'T1' and rdb$field_name = '%1'");

    // A default set, changed and dropped
    a->SetDefault(QStringLiteral("7"));
    RunAll(a->GetAlterDefaultSQL());
    EXPECT_EQ(Value(defaultOf.arg("A")), QStringLiteral("DEFAULT 7"));
    // The default 7 becomes the stored state, so the next statement is generated from the step
    // from 7 to 8.
    a->Loaded();
    a->SetDefault(QStringLiteral("8"));
    RunAll(a->GetAlterDefaultSQL());
    EXPECT_EQ(Value(defaultOf.arg("A")), QStringLiteral("DEFAULT 8"));
    a->Loaded();
    // An empty text means no default, so the generated statement drops it and the catalogue column
    // becomes null, which Value reports as <null>.
    a->SetDefault(QString());
    RunAll(a->GetAlterDefaultSQL());
    EXPECT_EQ(Value(defaultOf.arg("A")), QStringLiteral("<null>"));

    // A computed-by source changed, its value read
    c->SetComputedBy(QStringLiteral("A * 2"));
    RunAll(c->GetAlterComputedBySQL());
    // A is 5, so the new source gives 10 where the old one gave 6.
    EXPECT_EQ(Value(QStringLiteral("select C from T1")), QStringLiteral("10"));

    // NOT NULL refused while NULLs exist and the column stays as it was; accepted after the fill
    b->SetNotNULL(true);
    // This value is meant for rows that hold null. It does not become the default of the column
    // but goes into the separate statement from GetNotNullSQL.
    b->SetNotNullValue(QStringLiteral("0"));
    TDDLList* nn = b->GetAlterNotNULLSQL();
    ASSERT_EQ(nn->Count(), 1);
    // The text is kept because the same statement runs twice: once against the null and again
    // after the fill.
    const QString notNullSql = nn->Get(0)->SQL;
    const QString refused = RunError(notNullSql);
    EXPECT_TRUE(refused.contains(QStringLiteral("NULL"))) << refused.toStdString();
    const QString flag = QStringLiteral("select rdb$null_flag from rdb$relation_fields where rdb$relation_name = 'T1' and rdb$field_name = 'B'");
    EXPECT_EQ(Value(flag), QStringLiteral("<null>"));
    // The fill has to run before the constraint is repeated. It turns the null in B into 0, and
    // nothing else in the table stands against NOT NULL.
    Run(b->GetNotNullSQL());
    Run(notNullSql);
    EXPECT_EQ(Value(flag), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("select B from T1")), QStringLiteral("0"));

    // A rename with a move: E becomes the second column
    TIBSFieldList list;
    list.Owner = &t;
    for (TIBSField* f : {id.get(), a.get(), b.get(), c.get(), e.get()}) list.Add(f);
    // List positions count from 0, so E goes from 4 to 3, to 2 and to 1. SQL positions count from
    // 1, hence POSITION 2 below.
    list.MoveFieldUp(4);
    list.MoveFieldUp(3);
    list.MoveFieldUp(2);
    e->SetName(QStringLiteral("E2"));
    // The rename stands first, so the move in the same ALTER TABLE already has to use the new
    // name.
    EXPECT_EQ(e->GetAlterSQL(), QStringLiteral("ALTER E TO E2, ALTER E2 POSITION 2"));
    Run(QStringLiteral("ALTER TABLE T1 ") + e->GetAlterSQL());
    EXPECT_EQ(Rows(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = 'T1' order by rdb$field_position")),
              (QStringList{"ID", "E2", "A", "B", "C"}));
    // The columns belong to the unique_ptrs above and were only lent to the list, which is emptied
    // before it goes out of scope.
    list.Clear();

    // A column comment with quotes
    id->SetDescription(QStringLiteral("It's the \"key\""));
    Run(id->GetDescriptionSQL({}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$relation_fields where rdb$relation_name = 'T1' and rdb$field_name = 'ID'")),
              QStringLiteral("It's the \"key\""));
}

}  // namespace
