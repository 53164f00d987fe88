// klr_datapump: runs a data pump project file without the graphical program or a display
#include <QtCore/QCoreApplication>

#include "KLocalZone.h"
#include "uConsoleProgram.h"
#include "uPumpConsole.h"

int main(int argc, char** argv) {
    KLR_ReadLocalZoneOnce();
    KConsoleCancel::Install();
    QCoreApplication app(argc, argv);
    TConsoleProgram program(QCoreApplication::arguments());
    const int code = DataPumpMain(program);
    // a signal during work that has no cancel flag of its own (a connection test) still fails
    return code == ceSuccess && KConsoleCancel::Requested() ? ceFatal : code;
}
