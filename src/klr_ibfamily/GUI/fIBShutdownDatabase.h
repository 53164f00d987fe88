// The shutdown dialog of one registered database (TfrmIBShutdownDatabase): login, server,
// protocol, database file, the kind of shutdown and its timeout in minutes. OK shuts the
// database down through the configuration service and, once the server has done it, says so;
// a failure is shown and the dialog stays open for another try. Main thread only.
#pragma once

#include "fIBSNew.h"
#include "uIBFAdminTarget.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// The timeout in whole seconds of a timeout in minutes (rounded to the nearest second)
int IBShutdownSeconds(double minutes);

class TfrmIBShutdownDatabase : public TfrmIBSNew {
    Q_OBJECT
public:
    explicit TfrmIBShutdownDatabase(QWidget* owner = nullptr);

    static void ClassExecute(const TIBFDatabaseTarget& database);
    template <IBFDatabaseRegistration R>
    static void ClassExecute(R* database) {
        ClassExecute(IBFDatabaseTargetOf(database));
    }
    // Fills the fields from the database and shows the dialog modally
    int Execute(const TIBFDatabaseTarget& database);
    template <IBFDatabaseRegistration R>
    int Execute(R* database) {
        return Execute(IBFDatabaseTargetOf(database));
    }
    // What OK does: true when the database was shut down (the message was shown)
    bool DoShutdown();
    // The service mode of the chosen shutdown type
    int ShutdownMode() const;

    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QLineEdit* edServer;
    QComboBox* cbProtocol;
    QLineEdit* edDatabase;
    QComboBox* cbShutdownType;
    QDoubleSpinBox* seTimeout;

protected:
    TfrmIBShutdownDatabase(QWidget* owner, TIBFSubclassed);
};
