// Feeds arbitrary bytes to the foreign-key line parse of MySQL table definitions, as one line and
// as a whole definition: it must end, keep within its input and hold only what a foreign key has.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "uMySQLFKLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TMySQLForeignKeyLine fk;
    if (MySQLParseForeignKeyLine(text, fk)) {
        // A foreign key always names its parent and both column lists
        if (fk.ReferencedTable.isEmpty() || fk.ReferringColumns.isEmpty() || fk.ReferredColumns.isEmpty()) {
            std::fprintf(stderr, "a foreign key without parent or columns\n");
            std::abort();
        }
        // and no empty column name, which the server refuses
        for (const QStringList* columns : {&fk.ReferringColumns, &fk.ReferredColumns})
            for (const QString& column : *columns)
                if (column.isEmpty()) {
                    std::fprintf(stderr, "a foreign key with an empty column name\n");
                    std::abort();
                }
        if (fk.Name.size() > text.size() || fk.ReferencedTable.size() > text.size()) {
            std::fprintf(stderr, "a name longer than its line\n");
            std::abort();
        }
    }
    (void)MySQLForeignKeyLines(text);
    return 0;
}
