// SQL Server triggers: the header clause per version, the stored definition split at its
// header, the statements of creation, alteration (the 6.5 drop-and-create block included),
// enabling and disabling, the refused attributes, search, checks, copies and take-overs, and the
// syntax check on a replayed server.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_DBExceptions.h"
#include "uMSSQLTrigger.h"

using mscols::ItemsOf;
using mscols::MessagesOf;
using mscols::TServer;

namespace {

struct FreeTrigger {
    void operator()(TMSSQLTrigger* t) const { FreeObject(t); }
};
using TriggerPtr = std::unique_ptr<TMSSQLTrigger, FreeTrigger>;

// A trigger as the catalogue reading leaves it: named, on the table, its stored definition
// parsed while loading, marked loaded
TriggerPtr LoadedTrigger(TMSSQLSchema& schema, const QString& definition, TKLR_TriggerFireOperations operations = {tfoInsert},
                         const char* name = "trOrders", const char* relation = "Orders", bool active = true) {
    TriggerPtr t(new TMSSQLTrigger);
    t->SetSchema(&schema);
    t->Loading();
    t->SetName(QString::fromUtf8(name));
    t->SetOwnerName(schema.IsVersion9AndUp() ? schema.GetName() : QStringLiteral("dbo"));
    t->SetRelationName(QString::fromUtf8(relation));
    t->SetFireOperations(operations);
    t->SetActive(active);
    t->SetSource(definition);
    t->Loaded();
    return t;
}

TriggerPtr NewTrigger(TMSSQLSchema& schema, const char* body) {
    TriggerPtr t(dynamic_cast<TMSSQLTrigger*>(schema.CreateSchemaObject(otTrigger)->GetImplementor()));
    t->SetName(QStringLiteral("trNew"));
    t->SetRelationName(QStringLiteral("Orders"));
    t->SetSource(QString::fromUtf8(body));
    return t;
}

const QString kTrigDefinition = QStringLiteral("CREATE TRIGGER trOrders ON Orders FOR INSERT AS\r\nUPDATE Totals SET N = N + 1");

}  // namespace

// The timing word by version, the operations in their fixed order
TEST(MSSQLTriggers, HeaderClausePerVersion) {
    const struct {
        const char* server;
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        const char* clause;
    } cases[] = {
        {"ms65.replay", {tftAfter}, {tfoInsert}, "FOR INSERT"},
        {"ms70.replay", {tftAfter}, {tfoUpdate, tfoDelete}, "FOR UPDATE, DELETE"},
        {"ms2000.replay", {tftAfter}, {tfoDelete, tfoInsert, tfoUpdate}, "AFTER INSERT, UPDATE, DELETE"},
        {"ms2005.replay", {tftAfter}, {tfoDelete}, "AFTER DELETE"},
        {"ms2000.replay", {tftInsteadOf}, {tfoUpdate}, "INSTEAD OF UPDATE"},
        {"ms2000.replay", {}, {tfoInsert}, "INSERT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clause);
        TServer server(c.server, "routines.replay");
        auto schema = server.NewSchema();
        TriggerPtr t = LoadedTrigger(*schema, kTrigDefinition);
        t->SetFireTiming(c.timing);
        t->SetFireOperations(c.operations);
        EXPECT_EQ(t->HeaderClause(), QString::fromLatin1(c.clause));
    }
}

// The stored definition while loading: the comment before CREATE TRIGGER, NOT FOR REPLICATION
// after the table's name, the body after the header's AS (one inside a comment or after
// EXECUTE is not the header's end)
TEST(MSSQLTriggers, StoredDefinitionSplitAtItsHeader) {
    const struct {
        const char* text;
        const char* comment;
        bool notForReplication;
        const char* body;
    } cases[] = {
        {"/* keeps AS the totals */\r\nCREATE TRIGGER trOrders ON Orders FOR INSERT NOT FOR REPLICATION AS\r\n\r\n  UPDATE Totals SET N = N + 1  \r\n",
         "/* keeps AS the totals */", true, "  UPDATE Totals SET N = N + 1"},
        // what follows AS on its line stays as it stands
        {"CREATE TRIGGER trOrders ON Orders FOR INSERT AS UPDATE Totals SET N = 1", "", false, " UPDATE Totals SET N = 1"},
        // no AS token: the text stays whole
        {"UPDATE Totals SET N = 1", "", false, "UPDATE Totals SET N = 1"},
        // 2005: the header's EXECUTE AS clause is no end of the header
        {"CREATE TRIGGER trOrders ON Orders WITH EXECUTE AS CALLER AFTER INSERT AS\r\nUPDATE Totals SET N = 1", "", false,
         "UPDATE Totals SET N = 1"},
        // the words in the body are not the header's: the next ALTER would add the clause
        {"CREATE TRIGGER trOrders ON Orders FOR INSERT AS\r\nSELECT 'NOT FOR REPLICATION' AS x", "", false, "SELECT 'NOT FOR REPLICATION' AS x"},
    };
    TServer server("ms2005.replay", "routines.replay");
    auto schema = server.NewSchema(QStringLiteral("sales"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TriggerPtr t = LoadedTrigger(*schema, QString::fromUtf8(c.text));
        EXPECT_EQ(t->GetScriptComment(), QString::fromUtf8(c.comment));
        EXPECT_EQ(t->GetNotForReplication(), c.notForReplication);
        EXPECT_EQ(t->GetSource(), QString::fromUtf8(c.body));
    }
}

// The statements of a trigger as created and altered, per version, with and without meoScript
TEST(MSSQLTriggers, CreateAndAlterStatements) {
    const QString body = QStringLiteral("UPDATE Totals SET N = N + 1");
    const struct {
        const char* server;
        const char* schema;
        TMetadataExtractOptions options;
        bool active;
        QStringList items;
    } cases[] = {
        {"ms2000.replay", nullptr, {}, true,
         {QStringLiteral("Create Trigger: CREATE TRIGGER dbo.trOrders ON Orders\r\nAFTER INSERT AS \r\n") + body}},
        {"ms2000.replay", nullptr, {meoScript}, false,
         {QStringLiteral("Create Trigger: CREATE TRIGGER dbo.trOrders ON Orders\r\nAFTER INSERT AS \r\n") + body + QStringLiteral("\r\nGO\r\n"),
          QStringLiteral("Alter Trigger: ALTER TABLE Orders DISABLE TRIGGER trOrders\r\nGO\r\n")}},
        {"ms70.replay", nullptr, {meoModified}, true,
         {QStringLiteral("Alter Trigger: ALTER TRIGGER dbo.trOrders ON Orders\r\nFOR INSERT AS \r\n") + body}},
        // loaded inactive: no change of the flag, no DISABLE
        {"ms2000.replay", nullptr, {meoModified, meoScript}, false,
         {QStringLiteral("Alter Trigger: ALTER TRIGGER dbo.trOrders ON Orders\r\nAFTER INSERT AS \r\n") + body + QStringLiteral("\r\nGO\r\n")}},
        // 6.5 has no ALTER TRIGGER: one item drops and creates
        {"ms65.replay", nullptr, {meoModified, meoScript}, true,
         {QStringLiteral("Alter Trigger: IF OBJECT_ID('dbo.trOrders') IS NOT NULL \r\nBEGIN \r\n  DROP TRIGGER dbo.trOrders\r\nEND \r\nGO\r\n"
                         "CREATE TRIGGER dbo.trOrders ON Orders\r\nFOR INSERT AS \r\n") +
          body + QStringLiteral("\r\nGO\r\n")}},
        // 2005: the table in the trigger's schema, so that the server finds it outside the
        // caller's default schema
        {"ms2005.replay", "sales", {}, false,
         {QStringLiteral("Create Trigger: CREATE TRIGGER sales.trOrders ON sales.Orders\r\nAFTER INSERT AS \r\n") + body,
          QStringLiteral("Alter Trigger: ALTER TABLE sales.Orders DISABLE TRIGGER trOrders")}},
        {"ms2005.replay", "sales", {meoModified}, true,
         {QStringLiteral("Alter Trigger: ALTER TRIGGER sales.trOrders ON sales.Orders\r\nAFTER INSERT AS \r\n") + body}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + (c.options.Contains(meoModified) ? " alter" : " create"));
        TServer server(c.server, "routines.replay");
        auto schema = server.NewSchema(c.schema ? QString::fromLatin1(c.schema) : QString());
        TriggerPtr t = LoadedTrigger(*schema, kTrigDefinition, {tfoInsert}, "trOrders", "Orders", c.active);
        EXPECT_EQ(ItemsOf(t->ExtractDDL(c.options)), c.items);
    }
}

// Names in the 6.5 block's string literal have their quotes doubled
TEST(MSSQLTriggers, SixFiveBlockDoublesQuotesInItsLiteral) {
    TServer server("ms65.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = LoadedTrigger(*schema, kTrigDefinition, {tfoInsert}, "O'Trig");
    EXPECT_TRUE(ItemsOf(t->ExtractDDL({meoModified}))[0].startsWith(
        QStringLiteral("Alter Trigger: IF OBJECT_ID('dbo.\"O''Trig\"') IS NOT NULL \r\nBEGIN \r\n  DROP TRIGGER dbo.\"O'Trig\"\r\nEND ")));
}

// The active flag as loaded decides the enable or disable statement
TEST(MSSQLTriggers, EnableAndDisableFollowTheLoadedFlag) {
    TServer server("ms70.replay", "routines.replay");
    auto schema = server.NewSchema();
    // never loaded: an active trigger is enabled after its creation
    TriggerPtr fresh = NewTrigger(*schema, "SELECT 1");
    QStringList items = ItemsOf(fresh->ExtractDDL({}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1], QStringLiteral("Alter Trigger: ALTER TABLE Orders ENABLE TRIGGER trNew"));
    // copied while active: the creation alone
    TriggerPtr loaded = LoadedTrigger(*schema, kTrigDefinition);
    TriggerPtr copy(dynamic_cast<TMSSQLTrigger*>(loaded->Copy()->GetImplementor()));
    EXPECT_EQ(ItemsOf(copy->ExtractDDL({})).size(), 1);
    // switched off on the copy: the alteration and the DISABLE
    copy->SetActive(false);
    items = ItemsOf(copy->ExtractDDL({meoModified}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1], QStringLiteral("Alter Trigger: ALTER TABLE Orders DISABLE TRIGGER trOrders"));
    EXPECT_EQ(copy->GetDeactivateSQL(), QStringLiteral("ALTER TABLE Orders DISABLE TRIGGER trOrders"));
    EXPECT_EQ(copy->GetActivateSQL(), QStringLiteral("ALTER TABLE Orders ENABLE TRIGGER trOrders"));
    // marked for deletion: the drop alone
    copy->MarkDelete();
    EXPECT_EQ(ItemsOf(copy->ExtractDDL({meoScript})), QStringList{QStringLiteral("Drop Trigger: DROP TRIGGER dbo.trOrders\r\nGO\r\n")});
}

// A new trigger's description follows its creation as a new property
TEST(MSSQLTriggers, DescriptionItem) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = NewTrigger(*schema, "SELECT 1");
    t->SetDescription(QStringLiteral("Counts"));
    const QStringList items = ItemsOf(t->ExtractDDL({meoObjectDescription}));
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[2].startsWith(QStringLiteral("Comment for trigger: EXECUTE sp_addextendedproperty 'MS_Description', N'Counts'"))) << items[2].toStdString();
    t->MarkDelete();
    EXPECT_EQ(ItemsOf(t->ExtractDDL({meoObjectDescription})).size(), 1);
}

// The create text is the first statement of ExtractDDL, as for the routines
TEST(MSSQLTriggers, CreateSQLIsTheFirstStatement) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = LoadedTrigger(*schema, kTrigDefinition, {tfoInsert}, "trOrders", "Orders", false);
    EXPECT_EQ(t->GetCreateSQL(), QStringLiteral("CREATE TRIGGER dbo.trOrders ON Orders\r\nAFTER INSERT AS \r\nUPDATE Totals SET N = N + 1"));
}

TEST(MSSQLTriggers, ScriptCommentIsABlockComment) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = LoadedTrigger(*schema, kTrigDefinition);
    t->SetScriptComment(QStringLiteral("  totals  "));
    EXPECT_EQ(t->GetScriptComment(), QStringLiteral("/*\r\n  totals\r\n*/"));
    EXPECT_TRUE(t->IsChanged());
    t->SetScriptComment(QStringLiteral("/* kept */"));
    EXPECT_EQ(t->GetScriptComment(), QStringLiteral("/* kept */"));
    EXPECT_TRUE(ItemsOf(t->ExtractDDL({meoModified}))[0].startsWith(QStringLiteral("Alter Trigger: /* kept */\r\nALTER TRIGGER")));
}

// What the server's triggers do not have is refused with its name; empty values pass
TEST(MSSQLTriggers, RefusedAttributes) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = LoadedTrigger(*schema, kTrigDefinition);
    KStringList columns;
    columns.Add(QStringLiteral("ID"));
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"When Condition", [&] { t->SetWhenCondition(QStringLiteral("x = 1")); }},
        {"Old Ref", [&] { t->SetRefOldAs(QStringLiteral("o")); }},
        {"New Ref", [&] { t->SetRefNewAs(QStringLiteral("n")); }},
        {"For Update Of Columns", [&] { t->SetForUpdateOfColumns(columns); }},
        {"Fire Type to anything other than per \"statement\"", [&] { t->SetFireType(tftRow); }},
    };
    for (const auto& [attribute, call] : refused) {
        SCOPED_TRACE(attribute);
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const EAttributeCannotBeModified& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(attribute))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("trOrders")));
        }
    }
    t->SetWhenCondition(QString());
    t->SetForUpdateOfColumns(KStringList());
    t->SetFireType(tftStatement);
    EXPECT_EQ(t->GetFireType(), tftStatement);
    EXPECT_FALSE(t->IsChanged());
}

TEST(MSSQLTriggers, SearchFindsBodyLinesAtTheirCreateLine) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = LoadedTrigger(*schema, QStringLiteral("CREATE TRIGGER trOrders ON Orders FOR INSERT AS\r\nSET NOCOUNT ON\r\nupdate totals set n = 1"));
    TSearchResults* hits = t->Search(QStringLiteral("TOTALS"), {});
    ASSERT_EQ(hits->Count(), 1);
    EXPECT_EQ(hits->Get(0)->Position, 4);
    EXPECT_EQ(hits->Get(0)->Text, QStringLiteral("update totals set n = 1"));
    EXPECT_EQ(t->Search(QStringLiteral("TOTALS"), {foCaseSensitive})->Count(), 0);
    EXPECT_EQ(t->Search(QStringLiteral("trOrders"), {foCaseSensitive})->Get(0)->ResultType, srName);
    EXPECT_EQ(t->Search(QStringLiteral("Orders"), {foPartialMatch, foNoName})->Count(), 0);
}

TEST(MSSQLTriggers, SaveMessagesAndExtendedText) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = NewTrigger(*schema, "  ");
    t->SetFireOperations({});
    t->SetFireTiming({});
    EXPECT_EQ(MessagesOf(t->SaveMessages()),
              (QStringList{QStringLiteral("E|No trigger operation(s) selected."), QStringLiteral("E|No trigger fire-timing selected."),
                           QStringLiteral("E|No trigger source specified.")}));
    t->SetFireTiming({tftInsteadOf});
    t->SetFireOperations({tfoDelete, tfoInsert});
    EXPECT_EQ(t->GetExtendedText(), QStringLiteral("Instead Of Insert/Delete"));
    t->SetFireTiming({tftAfter});
    EXPECT_EQ(t->GetExtendedText(), QStringLiteral("After Insert/Delete"));
}

// The stored trigger takes the edited copy's values; its loaded active flag stays as it was
TEST(MSSQLTriggers, TakesOverTheChangedCopy) {
    TServer server("ms70.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = LoadedTrigger(*schema, QStringLiteral("/* note */ CREATE TRIGGER trOrders ON Orders FOR INSERT AS\r\nSELECT 1"));
    TriggerPtr copy(dynamic_cast<TMSSQLTrigger*>(t->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetScriptComment(), QStringLiteral("/* note */"));
    EXPECT_EQ(copy->GetSource(), QStringLiteral("SELECT 1"));
    copy->SetSource(QStringLiteral("SELECT 2"));
    copy->SetFireOperations({tfoUpdate});
    copy->SetNotForReplication(true);
    copy->SetActive(false);
    t->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(t->GetSource(), QStringLiteral("SELECT 2"));
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations{tfoUpdate});
    EXPECT_TRUE(t->GetNotForReplication());
    EXPECT_FALSE(t->GetActive());
    EXPECT_TRUE(t->LoadedActive());
    EXPECT_EQ(ItemsOf(t->ExtractDDL({meoModified})),
              (QStringList{QStringLiteral("Alter Trigger: /* note */\r\nALTER TRIGGER dbo.trOrders ON Orders\r\nFOR UPDATE NOT FOR REPLICATION AS \r\nSELECT 2"),
                           QStringLiteral("Alter Trigger: ALTER TABLE Orders DISABLE TRIGGER trOrders")}));
}

// The checker sends the CREATE TRIGGER text; the server's errors come back at their lines
TEST(MSSQLTriggers, SyntaxCheckOnTheServer) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    TriggerPtr t = NewTrigger(*schema, "UPDATE Totals SET N = N +");
    IPtr<TTriggerSyntaxChecker> checker(new TTriggerSyntaxChecker(t.get()));
    checker->PerformSyntaxCheck();
    ASSERT_EQ(checker->GetMessageCount(), 1);
    EXPECT_EQ(checker->GetMessage(0), QStringLiteral("Incorrect syntax near '+'."));
    EXPECT_EQ(checker->GetSourceInfo(0)->Line, 2);
    EXPECT_EQ(server.replay->Performed(),
              QStringList{QStringLiteral("SYNTAXCHECK: CREATE TRIGGER dbo.trNew ON Orders AFTER INSERT AS UPDATE Totals SET N = N +")});
}
