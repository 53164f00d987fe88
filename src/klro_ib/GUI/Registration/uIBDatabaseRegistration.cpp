#include "uIBDatabaseRegistration.h"

#include "uIBDatabaseList.h"
#include "uIBFRegistrationImpl.h"
#include "uIBNodeActions.h"
#include "uIBSDatabase.h"
#include "uIBSFile.h"
#include "uIBServerRegistration.h"

template class TDatabaseRegistrationT<TIBGUIKinds>;
template class TDatabaseSessionT<TIBGUIKinds>;
template class TDatabaseFilesT<TIBGUIKinds>;

int TIBDatabaseSession::ActivityCount() {
    const TIBSDatabase* ib = AsIBSchema(GetDefaultSchema());
    return ib && ib->ServerIsFirebird ? 3 : 4;
}
