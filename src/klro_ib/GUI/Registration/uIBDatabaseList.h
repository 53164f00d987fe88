// The module's list of registered InterBase databases and its file "EM/ibdbs27.klr" below the
// per-user data folder (the older "ibdbs20.klr", whose entries name their server by host, is read
// once when the current file is missing and deleted by the first save): the family's
// TDatabaseListT (uIBFRegistration.h), where ownership, passwords and unreadable files are told.
#pragma once

#include "uIBFRegistration.h"
#include "uIBGUIKinds.h"

class TDatabaseList : public TDatabaseListT<TIBGUIKinds> {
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
