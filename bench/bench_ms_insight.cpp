// One code completion request of the SQL Server module at the end of a 2,000-line script, over a
// database of a replayed SQL Server 2000 whose schema lists 1,000 tables (each with five columns,
// every table's foreign key referring to the one before it), beside the time the module's SQL
// tokenizer alone takes for the same text, in the same run. The editor pops the list up after
// 500 ms, so a request should stay well below that.
//   bench_ms_insight [tables]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QtWidgets/QApplication>

#include "BenchEnv.h"
#include "BenchInsight.h"
#include "MSServicesSupport.h"
#include "uMSQLSQLInsight.h"
#include "uMSSQLTokenizer.h"
#include "uTokenizer.h"

namespace {

using klrbench::Now;

QString BenchTable(int i) { return QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')); }

QStringList Script(int tables) { return klrbench::InsightScript(2000, tables, [](int i) { return BenchTable(i); }); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int tables = argc > 1 ? std::max(3, std::atoi(argv[1])) : 1000;
    try {
        mssvc::TWorld w("ms2000.replay");
        TMSSQLTable* previous = nullptr;
        for (int i = 0; i < tables; ++i) {
            TMSSQLTable* t = w.Table(*w.dbo, QStringLiteral("dbo"), BenchTable(i),
                                     {{"ID", dtInt32}, {"C1", dtVarChar, "20"}, {"C2", dtVarChar, "20"}, {"C3", dtInt32}, {"C4", dtVarChar, "40"}});
            if (previous) {
                auto* fk = dynamic_cast<TMSSQLForeignKeyConstraint*>(w.dbo->CreateConstraintObject(ctForeignKeyConstraint)->GetImplementor());
                fk->Loading();
                fk->SetName(QStringLiteral("FK_%1").arg(i));
                fk->SetRelation(t);
                fk->SetRefRelationName(QStringLiteral("dbo.") + previous->GetName());
                fk->SetReferringColumnNames(KStringList(QStringList{QStringLiteral("C3")}));
                fk->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("ID")}));
                fk->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
                fk->Loaded();
                w.dbo->AddSchemaObject(fk);
            }
            previous = t;
        }
        const QStringList lines = Script(tables);
        const QString text = lines.join(u'\n');
        const QPoint caret(int(lines.last().size()) + 1, int(lines.size()));

        // The anchor: the module's tokenizer alone over the same text
        double tokenize = 1e9;
        for (int i = 0; i < 5; ++i) {
            const double t0 = Now();
            std::unique_ptr<TTokenizer> t(TTokenizer::Create<TMSSQLSQLTokenizer>(text));
            TTokenString tokens(*t, {tsoSkipWhitespace, tsoSkipComment});
            tokenize = std::min(tokenize, Now() - t0);
        }
        klrms::TMSSQLSQLInsight insight;
        auto request = [&](int& count) { return klrbench::InsightRequest(insight, w.database, lines, caret, count); };
        int count = 0;
        const double first = request(count);  // makes the tokenizer
        double warm = 1e9;
        for (int i = 0; i < 5; ++i) warm = std::min(warm, request(count));
        std::printf("bench_ms_insight (%s build): %d lines, %lld characters, %d tables\n", KLR_BENCH_BUILD_TYPE, int(lines.size()),
                    (long long)text.size(), tables);
        std::printf("  completion request, first               %8.1f ms\n", first * 1000);
        std::printf("  completion request, warm                %8.1f ms   (%d items)\n", warm * 1000, count);
        std::printf("  anchor: tokenizing the same text        %8.1f ms\n", tokenize * 1000);
        std::printf("  popup delay of the editor                 500.0 ms\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ms_insight: %s\n", e.what());
        return 1;
    }
    return 0;
}
