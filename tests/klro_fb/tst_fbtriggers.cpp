// Firebird triggers and views without a server: the catalogue's trigger types as timing and
// operations, the statement texts, the script options, validation, the fixed attributes and the
// source file; the view's create texts, its change scripts by version (the older servers' key
// length queries answered by the replay library) and its descriptions.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "FBObjectsSupport.h"
#include "FBTypesSupport.h"
#include "KlrTestSupport.h"
#include "uFBRelation.h"
#include "uFBTrigger.h"
#include "uFBView.h"
#include "uSettings.h"

#include "KlrQStringPrint.h"

using namespace fbtypes;
using namespace fbobjects;

namespace {

// The line break of the generated statements. The tests split at it and compare line by line, so a
// lone line feed in the output shows up as a failure.
const QString CRLF = QStringLiteral("\r\n");
// The default body of LoadedTrigger. It ends with a line break, which is why the split statements
// below end with an empty entry.
const QString kBody = QStringLiteral("BEGIN\r\n  NEW.ID = 1;\r\nEND\r\n");

// A trigger as the catalogue loader leaves it: filled between Loading and Loaded
std::unique_ptr<TFBTrigger> LoadedTrigger(IKLR_Schema* schema, const QString& name, const QString& relation, int type,
                                          int position = 0, const QString& source = kBody) {
    // The number is decoded by the same function the first test checks, so a trigger's timing and
    // operations here depend on it. Values set between Loading and Loaded do not count as changes,
    // so the trigger comes out unmodified.
    return LoadedObject<TFBTrigger>(schema, name, [&](TFBTrigger& t) {
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        klrfb::GetTriggerType(type, timing, operations);
        t.SetFireTiming(timing);
        t.SetFireOperations(operations);
        t.SetRelationName(relation);
        t.SetPosition(position);
        t.SetSource(source);
    });
}

// The program's script terminators for the duration of a test
struct ScriptTerms {
    // The terminators are globals, so they must be set before a script is extracted. The
    // destructor leaves them empty and does not bring back earlier values. Keep the object in a
    // named variable: a temporary would clear them again at the end of its own line.
    ScriptTerms() {
        cSetTerm = QStringLiteral("SET TERM ^ ;");
        cTerm = QStringLiteral("^");
        cResetTerm = QStringLiteral("SET TERM ; ^");
    }
    ~ScriptTerms() {
        cSetTerm.clear();
        cTerm.clear();
        cResetTerm.clear();
    }
};

// A file that cannot be opened gives an empty array, on which the checks for attributes then fail.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Trigger types

TEST(FBTrigger, CatalogueTypesDecodeToTimingAndOperations) {
    // Add 1 to the type: the lowest bit is then the timing (0 before, 1 after), and the next three
    // pairs of bits are actions (1 insert, 2 update, 3 delete). For 17 that is 18, binary 10010:
    // before, insert, update. For 113 it is 114, binary 1110010: before, insert, update, delete.
    // For 0 it is 1: after, with no action.
    struct Case {
        int type;
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        const char* shown;
    } cases[] = {
        {1, {tftBefore}, {tfoInsert}, "Before Insert (0)"},
        {2, {tftAfter}, {tfoInsert}, "After Insert (0)"},
        {3, {tftBefore}, {tfoUpdate}, "Before Update (0)"},
        {4, {tftAfter}, {tfoUpdate}, "After Update (0)"},
        {5, {tftBefore}, {tfoDelete}, "Before Delete (0)"},
        {6, {tftAfter}, {tfoDelete}, "After Delete (0)"},
        {17, {tftBefore}, {tfoInsert, tfoUpdate}, "Before Insert/Update (0)"},
        {18, {tftAfter}, {tfoInsert, tfoUpdate}, "After Insert/Update (0)"},
        {25, {tftBefore}, {tfoInsert, tfoDelete}, "Before Insert/Delete (0)"},
        {27, {tftBefore}, {tfoUpdate, tfoDelete}, "Before Update/Delete (0)"},
        {28, {tftAfter}, {tfoUpdate, tfoDelete}, "After Update/Delete (0)"},
        {113, {tftBefore}, {tfoInsert, tfoUpdate, tfoDelete}, "Before Insert/Update/Delete (0)"},
        {114, {tftAfter}, {tfoInsert, tfoUpdate, tfoDelete}, "After Insert/Update/Delete (0)"},
        // Bits above the third action field are ignored
        {113 + 128, {tftBefore}, {tfoInsert, tfoUpdate, tfoDelete}, "Before Insert/Update/Delete (0)"},
        {1 + 8192, {tftBefore}, {tfoInsert}, "Before Insert (0)"},
        // No action at all: the timing alone
        {0, {tftAfter}, {}, "After  (0)"},
    };
    auto s = Schema(klrfb::v3);
    for (const Case& c : cases) {
        // Both sets start with something in them, so a decoder that only added its result, without
        // clearing first, would fail.
        TKLR_TriggerFireTiming timing{tftInsteadOf};
        TKLR_TriggerFireOperations operations{tfoDelete};
        klrfb::GetTriggerType(c.type, timing, operations);
        EXPECT_EQ(timing, c.timing) << c.type;
        EXPECT_EQ(operations, c.operations) << c.type;
        auto t = LoadedTrigger(s.get(), QStringLiteral("T%1").arg(c.type), QStringLiteral("EMPLOYEE"), c.type);
        EXPECT_EQ(t->GetExtendedText(), QString::fromLatin1(c.shown)) << c.type;
    }
    // Any number decodes, none raises
    TKLR_TriggerFireTiming timing;
    TKLR_TriggerFireOperations operations;
    // For example -1 becomes 0 after the addition, and 7 becomes 8, where the first action pair is
    // empty and the second is not. No result is checked, only that nothing is raised.
    for (int n : {-1, 7, 8191, 32767}) EXPECT_EQ(Raised([&] { klrfb::GetTriggerType(n, timing, operations); }), QStringLiteral("(nothing raised)")) << n;
}

// ---------------------------------------------------------------------------------------------
// Statements

TEST(FBTrigger, CreateAlterAndEmptyTriggerTexts) {
    auto s = Schema(klrfb::v3);
    struct Case {
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        const char* create;  // the first line
        const char* alter;   // the first line
        const char* header;  // up to the body
    } cases[] = {
        {{tftBefore}, {tfoUpdate, tfoDelete}, "CREATE TRIGGER \"Ord trg\" FOR \"Order Items\" ACTIVE BEFORE UPDATE OR DELETE POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE BEFORE UPDATE OR DELETE POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE BEFORE UPDATE OR DELETE POSITION 5 AS "},
        {{tftAfter}, {tfoInsert, tfoUpdate, tfoDelete},
         "CREATE TRIGGER \"Ord trg\" FOR \"Order Items\" ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 5 AS "},
        {{tftBefore}, {tfoInsert, tfoDelete}, "CREATE TRIGGER \"Ord trg\" FOR \"Order Items\" ACTIVE BEFORE INSERT OR DELETE POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE BEFORE INSERT OR DELETE POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE BEFORE INSERT OR DELETE POSITION 5 AS "},
        // No timing: no word in CREATE, AFTER in the others
        {{}, {tfoInsert}, "CREATE TRIGGER \"Ord trg\" FOR \"Order Items\" ACTIVE  INSERT POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE AFTER INSERT POSITION 5 AS", "ALTER TRIGGER \"Ord trg\" ACTIVE AFTER INSERT POSITION 5 AS "},
        // No operation: an empty list
        {{tftAfter}, {}, "CREATE TRIGGER \"Ord trg\" FOR \"Order Items\" ACTIVE AFTER  POSITION 5 AS",
         "ALTER TRIGGER \"Ord trg\" ACTIVE AFTER  POSITION 5 AS", "ALTER TRIGGER \"Ord trg\" ACTIVE AFTER  POSITION 5 AS "},
    };
    for (const Case& c : cases) {
        // Position 5 is kept from here, while timing and operations are replaced below. They are
        // set directly because the lowest bit of a catalogue type always gives a timing, so the
        // case without one cannot be reached through a number.
        auto t = LoadedTrigger(s.get(), QStringLiteral("Ord trg"), QStringLiteral("Order Items"), 1, 5);
        t->Loading();
        t->SetFireTiming(c.timing);
        t->SetFireOperations(c.operations);
        t->Loaded();
        // Entry 0 is the header, the rest is the body unchanged. The last entry is empty because
        // the body ends with a line break.
        const QStringList create = t->GetCreateSQL().split(CRLF);
        EXPECT_EQ(create.at(0), QString::fromLatin1(c.create));
        EXPECT_EQ(create.mid(1), (QStringList{"BEGIN", "  NEW.ID = 1;", "END", ""}));
        const QStringList alter = t->GetAlterTriggerSQL().split(CRLF);
        EXPECT_EQ(alter.at(0), QString::fromLatin1(c.alter));
        EXPECT_EQ(alter.mid(1), create.mid(1));
        // The header option replaces the body with a delete whose condition is never true, so the
        // trigger has valid code that changes no rows. Its line breaks are a line feed followed by
        // a carriage return, unlike those of the other statements, so this text is compared whole
        // and not split.
        TDDLList* empty = t->ExtractDDL({meoTriggerHeader});
        ASSERT_EQ(Titles(empty), QStringList{QStringLiteral("Empty Trigger")});
        EXPECT_EQ(empty->Get(0)->SQL, QString::fromLatin1(c.header) +
                                          QStringLiteral("\n\rBEGIN\n\r DELETE FROM \"Order Items\" WHERE 1 = 0; /* dummy statement */ \n\rEND"));
    }

    // Activity, drop and an inactive trigger
    auto t = LoadedTrigger(s.get(), QStringLiteral("BI_EMP"), QStringLiteral("EMPLOYEE"), 17, 2);
    EXPECT_EQ(t->GetActivateSQL(), QStringLiteral("ALTER TRIGGER BI_EMP ACTIVE"));
    EXPECT_EQ(t->GetDeactivateSQL(), QStringLiteral("ALTER TRIGGER BI_EMP INACTIVE"));
    EXPECT_EQ(t->GetDropSQL(), QStringLiteral("DROP TRIGGER BI_EMP"));
    t->SetActive(false);
    // Only the word after the table name differs for an inactive trigger; timing, operations and
    // position are written as usual.
    EXPECT_TRUE(t->GetCreateSQL().startsWith(QStringLiteral("CREATE TRIGGER BI_EMP FOR EMPLOYEE INACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS\r\n")));
}

TEST(FBTrigger, TheSourceLosesItsLeadingAs) {
    auto s = Schema(klrfb::v3);
    // AS is removed as a whole word only, in any case, together with the blanks and empty lines
    // around it: ASSERT_IT keeps its first letters. Single line feeds become full line breaks, and
    // the text always ends with one.
    struct Case {
        const char* stored;
        const char* source;
    } cases[] = {
        {"as BEGIN END", "BEGIN END\r\n"},
        {"AS begin\r\nend", "begin\r\nend\r\n"},
        {"\r\n  \r\nAS\r\nBEGIN END", "BEGIN END\r\n"},
        {"  as  \r\nBEGIN END", "BEGIN END\r\n"},
        {"ASSERT_IT\r\nEND", "ASSERT_IT\r\nEND\r\n"},
        {"BEGIN\nEND", "BEGIN\r\nEND\r\n"},
    };
    for (const Case& c : cases) {
        auto t = LoadedTrigger(s.get(), QStringLiteral("T"), QStringLiteral("EMPLOYEE"), 1, 0, QString::fromLatin1(c.stored));
        EXPECT_EQ(t->GetSource(), QString::fromLatin1(c.source)) << c.stored;
        // Asking must not change the stored text in a way that shows, so the second answer equals
        // the first.
        EXPECT_EQ(t->GetSource(), QString::fromLatin1(c.source)) << "asked again: " << c.stored;
        // CREATE writes its own AS at the end of the header. If the stored one stayed in the
        // source, the statement would have it twice.
        EXPECT_TRUE(t->GetCreateSQL().endsWith(QStringLiteral("POSITION 0 AS\r\n") + QString::fromLatin1(c.source))) << c.stored;
    }
    // Trailing blanks and line breaks change nothing
    auto t = LoadedTrigger(s.get(), QStringLiteral("T"), QStringLiteral("EMPLOYEE"), 1);
    // The comparison is made on the tidied text: this is the default body with blanks and empty
    // lines after it, so the trigger stays unmodified. A really different body marks it.
    t->SetSource(QStringLiteral("BEGIN\r\n  NEW.ID = 1;\r\nEND  \r\n\r\n"));
    EXPECT_FALSE(t->Modified());
    t->SetSource(QStringLiteral("BEGIN END"));
    EXPECT_TRUE(t->Modified());
}

TEST(FBTrigger, ScriptOptions) {
    const ScriptTerms terms;
    auto s = Schema(klrfb::v3);
    auto t = LoadedTrigger(s.get(), QStringLiteral("BIU_EMP"), QStringLiteral("EMPLOYEE"), 17, 1, QStringLiteral("BEGIN END"));
    // The comment's border lines are 80 characters long: a slash and 79 asterisks at the top, a
    // blank, 78 asterisks and a slash at the bottom.
    const QStringList comments = {"/" + QString(79, QLatin1Char('*')), " * Trigger BIU_EMP on table/view EMPLOYEE",
                                  " " + QString(78, QLatin1Char('*')) + "/"};
    const QString create = QStringLiteral("CREATE TRIGGER BIU_EMP FOR EMPLOYEE ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS");
    const QString alter = QStringLiteral("ALTER TRIGGER BIU_EMP ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS");
    // How the options combine: the header option wins over drop, comments and script; modified
    // gives ALTER and suppresses the comment; script adds the terminator lines, and drop with it
    // puts a statement of its own first. The header case lists no lines, so only its title is
    // compared; the full text is checked in the test above.
    struct Case {
        const char* what;
        TMetadataExtractOptions options;
        QStringList titles;
        QList<QStringList> lines;
    } cases[] = {
        {"header with drop", {meoTriggerHeader, meoDrop, meoComments, meoScript}, {"Empty Trigger"}, {}},
        {"plain", {}, {"Create Trigger"}, {{"", create, "BEGIN END", ""}}},
        {"comments", {meoComments}, {"Create Trigger"}, {comments + QStringList{"", create, "BEGIN END", ""}}},
        {"comments with script", {meoComments, meoScript}, {"Create Trigger"},
         {comments + QStringList{"", "SET TERM ^ ;", create, "BEGIN END", "^", "SET TERM ; ^", ""}}},
        {"comments with modified", {meoComments, meoModified}, {"Alter Trigger"}, {{alter, "BEGIN END", ""}}},
        {"modified script with drop", {meoModified, meoScript, meoDrop}, {"Drop Trigger", "Alter Trigger"},
         {{"DROP TRIGGER BIU_EMP;"}, {"SET TERM ^ ;", alter, "BEGIN END", "^", "SET TERM ; ^", ""}}},
    };
    for (const Case& c : cases) {
        TDDLList* ddl = t->ExtractDDL(c.options);
        EXPECT_EQ(Titles(ddl), c.titles) << c.what;
        // The second bound keeps Get inside the list when fewer statements came than expected; the
        // title comparison has then already reported the difference.
        for (int i = 0; i < c.lines.size() && i < ddl->Count(); ++i) EXPECT_EQ(ddl->Get(i)->SQL.split(CRLF), c.lines[i]) << c.what;
    }
    // Marked for deletion: the drop alone
    t->MarkDelete();
    // The deletion mark outweighs the options: neither the create statement nor the comment is
    // written.
    EXPECT_EQ(Statements(t->ExtractDDL({meoScript, meoObjectDescription})), QStringList{QStringLiteral("DROP TRIGGER BIU_EMP;")});
}

TEST(FBTrigger, DescriptionStatementsByVersion) {
    // Firebird 3 has COMMENT ON for this; for 2.5 the catalogue row is updated. There the
    // statement for saving directly carries a parameter in place of the text, while a script,
    // which has no parameters, gets the text as a literal. Quotes are doubled in the trigger's
    // name and in the text alike.
    struct Case {
        klrfb::TVersion version;
        const char* saved;
        const char* scripted;
    } cases[] = {
        {klrfb::v3, "COMMENT ON TRIGGER \"O'Neil trg\" IS 'Jo''s, \"quoted\" Zürich'",
         "COMMENT ON TRIGGER \"O'Neil trg\" IS 'Jo''s, \"quoted\" Zürich';"},
        {klrfb::v2_5, "update rdb$triggers set rdb$description = :klr_idesc where rdb$trigger_name = 'O''Neil trg'",
         "update rdb$triggers set rdb$description = 'Jo''s, \"quoted\" Zürich' where rdb$trigger_name = 'O''Neil trg';"},
    };
    for (const Case& c : cases) {
        auto s = Schema(c.version);
        auto t = LoadedTrigger(s.get(), QStringLiteral("O'Neil trg"), QStringLiteral("EMPLOYEE"), 1);
        t->SetDescription(QStringLiteral("Jo's, \"quoted\" Zürich"));
        EXPECT_EQ(t->GetDescriptionSQL({}), QString::fromUtf8(c.saved));
        TDDLList* ddl = t->ExtractDDL({meoScript, meoObjectDescription});
        ASSERT_EQ(Titles(ddl), (QStringList{"Create Trigger", "Comment for trigger"}));
        EXPECT_EQ(ddl->Get(1)->SQL, QString::fromUtf8(c.scripted));
        // The header option also suppresses the description statement.
        EXPECT_EQ(Titles(t->ExtractDDL({meoObjectDescription, meoTriggerHeader})), QStringList{QStringLiteral("Empty Trigger")});
        t->SetDescription(QStringLiteral("  "));
        // A description of blanks counts as none, so the create statement stands alone.
        EXPECT_EQ(Titles(t->ExtractDDL({meoObjectDescription})), QStringList{QStringLiteral("Create Trigger")}) << "blanks only";
    }
}

// ---------------------------------------------------------------------------------------------
// Validation, fixed attributes, search, copies

TEST(FBTrigger, PositionWarningsOnlyForSharedOperations) {
    auto s = Schema(klrfb::v3);
    // release gives the trigger up to the schema's list, which is where validation looks for the
    // others. The plain pointer is returned for use in the test and must not be deleted.
    auto add = [&](const char* name, const char* relation, int type, int position) {
        auto t = LoadedTrigger(s.get(), QString::fromLatin1(name), QString::fromLatin1(relation), type, position);
        auto* raw = t.release();
        s->GetTriggers()->Add(static_cast<IKLR_SchemaObject*>(raw));
        return raw;
    };
    TFBTrigger* insertOnly = add("BI_A", "T", 1, 0);
    add("BD_B", "T", 5, 0);         // delete only: no shared operation
    add("BIU_C", "T", 17, 0);       // insert or update: shares insert
    add("AI_D", "T", 2, 0);         // after: another timing
    add("BI_E", "T", 1, 1);         // another position
    add("BI_F", "OTHER", 1, 0);     // another table
    // A warning needs the same table, timing and position and at least one shared operation.
    // Against BI_A (before insert, position 0) only BIU_C has all four: BD_B shares no operation,
    // AI_D fires after, BI_E stands at 1 and BI_F belongs to another table.
    EXPECT_EQ(klrtest::MessageLines(insertOnly->SaveMessages()),
              QStringList{QStringLiteral("W|Trigger \"BIU_C\" has the same position (0) as trigger \"BI_A\".")});
    auto* deleteOnly = dynamic_cast<TFBTrigger*>(IBFImplementor(s->GetTriggers()->ByName(QStringLiteral("BD_B"), QString(), false)));
    ASSERT_NE(deleteOnly, nullptr);
    // BD_B has table, timing and position in common with BI_A and BIU_C, but neither of them fires
    // on delete.
    EXPECT_TRUE(klrtest::MessageLines(deleteOnly->SaveMessages()).isEmpty());

    // A new trigger of a name the table has already, without operations and timing
    TFBTrigger dup;
    // Built on the stack and not added to the schema's list, so the name it clashes with is that
    // of the listed BI_A and not its own.
    dup.SetSchema(s.get());
    dup.New();
    dup.SetName(QStringLiteral("BI_A"));
    dup.SetRelationName(QStringLiteral("T"));
    // All three errors are reported together, in this order. Without operations nothing is shared,
    // so there is no warning about the position.
    EXPECT_EQ(klrtest::MessageLines(dup.SaveMessages()),
              (QStringList{"E|No fire operations selected.", "E|No fire timing selected.",
                           "E|A trigger with name \"BI_A\" already exists for this table/view."}));
}

TEST(FBTrigger, FixedAttributesAndTheirSetters) {
    auto s = Schema(klrfb::v3);
    auto t = LoadedTrigger(s.get(), QStringLiteral("BI_EMP"), QStringLiteral("EMPLOYEE"), 1);
    EXPECT_EQ(t->GetRefOldAs(), QStringLiteral("OLD"));
    EXPECT_EQ(t->GetRefNewAs(), QStringLiteral("NEW"));
    EXPECT_EQ(t->GetWhenCondition(), QString());
    EXPECT_EQ(t->GetFireType(), tftRow);
    EXPECT_EQ(t->GetForUpdateOfColumns()->Count(), 0);
    EXPECT_TRUE(t->CanChangeActiveStatus());
    EXPECT_TRUE(t->GetCanDrop());
    // The text Raised gives when the call went through without an exception.
    const QString accepted = QStringLiteral("(nothing raised)");
    const QString refused = QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"BI_EMP\".");
    // Firebird has no such settings, so a setter accepts the value the getter already gives and
    // refuses others. OLD and NEW are compared without regard to case, and an empty NEW name is
    // accepted too. The cases run in order on the same trigger.
    struct Case {
        const char* what;
        std::function<void()> set;
        QString raised;
    } cases[] = {
        {"when empty", [&] { t->SetWhenCondition(QString()); }, accepted},
        {"when text", [&] { t->SetWhenCondition(QStringLiteral("NEW.ID > 0")); }, refused.arg(QStringLiteral("When Condition"))},
        {"old lower case", [&] { t->SetRefOldAs(QStringLiteral("old")); }, accepted},
        {"old other", [&] { t->SetRefOldAs(QStringLiteral("PRIOR")); }, refused.arg(QStringLiteral("Old Ref"))},
        {"new lower case", [&] { t->SetRefNewAs(QStringLiteral("new")); }, accepted},
        {"new empty", [&] { t->SetRefNewAs(QString()); }, accepted},
        {"new other", [&] { t->SetRefNewAs(QStringLiteral("NEXT")); }, refused.arg(QStringLiteral("New Ref"))},
        {"columns empty", [&] { t->SetForUpdateOfColumns(KStringList()); }, accepted},
        {"columns", [&] { t->SetForUpdateOfColumns(KStringList(QStringList{"ID"})); }, refused.arg(QStringLiteral("For Update Of Columns"))},
        {"per row", [&] { t->SetFireType(tftRow); }, accepted},
        {"per statement", [&] { t->SetFireType(tftStatement); },
         refused.arg(QStringLiteral("Fire Type to anything other than per \"row\""))},
    };
    for (const Case& c : cases) {
        const QString raised = Raised(c.set);
        // A refusal is checked by its parts: the trigger's name in quotes, and the text between
        // the first two quotes of the expected message. For the fire type that part ends before
        // the word row, which has quotes of its own.
        if (c.raised == accepted) EXPECT_EQ(raised, accepted) << c.what;
        else EXPECT_TRUE(raised.contains(QStringLiteral("\"BI_EMP\"")) && raised.contains(c.raised.section('"', 1, 1))) << c.what << ": " << qPrintable(raised);
    }
    // Neither the accepted nor the refused values left a trace, so the trigger is still
    // unmodified.
    EXPECT_FALSE(t->Modified()) << "nothing stored";

    // The setters mark the trigger changed only on a change
    t->SetPosition(0);
    t->SetActive(true);
    // Until the check below, each setter gets the value the trigger already has: type 1 is before
    // insert, and position 0 and active are what it was loaded with.
    t->SetFireOperations({tfoInsert});
    t->SetFireTiming({tftBefore});
    EXPECT_FALSE(t->Modified());
    t->SetFireOperations({tfoInsert, tfoDelete});
    EXPECT_TRUE(t->Modified());
    // Relation name and relation are stored without a change
    auto u = LoadedTrigger(s.get(), QStringLiteral("BI_U"), QStringLiteral("EMPLOYEE"), 1);
    u->SetRelationName(QStringLiteral("OTHER"));
    // A changed table name alone does not make the trigger modified, so it would not by itself be
    // taken for an edit.
    EXPECT_FALSE(u->Modified());
}

TEST(FBTrigger, SearchCopyTakeOverAndFactory) {
    auto s = Schema(klrfb::v3);
    auto t = LoadedTrigger(s.get(), QStringLiteral("BI_Emp"), QStringLiteral("EMPLOYEE"), 113, 4,
                           QStringLiteral("BEGIN\r\n  new.emp_no = 1;\r\nEND"));
    t->SetDescription(QStringLiteral("numbering"));
    TSearchResults* found = t->Search(QStringLiteral("emp"), {foPartialMatch});
    // One hit in the name BI_Emp and one in the source, on its second line, new.emp_no. Positions
    // count lines from 1, and the name comes first.
    ASSERT_EQ(found->Count(), 2);
    EXPECT_EQ(found->Get(0)->ResultType, srName);
    EXPECT_EQ(found->Get(1)->ResultType, srSource);
    EXPECT_EQ(found->Get(1)->Position, 2);
    EXPECT_EQ(t->Search(QStringLiteral("emp"), {foPartialMatch, foCaseSensitive})->Count(), 1) << "the source line only";
    // With case respected, Emp is found in the name but not in the source, where it is written
    // emp; the search before is the reverse.
    EXPECT_EQ(t->Search(QStringLiteral("Emp"), {foPartialMatch, foCaseSensitive})->Count(), 1) << "the name only";
    EXPECT_EQ(t->Search(QStringLiteral("numbering"), {foPartialMatch})->Count(), 0) << "descriptions are not searched";

    // The copy carries everything the editor edits; the take-over brings it back, not the relation
    std::unique_ptr<TFBTrigger> copy(dynamic_cast<TFBTrigger*>(t->Copy()->GetImplementor()));
    // Copy returns an interface, and the object behind it belongs to the caller, so the
    // implementor is what the pointer takes over.
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Modified());
    EXPECT_EQ(copy->GetCreateSQL(), t->GetCreateSQL());
    EXPECT_EQ(copy->GetDescription(), QStringLiteral("numbering"));
    copy->SetFireOperations({tfoUpdate});
    copy->SetFireTiming({tftAfter});
    copy->SetPosition(9);
    copy->SetActive(false);
    copy->SetSource(QStringLiteral("BEGIN EXIT; END"));
    copy->SetDescription(QStringLiteral("changed"));
    // Set to something else so that the take-over below can be seen to leave the table alone.
    copy->SetRelationName(QStringLiteral("ELSEWHERE"));
    t->Loading();
    // Takes over body, timing, operations, position, activity and description. Done between
    // Loading and Loaded, as when a saved object is refreshed.
    t->ModifyFromChangedCopy(copy.get());
    t->Loaded();
    // All the edits are in the statement, but the table is still EMPLOYEE and not ELSEWHERE.
    EXPECT_EQ(t->GetCreateSQL(), QStringLiteral("CREATE TRIGGER \"BI_Emp\" FOR EMPLOYEE INACTIVE AFTER UPDATE POSITION 9 AS\r\nBEGIN EXIT; END\r\n"));
    EXPECT_EQ(t->GetDescription(), QStringLiteral("changed"));

    // The factory makes the Firebird class, new and bound to the schema; its grantee is a trigger
    std::unique_ptr<IKLR_SchemaObject, void (*)(IKLR_SchemaObject*)> fresh(s->CreateSchemaObject(otTrigger), [](IKLR_SchemaObject* o) {
        FreeObject(o->GetImplementor());
    });
    auto* made = dynamic_cast<TFBTrigger*>(fresh->GetImplementor());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsNew());
    EXPECT_TRUE(made->GetActive());
    EXPECT_NE(Supports<IKLR_FBTrigger>(fresh.get()), nullptr);
    EXPECT_EQ(made->GetGrantee()->GetGranteeType(), gtTrigger);
}

// ---------------------------------------------------------------------------------------------
// Source files

TEST(FBTriggerFile, SavedAndLoadedBackEqualAndOtherFilesRefused) {
    klrtest::TempDir dir;
    auto s = Schema(klrfb::v3);
    // Chosen to strain the file format: a name with quotes and a non-ASCII letter, and a source
    // with a leading AS, doubled quotes, line breaks and the characters XML has to escape.
    auto t = LoadedTrigger(s.get(), QStringLiteral("Ü trg \"q\""), QStringLiteral("EMPLOYEE"), 17, 7,
                           QStringLiteral("AS\r\nBEGIN\r\n  NEW.NAME = 'O''Neil <&>';\r\nEND"));
    t->SetActive(false);
    const QString file = dir.File(QStringLiteral("t.xml"));
    t->SaveToXMLFile(file);
    const QByteArray bytes = ReadAll(file);
    EXPECT_TRUE(bytes.contains("SCHEMA_TYPE=\"3\"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("TIMING=\"B\"")) << bytes.constData();
    // One letter for each operation, U before I, whatever order the set was given in.
    EXPECT_TRUE(bytes.contains("OPERATION=\"UI\"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("ACTIVE=\"0\""));
    EXPECT_TRUE(bytes.contains("POSITION=\"7\""));
    // Neither the name nor the source contains the word, so finding it could only mean that the
    // table had been written.
    EXPECT_FALSE(bytes.contains("EMPLOYEE")) << "the table is not part of the file";
    // The order of the attributes is fixed as well. NAME= is written here without a blank, so the
    // NEW.NAME = inside the source cannot be mistaken for the attribute.
    const qsizetype type = bytes.indexOf("SCHEMA_TYPE="), name = bytes.indexOf("NAME="), timing = bytes.indexOf("TIMING="),
                    operation = bytes.indexOf("OPERATION="), source = bytes.indexOf("SOURCE=");
    EXPECT_TRUE(type < name && name < timing && timing < operation && operation < source) << bytes.constData();

    // A new trigger without a table: loading fills in what the file has and leaves the choice of
    // table open.
    TFBTrigger u;
    u.SetSchema(s.get());
    u.New();
    ASSERT_EQ(Raised([&] { u.LoadFromXMLFile(file); }), QStringLiteral("(nothing raised)"));
    EXPECT_EQ(u.GetName(), t->GetName());
    // Compared through the getters, so the line breaks and the escaped characters have survived
    // the way out and back.
    EXPECT_EQ(u.GetSource(), t->GetSource());
    EXPECT_FALSE(u.GetActive());
    EXPECT_EQ(u.GetPosition(), 7);
    EXPECT_EQ(u.GetFireTiming(), TKLR_TriggerFireTiming{tftBefore});
    EXPECT_EQ(u.GetFireOperations(), (TKLR_TriggerFireOperations{tfoInsert, tfoUpdate}));

    // Another server's file, and one without an attribute: refused, nothing changed
    struct Case {
        // Each case spoils the good file in one place by replacing a piece of its text; an empty
        // replacement takes the attribute out.
        const char* what;
        QByteArray from, to;
    } cases[] = {
        {"schema type 2", "SCHEMA_TYPE=\"3\"", "SCHEMA_TYPE=\"2\""},
        {"no schema type", "SCHEMA_TYPE=\"3\"", ""},
        {"no operation", "OPERATION=\"UI\"", ""},
    };
    for (const Case& c : cases) {
        // A fresh copy of the good bytes, so the changes of one case do not reach the next. The
        // file is closed before loading, so that all of it has been written.
        QByteArray changed = bytes;
        changed.replace(c.from, c.to);
        const QString other = dir.File(QStringLiteral("other.xml"));
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(changed);
        f.close();
        TFBTrigger v;
        v.SetSchema(s.get());
        v.New();
        v.SetName(QStringLiteral("KEPT"));
        EXPECT_EQ(Raised([&] { v.LoadFromXMLFile(other); }), QStringLiteral("File is not an Firebird trigger file.")) << c.what;
        // The name set beforehand and the empty source are both still there, so the file was
        // refused before anything was taken from it, even in the case where only the operation is
        // missing.
        EXPECT_EQ(v.GetName(), QStringLiteral("KEPT")) << c.what;
        EXPECT_EQ(v.GetSource(), QString()) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Views

namespace {

struct FreeSchema {
    // The schema is released through FreeObject and not with a plain delete.
    void operator()(TFBSchema* s) const { FreeObject(s); }
};

// A new view (nothing read) with the source and the columns given
std::unique_ptr<TFBView> NewView(IKLR_Schema* schema, const QString& name, const QString& source, const QStringList& columns = {}) {
    // The view stays new, so it uses the columns given here and does not ask a catalogue for them.
    // Without columns its CREATE statement has no column list.
    auto v = std::make_unique<TFBView>();
    v->SetSchema(schema);
    v->New();
    v->SetName(name);
    v->SetViewSource(KStringList(source.split(QLatin1Char('\n'))));
    for (const QString& c : columns) {
        auto* f = new TFBField;
        f->SetName(c);
        f->Loaded();
        v->AddColumn(f);
    }
    return v;
}

klrreplay::ResultSet ViewNames(const QStringList& names) {
    klrreplay::ResultSet rs;
    rs.Columns = {{QStringLiteral("RDB$VIEW_NAME"), ftString, 31, 0}};
    // Padded to 31 characters, as a server returns a CHAR column; the names must be trimmed before
    // they are used in the next query or in a statement. No names give a result with its column
    // but without rows.
    for (const QString& n : names) rs.Rows.append(QVariantList{n.leftJustified(31)});
    return rs;
}

// The replay answers by statement text, so this has to match what the view sends, down to the
// blank at the end. The caller passes the name with its quotes already doubled, as O''V.
QString UsersQuery(const QString& literalBody) {
    return QStringLiteral("select rv.rdb$view_name from rdb$view_relations rv where rdb$relation_name = '%1' group by rv.rdb$view_name ")
        .arg(literalBody);
}

}  // namespace

TEST(FBView, CreateTextsSourceAndSearch) {
    auto s = Schema(klrfb::v3);
    auto bare = NewView(s.get(), QStringLiteral("V_ALL"), QStringLiteral("\nselect id\nfrom t"));
    EXPECT_EQ(bare->GetViewSource()->Lines(), (QStringList{"select id", "from t"})) << "the blank first line goes";
    // The source is the last item, as one text
    EXPECT_EQ(bare->GetCreateViewSQL()->Lines(), (QStringList{"CREATE VIEW V_ALL", " AS ", "select id\r\nfrom t\r\n"}));
    // Each item gets a line break after it. The source ends with one already, so the statement
    // ends with two.
    EXPECT_EQ(bare->GetCreateSQL(), QStringLiteral("CREATE VIEW V_ALL\r\n AS \r\nselect id\r\nfrom t\r\n\r\n"));
    EXPECT_EQ(bare->GetDropSQL(), QStringLiteral("DROP VIEW V_ALL"));
    auto named = NewView(s.get(), QStringLiteral("Order \"1\""), QStringLiteral("select a, b from t"), {"A", "Größe"});
    // A quote inside a name is doubled when the name is delimited. A can stand without quotes;
    // Größe cannot.
    EXPECT_EQ(named->GetCreateViewSQL()->Lines(),
              (QStringList{"CREATE VIEW \"Order \"\"1\"\"\"", "(", " A,", QString::fromUtf8(" \"Größe\" "), ") AS ", "select a, b from t\r\n"}));
    // A new view: the create statement alone, whatever the options
    TDDLList* created = named->ExtractDDL({meoScript, meoDrop, meoComments});
    // The title shows the name as it is, with no quotes doubled; that form belongs to the
    // statement.
    EXPECT_EQ(Titles(created), QStringList{QStringLiteral("Create View \"Order \"1\"\"")});
    EXPECT_TRUE(created->Get(0)->SQL.endsWith(QStringLiteral("select a, b from t\r\n\r\n;")));

    // Search: the name, then the source lines
    TSearchResults* found = bare->Search(QStringLiteral("from"), {foPartialMatch});
    ASSERT_EQ(found->Count(), 1);
    EXPECT_EQ(found->Get(0)->Text, QStringLiteral("from t"));
    EXPECT_EQ(found->Get(0)->Position, 2);
    EXPECT_EQ(bare->Search(QStringLiteral("FROM"), {foCaseSensitive})->Count(), 0);
    // Without options the whole name must match, but case is ignored. The search before it, with
    // case respected, does not find the lower-case from.
    EXPECT_EQ(bare->Search(QStringLiteral("v_all"), {})->Count(), 1);

    // Blanks and line breaks around the same text are no change (a saved view reads its columns
    // from the catalogue: nothing below asks for them)
    bare->Loaded();
    ASSERT_FALSE(bare->IsChanged());
    // Only the blanks around the text and the empty last line differ from the stored source, so
    // this is no change.
    bare->SetViewSource(KStringList(QStringList{"  select id", "from t  ", ""}));
    EXPECT_FALSE(bare->IsChanged());
    bare->SetViewSource(KStringList(QStringList{"select id from t where id > 0"}));
    EXPECT_TRUE(bare->IsChanged());

    // The view as grantee, the factory's class, system views
    auto* grantee = Supports<IKLR_Grantee>(static_cast<IKLR_View*>(named.get()));
    ASSERT_NE(grantee, nullptr);
    EXPECT_EQ(grantee->GetGranteeType(), gtView);
    std::unique_ptr<IKLR_SchemaObject, void (*)(IKLR_SchemaObject*)> fresh(s->CreateSchemaObject(otView), [](IKLR_SchemaObject* o) {
        FreeObject(o->GetImplementor());
    });
    EXPECT_NE(dynamic_cast<TFBView*>(fresh->GetImplementor()), nullptr);
    EXPECT_TRUE(named->GetCanDrop());
    named->SetSystemRelation(true);
    // A system view may not be dropped; the same view could be before the flag was set.
    EXPECT_FALSE(named->GetCanDrop());

    // Copy and take-over carry the source
    auto edited = NewView(s.get(), QStringLiteral("V_EDIT"), QStringLiteral("select 1 from rdb$database"));
    std::unique_ptr<TFBView> copy(dynamic_cast<TFBView*>(edited->Copy()->GetImplementor()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetViewSource()->Text(), edited->GetViewSource()->Text());
    // The copy has a source of its own: this change reaches the original only through the
    // take-over below.
    copy->SetViewSource(KStringList(QStringList{"select 2 from rdb$database"}));
    edited->Loading();
    edited->ModifyFromChangedCopy(copy.get());
    edited->Loaded();
    EXPECT_EQ(edited->GetViewSource()->Lines(), QStringList{QStringLiteral("select 2 from rdb$database")});
}

TEST(FBView, ChangeScriptsByVersion) {
    // Firebird 3: one ALTER VIEW, the server keeps users, grants and triggers
    {
        auto s = Schema(klrfb::v3);
        auto v = NewView(s.get(), QStringLiteral("O'V"), QStringLiteral("select 1 as a from rdb$database"), {"A"});
        TDDLList* list = v->ExtractDDL({meoModified, meoScript});
        EXPECT_EQ(Titles(list), QStringList{QStringLiteral("Alter View")});
        // ALTER VIEW repeats the column list and the whole source, and the semicolon stands on a
        // line of its own after it.
        EXPECT_EQ(Statements(list), QStringList{QStringLiteral("ALTER VIEW \"O'V\"\r\n(\r\n A \r\n) AS \r\nselect 1 as a from rdb$database\r\n\r\n;")});
    }

    // Firebird 2.5: the re-creation through the temporary view; V1 and V3 select from O'V, V2 from
    // V1 and V3 (reached twice, updated once)
    fbtest::ReplayDatabase db(QStringLiteral("LI-V2.5.9.27139 Firebird 2.5"), QStringLiteral("112"));
    // Not strict, so queries for which the test gives no answer do not stop the script. Strict
    // answering is switched on for the last part, where a failure is wanted.
    db.replay->SetStrict(false);
    // Declared after the replay database and so destroyed before it, while the connection it uses
    // still exists.
    std::unique_ptr<TFBSchema, FreeSchema> s(new TFBSchema);
    s->SetConnection(db.connection.get());
    fbtest::AnswerEmptyLists(*db.replay, *s);
    ASSERT_EQ(s->Version, klrfb::v2_5);
    // The answers form a small graph: O'V is used by V1 and V3, and both of these by V2. The empty
    // answer for V2 ends the walk.
    db.replay->OnSql(UsersQuery(QStringLiteral("O''V")), ViewNames({"V1", "V3"}));
    db.replay->OnSql(UsersQuery(QStringLiteral("V1")), ViewNames({"V2"}));
    db.replay->OnSql(UsersQuery(QStringLiteral("V3")), ViewNames({"V2"}));
    db.replay->OnSql(UsersQuery(QStringLiteral("V2")), ViewNames({}));
    klrreplay::ResultSet grants;
    grants.Columns = {{QStringLiteral("RDB$USER"), ftString, 63, 0}, {QStringLiteral("RDB$PRIVILEGE"), ftString, 6, 0},
                      {QStringLiteral("RDB$USER_TYPE"), ftSmallint, 0, 0}, {QStringLiteral("RDB$GRANT_OPTION"), ftSmallint, 0, 0}};
    // Privilege S and user type 8 come out as GRANT SELECT to USER JOE; the grant option of 0 adds
    // nothing to it.
    grants.Rows = {{QStringLiteral("JOE"), QStringLiteral("S"), 8, 0}};
    db.replay->OnSql(QStringLiteral("select RDB$USER, RDB$PRIVILEGE, RDB$USER_TYPE, RDB$GRANT_OPTION from RDB$USER_PRIVILEGES "
                                    "where RDB$RELATION_NAME = :klr_object order by RDB$USER descending"),
                     grants);

    // The schema's view with one trigger; the editor changes a copy of it
    auto* listed = NewView(s.get(), QStringLiteral("O'V"), QStringLiteral("select 1 as a from rdb$database")).release();
    listed->Loaded();
    s->AddSchemaObject(static_cast<IKLR_SchemaObject*>(listed));
    auto trigger = LoadedTrigger(s.get(), QStringLiteral("BI_OV"), QStringLiteral("O'V"), 1, 0, QStringLiteral("BEGIN END"));
    s->AddSchemaObject(static_cast<IKLR_SchemaObject*>(trigger.release()));
    // The listed view finds the trigger through its table name. The edited view below is not in
    // the schema's list, yet its script restores the same trigger, since both views have the name
    // O'V.
    ASSERT_EQ(listed->GetTriggers()->Count(), 1);
    auto v = NewView(s.get(), QStringLiteral("O'V"), QStringLiteral("select 2 as a from rdb$database"));
    TDDLList* list = v->ExtractDDL({meoModified, meoScript});
    // The order keeps the dependent views alive. A view that others use cannot be dropped, so a
    // temporary one with the new source is made and the dependency rows are pointed at it; then
    // the old view goes and the new one is created. Dropping it also removed its grants and
    // triggers, so these are written again. The temporary view can go only after the dependencies
    // have been pointed back.
    EXPECT_EQ(Titles(list), (QStringList{"Create temp view", "Re-rout dependencies", "Re-rout view-relations", "Drop view",
                                         "Create View \"O'V\"", "Restore GRANT", "Re-rout dependencies", "Re-rout view-relations", "Commit",
                                         "Update keylength for VIEW", "Update keylength for VIEW", "Update keylength for VIEW",
                                         "Drop temp view", "Restore Trigger \"BI_OV\""}));
    const QStringList sql = Statements(list);
    // The temporary view already has the new source, select 2.
    EXPECT_TRUE(sql[0].startsWith(QStringLiteral("CREATE VIEW KLR$$$TEMP_VIEW\r\n AS \r\nselect 2"))) << sql[0].toStdString();
    EXPECT_EQ(sql[1], QStringLiteral("UPDATE RDB$DEPENDENCIES SET RDB$DEPENDED_ON_NAME = 'KLR$$$TEMP_VIEW' WHERE RDB$DEPENDED_ON_NAME = 'O''V';"));
    EXPECT_EQ(sql[2], QStringLiteral("UPDATE RDB$VIEW_RELATIONS SET RDB$RELATION_NAME = 'KLR$$$TEMP_VIEW' WHERE RDB$RELATION_NAME = 'O''V';"));
    EXPECT_EQ(sql[3], QStringLiteral("DROP VIEW \"O'V\";"));
    EXPECT_EQ(sql[5], QStringLiteral("GRANT SELECT ON \"O'V\" TO USER JOE;"));
    // The reverse of the two updates above: the same rows, with the two names exchanged.
    EXPECT_EQ(sql[6], QStringLiteral("UPDATE RDB$DEPENDENCIES SET RDB$DEPENDED_ON_NAME = 'O''V' WHERE RDB$DEPENDED_ON_NAME = 'KLR$$$TEMP_VIEW';"));
    EXPECT_EQ(sql[7], QStringLiteral("UPDATE RDB$VIEW_RELATIONS SET RDB$RELATION_NAME = 'O''V' WHERE RDB$RELATION_NAME = 'KLR$$$TEMP_VIEW';"));
    EXPECT_EQ(sql[8], QStringLiteral("COMMIT;"));
    QStringList updated;
    // Splits at single quotes and takes the second piece from the end, which is the text inside
    // the last pair. From a statement ending in = 'V1' ; that gives V1.
    for (int i = 9; i <= 11; ++i) updated << sql[i].section(QLatin1Char('\''), -2, -2);
    // V2 is reached through V1 and again through V3 but is updated once, after both views it
    // selects from.
    EXPECT_EQ(updated, (QStringList{"V1", "V3", "V2"})) << "the direct users first";
    EXPECT_TRUE(sql[9].endsWith(QStringLiteral("WHERE rset.RDB$RELATION_NAME = 'V1' ;"))) << sql[9].toStdString();
    EXPECT_EQ(sql[12], QStringLiteral("DROP VIEW KLR$$$TEMP_VIEW;"));
    EXPECT_TRUE(sql[13].startsWith(QStringLiteral("CREATE TRIGGER BI_OV FOR \"O'V\" ACTIVE BEFORE INSERT POSITION 0 AS"))) << sql[13].toStdString();
    // The temporary statement was made from this same object under another name, so its own name
    // has to be in place again afterwards.
    EXPECT_EQ(v->GetName(), QStringLiteral("O'V")) << "the name is back";

    // A failing key-length query passes out; the statements before it stay
    db.replay->SetStrict(true);
    db.replay->Reset();
    TDDLList* failed = nullptr;
    EXPECT_NE(Raised([&] { v->ExtractDDL({meoModified}); }), QStringLiteral("(nothing raised)"));
    // The exception left no return value, so the list is fetched from the view. It still holds the
    // statements made before the failure.
    failed = v->GetDDL();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Titles(failed).mid(0, 1), QStringList{QStringLiteral("Create temp view")});
}

TEST(FBView, DescriptionStatementsByVersion) {
    struct Case {
        klrfb::TVersion version;
        QStringList statements;
    } cases[] = {
        {klrfb::v3,
         {"COMMENT ON VIEW \"O'V\" IS 'Jo''s \"view\"';", "COMMENT ON COLUMN \"O'V\".\"Größe\" IS 'the size';",
          "COMMENT ON COLUMN \"O'V\".B IS '  ';"}},
        {klrfb::v2_5,
         {"update rdb$relations set rdb$description = 'Jo''s \"view\"' where rdb$relation_name = 'O''V';",
          "update rdb$relation_fields set rdb$description = 'the size' where rdb$relation_name = 'O''V' and rdb$field_name = 'Größe';",
          "update rdb$relation_fields set rdb$description = '  ' where rdb$relation_name = 'O''V' and rdb$field_name = 'B';"}},
    };
    for (const Case& c : cases) {
        auto s = Schema(c.version);
        auto v = NewView(s.get(), QStringLiteral("O'V"), QStringLiteral("select a, b, c from t"), {QString::fromUtf8("Größe"), "B", "C"});
        v->SetDescription(QStringLiteral("Jo's \"view\""));
        auto* columns = v->GetColumns();
        Supports<IKLR_Describable>(columns->Get(0))->SetDescription(QStringLiteral("the size"));
        // For a column a text of blanks is written as it is, while a blank description of the view
        // itself gives no statement. C has no description and gets none either.
        Supports<IKLR_Describable>(columns->Get(1))->SetDescription(QStringLiteral("  "));
        TDDLList* ddl = v->ExtractDDL({meoObjectDescription});
        EXPECT_EQ(Titles(ddl), (QStringList{"Create View \"O'V\"", "Comment for view", "Comment for view column", "Comment for view column"}));
        // The first statement is the CREATE, which is not compared here.
        EXPECT_EQ(Statements(ddl).mid(1), c.statements);
        // The first 18 characters are enough to tell COMMENT ON from the update of the catalogue.
        EXPECT_EQ(v->GetDescriptionSQL({}).left(18), c.version == klrfb::v3 ? QStringLiteral("COMMENT ON VIEW \"O") : QStringLiteral("update rdb$relatio"));
        v->SetDescription(QStringLiteral(" "));
        EXPECT_EQ(Titles(v->ExtractDDL({meoObjectDescription})).count(QStringLiteral("Comment for view")), 0) << "blank view description";
    }
}
