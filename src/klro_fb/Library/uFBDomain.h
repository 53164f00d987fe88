// TFBDomain: a Firebird domain, the family's TDomainT (uIBFDomain.h: CREATE and ALTER DOMAIN,
// dependent columns, search, validation, copy and merge) over TFBFieldDef with the interface
// IKLR_FBDomain, through which the migration plug-ins and the columns' domain assignment read
// domains. Firebird's own rules are TFBFamily's: CREATE DOMAIN writes defaults through
// GetDefaultValueSQL; ALTER DOMAIN writes every date word as a literal; descriptions in scripts
// are COMMENT ON DOMAIN from Firebird 3 on (the server refuses writes to its system tables).
#pragma once

#include "uFBFieldDef.h"
#include "uIBFDomain.h"

class IKLR_FBDomain : public virtual TIBFDomainMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{C2D6A0E4-3F81-4B59-8E17-5A9D3C0B7F62}");
};

class TFBDomain : public TDomainT<TFBFieldDef, TFBFamily, IKLR_FBDomain> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBDomain)
};

extern template class TDomainT<TFBFieldDef, TFBFamily, IKLR_FBDomain>;
