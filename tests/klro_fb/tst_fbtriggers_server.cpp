// Firebird triggers and views on the Firebird 3 test server over TCP and on the embedded engine,
// each with database files of the test's own: every multi-action trigger kind created by the
// module's statements and read back, its alteration, activity, description and drop; a view with
// users, a trigger and a grant changed by the module's Firebird 3 statement; a table's column
// specials created by its script and linked when it is saved.
#include <gtest/gtest.h>

#include "../klro_ib/IBTablesSupport.h"
#include "FBObjectsSupport.h"
#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "uFBTable.h"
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

// A new table whose column "Item Name" has all four specials: its script runs, the objects carry
// names without quote characters, the triggers fill the column, and the save links them
void SpecialsOfANewTable(TKLR_Connection* c, TFBSchema* s) {
    ibtables::TemplateSettings settings;
    s->GetIndices();
    s->GetTriggers();
    s->GetSequences();
    auto* t = new TFBTable;
    t->SetSchema(s);
    t->New();
    t->SetName(QStringLiteral("Order Lines"));
    s->AddSchemaObject(static_cast<IKLR_SchemaObject*>(t));
    auto* f = new TFBField;
    f->New();
    f->SetName(QStringLiteral("Item Name"));
    f->SetDatatype(dtVarChar);
    f->SetLength(QStringLiteral("20"));
    f->SetFieldSpecials({fsAutoInc, fsAscIndex, fsDescIndex, fsUpperField});
    f->SetRelation(t);
    t->AddColumn(f);
    TDDLList* list = t->ExtractDDL({meoScript});
    ASSERT_EQ(list->Count(), 7);
    for (int i = 0; i < list->Count(); ++i) {
        QString sql = list->Get(i)->SQL;
        if (sql.startsWith(cSetTerm)) {
            // What the script runner does: the set-term lines and the terminator go
            sql = sql.mid(cSetTerm.size());
            sql.chop(cResetTerm.size());
            sql = sql.trimmed();
            sql.chop(cTerm.size());
        }
        sql = sql.trimmed();
        if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
        ASSERT_NO_THROW(klrfbtest::Execute(c, sql)) << sql.toStdString();
    }
    klrfbtest::Execute(c, QStringLiteral("insert into \"Order Lines\" (\"Item Name\") values ('abc')"));
    klrfbtest::Execute(c, QStringLiteral("insert into \"Order Lines\" (\"Item Name\") values (null)"));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select \"Item Name\" from \"Order Lines\" order by 1")), (QStringList{"1", "ABC"}));
    // The catalogue holds the names as the templates make them, without quote characters
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select trim(rdb$generator_name) from rdb$generators where rdb$system_flag = 0")),
              QStringList{QStringLiteral("Order Lines_GEN")});
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where rdb$relation_name = "
                                                       "'Order Lines' order by 1")),
              (QStringList{"Order Lines_ID", "Order Lines_Item Name1", "Order Lines_Item Name2"}));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select trim(rdb$index_name) || ':' || coalesce(rdb$index_type, 0) from rdb$indices "
                                                       "where rdb$relation_name = 'Order Lines' order by 1")),
              (QStringList{"Order Lines_Item Name_A:0", "Order Lines_Item Name_D:1"}));

    // Saved: the objects become the schema's and the table's, the specials end; a copy edited
    // with the same specials links them again instead of adding new ones
    t->Loaded();
    EXPECT_FALSE(f->GetHasFieldSpecials());
    EXPECT_EQ(s->GetIndices()->Count(), 2);
    EXPECT_EQ(s->GetTriggers()->Count(), 3);
    EXPECT_EQ(s->GetSequences()->Count(), 1);
    EXPECT_EQ(t->GetTriggers()->Count(), 3);
    std::unique_ptr<TFBTable> copy(dynamic_cast<TFBTable*>(t->Copy()->GetImplementor()));
    ASSERT_NE(copy, nullptr);
    Supports<IKLR_FieldSpecials>(copy->GetColumns()->Get(0))->SetFieldSpecials({fsAutoInc, fsUpperField});
    t->DoFieldSpecialsSync(copy.get());
    EXPECT_EQ(s->GetTriggers()->Count(), 3);
    EXPECT_EQ(s->GetSequences()->Count(), 1);
    EXPECT_EQ(t->GetTriggers()->Count(), 3);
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

TEST_F(FBTriggersServer, TheColumnSpecialsOfANewTableRunAndAreLinked) {
    TKLR_Connection* c = NewDatabase(3);
    SpecialsOfANewTable(c, Connect(c));
}

// In-process, on a file of the test's own
TEST(FBTriggersEmbedded, TriggersViewsAndSpecialsOnTheEmbeddedEngine) {
    fbtest::OnEmbeddedDatabase(QStringLiteral("fbtrg_embedded.fdb"), [](TKLR_Connection* c, TFBSchema* s) {
        TriggerKindsRoundTrip(c, s);
        ViewChangeKeepsUsersTriggerAndGrant(c, s);
        SpecialsOfANewTable(c, s);
    });
}
