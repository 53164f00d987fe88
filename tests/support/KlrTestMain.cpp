// GoogleTest main for every test executable. A QCoreApplication exists for the whole run, so
// code that needs an event loop or application paths works; widget tests bring their own main.
#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include "KlrTestSupport.h"

int main(int argc, char** argv) {
    klrtest::ReportCrashes();
    // The ODBC private ini files of the test servers, when they were started
    for (const char* name : {"ODBCINI", "ODBCSYSINI"}) {
        if (qEnvironmentVariableIsEmpty(name)) {
            const QString v = klrtest::Env(name);
            if (!v.isEmpty()) qputenv(name, v.toUtf8());
        }
    }
    klrtest::KeepOdbcInstallerLoaded();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
