// TFBUser: a user of the Firebird server's security database seen from a schema (the family's
// TUserT, uIBFUser.h): the names, no password, its grantee of type gtServerUser made once.
#pragma once

#include "uFBGrantee.h"
#include "uFBObject.h"
#include "uIBFUser.h"

class TFBUser : public TUserT<TFBObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBUser)
    using TUserT::TUserT;
};
