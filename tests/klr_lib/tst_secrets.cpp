/*
 * Checks the storing of passwords in an in-memory store, in the store the whole program shares,
 * and in the real system keyring. Calls return an answer that carries a result code, the secret
 * and a message, so a missing entry can be told from a missing keyring. The keyring test works on
 * one entry under a random name and removes it at the end; in between it calls from the main
 * thread and from workers. It also watches that a call neither needs the main thread's event loop
 * nor runs events waiting there.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include "KSecretStore.h"
#include "KlrTestSupport.h"

TEST(Secrets, MemoryStore) {
    TMemorySecretStore s;
    EXPECT_EQ(s.Read(QStringLiteral("a")).Result, TSecretResult::NotFound);
    EXPECT_TRUE(s.Write(QStringLiteral("a"), QStringLiteral("pw \u00e9")).Ok());
    EXPECT_TRUE(s.Write(QStringLiteral("A"), QStringLiteral("other")).Ok());  // keys are exact
    const TSecretAnswer r = s.Read(QStringLiteral("a"));
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Secret, QStringLiteral("pw \u00e9"));
    // Writing an empty secret is not a removal: the entry must still read as Ok, and the Remove
    // below must still find it.
    EXPECT_TRUE(s.Write(QStringLiteral("a"), QString()).Ok());  // an empty password is a password
    EXPECT_TRUE(s.Read(QStringLiteral("a")).Ok());
    EXPECT_TRUE(s.Remove(QStringLiteral("a")).Ok());
    EXPECT_EQ(s.Remove(QStringLiteral("a")).Result, TSecretResult::NotFound);
    // The entry left is "A", which the calls on "a" never touched.
    EXPECT_EQ(s.Count(), 1);

    // no keyring: nothing is stored, and the caller hears why
    s.SetAvailable(false);
    // All three calls run while the list is built, before the first check. The refused Remove must
    // leave "A" in place, which the last count confirms.
    for (const TSecretAnswer& a : {s.Write(QStringLiteral("b"), QStringLiteral("x")), s.Read(QStringLiteral("A")),
                                   s.Remove(QStringLiteral("A"))}) {
        EXPECT_EQ(a.Result, TSecretResult::NoKeyring);
        EXPECT_FALSE(a.Message.isEmpty());
        EXPECT_TRUE(a.Secret.isEmpty());
    }
    s.SetAvailable(true);
    // The refused write was not kept for later: b does not turn up once the store is available
    // again.
    EXPECT_EQ(s.Read(QStringLiteral("b")).Result, TSecretResult::NotFound);
    EXPECT_EQ(s.Count(), 1);
}

TEST(Secrets, TheProgramsStoreCanBeReplaced) {
    auto mem = std::make_shared<TMemorySecretStore>();
    SetSecretStore(mem);
    EXPECT_EQ(SecretStore(), mem);
    // Null does not leave the program without a store. The next SecretStore call gives the system
    // keyring, and the replacement is undone for tests that follow.
    SetSecretStore(nullptr);
    auto fallback = SecretStore();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->Name(), QStringLiteral("system keyring"));
}

TEST(Secrets, SystemKeyring) {
    TKeyringSecretStore keyring(QStringLiteral("keldara-tests"), 5000);
    // A new name on every run keeps entries left by an aborted run, or used by a parallel one,
    // from being read by mistake.
    const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString secret = QStringLiteral("s3cr\u00e9t");
    const TSecretAnswer w = keyring.Write(key, secret);
    // scripts/test gives CI a keyring (scripts/with-keyring): there it must answer
    if (w.Result == TSecretResult::NoKeyring) {
        if (klrtest::InCI()) FAIL() << "no system keyring answers under CI: " << qPrintable(w.Message);
        // The skip returns from the test, so everything below can rely on a keyring that has
        // answered once.
        GTEST_SKIP() << "no system keyring answers: " << qPrintable(w.Message);
    }
    ASSERT_TRUE(w.Ok()) << qPrintable(w.Message);
    const TSecretAnswer r = keyring.Read(key);
    EXPECT_TRUE(r.Ok()) << qPrintable(r.Message);
    EXPECT_EQ(r.Secret, secret);
    // the registrations load on a worker thread and read their passwords there
    TSecretAnswer fromWorker;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The answer is written before the flag is set and is read only after join, so it needs no
        // lock of its own.
        fromWorker = keyring.Read(key);
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(fromWorker.Secret, secret) << qPrintable(fromWorker.Message);
    // ... and answer while the main thread waits for them without running its events
    std::atomic<bool> blockedDone{false};
    TSecretAnswer whileBlocked;
    std::thread blockedWorker([&] {
        whileBlocked = keyring.Read(key);
        blockedDone = true;
    });
    // The outcome is taken before the loop below starts running events. That loop lets a worker
    // that does depend on the main thread finish and be joined, so the test fails with a message
    // and does not hang.
    const bool answeredWhileBlocked = klrtest::WaitUntil([&] { return blockedDone.load(); }, 20000, 5);
    while (!blockedDone) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    blockedWorker.join();
    EXPECT_TRUE(answeredWhileBlocked) << "a worker's keyring call waited for the main thread";
    EXPECT_EQ(whileBlocked.Secret, secret) << qPrintable(whileBlocked.Message);
    // A call on the main thread runs none of the other events waiting there: the caller's lists
    // stay as they were in the middle of its work
    for (int round = 0; round < 3; ++round) {
        bool inCall = false, ranInside = false, ran = false;
        // Two kinds of event are left waiting, a queued call and a zero timer. Either one sets
        // ranInside only if it runs while inCall is true.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                ran = true;
                ranInside = ranInside || inCall;
            },
            Qt::QueuedConnection);
        QTimer::singleShot(0, QCoreApplication::instance(), [&] { ranInside = ranInside || inCall; });
        inCall = true;
        // Rounds 0 and 2 read and round 1 writes, so both directions are covered, as is a read
        // that follows a write.
        const TSecretAnswer a = round == 0 ? keyring.Read(key) : round == 1 ? keyring.Write(key, secret) : keyring.Read(key);
        inCall = false;
        EXPECT_TRUE(a.Ok()) << qPrintable(a.Message);
        EXPECT_FALSE(ranInside) << "round " << round << ": an event of the caller's thread ran inside the keyring call";
        QCoreApplication::processEvents();
        // Shows that the event really was pending. Without this, ranInside could be false just
        // because nothing had been queued.
        EXPECT_TRUE(ran);
    }
    EXPECT_TRUE(keyring.Remove(key).Ok());
    EXPECT_EQ(keyring.Read(key).Result, TSecretResult::NotFound);
    const TSecretResult again = keyring.Remove(key).Result;
    // Both answers are accepted here for an entry already gone. The in-memory store is held to
    // NotFound.
    EXPECT_TRUE(again == TSecretResult::NotFound || again == TSecretResult::Ok);
}
