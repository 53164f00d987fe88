// Firebird triggers and views on the Firebird 3 test server over TCP and on the embedded engine,
// each with database files of the test's own: every multi-action trigger kind created by the
// module's statements and read back, its alteration, activity, description and drop.
#include <gtest/gtest.h>

#include "FBObjectsSupport.h"
#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "uFBTrigger.h"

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

}  // namespace

class FBTriggersServer : public fbtest::FBServerSchema {};

TEST_F(FBTriggersServer, EveryTriggerKindIsCreatedReadBackAlteredAndDropped) {
    TKLR_Connection* c = NewDatabase(3);
    TriggerKindsRoundTrip(c, Connect(c));
}

// In-process, on a file of the test's own
TEST(FBTriggersEmbedded, EveryTriggerKindOnTheEmbeddedEngine) {
    klrfb::VersionTable().UseFile(QString());
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("fbt_embedded.fdb"));
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewEmbeddedDatabase(ctFirebird, file);
    {
        fbtest::SchemaPtr s(new TFBSchema);
        s->SetConnection(c.get());
        ASSERT_EQ(s->Version, klrfb::v3);
        TriggerKindsRoundTrip(c.get(), s.get());
    }
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
}
