/*
 * Tests server registrations, the database entries that belong to them, node records, image lookup
 * and charset helpers, with fakes in place of the tree, the connection and the session. Much of
 * the checking is about caching and counting: a list or hint set is built on first use, kept, and
 * built again only after a failure or a clear. The current schema, the standard image list and the
 * GUI factory registration are shared by the whole process, so the tests that set them undo that
 * as their last step, while the local objects they point to still exist.
 */
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

#include "KlrFakeConnectivity.h"
#include "RegTestSupport.h"
#include "uImageConst.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

using namespace regtest;

namespace {

// Concrete database entry for the tests. The public fields steer it and record what was asked of
// it: a changed Name shows whether hints are stale, and HintFills tells a cached answer from a
// rebuilt one.
class TTestDatabaseConnection : public TKLR_AvailableDatabaseConnection {
public:
    using TKLR_AvailableDatabaseConnection::TKLR_AvailableDatabaseConnection;
    QString Name = QStringLiteral("db");
    bool AnswerNoSession = false;
    int HintFills = 0;
    QString GetName() override { return Name; }
    // Runs only when the hints have to be built, so the counter equals the number of cache misses.
    void FillHintProps(KStringList& hints) override {
        ++HintFills;
        hints.Add(QStringLiteral("Name=") + Name);
    }
    // Makes a new session on each call and passes ownership to the caller through the IPtr. The
    // null answer drives CreateDatabaseSession into its assertion.
    IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* connection) override {
        if (AnswerNoSession) return nullptr;
        return IPtr<TKLR_DatabaseSession>(new TTestSession(connection));
    }
};

}  // namespace

// Two registrations are equal only if both type and host match. The second row differs in type
// alone; the third has a host that merely starts with the other one, so a prefix comparison would
// fail it.
TEST(ServerRegistration, EqualsBySameTypeAndHostRegardlessOfCase) {
    struct Case {
        TKLR_ConnectionType type1;
        const char* host1;
        TKLR_ConnectionType type2;
        const char* host2;
        bool equal;
    } cases[] = {
        {ctFirebird, "DbHost.example", ctFirebird, "dbhost.EXAMPLE", true},
        {ctFirebird, "dbhost", ctInterBase, "dbhost", false},
        {ctFirebird, "dbhost", ctFirebird, "dbhost2", false},
    };
    for (const Case& c : cases) {
        TKLR_ServerRegistration a, b;
        a.ServerType = c.type1;
        a.Host = QLatin1String(c.host1);
        b.ServerType = c.type2;
        b.Host = QLatin1String(c.host2);
        EXPECT_EQ(a.Equals(&b), c.equal) << c.host1 << " " << c.host2;
    }
    TKLR_ServerRegistration a;
    // A null argument counts as "not equal" and must not be dereferenced.
    EXPECT_FALSE(a.Equals(nullptr));
}

TEST(ServerRegistration, NewGivesAFreshBracedID) {
    TKLR_ServerRegistration a, b;
    a.New();
    b.New();
    EXPECT_TRUE(a.ID.startsWith(QLatin1Char('{')) && a.ID.endsWith(QLatin1Char('}')));
    // Two braces plus the 36 characters of a GUID in hyphenated text form.
    EXPECT_EQ(a.ID.size(), 38);
    EXPECT_NE(a.ID, b.ID);
}

// Nodes are matched by their data pointer, so the two ints serve only as distinct addresses. The
// first argument of Add is the node's level.
TEST(ServerRegistration, RemoveFromTreeDeletesAdjacentAndNestedNodesInOneUpdate) {
    int server = 0, other = 0;
    TFakeTree tree;
    tree.Add(0, QStringLiteral("root"), &other);
    tree.Add(1, QStringLiteral("first"), &server);
    tree.Add(1, QStringLiteral("second"), &server);  // adjacent to the first
    tree.Add(2, QStringLiteral("child of second"), &server);
    tree.Add(1, QStringLiteral("keep"), &other);
    // Sits below a node that stays, so the walk has to go on into "keep" after skipping it.
    tree.Add(2, QStringLiteral("last"), &server);
    TKLR_ServerRegistration registration;
    registration.Tree = &tree;
    registration.RemoveFromTree(&server);
    EXPECT_EQ(tree.Remaining(), (QStringList{QStringLiteral("root"), QStringLiteral("keep")}));
    // The child went with its parent and was not deleted on its own
    EXPECT_EQ(tree.Deletions, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("last")}));
    // All three deletions share one update, and the open count of zero shows that it was closed
    // again.
    EXPECT_EQ(tree.Updates, 1);
    EXPECT_EQ(tree.OpenUpdates, 0);

    // Has to forget the pointer, since the registration does not own the tree; a later removal
    // then finds null and returns.
    registration.TreeDestroyed();
    EXPECT_EQ(registration.Tree, nullptr);
    registration.RemoveFromTree(&other);  // no tree: nothing
}

TEST(ServerRegistration, DatabaseLoginHandsTheLoginOverAndRepaints) {
    TFakeTree tree;
    TKLR_ServerRegistration registration;
    registration.Tree = &tree;
    TTestDatabaseConnection database(&registration);
    QStringList seen;
    // No handler is assigned yet: the login is dropped without an error, but the tree is still
    // repainted.
    registration.DatabaseLogin(&database, QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("r"));
    EXPECT_EQ(tree.Repaints, 1);
    registration.OnDatabaseLogin = [&](TKLR_ServerRegistration* sender, TKLR_AvailableDatabaseConnection* db,
                                       const QString& user, const QString& password, const QString& role) {
        EXPECT_EQ(sender, &registration);
        EXPECT_EQ(db, &database);
        seen << user << password << role;
    };
    registration.DatabaseLogin(&database, QStringLiteral("SYSDBA"), QStringLiteral("pw"), QStringLiteral("ADMIN"));
    // Just three entries, so the login made before the handler was set was not kept and replayed.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("SYSDBA"), QStringLiteral("pw"), QStringLiteral("ADMIN")}));
    EXPECT_EQ(tree.Repaints, 2);
}

// The fill callbacks add one item before they throw, which leaves a half-filled list behind. That
// list must be discarded, or the next call would take it for a complete one.
TEST(ServerRegistration, UsersAndRolesAreFilledOnceSortedAndAFailedFillIsRetried) {
    TTestRegistration registration;
    int userFills = 0;
    bool fail = true;
    // Captures by reference, so clearing the flag further down changes how the same callback
    // behaves on the retry.
    registration.Users = [&](TKLR_InterfaceList* list) {
        ++userFills;
        list->Add(new TItem(QStringLiteral("zed"), otServerUser));
        if (fail) throw Exception(QStringLiteral("no rights"));
        list->Add(new TItem(QStringLiteral("amy"), otServerUser));
    };
    registration.Roles = [&](TKLR_InterfaceList* list) {
        list->Add(new TItem(QStringLiteral("WRITER"), otServerRole));
        if (fail) throw Exception(QStringLiteral("no rights"));
        list->Add(new TItem(QStringLiteral("ADMIN"), otServerRole));
    };
    EXPECT_THROW(registration.GetServerUsers(), Exception);
    // Looks at the stored list without filling it; a fill here would throw again.
    EXPECT_EQ(registration.ServerUsersList(), nullptr);
    EXPECT_THROW(registration.GetServerRoles(), Exception);
    EXPECT_EQ(registration.ServerRolesList(), nullptr);

    fail = false;
    TKLR_InterfaceList* users = registration.GetServerUsers();
    // Two and not three: the "zed" from the failed attempt is gone. It was also added before
    // "amy", so the order checked next comes from sorting.
    ASSERT_EQ(users->Count(), 2);
    EXPECT_EQ(users->Get(0)->GetName(), QLatin1String("amy"));
    EXPECT_EQ(users->Get(1)->GetName(), QLatin1String("zed"));
    EXPECT_EQ(registration.GetServerUsers(), users);
    // One failed fill plus one good one; the repeated call just above was answered from the cache.
    EXPECT_EQ(userFills, 2);
    TKLR_InterfaceList* roles = registration.GetServerRoles();
    ASSERT_EQ(roles->Count(), 2);
    EXPECT_EQ(roles->Get(0)->GetName(), QLatin1String("ADMIN"));
    EXPECT_EQ(roles->ObjectType(), otServerRole);
}

// SetIsConnected counts rather than sets a flag. Two connects and one disconnect leave 1, which
// still reads as connected.
TEST(AvailableDatabase, ConnectionsAreCounted) {
    TTestDatabaseConnection database;
    EXPECT_FALSE(database.IsConnected());
    database.SetIsConnected(true);
    database.SetIsConnected(true);
    database.SetIsConnected(false);
    EXPECT_TRUE(database.IsConnected());
    database.SetIsConnected(false);
    EXPECT_FALSE(database.IsConnected());
    // A disconnect too many does not leave the count below zero
    database.SetIsConnected(false);
    // With the count held at zero this gives 1. Had the extra disconnect taken it to -1, it would
    // now be 0 and read as disconnected.
    database.SetIsConnected(true);
    EXPECT_TRUE(database.IsConnected());
}

TEST(AvailableDatabase, HintPropsAreFilledOnceUntilCleared) {
    TTestDatabaseConnection database;
    EXPECT_EQ(database.GetHintProps()->Values(QStringLiteral("Name")), QLatin1String("db"));
    database.GetHintProps();
    EXPECT_EQ(database.HintFills, 1);
    // The cached hints do not follow the name by themselves; ClearHintProps is what makes the next
    // call fill them again.
    database.Name = QStringLiteral("other");
    database.ClearHintProps();
    EXPECT_EQ(database.GetHintProps()->Values(QStringLiteral("Name")), QLatin1String("other"));
    EXPECT_EQ(database.HintFills, 2);
}

// The new session gets its registration and options from the database entry, but not the link back
// to that entry, which stays null until the caller sets it.
TEST(AvailableDatabase, CreateDatabaseSessionHandsOverOptionsAndRegistration) {
    TKLR_ServerRegistration registration;
    TTestDatabaseConnection database(&registration);
    database.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.CHARSET"), QStringLiteral("RUSSIAN_CHARSET"));
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TKLR_DatabaseSession> session = database.CreateDatabaseSession(&connection);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->GetConnection(), &connection);
    EXPECT_EQ(session->GetServerRegistration(), &registration);
    EXPECT_EQ(session->GetRegistrationOptions()->Values(QStringLiteral("REGOPTION.CHARSET")),
              QLatin1String("RUSSIAN_CHARSET"));
    EXPECT_EQ(session->GetForDatabase(), nullptr);  // the caller sets it

    database.AnswerNoSession = true;
    // A null session from the virtual method is turned into an assertion, so callers of
    // CreateDatabaseSession need not test for null.
    EXPECT_THROW(database.CreateDatabaseSession(&connection), EAssertionFailed);
}

// The charset is found by way of the current schema, its session, that session's database and
// finally the REGOPTION.CHARSET option. A gap in this chain leaves the argument as it was.
TEST(AvailableDatabase, GridFontCharsetComesFromTheCurrentDatabase) {
    TTestDatabaseConnection database;
    klrfake::TFakeConnection connection(ctFirebird);
    IPtr<TTestSession> session(new TTestSession(&connection));
    session->Fill = [](TKLR_InterfaceList* list) { list->Add(new TTestSchema(QStringLiteral("S"))); };
    // Without this link the current schema would lead to a session but to no database.
    session->SetForDatabase(&database);

    KLR_SetCurrentSchema(nullptr);
    // A marker that no row of the table expects, so "left alone" can be told from "set".
    int charset = 77;
    GetGridFont(charset);
    EXPECT_EQ(charset, 77);  // no current database: unchanged
    EXPECT_EQ(KLR_GetCurrentDatabase(), nullptr);

    KLR_SetCurrentSchema(session->GetDefaultSchema());
    EXPECT_EQ(KLR_GetCurrentDatabase(), &database);
    struct Case {
        const char* option;
        int expected;
    } cases[] = {{"RUSSIAN_CHARSET", 204}, {"ansi_charset", 0}, {"NO_SUCH_CHARSET", 1}, {"", 1}};
    for (const Case& c : cases) {
        database.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.CHARSET"), QLatin1String(c.option));
        // Reset for each row, or a result left over from the row before could pass; the last two
        // rows expect the same number.
        charset = 77;
        GetGridFont(charset);
        EXPECT_EQ(charset, c.expected) << c.option;
    }
    // The schema comes from the local session, so the global must let go of it before the session
    // leaves scope.
    KLR_SetCurrentSchema(nullptr);
}

// A comparison by character code would put "BETA" before "alpha", as B is 66 and a is 97, and so
// fail the first two checks.
TEST(AvailableDatabase, SortDatabasesByNameRegardlessOfCase) {
    TTestDatabaseConnection a, b;
    a.Name = QStringLiteral("alpha");
    b.Name = QStringLiteral("BETA");
    EXPECT_LT(SortDatabases(&a, &b), 0);
    EXPECT_GT(SortDatabases(&b, &a), 0);
    b.Name = QStringLiteral("ALPHA");
    EXPECT_EQ(SortDatabases(&a, &b), 0);
}

// The records start with values unlike the cleared ones, so a field the init function missed would
// show. The cleared image index is -1 because 0 is a usable index.
TEST(NodeRecords, InitClearsEveryField) {
    int x = 0;
    TNavNode nav{QStringLiteral("c"), 5, nullptr, ntActionRelated, true, nullptr};
    InitNavNode(nav);
    EXPECT_TRUE(nav.Caption.isEmpty());
    EXPECT_EQ(nav.ImageIndex, -1);
    EXPECT_EQ(nav.NodeType, ntObjectRelated);
    EXPECT_FALSE(nav.IsAction);
    TEMNode em{QStringLiteral("a"), QStringLiteral("b"), &x, &x, &x, 3};
    InitEMNode(em);
    EXPECT_TRUE(em.Text1.isEmpty() && em.Text2.isEmpty());
    EXPECT_TRUE(!em.Ref1 && !em.Ref2 && !em.Ref3);
    EXPECT_EQ(em.ImageIndex, -1);
}

TEST(ImageConst, ServerTypeImages) {
    // Indexed by server type, so the order of the numbers matters. Valid types run from 0 to 8; -1
    // and 9 lie just outside.
    const int expected[] = {158, 148, 147, 161, 212, 234, 235, 248, 278};
    for (int t = 0; t < 9; ++t) EXPECT_EQ(GetServertypeImage(t), expected[t]) << t;
    for (int bad : {-1, 9, 255}) {
        try {
            GetServertypeImage(bad);
            // Reached only if the call did not throw. The explicit try block is there because the
            // message is checked as well as the exception type.
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QLatin1String("Unknown schematype in uImageConst.GetServertypeImage"));
        }
    }
}

namespace {
// Fits the creator signature RegisterSchemaClass takes but yields no schema, as the test looks
// only at the registration.
IKLR_Schema* RegistrationsNoSchema() { return nullptr; }
}  // namespace

TEST(ServerRegistration, TheFactoryMakesAWholeRegistrationOfTheTypeAskedFor) {
    TTestGUIFactory factory;
    RegisterSchemaClass(stFirebird, &RegistrationsNoSchema);  // in-process: nothing to load
    KLR_RegisterGUIFactory(stFirebird, &factory);
    // The caller owns the result. It is declared after the factory and is therefore destroyed
    // before it.
    std::unique_ptr<TKLR_ServerRegistrationBase> base(KLR_GetServerRegistration(ctFirebird));
    auto* registration = dynamic_cast<TTestRegistration*>(base.get());
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->ServerType, ctFirebird);
    EXPECT_TRUE(registration->AfterCreateRan);
    // The factory was registered by address and is a local, so the entry must go before the test
    // returns.
    KLR_UnregisterGUIFactory(stFirebird, &factory);
}

// Icons reach actions through their "ImageIndex" property. The owner holds four cases: an action
// nested in a child object, a direct one, one whose index is past the end and one without the
// property.
TEST(StandardImages, AttachImageListGivesOwnedActionsTheirIcons) {
    EXPECT_EQ(KLR_StdImgList(), nullptr);
    QObject owner;
    auto* toolbar = new QObject(&owner);
    auto* onToolbar = new QAction(toolbar);
    onToolbar->setProperty("ImageIndex", 1);
    auto* direct = new QAction(&owner);
    direct->setProperty("ImageIndex", 0);
    auto* outOfRange = new QAction(&owner);
    outOfRange->setProperty("ImageIndex", 7);
    auto* plain = new QAction(&owner);
    AttachImageList(&owner);  // no list yet: nothing
    EXPECT_TRUE(direct->icon().isNull());

    TImageList images;
    QPixmap red(4, 4), blue(4, 4);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // The order of adding fixes the indexes: red becomes 0 and blue 1, while 7 stays out of range.
    images.Add(QIcon(red));
    images.Add(QIcon(blue));
    KLR_SetStdImageList(&images);
    AttachImageList(&owner);
    // QIcon has no equality operator, so a rendered pixel is compared instead.
    EXPECT_EQ(direct->icon().pixmap(4, 4).toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(onToolbar->icon().pixmap(4, 4).toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(outOfRange->icon().isNull());
    EXPECT_TRUE(plain->icon().isNull());
    // The list is a local and the global holds its address, so it is withdrawn before the list is
    // destroyed.
    KLR_SetStdImageList(nullptr);
}

// Goes through both steps, from name to identifier and from identifier to encoding. The default
// charset has no encoding of its own and gives an empty name.
TEST(StandardImages, CharsetEncodingNames) {
    struct Case {
        const char* name;
        const char* encoding;
    } cases[] = {{"RUSSIAN_CHARSET", "windows-1251"}, {"EASTEUROPE_CHARSET", "windows-1250"},
                 {"SHIFTJIS_CHARSET", "Shift_JIS"},  {"DEFAULT_CHARSET", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(KLR_CharsetEncodingName(KLR_CharsetIdentifier(QLatin1String(c.name))), QLatin1String(c.encoding))
            << c.name;
}
