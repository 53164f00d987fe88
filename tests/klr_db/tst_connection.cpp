// Connections and transactions: listeners, statement list, server output, defaults, unlinking
#include "KlrConnectivityTestSupport.h"
#include "uKLR_CallLock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace klrtest;

namespace {
// A library class that implements nothing: every abstract operation raises
class TBareConnection : public TKLR_Connection {};
// Can be instantiated although it overrides nothing, because the library's unimplemented
// operations raise EAbstractError at run time instead of being pure virtual.
class TBareTransaction : public TKLR_Transaction {};
}  // namespace

// Registering a listener again is a no-op for a connection, so one UnregisterListener call is
// enough to silence it. With two entries in the list, the event "two" would still reach l and its
// count would be 2.
TEST_F(ConnectivityTest, ListenerRegisteredTwiceHearsEachEventOnce) {
    auto c = NewConnection();
    TRecordingConnectionListener l;
    c->RegisterListener(&l);
    c->RegisterListener(&l);
    EXPECT_EQ(c->GetListenerCount(), 2);  // the factory and l
    c->DoServerOutput(QStringLiteral("one"));
    c->Connect();
    EXPECT_EQ(l.Count(cetServerOutput), 1);
    EXPECT_EQ(l.Count(cetAfterConnect), 1);
    c->UnregisterListener(&l);
    c->DoServerOutput(QStringLiteral("two"));
    EXPECT_EQ(l.Count(cetServerOutput), 1);
}

// Adding and removing are deliberately uneven: a repeated add is silent, while a remove raises its
// event even for a statement that was not in the list. A listener therefore cannot keep a count by
// pairing the two events.
TEST_F(ConnectivityTest, StatementListFiresOnAddOnceAndOnEveryRemove) {
    auto c = NewConnection();
    TRecordingConnectionListener l;
    c->RegisterListener(&l);
    klrfake::TFakeStatement listed, unknown;
    c->AddStatement(&listed);
    c->AddStatement(&listed);
    EXPECT_EQ(l.Count(cetAddStatement), 1);
    EXPECT_EQ(c->GetStatementCount(), 1);
    c->RemoveStatement(&unknown);
    ASSERT_EQ(l.Count(cetRemoveStatement), 1);
    // The event carries the pointer passed to RemoveStatement, although the list did not hold it
    // and keeps its one entry.
    EXPECT_EQ(l.Events.back().Data, &unknown);
    EXPECT_EQ(c->GetStatementCount(), 1);
    c->RemoveStatement(&listed);
    EXPECT_EQ(l.Count(cetRemoveStatement), 2);
    EXPECT_EQ(c->GetStatementCount(), 0);
    // Index 0 is out of range once the list is empty, and the accessor raises EListError instead
    // of returning null.
    EXPECT_THROW(c->GetStatement(0), EListError);
    // l is declared after c and so destroyed before it. It has to leave the listener list first,
    // or the connection would hold a dangling pointer while it is torn down.
    c->UnregisterListener(&l);
}

// CRLF, a lone LF and a lone CR each end one line. A break at the very end opens no further line,
// so "a\nb\rc\r\n" gives three events. An empty line in the middle is kept and arrives as the bare
// prefix "> ".
TEST_F(ConnectivityTest, ServerOutputMultiGivesOneEventPerLine) {
    auto c = NewConnection();
    TRecordingConnectionListener l;
    c->RegisterListener(&l);
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("a\r\nb\r\nc"), {QStringLiteral("> a"), QStringLiteral("> b"), QStringLiteral("> c")}},
        {QStringLiteral("a\nb\rc\r\n"), {QStringLiteral("> a"), QStringLiteral("> b"), QStringLiteral("> c")}},
        {QStringLiteral("x\n\ny"), {QStringLiteral("> x"), QStringLiteral("> "), QStringLiteral("> y")}},
    };
    for (const auto& [text, expected] : cases) {
        // The same listener serves all cases, so the events of the previous text must go before
        // the next comparison.
        l.Events.clear();
        c->DoServerOutputMulti(QStringLiteral("> "), text);
        EXPECT_EQ(l.Texts(cetServerOutput), expected) << text.toStdString();
    }
    c->UnregisterListener(&l);
}

// The connection's own handler runs before the listeners hear of the same step, both for
// connecting and for disconnecting. The log is compared whole, so an additional event, such as one
// for the moment before connecting, would fail the test too.
TEST_F(ConnectivityTest, ConnectSequenceRunsHandlersAndEventsInOrder) {
    auto c = NewConnection();
    QStringList log;
    TRecordingConnectionListener l;
    l.OnEvent = [&](IKLR_ConnectionEvent* e) { log << QStringLiteral("event:%1").arg(int(e->GetEventType())); };
    c->RegisterListener(&l);
    // A leftover from an earlier connection. Connect has to empty the connection info before
    // OnAfterConnect runs, which is why that handler logs "after:0" and not "after:1".
    c->GetConnectionInfo().Add(QStringLiteral("ODS_VERSION=12"));
    c->OnBeforeConnect = [&](TKLR_Connection*) { log << QStringLiteral("before"); };
    c->OnAfterConnect = [&](TKLR_Connection* s) {
        log << QStringLiteral("after:%1").arg(s->GetConnectionInfo().Count());
    };
    c->OnAfterDisconnect = [&](TKLR_Connection*) { log << QStringLiteral("disconnected"); };
    c->Connect();
    c->Disconnect();
    EXPECT_EQ(log, (QStringList{QStringLiteral("before"), QStringLiteral("after:0"),
                                QStringLiteral("event:%1").arg(int(cetAfterConnect)), QStringLiteral("disconnected"),
                                QStringLiteral("event:%1").arg(int(cetAfterDisconnect))}));
    c->UnregisterListener(&l);
}

// Separates two kinds of base class behaviour: optional abilities answer with a harmless default,
// while operations that a library must supply raise EAbstractError.
TEST(ConnectionDefaults, OptionalAbilitiesAndAbstractOperations) {
    TBareConnection c;
    EXPECT_FALSE(c.GetThreadSafe());
    EXPECT_TRUE(c.GetSupportsMultipleTransactions());
    EXPECT_TRUE(c.GetCanClone());
    EXPECT_FALSE(c.SupportsFeature(3));
    EXPECT_TRUE(c.GetProperty(QStringLiteral("CONNECTED_USERS")).isEmpty());
    EXPECT_TRUE(c.GetExceptionAttribute(Exception(QStringLiteral("x")), QStringLiteral("SQLCODE")).isEmpty());
    EXPECT_NO_THROW(c.PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("select 1")));
    // The count starts at 0 and both calls return the new value. Reaching 0 does not destroy the
    // object: c is a local variable and is used again below.
    EXPECT_EQ(c.RefCountInc(), 1);
    EXPECT_EQ(c.RefCountDec(), 0);
    // Each call is wrapped on its own, so the exception from one does not keep the next from being
    // tried.
    const std::function<void()> abstract[] = {
        [&] { c.Connect(); }, [&] { c.GetConnectionType(); }, [&] { c.GetServerVersion(); },
        [&] { c.SetPassword(QString()); }, [&] { c.CreateDatabase(); }, [&] { c.GetNativeConnection(); }};
    for (const auto& call : abstract) EXPECT_THROW(call(), EAbstractError);

    TBareTransaction t;
    EXPECT_THROW(t.StartTransaction(), EAbstractError);
    EXPECT_THROW(t.GetInTransaction(), EAbstractError);
    const TKLR_TransactionIsolation iso{isoCustom, 0x1234};
    // Isolation is plain stored state in the base class: a custom level with its number can be set
    // and read back without any library behind it.
    t.SetIsolation(iso);
    EXPECT_EQ(t.GetIsolation(), iso);
    int changed = 0;
    // The comparison is evaluated before the addition, so the counter grows by 1 only when the
    // handler is given this very transaction as its sender.
    t.OnStatusChanged = [&](TKLR_Transaction* s) { changed += s == &t; };
    t.DoOnStatusChanged();
    EXPECT_EQ(changed, 1);
}

TEST_F(ConnectivityTest, ExecuteDirectFreesItsStatementAlsoWhenExecuteRaises) {
    auto c = NewConnection();
    // The counter is global and may already be above zero from other tests, so the checks use the
    // difference: +1 after the call that succeeds, +2 after the one that raises.
    const int destroyed = klrfake::g_statementsDestroyed;
    c->ExecuteDirect(QStringLiteral("update t set a = 1"));
    EXPECT_EQ(klrfake::g_statementsDestroyed, destroyed + 1);
    klrfake::g_failExecute = true;
    EXPECT_THROW(c->ExecuteDirect(QStringLiteral("bad")), Exception);
    EXPECT_EQ(klrfake::g_statementsDestroyed, destroyed + 2);
    // The temporary statements have also left the connection's list, including the one whose
    // Execute raised.
    EXPECT_EQ(c->GetStatementCount(), 0);
}

// The exception has to stay complete after its source list is gone, and again after being cloned
// and thrown. The message lines are kept apart from Message(), which stays empty here.
TEST(DatabaseException, KeepsItsOwnCopyOfTheLinesAndAnEmptyMessage) {
    KStringList lines(QStringList{QStringLiteral("line 1"), QStringLiteral("line 2")});
    EKLR_DatabaseException e(lines);
    // Emptying the source after construction shows whether the exception holds its own lines or
    // merely refers to the list.
    lines.Clear();
    EXPECT_TRUE(e.Message().isEmpty());
    ASSERT_EQ(e.GetMessageCount(), 2);
    EXPECT_EQ(e.GetMessage(1), QStringLiteral("line 2"));
    std::unique_ptr<Exception> copy(e.Clone());
    try {
        // The clone is held through a base class pointer, yet Raise must throw it with its real
        // type. A plain throw of the base would slice off the lines and miss the handler below.
        copy->Raise();
    } catch (const EKLR_DatabaseException& again) {
        EXPECT_EQ(again.GetMessage(0), QStringLiteral("line 1"));
    }
}

// Objects made by a connection may outlive it. Its destructor clears their back pointers, after
// which each of them can still be asked, used within limits and destroyed in its own time.
TEST_F(ConnectivityTest, DestroyedConnectionUnlinksItsStatementsAndTransactions) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    std::unique_ptr<TKLR_Cursor> cur(c->NewCursor());
    std::unique_ptr<TKLR_Transaction> t(c->NewTransaction());
    std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(c.get()));
    s->SetTransaction(t.get());
    s->SetServerOutputToConnection(true);
    // Destroys the connection while the statement, cursor, transaction and stored procedure are
    // still alive. Their smart pointers own them, so the connection may only unlink them, not free
    // them.
    c.reset();
    EXPECT_EQ(s->GetConnection(), nullptr);
    EXPECT_EQ(cur->GetConnection(), nullptr);
    EXPECT_EQ(t->GetConnection(), nullptr);
    EXPECT_EQ(p->GetConnection(), nullptr);
    // Only the link to the connection is cut; the statement keeps its transaction until that
    // object is destroyed itself, as happens at the end of the test.
    EXPECT_EQ(s->GetTransaction(), t.get());
    try {
        // The text passed in becomes the subject of the message, so the error says which object
        // lacks a connection.
        s->RequireConnection("The statement");
        ADD_FAILURE();
    } catch (const EKLR_NotBoundError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The statement has no connection")));
    }
    EXPECT_THROW(t->RequireConnection(), EKLR_NotBoundError);
    // The statement is still set to pass its output to the connection. Without one the text is
    // dropped quietly.
    EXPECT_NO_THROW(s->DoServerOutput(QStringLiteral("lost")));
    s->GetSQL().SetText(QStringLiteral("select 1"));
    EXPECT_NO_THROW(s->Execute());  // output has nowhere to go
    t.reset();
    EXPECT_EQ(s->GetTransaction(), nullptr);
}

// An event raised on a connection also reaches the listeners of the session it belongs to. Sender
// stays the connection in both deliveries, and Session names the session, so a session listener
// can tell which member spoke.
TEST_F(ConnectivityTest, EventsOfASessionMemberCarryTheSession) {
    auto c = NewConnection();
    TRecordingConnectionListener onConnection, onSession;
    c->RegisterListener(&onConnection);
    TKLR_Session session(c.get());
    session.RegisterListener(&onSession);
    c->DoServerOutput(QStringLiteral("hello"));
    ASSERT_EQ(onConnection.Events.size(), 1u);
    EXPECT_EQ(onConnection.Events[0].Session, &session);
    ASSERT_EQ(onSession.Events.size(), 1u);
    EXPECT_EQ(onSession.Events[0].Sender, c.get());
    EXPECT_EQ(onSession.Events[0].Session, &session);
    EXPECT_EQ(onSession.Events[0].Text, QStringLiteral("hello"));
    // onSession needs no such call: session is declared after it and is therefore destroyed first.
    c->UnregisterListener(&onConnection);
}

// Key names match in any case, and a quoted or braced value is skipped as a unit. In PWD={a;b}}c}
// the semicolon does not end the value and }} stands for one brace, so the whole pair goes and
// DSN=x;UID=u remains. Text without key=value pairs, such as a file path, comes back unchanged.
TEST(ConnectionStrings, PasswordKeysAreStripped) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Provider=SQLOLEDB.1;Password=secret;User ID=sa;Data Source=db1"),
         QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Data Source=db1")},
        {QStringLiteral("DSN=x;PWD={a;b}}c};UID=u"), QStringLiteral("DSN=x;UID=u")},
        {QStringLiteral("DSN=x;pwd=\"a;b\";Jet OLEDB:Database Password=z"), QStringLiteral("DSN=x")},
        {QStringLiteral("C:\\data\\EMP.GDB"), QStringLiteral("C:\\data\\EMP.GDB")},
        {QStringLiteral("Data Source=db1;Initial Catalog=sales"), QStringLiteral("Data Source=db1;Initial Catalog=sales")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(KLR_StripConnectionStringPasswords(in), out) << in.toStdString();
}

// The call lock of a client handle: one thread inside at a time, and while a thread has marked
// it busy every other thread is refused at once with the mark's text (never queued behind it)
TEST(CallLock, ABusyMarkRefusesOtherThreadsAtOnceAndOnlyOneThreadIsEverInside) {
    KLR_CallLock lock;
    const QString text = QStringLiteral("The connection is busy with a long statement.");
    std::atomic<bool> marked{false}, release{false};
    std::thread owner([&] {
        // Declared before the guards, so it is destroyed after them: the lock is let go first and
        // the busy mark is lifted last.
        KLR_BusyScope busy(&lock, text);
        std::lock_guard<KLR_CallLock> guard(lock);
        std::lock_guard<KLR_CallLock> again(lock);  // the owner's own nested calls go through
        // Set only when both the mark and the lock are in place, so the main thread cannot make
        // its attempt too early.
        marked = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!marked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    try {
        // The owner keeps the lock until release is set further down. A lock that queued this
        // caller would hang here, as nobody could reach that line.
        std::lock_guard<KLR_CallLock> guard(lock);
        ADD_FAILURE() << "a busy lock let another thread in";
    } catch (const EKLR_ConnectionBusy& e) {
        EXPECT_EQ(e.Message(), text);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(lock.Busy());
    release = true;
    // Joining guarantees that the owner's scope has ended, so the mark must be gone in the checks
    // that follow.
    owner.join();
    EXPECT_FALSE(lock.Busy());
    EXPECT_NO_THROW(std::lock_guard<KLR_CallLock> guard(lock));

    // Many callers and an owner marking and clearing: never two inside, never one beside the mark
    std::atomic<int> inside{0}, overlaps{0}, refused{0}, ran{0};
    std::atomic<bool> stop{false};
    std::atomic<std::thread::id> busyOwner{};
    // Run by callers and marker alike. The counter must go from 0 to 1 on entry, otherwise two
    // threads are inside. A published owner that is not the current thread means that someone got
    // in beside the mark.
    auto call = [&] {
        std::lock_guard<KLR_CallLock> guard(lock);
        if (++inside != 1) ++overlaps;
        const std::thread::id o = busyOwner.load();
        if (o != std::thread::id() && o != std::this_thread::get_id()) ++overlaps;
        ++ran;
        --inside;
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([&] {
            // A refusal is an expected outcome here: it is counted and the caller tries again
            // until the marker has finished its rounds.
            while (!stop) {
                try {
                    call();
                } catch (const EKLR_ConnectionBusy&) {
                    ++refused;
                }
            }
        });
    std::thread marker([&] {
        for (int round = 0; round < 50; ++round) {
            {
                KLR_BusyScope busy(&lock, text);
                std::lock_guard<KLR_CallLock> guard(lock);
                // Published once the lock is held and withdrawn before it is released. A caller
                // that was inside shortly before or after therefore does not see the id and is not
                // counted as an overlap by mistake.
                busyOwner = std::this_thread::get_id();
                for (int i = 0; i < 20; ++i) call();
                busyOwner = std::thread::id();
            }
            // Sleeps outside the busy scope, which gives the callers an unmarked window to get in.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        stop = true;
    });
    // The marker is joined first because it sets stop; the callers loop until then.
    marker.join();
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    // The marker alone makes 50 rounds of 20 calls, exactly 1000, so a higher number proves that
    // other threads got in as well.
    EXPECT_GT(ran.load(), 1000);
    EXPECT_GT(refused.load(), 0);
}
