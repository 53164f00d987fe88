/*
 * Compares a source schema with a MySQL target on top of the general comparer. Between different
 * schema types, a few cross-type rules can overrule the inherited datatype answer. Between equal
 * types that answer stands, and columns and tables are also checked for MySQL's own attributes.
 * Those checks run after the inherited comparison and can only turn an equal result into a
 * different one, adding a message for each difference.
 */
#include "uSchemaCompareMySQL.h"

#include "uKLR_MyInterfaces.h"
#include "uKLR_StringList.h"
#include "uSchemaMigrationMySQL.h"

namespace {

// A single character against CHAR(1), or NCHAR(1) for a national one where the target has NCHAR
std::optional<bool> SingleCharAgainstChar(IKLR_Column* source, IKLR_Column* dest, bool targetNChar) {
    const TKLR_Datatype from = source->GetDatatype();
    const TKLR_Datatype to = dest->GetDatatype();
    // An empty result means the rule does not apply and the next one may decide; false is a
    // decision that the types differ.
    if ((from != dtSingleChar && from != dtNSingleChar) || (to != dtChar && to != dtNChar)) return std::nullopt;
    // With NCHAR available, a national single character matches NCHAR(1) and not CHAR(1); without
    // it, CHAR(1) is expected. An ordinary single character expects CHAR(1) either way.
    const TKLR_Datatype expected = targetNChar && from == dtNSingleChar ? dtNChar : dtChar;
    return to == expected && dest->GetLength() == QStringLiteral("1");
}

// Either confirms the pair or abstains; it never reports a difference. A VARCHAR(254) falls
// through to the other rules.
std::optional<bool> VarChar255AgainstTinyText(IKLR_Column* source, IKLR_Column* dest) {
    if (source->GetDatatype() != dtVarChar || SmInteger(source->GetLength()) != 255 || dest->GetDatatype() != dtTinyText)
        return std::nullopt;
    return true;
}

// Precision and scale are compared as text: money needs 19 and 4, small money 10 and 4. Other
// source types are left undecided.
std::optional<bool> MoneyAgainstNumeric(IKLR_Column* source, IKLR_Column* dest) {
    if (source->GetDatatype() == dtMoney) return dest->GetPrecision() == QStringLiteral("19") && dest->GetScale() == QStringLiteral("4");
    if (source->GetDatatype() == dtSmallMoney)
        return dest->GetPrecision() == QStringLiteral("10") && dest->GetScale() == QStringLiteral("4");
    return std::nullopt;
}

QString EnumText(IKLR_Column* column) {
    // A missing list reads as empty text, so it equals a list without values.
    KStringList* values = column->GetEnumValues();
    return TCustomSchemaComparer::TrimText(values ? values->Text() : QString());
}

}  // namespace

TKLR_Datatype TMySQLSchemaComparer::MapDatatype(int, TKLR_Datatype datatype, const QString& subtype, bool) {
    // Both schemas and the subtype go along as the context in which the type rules are matched.
    return SmMapDatatype(SmMySQLTypeRules(), {SourceSchema.get(), DestSchema.get(), subtype}, datatype);
}

bool TMySQLSchemaComparer::ColumnsDatatypesAreEqual(IKLR_Column* source, IKLR_Column* dest) {
    const bool inherited = TCustomSchemaComparer::ColumnsDatatypesAreEqual(source, dest);
    if (SchemaTypesEqual()) return inherited;
    IKLR_SchemaOptions* options = DestSchema ? DestSchema->GetSchemaOptions() : nullptr;
    // Missing options count as no NCHAR support, which makes CHAR the expected type for national
    // characters too.
    const bool nchar = options && options->SupportsDatatype(dtNChar);
    // All four rules are evaluated first, then the earliest one with an answer wins, even when
    // that answer is false and the inherited one true. The inherited result is used only if all
    // abstain.
    for (auto rule : {SmScaleZeroAgainstInteger(source, dest), SingleCharAgainstChar(source, dest, nchar),
                      VarChar255AgainstTinyText(source, dest), MoneyAgainstNumeric(source, dest)})
        if (rule) return *rule;
    return inherited;
}

bool TMySQLSchemaComparer::DoCompareColumn(int parentIndex, int index, IKLR_Column* source, IKLR_Column* dest,
                                           TCompareOptions options) {
    bool equal = TCustomSchemaComparer::DoCompareColumn(parentIndex, index, source, dest, options);
    if (!SchemaTypesEqual()) return equal;
    auto* from = Supports<IKLR_MyColumn>(source);
    auto* to = Supports<IKLR_MyColumn>(dest);
    // Without the MySQL interface on both sides there is nothing more to compare, so the inherited
    // answer stands.
    if (!from || !to) return equal;
    // Records a difference without leaving the method, so one pass reports every attribute that
    // differs.
    auto check = [&](bool same, const char* message) {
        if (same) return;
        equal = false;
        // A column compared on its own reports to its state, one of a table to the table's sub-state
        if (parentIndex < 0) AddMessage(index, QLatin1String(message), mlMessage);
        else AddColumnMessage(parentIndex, index, QLatin1String(message), mlMessage);
    };
    check(from->GetUnsigned() == to->GetUnsigned(), "Unsigned attribute is different.");
    check(from->GetZeroFill() == to->GetZeroFill(), "Zerofill attribute is different.");
    check(from->GetBinary() == to->GetBinary(), "Binary attribute is different.");
    check(from->GetCharacterSet() == to->GetCharacterSet(), "Characterset is different.");
    check(from->GetCollation() == to->GetCollation(), "Collation is different.");
    check(EnumText(source) == EnumText(dest), "Possible values (enum or set datatype) are different.");
    // The stored or virtual kind counts only when the source is computed; for an ordinary column a
    // differing flag is ignored. The expressions are compared after TrimText.
    check(TrimText(source->GetComputedBy()) == TrimText(dest->GetComputedBy()) &&
              (!source->GetIsComputed() || from->GetGeneratedStored() == to->GetGeneratedStored()),
          "Generated column expression or kind is different.");
    check(from->GetComment() == to->GetComment(), "Comment is different.");
    check(from->GetDisplayWidth() == to->GetDisplayWidth(), "Display width is different.");
    check(TrimText(from->GetColumnCheck()) == TrimText(to->GetColumnCheck()), "Column check is different.");
    return equal;
}

bool TMySQLSchemaComparer::DoCompareTable(int index, IKLR_Table* source, IKLR_Table* dest, TCompareOptions options) {
    bool equal = TCustomSchemaComparer::DoCompareTable(index, source, dest, options);
    if (!SchemaTypesEqual()) return equal;
    auto* from = Supports<IKLR_MyTable>(source);
    auto* to = Supports<IKLR_MyTable>(dest);
    if (!from || !to) return equal;
    // Works like the column check, but reports as a warning and always to the table's own index.
    auto check = [&](bool same, const char* message) {
        if (same) return;
        equal = false;
        AddMessage(index, QLatin1String(message), mlWarning);
    };
    // A table without a merge list gives empty text, so two ordinary tables agree here.
    auto mergeText = [](IKLR_MyTable* t) {
        KStringList* merge = t->GetMergeTables();
        return merge ? merge->Text() : QString();
    };
    check(from->GetMyTableType() == to->GetMyTableType(), "Table type/engine is different.");
    check(mergeText(from) == mergeText(to), "Merge source is different.");
    check(from->GetMergeInsertMethod() == to->GetMergeInsertMethod(), "Merge insert method is different.");
    check(from->GetMaxRows() == to->GetMaxRows(), "Number of maximum rows is different.");
    check(from->GetMinRows() == to->GetMinRows(), "Number of minimum rows is different.");
    check(from->GetChecksum() == to->GetChecksum(), "Checksum attribute is different.");
    check(from->GetPackKeys() == to->GetPackKeys(), "Pack keys attribute is different.");
    check(from->GetDelayKeyWrite() == to->GetDelayKeyWrite(), "Dela key write attribute is different.");
    check(from->GetRowFormat() == to->GetRowFormat(), "Row format is different.");
    check(from->GetDefaultCharacterSet() == to->GetDefaultCharacterSet(), "Default characterset is different.");
    check(from->GetDefaultCollation() == to->GetDefaultCollation(), "Default collation is different.");
    check(from->GetTableComment() == to->GetTableComment(), "Comment is different.");
    check(from->GetServerOptions() == to->GetServerOptions(), "Table options are different.");
    // The partition clause passes through TrimText before comparison, unlike the table comment and
    // options above, which must match exactly.
    check(TrimText(from->GetPartitionClause()) == TrimText(to->GetPartitionClause()), "Partitioning is different.");
    return equal;
}
