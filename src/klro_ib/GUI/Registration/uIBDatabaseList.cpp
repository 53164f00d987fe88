/*
 * Keeps the module's current list in one holder that the free functions and TheList() forward to.
 */
#include "uIBDatabaseList.h"

#include "uIBDatabaseRegistration.h"
#include "uIBFRegistrationImpl.h"
#include "uIBServerRegistration.h"

namespace {

TKLR_ModuleListT<TDatabaseList> g_list;

}  // namespace

TDatabaseList* DatabaseList() { return g_list.Current(); }
void SetDatabaseList(TDatabaseList* list) { g_list.Set(list); }
void ReadDatabaseList() { g_list.Read(); }
void FreeDatabaseList() { g_list.Free(); }
TDatabaseList* TIBGUIKinds::TheList() { return g_list.Current(); }

TDatabaseList::~TDatabaseList() {
    // A list destroyed while current leaves the holder, so Current() cannot return a dangling
    // pointer.
    if (g_list.Current() == this) g_list.Set(nullptr);
}

template class TKLR_RegistrationObjectsT<TIBGUIKinds::Registration>;
template class TDatabaseListT<TIBGUIKinds>;
