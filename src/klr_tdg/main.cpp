// klr_tdg: fills a database with test data from a project file, without a display
#include <QtCore/QCoreApplication>

#include "KLocalZone.h"
#include "uConsoleProgram.h"
#include "uTDGConsole.h"

int main(int argc, char** argv) {
    KLR_ReadLocalZoneOnce();
    KConsoleCancel::Install();
    QCoreApplication app(argc, argv);
    TConsoleProgram program(QCoreApplication::arguments());
    const int code = TDGMain(program);
    // a signal during work that has no cancel flag of its own (a connection test) still fails
    return code == ceSuccess && KConsoleCancel::Requested() ? ceFatal : code;
}
