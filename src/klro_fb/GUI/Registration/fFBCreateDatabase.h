// The Firebird create-database wizard (TfrmFBCreateDatabase, "Create New Database", help context
// 2025): the family's wizard (fIBFCreateDatabase.h) without version adjustments or administrator
// option: page sizes "1024" to "16384", the Firebird character sets with a last blank item (no
// character-set clause), ".fdb" added to the primary file and ".fb" + row number for a secondary
// one, the statement read in UTF8 and the module's options page; the new database is registered
// in the module's list. Main thread only.
#pragma once

#include "fFBDBRegAddOptionsFrame.h"
#include "fIBFCreateDatabase.h"

namespace klrfb {
class TDatabaseRegistration;
}
class TFBServerRegistration;

class TfrmFBCreateDatabase : public TfrmIBFCreateDatabase {
    Q_OBJECT
public:
    TfrmFBCreateDatabase(QWidget* owner, TFBServerRegistration* server);

    // Opens the wizard for the server, modally
    static void Execute(TFBServerRegistration* server, QWidget* owner = nullptr);

    // The registration the last run made (nil before)
    klrfb::TDatabaseRegistration* Created() const;
    TfrmFBDBRegAddOptionsFrame* OptionsFrame() const {
        return static_cast<TfrmFBDBRegAddOptionsFrame*>(TfrmIBFCreateDatabase::OptionsFrame());
    }

    // What the pages offer a Firebird server
    static TIBCreateWizardOffer FirebirdOffer();
};
