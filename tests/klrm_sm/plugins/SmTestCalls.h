// What the stand-in schema migration plug-ins were asked to do, in order ("klrsm_fb init",
// "klrsm_fb migrator" ...), kept in a library of its own that the plug-ins and the test share.
#pragma once

#include <QtCore/QStringList>

#define SM_TEST_CALLS_EXPORT __attribute__((visibility("default")))

SM_TEST_CALLS_EXPORT QStringList& SmTestCalls();
