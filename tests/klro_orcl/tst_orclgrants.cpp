// Object privileges on Oracle: a grantee's states through Grant, Revoke, the toggle, Reset and
// Save, the GRANT and REVOKE statements with their slash lines and delimited names, the
// privilege words, and the privileges read from the dictionary on a replayed server (the DBA
// view, the fallback on ORA-00942, other errors, unknown words, a grantable's own grantees).
#include <gtest/gtest.h>

#include <vector>

#include "OrclTestSupport.h"
#include "uKLR_StringList.h"
#include "uORCLGrantee.h"

using namespace klrorcl;
using orcltest::Fixture;
using orcltest::TReplayedServer;

namespace {

// Turns the statement list into a QStringList that the tests can compare whole. A null list gives
// an empty one.
QStringList GrantLines(KStringList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << (*list)[i];
    return out;
}

// Both texts end right before the quoted grantee name, which each case appends. OWNER is renamed
// to table_schema here, so the two views return the same column names and their rows can be read
// alike.
const char* const kGranteeDBA =
    "select GRANTOR, GRANTEE, OWNER as table_schema, TABLE_NAME, PRIVILEGE, GRANTABLE from dba_tab_privs where grantee = ";
const char* const kGranteeAll =
    "select GRANTOR, GRANTEE, table_schema, TABLE_NAME, PRIVILEGE, GRANTABLE from all_tab_privs where grantee = ";

}  // namespace

TEST(OrclGrants, TheStatesOfOnePrivilegeThroughEveryChange) {
    // G Grant, R Revoke, T toggle, X Reset, S Save; the privilege starts granted or not
    const struct {
        bool granted;
        const char* ops;
        TPrivilegeState state;
        bool changed;
    } cases[] = {
        {false, "", psNotGranted, false},     {true, "", psGranted, false},
        {false, "G", psGrantPending, true},   {true, "G", psGranted, true},
        {false, "R", psNotGranted, true},     {true, "R", psRevokePending, true},
        {false, "T", psGrantPending, true},   {true, "T", psRevokePending, true},
        {false, "TT", psNotGranted, true},    {true, "TT", psGranted, true},
        {false, "GR", psNotGranted, true},    {true, "RG", psGranted, true},
        {false, "GX", psNotGranted, false},   {true, "TX", psGranted, false},
        {false, "GS", psGranted, false},      {true, "RS", psNotGranted, false},
        {false, "TST", psRevokePending, true}, {true, "TSG", psGrantPending, true},
        {false, "GSX", psGranted, false},     {true, "S", psGranted, false},
    };
    // Each case gets a new grantable and grantee, so no state carries over. "TST" from not
    // granted, for example, goes to psGrantPending, is saved as psGranted, and the last toggle
    // makes it psRevokePending with the flag set again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.granted ? "granted " : "not granted ") + c.ops);
        TOrclGrantableImpl emp(nullptr, QStringLiteral("HR.EMP"), otTable);
        // The last argument is false here, where no connection is set; the tests that read from
        // the replayed server pass true.
        TOrclGranteeImpl scott(QStringLiteral("SCOTT"), gtServerUser, false);
        // AddPrivilege records a privilege as already held: the state is psGranted with no change
        // pending. The word may be in lower case.
        if (c.granted) scott.AddPrivilege(emp.GetName(), QStringLiteral("select"));
        const TPrivileges select{prSelect};
        for (const char* op = c.ops; *op; ++op) {
            // A letter outside these five is passed over without a failure, so a new operation
            // needs its own case here.
            switch (*op) {
            case 'G': scott.Grant(&emp, select); break;
            case 'R': scott.Revoke(&emp, select); break;
            case 'T': scott.TogglePrivilegeState(&emp, select); break;
            // Reset goes back to the last saved state, not to the one at the start: "GSX" ends as
            // psGranted because the save came first.
            case 'X': scott.Reset(&emp, select); break;
            case 'S': scott.Save(&emp, select); break;
            }
        }
        EXPECT_EQ(scott.PrivilegeState(&emp, prSelect), c.state);
        EXPECT_EQ(scott.GetGrantsChanged(), c.changed);
        // the other privileges stay as they were
        EXPECT_EQ(scott.PrivilegeState(&emp, prInsert), psNotGranted);
    }
}

TEST(OrclGrants, StatementsOfChangesAndOfEverythingHeld) {
    TOrclGrantableImpl emp(nullptr, QStringLiteral("HR.EMP"), otTable);
    TOrclGranteeImpl scott(QStringLiteral("SCOTT"), gtServerUser, false);
    scott.AddPrivilege(QStringLiteral("HR.EMP"), QStringLiteral("SELECT"));
    scott.TogglePrivilegeState(&emp, TPrivileges{prInsert});
    // The SELECT added above is held already, so only the toggled INSERT is a change. For stAll
    // both are written in one statement.
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stChangesOnly)), (QStringList{"GRANT INSERT ON HR.EMP TO SCOTT", "/"}));
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stAll)), (QStringList{"GRANT SELECT, INSERT ON HR.EMP TO SCOTT", "/"}));

    // a revoke comes before a grant, each with its slash line
    scott.TogglePrivilegeState(&emp, TPrivileges{prInsert, prSelect, prUpdate});
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stChangesOnly)),
              (QStringList{"REVOKE SELECT ON HR.EMP FROM SCOTT", "/", "GRANT UPDATE ON HR.EMP TO SCOTT", "/"}));
    // The same lines as for the changes, because the only privilege held before is the one now
    // being revoked and nothing unchanged is left to write.
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stAll)),
              (QStringList{"REVOKE SELECT ON HR.EMP FROM SCOTT", "/", "GRANT UPDATE ON HR.EMP TO SCOTT", "/"}));

    // the words in their order; CREATE, DROP and GRANT are never written
    TOrclGrantableImpl dept(nullptr, QStringLiteral("HR.DEPT"), otTable);
    // The set is given out of order on purpose. The statement follows the order of the privilege
    // words, not that of the call.
    scott.Grant(&dept, TPrivileges{prIndex, prAlter, prExecute, prReference, prDelete, prCreate, prDrop, prGrant});
    // The second argument limits the result to one object, so the changes still pending on HR.EMP
    // do not appear.
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stChangesOnly, QStringLiteral("HR.DEPT"))),
              (QStringList{"GRANT DELETE, REFERENCES, EXECUTE, ALTER, INDEX ON HR.DEPT TO SCOTT", "/"}));
    // another object's name: none
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stAll, QStringLiteral("HR.NONE"))), QStringList());

    // saved: nothing is pending; everything held is still written for stAll
    scott.Save(&emp, TPrivileges{prSelect, prInsert, prUpdate});
    scott.Save(&dept, TPrivileges{prIndex, prAlter, prExecute, prReference, prDelete, prCreate, prDrop, prGrant});
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stChangesOnly)), QStringList());
    EXPECT_EQ(GrantLines(scott.GetGrantStatements(stAll)),
              (QStringList{"GRANT UPDATE ON HR.EMP TO SCOTT", "/", "GRANT DELETE, REFERENCES, EXECUTE, ALTER, INDEX ON HR.DEPT TO SCOTT", "/"}));
    // a grantable no record has gets one of nothing granted on the first question
    TOrclGrantableImpl other(nullptr, QStringLiteral("HR.NEW_ONE"), otView);
    EXPECT_EQ(scott.PrivilegeState(&other, prSelect), psNotGranted);
}

TEST(OrclGrants, NamesTheServerWouldFoldOrRefuseAreDelimited) {
    // Each part of a name is judged by itself, so in HR.emp only the second part gets quotes.
    // Lower case, a blank, an apostrophe, an umlaut or a reserved word calls for them, while
    // PUBLIC stays bare.
    const struct {
        const char* object;
        const char* grantee;
        const char* grant;
    } cases[] = {
        {"HR.EMP", "SCOTT", "GRANT SELECT ON HR.EMP TO SCOTT"},
        {"HR.emp", "Sales Team", "GRANT SELECT ON HR.\"emp\" TO \"Sales Team\""},
        {"O'BRIEN.Zürich", "hr_ro", "GRANT SELECT ON \"O'BRIEN\".\"Zürich\" TO \"hr_ro\""},
        {"HR.EMP", "PUBLIC", "GRANT SELECT ON HR.EMP TO PUBLIC"},
        // a reserved word
        {"HR.ORDER", "SCOTT", "GRANT SELECT ON HR.\"ORDER\" TO SCOTT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grant);
        TOrclGrantableImpl object(nullptr, QString::fromUtf8(c.object), otTable);
        TOrclGranteeImpl grantee(QString::fromUtf8(c.grantee), gtServerRole, false);
        grantee.Grant(&object, TPrivileges{prSelect});
        EXPECT_EQ(GrantLines(grantee.GetGrantStatements(stChangesOnly)), (QStringList{QString::fromUtf8(c.grant), "/"}));
        // The grant has to be saved before the revoke. Revoking a grant that is still pending
        // would merely cancel it and leave no REVOKE statement to compare.
        grantee.Save(&object, TPrivileges{prSelect});
        grantee.Revoke(&object, TPrivileges{prSelect});
        QString revoke = QString::fromUtf8(c.grant);
        // The expected REVOKE is made from the GRANT text by replacing each occurrence, so a new
        // case must not have GRANT or " TO " in its names.
        revoke.replace(QLatin1String("GRANT"), QLatin1String("REVOKE")).replace(QLatin1String(" TO "), QLatin1String(" FROM "));
        EXPECT_EQ(GrantLines(grantee.GetGrantStatements(stChangesOnly)), (QStringList{revoke, "/"}));
    }
}

TEST(OrclGrants, PrivilegeWords) {
    const struct {
        const char* word;
        TPrivilege privilege;
    } cases[] = {{"SELECT", prSelect},   {"insert", prInsert}, {"Delete", prDelete},     {"UPDATE", prUpdate},
                 {"ALTER", prAlter},     {"index", prIndex},   {"EXECUTE", prExecute}, {"REFERENCES", prReference}};
    // Words are matched without regard to case.
    for (const auto& c : cases) EXPECT_EQ(StrToPrivilege(QLatin1String(c.word)), c.privilege) << c.word;
    // The match is otherwise exact: the trailing blank in "SELECT " is not trimmed. CREATE is
    // refused too, although prCreate exists, because its entry in the word list is "(CREATE)".
    for (const char* word : {"DEBUG", "CREATE", "", "SELECT "}) {
        try {
            StrToPrivilege(QLatin1String(word));
            ADD_FAILURE() << "no exception for " << word;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown privilege: ") + QLatin1String(word));
        }
    }
    // This is also the order in which the statements list the privileges. The three words in
    // brackets belong to the privileges that no statement contains.
    EXPECT_EQ(QStringList(PrivilegeStrings.begin(), PrivilegeStrings.end()),
              (QStringList{"SELECT", "INSERT", "UPDATE", "DELETE", "REFERENCES", "EXECUTE", "(CREATE)", "(DROP)", "ALTER", "INDEX",
                           "(GRANT)"}));
    TOrclGranteeImpl scott(QStringLiteral("SCOTT"), gtServerUser, true);
    // The grantee is its own implementor, so a cast from the interface leads back to the same
    // object.
    EXPECT_EQ(scott.GetImplementor(), &scott);
    try {
        scott.GetGranteeSchema();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Oracle Grantees don't have a schema. This method cannot be called (TOrclGranteeImpl.GetGranteeSchema)."));
    }
}

TEST(OrclGrantsReplayed, AGranteesPrivilegesFromTheDictionary) {
    TReplayedServer server(Fixture("grantee_privileges.replay"));
    // For each grantee: the lines expected for everything held, and the exact queries sent to get
    // them.
    const struct {
        const char* grantee;
        QStringList statements;
        QStringList sent;
    } cases[] = {
        // the DBA view; the DEBUG row is left out
        {"SCOTT",
         {"GRANT SELECT, UPDATE ON HR.EMP TO SCOTT", "/", "GRANT INSERT ON \"O'BRIEN\".\"Zürich\" TO SCOTT", "/"},
         {QLatin1String(kGranteeDBA) + "'SCOTT'"}},
        // no access to the DBA views: the user's view
        {"HR_RO", {"GRANT SELECT ON HR.DEPT TO HR_RO", "/"}, {QLatin1String(kGranteeDBA) + "'HR_RO'", QLatin1String(kGranteeAll) + "'HR_RO'"}},
        // another error: nothing read, nothing raised
        {"BLAKE", {}, {QLatin1String(kGranteeDBA) + "'BLAKE'"}},
        // the read fails half-way: nothing of it is kept
        {"O'NEIL", {}, {QLatin1String(kGranteeDBA) + "'O''NEIL'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grantee);
        server.replay->ClearLog();
        TOrclGranteeImpl grantee(QString::fromUtf8(c.grantee), gtServerUser, true);
        // The connection has to be set before the first question, because that is when the
        // privileges are read.
        grantee.SetConnection(server.connection.get());
        EXPECT_EQ(GrantLines(grantee.GetGrantStatements(stAll)), c.statements);
        // read once
        grantee.GetGrantStatements(stAll);
        grantee.GetGrantStatements(stChangesOnly);
        // Three requests were made, yet each query appears once. This holds for BLAKE and O'NEIL
        // too: a failed read counts as done for a grantee and is not tried again. HR_RO has two
        // queries because the first was refused and the other view was asked.
        EXPECT_EQ(server.replay->Statements(), c.sent);
    }
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclGrantsReplayed, NothingIsReadForASaveOrAResetBeforeTheFirstQuestion) {
    TReplayedServer server(Fixture("grantee_privileges.replay"));
    TOrclGrantableImpl emp(nullptr, QStringLiteral("HR.EMP"), otTable);
    TOrclGranteeImpl scott(QStringLiteral("SCOTT"), gtServerUser, true);
    scott.SetConnection(server.connection.get());
    // Save and Reset find no records and return without reading any. If Save had recorded
    // something, HasRecords below would be true.
    scott.Save(&emp, TPrivileges{prSelect});
    scott.Reset(&emp, TPrivileges{prSelect});
    EXPECT_FALSE(scott.HasRecords());
    EXPECT_EQ(server.replay->Statements(), QStringList());
    // the first question reads them
    EXPECT_EQ(scott.PrivilegeState(&emp, prSelect), psGranted);
    // Unused is not checked in this test, since the fixture also holds the answers for the other
    // grantees.
    EXPECT_EQ(server.replay->Statements().size(), 1);
}

TEST(OrclGrantsReplayed, AGrantablesOwnGranteesFromTheDictionary) {
    TReplayedServer server(Fixture("grantable_privileges.replay"));
    auto schema = server.Schema(QStringLiteral("HR"));
    // the schema's grantees: a server user and a role; PUBLIC is none of them
    TOrclGranteeImpl scott(QStringLiteral("SCOTT"), gtServerUser, true), sales(QStringLiteral("Sales Team"), gtServerRole, true);
    // The schema's list gets pointers to local objects. It serves to look up the type of a grantee
    // found in the dictionary.
    schema->GetGrantees()->Add(&scott);
    schema->GetGrantees()->Add(&sales);
    TOrclGrantableImpl emp(schema.get(), QStringLiteral("HR.EMP"), otTable);
    const QStringList expected{"GRANT SELECT ON HR.EMP TO SCOTT", "/", "GRANT SELECT, INSERT ON HR.EMP TO \"Sales Team\"", "/",
                               "GRANT SELECT ON HR.EMP TO PUBLIC", "/"};
    // Rows of the same grantee are joined into one statement, as with SELECT and INSERT for the
    // Sales Team.
    EXPECT_EQ(GrantLines(emp.GetGrantStatements()), expected);
    // The second request is answered from what was read before; the log below holds a single query
    // for both.
    EXPECT_EQ(GrantLines(emp.GetGrantStatements()), expected);
    EXPECT_EQ(server.replay->Statements(),
              (QStringList{"select GRANTOR, GRANTEE, OWNER, TABLE_NAME, PRIVILEGE, GRANTABLE \r\nfrom dba_tab_privs \r\nwhere owner || '.' || "
                           "table_name = 'HR.EMP'"}));
    ASSERT_EQ(emp.GranteeCount(), 3);
    EXPECT_EQ(emp.GranteeByName(QStringLiteral("SCOTT"))->GetGranteeType(), gtServerUser);
    EXPECT_EQ(emp.GranteeByName(QStringLiteral("Sales Team"))->GetGranteeType(), gtServerRole);
    // PUBLIC is not in the schema's list, so its type is unknown, but it is listed and gets its
    // statement all the same.
    EXPECT_EQ(emp.GranteeByName(QStringLiteral("PUBLIC"))->GetGranteeType(), gtUnknown);
    // The lookup is case-sensitive and gives null for a name it does not find.
    EXPECT_EQ(emp.GranteeByName(QStringLiteral("scott")), nullptr);
    // the grantable's grantees are its own, not the schema's
    EXPECT_FALSE(scott.HasRecords());

    // a read that fails lists nobody and is made again on the next request
    TOrclGrantableImpl dept(schema.get(), QStringLiteral("HR.DEPT"), otTable);
    // Unlike a grantee, a grantable passes the error on to the caller. It also asks again next
    // time, hence the count of 2 below.
    EXPECT_THROW(dept.GetGrantStatements(), Exception);
    EXPECT_EQ(dept.GranteeCount(), 0);
    EXPECT_THROW(dept.GetGrantStatements(), Exception);
    EXPECT_EQ(dept.GranteeCount(), 0);
    EXPECT_EQ(server.replay->Count(QStringLiteral("select GRANTOR, GRANTEE, OWNER, TABLE_NAME, PRIVILEGE, GRANTABLE from dba_tab_privs "
                                                  "where owner || '.' || table_name = 'HR.DEPT'")),
              2);
    // The schema is declared before scott and sales and is therefore destroyed after them.
    // Emptying its list here keeps it from holding pointers to objects that are already gone.
    schema->GetGrantees()->Clear();
    EXPECT_EQ(server.replay->Unused(), QStringList());
}
