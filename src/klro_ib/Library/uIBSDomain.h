// TIBSDomain: an InterBase domain, the family's TDomainT (uIBFDomain.h: CREATE and ALTER DOMAIN,
// dependencies, search, validation) over TIBSFieldDef with the interface IKLR_IBDomain. Its
// extraction appends the descriptions of the InterBase module's scripts (uIBSDescriptionScript.h);
// its CREATE DOMAIN writes defaults by the InterBase rule (TIBFamily::DomainDefaultClause).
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
    // The family's statements, then the descriptions of the object's script
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
};

extern template class TDomainT<TIBSFieldDef, TIBFamily, IKLR_IBDomain>;
