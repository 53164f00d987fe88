// TIBSCharacterSet: one character set of the database (RDB$CHARACTER_SETS), the family's
// TCharacterSetT over TIBSObject; TIBSCharacterSetList: the schema's character sets with the
// family's lookups (uIBFCharacterSet.h).
#pragma once

#include "uIBFCharacterSet.h"
#include "uIBSObject.h"

class TIBSCharacterSet : public TCharacterSetT<TIBSObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSCharacterSet)
};

class TIBSCharacterSetList : public TIBFCharacterSetList {
public:
    TIBSCharacterSetList(IKLR_Schema* schema, TKLR_ObjectType objectType)
        : TIBFCharacterSetList(schema, objectType, "TIBSCharacterSetList") {}
};
