// Privileges of Firebird grantees (the family's grantees, uIBFGrantee.h, which tells the reading,
// the states and the statements): TFBGranteeImpl, filled from outside, and TFBLoadingGranteeImpl,
// which reads its own rows. Firebird writes a role as "ROLE <name>" (PUBLIC as it is spelt) and
// knows no database users apart from the server's (gtServerUser).
#pragma once

#include "uFBFamily.h"

class TFBGranteeImpl : public TGranteeImplT<TFBFamily> {
public:
    using TGranteeImplT::TGranteeImplT;
};

class TFBLoadingGranteeImpl : public TLoadingGranteeImplT<TFBGranteeImpl> {
public:
    using TLoadingGranteeImplT::TLoadingGranteeImplT;
};

namespace klrfb {
// The catalogue kind under which a Firebird grantee's privileges are recorded
inline int GranteeTypeToInt(TGranteeType kind, const QString& granteeName) {
    return IBFGranteeTypeToInt(kind, granteeName, TFBFamily::GrantForms);
}
}  // namespace klrfb
