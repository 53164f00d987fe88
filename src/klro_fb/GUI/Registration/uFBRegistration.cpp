/*
 * Instantiates the family's registration templates for Firebird and holds the module's current
 * database list. The free functions in klrfb reach that list through one holder, as does
 * TFBGUIKinds::TheList for the templates.
 */
#include "uFBRegistration.h"

#include "uFBFile.h"
#include "uFBNodeActions.h"
#include "uFBSchema.h"
#include "uFBUser.h"
#include "uIBFRegistrationImpl.h"

// the neutral bases too: instantiating a class does not instantiate its bases
template class TKLR_RegistrationObjectsT<TFBGUIKinds::Registration>;
template class TKLR_DatabaseRegistrationT<TFBGUIKinds>;
template class TKLR_ServerRegistrationT<TFBGUIKinds>;
template class TKLR_RegisteredSessionT<TFBGUIKinds>;
template class TDatabaseListT<TFBGUIKinds>;
template class TDatabaseRegistrationT<TFBGUIKinds>;
template class TKLR_FileServerRegistrationT<TFBGUIKinds>;
template class TServerRegistrationT<TFBGUIKinds>;
template class TDatabaseSessionT<TFBGUIKinds>;
template class TDatabaseFilesT<TFBGUIKinds>;

namespace klrfb {

namespace {

TKLR_ModuleListT<TDatabaseList> g_list;

}  // namespace

TDatabaseList* DatabaseList() { return g_list.Current(); }
void SetDatabaseList(TDatabaseList* list) { g_list.Set(list); }
void ReadDatabaseList() { g_list.Read(); }
void FreeDatabaseList() { g_list.Free(); }

// A list that dies while it is the current one clears the holder, so DatabaseList() cannot return
// a dangling pointer. A list that has already been replaced leaves its successor in place.
TDatabaseList::~TDatabaseList() {
    if (g_list.Current() == this) g_list.Set(nullptr);
}

}  // namespace klrfb

klrfb::TDatabaseList* TFBGUIKinds::TheList() { return klrfb::DatabaseList(); }

bool TFbDatabaseSession::HasActivity() {
    // No default schema, or one of another class, gives null here and therefore no "Activity"
    // folder. A schema at version 2.1 gets none either, one at 2.5 does.
    const auto* fb = dynamic_cast<TFBSchema*>(GetDefaultSchema());
    return fb && fb->Version >= klrfb::v2_5;
}
