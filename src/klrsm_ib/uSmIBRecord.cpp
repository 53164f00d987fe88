/*
 * Supplies the InterBase record's rule tables for datatypes and defaults. The arrays are static
 * because callers receive only a span over them.
 */
#include "uSmIBRecord.h"

std::span<const TSmTypeRule> TSmIBRecord::MigratorRules() {
    // The conditional dtBoolean row must stay above the SMALLINT row, which would otherwise always
    // claim it.
    static constexpr TSmTypeRule rules[] = {
        {{dtTinyText}, smSourceMySQL, dtVarChar, "Datatype \"%1\" mapped to VARCHAR."},
        {{dtTimeStamp}, smSourceMySQL, dtDateTime, "Datatype \"%1\" mapped to DATETIME, triggers for updating created."},
        {{dtInt64, dtWord32}, smAlways, dtNumeric, "Datatype \"%1\" mapped to NUMERIC."},
        {{dtBoolean}, smTargetBoolean, dtBoolean, nullptr},
        {{dtBoolean, dtBit, dtInt8, dtWord8, dtYear}, smAlways, dtInt16, "Datatype \"%1\" mapped to SMALLINT."},
    };
    return rules;
}

std::span<const TSmTypeRule> TSmIBRecord::SiblingRules() {
    static constexpr TSmTypeRule rules[] = {
        {{dtInt64}, smAlways, dtNumeric, "Datatype \"%1\" mapped to NUMERIC."},
    };
    return rules;
}

std::span<const TSmDefaultRule> TSmIBRecord::SiblingDefaults() {
    // Built on the first call, since its QString members rule out the constexpr used for the
    // datatype rules.
    static const TSmDefaultRule rules[] = {
        {{},
         {QStringLiteral("CURRENT_ROLE"), QStringLiteral("CURRENT_CONNECTION"), QStringLiteral("CURRENT_TRANSACTION")},
         QString()},
    };
    return rules;
}
