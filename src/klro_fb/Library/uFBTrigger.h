// TFBTrigger: the Firebird module's table and view trigger, the family's TTriggerT
// (uIBFTrigger.h) over TFBGrantable. One Firebird trigger may fire for several of insert, update
// and delete (its statements write "INSERT OR UPDATE ..."); its source file carries schema
// type 3. Descriptions: COMMENT ON TRIGGER from Firebird 3 on, the update of rdb$triggers before.
// The migration plug-in reaches it through IKLR_FBTrigger.
#pragma once

#include "uFBFamily.h"
#include "uFBGrantable.h"
#include "uIBFTrigger.h"

class IKLR_FBTrigger : public virtual TIBFTriggerMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{D46576AF-E104-499F-AEB5-2D50C61C66CF}");
};

namespace klrfb {
// rdb$trigger_type as timing and operations: for v = type + 1, bit 0 of v clear is BEFORE, set
// AFTER; the two-bit fields at bits 1, 3 and 5 are up to three actions (1 insert, 2 update,
// 3 delete, 0 none). Any number decodes; bits above the third field are ignored.
void GetTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations);
}  // namespace klrfb

class TFBTrigger : public TTriggerT<TFBGrantable, TFBFamily, IKLR_FBTrigger> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBTrigger)
};

extern template class TTriggerT<TFBGrantable, TFBFamily, IKLR_FBTrigger>;
