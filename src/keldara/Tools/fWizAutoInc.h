// The auto-increment wizard of InterBase and Firebird schemas: an integer column (in a new
// table, added to an existing one, or an existing column), optionally its primary key, a
// generator and a before-insert trigger that hands out the numbers, all made in one transaction
// on the schema's connection.
//
// Pages: welcome, table, field, generator and trigger names, trigger source, progress; the
// choices and change marks live in a TAutoIncState, apart from the widgets. Finish runs the
// steps in order, each marking its progress box; a failure greys the box of the failed step,
// rolls everything back and shows the error in the messages window, and the schema's lists and
// the statement recorder learn nothing; Finish stays available. After a run that went through,
// the schema's lists know the table (an existing table through a changed copy handed over after
// the commit), the generator and the trigger, the script is recorded, and the only button left
// is "Done". Run through Prompter().ExecDialog. Main thread only.
#pragma once

#include <array>

#include <QtWidgets/QWizard>

#include "uWizAutoIncState.h"

class IKLR_Schema;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TExportWizardPage;
class TSyntaxMemo;
class TZVCheckBox;

class TfrmWizAutoInc : public QWizard {
    Q_OBJECT
public:
    enum { pgWelcome, pgTable, pgField, pgGenerator, pgTrigger, pgProgress };
    enum { pbTable, pbField, pbPrimaryKey, pbGenerator, pbTrigger, pbCommit, pbAllDone, pbCount };

    TfrmWizAutoInc(QWidget* owner, IKLR_Schema* schema);
    ~TfrmWizAutoInc() override;

    void initializePage(int id) override;
    bool validateCurrentPage() override;
    void done(int result) override;

    const TAutoIncState& State() const { return m_state; }
    bool UpperCaseNames() const { return m_upperCase; }
    // The table page's choice as its Next button reads it
    QString ChosenTableName() const;
    // Finish: the steps in one transaction; false when it failed (the error was shown)
    bool RunFinish();
    // The script of the last run that went through
    const QStringList& Script() const { return m_script; }

    // Controls tests reach
    QRadioButton* rbNewTable;
    QLineEdit* edNewTable;
    QRadioButton* rbExistingTable;
    QComboBox* cbTables;
    QComboBox* cbField;
    QCheckBox* cbNotNull;
    QCheckBox* cbPrimaryKey;
    QComboBox* cbGenerator;
    QLineEdit* edTrigger;
    TSyntaxMemo* memTrigger;
    std::array<TZVCheckBox*, pbCount> cbProgress{};

private:
    void BuildPages();
    TExportWizardPage* NewPage(int id, const QString& title);
    void FieldPicked();
    void Upper(QLineEdit* edit);

    IKLR_Schema* m_schema;
    TAutoIncState m_state;
    bool m_upperCase = false;
    bool m_sourceEdited = false;
    bool m_settingSource = false;
    QStringList m_script;
    std::array<TExportWizardPage*, pgProgress + 1> m_pages{};
};
