// The relations of the Oracle module: the columns read from replayed dictionaries in the three
// forms (the owner's USER_TAB_COLS, another user's ALL_TAB_COLS, ALL_TAB_COLUMNS before Oracle 9)
// with their keys, comments and XML bindings, a read broken off, and the columns, triggers, drop
// statement, copies and take-overs of a relation.
#include <gtest/gtest.h>

#include "OrclRelationSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uORCLMetadataStatements.h"
#include "uSQLText.h"

using namespace klrorcl;
using orcltest::ColumnLines;
using orcltest::Fixture;
using orcltest::LoadedRelation;
using orcltest::TReplayedServer;

namespace {

// A query as the replay logs it (trimmed)
QString Filled(const char* text, const char* a, const char* b = nullptr) {
    return (b ? QLatin1String(text).arg(SQLQuotedString(QString::fromUtf8(a)), SQLQuotedString(QString::fromUtf8(b)))
              : QLatin1String(text).arg(SQLQuotedString(QString::fromUtf8(a))))
        .trimmed();
}

const QString kProbe = QLatin1String(TOrclModule::XMLAccessProbe);

}  // namespace

TEST(OrclRelationsReplayed, TheColumnsOfTheOwnersTableOnOracle10) {
    TReplayedServer server(Fixture("relation_own10.replay"));
    auto schema = server.Schema(QStringLiteral("SCOTT"));
    auto emp = LoadedRelation(schema.get(), QStringLiteral("EMP"));
    EXPECT_EQ(ColumnLines(emp->GetColumns()),
              (QStringList{
                  "ID|Number(10)|10|0|10|N|K||||||",
                  "AMOUNT|Number(8, 2)|8|2|8||||||Amount in €, it's net||",
                  "GUID|Raw(16)|16||||||||||",
                  // ten characters (not bytes)
                  "NAME|VarChar2(10)|10|||N|||||||",
                  "CREATED|Timestamp With Local Time Zone|6|||||||TS_WLTZ|||",
                  "WAIT|Interval Day to Second|2|6|2|||||I_DTS|||",
                  // the default without its blanks and line breaks
                  "STATUS|VarChar2(1)|1|||||'A'|B||||",
                  // no precision
                  "COUNTER|Number|||||||||||",
                  "DOC|XMLType||||||||||http://www.example.com/po.xsd|purchaseOrder",
                  // a type the module does not know stays unknown
                  "RID|Unknown|||||||||||",
                  "Zürich \"Büro\"|NVarChar2(20)|20||||||||Büro||",
              }));
    auto* rid = emp->GetColumns()->Get(9);
    EXPECT_EQ(dynamic_cast<IKLR_Column*>(rid)->GetDatatype(), dtUnknown);
    EXPECT_EQ(server.replay->Statements(),
              (QStringList{Filled(OrclSQL::ColumnsOwn, "EMP"), Filled(OrclSQL::PrimaryKeyOwn, "EMP"), Filled(OrclSQL::CommentsOwn, "EMP"),
                           kProbe, Filled(OrclSQL::XMLColumnsOwn, "EMP")}));
    // read once; every read closed and its transaction ended
    emp->GetColumns();
    EXPECT_EQ(server.replay->Statements().size(), 5);
    EXPECT_FALSE(emp->Getq()->GetActive());
    EXPECT_FALSE(emp->GetTrans()->GetInTransaction());
    // the columns read are as loaded
    for (int i = 0; i < emp->GetColumns()->Count(); ++i) EXPECT_TRUE(emp->GetColumns()->Get(i)->IsClean()) << i;
    EXPECT_TRUE(emp->IsClean());
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclRelationsReplayed, TheColumnsOfAnotherUsersTableWithoutXMLAccess) {
    TReplayedServer server(Fixture("relation_all10.replay"));
    auto schema = server.Schema(QStringLiteral("O'BRIEN"));
    auto emp = LoadedRelation(schema.get(), QStringLiteral("EMP"));
    const QStringList lines = ColumnLines(emp->GetColumns());
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("ID|Number(10)|10|0|10|N|K||||Key||"));
    EXPECT_EQ(lines[5], QStringLiteral("WAIT|Interval Year(4) to Month|4||4|||||I_YTM|||"));
    // no binding asked for: the user may not read XML schemas
    EXPECT_EQ(lines[8], QStringLiteral("DOC|XMLType|||||||||||"));
    EXPECT_EQ(server.replay->Statements(),
              (QStringList{Filled(OrclSQL::ColumnsAll, "O'BRIEN", "EMP"), Filled(OrclSQL::PrimaryKeyAll, "O'BRIEN", "EMP"),
                           Filled(OrclSQL::CommentsAll, "O'BRIEN", "EMP"), kProbe}));
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclRelationsReplayed, TheColumnsBeforeOracle9) {
    TReplayedServer server(Fixture("relation_old8.replay"), QStringLiteral("SCOTT"));
    auto schema = server.Schema(QStringLiteral("O'BRIEN"));
    auto emp = LoadedRelation(schema.get(), QStringLiteral("EMP"));
    EXPECT_EQ(ColumnLines(emp->GetColumns()),
              (QStringList{
                  "ID|Number(10)|10|0|10|N|K||||||",
                  "AMOUNT|Number(8, 2)|8|2|8||||||||",
                  "GUID|Raw(16)|16||||||||||",
                  // without the character semantics: the length in bytes
                  "NAME|VarChar2(10)|10|||N|||B||||",
                  "STATUS|VarChar2(1)|1|||||'A'|B||||",
                  "COUNTER|Number|||||||||||",
                  "RID|Unknown|||||||||||",
              }));
    // no XML before Oracle 9: not even the probe
    EXPECT_EQ(server.replay->Statements(),
              (QStringList{Filled(OrclSQL::ColumnsOld, "O'BRIEN", "EMP"), Filled(OrclSQL::PrimaryKeyOld, "O'BRIEN", "EMP"),
                           Filled(OrclSQL::CommentsAll, "O'BRIEN", "EMP")}));
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclRelationsReplayed, AColumnReadBrokenOffLeavesNoColumns) {
    TReplayedServer server(Fixture("relation_broken.replay"));
    auto schema = server.Schema(QStringLiteral("SCOTT"));
    auto dept = LoadedRelation(schema.get(), QStringLiteral("DEPT"));
    dept->GetTrans()->StartTransaction();
    server.replay->ClearLog();
    EXPECT_EQ(orcltest::RaisedText([&] { dept->GetColumns(); }), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // closed and committed, not rolled back
    EXPECT_FALSE(dept->Getq()->GetActive());
    EXPECT_TRUE(server.replay->CallLines().contains(QStringLiteral("commit")));
    EXPECT_FALSE(server.replay->CallLines().contains(QStringLiteral("rollback")));
    // nothing half-listed: the next request reads the columns whole
    EXPECT_EQ(ColumnLines(dept->GetColumns()),
              (QStringList{"DEPTNO|Number(2)|2|0|2|N|K||||||", "DNAME|VarChar2(14)|14||||||B||||", "LOC|VarChar2(13)|13||||||B||||"}));
    EXPECT_EQ(server.replay->Count(Filled(OrclSQL::ColumnsOld, "SCOTT", "DEPT")), 2);
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclRelations, ColumnsAddedAndRemoved) {
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    auto emp = orcltest::NewRelation(schema.get(), QStringLiteral("EMP"));
    auto* id = new TOrclColumn;
    id->New();
    id->SetName(QStringLiteral("ID"));
    emp->AddColumn(id);
    EXPECT_EQ(id->GetRelation(), emp.get());
    EXPECT_EQ(emp->GetColumns()->Count(), 1);
    // the same one again: nothing
    emp->AddColumn(id);
    EXPECT_EQ(emp->GetColumns()->Count(), 1);
    // another of a name listed: not added, the relation marked changed
    emp->Loaded();
    TOrclColumn twin;
    twin.New();
    twin.SetName(QStringLiteral("ID"));
    emp->AddColumn(&twin);
    EXPECT_EQ(emp->GetColumns()->Count(), 1);
    EXPECT_TRUE(emp->IsChanged());
    // removed: out of the list, kept alive by the relation
    emp->RemoveColumn(id);
    EXPECT_EQ(emp->GetColumns()->Count(), 0);
    EXPECT_EQ(id->GetName(), QStringLiteral("ID"));
}

TEST(OrclRelations, DropStatementAndSystemRelations) {
    auto schema = orcltest::LooseSchema(QStringLiteral("O'BRIEN"));
    const struct {
        const char* name;
        TKLR_ObjectType kind;
        const char* sql;
    } cases[] = {
        {"V", otView, "DROP VIEW \"O'BRIEN\".V"},
        {"EMP", otTable, "DROP TABLE \"O'BRIEN\".EMP"},
        {"Zürich", otTable, "DROP TABLE \"O'BRIEN\".\"Zürich\""},
    };
    for (const auto& c : cases) {
        auto r = LoadedRelation(schema.get(), QString::fromUtf8(c.name), c.kind);
        EXPECT_EQ(r->GetDropSQL(), QString::fromUtf8(c.sql));
        EXPECT_TRUE(r->GetCanDrop());
        r->SetSystemRelation(true);
        EXPECT_FALSE(r->GetCanDrop());
    }
    // the grants companion: the qualified name and the kind
    auto v = LoadedRelation(schema.get(), QStringLiteral("V"), otView);
    auto* grantable = Supports<IKLR_Grantable>(v.get());
    ASSERT_NE(grantable, nullptr);
    EXPECT_EQ(grantable->GetName(), QStringLiteral("O'BRIEN.V"));
    EXPECT_EQ(grantable->GetObjectType(), otView);
    EXPECT_EQ(grantable, Supports<IKLR_Grantable>(v.get()));
    EXPECT_EQ(Supports<IKLR_Describable>(v.get()), &v->Description());
}

TEST(OrclRelations, ACopyTakenBackWithARenamedColumn) {
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    auto emp = LoadedRelation(schema.get(), QStringLiteral("EMP"));
    emp->Loading();
    emp->Description().SetDescription(QStringLiteral("Staff"));
    emp->Loaded();
    orcltest::AddLoadedColumn(*emp, QStringLiteral("ID"), {dtNumeric, "", "10"});
    orcltest::AddLoadedColumn(*emp, QStringLiteral("NAME"), {dtVarChar, "", "30"});
    orcltest::AddLoadedColumn(*emp, QStringLiteral("CITY"), {dtVarChar, "", "20"});
    IKLR_BaseInterface* made = emp->Copy();
    auto* copy = dynamic_cast<orcltest::TTestRelation*>(made->GetImplementor());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsCopy());
    EXPECT_EQ(copy->Description().GetDescription(), QStringLiteral("Staff"));
    EXPECT_FALSE(copy->Description().Modified());
    ASSERT_EQ(copy->GetColumns()->Count(), 3);
    EXPECT_EQ(dynamic_cast<IKLR_Column*>(copy->GetColumns()->Get(1))->GetRelation(), copy);
    // edited: NAME renamed, CITY's length changed, a comment
    copy->GetColumns()->Get(1)->SetName(QStringLiteral("FULL_NAME"));
    dynamic_cast<IKLR_Column*>(copy->GetColumns()->Get(2))->SetLength(QStringLiteral("40"));
    copy->Description().SetDescription(QStringLiteral("All staff"));
    IKLR_BaseInterface* city = emp->GetColumns()->Get(2);
    IKLR_BaseInterface* name = emp->GetColumns()->Get(1);

    emp->ModifyFromChangedCopy(copy);
    // the column of the old name goes, a copy of the renamed one comes after the others
    EXPECT_EQ(ColumnLines(emp->GetColumns()),
              (QStringList{"ID|Number(10)|10||10||||||||", "CITY|VarChar2(40)|40||||||||||", "FULL_NAME|VarChar2(30)|30||||||||||"}));
    EXPECT_EQ(emp->GetColumns()->Get(1), city);
    EXPECT_EQ(name->GetName(), QStringLiteral("NAME"));
    EXPECT_EQ(dynamic_cast<IKLR_Column*>(emp->GetColumns()->Get(2))->GetRelation(), emp.get());
    EXPECT_EQ(emp->Description().GetDescription(), QStringLiteral("All staff"));
    EXPECT_TRUE(emp->IsClean());
    FreeObject(copy);
}

TEST(OrclRelations, TheMessagesOfTheColumnsFollowTheRelations) {
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    auto t = orcltest::NewRelation(schema.get(), QStringLiteral("T"));
    auto* c = new TOrclColumn;
    c->New();
    c->SetName(QStringLiteral("C"));
    c->SetDatatype(dtVarChar);
    c->SetNotNULL(true);
    c->SetDefault(QStringLiteral("null"));
    t->AddColumn(c);
    TMessageList* m = t->SaveMessages();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Count(), 1);
    EXPECT_EQ(m->Strings(0), QStringLiteral("Column \"C\" is defined NOT NULL, but has a default of NULL."));
    EXPECT_EQ(m->Level(0), mlError);
}
