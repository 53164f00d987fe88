// Privileges of InterBase objects (the family's grantees and grantable base, uIBFGrantee.h, which
// tells the reading, the states and the statements): TIBSGranteeImpl, TIBSLoadingGranteeImpl and
// TIBSGrantable, the base of relations, triggers and procedures. InterBase writes roles by their
// name alone and database users (gtUser) as users.
#pragma once

#include "uIBFGrantee.h"
#include "uIBSDBObject.h"

class TIBSGranteeImpl : public TGranteeImplT<TIBFamily> {
public:
    using TGranteeImplT::TGranteeImplT;
};

class TIBSLoadingGranteeImpl : public TLoadingGranteeImplT<TIBSGranteeImpl> {
public:
    using TLoadingGranteeImplT::TLoadingGranteeImplT;
};

class TIBSGrantable : public TGrantableT<TIBSDBObject, TIBSGranteeImpl> {};

extern template class TGrantableT<TIBSDBObject, TIBSGranteeImpl>;

// The catalogue kind under which an InterBase grantee's privileges are recorded
inline int GranteeTypeToInt(TGranteeType kind, const QString& granteeName) {
    return IBFGranteeTypeToInt(kind, granteeName, TIBFamily::GrantForms);
}
