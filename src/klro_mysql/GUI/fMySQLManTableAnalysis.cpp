/*
 * Runs ANALYZE TABLE over the window's table list and OPTIMIZE TABLE over the selected part of it.
 * The constructor fetches the tables and analyzes them at once, so the window opens with results.
 * An analysis appends one record per table to m_results in list order and then gives the model as
 * many rows. Optimizing ends with a new analysis of the whole list.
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
    GetTables({ttBerkeleyDB, ttMyISAM});
    Guarded([this] { AnalyzeTables(); });
}

void TfrmMySQLManTableAnalysis::AnalyzeTables() {
    // The model has no rows while the old records are dropped and new ones gathered, so the view
    // cannot ask for a record that is gone.
    m_model->SetRowCount(0);
    treeTables->setUpdatesEnabled(false);
    TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait..."), QStringLiteral("Analyzing tables"), true, m_tables->Count());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Both ways out call this: override cursors are stacked, so the one set above needs its
    // restore, and without updates the tree would stay frozen.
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
        // Rows come back only when every table has its record: with three tables and an error at
        // the second, the model stays at 0 rows.
        m_model->SetRowCount(m_tables->Count());
    } catch (...) {
        done();
        throw;
    }
    done();
}

void TfrmMySQLManTableAnalysis::aOptimizeTablesExecute() {
    std::unique_ptr<TKLR_InterfaceList> selected(GetSelectedTables());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait..."), QStringLiteral("Optimizing tables"), true, selected->Count());
    for (int i = 0; i < selected->Count(); ++i) {
        IKLR_BaseInterface* table = selected->Get(i);
        TfrmWaitAMoment::SetText(QStringLiteral("Optimizing \"%1\"...").arg(table->GetName()));
        try {
            m_cursor->GetSQL().SetText(QStringLiteral("OPTIMIZE TABLE ") + table->GetDelimitedName());
            // OPTIMIZE TABLE answers with a result set, so it is opened and closed like a query.
            m_cursor->Open();
            m_cursor->Close();
        } catch (const std::exception& e) {
            // The cursor serves the next table too, so it is closed here; an error from closing is
            // dropped, which leaves the first one to be shown before the loop goes on.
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
}
