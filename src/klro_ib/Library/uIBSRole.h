// TIBSRole: a role of an InterBase database (the family's TRoleT, uIBFRole.h, which tells the
// members, the statements and the grantee), and TIBSRoleMember, a member the schema holds no user
// object for.
#pragma once

#include "uIBFRole.h"
#include "uIBSDBObject.h"
#include "uIBSGrantable.h"

class TIBSRoleMember : public TIBFRoleMember {
public:
    using TIBFRoleMember::TIBFRoleMember;
};

class TIBSRole : public TRoleT<TIBSDBObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSRole)
};

extern template class TRoleT<TIBSDBObject, TIBFamily>;
