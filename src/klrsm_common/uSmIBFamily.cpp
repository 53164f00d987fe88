/*
 * Holds the rule tables and plain functions that the InterBase family templates call, so that they
 * are compiled once and not per record. The templates read a record's own table before the
 * family's, and the first match ends the search, so a rule here acts only on what the record left
 * open. The functions keep no state between calls; their static tables are constant.
 */
#include "uSmIBFamily.h"

#include <algorithm>

#include "uKLR_DBObjects.h"

namespace {
constexpr TKLR_Datatypes kBlobTypes{dtTinyBLOB, dtMediumBLOB, dtLongBLOB, dtBinary,     dtVarBinary, dtImage,
                                    dtTinyText, dtText,       dtMediumText, dtLongText, dtNText};

// Order matters: the MySQL rule for dtTinyText must stand before kBlobTypes, which also holds that
// type and would turn it into dtBLOB. A dtInt64 matches nothing when the target supports it and so
// stays dtInt64, while dtWord32 then becomes dtInt64.
const TSmTypeRule kComparerRules[] = {
    {{dtTinyText}, smSourceMySQL, dtVarChar, nullptr},
    {{dtTimeStamp}, smSourceMySQL, dtDateTime, nullptr},
    {{dtInt64, dtWord32}, smTargetNoInt64, dtNumeric, nullptr},
    {{dtWord32}, smTargetInt64, dtInt64, nullptr},
    {{dtInt8, dtWord8}, smAlways, dtInt16, nullptr},
    {{dtInt24, dtWord16}, smAlways, dtInt32, nullptr},
    {{dtExtended}, smAlways, dtDouble, nullptr},
    {{dtSmallDateTime}, smAlways, dtDateTime, nullptr},
    {{dtMoney, dtSmallMoney}, smAlways, dtNumeric, nullptr},
    {{dtCString}, smAlways, dtVarChar, nullptr},
    {{dtSingleChar, dtNSingleChar}, smAlways, dtChar, nullptr},
    {kBlobTypes, smAlways, dtBLOB, nullptr},
};
}  // namespace

std::span<const TSmTypeRule> SmIBFamilyComparerRules() { return kComparerRules; }

// No 64-bit, dtInt8 or MySQL-only rule stands here: without a match in the record's table, such a
// type stays unchanged, or for dtTinyText becomes dtBLOB.
std::span<const TSmTypeRule> SmIBFamilyMigratorRules() {
    static constexpr TSmTypeRule rules[] = {
        {{dtInt24, dtWord16}, smAlways, dtInt32, "Datatype \"%1\" mapped to INTEGER."},
        {{dtExtended}, smAlways, dtDouble, "Datatype \"%1\" mapped to DOUBLE PRECISION."},
        {{dtSmallDateTime}, smAlways, dtDateTime, nullptr},
        {{dtNChar}, smAlways, dtChar, nullptr},
        {{dtNVarChar, dtCString}, smAlways, dtVarChar, nullptr},
        {{dtSingleChar, dtNSingleChar}, smAlways, dtChar, nullptr},
        {kBlobTypes, smAlways, dtBLOB, "Datatype \"%1\" mapped to BLOB."},
        {{dtMoney, dtSmallMoney}, smAlways, dtNumeric, "Datatype \"%1\" mapped to NUMERIC."},
    };
    return rules;
}

// The whole default must match: "now()" on a dtTimeStamp gives CURRENT_TIMESTAMP, but "GETDATE()"
// on one stays, since that rule leaves dtTimeStamp out.
std::span<const TSmDefaultRule> SmIBFamilyDefaultRules() {
    static const TSmDefaultRule rules[] = {
        {{dtBoolean}, {QStringLiteral("TRUE")}, QStringLiteral("1")},
        {{dtBoolean}, {QStringLiteral("FALSE")}, QStringLiteral("0")},
        {{dtDate, dtDateTime},
         {QStringLiteral("GETDATE()"), QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("SYSDATE")},
         QStringLiteral("CURRENT_TIMESTAMP")},
        // MySQL and MariaDB write their date functions with parentheses, which these servers refuse
        {{dtDate, dtDateTime, dtTimeStamp},
         {QStringLiteral("CURRENT_TIMESTAMP()"), QStringLiteral("NOW()")},
         QStringLiteral("CURRENT_TIMESTAMP")},
    };
    return rules;
}

// Assigning to NEW takes effect only before the row is written, so this body needs a BEFORE
// trigger.
QString SmIBFamilyTimestampBody(const QString& delimitedColumn) {
    return QStringLiteral("BEGIN\r\n  NEW.") + delimitedColumn + QStringLiteral(" = CURRENT_TIMESTAMP;\r\nEND");
}

QString SmIBFamilyCharsetMessage(const QString& characterSet, const QString& targetDefault) {
    return QStringLiteral("Characterset \"%1\" not available - defaulting to database default characterset (%2).")
        .arg(characterSet, targetDefault);
}

// A null schema or a null list counts as lacking the character set.
bool SmHasCharacterset(IKLR_Schema* schema, const QString& name) {
    TKLR_InterfaceList* list = schema ? schema->GetCharactersets() : nullptr;
    return list && list->ByName(name, QString(), false) != nullptr;
}

// The arguments are changed in place: precision "38" and scale "20" leave all three as "18".
void SmClampNumeric(QString& length, QString& precision, QString& scale) {
    const int p = std::min(18, SmInteger(precision, 18));
    precision = QString::number(p);
    length = precision;
    bool ok = false;
    // A scale that is no number, such as an empty one, is kept as it is.
    const int s = scale.trimmed().toInt(&ok);
    if (ok && s > p) scale = precision;
}

// A source scale of 0 gives nullopt, which lets the comparer go on to SmScaleZeroAgainstInteger.
std::optional<bool> SmIBFamilyDecimalsEqual(IKLR_Column* source, IKLR_Column* target, bool dialect1) {
    auto decimal = [](TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; };
    if (!decimal(source->GetDatatype()) || SmInteger(source->GetScale()) == 0 || !decimal(target->GetDatatype()))
        return std::nullopt;
    const int from = SmInteger(source->GetPrecision());
    const int to = SmInteger(target->GetPrecision());
    // In dialect 1, precisions 10 to 18 are stored as DOUBLE PRECISION, so 12 against 15 counts as
    // equal, while 8 against 12 does not.
    if (dialect1 && from > 9 && to > 9 && from < 19) return true;
    return from == to;
}

// A relation that is no table, or one without a key list, gives false, and MigrateIndex then
// copies the index.
bool SmIndexOfForeignKey(IKLR_Index* index) {
    auto* table = Supports<IKLR_Table>(index->GetRelation());
    TKLR_InterfaceList* keys = table ? table->GetForeignKeyConstraints() : nullptr;
    for (int i = 0; keys && i < keys->Count(); ++i)
        if (keys->Get(i)->GetName() == index->GetName()) return true;
    return false;
}
