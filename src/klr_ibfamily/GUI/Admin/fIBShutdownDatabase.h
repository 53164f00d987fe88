// The shutdown dialog of one registered database (TfrmIBShutdownDatabase): login, server,
// protocol, database file, the kind of shutdown, the state it leaves the database in (where the
// module's servers name one: OfferStates) and its timeout in whole seconds, as the service takes
// it. OK shuts the database down through the configuration service and, once the server has
// done it, says which state the database is in;
// a failure is shown and the dialog stays open for another try. Main thread only.
#pragma once

#include "fIBSNew.h"
#include "uIBFAdminTarget.h"

#include <utility>

#include <QtCore/QList>
#include <QtCore/QString>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

// What the dialog tells once the database is shut down to `target` (IBX::TShutdownTarget)
QString IBShutdownDoneText(int target);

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
    // The chosen state (IBX::TShutdownTarget); the server's default where none is offered
    int ShutdownState() const;

    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QLineEdit* edServer;
    QComboBox* cbProtocol;
    QLineEdit* edDatabase;
    QComboBox* cbShutdownType;
    // The states a module's servers can be shut down to; hidden where none is offered
    QComboBox* cbShutdownState;
    QSpinBox* seTimeout;

protected:
    TfrmIBShutdownDatabase(QWidget* owner, TIBFSubclassed);
    // Offers the states (caption, IBX::TShutdownTarget), the first chosen; none: the row hidden
    // and the server's default
    void OfferStates(const QList<std::pair<QString, int>>& states);

private:
    QFormLayout* m_form = nullptr;
};
