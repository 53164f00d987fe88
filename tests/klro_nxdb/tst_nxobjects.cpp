// The NexusDB object bases' name checks, the dialect's tokenizer, the database level with the
// collations and character sets, and the database objects' own query and dependency lists.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <ostream>
#include <vector>

#include "KlrNameMessages.h"
#include "NXReplayedServer.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MessageList.h"
#include "uKLR_Statement.h"
#include "uNXDBDatabase.h"
#include "uNXDBDBObject.h"
#include "uNXDBObject.h"
#include "uNXDBTokenizer.h"
#include "uSQLKeywords.h"

using namespace klrnxdb;

namespace {

class TTestNXObject : public TNXDBObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestNXObject)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
};

class TTestNXSchemaObject : public TNXDBSchemaObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestNXSchemaObject)
};

// A database object of a chosen kind
class TTestNXDBObject : public TNXDBDBObject {
public:
    explicit TTestNXDBObject(TKLR_ObjectType type = otTable) : m_type(type) {}
    TKLR_ObjectType GetObjectType() override { return m_type; }

private:
    TKLR_ObjectType m_type;
};

struct NxTok {
    QString type, value;
    bool operator==(const NxTok& o) const { return type == o.type && value == o.value; }
};
void PrintTo(const NxTok& t, std::ostream* os) { *os << t.type.toStdString() << ":" << t.value.toStdString(); }

// Every token but white space, comments included
std::vector<NxTok> NxTokens(const QString& text) {
    std::unique_ptr<TNXDBSQLTokenizer> tokenizer = TTokenizer::Create<TNXDBSQLTokenizer>(text);
    TTokenString tokens(*tokenizer, TTokenStringOptions{tsoSkipWhitespace});
    std::vector<NxTok> out;
    for (int i = 0; i < tokens.Count(); ++i) out.push_back({tokens[i]->GetTokenType(), tokens[i]->GetValue()});
    return out;
}
NxTok NxW(const char* v) { return {QStringLiteral("WORD"), QString::fromUtf8(v)}; }
NxTok NxI(const char* v) { return {QStringLiteral("IDENT"), QString::fromUtf8(v)}; }
NxTok NxC(const char* v) { return {QStringLiteral("COMMENT"), QString::fromUtf8(v)}; }
NxTok NxS(const char* v) { return {QStringLiteral("SYMBOL"), QString::fromUtf8(v)}; }
NxTok NxN(const char* v) { return {QStringLiteral("INT"), QString::fromUtf8(v)}; }
NxTok NxQ(const char* v) { return {QStringLiteral("QUOTED"), QString::fromUtf8(v)}; }

// Keyword files of the test's own while it lives: the program's NexusDB file reserves every word
// of the generic SQL file, so a word of standard SQL that NexusDB leaves free needs its own data
struct TNxKeywordFiles {
    QTemporaryDir dir;
    TNxKeywordFiles() {
        Write("kw_sql.txt", "SELECT,ORDER,WORK");
        Write("kw_nexus.txt", "SELECT,ORDER,AUTOINC");
        SQLKeywordsTesting::UseFolder(dir.path());
    }
    ~TNxKeywordFiles() { SQLKeywordsTesting::UseFolder(QString()); }
    void Write(const char* file, const char* reserved) {
        QFile f(dir.filePath(QLatin1String(file)));
        if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << file;
        f.write(QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\n<HIGHLIGHTER_SPECS>\n<KEYWORDS value=\"") + reserved +
                "\"></KEYWORDS>\n<RESERVED value=\"" + reserved + "\"></RESERVED>\n</HIGHLIGHTER_SPECS>\n");
    }
};

}  // namespace

TEST(NXDBObjects, NewObjectsGetTheirNameMessagesWithTheirLevels) {
    TNxKeywordFiles keywords;
    const klrtest::TNameMessageTexts m("an SQL-standard keyword");
    TTestNXObject column;
    TTestNXSchemaObject index;
    TTestNXDBObject table;
    klrtest::ExpectNameMessages({&column, &index, &table},
                                {{"CUSTOMERS", {}},
                                 // reserved by NexusDB (and a word of standard SQL too): the error only
                                 {"SELECT", {m.Reserved}},
                                 {"order", {m.Reserved}},
                                 {"AUTOINC", {m.Reserved}},
                                 // a word of standard SQL that NexusDB does not reserve
                                 {"WORK", {m.Standard}},
                                 {"work", {m.Standard}},
                                 {"1ST", {m.Alpha}},
                                 {"_ID", {}},
                                 {"#TMP", {}},
                                 {"@V", {}},
                                 {"A.B", {}},
                                 {"A$B", {}},
                                 {"$AB", {m.Alpha}},
                                 {"ORDER DATE", {m.Special}},
                                 {"Zürich", {m.Special}},
                                 {"A\"B", {m.Special}},
                                 // the first character is the blank
                                 {" X", {m.Alpha}}});
    TTestNXSchemaObject unnamed;
    unnamed.New();
    EXPECT_EQ(klrtest::MessageLines(unnamed.SaveMessages()), QStringList{QStringLiteral("E|No name assigned to object.")});
}

TEST(NXDBTokenizer, WordsNamesAndCommentsOfTheDialect) {
    const struct {
        const char* text;
        std::vector<NxTok> tokens;
    } cases[] = {
        {"select _a from t", {NxW("select"), NxW("_a"), NxW("from"), NxW("t")}},
        // "//" comments to the end of the line, its CR LF included; the next line is new tokens
        {"x // note\r\ny", {NxW("x"), NxC("// note\r\n"), NxW("y")}},
        {"x // note\ny", {NxW("x"), NxC("// note\r\n"), NxW("y")}},
        // at the very end, without a line break
        {"x //", {NxW("x"), NxC("//")}},
        {"x // end", {NxW("x"), NxC("// end")}},
        // a slash of its own, a block comment and "--" as in the SQL tokenizer
        {"a / b", {NxW("a"), NxS("/"), NxW("b")}},
        {"a/*c // d*/b", {NxW("a"), NxC("/*c // d*/"), NxW("b")}},
        {"a -- c\nb", {NxW("a"), NxC("-- c\r\n"), NxW("b")}},
        {"a - 1", {NxW("a"), NxS("-"), NxN("1")}},
        // names in double quotes: one token with blanks, points and line breaks, quotes kept
        {"select * from \"MY.TABLE\"", {NxW("select"), NxS("*"), NxW("from"), NxI("\"MY.TABLE\"")}},
        {"\"MY TABLE\".\"A\nB\"", {NxI("\"MY TABLE\""), NxS("."), NxI("\"A\nB\"")}},
        // a doubled double quote stands inside, as the schema writes one
        {"\"A\"\"B\" x", {NxI("\"A\"\"B\""), NxW("x")}},
        // the text ends before the closing quote: the token still ends with one
        {"from \"OPEN", {NxW("from"), NxI("\"OPEN\"")}},
        {"'it''s' \"x\"", {NxQ("'it''s'"), NxI("\"x\"")}},
    };
    for (const auto& c : cases) EXPECT_EQ(NxTokens(QString::fromUtf8(c.text)), c.tokens) << c.text;
}

TEST(NXDBDatabase, TheDatabaseHasNoObjectsOfItsOwn) {
    IPtr<TNXDBDatabase> database(new TNXDBDatabase);
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) EXPECT_FALSE(database->SupportsObjectType(TKLR_ObjectType(t))) << t;
    for (TKLR_ObjectType t : {otDataFile, otDatabaseTrigger, otTable}) {
        try {
            database->CreateDatabaseObject(t);
            ADD_FAILURE() << "made an object of kind " << int(t);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No database objects for TNXDBDatabase"));
        }
    }
}

TEST(NXDBDatabase, CollationsAndCharacterSetsAreANameAndAnIdentifier) {
    TNXDBCharacterset codepage;
    codepage.Loading();
    codepage.SetName(QStringLiteral("Windows-1252"));
    codepage.SetID(1252);
    codepage.Loaded();
    EXPECT_EQ(codepage.GetDefaultCollation(), QString());
    codepage.SetDefaultCollation(QStringLiteral("German"));
    EXPECT_EQ(codepage.GetDefaultCollation(), QString()) << "whatever was set";
    EXPECT_EQ(codepage.GetID(), 1252);
    EXPECT_NE(Supports<IKLR_Characterset>(&codepage), nullptr);

    TNXDBCollation locale;
    locale.SetName(QStringLiteral("German (Germany)"));
    locale.SetID(1031);
    EXPECT_EQ(locale.GetName(), QStringLiteral("German (Germany)"));
    EXPECT_EQ(locale.GetID(), 1031);
    EXPECT_NE(Supports<IKLR_Collation>(&locale), nullptr);
    // Neither belongs to a schema of its own
    EXPECT_THROW(locale.GetCurrentSchema(), Exception);
    EXPECT_THROW(codepage.GetCurrentSchema(), Exception);
}

TEST(NXDBDependencies, TheListsAreMadeOnceAndClearedWithTheirEntries) {
    TTestNXDBObject table;
    TKLR_InterfaceList* dependencies = table.GetDependencies();
    ASSERT_NE(dependencies, nullptr);
    EXPECT_EQ(dependencies->Count(), 0) << "nothing fills it";
    EXPECT_EQ(table.GetDependencies(), dependencies);
    dependencies->Add(new TNXDBDependency(&table, otView));
    table.ClearDependencies();
    TKLR_InterfaceList* fresh = table.GetDependencies();
    EXPECT_EQ(fresh->Count(), 0);
    TKLR_InterfaceList* dependsOn = table.GetDependsOn();
    EXPECT_EQ(table.GetDependsOn(), dependsOn);
    EXPECT_NE(dependsOn, fresh);
    table.ClearDependsOn();
    EXPECT_EQ(table.GetDependsOn()->Count(), 0);

    const struct {
        TKLR_ObjectType type;
        bool dependencies, dependsOn;
    } kinds[] = {{otTable, true, true},          {otView, true, true},          {otTrigger, false, true},
                 {otIndex, false, false},        {otStoredProcedure, true, true}, {otStoredFunction, true, true},
                 {otDomain, true, false},        {otExternalFunction, true, false}, {otDefault, true, false},
                 {otRule, true, false},          {otConstraint, false, false},  {otUnknown, false, false}};
    for (const auto& k : kinds) {
        TTestNXDBObject o(k.type);
        EXPECT_EQ(o.GetCanHaveDependencies(), k.dependencies) << int(k.type);
        EXPECT_EQ(o.GetCanHaveDependsOn(), k.dependsOn) << int(k.type);
    }
}

TEST(NXDBDependencies, AnEntryKeepsItsChildItemsSortedOnceAndNoSchemaName) {
    TTestNXDBObject table;
    TNXDBDependency d(&table, otView);
    EXPECT_EQ(d.Owner(), static_cast<IKLR_BaseInterface*>(&table));
    EXPECT_EQ(d.GetObjectType(), otView);
    d.AddChildItem(QStringLiteral("NAME"));
    d.AddChildItem(QStringLiteral("ID"));
    d.AddChildItem(QStringLiteral("NAME"));
    d.AddChildItem(QStringLiteral("CITY"));
    EXPECT_EQ(d.GetChildItems()->Lines(), (QStringList{"CITY", "ID", "NAME"}));
    d.SetDependencySchemaName(QStringLiteral("dbo"));
    EXPECT_EQ(d.GetDependencySchemaName(), QString());
    d.Loaded();
    d.SetConstraintType(ctForeignKeyConstraint);
    EXPECT_EQ(d.GetConstraintType(), ctForeignKeyConstraint);
    EXPECT_FALSE(d.IsChanged()) << "the constraint kind marks nothing changed";
    EXPECT_THROW(d.GetCurrentSchema(), Exception);
    EXPECT_STREQ(SQLINDICATOR_STR[rsqlNoSQL], "NO SQL");
    EXPECT_STREQ(SQLINDICATOR_STR[rsqlContainsSQL], "CONTAINS SQL");
    EXPECT_STREQ(SQLINDICATOR_STR[rsqlReadsSQL], "READS SQL DATA");
    EXPECT_STREQ(SQLINDICATOR_STR[rsqlWritesSQL], "MODIFIES SQL DATA");
}

TEST(NXDBDependencies, AnObjectsOwnQueryIsMadeOnFirstUseAndCommitsWhatItNeverRead) {
    nxtest::TReplayedServer server(nxtest::Scenario("server205.replay"));
    auto schema = server.Schema();
    server.replay->ClearLog();
    TTestNXDBObject table;
    table.SetSchema(schema.get());
    table.New();
    table.CloseAndCommit();
    EXPECT_EQ(server.replay->CallLines(), (QStringList{"start [false]", "commit"}));
    TKLR_Cursor* q = table.Getq();
    EXPECT_EQ(table.Getq(), q) << "made once";
    EXPECT_EQ(q->GetSQL().Count(), 0);
    EXPECT_FALSE(table.GetTrans()->GetSeparateTransaction());
    EXPECT_NE(table.GetTrans(), schema->Gettrans()) << "apart from the schema's";
    EXPECT_FALSE(table.GetTrans()->GetInTransaction());
}
