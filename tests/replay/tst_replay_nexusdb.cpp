// What the replay library carries for connection type 9 (NexusDB): the login values of
// "connect", the separate-transaction flag of "start", a connection's own properties, and the
// server browser's thread; the other types' calls stay as they were.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include "KlrReplay.h"
#include "uKLR_BrowseServerNamesThread.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"

using klrreplay::KReplay;

namespace {

using TNamedValues = QList<QPair<QString, QVariant>>;

// The parameters of the first call of a kind
TNamedValues ParamsOf(const KReplay& replay, const char* kind) {
    // The first match in log order wins, so after "start [true]" and "start [false]" the kind
    // "start" gives the parameters of the true call.
    for (const klrreplay::Call& c : replay.Log())
        if (c.Kind == QLatin1String(kind)) return c.Params;
    // ADD_FAILURE marks the test as failed but does not leave the function, so the empty list
    // still goes back to the caller's comparison.
    ADD_FAILURE() << "no call " << kind;
    return {};
}

// Returns a connection that is configured but not open. The callers install the replay first and
// call Connect themselves, which lets the property test work on a connection that was never
// opened. The order of the parameter lines matters, because the connect test compares them as a
// list.
std::unique_ptr<TKLR_Connection> NexusConnection() {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctNexusDB));
    c->SetDatabaseName(QStringLiteral("sales"));
    c->SetServerName(QStringLiteral("nxhost"));
    c->SetUserName(QStringLiteral("ann"));
    c->SetPassword(QStringLiteral("login-secret"));
    c->GetParams().Add(QStringLiteral("PROTOCOL=TCP"));
    c->GetParams().Add(QStringLiteral("PORT=16000"));
    c->GetParams().Add(QStringLiteral("TABLE_PASSWORD_1=tp-one"));
    c->GetParams().Add(QStringLiteral("PROMPTED_PASSWORD_1=pp-one"));
    return c;
}

// Polls every 5 ms and gives up after 5 seconds, so a thread that never gets there fails the test
// instead of hanging it. The condition is tested before the clock, so one that already holds
// returns at once.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 5000) return false;
        QThread::msleep(5);
    }
    return true;
}

}  // namespace

TEST(ReplayNexusDB, ConnectCarriesTheUserTheServerAndTheParameterLinesButNoPassword) {
    auto replay = KReplay::Install(ctNexusDB);
    auto c = NexusConnection();
    c->Connect();
    // The list is compared with its order: user and server first, then the parameter lines as they
    // were added. The password given to SetPassword has no entry here, while the two password
    // parameters do, because they came in as plain parameter lines.
    const TNamedValues expected = {{"USER", "ann"},  {"SERVER", "nxhost"}, {"PROTOCOL", "TCP"},
                                   {"PORT", "16000"}, {"TABLE_PASSWORD_1", "tp-one"}, {"PROMPTED_PASSWORD_1", "pp-one"}};
    EXPECT_EQ(ParamsOf(*replay, "connect"), expected);
    // The compact lines stay as for every type and write no password of any kind
    EXPECT_EQ(replay->CallLines(), QStringList{"connect: sales"});
    for (const QString& line : replay->CallLines()) {
        EXPECT_FALSE(line.contains(QLatin1String("tp-one")) || line.contains(QLatin1String("pp-one")) ||
                     line.contains(QLatin1String("login-secret")));
    }

    // Another type's connect stays as it was
    auto other = KReplay::Install(ctMSSQL);
    // User and port are set here as well, yet the compact line is expected to show the database
    // name alone.
    std::unique_ptr<TKLR_Connection> ms(KLR_GetConnection(ctMSSQL));
    ms->SetDatabaseName(QStringLiteral("shop"));
    ms->SetUserName(QStringLiteral("sa"));
    ms->GetParams().Add(QStringLiteral("PORT=1433"));
    ms->Connect();
    EXPECT_EQ(other->CallLines(), QStringList{"connect: shop"});
}

TEST(ReplayNexusDB, StartCarriesTheSeparateTransactionFlag) {
    auto replay = KReplay::Install(ctNexusDB);
    auto c = NexusConnection();
    c->Connect();
    // Drops the connect entry, so that the comparison below sees the transaction calls alone.
    replay->ClearLog();
    // The flag goes both to the factory and to the setter. Each transaction is destroyed at the
    // end of its round, before the next one is made on the same connection.
    for (bool separate : {true, false}) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), separate));
        t->SetSeparateTransaction(separate);
        t->StartTransaction();
        t->Commit();
    }
    EXPECT_EQ(replay->CallLines(), (QStringList{"start [true]", "commit", "start [false]", "commit"}));
    // Two starts are logged by now; ParamsOf takes the earlier one, from the round with true.
    EXPECT_EQ(ParamsOf(*replay, "start"), (TNamedValues{{"SEPARATE", true}}));

    auto other = KReplay::Install(ctMSSQL);
    std::unique_ptr<TKLR_Connection> ms(KLR_GetConnection(ctMSSQL));
    ms->Connect();
    other->ClearLog();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(ms.get(), true));
    // The same flag is set as for NexusDB, but the line expected for this type is a bare "start"
    // with no bracketed value.
    t->SetSeparateTransaction(true);
    t->StartTransaction();
    t->Rollback();
    EXPECT_EQ(other->CallLines(), (QStringList{"start", "rollback"}));
}

TEST(ReplayNexusDB, AConnectionKeepsItsPropertiesApartFromTheStatements) {
    auto replay = KReplay::Install(ctNexusDB);
    auto c = NexusConnection();
    // A property that was never set reads as an empty text and raises nothing.
    EXPECT_EQ(c->GetProperty(QStringLiteral("TIMEOUT")), QString());
    c->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
    // The lower-case name reaches the same property: reading TIMEOUT then gives -1 instead of 0.
    // The record keeps both settings in order and writes the name in upper case each time.
    c->SetProperty(QStringLiteral("timeout"), QStringLiteral("-1"));
    EXPECT_EQ(c->GetProperty(QStringLiteral("TIMEOUT")), QStringLiteral("-1"));
    EXPECT_EQ(replay->ConnectionProperties(), (QStringList{"TIMEOUT=0", "TIMEOUT=-1"}));
    EXPECT_TRUE(replay->Properties().isEmpty());
    EXPECT_TRUE(replay->CallLines().isEmpty());
    replay->ClearLog();
    EXPECT_TRUE(replay->ConnectionProperties().isEmpty());
}

TEST(ReplayNexusDB, TheBrowseThreadRecordsItsCallWaitsWhileHeldThenFillsItsList) {
    auto replay = KReplay::Install(ctNexusDB);
    replay->LoadText(QStringLiteral("servers: NX1, NX2\n"));
    // The hold has to be in place before the thread starts, or the thread could finish before the
    // test looks at it.
    replay->HoldBrowse();
    std::unique_ptr<TKLR_BrowseServerNamesThread> thread(KLR_GetServerNamesThread(ctNexusDB));
    ASSERT_NE(thread, nullptr);
    KStringList found;
    // The thread delivers its result through this pointer, so the names are compared only after
    // wait() has reported the end of the thread.
    thread->ServerNames = &found;
    thread->GetParameters().Add(QStringLiteral("PROTOCOL=TCP"));
    thread->GetParameters().Add(QStringLiteral("PORT=16001"));
    thread->start();
    // The call is logged before the thread waits on the hold, so a log that is no longer empty
    // shows that the thread has reached the browse.
    ASSERT_TRUE(WaitFor([&] { return !replay->Log().isEmpty(); }));
    EXPECT_EQ(replay->CallLines(), QStringList{"browse ['TCP', '16001']"});
    // Gives a thread that ignored the hold time to finish; without the pause isRunning() could be
    // true just because the thread was still on its way.
    QThread::msleep(50);
    EXPECT_TRUE(thread->isRunning()) << "held";
    EXPECT_EQ(found.Count(), 0);
    replay->ReleaseBrowse();
    ASSERT_TRUE(thread->wait(5000));
    EXPECT_EQ(found.Lines(), (QStringList{"NX1", "NX2"}));

    // Released before it starts: it does not wait
    std::unique_ptr<TKLR_BrowseServerNamesThread> again(KLR_GetServerNamesThread(ctNexusDB));
    KStringList second;
    again->ServerNames = &second;
    again->start();
    ASSERT_TRUE(again->wait(5000));
    EXPECT_EQ(second.Lines(), (QStringList{"NX1", "NX2"}));

    // The other types have no server browser
    KReplay::Install(ctMSSQL);
    // The factory call is evaluated first and throws, so the delete is not reached; it is there to
    // free the thread if one were returned after all.
    EXPECT_THROW(delete KLR_GetServerNamesThread(ctMSSQL), Exception);
}
