// The database-level objects' statements: the DDL event vocabulary of database triggers (names
// both ways, folding of complete groups), a database trigger's create, alter, enable, disable
// and drop statements and its source, a database schema's and an assembly's statements.
#include <gtest/gtest.h>

#include "KlrQStringPrint.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uMSSQLDatabaseSchema.h"
#include "uMSSQLDotNetAssembly.h"
#include "uMSSQLDatabaseTrigger.h"

namespace {

// Groups and events are set independently. Naming a group here does not set the bits of its
// events, so an expected value says exactly which names were read as a group and which as an
// event.
TMSSQLTriggerEvents Selection(std::initializer_list<TMSSQLDatabaseTriggerEventGroup> groups,
                              std::initializer_list<TMSSQLDatabaseTriggerEvent> events) {
    TMSSQLTriggerEvents s;
    for (auto g : groups) s.Groups.set(g);
    for (auto e : events) s.Events.set(e);
    return s;
}

// Sets event bits and leaves the group bits empty, so that folding has to find the groups by
// itself. An event counts for its direct group alone: a group that consists of child groups adds
// nothing here, which is why the callers name the lowest groups. The scan begins at 1 because
// entry 0 is not a named event.
TMSSQLTriggerEvents AllEventsOf(std::initializer_list<TMSSQLDatabaseTriggerEventGroup> groups) {
    TMSSQLTriggerEvents s;
    for (int e = 1; e < MSSQL_TRIGGER_EVENT_COUNT; ++e)
        for (auto g : groups)
            if (TRIGGER_EVENT_INFO[e].Group == g) s.Events.set(size_t(e));
    return s;
}

// Flattening comes first, so the text is written from the folded selection and not from the raw
// event bits.
QString Folded(const TMSSQLTriggerEvents& s) { return GetGroupAndEventStrings(FlattenGroupsAndEvents(s)); }

// "title: statement" per item
QStringList DDLOf(TDDLList* list) {
    // A null list gives an empty result, so a comparison fails with readable text instead of
    // crashing. The items keep their order, which makes the tests check the sequence of the
    // statements as well. The list is read here and not freed.
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->Title + QStringLiteral(": ") + list->Get(i)->SQL;
    return out;
}

// The level is used as an index into "MWE": 0 gives M, 1 gives W and 2 gives E. An item of level 2
// with the text "No events selected yet." becomes "E|No events selected yet.". A null list gives
// an empty result.
QStringList LevelsOf(TMessageList* messages) {
    QStringList out;
    for (int i = 0; messages && i < messages->Count(); ++i)
        out << QString(QLatin1Char("MWE"[messages->Level(i)])) + QLatin1Char('|') + messages->Strings(i);
    return out;
}

// A stored trigger as the catalogue reader leaves it
void LoadTrigger(TMSSQLDatabaseTrigger& t, const QString& name, const QString& definition, const QStringList& events, bool active) {
    // The setters run between Loading and Loaded for two reasons: SetSource cuts the CREATE
    // TRIGGER header in this state, and the values become the stored state, so the object is clean
    // afterwards. After Loaded the same SetSource call would keep the header as part of the body.
    t.Loading();
    t.SetName(name);
    t.SetActive(active);
    for (const QString& e : events) t.GetTriggerEvents()->Add(e);
    t.SetSource(definition);
    t.Loaded();
}

}  // namespace

TEST(MSSQLTriggerEvents, TheTablesHoldEveryEventAndGroupInOrderWithTheDecidedNames) {
    // The counts include entry 0, so 77 table entries mean 76 named events. Fixed numbers make an
    // entry added to or dropped from a table show up here.
    EXPECT_EQ(MSSQL_TRIGGER_EVENT_COUNT, 77);
    EXPECT_EQ(MSSQL_TRIGGER_GROUP_COUNT, 33);
    // The position in a table must equal the enum value, because the code reads an entry by using
    // the enum as the index. An entry out of order would give a wrong name or parent without any
    // error.
    for (int g = 0; g < MSSQL_TRIGGER_GROUP_COUNT; ++g) EXPECT_EQ(int(TRIGGER_EVENT_GROUP_INFO[g].Group), g);
    for (int e = 0; e < MSSQL_TRIGGER_EVENT_COUNT; ++e) EXPECT_EQ(int(TRIGGER_EVENT_INFO[e].Event), e);
    EXPECT_STREQ(TRIGGER_EVENT_GROUP_INFO[tegAuthorizationDatabaseEvents].Name, "DDL_AUTHORIZATION_DATABASE_EVENTS");
    EXPECT_STREQ(TRIGGER_EVENT_GROUP_INFO[tegPartitionSchemeEvents].Name, "DDL_PARTITION_SCHEME_EVENTS");
    EXPECT_EQ(TRIGGER_EVENT_GROUP_INFO[tegNone].Parent, tegNone);
    EXPECT_EQ(TRIGGER_EVENT_INFO[teDropPartitionScheme].TypeNumber, 196);
    // no event belongs to a group with child groups
    for (int e = 1; e < MSSQL_TRIGGER_EVENT_COUNT; ++e) {
        // With all group bits set, a group that has child groups would count as complete. A false
        // result therefore shows that the event's group has no children. Passing false as the last
        // argument leaves the set untouched.
        TMSSQLDatabaseTriggerEventGroups groups;
        groups.set();
        EXPECT_FALSE(HasAllSubgroupsInGroup(groups, GetParentGroupForEvent(TMSSQLDatabaseTriggerEvent(e)), false)) << e;
    }
    // the two decided names are read and written
    KStringList lines(QStringList{"DDL_AUTHORIZATION_DATABASE_EVENTS", " ddl_partition_scheme_events "});
    // The second name is in lower case with blanks around it, so reading has to trim and ignore
    // the case. Both names must end up as group bits, with no event bit set.
    const TMSSQLTriggerEvents read = GetGroupAndEventInfoFromStrings(lines);
    EXPECT_EQ(read, Selection({tegAuthorizationDatabaseEvents, tegPartitionSchemeEvents}, {}));
    EXPECT_EQ(GetGroupAndEventStrings(read), QStringLiteral("DDL_AUTHORIZATION_DATABASE_EVENTS, DDL_PARTITION_SCHEME_EVENTS"));
    EXPECT_EQ(Folded(AllEventsOf({tegAuthorizationDatabaseEvents})), QStringLiteral("DDL_AUTHORIZATION_DATABASE_EVENTS"));
    // Two levels of folding: the events first complete the function group and the scheme group,
    // and these two together complete their parent, so one name is left.
    EXPECT_EQ(Folded(AllEventsOf({tegPartitionFunctionEvents, tegPartitionSchemeEvents})), QStringLiteral("DDL_PARTITION_EVENTS"));
}

TEST(MSSQLTriggerEvents, NamesAreReadInAnyCaseAndWrittenGroupsFirst) {
    // Six lines leave three bits. The second CREATE_TABLE sets the same bit again, and the empty
    // line and the unknown name are dropped without an exception.
    KStringList lines(QStringList{"create_table", "  CREATE_TABLE  ", "DDL_VIEW_EVENTS", "", "no_such_event", "DROP_ROLE"});
    const TMSSQLTriggerEvents read = GetGroupAndEventInfoFromStrings(lines);
    EXPECT_EQ(read, Selection({tegViewEvents}, {teCreateTable, teDropRole}));
    KStringList out(QStringList{"left over"});
    // The target list is replaced and not appended to, so "left over" is gone. The order no longer
    // follows the input: DDL_VIEW_EVENTS stood third when read and comes first when written,
    // because groups go before events.
    GetGroupAndEventsToStrings(read, out);
    EXPECT_EQ(out.Lines(), (QStringList{"DDL_VIEW_EVENTS", "CREATE_TABLE", "DROP_ROLE"}));
    EXPECT_EQ(GetGroupAndEventStrings(TMSSQLTriggerEvents()), QString());
    EXPECT_EQ(GetParentGroupForEvent(teCreateXMLIndex), tegIndexEvents);
    EXPECT_EQ(GetParentGroupForEvent(teAlterAuthorizationDatabase), tegAuthorizationDatabaseEvents);
}

TEST(MSSQLTriggerEvents, CompleteGroupsFoldAndClimbTheTree) {
    // The first two cases mark the border of completeness: two of the three table events stay as
    // single names, the third turns them into the group. In the fourth case the user and role
    // groups are complete but do not complete a common parent, so both names stay.
    const struct {
        TMSSQLTriggerEvents selection;
        const char* folded;
    } cases[] = {
        {Selection({}, {teCreateTable, teAlterTable}), "CREATE_TABLE, ALTER_TABLE"},
        {Selection({}, {teCreateTable, teAlterTable, teDropTable}), "DDL_TABLE_EVENTS"},
        {AllEventsOf({tegTableEvents, tegViewEvents, tegIndexEvents, tegStatisticsEvents}), "DDL_TABLE_VIEW_EVENTS"},
        {AllEventsOf({tegUserEvents, tegRoleEvents}), "DDL_USER_EVENTS, DDL_ROLE_EVENTS"},
        // a group named directly stays, though its parent is complete
        {[] {
             TMSSQLTriggerEvents s = AllEventsOf({tegTableEvents, tegViewEvents, tegIndexEvents, tegStatisticsEvents});
             // This bit is set by hand on top of the events. Folding may drop a group it has found
             // itself once the parent is complete, but it must keep one that was in the selection
             // from the start.
             s.Groups.set(tegTableEvents);
             return s;
         }(),
         "DDL_TABLE_VIEW_EVENTS, DDL_TABLE_EVENTS"},
        // a complete group with events left over beside it
        {[] {
             TMSSQLTriggerEvents s = AllEventsOf({tegSchemaEvents});
             // CREATE_QUEUE alone does not complete a group, so it has to remain as an event next
             // to the folded schema group.
             s.Events.set(teCreateQueue);
             return s;
         }(),
         "DDL_SCHEMA_EVENTS, CREATE_QUEUE"},
    };
    for (const auto& c : cases) EXPECT_EQ(Folded(c.selection), QLatin1String(c.folded));
    // every named event folds to the database level alone
    TMSSQLTriggerEvents all;
    // Folding has to climb through the whole tree here: events to their groups, groups to their
    // parents, until the top group is the one name left. A wrong parent in the group table would
    // leave a second name in the text.
    for (int e = 1; e < MSSQL_TRIGGER_EVENT_COUNT; ++e) all.Events.set(size_t(e));
    EXPECT_EQ(all.Events.count(), 76u);
    EXPECT_EQ(Folded(all), QStringLiteral("DDL_DATABASE_LEVEL_EVENTS"));
}

TEST(MSSQLTriggerEvents, CompletenessOfAGroupAndTakingItsMembersOut) {
    TMSSQLDatabaseTriggerEvents events;
    events.set(teCreateSynonym);
    // The synonym group has two events, create and drop. With create alone it is incomplete, and
    // the check turns true once drop is set below.
    EXPECT_FALSE(HasAllEventsInGroup(events, tegSynonymEvents, false));
    events.set(teDropSynonym);
    events.set(teCreateType);
    EXPECT_TRUE(HasAllEventsInGroup(events, tegSynonymEvents, false));
    // The check above passed false as its last argument, so it had to leave the events in the set.
    // The removal further down relies on them.
    EXPECT_TRUE(events.test(teDropSynonym));
    // a group without events of its own is never complete; removing takes the group's events
    // out whether they were complete or not
    EXPECT_FALSE(HasAllEventsInGroup(events, tegDBLevelEvents, true));
    // The type group is incomplete, since just its create event is set, and the answer is false.
    // The event is taken out all the same, so true must not be passed by a caller who merely wants
    // to ask.
    EXPECT_FALSE(HasAllEventsInGroup(events, tegTypeEvents, true));
    EXPECT_FALSE(events.test(teCreateType));
    // This succeeds because the two calls before it left the synonym events alone. Removing them
    // empties the set, which proves that nothing else was in it.
    EXPECT_TRUE(HasAllEventsInGroup(events, tegSynonymEvents, true));
    EXPECT_TRUE(events.none());

    TMSSQLDatabaseTriggerEventGroups groups;
    groups.set(tegPartitionFunctionEvents);
    EXPECT_FALSE(HasAllSubgroupsInGroup(groups, tegPartitionEvents, false));
    groups.set(tegPartitionSchemeEvents);
    // Child groups follow the same pattern as events: both partition groups make the parent
    // complete, and true takes them out of the set.
    EXPECT_TRUE(HasAllSubgroupsInGroup(groups, tegPartitionEvents, true));
    EXPECT_TRUE(groups.none());
    // The table group has events but no child groups. It is not complete in this sense, so a
    // lowest group cannot be folded through this function.
    EXPECT_FALSE(HasAllSubgroupsInGroup(groups, tegTableEvents, false));
}

TEST(MSSQLDatabaseTrigger, ANewTriggerIsCreatedAndDisabledWhenNotActive) {
    TMSSQLDatabaseTrigger t;
    t.New();
    t.SetName(QStringLiteral("audit"));
    // The three table events are given as single names and come back as DDL_TABLE_EVENTS in the
    // statement. The view event is alone in its group, so it stays single and is written in upper
    // case.
    KStringList events(QStringList{"CREATE_TABLE", "ALTER_TABLE", "DROP_TABLE", "create_view"});
    t.SetTriggerEvents(events);
    t.SetSource(QStringLiteral("PRINT 'changed'  \r\n"));
    // Trailing blanks and line breaks are cut from the source, which lets the script's GO follow
    // the body directly on the next line.
    EXPECT_EQ(t.GetSource(), QStringLiteral("PRINT 'changed'"));
    const QString create = QStringLiteral("CREATE TRIGGER audit ON DATABASE \r\n  AFTER DDL_TABLE_EVENTS, CREATE_VIEW\r\n  AS\r\nPRINT 'changed'");
    // Nothing has set the active flag yet, so a new trigger counts as not active. CREATE TRIGGER
    // leaves a trigger enabled on the server, hence the second statement that disables it.
    EXPECT_EQ(DDLOf(t.ExtractDDL({})), (QStringList{"Create Database Trigger: " + create, "Disable Trigger: DISABLE TRIGGER audit ON DATABASE"}));
    t.SetActive(true);
    // Once active, the trigger needs the create alone. The meoScript option ends a statement with
    // a GO line of its own.
    EXPECT_EQ(DDLOf(t.ExtractDDL({meoScript})), (QStringList{"Create Database Trigger: " + create + "\r\nGO\r\n"}));
    EXPECT_EQ(t.GetActivateSQL(), QStringLiteral("ENABLE TRIGGER audit ON DATABASE"));
    t.MarkDelete();
    // The delete mark takes precedence: the drop replaces the create, although this trigger was
    // never stored.
    EXPECT_EQ(DDLOf(t.ExtractDDL({meoScript})), (QStringList{"Drop Trigger: DROP TRIGGER audit ON DATABASE\r\nGO\r\n"}));
}

TEST(MSSQLDatabaseTrigger, AnAlterFollowsTheActiveFlagWithEnableOrDisable) {
    const struct {
        // An extra statement follows the alter when the flag differs from the loaded one. Loaded
        // active and still active gives the alter alone, active to inactive adds DISABLE, and
        // inactive to active adds ENABLE.
        bool loaded, now;
        QStringList follow;
    } cases[] = {{true, true, {}},
                 {true, false, {"Disable Trigger: DISABLE TRIGGER [x] ON DATABASE"}},
                 {false, true, {"Enable Trigger: ENABLE TRIGGER [x] ON DATABASE"}}};
    for (const auto& c : cases) {
        TMSSQLDatabaseTrigger t;
        LoadTrigger(t, QStringLiteral("Audit Log"), QStringLiteral("CREATE TRIGGER [Audit Log] ON DATABASE FOR DROP_TABLE AS PRINT 1"),
                    {"DROP_TABLE"}, c.loaded);
        t.SetActive(c.now);
        EXPECT_EQ(t.IsChanged(), c.loaded != c.now);
        // The header is built anew from the name and the event list and not taken from the stored
        // text: FOR comes back as AFTER, and [Audit Log] as a name in double quotes. The body is
        // the part that stays as it was loaded.
        QStringList want{"Alter Database Trigger: ALTER TRIGGER \"Audit Log\" ON DATABASE \r\n  AFTER DROP_TABLE\r\n  AS\r\nPRINT 1"};
        // The loop variable is a copy on purpose, since replace changes the string in place and
        // the table is const.
        for (QString f : c.follow) want << f.replace(QStringLiteral("[x]"), QStringLiteral("\"Audit Log\""));
        EXPECT_EQ(DDLOf(t.ExtractDDL({meoModified})), want);
    }
}

TEST(MSSQLDatabaseTrigger, TheLoadedDefinitionLosesItsHeaderAndTheBodyStaysThroughCopies) {
    const struct {
        const char* definition;
        const char* body;
    } cases[] = {
        {"CREATE TRIGGER t ON DATABASE FOR CREATE_TABLE AS PRINT 'x'", "PRINT 'x'"},
        // the AS of EXECUTE AS belongs to the header
        {"CREATE TRIGGER t ON DATABASE WITH EXECUTE AS 'dbo' FOR CREATE_TABLE AS\r\n\r\n  \r\nSELECT 1 AS one\r\n", "SELECT 1 AS one"},
        {"CREATE TRIGGER t ON DATABASE WITH EXECUTE AS OWNER\r\nFOR DROP_TABLE\r\nAS\r\nBEGIN\r\n  PRINT 'a' -- AS\r\nEND  ",
         "BEGIN\r\n  PRINT 'a' -- AS\r\nEND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        TMSSQLDatabaseTrigger t;
        LoadTrigger(t, QStringLiteral("t"), QLatin1String(c.definition), {"CREATE_TABLE"}, true);
        // The blank lines after the header's AS and the blanks at the end are cut as well. In the
        // second case the text starts at SELECT, and the later "AS one" stays in the body.
        EXPECT_EQ(t.GetSource(), QLatin1String(c.body));
        EXPECT_TRUE(t.IsClean());
        // the body with an AS of its own survives the editing copy and its take-over
        IKLR_BaseInterface* copy = t.Copy();
        // Copy hands out an interface, and GetImplementor leads to the object behind it. The copy
        // belongs to the test, which frees it at the end of the loop with FreeObject.
        auto* edited = dynamic_cast<TMSSQLDatabaseTrigger*>(copy->GetImplementor());
        ASSERT_NE(edited, nullptr);
        EXPECT_EQ(edited->GetSource(), QLatin1String(c.body));
        EXPECT_EQ(edited->GetTriggerEvents()->Lines(), QStringList{"CREATE_TABLE"});
        EXPECT_TRUE(edited->GetActive());
        edited->SetActive(false);
        // The take-over brings the source and the active flag back into the trigger. The body must
        // not go through the header cut again, which could stop at an AS inside it.
        t.ModifyFromChangedCopy(copy);
        EXPECT_EQ(t.GetSource(), QLatin1String(c.body));
        EXPECT_FALSE(t.GetActive());
        // The trigger was loaded as active and is now inactive, yet one item comes out: the alter,
        // without a DISABLE statement after it.
        EXPECT_EQ(DDLOf(t.ExtractDDL({meoModified})).size(), 1);  // the take-over is the loaded state
        FreeObject(edited);
    }
}

TEST(MSSQLDatabaseTrigger, SettersAndChecks) {
    TMSSQLDatabaseTrigger t;
    LoadTrigger(t, QStringLiteral("t"), QStringLiteral("CREATE TRIGGER t ON DATABASE FOR CREATE_TABLE AS PRINT 1"), {"CREATE_TABLE"}, true);
    // the same source with other trailing blanks, and the same events, change nothing
    t.SetSource(QStringLiteral("PRINT 1 \r\n"));
    t.SetTriggerEvents(KStringList(QStringList{"CREATE_TABLE"}));
    // A condition of blanks counts as empty and is accepted. Any real text, such as "1 = 1"
    // further down, raises an exception and leaves the condition empty.
    t.SetWhenCondition(QStringLiteral("  "));
    EXPECT_TRUE(t.IsClean());
    // an edited source is kept as it stands (no header to cut)
    t.SetSource(QStringLiteral("AS PRINT 2"));
    EXPECT_EQ(t.GetSource(), QStringLiteral("AS PRINT 2"));
    EXPECT_TRUE(t.IsChanged());
    EXPECT_THROW(t.SetWhenCondition(QStringLiteral("1 = 1")), EAttributeCannotBeModified);
    EXPECT_EQ(t.GetWhenCondition(), QString());
    // The names are trimmed but keep the order in which they were given. Putting them into the
    // order of the event table is left to the writing of the statement.
    t.SetTriggerEvents(KStringList(QStringList{" DROP_TABLE ", "ALTER_TABLE "}));
    EXPECT_EQ(t.GetTriggerEvents()->Lines(), (QStringList{"DROP_TABLE", "ALTER_TABLE"}));
    TMSSQLDatabaseTrigger none;
    none.New();
    none.SetName(QStringLiteral("none"));
    EXPECT_EQ(LevelsOf(none.SaveMessages()), QStringList{"E|No events selected yet."});
    // GetTriggerEvents returns the trigger's own list, so a name added to it counts at once and
    // the message about missing events disappears.
    none.GetTriggerEvents()->Add(QStringLiteral("CREATE_TABLE"));
    EXPECT_EQ(LevelsOf(none.SaveMessages()), QStringList());
    EXPECT_TRUE(none.CanChangeActiveStatus());
    EXPECT_TRUE(none.GetCanDrop());
}

TEST(MSSQLDatabaseSchema, CreateAlterAndDropWithTheOwnerDelimited) {
    TMSSQLDatabaseSchema s;
    s.New();
    s.SetName(QStringLiteral("sales"));
    s.SetOwnerName(QStringLiteral("dbo"));
    EXPECT_EQ(DDLOf(s.ExtractDDL({})), QStringList{"Create Schema: CREATE SCHEMA sales AUTHORIZATION dbo"});
    EXPECT_EQ(DDLOf(s.ExtractDDL({meoScript})), QStringList{"Create Schema: CREATE SCHEMA sales AUTHORIZATION dbo\r\nGO\r\n"});
    // A schema has no owner prefix in its qualified name. The owner appears in the AUTHORIZATION
    // clause alone.
    EXPECT_EQ(s.GetQualifiedName(), QStringLiteral("sales"));
    EXPECT_EQ(s.GetDropSQL(), QStringLiteral("DROP SCHEMA sales"));

    TMSSQLDatabaseSchema stored;
    stored.Loading();
    stored.SetName(QStringLiteral("Sales Team"));
    stored.SetOwnerName(QStringLiteral("dbo"));
    stored.Loaded();
    stored.SetOwnerName(QStringLiteral("dbo"));
    EXPECT_TRUE(stored.IsClean());
    // The owner is compared with its case: "dbo" again was no change, but "DBO" is one.
    stored.SetOwnerName(QStringLiteral("DBO"));
    EXPECT_TRUE(stored.IsChanged());
    stored.SetOwnerName(QStringLiteral("sales manager"));
    // For a stored schema the option decides the statement. With meoModified the new owner is
    // given by ALTER AUTHORIZATION, and without it the same object yields a full CREATE SCHEMA.
    // Names with a blank are put in double quotes in both.
    EXPECT_EQ(DDLOf(stored.ExtractDDL({meoModified})),
              QStringList{"Alter Schema: ALTER AUTHORIZATION ON SCHEMA::\"Sales Team\" TO \"sales manager\""});
    EXPECT_EQ(DDLOf(stored.ExtractDDL({})), QStringList{"Create Schema: CREATE SCHEMA \"Sales Team\" AUTHORIZATION \"sales manager\""});
    EXPECT_EQ(stored.GetDropSQL(), QStringLiteral("DROP SCHEMA \"Sales Team\""));
}

TEST(MSSQLDotNetAssembly, ANewAssemblyIsNamedAfterItsFileOnTheServer) {
    // The name is the part after the last slash of either kind, up to the last dot.
    // "Geo.Types.dll" therefore gives "Geo.Types". In "C:\lib.d\Plain" the dot belongs to the
    // folder, so the file has no extension and the name stays at its placeholder.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\lib\\Tools.dll", "Tools"},
                 {"D:\\x\\Geo.Types.dll", "Geo.Types"},
                 {"/srv/clr/Unix.Tools.dll", "Unix.Tools"},
                 {"C:\\lib/mixed\\Mixed.dll", "Mixed"},
                 {"C:\\lib\\NoExtension", "not_yet_defined"},
                 {"C:\\lib.d\\Plain", "not_yet_defined"}};
    for (const auto& c : cases) {
        TMSSQLDotNetAssembly a;
        a.New();
        a.SetLocation(QLatin1String(c.path));
        EXPECT_EQ(a.GetName(), QLatin1String(c.name)) << c.path;
        EXPECT_EQ(a.GetLocation(), QLatin1String(c.path));
    }
}

TEST(MSSQLDotNetAssembly, CreateAlterAndDrop) {
    TMSSQLDotNetAssembly a;
    a.New();
    EXPECT_EQ(a.GetName(), QStringLiteral("not_yet_defined"));
    EXPECT_EQ(a.GetPermissionSet(), dnetpSafe);
    // Without a location there is nothing to create from, so a comment takes the place of the rest
    // of the statement. The missing file is an error when saving, the missing owner just a
    // warning.
    EXPECT_EQ(DDLOf(a.ExtractDDL({})), QStringList{"Create Assembly: CREATE ASSEMBLY /* not yet defined */\r\n"});
    EXPECT_EQ(LevelsOf(a.SaveMessages()), (QStringList{"W|No owner selected.", "E|No assembly selected."}));
    // Setting the location also sets the name. The apostrophe tests two ways of quoting: it stays
    // single in the name in double quotes and is doubled in the string literal after FROM.
    a.SetLocation(QStringLiteral("C:\\lib\\O'Brien Tools.dll"));
    a.SetOwnerName(QStringLiteral("dbo"));
    a.SetPermissionSet(dnetpExternal);
    EXPECT_EQ(DDLOf(a.ExtractDDL({meoScript})),
              QStringList{"Create Assembly: CREATE ASSEMBLY \"O'Brien Tools\"\r\n AUTHORIZATION dbo\r\nFROM 'C:\\lib\\O''Brien Tools.dll'\r\n"
                          "WITH PERMISSION_SET = EXTERNAL_ACCESS\r\nGO\r\n"});
    EXPECT_EQ(a.GetDropSQL(), QStringLiteral("DROP ASSEMBLY \"O'Brien Tools\" WITH NO DEPENDENTS"));
    TMSSQLDotNetAssembly tools;
    tools.New();
    tools.SetLocation(QStringLiteral("C:\\lib\\Tools.dll"));
    tools.SetOwnerName(QStringLiteral("dbo"));
    tools.SetPermissionSet(dnetpExternal);
    EXPECT_EQ(tools.ExtractDDL({})->Get(0)->SQL.split(QStringLiteral("\r\n")),
              (QStringList{"CREATE ASSEMBLY Tools", " AUTHORIZATION dbo", "FROM 'C:\\lib\\Tools.dll'", "WITH PERMISSION_SET = EXTERNAL_ACCESS"}));

    // a stored one: no location; an alter always names its permission set
    TMSSQLDotNetAssembly stored;
    stored.Loading();
    stored.SetName(QStringLiteral("Tools"));
    stored.SetOwnerName(QStringLiteral("dbo"));
    stored.Loaded();
    // The permission set was never assigned here, so the alter writes the default, SAFE.
    EXPECT_EQ(DDLOf(stored.ExtractDDL({meoModified})), QStringList{"Alter Assembly: ALTER ASSEMBLY Tools\r\nWITH PERMISSION_SET = SAFE"});
    stored.SetPermissionSet(dnetpUnsafe);
    EXPECT_TRUE(stored.IsChanged());
    // The create of a stored assembly has no FROM line, because its location is not known. The
    // missing location is no error for a stored one either, as the empty message list below shows.
    EXPECT_EQ(DDLOf(stored.ExtractDDL({})), QStringList{"Create Assembly: CREATE ASSEMBLY Tools\r\n AUTHORIZATION dbo\r\nWITH PERMISSION_SET = UNSAFE"});
    EXPECT_EQ(LevelsOf(stored.SaveMessages()), QStringList());
    // the copy has the permission set, not the location
    IKLR_BaseInterface* copy = a.Copy();
    auto* c = dynamic_cast<TMSSQLDotNetAssembly*>(copy->GetImplementor());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetPermissionSet(), dnetpExternal);
    EXPECT_EQ(c->GetLocation(), QString());
    // The name was derived from the location, but it is copied as a value of its own and stays
    // although the copy's location is empty.
    EXPECT_EQ(c->GetName(), QStringLiteral("O'Brien Tools"));
    FreeObject(c);
    // This table holds the text for display. The statements use the keyword EXTERNAL_ACCESS
    // instead.
    EXPECT_STREQ(PERMISSION_SET[dnetpExternal], "External Access");
}
