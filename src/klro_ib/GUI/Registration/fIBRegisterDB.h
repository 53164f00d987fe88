// The InterBase register-database wizard (TfrmIBRegisterDB, "Register Database"): the family's
// wizard (fIBFRegisterDB.h) with the InterBase character sets, the setting "IBDefaultDialect" and
// the module's options page, on a registration of the module's list. Main thread only.
#pragma once

#include "fIBDBRegAddOptionsFrame.h"
#include "fIBFRegisterDB.h"

class TDatabaseRegistration;
class TIBServerRegistration;

class TfrmIBRegisterDB : public TfrmIBFRegisterDB {
    Q_OBJECT
public:
    TfrmIBRegisterDB(QWidget* owner, TDatabaseRegistration* database, TIBServerRegistration* server);

    // A new registration under the server; on OK appended to the module's list, the list saved,
    // and added to the server. Answers the new entry, nil when cancelled.
    static TDatabaseRegistration* RegisterDatabase(TIBServerRegistration* server, QWidget* owner = nullptr);
    // Edits a registration, opened on the login page; on OK the module's list is saved. True on OK.
    static bool ShowRegisteredProperties(TIBServerRegistration* server, TDatabaseRegistration* database,
                                         QWidget* owner = nullptr);

    TDatabaseRegistration* Database() const { return m_registration; }
    TfrmIBDBRegAddOptionsFrame* OptionsFrame() const {
        return static_cast<TfrmIBDBRegAddOptionsFrame*>(TfrmIBFRegisterDB::OptionsFrame());
    }

private:
    TDatabaseRegistration* m_registration;
};
