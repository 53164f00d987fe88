// SQL Server extended procedures: their registration and removal statements (an edited one
// removed first), the library taken back from an edited copy, the names in literals; the
// reader of master per version, none in another database.
#include <gtest/gtest.h>

#include "KlrGuiTestSupport.h"
#include "MSColumnsSupport.h"
#include "uKLR_InterfaceList.h"
#include "uMSSQLExtendedProcedure.h"

using mscols::ItemsOf;
using mscols::TServer;

namespace {

// Lets unique_ptr release the object through FreeObject instead of a plain delete.
struct FreeExtendedProcedure {
    void operator()(TMSSQLExtendedProcedure* o) const { FreeObject(o); }
};
using ExtendedProcedurePtr = std::unique_ptr<TMSSQLExtendedProcedure, FreeExtendedProcedure>;

ExtendedProcedurePtr NewExtendedProcedure(TMSSQLSchema& schema, const char* name, const char* dll) {
    // Made through the schema, so the class it chooses for otExternalFunction is exercised as
    // well. The caller owns the result; the cast gives null if another class was made.
    ExtendedProcedurePtr p(dynamic_cast<TMSSQLExtendedProcedure*>(schema.CreateSchemaObject(otExternalFunction)->GetImplementor()));
    p->SetName(QString::fromUtf8(name));
    p->SetDLLName(QString::fromUtf8(dll));
    return p;
}

// A server with the schema in a session of the database named
struct TMasterServer : TServer {
    IPtr<klrtest::TTestDatabaseSession> session;
    mstest::SchemaPtr schema;
    TMasterServer(const char* version, const char* database, const char* schemaName = nullptr)
        : TServer(version, "extended_procedures.replay"), session(new klrtest::TTestDatabaseSession(connection.get())) {
        // The name matters: the schema reads extended procedures when its session is in master and
        // returns an empty list for another database.
        session->Name = QLatin1String(database);
        schema = NewSchema(schemaName ? QString::fromLatin1(schemaName) : QString());
        schema->SetSession(session.get());
    }
    // The schema goes first, while the session it points to and the connection behind it still
    // exist.
    ~TMasterServer() { schema.reset(); }
};

}  // namespace

TEST(MSSQLExtendedProcedures, RegistrationAndRemoval) {
    TServer server("ms2000.replay", "extended_procedures.replay");
    auto schema = server.NewSchema();
    auto p = NewExtendedProcedure(*schema, "xp_hello", "hello.dll");
    EXPECT_EQ(p->GetObjectType(), otExternalFunction);
    EXPECT_EQ(p->GetCreateSQL(), QStringLiteral("EXEC sp_addextendedproc N'xp_hello', N'hello.dll'"));
    // ExtractDDL puts a title before the text of GetCreateSQL; with meoScript the statement also
    // ends in GO, so that it forms a batch of its own.
    EXPECT_EQ(ItemsOf(p->ExtractDDL({})), QStringList{QStringLiteral("Create extended proc: EXEC sp_addextendedproc N'xp_hello', N'hello.dll'")});
    EXPECT_EQ(ItemsOf(p->ExtractDDL({meoScript})),
              QStringList{QStringLiteral("Create extended proc: EXEC sp_addextendedproc N'xp_hello', N'hello.dll'\r\nGO\r\n")});
    // without owner
    EXPECT_EQ(p->GetDropSQL(), QStringLiteral("EXEC sp_dropextendedproc 'xp_hello'"));
    EXPECT_TRUE(p->GetCanDrop());
    // The code of an extended procedure is in its library, so there is no definition text to
    // return for either value of the flag.
    EXPECT_EQ(p->GetFunctionDef(true), QString());
    EXPECT_EQ(p->GetFunctionDef(false), QString());
    // quotes in the name and the library doubled
    auto q = NewExtendedProcedure(*schema, "xp_it's", "C:\\x\\it's.dll");
    EXPECT_EQ(q->GetDropSQL(), QStringLiteral("EXEC sp_dropextendedproc 'xp_it''s'"));
    // Only the apostrophes are doubled. The path has single backslashes, written twice here for
    // C++, and they go into the literal unchanged.
    EXPECT_EQ(q->GetCreateSQL(), QStringLiteral("EXEC sp_addextendedproc N'xp_it''s', N'C:\\x\\it''s.dll'"));
}

// The server has the name already: an edited procedure is removed before it is registered
// again, and the stored one takes the new library from the copy
TEST(MSSQLExtendedProcedures, AnEditedProcedureIsRemovedThenRegisteredWithItsNewLibrary) {
    TMasterServer server("ms2000.replay", "master");
    TMSSQLExtendedProcedure* listed = nullptr;
    TKLR_InterfaceList* list = server.schema->GetExternalFunctions();
    // Checked first because the next line dereferences the entry.
    ASSERT_NE(list->ByName(QStringLiteral("xp_hello"), QString(), false), nullptr);
    listed = dynamic_cast<TMSSQLExtendedProcedure*>(list->ByName(QStringLiteral("xp_hello"), QString(), false)->GetImplementor());
    // The copy belongs to the test and is released by it, while the listed procedure stays with
    // the list and is held by a plain pointer.
    ExtendedProcedurePtr copy(dynamic_cast<TMSSQLExtendedProcedure*>(listed->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetDLLName(), QStringLiteral("hello.dll"));
    copy->SetDLLName(QStringLiteral("hello2.dll"));
    // meoModified adds the removal in front. The order counts: sp_addextendedproc fails while the
    // name is still registered.
    EXPECT_EQ(ItemsOf(copy->ExtractDDL({meoModified, meoScript})),
              (QStringList{QStringLiteral("Drop extended proc: EXEC sp_dropextendedproc 'xp_hello'\r\nGO\r\n"),
                           QStringLiteral("Create extended proc: EXEC sp_addextendedproc N'xp_hello', N'hello2.dll'\r\nGO\r\n")}));
    listed->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(listed->GetDLLName(), QStringLiteral("hello2.dll"));
    // The take-back changes the library only; the object keeps the ID it was read with.
    EXPECT_EQ(listed->GetID(), 3001);
}

TEST(MSSQLExtendedProcedures, TheReaderOfMasterPerVersion) {
    const struct {
        const char* version;
        const char* schemaName;
        const char* name;
        int64_t id;
        const char* dll;
        int count;
    } cases[] = {
        {"ms65.replay", nullptr, "xp_cmdshell", 31, "xpsql.dll", 1},
        // the second row of xp_hello's library skipped
        {"ms2000.replay", nullptr, "xp_hello", 3001, "hello.dll", 2},
        {"ms2005.replay", "dbo", "xp_hello", 4001, "hello.dll", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TMasterServer server(c.version, "master", c.schemaName);
        TKLR_InterfaceList* list = server.schema->GetExternalFunctions();
        // Ends the case on a wrong count, before an entry is looked up and dereferenced.
        ASSERT_EQ(list->Count(), c.count);
        auto* p = dynamic_cast<TMSSQLExtendedProcedure*>(list->ByName(QString::fromLatin1(c.name), QString(), false)->GetImplementor());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetID(), c.id);
        EXPECT_EQ(p->GetDLLName(), QString::fromLatin1(c.dll));
        // Values filled in by the reader must not count as edits.
        EXPECT_TRUE(p->IsClean());
        // Names, ids and libraries come from a single query; the getters above send none of their
        // own.
        EXPECT_EQ(server.replay->Statements().size(), 1);
    }
    {
        SCOPED_TRACE("another database has none, and is not asked");
        TMasterServer server("ms2000.replay", "shop");
        // The session is in shop, not master, so the list is empty.
        EXPECT_EQ(server.schema->GetExternalFunctions()->Count(), 0);
        EXPECT_EQ(server.replay->Statements(), QStringList());
    }
}
