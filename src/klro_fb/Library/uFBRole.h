// TFBRole: a role of a Firebird database (the family's TRoleT, uIBFRole.h, which tells the
// members, read from the catalogue's rows of privilege 'M', the statements and the grantee, a
// TFBLoadingGranteeImpl of type gtRole), and TFBRoleMember, a member the schema holds no user
// object for.
#pragma once

#include "uFBDBObject.h"
#include "uFBGrantee.h"
#include "uIBFRole.h"

class TFBRoleMember : public TIBFRoleMember {
public:
    using TIBFRoleMember::TIBFRoleMember;
};

class TFBRole : public TRoleT<TFBDBObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBRole)
};

extern template class TRoleT<TFBDBObject, TFBFamily>;
