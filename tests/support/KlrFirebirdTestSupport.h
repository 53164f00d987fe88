// What tests of the Firebird test server share: where the server is, the statement that makes a
// scratch database on it, the client library's messages as text and its shutdown at exit.
#pragma once

#include <ibase.h>

#include <QtCore/QString>

#include <string>

namespace klrfbtest {

// The client library's own memory that outlives the process, for a test's leak suppressions
#define KLR_FB_CLIENT_LEAK_SUPPRESSIONS "leak:libfbclient.so\nleak:libtommath.so\nleak:libEngine12.so\n"

// The client library keeps some memory for the life of the process (character set converters,
// authentication numbers) and the in-process engine runs threads until it is shut down: this
// registers a test environment that shuts the library down before exit. Call it once per test
// program, from a namespace-scope initialiser.
const void* ShutdownClientAtExit();

// The messages of a status vector, joined by "; "
std::string StatusText(const ISC_STATUS* status);

// "host/port" of the test server
QString ServerName();
// "host/port:" put before a database file to reach it over TCP
QString ServerPrefix();

// The statement that creates a database file on the test server with the run's SYSDBA login
QString CreateDatabaseSql(const QString& file);

}  // namespace klrfbtest

// Once in a test program that uses the client library, outside any namespace: shuts the library
// down before exit and leaves its own memory out of leak reports
#if defined(__SANITIZE_ADDRESS__)
#define KLR_FB_CLIENT_LEAKS_SUPPRESSED \
    extern "C" const char* __lsan_default_suppressions() { return KLR_FB_CLIENT_LEAK_SUPPRESSIONS; }
#else
#define KLR_FB_CLIENT_LEAKS_SUPPRESSED
#endif
#define KLR_FB_TEST_PROGRAM()                                                           \
    namespace {                                                                         \
    [[maybe_unused]] const void* const g_klrFbShutdown = klrfbtest::ShutdownClientAtExit(); \
    }                                                                                   \
    KLR_FB_CLIENT_LEAKS_SUPPRESSED                                                      \
    static_assert(true)
