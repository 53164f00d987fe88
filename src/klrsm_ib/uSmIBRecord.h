// The InterBase family record of the migration classes (uSmIBFamily.h): the InterBase module's
// interfaces, the InterBase datatype map and what an InterBase target makes of 64-bit integers,
// Booleans and the MySQL TIMESTAMP emulation.
#pragma once

#include <span>

#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSField.h"
#include "uIBSProcedure.h"
#include "uIBSTable.h"
#include "uIBSTrigger.h"
#include "uIBSUDF.h"
#include "uSmCommon.h"

struct TSmIBRecord {
    static constexpr TKLR_SchemaType SchemaType = stInterBase;
    using Column = IKLR_IBColumn;
    using Domain = IKLR_IBDomain;
    using Trigger = IKLR_IBTrigger;
    using ExternalFunction = IKLR_IBExternalFunction;
    using Table = IKLR_IBTable;
    using Parameter = IKLR_IBProcedureParameter;

    // The migrator's datatype rules before the family's, first match wins
    static std::span<const TSmTypeRule> MigratorRules();
    static std::span<const TSmTypeRule> ComparerRules() { return {}; }
    // From a Firebird source: BIGINT becomes NUMERIC; the defaults InterBase lacks become none
    static std::span<const TSmTypeRule> SiblingRules();
    static std::span<const TSmDefaultRule> SiblingDefaults();
    // InterBase keeps Int64 and Word32 as NUMERIC(18,0) whatever its dialect
    static constexpr bool Int64AlwaysNumeric = true;
    static bool TwoTimestampTriggers(IKLR_Schema*) { return true; }
    static bool IsDialect1(IKLR_Schema* schema) {
        auto* ib = Supports<IKLR_IBSchema>(schema);
        return ib && ib->GetDialect() == d1;
    }
};
