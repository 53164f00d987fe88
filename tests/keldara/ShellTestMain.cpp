// GoogleTest main of the shell's tests: the program's guarded application object, offscreen
#include <gtest/gtest.h>

#include "KGuardedApplication.h"
#include "KlrTestSupport.h"

int main(int argc, char** argv) {
    klrtest::ReportCrashes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    klrtest::KeepOdbcInstallerLoaded();
    KGuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
