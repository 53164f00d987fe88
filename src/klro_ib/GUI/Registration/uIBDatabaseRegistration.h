// A registered InterBase database (TDatabaseRegistration): the entry of the module's
// registered-database list and the database node of the Enterprise Manager; TIBDatabaseSession,
// the session of one opened database; TIBDatabase, the data files and shadow files of RDB$FILES.
// The family's templates (uIBFRegistration.h) hold what they do.
//
// Ownership: the module's TDatabaseList owns every registration (also the removed ones, which stay
// valid until the list goes); the server registration a database is bound to belongs to the
// server project manager and may be unset while the servers are still being loaded.
#pragma once

#include "uIBFRegistration.h"
#include "uIBGUIKinds.h"

class TDatabaseRegistration : public TDatabaseRegistrationT<TIBGUIKinds> {
public:
    explicit TDatabaseRegistration(TIBServerRegistration* serverRegistration = nullptr)
        : TDatabaseRegistrationT(serverRegistration) {}

    TIBServerRegistration* GetIBServer() const { return FamilyServer(); }
};

class TIBDatabaseSession : public TDatabaseSessionT<TIBGUIKinds> {
public:
    using TDatabaseSessionT::TDatabaseSessionT;

protected:
    // Firebird keeps no memory pools: no "Memory Usage" there
    int ActivityCount() override;
};

class TIBDatabase : public TDatabaseFilesT<TIBGUIKinds> {};
