// The navigator's tree on the large InterBase/Firebird catalogue of bench_klro_ib (1,000 tables of
// 10 columns with keys, constraints, indices, triggers and procedures; IBBenchDatabase.h), shown
// offscreen: the times to fill the root, to expand each folder of the schema (the first
// expansion reads its list from the server) and to expand every table with its "Fields", each
// printed beside the anchor, the same list fetched by the InterBase schema alone on a connection of
// its own (bench_klro_ib's list fetch), and every table's columns read by that schema with its
// one catalogue query.
//
//   bench_navigator [--firebird | --interbase] [env-file] [tables]
// The module is the InterBase one unless --firebird asks for the Firebird module (the same
// database, attached by the Firebird connection type); a folder the module does not list yet is
// told and left out of the sums.
//   bench_navigator --sqlite [env-file] [tables]
// The same tree over an ODBC data source on a SQLite file of the run's own (1,000 tables of
// BenchGenTables.h by default), opened as a data source without registering it: the first fill
// (the root and its "Tables") and every table's fields, indices and foreign keys, beside the ODBC
// schema's own load of the same lists.
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The database is made in KLR_TEST_FB_DBDIR and dropped at the end. The
// connectivity library and the object module come from the build's bin folder.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "BenchEnv.h"
#include "BenchGenTables.h"
#include "IBBenchDatabase.h"
#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "fDatabaseNavigator.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSourceDatabase.h"
#include "uKLR_DB.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uNavTreeView.h"

namespace {

using klrbench::Env;
using klrbench::Now;

void RunPhases(TKLR_Connection* c, const klrbench::TIBBenchShape& shape) {
    for (const klrbench::TIBBenchPhase& phase : klrbench::IBBenchDatabasePhases(shape)) {
        const double p0 = Now();
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        for (const QString& sql : phase.Statements) {
            st->GetSQL().SetText(sql);
            st->Execute();
        }
        tr->Commit();
        std::printf("  generated %-24s %6d statements in %6.2f s\n", qPrintable(phase.Name), int(phase.Statements.size()), Now() - p0);
    }
}

// The SQLite data source through ODBC: the schema's load alone, then the navigator's tree
int RunSqlite(int tables) {
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
        if (!ini.open(QIODevice::WriteOnly)) return 1;
        ini.write(QStringLiteral("[bench_nav]\nDriver = SQLite3\nDatabase = %1\n\n").arg(dir.filePath(QStringLiteral("bench.sqlite"))).toUtf8());
    }
    qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());
    if (!Env("ODBCSYSINI").isEmpty()) qputenv("ODBCSYSINI", Env("ODBCSYSINI").toUtf8());
    ConnectivityFactory()->SetLibraryFile(ctODBC, QString::fromUtf8(qgetenv("KELDARA_PLUGIN_DIR")) + QStringLiteral("/klrc_gen.so"));
    std::printf("bench_navigator (%s build, klrdb_gen over SQLite through ODBC): %d tables of 10 columns, a key, an index "
                "and a foreign key each\n",
                KLR_BENCH_BUILD_TYPE, tables);
    KScriptedPrompter prompter;
    TKLR_DataSourceDatabase entry(ctODBC, QStringLiteral("bench_nav"));
    {
        const double m0 = Now();
        std::unique_ptr<TKLR_Connection> c(entry.GetConnection());
        c->Connect();
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c.get(), false));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c.get()));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        for (int i = 0; i < tables; ++i)
            for (const QString& sql : {klrbench::GenBenchTableDDL(i), klrbench::GenBenchIndexDDL(i)}) {
                st->GetSQL().SetText(sql);
                st->Execute();
            }
        tr->Commit();
        std::printf("  database made in %.2f s\n", Now() - m0);
    }
    // The anchor: the schema alone lists the tables, then reads every table's lists
    double anchorTables = 0, anchorLists = 0;
    int anchorItems = 0;
    {
        std::unique_ptr<TKLR_Connection> c(entry.GetConnection());
        c->Connect();
        IKLR_Schema* schema = KLR_GetSchema(stODBC);
        if (!schema) throw Exception(QStringLiteral("the generic schema module klrdb_gen is not loaded"));
        schema->SetConnection(c.get());
        const double t0 = Now();
        TKLR_InterfaceList* list = schema->GetTables();
        const int count = list->Count();
        anchorTables = Now() - t0;
        const double l0 = Now();
        for (int i = 0; i < count; ++i) {
            auto* t = Supports<IKLR_Table>(list->Get(i));
            anchorItems += t->GetColumns()->Count() + t->GetIndices()->Count() + t->GetForeignKeyConstraints()->Count();
        }
        anchorLists = Now() - l0;
        FreeObject(schema->GetImplementor());
        c->Disconnect();
    }
    // The tree
    KLR_InstallDatabaseNavigator();
    std::unique_ptr<TKLR_Connection> c(entry.GetConnection());
    c->Connect();
    const double n0 = Now();
    TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(nullptr, &entry, c.release());
    n->resize(360, 900);
    n->show();
    n->FillTree();
    TNavTreeModel* m = n->TreeModel();
    TNavTreeNode* folder = n->ChildByCaption(m->Root(0), QStringLiteral("Tables"));
    if (!folder) throw Exception(QStringLiteral("the tree has no Tables folder"));
    n->ExpandNode(folder);
    QCoreApplication::processEvents();
    const double firstFill = Now() - n0;
    std::printf("  %-44s %9s   %9s\n", "", "tree", "anchor");
    std::printf("  %-44s %8.3f s  %8.3f s  x%.2f  (%d table nodes)\n", "first fill (window, root, Tables)", firstFill, anchorTables,
                anchorTables > 0 ? firstFill / anchorTables : 0.0, folder->ChildCount());
    int nodes = 0;
    double buildPart = 0;
    const double e0 = Now();
    for (int i = 0; i < folder->ChildCount(); ++i) {
        TNavTreeNode* table = folder->Child(i);
        const double b0 = Now();
        m->BuildChildren(table);
        for (const char* caption : {"Fields", "Indices"})
            if (TNavTreeNode* f = n->ChildByCaption(table, QLatin1String(caption))) {
                m->BuildChildren(f);
                nodes += f->ChildCount();
            }
        if (TNavTreeNode* k = n->ChildByCaption(table, QStringLiteral("Constraints"))) {
            m->BuildChildren(k);
            if (TNavTreeNode* fks = n->ChildByCaption(k, QStringLiteral("Foreign Key Constraints"))) {
                m->BuildChildren(fks);
                nodes += fks->ChildCount();
            }
        }
        buildPart += Now() - b0;
        // Shown as the user sees it, laid out and painted
        n->ExpandNode(table);
        QCoreApplication::processEvents();
        n->CollapseNode(table);
    }
    const double everyTable = Now() - e0;
    std::printf("  %-44s %8.3f s  %8.3f s  x%.2f  (%d nodes, %d objects)\n", "every table's fields, indices, foreign keys", everyTable,
                anchorLists, anchorLists > 0 ? everyTable / anchorLists : 0.0, nodes, anchorItems);
    std::printf("  %-44s %8.3f s  %8.3f s  x%.2f\n", "  of which the nodes built (lists read)", buildPart, anchorLists,
                anchorLists > 0 ? buildPart / anchorLists : 0.0);
    std::printf("  %-44s %8.3f s\n", "  of which expanding, laying out, painting", everyTable - buildPart);
    delete n;
    while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("KELDARA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // The object module: its connection type and schema type
    bool firebird = false, sqlite = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--firebird" || a == "--interbase")
            firebird = a == "--firebird";
        else if (a == "--sqlite")
            sqlite = true;
        else
            args.push_back(argv[i]);
    }
    argc = int(args.size());
    argv = args.data();
    const TKLR_ConnectionType connectionType = firebird ? ctFirebird : ctInterBase;
    const TKLR_SchemaType schemaType = firebird ? stFirebird : stInterBase;
    const char* moduleName = firebird ? "klro_fb" : "klro_ib";
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath().toUtf8());
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    qputenv("KLR_TEST_ENV_FILE", envFile.toUtf8());
    if (sqlite) {
        int rc = 0;
        try {
            rc = RunSqlite(argc > 2 ? std::atoi(argv[2]) : 1000);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_navigator: %s\n", e.what());
            rc = 1;
        }
        MM_UnloadModules();
        return rc;
    }
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_navigator: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    klrbench::TIBBenchShape shape;
    if (argc > 2) {
        const double f = std::atof(argv[2]) / shape.Tables;
        shape.Tables = std::atoi(argv[2]);
        for (int* v : {&shape.ForeignKeys, &shape.CheckConstraints, &shape.UniqueConstraints, &shape.Indices, &shape.Triggers,
                       &shape.Procedures})
            *v = int(*v * f);
    }
    std::printf("bench_navigator (%s build, %s): %d tables of %d columns, %d foreign keys, %d indices, %d triggers, %d procedures\n",
                KLR_BENCH_BUILD_TYPE, moduleName, shape.Tables, shape.ColumnsPerTable, shape.ForeignKeys, shape.Indices, shape.Triggers,
                shape.Procedures);
    KScriptedPrompter prompter;  // the defaults answer
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_nav_%1.fdb").arg(getpid()));
    QFile::remove(file);
    int rc = 0;
    std::unique_ptr<TKLR_Connection> maker;
    try {
        maker = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(maker.get(), file);
        RunPhases(maker.get(), shape);

        // The anchor: the lists and the columns read by the schema alone
        struct TFolder {
            const char* Caption;
            std::function<TKLR_InterfaceList*(IKLR_Schema*)> Get;
            double Anchor = 0;
            int AnchorItems = 0;  // what the schema alone listed
        };
        std::vector<TFolder> folders = {
            {"Tables", [](IKLR_Schema* s) { return s->GetTables(); }},
            {"Constraints", [](IKLR_Schema* s) { return s->GetConstraints(); }},
            {"Indices", [](IKLR_Schema* s) { return s->GetIndices(); }},
            {"Triggers", [](IKLR_Schema* s) { return s->GetTriggers(); }},
            {"Domains", [](IKLR_Schema* s) { return s->GetDomains(); }},
            {"Procedures", [](IKLR_Schema* s) { return s->GetStoredProcedures(); }},
            {"Views", [](IKLR_Schema* s) { return s->GetViews(); }},
            {"Exceptions", [](IKLR_Schema* s) { return s->GetExceptions(); }},
            {"Generators", [](IKLR_Schema* s) { return s->GetSequences(); }},
        };
        double anchorColumns = 0;
        int anchorColumnCount = 0;
        {
            std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(connectionType, file);
            c->Connect();
            IKLR_Schema* schema = KLR_GetSchema(schemaType);
            if (!schema) throw Exception(QStringLiteral("the object module %1 is not loaded").arg(QLatin1String(moduleName)));
            schema->SetConnection(c.get());
            for (TFolder& f : folders) {
                const double t0 = Now();
                try {
                    f.AnchorItems = f.Get(schema)->Count();
                    f.Anchor = Now() - t0;
                } catch (const Exception& e) {
                    f.Anchor = -1;
                    std::printf("  %-44s not listed by %s: %s\n", f.Caption, moduleName, qPrintable(e.Message()));
                }
            }
            // Every table's columns with the schema's one catalogue query
            const double c0 = Now();
            TKLR_InterfaceList* tables = schema->GetTables();
            std::vector<IKLR_Relation*> relations;
            for (int i = 0; i < tables->Count(); ++i) relations.push_back(Supports<IKLR_Relation>(tables->Get(i)));
            KLR_ReadColumnsOf(relations);
            for (IKLR_Relation* r : relations)
                if (r) anchorColumnCount += r->GetColumns()->Count();
            anchorColumns = Now() - c0;
            FreeObject(schema->GetImplementor());
            c->Disconnect();
        }

        // The tree
        KLR_InstallDatabaseNavigator();
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("bench"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        entry.SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("0"));
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(connectionType, file);
        c->Connect();
        const double n0 = Now();
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(nullptr, &entry, c.release());
        const double created = Now() - n0;
        n->resize(360, 900);
        n->show();
        QCoreApplication::processEvents();
        const double f0 = Now();
        n->FillTree();
        QCoreApplication::processEvents();
        const double fill = Now() - f0;
        std::printf("  %-44s %9s   %9s\n", "", "tree", "anchor");
        std::printf("  %-44s %8.3f s  (window with its session %.3f s)\n", "fill the root (FillTree, shown)", fill, created);
        TNavTreeModel* m = n->TreeModel();
        TNavTreeNode* root = m->Root(0);
        // A ratio only over the folders the schema alone listed too: a schema whose lists are not
        // fetched yet (empty where the tree has nodes) is no anchor
        double treeLists = 0, treeAnchored = 0, anchorLists = 0;
        int anchored = 0;
        for (TFolder& f : folders) {
            TNavTreeNode* node = n->ChildByCaption(root, QLatin1String(f.Caption));
            if (!node || f.Anchor < 0) continue;
            const double t0 = Now();
            n->ExpandNode(node);
            QCoreApplication::processEvents();
            const double t = Now() - t0;
            treeLists += t;
            if (f.AnchorItems == 0 && node->ChildCount() > 0) {
                std::printf("  expand %-37s %8.3f s  %9s   (%d nodes; the schema alone listed none)\n", f.Caption, t, "-", node->ChildCount());
                continue;
            }
            if (f.AnchorItems > 0) {  // empty on both sides: no measure of either
                treeAnchored += t;
                anchorLists += f.Anchor;
                ++anchored;
            }
            std::printf("  expand %-37s %8.3f s  %8.3f s  (%d nodes)\n", f.Caption, t, f.Anchor, node->ChildCount());
        }
        if (anchored > 0 && anchorLists > 0)
            std::printf("  %-44s %8.3f s  %8.3f s  x%.2f  (over the listed folders with an anchor, %.3f s)\n", "every folder", treeLists, anchorLists,
                        treeAnchored / anchorLists, treeAnchored);
        else
            std::printf("  %-44s %8.3f s  %9s   (no anchor)\n", "every folder", treeLists, "-");
        // Every table with its fields; collapsed again so that the view lays out one branch at a time
        TNavTreeNode* tables = n->ChildByCaption(root, QStringLiteral("Tables"));
        int fieldNodes = 0;
        double tablePart = 0, fieldsPart = 0, viewPart = 0;
        const double e0 = Now();
        for (int i = 0; tables && i < tables->ChildCount(); ++i) {
            TNavTreeNode* table = tables->Child(i);
            const double t0 = Now();
            m->BuildChildren(table);
            const double t1 = Now();
            if (TNavTreeNode* fields = table->FirstChild()) {
                m->BuildChildren(fields);
                fieldNodes += fields->ChildCount();
            }
            const double t2 = Now();
            // Shown as the user sees it (the fields expand with the table), laid out and painted
            n->ExpandNode(table);
            QCoreApplication::processEvents();
            n->CollapseNode(table);
            const double t3 = Now();
            tablePart += t1 - t0;
            fieldsPart += t2 - t1;
            viewPart += t3 - t2;
        }
        const double everyTable = Now() - e0;
        std::printf("  %-44s %8.3f s\n", "  of which the tables' children", tablePart);
        std::printf("  %-44s %8.3f s\n", "  of which the fields (columns read)", fieldsPart);
        std::printf("  %-44s %8.3f s\n", "  of which expanding, laying out, painting", viewPart);
        if (anchorColumnCount > 0 || fieldNodes == 0)
            std::printf("  %-44s %8.3f s  %8.3f s  x%.2f  (%d field nodes, %d columns)\n", "every table's \"Fields\"", everyTable, anchorColumns,
                        anchorColumns > 0 ? everyTable / anchorColumns : 0.0, fieldNodes, anchorColumnCount);
        else
            std::printf("  %-44s %8.3f s  %9s   (%d field nodes; the schema alone read no columns)\n", "every table's \"Fields\"", everyTable, "-",
                        fieldNodes);
        std::printf("  %-44s %8.1f us\n", "per field node", fieldNodes ? everyTable * 1e6 / fieldNodes : 0.0);
        delete n;
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_navigator: %s\n", e.what());
        rc = 1;
    }
    try {
        if (maker) {
            if (!maker->GetConnected()) maker->Connect();
            maker->DropDatabase();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_navigator: the database was not dropped: %s\n", e.what());
    }
    maker.reset();
    MM_UnloadModules();
    return rc;
}
