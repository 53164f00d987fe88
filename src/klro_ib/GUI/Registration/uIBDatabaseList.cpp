#include "uIBDatabaseList.h"

#include "uIBDatabaseRegistration.h"
#include "uIBFRegistrationImpl.h"
#include "uIBServerRegistration.h"

namespace {

TDatabaseList* g_list = nullptr;

}  // namespace

TDatabaseList* DatabaseList() { return g_list; }
void SetDatabaseList(TDatabaseList* list) { g_list = list; }
TDatabaseList* TIBGUIKinds::TheList() { return g_list; }

TDatabaseList::~TDatabaseList() {
    if (g_list == this) g_list = nullptr;
}

template class TDatabaseListT<TIBGUIKinds>;
