// The validation and repair wizard of one registered database (TfrmIBDBValidation): welcome,
// authentication, validation options, validation report, repair options and repair report.
// Moving forward onto a report page runs the validation or the repair through the validation
// service; a clean database ends with "No errors found." and the next step closes the wizard.
// While a run reads, Cancel ends the service's work and the run (an error, never "No errors
// found."). A run the server refuses while this program's own navigators are attached to the
// database offers to disconnect them and then runs again. Main thread only.
#pragma once

#include <memory>

#include <QtWidgets/QWizard>

#include "uIBFAdminTarget.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TIBValidationService;

class TfrmIBDBValidation : public QWizard {
    Q_OBJECT
public:
    enum TPage { pgWelcome, pgAuthentication, pgValidationOptions, pgValidationReport, pgRepairOptions, pgRepairReport };
    enum TMode { vmValidation, vmRepair };

    TfrmIBDBValidation(QWidget* owner, const TIBFDatabaseTarget& database);
    template <IBFDatabaseRegistration R>
    TfrmIBDBValidation(QWidget* owner, R* database) : TfrmIBDBValidation(owner, IBFDatabaseTargetOf(database)) {}
    ~TfrmIBDBValidation() override;

    static int Execute(QWidget* owner, const TIBFDatabaseTarget& database);
    template <IBFDatabaseRegistration R>
    static int Execute(QWidget* owner, R* database) {
        return Execute(owner, IBFDatabaseTargetOf(database));
    }

    TMode Mode() const { return m_mode; }
    // The option sets of the two runs as the ticked boxes give them
    int ValidationOptions() const;
    int RepairOptions() const;
    void DoAction();
    void DoValidation();
    void DoRepair();
    bool Running() const { return m_running; }
    void CancelRun() { m_cancel = true; }

    bool validateCurrentPage() override;
    void reject() override;

    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QLineEdit* edServer;
    QComboBox* cbProtocol;
    QLineEdit* edDatabase;
    QCheckBox* chkValRecordFragments;
    QCheckBox* chkValIgnoreChecksum;
    QCheckBox* chkValReadOnly;
    QCheckBox* chkValKillShadows;
    QCheckBox* chkRepRecordFragments;
    QCheckBox* chkRepIgnoreChecksum;
    QCheckBox* chkRepMend;
    QCheckBox* chkRepKillShadows;
    QPlainTextEdit* memValidation;
    QPlainTextEdit* memRepair;

private:
    // Runs the service with the options into the memo; true when it reported nothing
    bool Run(int options, QPlainTextEdit* memo);
    // A run the server refused while this program is attached to the database: asks (through
    // the prompter) to disconnect its navigators; true once they are disconnected
    bool OfferDisconnect(const QString& refusal);
    TKLR_AvailableDatabaseConnection* m_registration = nullptr;

    TMode m_mode = vmValidation;
    int m_lastPage = pgWelcome;
    bool m_running = false;
    bool m_cancel = false;
    std::unique_ptr<TIBValidationService> m_service;
};
