// Firebird triggers and views on the Firebird 3 test server over TCP and on the embedded engine,
// each with database files of the test's own: every multi-action trigger kind created by the
// module's statements and read back, its alteration, activity, description and drop; a view with
// users, a trigger and a grant changed by the module's Firebird 3 statement.
#include <gtest/gtest.h>

#include "FBObjectsSupport.h"
#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "uFBTrigger.h"
#include "uFBView.h"

KLR_FB_TEST_PROGRAM();

using klrtest::Raised;
using klrtest::Statements;
using namespace fbobjects;

namespace {

QString Value(TKLR_Connection* c, const QString& sql) {
    const QStringList rows = klrfbtest::FirstColumn(c, sql);
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.at(0);
}

// A new trigger as the editor leaves it: made by the schema's factory, named, filled
std::unique_ptr<TFBTrigger> NewTrigger(TFBSchema* s, const QString& name, const QString& relation, int type, int position) {
    std::unique_ptr<TFBTrigger> t(dynamic_cast<TFBTrigger*>(s->CreateSchemaObject(otTrigger)->GetImplementor()));
    TKLR_TriggerFireTiming timing;
    TKLR_TriggerFireOperations operations;
    klrfb::GetTriggerType(type, timing, operations);
    t->SetName(name);
    t->SetRelationName(relation);
    t->SetFireTiming(timing);
    t->SetFireOperations(operations);
    t->SetPosition(position);
    t->SetSource(QStringLiteral("AS\r\nBEGIN\r\n  /* type %1 */\r\nEND").arg(type));
    return t;
}

void TriggerKindsRoundTrip(TKLR_Connection* c, TFBSchema* s) {
    klrfbtest::Execute(c, QStringLiteral("create table \"Order Items\" (ID integer, NAME varchar(20))"));
    for (int type : {1, 2, 3, 4, 5, 6, 17, 18, 25, 27, 28, 113, 114}) {
        auto t = NewTrigger(s, QStringLiteral("TRG_%1").arg(type), QStringLiteral("Order Items"), type, type % 7);
        EXPECT_TRUE(klrtest::MessageLines(t->SaveMessages()).filter(QStringLiteral("E|")).isEmpty()) << type;
        TDDLList* ddl = t->ExtractDDL({meoComments});
        ASSERT_EQ(klrtest::Titles(ddl), QStringList{QStringLiteral("Create Trigger")});
        ASSERT_NO_THROW(klrfbtest::Execute(c, ddl->Get(0)->SQL)) << ddl->Get(0)->SQL.toStdString();
        const QString where = QStringLiteral(" from rdb$triggers where rdb$trigger_name = 'TRG_%1'").arg(type);
        const int stored = Value(c, QStringLiteral("select rdb$trigger_type") + where).toInt();
        EXPECT_EQ(stored, type);
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        klrfb::GetTriggerType(stored, timing, operations);
        EXPECT_EQ(timing, t->GetFireTiming()) << type;
        EXPECT_EQ(operations, t->GetFireOperations()) << type;
        EXPECT_EQ(Value(c, QStringLiteral("select rdb$trigger_sequence") + where), QString::number(type % 7));
        EXPECT_EQ(Value(c, QStringLiteral("select trim(rdb$relation_name)") + where), QStringLiteral("Order Items"));
    }

    // A loaded trigger altered, emptied, switched off and on, described and dropped
    auto t = LoadedObject<TFBTrigger>(s, QStringLiteral("O'Neil trg"), [](TFBTrigger& x) {
        x.SetRelationName(QStringLiteral("Order Items"));
        x.SetFireTiming({tftBefore});
        x.SetFireOperations({tfoInsert});
        x.SetSource(QStringLiteral("BEGIN NEW.ID = 1; END"));
    });
    klrfbtest::Execute(c, t->GetCreateSQL());
    const QString where = QStringLiteral(" from rdb$triggers where rdb$trigger_name = 'O''Neil trg'");
    t->SetFireOperations({tfoInsert, tfoUpdate, tfoDelete});
    t->SetPosition(3);
    t->SetSource(QStringLiteral("BEGIN\r\n  IF (NOT DELETING) THEN NEW.NAME = UPPER(NEW.NAME);\r\nEND"));
    TDDLList* alter = t->ExtractDDL({meoModified});
    ASSERT_EQ(klrtest::Titles(alter), QStringList{QStringLiteral("Alter Trigger")});
    ASSERT_NO_THROW(klrfbtest::Execute(c, alter->Get(0)->SQL)) << alter->Get(0)->SQL.toStdString();
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$trigger_type") + where), QStringLiteral("113"));
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$trigger_sequence") + where), QStringLiteral("3"));
    EXPECT_TRUE(Value(c, QStringLiteral("select rdb$trigger_source") + where).contains(QStringLiteral("UPPER(NEW.NAME)")));
    // The empty trigger keeps the header and touches no row
    ASSERT_NO_THROW(klrfbtest::Execute(c, t->ExtractDDL({meoTriggerHeader})->Get(0)->SQL));
    EXPECT_TRUE(Value(c, QStringLiteral("select rdb$trigger_source") + where).contains(QStringLiteral("WHERE 1 = 0")));
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$trigger_type") + where), QStringLiteral("113"));
    klrfbtest::Execute(c, t->GetDeactivateSQL());
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$trigger_inactive") + where), QStringLiteral("1"));
    klrfbtest::Execute(c, t->GetActivateSQL());
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$trigger_inactive") + where), QStringLiteral("0"));
    // Descriptions: the saved statement and the script's item
    t->SetDescription(QStringLiteral("Jo's \"trg\" Zürich"));
    ASSERT_EQ(s->Version, klrfb::v3);
    ASSERT_NO_THROW(klrfbtest::Execute(c, t->GetDescriptionSQL({})));
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$description") + where), QStringLiteral("Jo's \"trg\" Zürich"));
    t->SetDescription(QStringLiteral("second 'one'"));
    TDDLList* described = t->ExtractDDL({meoModified, meoObjectDescription, meoScript});
    ASSERT_EQ(klrtest::Titles(described), (QStringList{"Alter Trigger", "Comment for trigger"}));
    klrfbtest::Execute(c, described->Get(1)->SQL);
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$description") + where), QStringLiteral("second 'one'"));
    klrfbtest::Execute(c, t->GetDropSQL());
    EXPECT_EQ(Value(c, QStringLiteral("select count(*)") + where), QStringLiteral("0"));
}

// A view that two views select from (one of them used by a third), with a trigger and a grant,
// changed through an edited copy: one ALTER VIEW, after which all of them are still there and
// the users see the new source
void ViewChangeKeepsUsersTriggerAndGrant(TKLR_Connection* c, TFBSchema* s) {
    for (const char* sql : {"create table T (ID integer, NAME varchar(20))", "insert into T values (1, 'one')",
                            "insert into T values (2, 'two')", "insert into T values (3, 'three')",
                            "create view \"O'V\" (ID, \"Näme\") as select ID, NAME from T", "create view V1 as select ID from \"O'V\"",
                            "create view V2 as select ID, \"Näme\" from \"O'V\"", "create view V3 as select ID from V1",
                            "create trigger TRG_OV for \"O'V\" before insert as begin end", "grant select on \"O'V\" to user JOE"})
        klrfbtest::Execute(c, QString::fromUtf8(sql));
    auto v = LoadedObject<TFBView>(s, QStringLiteral("O'V"));
    ASSERT_EQ(v->GetColumns()->Count(), 2);
    std::unique_ptr<TFBView> copy(dynamic_cast<TFBView*>(v->Copy()->GetImplementor()));
    ASSERT_NE(copy, nullptr);
    copy->SetViewSource(KStringList(QStringList{"select ID, upper(NAME) from T", "where ID > 1"}));
    copy->SetDescription(QStringLiteral("Jo's view"));
    Supports<IKLR_Describable>(copy->GetColumns()->Get(1))->SetDescription(QStringLiteral("the \"name\""));
    TDDLList* ddl = copy->ExtractDDL({meoModified, meoObjectDescription});
    ASSERT_EQ(klrtest::Titles(ddl), (QStringList{"Alter View", "Comment for view", "Comment for view column"}));
    for (const QString& sql : Statements(ddl)) ASSERT_NO_THROW(klrfbtest::Execute(c, sql)) << sql.toStdString();

    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select count(*) from V3")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select \"Näme\" from V2 order by ID")), (QStringList{"TWO", "THREE"}));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select trim(rdb$view_name) from rdb$view_relations where rdb$relation_name = 'O''V' "
                                                       "order by 1")),
              (QStringList{"V1", "V2"}));
    EXPECT_EQ(Value(c, QStringLiteral("select trim(rdb$relation_name) from rdb$triggers where rdb$trigger_name = 'TRG_OV'")),
              QStringLiteral("O'V"));
    EXPECT_EQ(Value(c, QStringLiteral("select count(*) from rdb$user_privileges where rdb$relation_name = 'O''V' and rdb$user = 'JOE' "
                                      "and rdb$privilege = 'S'")),
              QStringLiteral("1"));
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'O''V'")), QStringLiteral("Jo's view"));
    EXPECT_EQ(Value(c, QString::fromUtf8("select rdb$description from rdb$relation_fields where rdb$relation_name = 'O''V' "
                                         "and rdb$field_name = 'Näme'")),
              QStringLiteral("the \"name\""));
    // The view's own statements run too: drop after its users went
    for (const char* sql : {"drop view V3", "drop view V2", "drop view V1"}) klrfbtest::Execute(c, QString::fromLatin1(sql));
    ASSERT_NO_THROW(klrfbtest::Execute(c, v->GetDropSQL()));
    EXPECT_EQ(Value(c, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'O''V'")), QStringLiteral("0"));
}

}  // namespace

class FBTriggersServer : public fbtest::FBServerSchema {};

TEST_F(FBTriggersServer, EveryTriggerKindIsCreatedReadBackAlteredAndDropped) {
    TKLR_Connection* c = NewDatabase(3);
    TriggerKindsRoundTrip(c, Connect(c));
}

TEST_F(FBTriggersServer, AViewChangedInPlaceKeepsItsUsersTriggerAndGrant) {
    TKLR_Connection* c = NewDatabase(3);
    ViewChangeKeepsUsersTriggerAndGrant(c, Connect(c));
}

// In-process, on a file of the test's own
TEST(FBTriggersEmbedded, TriggerKindsAndAViewChangeOnTheEmbeddedEngine) {
    fbtest::OnEmbeddedDatabase(QStringLiteral("fbtrg_embedded.fdb"), [](TKLR_Connection* c, TFBSchema* s) {
        TriggerKindsRoundTrip(c, s);
        ViewChangeKeepsUsersTriggerAndGrant(c, s);
    });
}
