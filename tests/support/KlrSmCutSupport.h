// The road of a migration whose target connection is cut while its objects are created: the
// migrated objects of a round trip created over a relay to the Firebird test server that is cut
// after `objects` objects were created. Expected: that many created, one error saying the
// connection was lost, the run ended there, the migration's messages kept, the connection gone.
// Header only; for programs that link klr_tcp_relay and the Firebird test support.
#pragma once

#include <gtest/gtest.h>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrSmRoundTrip.h"
#include "KlrTcpRelay.h"
#include "KlrTestSupport.h"

namespace klrsmtest {

inline void ExpectCutWhileCreating(TRoundTrip& trip, const QString& targetFile, int objects) {
    auto joined = [](const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); };
    const QStringList before = trip.MessagesAt({mlWarning});
    const auto success = [&] { return int(trip.MessagesContaining(QStringLiteral("Successfully created object (")).size()); };
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    std::unique_ptr<TKLR_Connection> cut = klrfbtest::NewServerConnection(ctInterBase, targetFile);
    cut->SetServerName(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    cut->Connect();
    int calls = 0;
    trip.Create(cut.get(), [&](TCustomSchemaMigrator*, const QString& msg, int, int) {
        ++calls;
        if (msg.startsWith(QLatin1String("Successfully created object")) && success() == objects) relay.Cut();
    });
    EXPECT_EQ(success(), objects);
    EXPECT_EQ(trip.MessagesContaining(QStringLiteral("Connection to the target database lost.")).size(), 1)
        << joined(trip.MessagesAt({mlWarning, mlError}));
    EXPECT_EQ(trip.MessagesAt({mlError}).size(), 1) << joined(trip.MessagesAt({mlError}));
    EXPECT_EQ(calls, objects + 1) << "the objects created and the failed one";
    EXPECT_EQ(joined(trip.MessagesAt({mlWarning})), joined(before)) << "the migration's messages kept";
    EXPECT_FALSE(cut->GetConnected());
}

}  // namespace klrsmtest
