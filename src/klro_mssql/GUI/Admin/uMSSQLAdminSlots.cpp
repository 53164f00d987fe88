#include "uMSSQLAdminSlots.h"

#include "fMSQLDBRegProperties.h"
#include "uMSSQLNodeActions.h"

namespace klrms {

void MS_InstallAdminSlots(TMSSQLNodeActions* dm) {
    if (!dm) return;
    dm->Slots.DatabaseOptions = [](TAvailableDatabase* d) { return TfrmMSQLDBRegProperties::ClassExecute(nullptr, d); };
}

}  // namespace klrms
