// The Firebird register-database wizard (TfrmFBRegisterDB, "Register Database", help context
// 202010): the family's wizard (fIBFRegisterDB.h) with the Firebird character sets, the setting
// "FBDefaultDialect" and the module's options page (TfrmFBDBRegAddOptionsFrame), on a
// registration of the module's list (klrfb::TDatabaseRegistration). Main thread only.
#pragma once

#include "fFBDBRegAddOptionsFrame.h"
#include "fIBFRegisterDB.h"

namespace klrfb {
class TDatabaseRegistration;
}
class TFBServerRegistration;

class TfrmFBRegisterDB : public TfrmIBFRegisterDB {
    Q_OBJECT
public:
    TfrmFBRegisterDB(QWidget* owner, klrfb::TDatabaseRegistration* database, TFBServerRegistration* server);

    // A new registration under the server; on OK appended to the module's list, the list saved,
    // and added to the server. Answers the new entry, nil when cancelled.
    static klrfb::TDatabaseRegistration* RegisterDatabase(TFBServerRegistration* server, QWidget* owner = nullptr);
    // Edits a registration, opened on the login page; on OK the module's list is saved. True on OK.
    static bool ShowRegisteredProperties(TFBServerRegistration* server, klrfb::TDatabaseRegistration* database,
                                         QWidget* owner = nullptr);

    klrfb::TDatabaseRegistration* Database() const { return m_registration; }
    TfrmFBDBRegAddOptionsFrame* OptionsFrame() const {
        return static_cast<TfrmFBDBRegAddOptionsFrame*>(TfrmIBFRegisterDB::OptionsFrame());
    }

private:
    klrfb::TDatabaseRegistration* m_registration;
};
