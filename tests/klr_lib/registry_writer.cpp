// Writes generation after generation of a registry file until it is killed. Every generation
// holds the same values, all set to the generation number, so a reader can tell a whole file
// from a torn one. Prints each generation number once it is on disk.
#include <cstdio>

#include <QtCore/QCoreApplication>

#include "KRegistry.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file> <values>\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLatin1(argv[2]).toInt();
    auto store = KRegistryStore::OpenFile(file);
    KRegistry reg(store);
    reg.OpenKey(QStringLiteral("Software\\Crash"), true);
    for (int gen = 1;; ++gen) {
        for (int i = 0; i < count; ++i)
            reg.WriteString(QStringLiteral("v%1").arg(i), QString::number(gen));
        reg.WriteInteger(QStringLiteral("gen"), gen);
        reg.Flush();
        std::printf("%d\n", gen);
        std::fflush(stdout);
    }
}
