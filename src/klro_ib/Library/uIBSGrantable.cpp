/*
 * Instantiates the grantable base for InterBase objects and their grantees.
 */
#include "uIBSGrantable.h"

#include "uIBFGranteeImpl.h"

template class TGrantableT<TIBSDBObject, TIBSGranteeImpl>;
