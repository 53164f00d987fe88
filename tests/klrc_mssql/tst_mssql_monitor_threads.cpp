// The SQL monitor freed on the main thread while a worker thread runs statements on a connection
// it is hooked into: no statement may reach a monitor once its destructor has returned.
#include "MSSQLTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace mssqltest;

namespace {

TEST_F(MSSQLFake, MonitorFreedWhileAnotherThreadExecutes) {
    auto c = Connected();
    constexpr int kRounds = 200;
    constexpr int kMaxStatements = 200000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);

    std::mutex mutex;
    std::condition_variable cv;
    bool pauseWanted = false, paused = false;
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0}, late{0}, statements{0};
    std::atomic<bool> freed[kRounds] = {};

    std::thread worker([&] {
        for (int i = 0; i < kMaxStatements; ++i) {
            {
                std::unique_lock<std::mutex> l(mutex);
                if (stop) break;
                if (pauseWanted) {
                    paused = true;
                    cv.notify_all();
                    cv.wait(l, [&] { return !pauseWanted || stop; });
                    paused = false;
                    if (stop) break;
                }
            }
            c->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("select 1"));
            ++statements;
        }
        std::lock_guard<std::mutex> l(mutex);
        stop = true;
        cv.notify_all();
    });

    int rounds = 0;
    for (; rounds < kRounds && std::chrono::steady_clock::now() < deadline; ++rounds) {
        // made and given its handler while the worker waits, so that only the freeing overlaps
        {
            std::unique_lock<std::mutex> l(mutex);
            if (stop) break;
            pauseWanted = true;
            cv.wait(l, [&] { return paused || stop; });
        }
        std::unique_ptr<TKLR_SQLMonitor> m(KLR_GetSQLMonitor(ctMSSQL));
        std::atomic<bool>* gone = &freed[rounds];
        m->OnOutputItem = [&delivered, &late, gone](TKLR_SQLMonitor*, const QString&) {
            if (gone->load()) ++late;
            ++delivered;
        };
        const int before = delivered.load();
        {
            std::lock_guard<std::mutex> l(mutex);
            pauseWanted = false;
            cv.notify_all();
        }
        // free it while the worker is sending statements through it
        while (delivered.load() == before && !stop && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        m.reset();
        gone->store(true);
    }
    {
        std::lock_guard<std::mutex> l(mutex);
        stop = true;
        cv.notify_all();
    }
    worker.join();

    EXPECT_GT(rounds, 0);
    EXPECT_GT(statements.load(), 0);
    EXPECT_GT(delivered.load(), 0);
    EXPECT_EQ(late.load(), 0) << "statements delivered to a freed monitor";
    // the library is left without a monitor: a new one can be made
    std::unique_ptr<TKLR_SQLMonitor> again(KLR_GetSQLMonitor(ctMSSQL));
    EXPECT_TRUE(again);
}

}  // namespace
