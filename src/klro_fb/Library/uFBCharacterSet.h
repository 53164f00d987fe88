// TFBCharacterSet: one character set of the database (RDB$CHARACTER_SETS), its id the character
// set id, the family's TCharacterSetT over TFBObject; TFBCharacterSetList: the schema's character
// sets with the family's lookups (uIBFCharacterSet.h): by id, the collations of a set (by the
// set or by its exact name) and a collation by ids.
#pragma once

#include "uFBObject.h"
#include "uIBFCharacterSet.h"

class TFBCharacterSet : public TCharacterSetT<TFBObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBCharacterSet)
};

class TFBCharacterSetList : public TIBFCharacterSetList {
public:
    TFBCharacterSetList(IKLR_Schema* schema, TKLR_ObjectType objectType)
        : TIBFCharacterSetList(schema, objectType, "TFBCharacterSetList") {}
};
