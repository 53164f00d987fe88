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
