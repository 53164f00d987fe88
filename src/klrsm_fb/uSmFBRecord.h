// The Firebird family record of the migration classes (uSmIBFamily.h): the Firebird module's
// interfaces, the Firebird datatype maps and what a Firebird target makes of 64-bit integers,
// Booleans and the MySQL TIMESTAMP emulation.
#pragma once

#include <span>

#include "uFBDomain.h"
#include "uFBField.h"
#include "uFBProcedureParameter.h"
#include "uFBSchema.h"
#include "uFBTable.h"
#include "uFBTrigger.h"
#include "uFBUDF.h"
#include "uSmCommon.h"

struct TSmFBRecord {
    static constexpr TKLR_SchemaType SchemaType = stFirebird;
    using Column = IKLR_FBColumn;
    using Domain = IKLR_FBDomain;
    using Trigger = IKLR_FBTrigger;
    using ExternalFunction = IKLR_FbExternalFunction;
    using Table = IKLR_FBTable;
    using Parameter = IKLR_FBProcedureParameter;

    // The migrator's datatype rules before the family's, first match wins: BIGINT where the
    // target has it, BOOLEAN kept where the target has it (Firebird 3), SMALLINT otherwise
    static std::span<const TSmTypeRule> MigratorRules();
    // The comparer's rules before the family's: a BOOLEAN compares as the SMALLINT it becomes
    // on a target without BOOLEAN
    static std::span<const TSmTypeRule> ComparerRules();
    // From an InterBase source: a BOOLEAN becomes SMALLINT where the target has no BOOLEAN;
    // every default stays
    static std::span<const TSmTypeRule> SiblingRules();
    static std::span<const TSmDefaultRule> SiblingDefaults() { return {}; }
    // NUMERIC(18,0) only where the target has no BIGINT (a dialect-1 database)
    static constexpr bool Int64AlwaysNumeric = false;
    // One trigger for insert and update where the server has multi-action triggers (feature 1)
    static bool TwoTimestampTriggers(IKLR_Schema* target);
    static bool IsDialect1(IKLR_Schema* schema) {
        auto* fb = Supports<IKLR_FBSchema>(schema);
        return fb && fb->GetDialect() == d1;
    }
};
