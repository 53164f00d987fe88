/*
 * Instantiates the family's registration, session and file templates for InterBase and sets the
 * session's activity count.
 */
#include "uIBDatabaseRegistration.h"

#include "uIBDatabaseList.h"
#include "uIBFRegistrationImpl.h"
#include "uIBNodeActions.h"
#include "uIBSDatabase.h"
#include "uIBSFile.h"
#include "uIBServerRegistration.h"

// the neutral bases too: instantiating a class does not instantiate its bases
template class TKLR_DatabaseRegistrationT<TIBGUIKinds>;
template class TKLR_RegisteredSessionT<TIBGUIKinds>;
template class TDatabaseRegistrationT<TIBGUIKinds>;
template class TDatabaseSessionT<TIBGUIKinds>;
template class TDatabaseFilesT<TIBGUIKinds>;

int TIBDatabaseSession::ActivityCount() {
    const TIBSDatabase* ib = AsIBSchema(GetDefaultSchema());
    // Without an InterBase schema the count stays 4; it is 3 only once the schema reports
    // Firebird.
    return ib && ib->ServerIsFirebird ? 3 : 4;
}
