// SQL Server default and rule objects: the header cut of their stored text, their statements
// (the rule's re-creation through its temporary name exactly), the checks, copies; the
// readers per version with the narrowed loads and the name lists.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_InterfaceList.h"
#include "uMSSQLDefaultRule.h"

using mscols::ItemsOf;
using mscols::MessagesOf;
using mscols::TServer;

namespace {

// Lets a unique_ptr release these objects through FreeObject in place of a plain delete.
template <class T>
struct FreeTextObject {
    void operator()(T* o) const { FreeObject(o); }
};
template <class T>
using TextObjectPtr = std::unique_ptr<T, FreeTextObject<T>>;

// A new object of the schema's factory with its name, owner and text
template <class T>
TextObjectPtr<T> NewTextObject(TMSSQLSchema& schema, TKLR_ObjectType type, const char* owner, const char* name, const char* text) {
    // T and type must name the same kind of object: the cast gives null for another class, and the
    // setters below need the object. The caller owns the result through the smart pointer.
    TextObjectPtr<T> o(dynamic_cast<T*>(schema.CreateSchemaObject(type)->GetImplementor()));
    // Without an owner the object keeps the one the schema gave it: dbo in the tests on 2000,
    // sales for the schema sales on 2005.
    if (owner) o->SetOwnerName(QString::fromUtf8(owner));
    o->SetName(QString::fromUtf8(name));
    // The choice has to be made at compile time, because a plain if would require both setters in
    // both classes. The object is not in its loading state here, so the text is stored as given,
    // even with a CREATE header.
    if constexpr (std::is_same_v<T, TMSSQLDefault>) o->SetDefaultValue(QString::fromUtf8(text));
    else o->SetRuleSource(QString::fromUtf8(text));
    return o;
}

template <class T>
T* ListedTextObject(TKLR_InterfaceList* list, const char* name) {
    // Null means that the list has no object of this name or that it is of another class. The
    // object stays with the list and must not be freed by the test.
    IKLR_BaseInterface* o = list->ByName(QString::fromLatin1(name), QString(), false);
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

// The statement for which the 2005 test registers its own rows, so it has to agree with the one
// the reader sends for the schema sales. The condition on parent_object_id leaves out the default
// constraints of columns, which share the type 'D' but belong to a table.
const char* const kDefaults2005 =
    "select o.name, o.object_id as id, schema_name(o.schema_id) as owner_name, source.definition as default_value from sys.objects o join "
    "sys.sql_modules source on (source.object_id = o.object_id) where o.type = 'D' and parent_object_id = 0 and schema_name(o.schema_id) = "
    "'sales' order by o.name";

}  // namespace

TEST(MSSQLDefaultsRules, TheHeaderIsCutAtTheAsAfterTheName) {
    // The search for AS begins behind the object's name, which is why the name is passed along
    // with the text. In "CREATE RULE r_has AS @x like 'has%'" a search from the start could stop
    // inside r_has. Keywords are found in any case, and the name also when it stands in brackets
    // behind an owner.
    const struct {
        const char* name;
        const char* stored;
        const char* text;
    } cases[] = {
        {"d_zero", "CREATE DEFAULT d_zero AS 0", "0"},
        {"r_pos", "CREATE RULE r_pos AS @v > 0", "@v > 0"},
        // blank lines before it, the end kept as it was
        {"d_zero", "\r\n\r\n  CREATE DEFAULT d_zero AS 0\r\n", "0\r\n"},
        // the name ends in "as": its own AS is the one after the name
        {"r_has", "CREATE RULE r_has AS @x like 'has%'", "@x like 'has%'"},
        {"r_has", "create rule [dbo].[r_has] as @x > 1", "@x > 1"},
        // only the one character after AS goes
        {"r_pos", "CREATE RULE r_pos AS\r\n@v > 0", "\n@v > 0"},
        // no CREATE, or no AS after the name: whole
        {"d_one", "1", "1"},
        {"d_one", "CREATE DEFAULT d_one", "CREATE DEFAULT d_one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TMSSQLTextObject::WithoutHeader(QString::fromUtf8(c.stored), QString::fromUtf8(c.name)), QString::fromUtf8(c.text));
    }
    // the cut is the loading's only: an edited text stays as it is typed
    TServer server("ms2000.replay", "defaults_rules.replay");
    auto schema = server.NewSchema();
    // The text goes in outside of loading, so the complete CREATE DEFAULT statement is kept as the
    // value.
    auto d = NewTextObject<TMSSQLDefault>(*schema, otDefault, nullptr, "d_zero", "CREATE DEFAULT d_zero AS 0");
    EXPECT_EQ(d->GetDefaultValue(), QStringLiteral("CREATE DEFAULT d_zero AS 0"));
    // The same kind of text set between Loading and Loaded loses its header, and "1" is left. A
    // reader must therefore set the text before it calls Loaded.
    d->Loading();
    d->SetDefaultValue(QStringLiteral("CREATE DEFAULT d_zero AS 1"));
    d->Loaded();
    EXPECT_EQ(d->GetDefaultValue(), QStringLiteral("1"));
}

TEST(MSSQLDefaultsRules, StatementsWithAndWithoutScript) {
    TServer server("ms2000.replay", "defaults_rules.replay");
    auto schema = server.NewSchema();
    auto d = NewTextObject<TMSSQLDefault>(*schema, otDefault, "sales", "d zero", "0");
    // The owner and the name are delimited separately: sales needs no quotes, while the blank in
    // "d zero" does.
    EXPECT_EQ(d->GetCreateSQL(), QStringLiteral("CREATE DEFAULT sales.\"d zero\" AS 0"));
    EXPECT_EQ(d->GetDropSQL(), QStringLiteral("DROP DEFAULT sales.\"d zero\""));
    EXPECT_TRUE(d->GetCanDrop());
    EXPECT_EQ(ItemsOf(d->ExtractDDL({})), QStringList{QStringLiteral("Create Default: CREATE DEFAULT sales.\"d zero\" AS 0")});
    // A default is modified by dropping and creating it, in this order, since the name has to be
    // free for the create. The GO after the drop puts the create into a batch of its own.
    EXPECT_EQ(ItemsOf(d->ExtractDDL({meoModified, meoScript})),
              (QStringList{QStringLiteral("Drop Default: DROP DEFAULT sales.\"d zero\"\r\nGO\r\n"),
                           QStringLiteral("Create Default: CREATE DEFAULT sales.\"d zero\" AS 0\r\nGO\r\n")}));
    auto r = NewTextObject<TMSSQLRule>(*schema, otRule, nullptr, "r_pos", "@v > 0");
    EXPECT_EQ(r->GetOwnerName(), QStringLiteral("dbo"));
    EXPECT_EQ(r->GetDropSQL(), QStringLiteral("DROP RULE dbo.r_pos"));
    EXPECT_EQ(ItemsOf(r->ExtractDDL({meoScript})), QStringList{QStringLiteral("Create Rule: CREATE RULE dbo.r_pos AS @v > 0\r\nGO\r\n")});
    // A rule is not dropped first. It is renamed out of the way, the new one is created under the
    // old name, and the last statement looks whether that worked: if the rule exists, the renamed
    // one is dropped, otherwise it gets its name back. A create that fails on the server thus
    // leaves the old rule in place.
    EXPECT_EQ(ItemsOf(r->ExtractDDL({meoModified})),
              (QStringList{QStringLiteral("Rename Rule: EXEC sp_rename 'dbo.r_pos', 'KLR$TEMP_RULE_NAME', OBJECT"),
                           QStringLiteral("Create Rule: CREATE RULE dbo.r_pos AS @v > 0"),
                           QStringLiteral("Rename Rule: IF OBJECT_ID('dbo.r_pos') IS NOT NULL \r\n  DROP RULE dbo.KLR$TEMP_RULE_NAME\r\nELSE\r\n"
                                          "  EXEC sp_rename 'dbo.KLR$TEMP_RULE_NAME', 'r_pos', OBJECT")}));
}

// The temporary name in the rule's own owner (the drop and the way back reach it outside the
// caller's default schema), the plain name as sp_rename's new name, the literals doubled
TEST(MSSQLDefaultsRules, AnAlteredRuleOfTheOwnerSalesIsReCreatedInItsOwner) {
    // The owner sales comes from two sources: in the first case it is set on the object, in the
    // others the schema hands it down. The name "it's" shows the quoting: inside a literal the
    // apostrophe is doubled, in the CREATE RULE statement it stays single. The new name goes to
    // sp_rename without double quotes, which would otherwise become part of the name.
    const struct {
        const char* server;
        const char* schemaName;
        const char* owner;
        const char* name;
        const char* statements[3];
    } cases[] = {
        {"ms2000.replay", nullptr, "sales", "r1",
         {"Rename Rule: EXEC sp_rename 'sales.r1', 'KLR$TEMP_RULE_NAME', OBJECT\r\nGO\r\n", "Create Rule: CREATE RULE sales.r1 AS @v > 1\r\nGO\r\n",
          "Rename Rule: IF OBJECT_ID('sales.r1') IS NOT NULL \r\n  DROP RULE sales.KLR$TEMP_RULE_NAME\r\nELSE\r\n"
          "  EXEC sp_rename 'sales.KLR$TEMP_RULE_NAME', 'r1', OBJECT\r\nGO\r\n"}},
        {"ms2005.replay", "sales", nullptr, "r1",
         {"Rename Rule: EXEC sp_rename 'sales.r1', 'KLR$TEMP_RULE_NAME', OBJECT\r\nGO\r\n", "Create Rule: CREATE RULE sales.r1 AS @v > 1\r\nGO\r\n",
          "Rename Rule: IF OBJECT_ID('sales.r1') IS NOT NULL \r\n  DROP RULE sales.KLR$TEMP_RULE_NAME\r\nELSE\r\n"
          "  EXEC sp_rename 'sales.KLR$TEMP_RULE_NAME', 'r1', OBJECT\r\nGO\r\n"}},
        {"ms2005.replay", "sales", nullptr, "it's",
         {"Rename Rule: EXEC sp_rename 'sales.\"it''s\"', 'KLR$TEMP_RULE_NAME', OBJECT\r\nGO\r\n",
          "Create Rule: CREATE RULE sales.\"it's\" AS @v > 1\r\nGO\r\n",
          "Rename Rule: IF OBJECT_ID('sales.\"it''s\"') IS NOT NULL \r\n  DROP RULE sales.KLR$TEMP_RULE_NAME\r\nELSE\r\n"
          "  EXEC sp_rename 'sales.KLR$TEMP_RULE_NAME', 'it''s', OBJECT\r\nGO\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.name);
        TServer server(c.server, "defaults_rules.replay");
        // A case without a schema name passes an empty string, and the owner then has to come from
        // the object itself.
        auto schema = server.NewSchema(c.schemaName ? QString::fromLatin1(c.schemaName) : QString());
        auto r = NewTextObject<TMSSQLRule>(*schema, otRule, c.owner, c.name, "@v > 1");
        EXPECT_EQ(r->GetOwnerName(), QStringLiteral("sales"));
        // The whole list is compared, because the three statements work only in this order.
        EXPECT_EQ(ItemsOf(r->ExtractDDL({meoModified, meoScript})),
                  (QStringList{QString::fromUtf8(c.statements[0]), QString::fromUtf8(c.statements[1]), QString::fromUtf8(c.statements[2])}));
    }
}

TEST(MSSQLDefaultsRules, ChecksCopiesAndTakingBack) {
    TServer server("ms2000.replay", "defaults_rules.replay");
    auto schema = server.NewSchema();
    auto d = NewTextObject<TMSSQLDefault>(*schema, otDefault, nullptr, "d_none", "");
    EXPECT_EQ(MessagesOf(d->SaveMessages()), QStringList{QStringLiteral("E|No default value entered.")});
    // SELECT is a reserved word, so the name raises messages of its own in addition to the one
    // about the empty text.
    auto r = NewTextObject<TMSSQLRule>(*schema, otRule, nullptr, "select", "");
    // the name checks first
    const QStringList messages = MessagesOf(r->SaveMessages());
    // The number of name messages is left open. What counts is that there is at least one, and
    // that the text message comes last.
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("E|No rule text entered."));
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("E|")));
    r->SetRuleSource(QStringLiteral("@v > 0"));
    // The text removes exactly its own message, and those about the name remain.
    EXPECT_EQ(MessagesOf(r->SaveMessages()).size(), messages.size() - 1);

    // a listed rule: the same text again changes nothing; the copy carries the text
    TMSSQLRule* listed = ListedTextObject<TMSSQLRule>(schema->GetRules(), "r_long");
    ASSERT_NE(listed, nullptr);
    ASSERT_TRUE(listed->IsClean());
    // The setter compares before it marks a change, so writing back the value just read leaves the
    // rule clean.
    listed->SetRuleSource(listed->GetRuleSource());
    EXPECT_TRUE(listed->IsClean());
    // The copy is a separate object that the test owns, whereas the listed rule belongs to the
    // schema's list.
    TextObjectPtr<TMSSQLRule> copy(dynamic_cast<TMSSQLRule*>(listed->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetRuleSource(), QStringLiteral("@v in (1, 2, 3, 4)"));
    EXPECT_TRUE(copy->IsClean());
    // An edit that looks like a complete statement is kept whole. It also has to pass the
    // take-over below without losing its header.
    copy->SetRuleSource(QStringLiteral("CREATE RULE x AS @v > 9"));
    EXPECT_TRUE(copy->IsChanged());
    // The text moves into the listed rule, but the rule keeps its identity: the ID is still the
    // one it was loaded with. The copy is not consumed and is freed by its pointer.
    listed->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(listed->GetRuleSource(), QStringLiteral("CREATE RULE x AS @v > 9"));
    EXPECT_EQ(listed->GetID(), 1011);
}

TEST(MSSQLDefaultsRules, TheReadersPerVersion) {
    {
        SCOPED_TRACE("6.5");
        TServer server("ms65.replay", "defaults_rules.replay");
        auto schema = server.NewSchema();
        TMSSQLDefault* zero = ListedTextObject<TMSSQLDefault>(schema->GetDefaults(), "d_zero");
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(zero->GetDefaultValue(), QStringLiteral("0"));
        EXPECT_EQ(zero->GetID(), 11);
        EXPECT_EQ(zero->GetQualifiedName(), QStringLiteral("dbo.d_zero"));
        EXPECT_TRUE(zero->IsClean());
        TKLR_InterfaceList* rules = schema->GetRules();
        ASSERT_EQ(rules->Count(), 2);
        // The rule name ends in "as", so this also checks that the reader passes the name on to
        // the header cut.
        EXPECT_EQ(ListedTextObject<TMSSQLRule>(rules, "r_has")->GetRuleSource(), QStringLiteral("@x like 'has%'"));
        EXPECT_EQ(ListedTextObject<TMSSQLRule>(rules, "r_pos")->GetRuleSource(), QStringLiteral("@v > 0"));
        KStringList names;
        schema->GetObjectNames(otRule, names);
        // The names come with their owner, in the form that LoadSchemaObject takes in the later
        // blocks.
        EXPECT_EQ(names.Lines(), (QStringList{QStringLiteral("dbo.r_has"), QStringLiteral("dbo.r_pos")}));
    }
    {
        SCOPED_TRACE("2000: a text over two rows, the narrowed load");
        TServer server("ms2000.replay", "defaults_rules.replay");
        auto schema = server.NewSchema();
        TKLR_InterfaceList* defaults = schema->GetDefaults();
        ASSERT_EQ(defaults->Count(), 2);
        TMSSQLDefault* today = ListedTextObject<TMSSQLDefault>(defaults, "d_today");
        EXPECT_EQ(today->GetDefaultValue(), QStringLiteral("getdate()"));
        EXPECT_EQ(today->GetOwnerName(), QStringLiteral("sales"));
        TKLR_InterfaceList* rules = schema->GetRules();
        ASSERT_EQ(rules->Count(), 1);
        EXPECT_EQ(ListedTextObject<TMSSQLRule>(rules, "r_long")->GetRuleSource(), QStringLiteral("@v in (1, 2, 3, 4)"));
        // The full lists have been read by now. Clearing the log makes the count below refer to
        // the narrowed load alone.
        server.replay->ClearLog();
        schema->LoadSchemaObject(QStringLiteral("dbo.d_new"), otDefault);
        ASSERT_EQ(server.replay->Statements().size(), 1);
        // The narrowed statement keeps the filter on parent_obj and adds the qualified name. The
        // order by colid must stay at the end, because a long text is spread over several rows and
        // has to be joined in sequence.
        EXPECT_TRUE(klrreplay::KReplay::Normalized(server.replay->Statements()[0])
                        .endsWith(QStringLiteral("where o.type = 'D' and o.parent_obj = 0 AND (user_name(o.uid) + '.' + o.name) = 'dbo.d_new' order by c.colid")));
        // The object is added to the list that was already handed out, so the pointer taken before
        // the load sees three entries without a new call.
        ASSERT_EQ(defaults->Count(), 3);
        EXPECT_EQ(ListedTextObject<TMSSQLDefault>(defaults, "d_new")->GetDefaultValue(), QStringLiteral("'n/a'"));
        // a row of a listed default is left alone
        schema->LoadSchemaObject(QStringLiteral("dbo.d_zero"), otDefault);
        EXPECT_EQ(defaults->Count(), 3);
        EXPECT_EQ(ListedTextObject<TMSSQLDefault>(defaults, "d_zero")->GetDefaultValue(), QStringLiteral("0"));
        KStringList names;
        schema->GetObjectNames(otDefault, names);
        // The default d_new is in the list by now but not among the names, so the names are not
        // taken from the loaded list.
        EXPECT_EQ(names.Lines(), (QStringList{QStringLiteral("dbo.d_zero"), QStringLiteral("sales.d_today")}));
    }
    {
        SCOPED_TRACE("2005: the schema's, a definition after blank lines");
        TServer server("ms2005.replay", "defaults_rules.replay");
        klrreplay::ResultSet rows;
        rows.Columns = {{QStringLiteral("name"), ftWideString, 128}, {QStringLiteral("id"), ftInteger},
                        {QStringLiteral("owner_name"), ftWideString, 128}, {QStringLiteral("default_value"), ftMemo}};
        // The stored text begins with two blank lines and has the owner and name in brackets. The
        // header cut has to get past both to reach the value 0.
        rows.Rows = {{QStringLiteral("d_zero"), 2011, QStringLiteral("sales"), QStringLiteral("\r\n\r\nCREATE DEFAULT [sales].[d_zero] AS 0")}};
        // The rows must be registered before GetDefaults is called, since that call sends the
        // statement.
        server.replay->OnSql(QString::fromLatin1(kDefaults2005), rows);
        auto schema = server.NewSchema(QStringLiteral("sales"));
        TMSSQLDefault* zero = ListedTextObject<TMSSQLDefault>(schema->GetDefaults(), "d_zero");
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(zero->GetDefaultValue(), QStringLiteral("0"));
        EXPECT_EQ(zero->GetQualifiedName(), QStringLiteral("sales.d_zero"));
        // The statement is composed from owner, name and value, so the brackets and blank lines of
        // the stored text do not return.
        EXPECT_EQ(ItemsOf(zero->ExtractDDL({})), QStringList{QStringLiteral("Create Default: CREATE DEFAULT sales.d_zero AS 0")});
        server.replay->ClearLog();
        schema->LoadSchemaObject(QStringLiteral("sales.d_one"), otDefault);
        ASSERT_EQ(server.replay->Statements().size(), 1);
        // The filter on the schema comes first and the name is added behind it, so the narrowed
        // load cannot leave the schema. The comparison is exact in case: "and" joins the name
        // here, "AND" does so for the rules below.
        EXPECT_TRUE(klrreplay::KReplay::Normalized(server.replay->Statements()[0])
                        .endsWith(QStringLiteral("and schema_name(o.schema_id) = 'sales' and (schema_name(o.schema_id) + '.' + o.name) = 'sales.d_one'")));
        EXPECT_EQ(ListedTextObject<TMSSQLDefault>(schema->GetDefaults(), "d_one")->GetDefaultValue(), QStringLiteral("1"));
        KStringList defaultNames;
        schema->GetObjectNames(otDefault, defaultNames);
        // Two names are expected although one row was registered above for the list, because the
        // names are read by a statement of their own.
        EXPECT_EQ(defaultNames.Lines(), (QStringList{QStringLiteral("sales.d_one"), QStringLiteral("sales.d_zero")}));
        TKLR_InterfaceList* rules = schema->GetRules();
        EXPECT_EQ(ListedTextObject<TMSSQLRule>(rules, "r_has")->GetRuleSource(), QStringLiteral("@x like '%has'"));
        server.replay->ClearLog();
        schema->LoadSchemaObject(QStringLiteral("sales.r_new"), otRule);
        ASSERT_EQ(server.replay->Statements().size(), 1);
        EXPECT_TRUE(klrreplay::KReplay::Normalized(server.replay->Statements()[0])
                        .endsWith(QStringLiteral("and schema_name(o.schema_id) = 'sales' AND (schema_name(o.schema_id) + '.' + o.name) = 'sales.r_new'")));
        // As with the defaults on 2000, the loaded rule appears in the list fetched earlier, while
        // the names below do not contain it.
        EXPECT_EQ(ListedTextObject<TMSSQLRule>(rules, "r_new")->GetRuleSource(), QStringLiteral("@v <> 0"));
        KStringList names;
        schema->GetObjectNames(otRule, names);
        EXPECT_EQ(names.Lines(), (QStringList{QStringLiteral("sales.r_has"), QStringLiteral("sales.r_pos")}));
    }
}
