/*
 * Runs ANALYZE TABLE over the window's whole table list and OPTIMIZE TABLE over the selected rows,
 * one statement per table on the window's cursor. A table's index in m_tables is also the index of
 * its record in m_results and its row in the tree. An optimize run collects its answers apart,
 * because the analysis that follows rebuilds m_results, and then lays them over the new records.
 * Errors that end a run started here are shown by Guarded.
 */
#include "fMySQLManTableAnalysis.h"

#include <memory>

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include "KPrompter.h"
#include "fWaitAMoment.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

TfrmMySQLManTableAnalysis::TfrmMySQLManTableAnalysis(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmMySQLManTables(owner, schema, connection, QStringLiteral("Analyze & Optimize Tables [")) {
    setObjectName(QStringLiteral("frmMySQLManTableAnalysis"));
    aAnalyzeTables = new QAction(QStringLiteral("Analyze Tables"), this);
    aAnalyzeTables->setProperty("ImageIndex", 233);
    aAnalyzeTables->setObjectName(QStringLiteral("aAnalyzeTables"));
    aAnalyzeTables->setToolTip(QStringLiteral("Analyze Tables"));
    aOptimizeTables = new QAction(QStringLiteral("Optimize Tables"), this);
    aOptimizeTables->setProperty("ImageIndex", 234);
    aOptimizeTables->setObjectName(QStringLiteral("aOptimizeTables"));
    aOptimizeTables->setToolTip(QStringLiteral("Optimize (selected) Tables"));
    tbMain->addAction(aAnalyzeTables);
    tbMain->addAction(aOptimizeTables);
    connect(aAnalyzeTables, &QAction::triggered, this, [this] { Guarded([this] { aAnalyzeTablesExecute(); }); });
    connect(aOptimizeTables, &QAction::triggered, this, [this] { Guarded([this] { aOptimizeTablesExecute(); }); });
    // InnoDB, the engine of today's servers, analyses its tables and optimizes them by rebuilding
    GetTables({ttBerkeleyDB, ttMyISAM, ttInnoDB});
    // Needs the list filled above. An error escaping at this point would abandon the construction,
    // so Guarded shows it and the window opens with no rows.
    Guarded([this] { AnalyzeTables(); });
}

void TfrmMySQLManTableAnalysis::AnalyzeTables() {
    // The rows go first, so the tree asks for none while the records are replaced; this also drops
    // the selection.
    m_model->SetRowCount(0);
    treeTables->setUpdatesEnabled(false);
    TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait..."), QStringLiteral("Analyzing tables"), true, m_tables->Count());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Called on both ways out, and before the rethrow, so the wait window and cursor are gone when
    // the error is shown.
    auto done = [this] {
        treeTables->setUpdatesEnabled(true);
        TfrmWaitAMoment::HideForm();
        QGuiApplication::restoreOverrideCursor();
    };
    try {
        ClearAnalysisResults();
        for (int i = 0; i < m_tables->Count(); ++i) {
            std::unique_ptr<TTableInfo> record = NewTableInfo();
            RunInto(QStringLiteral("ANALYZE TABLE ") + m_tables->Get(i)->GetDelimitedName(), *record, true);
            m_results.push_back(std::move(record));
            TfrmWaitAMoment::ProgressTick();
        }
        m_model->SetRowCount(m_tables->Count());
    } catch (...) {
        done();
        throw;
    }
    done();
}

void TfrmMySQLManTableAnalysis::aOptimizeTablesExecute() {
    std::unique_ptr<TKLR_InterfaceList> selected(GetSelectedTables());
    if (selected->Count() == 0) {
        Prompter().MessageDlg(m_tables->Count() == 0 ? QStringLiteral("There are no tables to optimize.")
                                                     : QStringLiteral("No tables selected - select the tables to optimize."),
                              mtInformation, mbOK);
        return;
    }
    // The server's answer for each table optimized, by its row; shown over the fresh analysis
    std::vector<std::pair<int, std::unique_ptr<TTableInfo>>> optimized;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait..."), QStringLiteral("Optimizing tables"), true, selected->Count());
    for (int i = 0; i < selected->Count(); ++i) {
        IKLR_BaseInterface* table = selected->Get(i);
        TfrmWaitAMoment::SetText(QStringLiteral("Optimizing \"%1\"...").arg(table->GetName()));
        try {
            std::unique_ptr<TTableInfo> record = NewTableInfo();
            RunInto(QStringLiteral("OPTIMIZE TABLE ") + table->GetDelimitedName(), *record, true);
            // Keeps the row in the full list, not the place in the selection: with rows 2 and 5
            // selected, the second answer belongs to row 5.
            optimized.emplace_back(m_tables->IIndexOf(table), std::move(record));
        } catch (const std::exception& e) {
            // RunInto leaves the cursor alone when Open itself fails, so it is closed here before
            // the next table; an error from closing is dropped in favour of the first one.
            try {
                m_cursor->Close();
            } catch (const std::exception&) {
            }
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
        }
        TfrmWaitAMoment::ProgressTick();
    }
    selected.reset();
    QGuiApplication::restoreOverrideCursor();
    TfrmWaitAMoment::HideForm();
    AnalyzeTables();
    // Has to follow the analysis, which clears m_results.
    for (auto& [row, record] : optimized)
        if (row >= 0 && row < int(m_results.size())) m_results[size_t(row)] = std::move(record);
    m_model->Repaint();
}
