// "Analyze & Optimize Tables [db]": ANALYZE TABLE on every InnoDB, MyISAM and Berkeley DB table
// of the schema when the window opens and on "Analyze Tables"; OPTIMIZE TABLE on the selected
// tables (none selected: the user is told), an error per table shown and the run going on, then
// a fresh analysis of every table, the optimized tables' rows showing the server's answer to the
// OPTIMIZE. Main thread only.
#pragma once

#include "fMySQLManTables.h"

class QAction;

class TfrmMySQLManTableAnalysis : public TfrmMySQLManTables {
    Q_OBJECT
public:
    TfrmMySQLManTableAnalysis(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);

    void AnalyzeTables();
    void aAnalyzeTablesExecute() { AnalyzeTables(); }
    void aOptimizeTablesExecute();

    QAction* aAnalyzeTables;
    QAction* aOptimizeTables;
};
