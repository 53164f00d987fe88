// A large InterBase/Firebird catalogue for benchmarks: the statements that make, in an empty
// database, a given number of tables of ten columns with primary keys, foreign keys between
// them, CHECK and UNIQUE constraints, indices, triggers and procedures. The statements come in
// phases whose objects depend only on earlier phases, so a caller commits after each phase.
// Later benchmarks of the InterBase module (navigator, editors, extraction) include this header.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace klrbench {

struct TIBBenchShape {
    int Tables = 1000;
    int ColumnsPerTable = 10;
    int ForeignKeys = 500;
    int CheckConstraints = 300;
    int UniqueConstraints = 300;
    int Indices = 1000;
    int Triggers = 1000;
    int Procedures = 200;
};

// One phase: its name and its statements (no terminators; triggers and procedures are whole
// PSQL statements that run as they stand)
struct TIBBenchPhase {
    QString Name;
    QStringList Statements;
};

// The default shape scaled to `tables` tables (every count in proportion)
inline TIBBenchShape IBBenchShapeFor(int tables) {
    TIBBenchShape shape;
    const double f = double(tables) / shape.Tables;
    shape.Tables = tables;
    for (int* v : {&shape.ForeignKeys, &shape.CheckConstraints, &shape.UniqueConstraints, &shape.Indices, &shape.Triggers,
                   &shape.Procedures})
        *v = int(*v * f);
    return shape;
}

inline QString IBBenchTable(int i) { return QStringLiteral("BT_%1").arg(i, 4, 10, QLatin1Char('0')); }

inline std::vector<TIBBenchPhase> IBBenchDatabasePhases(const TIBBenchShape& s = TIBBenchShape()) {
    std::vector<TIBBenchPhase> phases;
    TIBBenchPhase tables{QStringLiteral("tables"), {}};
    for (int t = 0; t < s.Tables; ++t) {
        QStringList columns{QStringLiteral("ID integer not null")};
        // Column 2 refers to another table, 3 carries a CHECK, 4 a UNIQUE constraint
        for (int c = 2; c <= s.ColumnsPerTable; ++c) {
            const char* type = c % 3 == 0 ? "varchar(40)" : c % 3 == 1 ? "numeric(12, 2)" : "integer";
            columns << QStringLiteral("C%1 %2").arg(c).arg(QLatin1String(type));
        }
        tables.Statements << QStringLiteral("create table %1 (%2, constraint PK_%1 primary key (ID))")
                                 .arg(IBBenchTable(t), columns.join(QStringLiteral(", ")));
    }
    phases.push_back(tables);

    TIBBenchPhase constraints{QStringLiteral("constraints"), {}};
    for (int i = 0; i < s.ForeignKeys; ++i)
        constraints.Statements << QStringLiteral("alter table %1 add constraint FK_%1 foreign key (C2) references %2 (ID)")
                                      .arg(IBBenchTable(i), IBBenchTable((i + 1) % s.Tables));
    for (int i = 0; i < s.CheckConstraints; ++i)
        constraints.Statements << QStringLiteral("alter table %1 add constraint CK_%1 check (C4 >= 0)").arg(IBBenchTable(i));
    for (int i = 0; i < s.UniqueConstraints; ++i)
        constraints.Statements << QStringLiteral("alter table %1 add constraint UQ_%1 unique (C5)").arg(IBBenchTable(s.Tables - 1 - i));
    phases.push_back(constraints);

    TIBBenchPhase indices{QStringLiteral("indices"), {}};
    for (int i = 0; i < s.Indices; ++i) {
        const QString table = IBBenchTable(i % s.Tables);
        indices.Statements << QStringLiteral("create %1index IX_%2_%3 on %4 (C%5, C%6)")
                                  .arg(i % 4 == 0 ? QStringLiteral("descending ") : QString())
                                  .arg(table)
                                  .arg(i / s.Tables)
                                  .arg(table)
                                  .arg(6 + (i / s.Tables) % 3)
                                  .arg(s.ColumnsPerTable);
    }
    phases.push_back(indices);

    TIBBenchPhase code{QStringLiteral("triggers and procedures"), {}};
    static const char* const kEvents[] = {"before insert", "after insert", "before update", "after update", "before delete", "after delete"};
    for (int i = 0; i < s.Triggers; ++i)
        code.Statements << QStringLiteral("create trigger TR_%1 for %2 active %3 position %4 as\n"
                                          "begin\n  if (1 = 0) then exit;\nend")
                               .arg(i, 4, 10, QLatin1Char('0'))
                               .arg(IBBenchTable(i % s.Tables))
                               .arg(QLatin1String(kEvents[i % 6]))
                               .arg(i / s.Tables);
    for (int i = 0; i < s.Procedures; ++i)
        code.Statements << QStringLiteral("create procedure SP_%1 (A integer, B varchar(20), C numeric(9, 2))\n"
                                          "returns (X integer, Y varchar(40)) as\n"
                                          "begin\n  select count(*) from %2 where ID > :A into :X;\n  Y = B;\n  suspend;\nend")
                               .arg(i, 3, 10, QLatin1Char('0'))
                               .arg(IBBenchTable(i % s.Tables));
    phases.push_back(code);
    return phases;
}

}  // namespace klrbench
