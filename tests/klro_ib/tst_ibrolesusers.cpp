// Roles, users, external functions, database files and BLOB filters of the InterBase module
// without a server: the statements' exact texts and the state rules around them.
#include <gtest/gtest.h>

#include "IBTestSupport.h"
#include "IBTypesSupport.h"
#include "uIBSBLOBFilter.h"
#include "uIBSFile.h"
#include "uIBSRole.h"
#include "uIBSUDF.h"
#include "uIBSUser.h"
#include "uKLR_Exceptions.h"

using namespace ibtypes;

namespace {

// The replay answers are registered under this exact text, CRLF line breaks included, and the
// read-once test counts log entries equal to it. The role's own query therefore has to match it
// character for character. The role name is a parameter and never appears in the text.
const QString kMembersSql =
    QStringLiteral("select rdb$user, rdb$grant_option from rdb$user_privileges\r\nwhere rdb$relation_name = :klr_role\r\nand rdb$privilege = 'M'");

// A replay database whose catalogue lists the given members of each role
struct RoleDatabase {
    // Declaration order matters here. Members are destroyed in reverse, so the schema is released
    // first, while the connection and the user it was handed as raw pointers still exist.
    ibtest::ReplayDatabase rdb{QStringLiteral("WI-V7.5.1.80")};
    TIBSUser ann;  // a user the schema knows
    SchemaPtr db{new TIBSDatabase};

    RoleDatabase() {
        db->SetConnection(rdb.connection.get());
        ann.SetName(QStringLiteral("ANN"));
        // Registered through its role member interface, because the membership test later expects
        // this very pointer back for the row ANN instead of a newly made member.
        db->GetRoleMembers()->Add(static_cast<IKLR_RoleMember*>(&ann));
    }
    // Each row: the user, and its grant option (none when left out)
    void Members(const QString& role, const QList<QList<QVariant>>& users) {
        klrreplay::ResultSet rs;
        rs.Columns = {{QStringLiteral("RDB$USER"), ftString, 63, 0}, {QStringLiteral("RDB$GRANT_OPTION"), ftSmallint, 0, 0}};
        rs.Rows = users;
        // A one-value row is padded to match the two declared columns, so {"JOE"} becomes {"JOE",
        // 0}. A null grant option has to be passed explicitly as QVariant().
        for (QList<QVariant>& row : rs.Rows)
            if (row.size() == 1) row << 0;
        // The answer is tied to the role name as parameter value, so one database can hold
        // different member lists for several roles. Register it before the role first needs its
        // members.
        rdb.replay->OnSql(kMembersSql, klrreplay::Reply{{rs}, -1, {}, {}}, {role});
    }
    // Everything set between Loading() and Loaded() forms the unmodified baseline, so the role
    // starts out clean. The members are not read here but on first use.
    std::unique_ptr<TIBSRole> Role(const QString& name, bool system = false) {
        auto r = std::make_unique<TIBSRole>();
        r->SetSchema(db.get());
        r->Loading();
        r->SetName(name);
        r->SetSystemRole(system);
        r->Loaded();
        return r;
    }
};

// ---------------------------------------------------------------------------------------------
// Roles

TEST(IBSRole, PublicAndSystemRolesAreNeverCreated) {
    RoleDatabase d;
    // In these rows the right to drop follows the system flag alone, while the missing create
    // statement also follows the name: "public" without the flag has no create step, is written as
    // PUBLIC in upper case, and can still be dropped. A name that needs quoting is wrapped in
    // double quotes with each inner one doubled.
    struct Case {
        const char* name;
        bool system;
        const char* delimited;
        QStringList titles;
        bool canDrop;
    } cases[] = {
        {"PUBLIC", true, "PUBLIC", {}, false},
        {"public", false, "PUBLIC", {}, true},
        {"Public", false, "PUBLIC", {}, true},
        {"RDB$ADMIN", true, "RDB$ADMIN", {}, false},
        {"SALES", false, "SALES", {"Create Role"}, true},
        {"Verkäufer \"x\"", false, "\"Verkäufer \"\"x\"\"\"", {"Create Role"}, true},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // An empty result is still registered, because the grant text is built from the members
        // and the query needs an answer even when there are none.
        d.Members(name, {});
        auto r = d.Role(name, c.system);
        EXPECT_EQ(r->GetDelimitedName(), QString::fromUtf8(c.delimited)) << c.name;
        EXPECT_EQ(Titles(r->ExtractDDL({})), c.titles) << c.name;
        EXPECT_EQ(r->GetCanDrop(), c.canDrop) << c.name;
        EXPECT_EQ(r->GetGrantSQL(), QString()) << c.name;  // no members
    }
    auto sales = d.Role(QStringLiteral("SALES"));
    EXPECT_EQ(Statements(sales->ExtractDDL({meoScript})), QStringList{"CREATE ROLE SALES;"});
    EXPECT_EQ(sales->GetDropSQL(), QStringLiteral("DROP ROLE SALES"));
    // Nothing was edited since Loaded(), so the modification script holds no statement at all.
    EXPECT_EQ(Statements(sales->ExtractDDL({meoModified})), QStringList{});
}

// Members holding the role WITH ADMIN OPTION get a grant of their own that keeps it
TEST(IBSRole, MembersWithTheAdminOptionAreGrantedItAgain) {
    RoleDatabase d;
    // A grant option of 0 or null is a plain membership, and both 1 and 2 count as the admin
    // option. ANN and CY therefore share the plain grant, while BOB and Dee share the other. Dee
    // is quoted because of its lower-case letters.
    d.Members(QStringLiteral("CLERKS"), {{"ANN", 0}, {"BOB", 1}, {"CY", QVariant()}, {"Dee", 2}});
    auto r = d.Role(QStringLiteral("CLERKS"));
    EXPECT_EQ(Statements(r->ExtractDDL({meoScript})),
              (QStringList{"CREATE ROLE CLERKS;", "GRANT CLERKS TO ANN, CY;", "GRANT CLERKS TO BOB, \"Dee\" WITH ADMIN OPTION;"}));
    // The grant the editors run names every member
    EXPECT_EQ(r->GetGrantSQL(), QStringLiteral("GRANT CLERKS TO ANN, BOB, CY, \"Dee\""));
    // Only admins: no plain grant
    d.Members(QStringLiteral("BOSSES"), {{"BOB", 1}});
    EXPECT_EQ(Statements(d.Role(QStringLiteral("BOSSES"))->ExtractDDL({meoScript})),
              (QStringList{"CREATE ROLE BOSSES;", "GRANT BOSSES TO BOB WITH ADMIN OPTION;"}));
}

TEST(IBSRole, MembersAreReadOnceAndChangesBecomeGrantAndRevoke) {
    RoleDatabase d;
    // Trailing blanks are trimmed before names are compared, so "JOE    " and the later "JOE" are
    // one member. Four rows give three members, in the order of their first appearance.
    d.Members(QStringLiteral("SALES"), {{"JOE    "}, {"ANN"}, {"JOE"}, {"o'neil"}});
    auto r = d.Role(QStringLiteral("SALES"));
    TInterfaceList* members = r->GetMembers();
    ASSERT_EQ(members->Count(), 3);
    // The schema's user object where it has one, else a member of its own kind
    EXPECT_EQ(Supports<IKLR_RoleMember>(members->Get(1)), static_cast<IKLR_RoleMember*>(&d.ann));
    // JOE is not among the schema's role members, so an object was made for the name; it still
    // reports itself as a server user.
    auto* joe = Supports<IKLR_RoleMember>(members->Get(0));
    EXPECT_EQ(joe->GetObjectType(), otServerUser);
    EXPECT_EQ(joe->GetName(), QStringLiteral("JOE"));
    EXPECT_EQ(r->GetGrantSQL(), QStringLiteral("GRANT SALES TO JOE, ANN, \"o'neil\""));
    // Asks once more after the list and the grant text were already used; the count below stays at
    // 1 only if the first result is kept.
    r->GetMembers();
    int opens = 0;
    for (const klrreplay::Call& c : d.rdb.replay->Log())
        if (c.Sql == kMembersSql) ++opens;
    EXPECT_EQ(opens, 1);
    // Reading the members on demand must not count as an edit, or merely looking at a role would
    // mark it as changed.
    EXPECT_TRUE(r->IsClean());

    // Removing someone who is no member changes nothing
    IPtr<IKLR_RoleMember> stranger(new TIBSRoleMember(QStringLiteral("NOBODY")));
    r->RemoveMember(stranger.get());
    EXPECT_TRUE(r->IsClean());
    EXPECT_EQ(r->GetRevokeSQL(), QString());

    r->RemoveMember(joe);
    EXPECT_TRUE(r->IsChanged());
    EXPECT_EQ(r->GetRevokeSQL(), QStringLiteral("REVOKE SALES FROM JOE"));
    // One removal yields two steps, the grant first. That grant names all remaining members, not
    // just new ones, so ANN and o'neil appear although they already hold the role.
    EXPECT_EQ(Titles(r->ExtractDDL({meoModified})), (QStringList{"Grant to Role", "Revoke from Role"}));
    EXPECT_EQ(Statements(r->ExtractDDL({meoModified, meoScript})),
              (QStringList{"GRANT SALES TO ANN, \"o'neil\";", "REVOKE SALES FROM JOE;"}));

    // Added again: off the revoked list
    IPtr<IKLR_RoleMember> joeAgain(new TIBSRoleMember(QStringLiteral("JOE")));
    // This is a different object from the one removed, so the revoked list is matched by name and
    // not by pointer. JOE now stands last in the grant because he was appended anew.
    r->AddMember(joeAgain.get());
    EXPECT_EQ(r->GetRevokeSQL(), QString());
    EXPECT_EQ(Statements(r->ExtractDDL({meoModified})), QStringList{"GRANT SALES TO ANN, \"o'neil\", JOE"});
    // This removal alone would put JOE back on the revoked list. Loaded() then makes the current
    // state the new baseline and empties that list.
    r->RemoveMember(joeAgain.get());
    r->Loaded();
    EXPECT_EQ(r->GetRevokeSQL(), QString());
}

TEST(IBSRole, TakingOverAnEditedCopyReadsTheMembersAgain) {
    RoleDatabase d;
    d.Members(QStringLiteral("SALES"), {{"JOE"}});
    auto r = d.Role(QStringLiteral("SALES"));
    // Reads the list before copying, so that the role already holds a one-member list which the
    // takeover has to replace.
    ASSERT_EQ(r->GetMembers()->Count(), 1);
    IKLR_BaseInterface* copyIntf = r->Copy();
    auto* copy = dynamic_cast<TIBSRole*>(copyIntf->GetImplementor());
    ASSERT_NE(copy, nullptr);
    IPtr<IKLR_RoleMember> bob(new TIBSRoleMember(QStringLiteral("BOB")));
    copy->AddMember(bob.get());
    EXPECT_EQ(copy->GetGrantSQL(), QStringLiteral("GRANT SALES TO JOE, BOB"));
    // The copy's statements ran: the catalogue now lists both
    d.rdb.replay->Reset();
    d.Members(QStringLiteral("SALES"), {{"JOE"}, {"BOB"}});
    // The new answer has to be registered before the members are next asked for, since the
    // takeover drops the list read earlier and the role queries the catalogue again.
    r->ModifyFromChangedCopy(copyIntf);
    EXPECT_EQ(r->GetMembers()->Count(), 2);
    EXPECT_EQ(r->GetGrantSQL(), QStringLiteral("GRANT SALES TO JOE, BOB"));
    // Copy() hands out an object the caller must free. copyIntf refers to the same object, so
    // neither pointer may be used after this.
    FreeObject(copy);
}

TEST(IBSRole, AFailedMemberQueryRaisesAndKeepsTheListRead) {
    RoleDatabase d;
    klrreplay::Reply fails;
    fails.Errors = QStringList{QStringLiteral("connection lost")};
    d.rdb.replay->OnSql(kMembersSql, fails, {QStringLiteral("SALES")});
    auto r = d.Role(QStringLiteral("SALES"));
    EXPECT_THROW(r->GetMembers(), Exception);
    // The second call does not raise: after the failure the empty list counts as read and the
    // query is not repeated. A caller that swallows the exception sees a role without members.
    EXPECT_EQ(r->GetMembers()->Count(), 0);
    EXPECT_EQ(r->GetGrantSQL(), QString());
}

// ---------------------------------------------------------------------------------------------
// Users

TEST(IBSUser, ServerUsersKeepNoPasswordAndCopyTheirNames) {
    auto s = Schema();
    TIBSUser u;
    EXPECT_EQ(u.GetCurrentSchema(), nullptr);
    u.SetName(QStringLiteral("JOE"));
    u.SetPassword(QStringLiteral("secret"));
    // A server user accepts a password but does not retain it, so reading it back gives an empty
    // string.
    EXPECT_EQ(u.GetPassword(), QString());
    u.SetFirstName(QStringLiteral("Joe"));
    u.SetMiddleName(QStringLiteral("M"));
    u.SetLastName(QStringLiteral("O'Hara"));
    u.SetSchema(s.get());
    // Creates the grantee on the original, so that the check on the copy below shows that it is
    // not carried over.
    u.GetGrantee();
    std::unique_ptr<TIBSUser> c(dynamic_cast<TIBSUser*>(u.Copy()->GetImplementor()));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetFirstName(), QStringLiteral("Joe"));
    EXPECT_EQ(c->GetMiddleName(), QStringLiteral("M"));
    EXPECT_EQ(c->GetLastName(), QStringLiteral("O'Hara"));
    EXPECT_FALSE(c->HasGrantee());
    EXPECT_EQ(c->GetObjectType(), otServerUser);
}

// Holds either the values for a new user or the loaded baseline of an existing one. Texts are
// UTF-8, and an empty one means the attribute is not set. DBUser() ignores the password field.
struct UserSpec {
    const char* password;  // nullptr: left as loaded
    const char* role;
    const char* first;
    const char* middle;
    const char* last;
    bool active;
};

// Builds a user as if read from the database. No password is set, so the user reports
// KLR_EMPTY_PASSWORD, the marker for a password that is not known and not to be written.
std::unique_ptr<TIBSDBUser> DBUser(IKLR_Schema* schema, const QString& name, const UserSpec& loaded) {
    auto u = std::make_unique<TIBSDBUser>();
    u->SetSchema(schema);
    u->Loading();
    u->SetName(name);
    u->SetDefaultRole(QString::fromUtf8(loaded.role));
    u->SetFirstName(QString::fromUtf8(loaded.first));
    u->SetMiddleName(QString::fromUtf8(loaded.middle));
    u->SetLastName(QString::fromUtf8(loaded.last));
    u->SetActive(loaded.active);
    u->Loaded();
    return u;
}

TEST(IBSDBUser, CreateUserClauses) {
    auto s = Schema();
    // SET needs at least one clause, so ACTIVE is written only when nothing else is, as in the
    // first row; the third row is active too but omits it. INACTIVE is always written. A null,
    // empty or marker password gives no clause. Literals double their single quotes, so pa'ss
    // becomes 'pa''ss', while the role is quoted as an identifier.
    struct Case {
        UserSpec spec;
        const char* create;
    } cases[] = {
        {{nullptr, "", "", "", "", true}, "CREATE USER JOE SET ACTIVE"},
        {{"pa'ss", "", "Joe", "", "", false}, "CREATE USER JOE SET PASSWORD 'pa''ss', FIRST NAME 'Joe', INACTIVE"},
        {{"", "SALES", "", "", "O'Hara", true}, "CREATE USER JOE SET DEFAULT ROLE SALES, LAST NAME 'O''Hara'"},
        {{"KLR_EMPTY_PASSWORD", "", "", "Mü", "", true}, "CREATE USER JOE SET MIDDLE NAME 'Mü'"},
        {{nullptr, "x y", "A", "B", "C", false},
         "CREATE USER JOE SET DEFAULT ROLE \"x y\", FIRST NAME 'A', MIDDLE NAME 'B', LAST NAME 'C', INACTIVE"},
    };
    for (const Case& c : cases) {
        TIBSDBUser u;
        u.SetSchema(s.get());
        // New() takes the place of the Loading() and Loaded() pair, so the user counts as not yet
        // existing and its script is a create statement.
        u.New();
        u.SetName(QStringLiteral("JOE"));
        if (c.spec.password) u.SetPassword(QString::fromUtf8(c.spec.password));
        u.SetDefaultRole(QString::fromUtf8(c.spec.role));
        u.SetFirstName(QString::fromUtf8(c.spec.first));
        u.SetMiddleName(QString::fromUtf8(c.spec.middle));
        u.SetLastName(QString::fromUtf8(c.spec.last));
        u.SetActive(c.spec.active);
        const QString create = QString::fromUtf8(c.create);
        EXPECT_EQ(u.GetCreateSQL(), create);
        TDDLList* list = u.ExtractDDL({meoScript});
        EXPECT_EQ(Titles(list), QStringList{"Create User"});
        EXPECT_EQ(Statements(list), QStringList{create + ";"});
        // The display text masks a password literal and is empty without one
        const QString display = list->Get(0)->DisplaySQL;
        if (create.contains(QLatin1String("PASSWORD"))) {
            EXPECT_FALSE(display.contains(QString::fromUtf8(c.spec.password))) << display.toStdString();
            EXPECT_TRUE(display.contains(QLatin1String("SET PASSWORD '********'"))) << display.toStdString();
        } else {
            EXPECT_EQ(display, QString());
        }
    }
}

TEST(IBSDBUser, AlterUserClausesOfAnEditedCopy) {
    auto s = Schema();
    const UserSpec loaded{nullptr, "SALES", "Joe", "M", "O'Hara", true};
    // An edited copy restates its role and names even if only one attribute changed. Clearing the
    // middle name gives NO MIDDLE NAME and an empty password gives NO PASSWORD, while the marker
    // writes no password clause. The active flag appears only if it differs from the loaded value:
    // two flips return to true and write nothing, one flip writes INACTIVE.
    struct Change {
        const char* password;  // nullptr: untouched
        const char* middle;
        int activeFlips;
        const char* alter;
    } cases[] = {
        {nullptr, "", 0, "ALTER USER JOE SET DEFAULT ROLE SALES, FIRST NAME 'Joe', NO MIDDLE NAME, LAST NAME 'O''Hara'"},
        {"", "M", 0, "ALTER USER JOE SET NO PASSWORD, DEFAULT ROLE SALES, FIRST NAME 'Joe', MIDDLE NAME 'M', LAST NAME 'O''Hara'"},
        {"KLR_EMPTY_PASSWORD", "M", 2, "ALTER USER JOE SET DEFAULT ROLE SALES, FIRST NAME 'Joe', MIDDLE NAME 'M', LAST NAME 'O''Hara'"},
        {"n3w'pw", "M", 1,
         "ALTER USER JOE SET PASSWORD 'n3w''pw', DEFAULT ROLE SALES, FIRST NAME 'Joe', MIDDLE NAME 'M', LAST NAME 'O''Hara', INACTIVE"},
    };
    for (const Change& c : cases) {
        auto u = DBUser(s.get(), QStringLiteral("JOE"), loaded);
        EXPECT_EQ(u->GetPassword(), KLR_EMPTY_PASSWORD);
        IKLR_BaseInterface* copyIntf = u->Copy();
        auto* copy = dynamic_cast<TIBSDBUser*>(copyIntf->GetImplementor());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetPassword(), KLR_EMPTY_PASSWORD);
        if (c.password) copy->SetPassword(QString::fromUtf8(c.password));
        copy->SetMiddleName(QString::fromUtf8(c.middle));
        for (int i = 0; i < c.activeFlips; ++i) copy->SetActive(!copy->GetActive());
        TDDLList* list = copy->ExtractDDL({meoModified});
        EXPECT_EQ(Titles(list), QStringList{"Alter User"});
        EXPECT_EQ(Statements(list), QStringList{QString::fromUtf8(c.alter)});
        if (c.password && QString::fromUtf8(c.password) == QLatin1String("n3w'pw")) {
            EXPECT_FALSE(list->Get(0)->DisplaySQL.contains(QLatin1String("n3w")));
            EXPECT_TRUE(list->Get(0)->DisplaySQL.startsWith(QLatin1String("ALTER USER JOE SET PASSWORD '********', DEFAULT ROLE")));
        }
        // Taken over: the names and the flag, never the password
        u->ModifyFromChangedCopy(copyIntf);
        EXPECT_EQ(u->GetMiddleName(), QString::fromUtf8(c.middle));
        // The baseline is active, so an even number of flips ends active and an odd number
        // inactive.
        EXPECT_EQ(u->GetActive(), c.activeFlips % 2 == 0);
        EXPECT_EQ(u->GetPassword(), KLR_EMPTY_PASSWORD);
        // The flag taken over is the new baseline, so it is no longer a difference to write.
        // Searching for ACTIVE also covers INACTIVE, which contains it.
        EXPECT_FALSE(u->ExtractDDL({meoModified})->Get(0)->SQL.contains(QLatin1String("ACTIVE")));
        FreeObject(copy);
    }
    auto u = DBUser(s.get(), QStringLiteral("JOE"), loaded);
    EXPECT_EQ(u->GetDropSQL(), QStringLiteral("DROP USER JOE"));
    EXPECT_EQ(u->GetObjectType(), otUser);
}

// ---------------------------------------------------------------------------------------------
// External functions

TIBSUDFArgument* Arg(TKLR_Datatype type, int mechanism, int position, int length = 0, int scale = 0) {
    // The argument starts without an owner; AddArgument() makes the function its owner. The
    // mechanism is passed as the numeric code that the constructor validates.
    auto* a = new TIBSUDFArgument(nullptr, mechanism);
    a->SetArgumentType(type);
    a->SetArgumentLength(length);
    a->SetArgumentScale(scale);
    a->Position = position;
    a->Loaded();
    return a;
}

TEST(IBSUDF, DeclarationLines) {
    auto s = Schema();
    // The argument at position 0 is the return value, wherever it stands in the list. Its code
    // decides the suffix: 0 gives BY VALUE, 2 BY DESCRIPTOR and -1 FREE_IT. Inputs with code 1 and
    // the BLOB input with code 3 have none. The short definition leaves mechanisms out and starts
    // with a blank when there are no inputs.
    struct Case {
        const char* title;
        std::vector<TIBSUDFArgument*> args;
        const char* module;
        const char* declaration;
        const char* def;
    } cases[] = {
        {"two inputs, by value",
         {Arg(dtInt32, 1, 1), Arg(dtCString, 1, 2, 80), Arg(dtDouble, 0, 0)},
         "ib_udf",
         "DECLARE EXTERNAL FUNCTION F\r\n    INTEGER, CSTRING(80)\r\n    RETURNS DOUBLE PRECISION BY VALUE\r\n"
         "    ENTRY_POINT 'f_entry' MODULE_NAME 'ib_udf'\r\n",
         "INTEGER, CSTRING(80) returns DOUBLE PRECISION"},
        {"no inputs, free it",
         {Arg(dtCString, -1, 0, 16)},
         "ib_udf",
         "DECLARE EXTERNAL FUNCTION F\r\n    RETURNS CSTRING(16) FREE_IT\r\n    ENTRY_POINT 'f_entry' MODULE_NAME 'ib_udf'\r\n",
         " returns CSTRING(16)"},
        {"BLOB by ISC descriptor, quote in the module",
         {Arg(dtBLOB, 3, 1), Arg(dtNumeric, 2, 0, 15, 2)},
         "o'brien_udf",
         "DECLARE EXTERNAL FUNCTION F\r\n    BLOB\r\n    RETURNS NUMERIC(15, 2) BY DESCRIPTOR\r\n"
         "    ENTRY_POINT 'f_entry' MODULE_NAME 'o''brien_udf'\r\n",
         "BLOB returns NUMERIC(15, 2)"},
    };
    for (const Case& c : cases) {
        TIBSUDF f;
        f.SetSchema(s.get());
        f.Loading();
        f.SetName(QStringLiteral("F"));
        f.SetEntryPoint(QStringLiteral("f_entry"));
        f.SetModuleName(QString::fromUtf8(c.module));
        for (TIBSUDFArgument* a : c.args) f.AddArgument(a);
        f.Loaded();
        EXPECT_EQ(f.GetCreateSQL(), QString::fromUtf8(c.declaration)) << c.title;
        EXPECT_EQ(Titles(f.ExtractDDL({})), QStringList{"Declare UDF"});
        // The declaration already ends in a line break, so the script's semicolon goes in front of
        // it and not on a line of its own.
        EXPECT_TRUE(f.ExtractDDL({meoScript})->Get(0)->SQL.endsWith(QStringLiteral("'" ";\r\n"))) << c.title;
        EXPECT_EQ(f.GetFunctionDef(true), QString::fromUtf8(c.def)) << c.title;
        EXPECT_EQ(f.GetDropSQL(), QStringLiteral("DROP EXTERNAL FUNCTION F"));
    }
}

TEST(IBSUDF, ArgumentRules) {
    TIBSUDF f;
    f.New();
    ASSERT_NE(f.GetReturnArgument(), nullptr);
    EXPECT_EQ(f.GetReturnArgument()->GetMechanism(), amByReference);
    EXPECT_EQ(f.GetReturnArgument()->Position, 0);

    // An argument at the return position replaces the return argument
    f.SetReturnArgumentPosition(2);
    f.AddArgument(Arg(dtInt32, 1, 1));
    TIBSUDFArgument* ret = Arg(dtVarChar, 1, 2, 10);
    f.AddArgument(ret);
    EXPECT_EQ(f.GetReturnArgument(), ret);
    EXPECT_EQ(f.GetInputArguments().size(), 1u);
    EXPECT_EQ(ret->GetOwner(), static_cast<IKLR_BaseInterface*>(&f));

    TIBSUDFArgument blob(nullptr, 3);
    blob.SetArgumentType(dtBLOB);
    // A BLOB does not accept being passed by value; the request is turned into the ISC descriptor
    // mechanism without an error.
    blob.SetMechanism(amByValue);
    EXPECT_EQ(blob.GetMechanism(), amByISCDescriptor);
    // The timestamp type is stored as dtDateTime, so code comparing argument types has to test for
    // that one.
    blob.SetArgumentType(dtTimeStamp);
    EXPECT_EQ(blob.GetArgumentType(), dtDateTime);

    for (int code : {0, 1, 2, 3, -1}) EXPECT_NO_THROW(TIBSUDFArgument(nullptr, code));
    try {
        TIBSUDFArgument bad(nullptr, 7);
        ADD_FAILURE() << "mechanism 7 accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown UDF argument mechanism: 7"));
    }
    TIBSUDFArgument p(nullptr, 1);
    // A 64-bit integer without a precision of its own reports 18 digits.
    p.SetArgumentType(dtInt64);
    EXPECT_EQ(p.GetArgumentLength(), 18);
    p.SetPrecision(QStringLiteral("12"));
    EXPECT_EQ(p.GetArgumentLength(), 12);
    // The precision is kept as text and converted only when the length is read, so the setter
    // accepts "x" and the error surfaces in GetArgumentLength().
    p.SetPrecision(QStringLiteral("x"));
    EXPECT_THROW(p.GetArgumentLength(), EConvertError);
}

TEST(IBSUDF, CopyAndTakeOver) {
    auto s = Schema();
    TIBSUDF f;
    f.SetSchema(s.get());
    f.Loading();
    f.SetName(QStringLiteral("F"));
    f.SetEntryPoint(QStringLiteral("e"));
    f.SetModuleName(QStringLiteral("m"));
    f.SetReturnArgumentPosition(0);
    f.AddArgument(Arg(dtInt32, 0, 0));
    f.AddArgument(Arg(dtCString, 1, 1, 20));
    f.Loaded();
    IKLR_BaseInterface* copyIntf = f.Copy();
    auto* copy = dynamic_cast<TIBSUDF*>(copyIntf->GetImplementor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCreateSQL(), f.GetCreateSQL());
    EXPECT_TRUE(copy->IsClean());
    // The copy has argument objects of its own, and changing one from 20 to 40 marks the copied
    // function as changed.
    copy->GetInputArguments()[0]->SetArgumentLength(40);
    EXPECT_TRUE(copy->IsChanged());  // an argument's change is the function's
    copy->SetModuleName(QStringLiteral("m2"));
    f.ModifyFromChangedCopy(copyIntf);
    // The takeover has to bring over both the arguments and the module name, since comparing the
    // whole declarations would reveal either one left behind.
    EXPECT_EQ(f.GetCreateSQL(), copy->GetCreateSQL());
    EXPECT_TRUE(f.GetCreateSQL().contains(QLatin1String("CSTRING(40)")));
    FreeObject(copy);
}

// ---------------------------------------------------------------------------------------------
// Files and BLOB filters

TEST(IBSFile, NewFilesAndShadowFiles) {
    TIBSFile f;
    // -1 is the value of a shadow number not yet set, also on a new shadow file as checked below,
    // whereas sequence, starting page and length begin at 0.
    EXPECT_EQ(f.GetShadowNumber(), -1);
    EXPECT_EQ(f.GetFileSequence(), 0);
    EXPECT_EQ(f.GetStartingPage(), 0);
    EXPECT_EQ(f.GetFileLength(), 0);
    EXPECT_EQ(f.GetObjectType(), otDataFile);
    f.Loaded();
    f.SetFileLength(2000);
    f.SetFilename(QStringLiteral("/data/emp.fdb"));
    EXPECT_TRUE(f.IsClean());  // no change notice
    TIBSShadowFile sh;
    EXPECT_EQ(sh.GetObjectType(), otShadowFile);
    // A shadow file answers to both interfaces, so code that asks for a data file gets shadow
    // files too; the object type tells them apart.
    EXPECT_NE(Supports<IKLR_ShadowFile>(static_cast<IKLR_BaseInterface*>(&sh)), nullptr);
    EXPECT_NE(Supports<IKLR_IBDataFile>(static_cast<IKLR_BaseInterface*>(&sh)), nullptr);
    EXPECT_EQ(sh.GetShadowNumber(), -1);
}

TEST(IBSBLOBFilter, AnswersItsKindDropsAndCreatesNothing) {
    auto s = Schema();
    auto f = ibtest::Loaded<TIBSBLOBFilter>(s.get(), QStringLiteral("DESC_FILTER"));
    EXPECT_EQ(f->GetObjectType(), otBLOBFilter);
    EXPECT_EQ(f->GetCreateSQL(), QString());
    EXPECT_EQ(f->GetDropSQL(), QStringLiteral("DROP FILTER DESC_FILTER"));
    // Assigning 0, the value already held, is not a change. Only a different value such as -1
    // marks the filter as changed, and negative subtypes are kept as given.
    f->SetInputSubtype(0);
    EXPECT_TRUE(f->IsClean());
    f->SetInputSubtype(-1);
    EXPECT_TRUE(f->IsChanged());
    EXPECT_EQ(f->GetInputSubtype(), -1);
}

}  // namespace
