/*
 * Holds the one list of recorded calls, made on first use.
 */
#include "SmTestCalls.h"

QStringList& SmTestCalls() {
    static QStringList calls;
    return calls;
}
