// The InterBase schema's catalogue lists on the 1,000-table database of the Firebird test server,
// beside isql-fb -x of the same database (IBBenchCatalogue.h).
//
//   bench_klro_ib [env-file] [tables] [folder]
#include "IBBenchCatalogue.h"
#include "uIBSDatabase.h"

int main(int argc, char** argv) {
    // The application's folder leads to the shipped server version table
    QCoreApplication app(argc, argv);
    return klrbench::RunCatalogueBench("bench_klro_ib", ctInterBase, [] { return new TIBSDatabase; }, argc, argv);
}
