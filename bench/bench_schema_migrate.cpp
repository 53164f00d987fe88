// The schema migration of a large InterBase/Firebird catalogue (IBBenchDatabase.h: 1,000 tables
// of 10 columns with primary keys, foreign keys, CHECK and UNIQUE constraints, indices, triggers
// and procedures) into an empty database: the catalogue load of every object of the migrated
// kinds, MigrateSchema of all of them with the table copy options, and CreateObjects into the
// empty database, one transaction per object; then the same with the InterBase migration plug-in
// (klrsm_ib, loaded by the migrator registry from the program folder) into another empty
// database. Beside them the anchor: the server's own tool, isql-fb -x of the source and isql-fb -i
// running that script into a third empty database. Times, objects, messages and the peak memory
// in one run; each target's objects are counted kind by kind against the source's, and what a
// target lacks is printed as missing.
//
//   bench_schema_migrate [env-file] [tables]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The databases are made in KLR_TEST_FB_DBDIR and dropped at the end.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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
#include "uSchemaMigrationGeneral.h"
#include "uSchemaMigratorFactory.h"

namespace {

using klrbench::Env;
using klrbench::Now;

const TKLR_ObjectType kKinds[] = {otDomain, otTable, otView, otIndex, otTrigger, otStoredProcedure,
                                  otSequence, otException, otConstraint};

// Every object of the migrated kinds with its parts (a table's key goes with its table)
void Load(IKLR_DatabaseSession* session, TKLR_InterfaceList& selection) {
    for (TKLR_ObjectType k : kKinds) {
        IInterfaceList all = session->GetAllObjects(k);
        for (int i = 0; i < all->Count(); ++i) {
            auto* o = Supports<IKLR_BaseInterface>(all->Get(i));
            if (Supports<IKLR_PrimaryKeyConstraint>(o)) continue;
            klrbench::LoadParts(o);
            selection.Add(o);
        }
    }
}

// One migration of the selection into an empty database and the creation of its objects
struct TMigrationRun {
    double Migrate = 0, Create = 0;
    int Made = 0, Errors = 0, Lines = 0;
};

TMigrationRun MigrateAndCreate(TCustomSchemaMigrator& migrator, IKLR_Schema* source, IKLR_Schema* target,
                               TKLR_InterfaceList& selection, TKLR_Connection* targetConnection) {
    TMigrationRun run;
    TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
    TMigrationMessageList messages;
    TObjIndexToMessageMap map;
    try {
        double t0 = Now();
        migrator.MigrateSchema(source, target, &selection, results,
                               {moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers, moSequenceCopyValue}, nullptr,
                               nullptr, map, messages);
        run.Migrate = Now() - t0;
        run.Made = results->Count();
        t0 = Now();
        CreateObjects(results, messages, targetConnection, map, nullptr);
        run.Create = Now() - t0;
    } catch (...) {
        DestroyListAndItems(results);
        throw;
    }
    for (const auto& m : messages)
        for (int i = 0; m && i < m->Count(); ++i) {
            ++run.Lines;
            if (m->Level(i) == mlError) {
                if (run.Errors < 3) std::fprintf(stderr, "  error: %s\n", qPrintable(m->Strings(i)));
                ++run.Errors;
            }
        }
    DestroyListAndItems(results);
    return run;
}

// The objects of a database kind by kind, as its catalogue holds them
struct TObjectCount {
    const char* Kind;
    int Count;
};
std::vector<TObjectCount> CountObjects(TKLR_Connection* c) {
    const auto count = [c](const QString& sql) { return klrfbtest::FirstColumn(c, sql).value(0).toInt(); };
    const auto constraints = [&](const char* type) {
        return count(QStringLiteral("select count(*) from rdb$relation_constraints where rdb$constraint_type = '%1'").arg(QLatin1String(type)));
    };
    return {
        {"tables", count(QStringLiteral("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"))},
        {"primary keys", constraints("PRIMARY KEY")},
        {"foreign keys", constraints("FOREIGN KEY")},
        {"CHECK constraints", constraints("CHECK")},
        {"UNIQUE constraints", constraints("UNIQUE")},
        // the indices that are no constraint's own
        {"indices", count(QStringLiteral("select count(*) from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0 and not exists "
                                         "(select 1 from rdb$relation_constraints c where c.rdb$index_name = i.rdb$index_name)"))},
        {"triggers", count(QStringLiteral("select count(*) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0"))},
        {"procedures", count(QStringLiteral("select count(*) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0"))},
    };
}

// What a target database holds after the migration, kind by kind, beside what the source holds:
// every shortfall is printed as missing. Answers the number of objects missing.
int CheckTargetObjects(const char* who, const std::vector<TObjectCount>& source, TKLR_Connection* target) {
    const std::vector<TObjectCount> made = CountObjects(target);
    int missing = 0;
    std::printf("  %-9s objects in the target of the source's:", who);
    for (size_t k = 0; k < source.size(); ++k) {
        const int lost = std::max(0, source[k].Count - made[k].Count);
        std::printf(" %s %d/%d%s;", source[k].Kind, made[k].Count, source[k].Count,
                    lost ? qPrintable(QStringLiteral(" MISSING %1").arg(lost)) : "");
        missing += lost;
    }
    std::printf("\n");
    if (missing) std::printf("  %-9s the target lacks %d objects of the source: the migration is incomplete\n", who, missing);
    return missing;
}

void PrintRun(const char* who, const TMigrationRun& run, double load) {
    std::printf("  %-9s MigrateSchema      %8.2f s  (%d new objects, %d messages)\n", who, run.Migrate, run.Made, run.Lines);
    std::printf("  %-9s CreateObjects      %8.2f s  (%d errors)\n", who, run.Create, run.Errors);
    std::printf("  %-9s migration in all   %8.2f s\n", who, load + run.Migrate + run.Create);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!klrbench::StartFirebirdBench(argc, argv, "bench_schema_migrate")) return 1;
    for (const char* name : {"KLR_TEST_FB_HOST", "KLR_TEST_FB_PORT", "KLR_TEST_FB_USER", "KLR_TEST_FB_PASSWORD", "KLR_TEST_FB_DBDIR"})
        if (qEnvironmentVariableIsEmpty(name)) qputenv(name, Env(name).toUtf8());
    const klrbench::TIBBenchShape shape = klrbench::IBBenchShapeFor(argc > 2 ? std::atoi(argv[2]) : klrbench::TIBBenchShape().Tables);
    std::printf("bench_schema_migrate (%s build): %d tables of %d columns, %d foreign keys, %d checks, %d uniques, "
                "%d indices, %d triggers, %d procedures\n",
                KLR_BENCH_BUILD_TYPE, shape.Tables, shape.ColumnsPerTable, shape.ForeignKeys, shape.CheckConstraints,
                shape.UniqueConstraints, shape.Indices, shape.Triggers, shape.Procedures);
    const QString dir = Env("KLR_TEST_FB_DBDIR");
    const QString files[] = {QDir(dir).filePath(QStringLiteral("bench_mig_%1_src.fdb").arg(getpid())),
                             QDir(dir).filePath(QStringLiteral("bench_mig_%1_dst.fdb").arg(getpid())),
                             QDir(dir).filePath(QStringLiteral("bench_mig_%1_isql.fdb").arg(getpid())),
                             QDir(dir).filePath(QStringLiteral("bench_mig_%1_ib.fdb").arg(getpid()))};
    int rc = 0;
    std::unique_ptr<TKLR_Connection> conns[4];
    try {
        for (int i = 0; i < 4; ++i) conns[i] = klrbench::NewBenchDatabase(files[i]);
        double t0 = Now();
        klrbench::BuildBenchCatalogue(conns[0].get(), shape);
        std::printf("  source database generated in %.2f s\n", Now() - t0);

        IPtr<klrfbtest::TIBSchemaSession> sourceSession, targetSession, pluginSession;
        IKLR_Schema* source = klrfbtest::TIBSchemaSession::Open(sourceSession, conns[0].get());
        IKLR_Schema* target = klrfbtest::TIBSchemaSession::Open(targetSession, conns[1].get());
        IKLR_Schema* pluginTarget = klrfbtest::TIBSchemaSession::Open(pluginSession, conns[3].get());
        TKLR_InterfaceList selection(otUnknown);
        t0 = Now();
        Load(sourceSession.get(), selection);
        const double load = Now() - t0;

        TMigrationRun base, plugin;
        {
            TDefaultSchemaMigrator migrator;
            base = MigrateAndCreate(migrator, source, target, selection, conns[1].get());
        }
        {
            std::unique_ptr<TCustomSchemaMigrator> migrator = SchemaMigratorFactory().GetSchemaMigrator(source, pluginTarget);
            if (migrator->MapDatatype(-1, dtInt64, QString(), false) == dtInt64)
                std::fprintf(stderr, "  klrsm_ib was not loaded: the base migrator ran in its place\n");
            plugin = MigrateAndCreate(*migrator, source, pluginTarget, selection, conns[3].get());
        }
        const int errors = base.Errors + plugin.Errors;
        const std::vector<TObjectCount> sourceObjects = CountObjects(conns[0].get());
        const int missing = CheckTargetObjects("base", sourceObjects, conns[1].get()) +
                            CheckTargetObjects("klrsm_ib", sourceObjects, conns[3].get());

        // The anchor: the server's own extraction and a run of its script
        t0 = Now();
        const klrfbtest::TIsqlResult extract = klrfbtest::IsqlExtract(files[0]);
        const double isqlExtract = Now() - t0;
        double isqlRun = -1;
        if (extract.Finished && extract.ExitCode == 0) {
            QTemporaryDir tmp;
            QFile script(tmp.filePath(QStringLiteral("source.sql")));
            if (script.open(QIODevice::WriteOnly)) {
                script.write(extract.Output.toUtf8());
                script.close();
                conns[2]->Disconnect();
                t0 = Now();
                const klrfbtest::TIsqlResult run = klrfbtest::IsqlRunScript(files[2], script.fileName());
                isqlRun = Now() - t0;
                if (!run.Finished || run.ExitCode != 0) {
                    std::fprintf(stderr, "  isql-fb -i failed: %s\n", qPrintable(run.Output.left(400)));
                    isqlRun = -1;
                }
                conns[2]->Connect();
            }
        } else {
            std::fprintf(stderr, "  isql-fb -x failed: %s\n", qPrintable(extract.Output.left(400)));
        }

        std::printf("  catalogue load               %8.2f s  (%d objects)\n", load, selection.Count());
        PrintRun("base", base, load);
        PrintRun("klrsm_ib", plugin, load);
        std::printf("  anchor: isql-fb -x           %8.2f s\n", isqlExtract);
        std::printf("  anchor: isql-fb -i           %8.2f s\n", isqlRun);
        std::printf("  anchor in all                %8.2f s\n", isqlExtract + isqlRun);
        std::printf("  peak memory %ld MB\n", klrbench::PeakKB() / 1024);
        if (errors || missing) rc = 2;
        sourceSession = nullptr;
        targetSession = nullptr;
        pluginSession = nullptr;
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_schema_migrate: %s\n", qPrintable(e.Message()));
        rc = 1;
    }
    klrbench::DropBenchDatabases(conns, files, 4, "bench_schema_migrate");
    return rc;
}
