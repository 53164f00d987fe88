/*
 * Supplies the datatype rule tables and the trigger choice that the family templates read through
 * the Firebird record. Each table is static, so the returned span stays valid after the call.
 */
#include "uSmFBRecord.h"

std::span<const TSmTypeRule> TSmFBRecord::MigratorRules() {
    // Order matters for dtBoolean: the row that keeps it must precede the SMALLINT row, which
    // applies always. Likewise dtWord32 becomes NUMERIC or BIGINT depending on the target.
    static constexpr TSmTypeRule rules[] = {
        {{dtTinyText}, smSourceMySQL, dtVarChar, "Datatype \"%1\" mapped to VARCHAR."},
        {{dtTimeStamp}, smSourceMySQL, dtDateTime, "Datatype \"%1\" mapped to DATETIME, trigger(s) for updating created."},
        {{dtInt64, dtWord32}, smTargetNoInt64, dtNumeric, "Datatype \"%1\" mapped to NUMERIC."},
        {{dtWord32}, smTargetInt64, dtInt64, "Datatype \"%1\" mapped to BIGINT."},
        {{dtBoolean}, smTargetBoolean, dtBoolean, nullptr},
        // the module has no BIT type: a Bit (ODBC's SQL_BIT) becomes SMALLINT, as on InterBase
        {{dtBoolean, dtBit, dtInt8, dtWord8, dtYear}, smAlways, dtInt16, "Datatype \"%1\" mapped to SMALLINT."},
    };
    return rules;
}

std::span<const TSmTypeRule> TSmFBRecord::ComparerRules() {
    static constexpr TSmTypeRule rules[] = {
        {{dtBoolean}, smTargetNoBoolean, dtInt16, nullptr},
    };
    return rules;
}

std::span<const TSmTypeRule> TSmFBRecord::SiblingRules() {
    static constexpr TSmTypeRule rules[] = {
        {{dtBoolean}, smTargetBoolean, dtBoolean, nullptr},
        {{dtBoolean}, smAlways, dtInt16, "Datatype \"%1\" mapped to SMALLINT."},
    };
    return rules;
}

bool TSmFBRecord::TwoTimestampTriggers(IKLR_Schema* target) {
    // Without a target or its options the feature counts as absent, and the answer is true.
    IKLR_SchemaOptions* options = target ? target->GetSchemaOptions() : nullptr;
    return !(options && options->SupportsFeature(1));
}
