/*
 * Exercises the background job queue: tasks execute one after another on a worker thread, have
 * their completion run on the main thread and are then freed by the worker. The tasks defined here
 * write their steps into a shared record, or hold the worker at a gate so that the queue can be
 * examined in a known state. Because completions need the main thread, a test waiting for them has
 * to keep processing events. Query tasks are covered too; they work on the given connection or on
 * a clone made through the connectivity factory.
 */
#include <mutex>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "KlrFakeConnectivity.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"

namespace {

// What the tasks did, in order, with the thread each step ran on
struct TRecord {
    // Steps arrive from the worker and from the main thread, so the list and the flag are changed
    // under this lock.
    std::mutex Mutex;
    QStringList Steps;
    bool WrongThread = false;
    void Add(const QString& step, bool mustBeMain) {
        const bool onMain = QThread::currentThread() == qApp->thread();
        std::lock_guard<std::mutex> g(Mutex);
        Steps << step;
        // The check works both ways: a step meant for the worker that runs on the main thread is
        // wrong too. Once set, the flag stays set, so a single check at the end of a test covers
        // every step.
        if (onMain != mustBeMain) WrongThread = true;
    }
    QStringList Get() {
        // Returns a copy taken under the lock, so the caller can compare it while tasks go on
        // adding steps.
        std::lock_guard<std::mutex> g(Mutex);
        return Steps;
    }
};
// Points at the running test's record. TRecordingTask uses it without a null check, even in its
// destructor, so it must stay set until the last such task is freed.
TRecord* g_record = nullptr;
std::atomic<int> g_destroyed{0};

// Records each stage of a task's life as "stage:name" and can be told to fail in Execute or in the
// completion.
class TRecordingTask : public TJobTask {
public:
    TRecordingTask(QString name, bool failExecute = false, bool failSync = false)
        : Name(std::move(name)), FailExecute(failExecute), FailSync(failSync) {}
    ~TRecordingTask() override {
        // Passing false means that the task has to be freed on the worker; a delete on the main
        // thread would set WrongThread.
        g_record->Add(QStringLiteral("free:") + Name, false);
        ++g_destroyed;
    }
    void Execute() override {
        g_record->Add(QStringLiteral("execute:") + Name, false);
        if (FailExecute) throw Exception(QStringLiteral("commit failed for ") + Name);
    }
    void AfterExecute() override { g_record->Add(QStringLiteral("after:") + Name, false); }
    void SyncAfterExecute() override {
        // The completion also runs for a failed task and then carries its error: a task named
        // "fails" records "sync:fails:error:commit failed for fails".
        g_record->Add(QStringLiteral("sync:") + Name + (Failed() ? QStringLiteral(":error:") + ErrorMessage() : QString()),
                      true);
        // Thrown after the step is recorded, so the record shows that the completion was reached
        // even when it fails.
        if (FailSync) throw Exception(QStringLiteral("completion failed"));
    }
    QString Name;
    bool FailExecute, FailSync;
};

// Waits for the queue while the main thread keeps processing events
bool WaitUntilEmpty(TJobQueue* q, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (q->HasTasks()) {
        if (t.elapsed() > ms) return false;
        // The worker waits for SyncAfterExecute to run on this thread. Sleeping without processing
        // events would leave the task unfinished until the timeout.
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

class JobQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_record = &record;
        // The counter is global and would otherwise carry over the tasks freed in earlier tests.
        g_destroyed = 0;
    }
    void TearDown() override {
        // Draining comes first because tasks still in the queue write to g_record, down to their
        // destructors; clearing the pointer earlier would make them use null.
        KLR_DrainJobQueue();
        g_record = nullptr;
    }
    TRecord record;
};

}  // namespace

TEST_F(JobQueueTest, RunsInOrderCompletingEachOnTheMainThread) {
    for (const char* n : {"a", "b", "c"}) KLR_QueueTask<TRecordingTask>(QString::fromLatin1(n));
    ASSERT_TRUE(WaitUntilEmpty(JobQueue()));
    // Twelve steps in all: the four stages of "a" have to be over, its destruction included,
    // before "b" starts.
    QStringList expected;
    for (const char* n : {"a", "b", "c"})
        for (const char* step : {"execute:", "after:", "sync:", "free:"}) expected << QLatin1String(step) + QLatin1String(n);
    EXPECT_EQ(record.Get(), expected);
    EXPECT_FALSE(record.WrongThread);
}

TEST_F(JobQueueTest, FailuresAreReportedAndTheQueueGoesOn) {
    // The two flags are failExecute and failSync, so the first task fails on the worker and the
    // second in its completion; the third shows that neither stops the queue.
    KLR_QueueTask<TRecordingTask>(QStringLiteral("fails"), true, false);
    KLR_QueueTask<TRecordingTask>(QStringLiteral("completion fails"), false, true);
    KLR_QueueTask<TRecordingTask>(QStringLiteral("next"));
    ASSERT_TRUE(WaitUntilEmpty(JobQueue()));
    EXPECT_EQ(record.Get(), (QStringList{
        // AfterExecute is left out after a failed Execute; the completion gets the error
        QStringLiteral("execute:fails"), QStringLiteral("sync:fails:error:commit failed for fails"),
        QStringLiteral("free:fails"),
        QStringLiteral("execute:completion fails"), QStringLiteral("after:completion fails"),
        QStringLiteral("sync:completion fails"), QStringLiteral("free:completion fails"),
        QStringLiteral("execute:next"), QStringLiteral("after:next"), QStringLiteral("sync:next"),
        QStringLiteral("free:next")}));
}

TEST_F(JobQueueTest, EventsAndHasTasksUntilTheLastTaskIsRemoved) {
    TJobQueue* q = JobQueue();
    // The handlers run on different threads, as the expected events show, so the shared list needs
    // a lock.
    std::mutex m;
    QStringList events;
    // Both start with the opposite of the value expected, so a handler that is never called makes
    // the test fail.
    std::atomic<bool> hasTasksWhileRunning{false}, hasTasksAtRemoval{true};
    q->SetOnTaskAdded([&](TJobQueue*, TJobTask* t) {
        std::lock_guard<std::mutex> g(m);
        events << QStringLiteral("added:%1").arg(QThread::currentThread() == qApp->thread());
    });
    q->SetOnAfterExecuteTask([&](TJobQueue* sender, TJobTask*) {
        hasTasksWhileRunning = sender->HasTasks();
        std::lock_guard<std::mutex> g(m);
        events << QStringLiteral("after execute:%1").arg(QThread::currentThread() == qApp->thread());
    });
    q->SetOnTaskRemoved([&](TJobQueue* sender, TJobTask*) {
        // When this handler is called the task is already off the list, so for the only task
        // HasTasks has to be false here.
        hasTasksAtRemoval = sender->HasTasks();
        std::lock_guard<std::mutex> g(m);
        events << QStringLiteral("removed:%1").arg(QThread::currentThread() == qApp->thread());
    });
    TJobTask* task = KLR_QueueTask<TRecordingTask>(QStringLiteral("only"));
    EXPECT_TRUE(q->HasTasks());
    ASSERT_TRUE(WaitUntilEmpty(q));
    EXPECT_TRUE(hasTasksWhileRunning);
    EXPECT_FALSE(hasTasksAtRemoval);
    // The digit is 1 on the main thread and 0 elsewhere: adding is reported by the thread that
    // queued the task, the other two events by the worker.
    EXPECT_EQ(events, (QStringList{QStringLiteral("added:1"), QStringLiteral("after execute:0"), QStringLiteral("removed:0")}));
    (void)task;
    // The handlers refer to local variables of this test, so they are taken off the shared queue
    // before those variables go away.
    q->SetOnTaskAdded({});
    q->SetOnAfterExecuteTask({});
    q->SetOnTaskRemoved({});
}

namespace {
// Blocks on the worker until released, so the test can look at the queue meanwhile
class TGateTask : public TJobTask {
public:
    // The flag belongs to the test and has to outlive the task, which polls it from the worker.
    explicit TGateTask(std::atomic<bool>* open) : m_open(open) {}
    void Execute() override {
        while (!*m_open) QThread::msleep(1);
    }
    std::atomic<bool>* m_open;
};
}  // namespace

TEST_F(JobQueueTest, ATaskIsNeverAddedTwice) {
    std::atomic<bool> open{false};
    TJobQueue* q = JobQueue();
    // Keeps the worker busy so that the next task is still waiting when it is added again. Without
    // the gate it might already have run and been freed, and the second AddTask would be given a
    // dangling pointer.
    KLR_QueueTask<TGateTask>(&open);
    auto* task = new TRecordingTask(QStringLiteral("once"));
    q->AddTask(task);
    q->AddTask(task);
    open = true;
    ASSERT_TRUE(WaitUntilEmpty(q));
    EXPECT_EQ(record.Get().count(QStringLiteral("execute:once")), 1);
    EXPECT_EQ(g_destroyed.load(), 1);
}

TEST_F(JobQueueTest, DestroyObjectJobLetsGoOfItsShare) {
    struct TVictim {
        std::atomic<int>* Freed;
        ~TVictim() { ++*Freed; }
    };
    std::atomic<int> freed{0};
    // The job is the sole owner here, so freeing it destroys the first victim and brings the
    // counter to 1.
    KLR_QueueTask<TDestroyObjectJob>(std::unique_ptr<TVictim>(new TVictim{&freed}));
    // An object someone else still holds lives on after the job
    std::shared_ptr<TVictim> shared(new TVictim{&freed});
    // A shared_ptr<void> still remembers how to destroy a TVictim. The job holds one of two
    // shares, so the counter stays at 1 when the job is gone and reaches 2 only at the reset
    // below.
    KLR_QueueTask<TDestroyObjectJob>(std::shared_ptr<void>(shared));
    ASSERT_TRUE(WaitUntilEmpty(JobQueue()));
    EXPECT_EQ(freed.load(), 1);
    shared.reset();
    EXPECT_EQ(freed.load(), 2);
}

TEST_F(JobQueueTest, DrainingAtCloseKeepsServingCompletions) {
    for (int i = 0; i < 5; ++i) KLR_QueueTask<TRecordingTask>(QString::number(i));
    KLR_DrainJobQueue();  // completions need the main thread while it waits
    // Five tasks with four steps each make 20. Both counts are read straight after the drain, so
    // it has to wait until the tasks are freed as well.
    EXPECT_EQ(record.Get().count(), 20);
    EXPECT_EQ(g_destroyed.load(), 5);
    // Asking again makes a new queue
    KLR_QueueTask<TRecordingTask>(QStringLiteral("later"));
    KLR_DrainJobQueue();
    EXPECT_TRUE(record.Get().contains(QStringLiteral("sync:later")));
}

TEST(SyncOnMainThread, RunsDirectlyOrWaitsForTheMainThread) {
    bool ran = false;
    // Already on the main thread, the function has to be run directly: nothing processes events
    // here, so posting it and waiting would never end.
    KLR_SyncOnMainThread([&] { ran = QThread::currentThread() == qApp->thread(); });
    EXPECT_TRUE(ran);

    std::atomic<bool> onMain{false}, done{false};
    QString error;
    std::thread worker([&] {
        KLR_SyncOnMainThread([&] { onMain = QThread::currentThread() == qApp->thread(); });
        try {
            // The exception is thrown on the main thread but has to arrive at this call on the
            // worker, where the catch below stores its text.
            KLR_SyncOnMainThread([] { throw Exception(QStringLiteral("raised on the main thread")); });
        } catch (const Exception& e) {
            error = e.Message();
        }
        done = true;
    });
    // Each call on the worker blocks until this loop serves it. Joining before the loop has ended
    // would leave both threads waiting for each other.
    while (!done) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    worker.join();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(error, QLatin1String("raised on the main thread"));
}

namespace {

// A fake connection whose thread safety can be switched, which decides whether a query task uses
// it directly or works on a clone.
class TSafeConnection : public klrfake::TFakeConnection {
public:
    using TFakeConnection::TFakeConnection;
    bool GetThreadSafe() override { return Safe; }
    bool Safe = true;
};
TSafeConnection* g_made = nullptr;

// A query task that checks which connection it works on
class TQueryTask : public TJobQueryTask {
public:
    // The two pointers are outputs: the worker writes through them and the test reads the values
    // after waiting, so the variables must outlive the task.
    TQueryTask(TKLR_Connection* c, TKLR_Connection** used, bool* connected) : TJobQueryTask(c), m_used(used), m_connected(connected) {}
    void Execute() override {
        // Has to come first, because it settles whether the working connection is the given one or
        // a clone; the lines below read the result.
        CreateDBConnection();
        *m_used = WorkingConnection();
        *m_connected = WorkingConnection()->GetConnected();
        if (Statement()->GetTransaction() != Transaction()) throw Exception(QStringLiteral("statement not bound"));
    }
    TKLR_Connection** m_used;
    bool* m_connected;
};

class JobQueryTaskTest : public JobQueueTest {
protected:
    void SetUp() override {
        JobQueueTest::SetUp();
        // Only the creation function is replaced. Clones are then made by the factory as
        // TSafeConnection objects and show up in its connection count.
        auto ep = klrfake::FakeEntryPoints<ctNexusDB>();
        ep.CreateConnection = []() -> TKLR_Connection* {
            g_made = new TSafeConnection(ctNexusDB);
            g_made->Safe = false;  // clones are ordinary connections
            return g_made;
        };
        ConnectivityFactory()->RegisterInProcess(ep);
    }
    void TearDown() override {
        // The base class drains the queue first, so no task is still using a connection of this
        // type when its slot is reset.
        JobQueueTest::TearDown();
        ConnectivityFactory()->ResetSlot(ctNexusDB);
    }
};

}  // namespace

TEST_F(JobQueryTaskTest, ThreadSafeConnectionIsUsedAndKept) {
    TSafeConnection connection(ctNexusDB);
    TKLR_Connection* used = nullptr;
    bool connected = false;
    // Taken after the test's own connection exists, so a later difference can only come from a
    // clone.
    const int before = ConnectivityFactory()->GetConnectionCount();
    KLR_QueueTask<TQueryTask>(&connection, &used, &connected);
    ASSERT_TRUE(WaitUntilEmpty(JobQueue()));
    EXPECT_EQ(used, &connection);
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before);  // no clone made
    // Still whole: it answers after the task was freed
    EXPECT_EQ(connection.GetConnectionType(), ctNexusDB);
}

TEST_F(JobQueryTaskTest, OtherConnectionsAreClonedConnectedAndFreed) {
    TSafeConnection connection(ctNexusDB);
    // Makes the connection unusable from another thread, which forces the task to work on a clone.
    connection.Safe = false;
    connection.SetDatabaseName(QStringLiteral("db1"));
    TKLR_Connection* used = nullptr;
    bool connected = false;
    const int before = ConnectivityFactory()->GetConnectionCount();
    KLR_QueueTask<TQueryTask>(&connection, &used, &connected);
    ASSERT_TRUE(WaitUntilEmpty(JobQueue()));
    EXPECT_NE(used, nullptr);
    // Only the address is compared. The clone may already have been freed, so it must not be
    // dereferenced here.
    EXPECT_NE(used, &connection);
    // The test itself never opens a connection, so the value shows that the clone was connected
    // before the task used it.
    EXPECT_TRUE(connected);
    // The worker frees the task (and with it the clone) just after taking it off the queue
    QElapsedTimer t;
    // Freeing the clone needs nothing from the main thread, so this wait can do without processing
    // events; the time limit turns a clone that is never freed into a failed check instead of a
    // hang.
    t.start();
    while (ConnectivityFactory()->GetConnectionCount() != before && t.elapsed() < 10000) QThread::msleep(2);
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before);  // the clone is gone again
}

namespace {
// Its destructor blocks on the worker until released: what it frees (a session, a connection)
// is not gone before the queue reports itself idle
class TSlowFreeTask : public TJobTask {
public:
    TSlowFreeTask(std::atomic<bool>* freeing, std::atomic<bool>* open) : m_freeing(freeing), m_open(open) {}
    ~TSlowFreeTask() override {
        *m_freeing = true;
        while (!*m_open) QThread::msleep(1);
    }
    // Left empty because the point of this task is its destructor: the work is over at once and
    // the freeing is what takes time.
    void Execute() override {}
    std::atomic<bool>* m_freeing;
    std::atomic<bool>* m_open;
};
}  // namespace

TEST_F(JobQueueTest, TheQueueIsIdleOnlyOnceTheLastTaskIsFreed) {
    TJobQueue* q = JobQueue();
    std::atomic<bool> freeing{false}, open{false};
    KLR_QueueTask<TSlowFreeTask>(&freeing, &open);
    // Holds however far the worker has got: the gate is closed, so the task is waiting, running or
    // stuck in its destructor.
    EXPECT_FALSE(q->Idle());
    QElapsedTimer t;
    t.start();
    // Events are processed because the completion has to run before the worker reaches the
    // destructor, which then raises the flag.
    while (!freeing && t.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_TRUE(freeing);
    // off the list, so no task waits or runs, but its destructor has not returned
    EXPECT_FALSE(q->HasTasks());
    // HasTasks speaks only for the list, while Idle also covers the task being freed. Code about
    // to tear down something that a task's destructor uses has to wait for Idle.
    EXPECT_FALSE(q->Idle());
    // Has to happen before the test ends: the drain in TearDown waits for this destructor, which
    // returns only once the gate is open.
    open = true;
    t.restart();
    while (!q->Idle() && t.elapsed() < 10000) QThread::msleep(1);
    EXPECT_TRUE(q->Idle());
}
