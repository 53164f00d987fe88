// The database object of SQL Server over replayed 2000 and 2005 databases: its files, database
// triggers, assemblies and schemas as the catalogue gives them, the kinds it supports, the owner
// names, the name lists of a refresh and the statements it sends.
#include <gtest/gtest.h>

#include "KlrGuiTestSupport.h"
#include "KlrQStringPrint.h"
#include "KlrReplay.h"
#include "MSReplayedServer.h"
#include "uKLR_InterfaceList.h"
#include "uMSSQLDatabase.h"
#include "uMSSQLDatabaseSchema.h"
#include "uMSSQLDotNetAssembly.h"
#include "uMSSQLDatabaseTrigger.h"

using namespace klrms;

namespace {

// A schema before 2005 whose possible owners the test gives (their items belong to the test)
class TGivenOwnersSchema : public TMSSQLSchema {
public:
    // The getter hands out this very list, so a test can fill it after the server has been built
    // and the database still sees the change. Without the override the owners would come from the
    // base class and not from the test.
    TKLR_InterfaceList Owners{otUnknown};
    TKLR_InterfaceList* GetPossibleOwners() override { return &Owners; }
};

// The version's server with the database level's fixture, a session of one schema of the
// module (the one given, or a new one) and its database object
struct TDatabaseServer : mstest::TReplayedServer {
    IPtr<klrtest::TTestDatabaseSession> session;
    // A plain pointer to the object the session hands out in the constructor; this struct never
    // frees it.
    TMSSQLDatabase* database = nullptr;
    // Without the fixture the replay knows only the version's own scenario, so a read at the
    // database level finds no recorded answer and fails. That is how a test gets a server error on
    // demand. The fixture is loaded before the session exists, so its answers are in place for
    // whatever the set-up asks.
    explicit TDatabaseServer(const char* version, TMSSQLSchema* schema = nullptr, bool withFixture = true)
        : mstest::TReplayedServer(mstest::Scenario(version)) {
        if (withFixture) replay->Load(QStringLiteral("klro_mssql/fixtures/database.replay"));
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // The lambda keeps this and the schema pointer, so the struct must stay at its address for
        // as long as the session can call it. The schema gets its connection before it enters the
        // list, so nobody can take an unconnected one from there.
        session->Fill = [this, schema](TKLR_InterfaceList* list) {
            TMSSQLSchema* s = schema ? schema : new TMSSQLSchema;
            s->SetConnection(connection.get());
            list->Add(s);
        };
        session->MakeDatabase = [] { return IPtr<IKLR_Database>(new TMSSQLDatabase); };
        // The session deals in the interface, while the tests call the concrete class. The cast
        // succeeds because MakeDatabase, set just above, builds exactly that class; the factory
        // must therefore be set before the first GetDatabase.
        database = dynamic_cast<TMSSQLDatabase*>(session->GetDatabase());
        // Called for its effect, the result being unused: whatever finding the schema sends is
        // sent now and dropped by ClearLog. Tests can then compare Sent() with a complete list of
        // their own statements, or with an empty one.
        session->GetDefaultSchema();
        replay->ClearLog();
    }
    // What the database sent, each text as the replay compares it
    QStringList Sent() const {
        QStringList out;
        for (const QString& s : replay->Statements()) out << klrreplay::KReplay::Normalized(s);
        return out;
    }
};

// Expected texts take the same normalization as Sent(), so a test can build them from the module's
// own query lines without caring how those lines are laid out.
QString Normal(const QStringList& lines) { return klrreplay::KReplay::Normalized(lines.join(QLatin1Char('\n'))); }

// A null list gives the same empty result as an empty list, so a comparison with names fails
// cleanly in both cases and does not crash.
QStringList ListedNames(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->GetName();
    return out;
}

// Gives the first item of that name. An absent name and an item of another class both end as
// nullptr, so one null check in the test covers both.
template <class I>
I* Item(TKLR_InterfaceList* list, const QString& name) {
    for (int i = 0; list && i < list->Count(); ++i)
        if (list->Get(i)->GetName() == name) return dynamic_cast<I*>(list->Get(i));
    return nullptr;
}

// "file name|grow type|growth" per file of a list
QStringList FilesOf(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) {
        auto* f = dynamic_cast<IKLR_MSDataFile*>(list->Get(i));
        // A growth of 256 that is not in percent becomes "D:\\sql\\shop.mdf|MB|256". Every grow
        // type other than gtPercent prints as MB, and an item that is no data file prints as "?",
        // which matches none of the expected entries.
        out << (f ? f->GetFilename() + (f->GetGrowType() == gtPercent ? QStringLiteral("|%|") : QStringLiteral("|MB|")) +
                        QString::number(f->GetGrowth())
                  : QStringLiteral("?"));
    }
    return out;
}

}  // namespace

TEST(MSSQLDatabase, FilesAndLogFilesPerVersionWithTheirGrowth) {
    // The expected lists are written in sorted order, because the actual ones are sorted before
    // the comparison: "shop.mdf" comes before "shop2.ndf" since the dot sorts before the digit.
    const struct {
        const char* version;
        QStringList data, logs;
    } cases[] = {
        {"ms2000.replay", {"C:\\data\\shop.mdf|%|10", "C:\\data\\shop2.ndf|MB|128"}, {"C:\\data\\shop_log.ldf|%|10"}},
        {"ms2005.replay", {"D:\\sql\\shop.mdf|MB|256"}, {"D:\\sql\\shop_log.ldf|%|15", "E:\\sql\\shop_log2.ldf|MB|64"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TDatabaseServer server(c.version);
        // Data files are asked for before log files, and the two calls send one query each. The
        // statement check below relies on this order: the query built with false first, then the
        // one built with true.
        TKLR_InterfaceList* data = server.database->GetDataFiles();
        TKLR_InterfaceList* logs = server.database->GetLogFiles();
        // files have no names: the list's sort by name leaves them in no order to rely on
        QStringList dataFiles = FilesOf(data), logFiles = FilesOf(logs);
        dataFiles.sort();
        logFiles.sort();
        EXPECT_EQ(dataFiles, c.data);
        EXPECT_EQ(logFiles, c.logs);
        const TVersion version = server.database->Version();
        EXPECT_EQ(server.Sent(), (QStringList{Normal(MSSQLFileQueryLines(version, false)), Normal(MSSQLFileQueryLines(version, true))}));
        // the log files are log files and data files; the data files only data files; nameless,
        // clean, bound to the database
        for (int i = 0; i < logs->Count(); ++i) {
            EXPECT_NE(Supports<IKLR_LogFile>(logs->Get(i)), nullptr);
            EXPECT_EQ(logs->Get(i)->GetObjectType(), otLogFile);
        }
        for (int i = 0; i < data->Count(); ++i) {
            EXPECT_EQ(Supports<IKLR_LogFile>(data->Get(i)), nullptr);
            EXPECT_EQ(data->Get(i)->GetObjectType(), otDataFile);
            EXPECT_TRUE(data->Get(i)->IsClean());
            EXPECT_EQ(data->Get(i)->GetName(), QString());
            EXPECT_EQ(dynamic_cast<IKLR_DatabaseObject*>(data->Get(i))->GetDatabase(), server.database);
        }
        // read once
        server.replay->ClearLog();
        // The same list pointer together with an empty log shows that the second call answered
        // from the stored list and did not build an equal one.
        EXPECT_EQ(server.database->GetDataFiles(), data);
        EXPECT_EQ(server.Sent(), QStringList());
    }
}

TEST(MSSQLDatabase, AFailedReadPassesTheServersErrorOnAndIsReadAgain) {
    TDatabaseServer server("ms2000.replay", nullptr, false);
    EXPECT_THROW(server.database->GetDataFiles(), Exception);
    // The failed read leaves no list behind. Were an empty one kept, the next call would return it
    // as if the database had no files; as it is, the next call asks the server again.
    EXPECT_EQ(server.database->List(TKLR_Database::lkDataFiles), nullptr);
    EXPECT_THROW(server.database->GetDataFiles(), Exception);
    // Two sends, one per failing call, prove that the second error came from a new read and was
    // not remembered from the first.
    EXPECT_EQ(server.replay->Count(MSSQLFileQueryLines(vSQL8, false).join(QLatin1Char('\n'))), 2);
}

TEST(MSSQLDatabase, SupportedKindsAndTheObjectsItMakesPerVersion) {
    // The order matters: the supported flags of each version below are matched to these kinds by
    // position. The last two, otTable and otDirectory, are refused by every version listed.
    const TKLR_ObjectType kinds[] = {otDataFile, otLogFile, otDatabaseTrigger, otDatabaseDotNetAssembly, otDatabaseSchema, otTable, otDirectory};
    const struct {
        const char* version;
        std::vector<bool> supported;
    } cases[] = {{"ms65.replay", {true, true, false, false, false, false, false}},
                 {"ms2000.replay", {true, true, false, false, false, false, false}},
                 {"ms2005.replay", {true, true, true, true, true, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TDatabaseServer server(c.version);
        for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(server.database->SupportsObjectType(kinds[i]), c.supported[i]) << int(kinds[i]);
    }
    TDatabaseServer server("ms2005.replay");
    for (TKLR_ObjectType kind : {otDataFile, otLogFile, otDatabaseTrigger, otDatabaseDotNetAssembly, otDatabaseSchema}) {
        IKLR_DatabaseObject* object = server.database->CreateDatabaseObject(kind);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetObjectType(), kind);
        EXPECT_TRUE(object->IsNew());
        EXPECT_EQ(object->GetDatabase(), server.database);
        EXPECT_EQ(object->GetCurrentSchema(), server.session->GetDefaultSchema());
        // CreateDatabaseObject leaves the object with its caller, so the test frees it through its
        // implementor at the end of each pass.
        FreeObject(object->GetImplementor());
    }
    try {
        // Reaching the next line means that nothing was thrown, hence the explicit failure there.
        // An exception of another class is not caught here and fails the test as well.
        server.database->CreateDatabaseObject(otTable);
        ADD_FAILURE() << "a table made";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Assertion failure"))) << e.Message().toStdString();
    }
}

TEST(MSSQLDatabase, DatabaseTriggersCollectTheirEventsAndKeepOnlyTheirBodies) {
    TDatabaseServer server("ms2005.replay");
    TKLR_InterfaceList* triggers = server.database->GetTriggers();
    EXPECT_EQ(ListedNames(triggers), (QStringList{"audit_ddl", "no_drops"}));
    auto* audit = Item<TMSSQLDatabaseTrigger>(triggers, QStringLiteral("audit_ddl"));
    auto* noDrops = Item<TMSSQLDatabaseTrigger>(triggers, QStringLiteral("no_drops"));
    // Item returns nullptr for a missing trigger, so the test has to stop here before the pointers
    // are used.
    ASSERT_TRUE(audit && noDrops);
    // three events in the rows' order; the disabled one inactive
    EXPECT_EQ(audit->GetTriggerEvents()->Lines(), (QStringList{"CREATE_TABLE", "ALTER_TABLE", "DROP_VIEW"}));
    EXPECT_EQ(audit->GetExtendedText(), QStringLiteral("CREATE_TABLE, ALTER_TABLE, DROP_VIEW"));
    EXPECT_TRUE(audit->GetActive());
    EXPECT_FALSE(noDrops->GetActive());
    EXPECT_EQ(audit->GetID(), 1093578934);
    // the header ends at the AS after the events, not at the AS of WITH EXECUTE AS
    EXPECT_EQ(audit->GetSource(), QStringLiteral("PRINT 'Tables change'"));
    EXPECT_EQ(noDrops->GetSource(), QStringLiteral("PRINT 'No drops'"));
    EXPECT_TRUE(audit->IsClean());
    EXPECT_TRUE(noDrops->IsClean());
    // One query lists the triggers with their events, then one more per trigger fetches its source
    // by id. The id 1093578934 checked above is the one that goes into audit_ddl's source query.
    EXPECT_EQ(server.Sent(), (QStringList{Normal(MSSQLDatabaseTriggerQueryLines()), Normal(MSSQLDatabaseTriggerSourceLines(1093578934)),
                                          Normal(MSSQLDatabaseTriggerSourceLines(1109578991))}));
    // an alter of the loaded trigger writes the events folded and the body as read
    audit->SetActive(false);
    // Switching the trigger off is a change of its own, so the script has two statements: the
    // ALTER with the whole definition, then a separate DISABLE, since the ALTER text does not
    // carry the state.
    EXPECT_EQ(audit->ExtractDDL({meoModified})->Count(), 2);
    // Compared character by character, without Normal, so the line breaks, the indentation and the
    // blank after DATABASE are part of what is checked.
    EXPECT_EQ(audit->GetDDL()->Get(0)->SQL, QStringLiteral("ALTER TRIGGER audit_ddl ON DATABASE \r\n  AFTER CREATE_TABLE, ALTER_TABLE, DROP_VIEW\r\n"
                                                           "  AS\r\nPRINT 'Tables change'"));
    EXPECT_EQ(audit->GetDDL()->Get(1)->SQL, QStringLiteral("DISABLE TRIGGER audit_ddl ON DATABASE"));
}

TEST(MSSQLDatabase, ARefreshLoadsTheTriggersTheListLacksAndAMissingOneIsAnError) {
    TDatabaseServer server("ms2005.replay");
    // Loading the list first matters: the refresh compares the server's names with those already
    // held, and here only late_one is new. The pointer stays valid, as the refresh adds to this
    // same list.
    TKLR_InterfaceList* triggers = server.database->GetTriggers();
    server.replay->ClearLog();
    server.database->RefreshObjectList(otDatabaseTrigger);
    // The new trigger stands at the end although its name would sort between the other two: a
    // refresh appends and does not sort again.
    EXPECT_EQ(ListedNames(triggers), (QStringList{"audit_ddl", "no_drops", "late_one"}));
    auto* late = Item<TMSSQLDatabaseTrigger>(triggers, QStringLiteral("late_one"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetSource(), QStringLiteral("SELECT 1 AS one"));
    EXPECT_EQ(late->GetTriggerEvents()->Lines(), QStringList{"CREATE_PROCEDURE"});
    // The names alone come first, then the usual trigger query narrowed to late_one, then that
    // trigger's source. The two triggers already held are not read again.
    EXPECT_EQ(server.Sent(), (QStringList{Normal({QStringLiteral("select tr.name as name from sys.triggers tr where tr.parent_class_desc = 'DATABASE' ")}),
                                          Normal(MSSQLDatabaseTriggerQueryLines() << QStringLiteral(" and tr.name = 'late_one'")),
                                          Normal(MSSQLDatabaseTriggerSourceLines(1125579048))}));
    try {
        // Loading by name expects the server to return the object. No row for "gone" trips an
        // assertion and is not passed over in silence.
        server.database->LoadDatabaseObject(QStringLiteral("gone"), otDatabaseTrigger);
        ADD_FAILURE() << "a trigger the server did not give";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Assertion failure"))) << e.Message().toStdString();
    }
}

TEST(MSSQLDatabase, AssembliesTakeTheirPermissionSetAndTheirPrincipalAsOwner) {
    TDatabaseServer server("ms2005.replay");
    TKLR_InterfaceList* assemblies = server.database->GetDotNetAssemblies();
    EXPECT_EQ(ListedNames(assemblies), (QStringList{"FileTools", "Geo.Types", "Native"}));
    const struct {
        const char* name;
        TKLR_DotNetAssemblyPermission set;
        const char* owner;
    } cases[] = {{"Geo.Types", dnetpSafe, "dbo"}, {"FileTools", dnetpExternal, "O'Neil"}, {"Native", dnetpUnsafe, "dbo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = Item<TMSSQLDotNetAssembly>(assemblies, QLatin1String(c.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetPermissionSet(), c.set);
        EXPECT_EQ(a->GetOwnerName(), QLatin1String(c.owner));
        EXPECT_EQ(a->GetLocation(), QString());
        EXPECT_TRUE(a->IsClean());
    }
    // the owner is read as a principal's name, not as a schema's of the same id
    ASSERT_EQ(server.replay->Statements().size(), 1);
    EXPECT_TRUE(server.replay->Statements()[0].contains(QStringLiteral("user_name(a.principal_id) as owner_name")));
    // a permission set the module does not know
    try {
        // The value is converted before the assembly joins the list, so the error leaves the list
        // at the three entries counted below. Value 3 still maps to dnetpUnsafe, while 4 raises.
        server.database->LoadDatabaseObject(QStringLiteral("Odd"), otDatabaseDotNetAssembly);
        ADD_FAILURE() << "permission set 4 taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled PermissionSet value: 4"));
    }
    EXPECT_EQ(assemblies->Count(), 3);
    EXPECT_EQ(MSSQLPermissionSetOf(3), dnetpUnsafe);
}

TEST(MSSQLDatabase, SchemasAreListedOnceAndARefreshAddsTheNewOne) {
    TDatabaseServer server("ms2005.replay");
    TKLR_InterfaceList* schemas = server.database->GetSchemas();
    EXPECT_EQ(ListedNames(schemas), (QStringList{"dbo", "guest", "sales"}));
    auto* sales = Item<TMSSQLDatabaseSchema>(schemas, QStringLiteral("sales"));
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->GetOwnerName(), QStringLiteral("sales team"));
    EXPECT_EQ(sales->GetID(), 5);
    EXPECT_TRUE(sales->IsClean());
    // one already listed is not loaded again
    server.database->LoadDatabaseObject(QStringLiteral("sales"), otDatabaseSchema);
    EXPECT_EQ(schemas->Count(), 3);
    server.replay->ClearLog();
    server.database->RefreshObjectList(otDatabaseSchema);
    // As with triggers, the new name goes last: hr follows sales, although it would sort before
    // it.
    EXPECT_EQ(ListedNames(schemas), (QStringList{"dbo", "guest", "sales", "hr"}));
    EXPECT_EQ(server.Sent(), (QStringList{Normal({QStringLiteral("select s.name as name from sys.schemas s ")}),
                                          Normal(MSSQLDatabaseSchemaQueryLines() << QStringLiteral(" where s.name = 'hr'"))}));
    // the assemblies' refresh too
    server.database->GetDotNetAssemblies();
    // The names query reports "Odd", which the loaded list lacks, so the refresh tries to load it
    // and lets that error through to the caller.
    EXPECT_THROW(server.database->RefreshObjectList(otDatabaseDotNetAssembly), Exception);  // "Odd" has permission set 4
}

TEST(MSSQLDatabase, PossibleOwnerNamesAreTheSchemasOn2005AndTheSchemasOwnersBefore) {
    {
        TDatabaseServer server("ms2005.replay");
        EXPECT_EQ(server.database->GetPossibleOwnerNames()->Lines(), (QStringList{"dbo", "guest", "sales"}));
    }
    // Handed to the server as a raw pointer, and put into the session's list by the Fill callback;
    // the test keeps its own pointer to reach Owners.
    auto* schema = new TGivenOwnersSchema;
    TDatabaseServer server("ms2000.replay", schema);
    TMSSQLFilegroup joe, dbo;
    joe.SetName(QStringLiteral("joe"));
    dbo.SetName(QStringLiteral("dbo"));
    schema->Owners.Add(&joe);
    schema->Owners.Add(&dbo);
    // The owners come back in the order in which they were added, not sorted. The filegroups serve
    // here only as objects that have a name.
    EXPECT_EQ(server.database->GetPossibleOwnerNames()->Lines(), (QStringList{"joe", "dbo"}));
    EXPECT_EQ(server.Sent(), QStringList());
    // The two filegroups are local objects declared after the server, so they are destroyed before
    // it. Emptying the list first keeps it from pointing at dead objects while the server is taken
    // down.
    schema->Owners.Clear();
}

TEST(MSSQLDatabase, NameListsOfOtherKindsAreAnError) {
    TDatabaseServer server("ms2005.replay");
    KStringList names;
    try {
        server.database->GetObjectNames(otTable, names);
        ADD_FAILURE() << "names of tables";
    } catch (const Exception& e) {
        // The 2 in the message is the numeric value of otTable, so changing the order of the kinds
        // would change this text.
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled object type in TMSSQLDatabase.GetObjectNames (2)"));
    }
    server.database->GetObjectNames(otDatabaseDotNetAssembly, names);
    // "Odd" is among the names although it cannot be loaded: this query reads names only and never
    // looks at the permission set.
    EXPECT_EQ(names.Lines(), (QStringList{"FileTools", "Geo.Types", "Native", "Odd"}));
}
