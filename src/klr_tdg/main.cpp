// klr_tdg: fills a database with test data from a project file, without a display
#include <QtCore/QCoreApplication>

#include "uConsoleProgram.h"
#include "uTDGConsole.h"

int main(int argc, char** argv) {
    KConsoleCancel::Install();
    QCoreApplication app(argc, argv);
    TConsoleProgram program(QCoreApplication::arguments());
    return TDGMain(program);
}
