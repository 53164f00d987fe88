/*
 * Compiles the grantable base here, pairing database objects with the Firebird grantee class.
 */
#include "uFBGrantable.h"

#include "uIBFGranteeImpl.h"

template class TGrantableT<TFBDBObject, TFBGranteeImpl>;
