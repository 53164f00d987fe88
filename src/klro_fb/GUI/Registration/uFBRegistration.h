// The Firebird module's registered databases (klrfb::TDatabaseList and its file
// "EM/fbdbs27.klr", the older "fbdbs20.klr" read once), a registered database
// (klrfb::TDatabaseRegistration), the server registration (TFBServerRegistration), the session of
// an opened database (TFbDatabaseSession: one Firebird schema, the navigator's "Maintenance"
// and "Activity" folders) and the database files (TFBDatabase). The family's templates (uIBFRegistration.h) hold
// what they do; passwords go to the secret store under "registereddatabase/fbdbs27/...".
#pragma once

#include "uFBGUIKinds.h"
#include "uIBFRegistration.h"

namespace klrfb {

class TDatabaseList : public TDatabaseListT<TFBGUIKinds> {
public:
    using TDatabaseListT::TDatabaseListT;
    ~TDatabaseList() override;
};

// The module's list (made by the module's initialisation); nil before and after
TDatabaseList* DatabaseList();
void SetDatabaseList(TDatabaseList* list);
// Reads the data folder's list in place of the one there is, telling a list that cannot be made or
// read (TKLR_ModuleListT::Read); frees it (the module's finalisation)
void ReadDatabaseList();
void FreeDatabaseList();

class TDatabaseRegistration : public TDatabaseRegistrationT<TFBGUIKinds> {
public:
    explicit TDatabaseRegistration(TFBServerRegistration* serverRegistration = nullptr)
        : TDatabaseRegistrationT(serverRegistration) {}

    TFBServerRegistration* GetFBServer() const { return FamilyServer(); }
};

}  // namespace klrfb

// No server version is asked: the Firebird schema reads its own on connect
class TFBServerRegistration : public TServerRegistrationT<TFBGUIKinds> {};

class TFbDatabaseSession : public TDatabaseSessionT<TFBGUIKinds> {
public:
    using TDatabaseSessionT::TDatabaseSessionT;

protected:
    // The "Activity" folder where the server keeps its monitoring tables (Firebird 2.5 on)
    bool HasActivity() override;
    // Connected users, statements and performance: Firebird keeps no memory pools
    int ActivityCount() override { return 3; }
};

class TFBDatabase : public TDatabaseFilesT<TFBGUIKinds> {};
