// Sessions: identifiers, connection list, cloning, destruction
#include "KlrConnectivityTestSupport.h"

using namespace klrtest;

namespace {
// Returns the message of the Exception that f throws, or an empty string if it throws nothing.
// Comparing with a non-empty text therefore also fails when the call succeeds. Other exception
// types pass through.
QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}
}  // namespace

TEST_F(ConnectivityTest, SessionIdentifiers) {
    struct Case {
        TKLR_ConnectionType Type;
        const char* Server;
        const char* Database;
        const char* SessionName;
        const char* User;
        const char* Service;
        const char* Expected;  // without ":<number>"
    };
    // InterBase and Firebird show an empty server as "local" and cut the path to its file name,
    // while MSSQL keeps the empty part, giving ":sales". A session name replaces the database
    // unless it is blank, as two spaces are. Oracle uses user@service and ignores server and
    // database. The password entry is dropped from a connection string.
    const Case cases[] = {
        {ctInterBase, "", "C:\\data\\EMP.GDB", "", "", "", "local:EMP.GDB"},
        {ctFirebird, "", "/var/db/emp.fdb", "  ", "", "", "local:emp.fdb"},
        {ctFirebird, "fbhost", "/var/db/emp.fdb", "", "", "", "fbhost:emp.fdb"},
        {ctMSSQL, "db1", "sales", "", "", "", "db1:sales"},
        {ctMSSQL, "", "sales", "", "", "", ":sales"},
        {ctMySQL, "127.0.0.1", "shop", "Shop DB", "", "", "127.0.0.1:Shop DB"},
        {ctOracle, "orahost", "ignored", "", "scott", "ORCL", "scott@ORCL"},
        {ctMSSQL, "db1", "Provider=SQLOLEDB.1;Password=secret;Data Source=db1", "", "", "",
         "db1:Provider=SQLOLEDB.1;Data Source=db1"},
    };
    for (const Case& k : cases) {
        auto c = NewConnection(k.Type);
        c->SetServerName(QLatin1String(k.Server));
        c->SetDatabaseName(QLatin1String(k.Database));
        c->SetUserName(QLatin1String(k.User));
        TKLR_Session s(c.get());
        s.SetSessionName(QLatin1String(k.SessionName));
        s.SetServiceName(QLatin1String(k.Service));
        // The number differs for each session, so it is read from the session itself. The second
        // arg() would also fill a marker inside the first text, so an Expected value must not
        // contain a percent sign followed by a digit.
        EXPECT_EQ(s.GetSessionIdentifier(),
                  QStringLiteral("%1:%2").arg(QLatin1String(k.Expected)).arg(s.GetSessionNumber()));
        EXPECT_FALSE(s.GetSessionIdentifier().contains(QLatin1String("secret")));
        EXPECT_EQ(s.GetSessionType(), k.Type);
    }
}

TEST_F(ConnectivityTest, SessionConnectionIndexErrorsNameTheIndex) {
    auto c = NewConnection();
    TKLR_Session s(c.get());
    EXPECT_EQ(s.GetConnection(0), c.get());
    EXPECT_EQ(ErrorOf([&] { s.GetConnection(5); }), QStringLiteral("Internal program error in TKLR_Session.GetConnection(5)"));
    // Removing the connection empties the session but frees nothing. Identifier, type and cloning
    // all start from connection 0, so each of them now reports index 0.
    s.RemoveConnection(c.get());
    EXPECT_EQ(c->GetSession(), nullptr);
    const QString zero = QStringLiteral("Internal program error in TKLR_Session.GetConnection(0)");
    EXPECT_EQ(ErrorOf([&] { s.GetSessionIdentifier(); }), zero);
    EXPECT_EQ(ErrorOf([&] { s.GetSessionType(); }), zero);
    EXPECT_EQ(ErrorOf([&] { s.CloneConnection(false); }), zero);
}

TEST_F(ConnectivityTest, SessionCloneJoinsAfterTheFirstAndItsEventsReachTheSession) {
    auto c = NewConnection(ctMSSQL);
    c->SetServerName(QStringLiteral("db1"));
    TKLR_Session s(c.get());
    TRecordingConnectionListener l;
    s.RegisterListener(&l);
    // The second registration of the same listener must be ignored; otherwise the single output
    // below would be recorded twice.
    s.RegisterListener(&l);
    std::unique_ptr<TKLR_Connection> clone(s.CloneConnection(false));
    ASSERT_EQ(s.GetConnectionCount(), 2);
    EXPECT_EQ(s.GetConnection(1), clone.get());
    EXPECT_EQ(clone->GetSession(), &s);
    EXPECT_TRUE(clone->GetIsClone());
    EXPECT_EQ(clone->GetServerName(), QStringLiteral("db1"));
    // The listener is registered on the session only, so the event has to travel from the clone
    // through its session. The sender stays the clone.
    clone->DoServerOutput(QStringLiteral("from clone"));
    ASSERT_EQ(l.Events.size(), 1u);
    EXPECT_EQ(l.Events[0].Sender, clone.get());
    EXPECT_EQ(l.Events[0].Text, QStringLiteral("from clone"));
    // A destroyed member leaves the session
    clone.reset();
    EXPECT_EQ(s.GetConnectionCount(), 1);
    EXPECT_EQ(l.Count(cetDestroy), 1);
    s.UnregisterListener(&l);
}

TEST_F(ConnectivityTest, DestroyedSessionLeavesItsConnectionsAliveWithoutSession) {
    auto c = NewConnection();
    TRecordingConnectionListener l;
    const int sessionsBefore = SessionManager()->GetSessionCount();
    // Declared outside the block so that the clone outlives the session that made it.
    std::unique_ptr<TKLR_Connection> clone;
    {
        auto s = std::make_unique<TKLR_Session>(c.get());
        EXPECT_EQ(SessionManager()->GetSessionCount(), sessionsBefore + 1);
        // New sessions go to the end of the list, so the old count is the index of this one.
        EXPECT_EQ(SessionManager()->GetSession(sessionsBefore), s.get());
        clone.reset(s->CloneConnection(true));
        // Registered after cloning, so that the destroy event is the only one recorded. It also
        // shows that connections losing their session raise nothing further here.
        s->RegisterListener(&l);
        // Kept only to compare the address in the event; it must not be dereferenced after the
        // reset.
        TKLR_Session* raw = s.get();
        s.reset();
        ASSERT_EQ(l.Events.size(), 1u);
        EXPECT_EQ(l.Events[0].Type, cetDestroy);
        // A null sender tells the end of a session from the end of a connection, which names
        // itself as sender.
        EXPECT_EQ(l.Events[0].Sender, nullptr);
        EXPECT_EQ(l.Events[0].Session, raw);
    }
    EXPECT_EQ(SessionManager()->GetSessionCount(), sessionsBefore);
    EXPECT_EQ(c->GetSession(), nullptr);
    EXPECT_EQ(clone->GetSession(), nullptr);
    // The clone was made with true and is connected; losing the session does not disconnect it.
    EXPECT_TRUE(clone->GetConnected());
    c->DoServerOutput(QStringLiteral("still works"));
}

TEST_F(ConnectivityTest, ConnectionJoiningASecondSessionLeavesTheFirst) {
    auto c = NewConnection();
    auto first = std::make_unique<TKLR_Session>(c.get());
    // Creating a second session on the same connection moves it over, since a connection belongs
    // to one session at a time.
    TKLR_Session second(c.get());
    EXPECT_EQ(c->GetSession(), &second);
    EXPECT_EQ(first->GetConnectionCount(), 0);
    // The first session is already empty, and its destruction must not clear the link that now
    // points to the second.
    first.reset();
    EXPECT_EQ(c->GetSession(), &second);
    c.reset();
    EXPECT_EQ(second.GetConnectionCount(), 0);
}
