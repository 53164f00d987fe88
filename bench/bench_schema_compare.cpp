// The schema compare of two large InterBase/Firebird catalogues (IBBenchDatabase.h: 1,000 tables
// of 10 columns with primary keys, foreign keys, CHECK and UNIQUE constraints, indices, triggers
// and procedures), the second with known differences in 100 tables: a column added to 50 of them
// and a column widened in the other 50. It prints the two catalogue loads (every object of the
// compared kinds with its columns, triggers, indices and constraints), then the Compare of every
// source object with the reverse lookup and all sub-object options, the states and messages it
// made; then the compare the other way round (the changed database to the first), the script
// CollectScripts makes of it and that script's run on the first database with isql-fb -i, beside
// isql-fb -x of each database, with the script's lines and the peak memory, in one run.
//
//   bench_schema_compare [env-file] [tables]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The databases are made in KLR_TEST_FB_DBDIR and dropped at the end.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "BenchEnv.h"
#include "IBBenchDatabase.h"
#include "IBBenchServer.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBSessionSupport.h"
#include "KlrIsqlSupport.h"
#include "uIBSDatabase.h"
#include "uKLR_DB.h"
#include "uKLR_StringList.h"
#include "uSchemaCompareFactory.h"

namespace {

using klrbench::Env;
using klrbench::Now;
using klrbench::RunStatements;
using klrbench::PeakKB;

struct TSide {
    std::unique_ptr<TKLR_Connection> Connection;
    IPtr<klrfbtest::TIBSchemaSession> Session;
    IKLR_Schema* Schema = nullptr;
};

// Reads every object of the compared kinds with its parts; answers the objects
int Load(TSide& side, const QString& file, TKLR_InterfaceList* selection) {
    side.Connection = klrfbtest::NewServerConnection(ctInterBase, file);
    side.Connection->Connect();
    side.Schema = klrfbtest::TIBSchemaSession::Open(side.Session, side.Connection.get());
    int count = 0;
    for (int k = 0; k < KLR_OBJECT_TYPE_COUNT; ++k) {
        if (!TCustomSchemaComparer::HandledObjectTypes().Contains(TKLR_ObjectType(k))) continue;
        IInterfaceList all = side.Session->GetAllObjects(TKLR_ObjectType(k));
        for (int i = 0; i < all->Count(); ++i) {
            auto* o = Supports<IKLR_BaseInterface>(all->Get(i));
            klrbench::LoadParts(o);
            if (selection) selection->Add(o);
            ++count;
        }
    }
    return count;
}

void CountMessages(const TCompareObjectState* s, int& states, int& messages) {
    if (!s) return;
    if (s->SourceObject || s->DestObject) ++states;
    messages += s->Messages.Count();
    for (const TCompareSubStates* a : {&s->Columns, &s->Triggers, &s->Indices, &s->Constraints})
        for (int i = 0; i < a->Length(); ++i) CountMessages(a->Get(i), states, messages);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!klrbench::StartFirebirdBench(argc, argv, "bench_schema_compare")) return 1;
    const klrbench::TIBBenchShape shape = klrbench::IBBenchShapeFor(argc > 2 ? std::atoi(argv[2]) : klrbench::TIBBenchShape().Tables);
    const int changed = std::min(100, shape.Tables);
    std::printf("bench_schema_compare (%s build): %d tables of %d columns, %d foreign keys, %d checks, %d uniques, "
                "%d indices, %d triggers, %d procedures; %d tables changed in the destination\n",
                KLR_BENCH_BUILD_TYPE, shape.Tables, shape.ColumnsPerTable, shape.ForeignKeys, shape.CheckConstraints,
                shape.UniqueConstraints, shape.Indices, shape.Triggers, shape.Procedures, changed);
    const QString dir = Env("KLR_TEST_FB_DBDIR");
    const QString files[] = {QDir(dir).filePath(QStringLiteral("bench_cmp_%1_src.fdb").arg(getpid())),
                             QDir(dir).filePath(QStringLiteral("bench_cmp_%1_dst.fdb").arg(getpid()))};
    int rc = 0;
    std::unique_ptr<TKLR_Connection> makers[2];
    try {
        for (int side = 0; side < 2; ++side) {
            makers[side] = klrbench::NewBenchDatabase(files[side]);
            const double t0 = Now();
            klrbench::BuildBenchCatalogue(makers[side].get(), shape);
            std::printf("  database %d generated in %.2f s\n", side + 1, Now() - t0);
        }
        QStringList differences;
        for (int t = 0; t < changed; ++t)
            differences << (t % 2 ? QStringLiteral("alter table %1 add EXTRA_%2 integer").arg(klrbench::IBBenchTable(t)).arg(t)
                                  : QStringLiteral("alter table %1 alter C3 type varchar(80)").arg(klrbench::IBBenchTable(t)));
        RunStatements(makers[1].get(), differences);
        for (auto& m : makers) m->Disconnect();

        TSide source, dest;
        TKLR_InterfaceList selection(otUnknown), destSelection(otUnknown);
        double t0 = Now();
        const int sourceObjects = Load(source, files[0], &selection);
        const double sourceLoad = Now() - t0;
        t0 = Now();
        const int destObjects = Load(dest, files[1], &destSelection);
        const double destLoad = Now() - t0;
        std::printf("  source catalogue load       %8.2f s  (%d objects)\n", sourceLoad, sourceObjects);
        std::printf("  destination catalogue load  %8.2f s  (%d objects)\n", destLoad, destObjects);

        const TCompareOptions options{coReverseLookup, coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints};
        TCompareStateList results;
        {
            TDefaultSchemaComparer comparer;
            t0 = Now();
            comparer.Compare(source.Schema, dest.Schema, &selection, options, nullptr,
                             TCustomSchemaComparer::HandledObjectTypes(), results);
        }
        const double compare = Now() - t0;
        int states = 0, messages = 0, different = 0;
        for (int i = 0; i < results.Length(); ++i) {
            CountMessages(results[i], states, messages);
            if (results[i]->CompareState != csExistsInBothButEqual) ++different;
        }
        std::printf("  Compare (reverse lookup, triggers, indices, constraints) %8.2f s\n", compare);
        std::printf("  %d top-level states (%d not equal, %d expected), %d states with sub-states, %d messages\n",
                    results.Length(), different, changed, states, messages);
        std::printf("  peak memory %ld MB\n", PeakKB() / 1024);
        if (different != changed) {
            std::fprintf(stderr, "bench_schema_compare: %d tables differ, %d expected\n", different, changed);
            rc = 2;
        }
        FreeCompareResults(results);

        // The changed database compared to the first, through the registries; its differences
        // taken as they are (modified, not merged), and the script that makes the first like it
        t0 = Now();
        {
            std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(dest.Schema, source.Schema);
            comparer->Compare(dest.Schema, source.Schema, &destSelection, options, nullptr,
                              TCustomSchemaComparer::HandledObjectTypes(), results);
        }
        SchemaCompareFactory().RemovePackage(dest.Schema, source.Schema);
        const double compareBack = Now() - t0;
        for (int i = 0; i < results.Length(); ++i)
            if (results[i]->Action == caMergeWithDest) results[i]->Action = caModifyDest;
        KStringList script;
        t0 = Now();
        {
            std::unique_ptr<TAbstractScriptCollector> collector =
                SchemaCompareFactory().GetScriptCollector(results, dest.Schema, source.Schema, options);
            collector->CollectScripts(&script);
        }
        SchemaCompareFactory().RemovePackage(dest.Schema, source.Schema);
        const double collect = Now() - t0;
        FreeCompareResults(results);
        for (TSide* s : {&source, &dest}) {
            s->Session = nullptr;
            s->Connection->Disconnect();
        }
        std::printf("  Compare the other way round %8.2f s\n", compareBack);
        std::printf("  CollectScripts              %8.2f s  (%d script lines)\n", collect, script.Count());

        // The script's run on the first database, and the server's own extraction of each
        double run = -1;
        QTemporaryDir tmp;
        QFile file(tmp.filePath(QStringLiteral("compare.sql")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(script.Lines().join(QLatin1Char('\n')).toUtf8() + "\n");
            file.close();
            t0 = Now();
            const klrfbtest::TIsqlResult r = klrfbtest::IsqlRunScript(files[0], file.fileName());
            run = Now() - t0;
            if (!r.Finished || r.ExitCode != 0) {
                std::fprintf(stderr, "bench_schema_compare: the script failed: %s\n", qPrintable(r.Output.left(400)));
                rc = 2;
            }
        }
        std::printf("  isql-fb -i of the script on the first database %8.2f s\n", run);
        for (int side = 0; side < 2; ++side) {
            t0 = Now();
            const klrfbtest::TIsqlResult x = klrfbtest::IsqlExtract(files[side]);
            std::printf("  isql-fb -x of database %d     %8.2f s  (%lld lines)\n", side + 1, Now() - t0,
                        static_cast<long long>(x.Output.count(QLatin1Char('\n'))));
            if (!x.Finished || x.ExitCode != 0) rc = 2;
        }
        std::printf("  peak memory %ld MB\n", PeakKB() / 1024);
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_schema_compare: %s\n", qPrintable(e.Message()));
        rc = 1;
    }
    klrbench::DropBenchDatabases(makers, files, 2, "bench_schema_compare");
    return rc;
}
