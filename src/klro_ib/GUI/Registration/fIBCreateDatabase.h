// The InterBase create-database wizard (TfrmIBCreateDatabase, "Create New Database"): the
// family's wizard (fIBFCreateDatabase.h) with what the server's version offers
// (IBCreateWizardOffer), the InterBase character sets, the ".ib" extensions and the module's
// options page, registering in the module's list. Main thread only.
#pragma once

#include "fIBDBRegAddOptionsFrame.h"
#include "fIBFCreateDatabase.h"
#include "uIBCreateDatabaseSQL.h"

class TDatabaseRegistration;
class TIBServerRegistration;

class TfrmIBCreateDatabase : public TfrmIBFCreateDatabase {
    Q_OBJECT
public:
    // Asks the server for its version
    TfrmIBCreateDatabase(QWidget* owner, TIBServerRegistration* server);
    // With the version given (a server that need not be asked)
    TfrmIBCreateDatabase(QWidget* owner, TIBServerRegistration* server, TVersion version, const QString& versionText);

    // Opens the wizard for the server, modally
    static void Execute(TIBServerRegistration* server, QWidget* owner = nullptr);

    // The registration the last run made (nil before)
    TDatabaseRegistration* Created() const;
    TfrmIBDBRegAddOptionsFrame* OptionsFrame() const {
        return static_cast<TfrmIBDBRegAddOptionsFrame*>(TfrmIBFCreateDatabase::OptionsFrame());
    }
};
