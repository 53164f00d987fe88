// TIBSDomain: an InterBase domain, the family's TDomainT (uIBFDomain.h: CREATE and ALTER DOMAIN,
// dependencies, search, validation) over TIBSFieldDef with the interface IKLR_IBDomain. What is
// InterBase's own is in TIBFamily: CREATE DOMAIN writes defaults by the InterBase rule, and an
// extraction ends with the descriptions of the module's scripts (uIBSDescriptionScript.h).
#pragma once

#include "uIBFDomain.h"
#include "uIBSFieldDef.h"

class IKLR_IBDomain : public virtual TIBFDomainMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{6798800B-CBD2-464C-9334-C625EF612FD9}");
};

class TIBSDomain : public TDomainT<TIBSFieldDef, TIBFamily, IKLR_IBDomain> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSDomain)
};

extern template class TDomainT<TIBSFieldDef, TIBFamily, IKLR_IBDomain>;
