// Access objects, connections and sessions freed in every order, and freed from worker threads
// while the main thread uses the factory. Run under the sanitizer build to catch stale pointers.
#include <algorithm>
#include <array>
#include <thread>

#include "KlrConnectivityTestSupport.h"

using namespace klrtest;

namespace {
// Hears cetCreate from every worker thread at once
class TCountingListener : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    // Workers can reach this at the same time, so the counter has to be atomic; increments of a
    // plain int would race. The event type is not looked at, so every event the factory sends adds
    // one.
    void KLR_ConnectionEvent(IKLR_ConnectionEvent*) override { ++Count; }
    std::atomic<int> Count{0};
};
}  // namespace

// Builds nine linked objects, frees them in one order, uses whatever is left after each step, and
// compares the live counts with those taken at the start. This repeats for each order and
// direction.
TEST_F(ConnectivityTest, EveryDestructionOrderIsSafe) {
    // The position in this list matters: the loop permutes only the first six values, Conn to
    // Dataset. A kind moved behind Dataset would no longer be tried in every position.
    enum { Conn, Clone, Session, Statement, Cursor, Dataset, Transaction, Procedure, Script, Count };
    std::array<int, Count> order;
    // The ascending start is needed because next_permutation runs from the sorted order up to the
    // last one and then returns false. Any other start would skip orders.
    for (int i = 0; i < Count; ++i) order[size_t(i)] = i;
    TRecordingConnectionListener watcher;
    int orders = 0;
    const int liveBefore = klrfake::LiveObjects();
    const int connectionsBefore = ConnectivityFactory()->GetConnectionCount();
    const int sessionsBefore = SessionManager()->GetSessionCount();
    // Every order of the first six kinds, the rest freed after them in both directions
    do {
        // Reversed walks the same array from back to front. For the first permutation, forward
        // frees the connection first and the script last, while reversed starts with script,
        // procedure and transaction and ends with the connection.
        for (bool reversed : {false, true}) {
            auto conn = NewConnection();
            auto session = std::make_unique<TKLR_Session>(conn.get());
            // The watcher is not unregistered from the session, so it has to be declared outside
            // the loop and outlive each session.
            session->RegisterListener(&watcher);
            std::unique_ptr<TKLR_Connection> clone(session->CloneConnection(false));
            std::unique_ptr<TKLR_Transaction> t(clone->NewTransaction());
            std::unique_ptr<TKLR_Statement> st(clone->NewStatement());
            std::unique_ptr<TKLR_Cursor> cur(conn->NewCursor());
            std::unique_ptr<TKLR_Dataset> ds(clone->NewDataset());
            std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(conn.get()));
            std::unique_ptr<TKLR_Script> sc(KLR_GetScript(clone.get()));
            // Four objects share one transaction. Forward, it is freed before the procedure and
            // the script; reversed, before the statement and the dataset. Either way something
            // still refers to it when it goes.
            st->SetTransaction(t.get());
            ds->SetTransaction(t.get());
            p->SetTransaction(t.get());
            sc->SetTransaction(t.get());
            // Without this the statement's output would stop at the statement, and the
            // DoServerOutput call below would not try the link to a clone that may already be
            // gone.
            st->SetServerOutputToConnection(true);
            // two connections, a transaction, statement, cursor, dataset, procedure and script
            ASSERT_EQ(klrfake::LiveObjects(), liveBefore + 8);

            // reset() leaves the pointer null, so the checks after the switch touch only the
            // objects that are still alive.
            auto destroy = [&](int kind) {
                switch (kind) {
                case Conn: conn.reset(); break;
                case Clone: clone.reset(); break;
                case Session: session.reset(); break;
                case Statement: st.reset(); break;
                case Cursor: cur.reset(); break;
                case Dataset: ds.reset(); break;
                case Transaction: t.reset(); break;
                case Procedure: p.reset(); break;
                case Script: sc.reset(); break;
                }
                // What is left still works
                if (st) st->DoServerOutput(QStringLiteral("x"));
                if (conn) conn->DoServerOutput(QStringLiteral("y"));
                if (session) (void)session->GetConnectionCount();
                if (clone) (void)clone->GetStatementCount();
            };
            if (reversed)
                for (auto it = order.rbegin(); it != order.rend(); ++it) destroy(*it);
            else
                for (int kind : order) destroy(kind);
            // Nothing outlives its owner, and nothing is freed twice (the sanitizers see that)
            ASSERT_EQ(klrfake::LiveObjects(), liveBefore) << "after order " << orders;
            ASSERT_EQ(ConnectivityFactory()->GetConnectionCount(), connectionsBefore) << "after order " << orders;
            ASSERT_EQ(SessionManager()->GetSessionCount(), sessionsBefore) << "after order " << orders;
            // Counts both directions, so a failure message can be traced back: order 3 is the
            // second permutation (3 / 2 = 1, counted from 0) walked in reverse (3 % 2 = 1).
            ++orders;
        }
    } while (std::next_permutation(order.begin(), order.begin() + 6));
    // Six kinds give 6! = 720 permutations, each run in two directions, which makes 1440.
    EXPECT_EQ(orders, 720 * 2);
}

// Three workers create and free 300 sets of objects each while this thread changes the listeners
// and walks the connection list. The final counts show whether everything was taken off the shared
// lists again.
TEST_F(ConnectivityTest, WorkersFreeConnectionsAndSessionsWhileTheMainThreadUsesTheFactory) {
    auto* f = ConnectivityFactory();
    const int before = f->GetConnectionCount();
    std::vector<std::thread> workers;
    // The worker index is captured by value because the loop changes it, and ends its life, while
    // the threads are still running.
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < 300; ++i) {
                std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(w == 0 ? ctMSSQL : ctFirebird));
                auto s = std::make_unique<TKLR_Session>(c.get());
                std::unique_ptr<TKLR_Connection> clone(s->CloneConnection(false));
                std::unique_ptr<TKLR_Statement> st(clone->NewStatement());
                // The current connection is freed below without being reset first. The null check
                // at the end of the test depends on the destruction doing that.
                if (i % 2) KLR_SetCurrentConnection(c.get());
                // For i = 0, 3, 6 and so on the session goes before its connection. Otherwise it
                // lives until the end of the pass and goes last, after both connections.
                if (i % 3 == 0) s.reset();
                c.reset();
                st.reset();
                clone.reset();
            }
        });
    // Listener a comes and goes each round, so the listener list changes while workers raise
    // events. Listener b stays registered until the workers are done and collects the count.
    TCountingListener a, b;
    for (int round = 0; round < 2000; ++round) {
        f->RegisterConnectionListener(&a);
        f->RegisterConnectionListener(&b);
        // The count and the fetch are two separate calls, so a worker may free a connection
        // between them. An index that was valid at the check can then be out of range, which the
        // catch accepts.
        for (int i = 0; i < f->GetConnectionCount(); ++i) {
            try {
                (void)f->GetConnectionFromList(i);
            } catch (const EListError&) {  // the list shrank meanwhile
            }
        }
        (void)KLR_CurrentConnection();
        (void)SessionManager()->GetSessionCount();
        f->UnregisterConnectionListener(&a);
    }
    // Joining comes first because the counts below are only settled once no worker can create or
    // free anything.
    for (auto& t : workers) t.join();
    f->UnregisterConnectionListener(&b);
    EXPECT_EQ(f->GetConnectionCount(), before);
    // How many events arrive depends on thread timing, so only a count above zero can be expected.
    EXPECT_GT(b.Count.load(), 0);
    EXPECT_EQ(KLR_CurrentConnection(), nullptr);
}

TEST_F(ConnectivityTest, ConnectionsOutlivingAFactoryDoNotCallItBack) {
    std::unique_ptr<TKLR_Connection> survivor;
    {
        TKLR_ConnectivityFactory factory;
        factory.RegisterInProcess(klrfake::FakeEntryPoints<ctMySQL>());
        survivor.reset(factory.GetConnection(ctMySQL));
        EXPECT_EQ(factory.GetConnectionCount(), 1);
        // The single listener is the factory itself, as the count drops to 0 once the block has
        // destroyed it.
        EXPECT_EQ(survivor->GetListenerCount(), 1);
    }
    EXPECT_EQ(survivor->GetListenerCount(), 0);
    // The connection is freed after its factory; a listener entry left behind would be called
    // here.
    survivor.reset();
}

// Destructors are noexcept by default, so an exception leaving one would call std::terminate.
// Reaching the last line is therefore the whole check.
TEST_F(ConnectivityTest, AThrowingDestroyListenerDoesNotEndTheProgram) {
    class TThrowing : public virtual TNonCountedObject,
                      public virtual IKLR_ConnectionListener,
                      public virtual IKLR_StatementListener {
    public:
        void KLR_ConnectionEvent(IKLR_ConnectionEvent*) override { throw Exception(QStringLiteral("listener")); }
        void KLR_StatementEvent(IKLR_StatementEvent*) override { throw Exception(QStringLiteral("listener")); }
    } throwing;
    auto c = NewConnection();
    std::unique_ptr<TKLR_Cursor> cur(c->NewCursor());
    cur->RegisterListener(&throwing);
    c->RegisterListener(&throwing);
    auto s = std::make_unique<TKLR_Session>(c.get());
    s->RegisterListener(&throwing);
    // The listener stays registered on all three objects, so each destruction runs into a listener
    // that throws.
    cur.reset();
    s.reset();
    c.reset();
    SUCCEED();
}
