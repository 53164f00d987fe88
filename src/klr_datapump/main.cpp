// klr_datapump: runs a data pump project file without the graphical program or a display
#include <QtCore/QCoreApplication>

#include "uConsoleProgram.h"
#include "uPumpConsole.h"

int main(int argc, char** argv) {
    KConsoleCancel::Install();
    QCoreApplication app(argc, argv);
    TConsoleProgram program(QCoreApplication::arguments());
    return DataPumpMain(program);
}
