// "Check & Repair Tables [db]": CHECK TABLE and REPAIR TABLE, with the options of the two
// buttons' drop-downs, on the selected InnoDB and MyISAM tables; every row starts as
// "<not checked>". A failing check stops the run; a failing repair is shown and the run goes on.
// The tree shows the new results at the end of either run. Main thread only.
#pragma once

#include "fMySQLManTables.h"

class QAction;
class QToolButton;

class TfrmMySQLManTableCheck : public TfrmMySQLManTables {
    Q_OBJECT
public:
    TfrmMySQLManTableCheck(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);

    void GetTables(TMyTableTypes tableTypes) override;
    void CheckTables();
    // "QUICK", then " FAST", " MEDIUM", " EXTENDED", " CHANGED", each when checked
    QString GetCheckOptions() const;
    // "QUICK", then " EXTENDED", " USE_FRM", each when checked
    QString GetRepairOptions() const;
    void aCheckTablesExecute() { CheckTables(); }
    void aRepairTablesExecute();

    QAction* aCheckTables;
    QAction* aRepairTables;
    QAction* miCheckQuick;
    QAction* miCheckFast;
    QAction* miCheckMedium;
    QAction* miCheckChanged;
    QAction* miCheckExtended;
    QAction* miRepairQuick;
    QAction* miRepairExtended;
    QAction* miRepairUseFRM;

private:
    // The run over the selected tables: the statement of each, the record at the table's index
    // updated from its first result row; `perTableErrors` shows an error and goes on
    void RunOnSelected(const QString& waitText, const QString& tableWord, const QString& statement, const QString& options,
                       bool perTableErrors, int progressMaximum);
};
