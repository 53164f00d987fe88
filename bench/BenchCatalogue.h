// What the catalogue benchmarks of the object modules share: each list fetch timed with the
// statements it sent, every table's columns read, and the table of what the module's script and
// the server tool's script create, side by side.
#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "BenchEnv.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

namespace klrbench {

struct TListFetch {
    const char* Name;
    std::function<TKLR_InterfaceList*()> Get;
};

struct TTimed {
    double Seconds = 0;
    int Statements = 0;
};

// Runs the fetches in order, printing each with its objects, seconds and the statements counted
// meanwhile in `statements` (a counter the monitor of the run increments)
inline TTimed RunListFetches(const std::vector<TListFetch>& fetches, const int& statements) {
    const double l0 = Now();
    const int before = statements;
    for (const TListFetch& f : fetches) {
        const int p = statements;
        const double t0 = Now();
        TKLR_InterfaceList* list = f.Get();
        std::printf("  list %-32s %6d objects in %7.3f s, %d statement(s)\n", f.Name, list->Count(), Now() - t0, statements - p);
    }
    return {Now() - l0, statements - before};
}

// Reads the columns of every table as a caller asking for all of them does (the extraction, a
// compare): announced to the schema at once (KLR_ReadColumnsOf), then each table asked; printing
// the figures
inline TTimed ReadEveryTablesColumns(TKLR_InterfaceList* tables, const int& statements) {
    const double c0 = Now();
    const int before = statements;
    int columns = 0;
    std::vector<IKLR_Relation*> relations;
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* r = Supports<IKLR_Relation>(tables->Get(i))) relations.push_back(r);
    KLR_ReadColumnsOf(relations);
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* r = Supports<IKLR_Relation>(tables->Get(i))) columns += r->GetColumns()->Count();
    const TTimed t{Now() - c0, statements - before};
    std::printf("  columns of every table: %d columns of %d tables in %.2f s, %d statements\n", columns, tables->Count(), t.Seconds,
                t.Statements);
    return t;
}

struct TCountRow {
    const char* What;
    int Ours, Theirs;
};

// The counts of both scripts under the tool's name; false when any differ (each marked)
inline bool PrintCountRows(const char* tool, const std::vector<TCountRow>& rows) {
    std::printf("  created by the scripts   ours  %s\n", tool);
    bool same = true;
    for (const TCountRow& r : rows) {
        std::printf("    %-20s %6d %10d%s\n", r.What, r.Ours, r.Theirs, r.Ours == r.Theirs ? "" : "   MISMATCH");
        if (r.Ours != r.Theirs) same = false;
    }
    return same;
}

}  // namespace klrbench
