/*
 * Builds the check and repair statements from the ticked menu options and runs them on the
 * selected tables. GetTables gives each listed table a placeholder record at the same index, and
 * RunOnSelected later overwrites those records in place, so the two lists must stay parallel. Both
 * commands share that one run and differ in the statement, the options, the progress range and
 * whether an error ends the run. The buttons start their commands through Guarded, which shows an
 * error that ended one.
 */
#include "fMySQLManTableCheck.h"

#include <memory>

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "KPrompter.h"
#include "fWaitAMoment.h"
#include "uDSAMessage.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

namespace {

// The options are independent check marks, not an exclusive group, so several can be on at once
// and all of them go into the statement.
QAction* Option(QMenu* menu, const QString& name, const QString& caption, bool checked) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}

QAction* DropDownAction(QToolBar* bar, QWidget* owner, const QString& name, const QString& caption, const QString& hint, int image,
                        QMenu* menu) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setProperty("ImageIndex", image);
    a->setMenu(menu);
    bar->addAction(a);
    // The toolbar makes the button when the action is added, so it can only be looked up
    // afterwards. With this mode a click on the button runs the action and its arrow opens the
    // option menu.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) button->setPopupMode(QToolButton::MenuButtonPopup);
    return a;
}

}  // namespace

TfrmMySQLManTableCheck::TfrmMySQLManTableCheck(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmMySQLManTables(owner, schema, connection, QStringLiteral("Check & Repair Tables [")) {
    setObjectName(QStringLiteral("frmMySQLManTableCheck"));
    auto* checkMenu = new QMenu(this);
    miCheckQuick = Option(checkMenu, QStringLiteral("miCheckQuick"), QStringLiteral("Quick"), false);
    miCheckFast = Option(checkMenu, QStringLiteral("miCheckFast"), QStringLiteral("Fast"), false);
    miCheckMedium = Option(checkMenu, QStringLiteral("miCheckMedium"), QStringLiteral("Medium"), true);
    miCheckChanged = Option(checkMenu, QStringLiteral("miCheckChanged"), QStringLiteral("Changed"), false);
    miCheckExtended = Option(checkMenu, QStringLiteral("miCheckExtended"), QStringLiteral("Extended"), false);
    auto* repairMenu = new QMenu(this);
    miRepairQuick = Option(repairMenu, QStringLiteral("miRepairQuick"), QStringLiteral("Quick"), true);
    miRepairExtended = Option(repairMenu, QStringLiteral("miRepairExtended"), QStringLiteral("Extended"), false);
    miRepairUseFRM = Option(repairMenu, QStringLiteral("miRepairUseFRM"), QStringLiteral("Use FRM"), false);
    aCheckTables = DropDownAction(tbMain, this, QStringLiteral("aCheckTables"), QStringLiteral("Check Tables"),
                                  QStringLiteral("Check (selected) Tables - use drop down for options"), 238, checkMenu);
    aRepairTables = DropDownAction(tbMain, this, QStringLiteral("aRepairTables"), QStringLiteral("Repair Tables"),
                                   QStringLiteral("Repair (selected) Tables - use drop down for options"), 239, repairMenu);
    connect(aCheckTables, &QAction::triggered, this, [this] { Guarded([this] { aCheckTablesExecute(); }); });
    connect(aRepairTables, &QAction::triggered, this, [this] { Guarded([this] { aRepairTablesExecute(); }); });
    // Called from this constructor, the virtual call reaches this class's own GetTables. It only
    // lists the tables; no CHECK is sent until the user asks for one.
    GetTables({ttInnoDB, ttMyISAM});
}

// Unlike the inherited version, this also fills m_results, adding table and record in the same
// step so that both have the same index.
void TfrmMySQLManTableCheck::GetTables(TMyTableTypes tableTypes) {
    m_tables->Clear();
    m_model->SetRowCount(0);
    ClearAnalysisResults();
    for (IKLR_BaseInterface* t : ListedTables(tableTypes)) {
        m_tables->Add(t);
        std::unique_ptr<TTableInfo> record = NewTableInfo();
        record->Table = t->GetName();
        record->MsgText = QStringLiteral("<not checked>");
        m_results.push_back(std::move(record));
    }
    m_model->SetRowCount(int(m_results.size()));
}

// Each option after the first brings its own leading space. The initial setting, Medium alone,
// gives " MEDIUM", and Quick with Fast gives "QUICK FAST"; the extra space in the first case means
// nothing to the server.
QString TfrmMySQLManTableCheck::GetCheckOptions() const {
    QString options = miCheckQuick->isChecked() ? QStringLiteral("QUICK") : QString();
    if (miCheckFast->isChecked()) options += QStringLiteral(" FAST");
    if (miCheckMedium->isChecked()) options += QStringLiteral(" MEDIUM");
    if (miCheckExtended->isChecked()) options += QStringLiteral(" EXTENDED");
    if (miCheckChanged->isChecked()) options += QStringLiteral(" CHANGED");
    return options;
}

QString TfrmMySQLManTableCheck::GetRepairOptions() const {
    QString options = miRepairQuick->isChecked() ? QStringLiteral("QUICK") : QString();
    if (miRepairExtended->isChecked()) options += QStringLiteral(" EXTENDED");
    if (miRepairUseFRM->isChecked()) options += QStringLiteral(" USE_FRM");
    return options;
}

void TfrmMySQLManTableCheck::CheckTables() {
    // With no selection the user may have all rows selected for them. After any answer but Yes the
    // selection stays empty, and the run below sends no statement.
    if (!treeTables->selectionModel()->hasSelection()) {
        const int answer = DSAIdentsMessageDlg(QStringLiteral("No tables selected - check all tables?"), mtConfirmation, mbYesNoCancel, 0,
                                               QStringLiteral("management.mysql.tables.checkall"), mrYes, this);
        if (answer == mrYes) treeTables->selectAll();
    }
    RunOnSelected(QStringLiteral("Checking tables"), QStringLiteral("Checking table"), QStringLiteral("CHECK TABLE "), GetCheckOptions(),
                  false, m_tables->Count());
}

// Does not offer to take all tables: without a selection nothing is repaired. The -1 makes the
// number of selected tables the progress range.
void TfrmMySQLManTableCheck::aRepairTablesExecute() {
    RunOnSelected(QStringLiteral("Repairing tables"), QStringLiteral("Repairing"), QStringLiteral("REPAIR TABLE "), GetRepairOptions(), true,
                  -1);
}

void TfrmMySQLManTableCheck::RunOnSelected(const QString& waitText, const QString& tableWord, const QString& statement,
                                           const QString& options, bool perTableErrors, int progressMaximum) {
    std::unique_ptr<TKLR_InterfaceList> selected(GetSelectedTables());
    TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait..."), waitText, true, progressMaximum < 0 ? selected->Count() : progressMaximum);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    treeTables->setUpdatesEnabled(false);
    // Called exactly once on either way out. On a failure it runs before the rethrow, so results
    // already written are visible and the wait window is gone when the message appears.
    auto done = [&] {
        treeTables->setUpdatesEnabled(true);
        // The rows read their records again: a run changes records in place
        m_model->Repaint();
        treeTables->viewport()->update();
        TfrmWaitAMoment::HideForm();
        QGuiApplication::restoreOverrideCursor();
        selected.reset();
    };
    try {
        for (int i = 0; i < selected->Count(); ++i) {
            IKLR_BaseInterface* table = selected->Get(i);
            TfrmWaitAMoment::SetText(QStringLiteral("%1 \"%2\"...").arg(tableWord, table->GetName()));
            // The selection has its own numbering, so the record is found through the table's
            // place in m_tables: if only row 4 is selected, i is 0 and index is 4.
            const int index = m_tables->IndexOfObject(selected->GetObject(i));
            try {
                if (index < 0 || index >= int(m_results.size())) continue;
                // The table field is not read, so the row keeps the plain name set by GetTables;
                // the server would answer with the database name in front.
                RunInto(statement + table->GetDelimitedName() + u' ' + options, *m_results[size_t(index)], false);
            } catch (const std::exception& e) {
                // For a check the error leaves the loop and the remaining tables keep their
                // earlier records. For a repair it is shown and the next table follows.
                if (!perTableErrors) throw;
                Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
            }
            TfrmWaitAMoment::ProgressTick();
        }
        // There is still one record per table, so the count is unchanged and the selection
        // survives.
        if (!perTableErrors) m_model->SetRowCount(int(m_results.size()));
    } catch (...) {
        done();
        throw;
    }
    done();
}
