// The base of the Firebird objects privileges are granted on (relations, triggers, procedures):
// the family's TGrantableT (uIBFGrantee.h) over TFBDBObject, its grantees TFBGranteeImpl.
#pragma once

#include "uFBDBObject.h"
#include "uFBGrantee.h"

class TFBGrantable : public TGrantableT<TFBDBObject, TFBGranteeImpl> {};

extern template class TGrantableT<TFBDBObject, TFBGranteeImpl>;
