// TfrmSchemaMigratorWizard: the "Database Migration Wizard". The user picks a source (or is given
// one), a target of a server type with an object module, ticks the objects to migrate, sets the
// migration options and presses "Migrate!": the migrator builds new target objects, which are
// created in the target unless only a script is wanted, the migration report opens, and the DDL
// of the new objects can go into a new script editor. The run ends the wizard; the new objects,
// the target session and its connection go to a release task on the job queue.
//
// Before objects are created in a target that holds objects of their names, the user is asked
// (through the prompter) with those objects listed: answered No, nothing runs, the new objects
// are dropped and the wizard stays open as it was.
//
// Threads: main thread only; the run lets window messages through (progress), the window
// cannot close meanwhile.
#pragma once

#include <QtCore/QPointer>

#include "fSchemaMigrationReport.h"
#include "fSchemaWizardBase.h"
#include "uSchemaMigration.h"
#include "uSchemaMigrationGeneral.h"

class QCheckBox;
class KStringList;
class TfrmSchemaMigrationOptionsFrame;
class TKLR_InterfaceList;

class TfrmSchemaMigratorWizard : public TfrmSchemaWizardBase {
    Q_OBJECT
public:
    static constexpr int HELP_CONTEXT = 6100;

    TfrmSchemaMigratorWizard(QWidget* owner, TImageList* images, IKLR_DatabaseSession* sourceSession);
    ~TfrmSchemaMigratorWizard() override;

    void MigrationCallback(TCustomSchemaMigrator* sender, const QString& message, int current, int max);
    void page4_RegOptionsEnterPage();
    // The run (the finish button); false when the user did not go on into a target that holds
    // objects of the names (nothing was run)
    bool wizardFinishButtonClick();
    // The DDL of the new objects into the lines: defaults and rules, the others, foreign keys
    static void WriteScript(TKLR_InterfaceList* resultList, KStringList& lines);
    // The same into a new script editor for the target's type (the run's last step, shared with
    // the quick migration)
    static void ShowScript(IKLR_Schema* target, TKLR_InterfaceList* resultList);
    // The question before objects are created in a target that has objects of their names
    // (`taken`): those objects by kind and name, and whether to go on, leaving them as they are
    // and skipping what would belong to them. True to go on; true at once when no name is taken.
    static bool ConfirmNamesTaken(QWidget* parent, const TTargetNamesTaken& taken);
    // A run that failed before its report keeps what it collected: the report opens with it and
    // the failure as an error of the object `at` (-1: the last); nil when it cannot be made
    static TfrmSchemaMigrationReport* ShowFailureReport(QWidget* owner, TImageList* images, TKLR_InterfaceList* objects,
                                                        TMigrationMessageList& messages, int at, const QString& failure);

    // The report the last run opened (nil before a run; the window frees itself)
    TfrmSchemaMigrationReport* Report() const { return m_report.data(); }

    TfrmSchemaMigrationOptionsFrame* OptionsFrame = nullptr;
    QCheckBox* cbDontCreateObjects = nullptr;
    QCheckBox* cbShowScript = nullptr;

protected:
    void PageEntered(int id) override;
    void BuildOptionsPage(QWizardPage* page) override;
    void BuildProgressPage(QWizardPage* page) override;
    bool FinishClick() override;

private:
    QPointer<TfrmSchemaMigrationReport> m_report;
    // The source object the run works on, for an error that ends it
    int m_currentObject = -1;
    const TObjIndexToMessageMap* m_indexMap = nullptr;
    bool m_creating = false;
};
