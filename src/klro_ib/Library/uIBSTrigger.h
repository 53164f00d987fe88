// TIBSTrigger: a table or view trigger of InterBase (the family's TTriggerT, uIBFTrigger.h): its
// relation, activity, phase (before or after), event (insert, update or delete), position and
// body. It writes CREATE, ALTER and DROP TRIGGER, the statements that switch it on and off and
// store its description, and an empty version of itself whose body touches no row (so that it
// refers to nothing but its own table); it warns of a second trigger of the same table, phase,
// event and position, and refuses a second trigger of the same name on a table.
//
// InterBase triggers fire per row for one event with the fixed correlation names OLD and NEW and
// have no WHEN condition and no FOR UPDATE OF list: the generic interface's setters for those
// accept only the fixed values. The body is kept without its AS keyword. With meoScript the
// statements are framed by "SET TERM ^^ ;" and "^^", "SET TERM ; ^^".
//
// The relation is not counted; the trigger owns its grantee object (the trigger as receiver of
// privileges), which answers the trigger's IKLR_Grantee.
#pragma once

#include "uIBFTrigger.h"
#include "uIBSFamily.h"
#include "uIBSGrantable.h"
#include "uKLR_DDLList.h"

class IKLR_IBTrigger : public virtual TIBFTriggerMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{2D1B5A64-8E0C-4F4B-9A3E-7C51B0D6E2F9}");
};

// An InterBase trigger type number (1 to 6) as phase and event; any other raises
// "Unknown trigger type number."
void GetTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations);

// The family's trigger (uIBFTrigger.h) with InterBase's single event per trigger
class TIBSTrigger : public TTriggerT<TIBSGrantable, TIBFamily, IKLR_IBTrigger> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSTrigger)
};

extern template class TTriggerT<TIBSGrantable, TIBFamily, IKLR_IBTrigger>;
