/*
 * Builds the server address and the create statement from the run's environment variables, turns
 * status vectors into text, and ties the client library's shutdown to the end of the gtest run.
 */
#include "KlrFirebirdTestSupport.h"

#include <gtest/gtest.h>

#include "KlrTestSupport.h"

namespace klrfbtest {

namespace {

class FbShutdown : public ::testing::Environment {
public:
    void TearDown() override { fb_shutdown(0, fb_shutrsn_app_stopped); }
};

}  // namespace

const void* ShutdownClientAtExit() {
    // The static registers the environment once however often this is called; gtest owns it from
    // then on.
    static const ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new FbShutdown);
    return env;
}

std::string StatusText(const ISC_STATUS* status) {
    std::string text;
    char buf[512];
    const ISC_STATUS* p = status;
    // fb_interpret moves p past each message it formats and returns 0 at the end.
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.empty()) text += "; ";
        text += buf;
    }
    return text;
}

QString ServerName() { return klrtest::Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + klrtest::Env("KLR_TEST_FB_PORT"); }

QString ServerPrefix() { return ServerName() + QLatin1Char(':'); }

QString CreateDatabaseSql(const QString& file) {
    return QStringLiteral("create database '%1%2' user '%3' password '%4' page_size 8192 default character set UTF8")
        .arg(ServerPrefix(), file, klrtest::Env("KLR_TEST_FB_USER"), klrtest::Env("KLR_TEST_FB_PASSWORD"));
}

}  // namespace klrfbtest
