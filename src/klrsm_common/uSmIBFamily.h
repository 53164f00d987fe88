// The migration classes of the InterBase family targets (InterBase and Firebird), as one template
// over a source and a target family record. A record names its module's interfaces and what the
// target server makes of 64-bit integers, Booleans and the MySQL TIMESTAMP emulation:
//
//   struct TSomeRecord {
//       static constexpr TKLR_SchemaType SchemaType = ...;
//       using Column = ...;            // Position, CharacterSet, Collation, ArrayDefinition
//       using Domain = ...;            // the same, SegmentLength, the module's Subtype
//       using Trigger = ...;           // Position
//       using ExternalFunction = ...;  // ModuleName, EntryPoint, ReturnArgumentPosition, the arguments
//       using Table = ...;             // ExternalFile
//       using Parameter = ...;         // ParameterNumber, CharacterSet
//       static bool IsDialect1(IKLR_Schema* schema);  // a dialect-1 database
//       // The migrator's rules before the family's (SmIBFamilyMigratorRules)
//       static std::span<const TSmTypeRule> MigratorRules();
//       // The comparer's rules before the family's (an empty table: none)
//       static std::span<const TSmTypeRule> ComparerRules();
//       // From the other family of two: the datatype map and the defaults the target refuses
//       static std::span<const TSmTypeRule> SiblingRules();
//       static std::span<const TSmDefaultRule> SiblingDefaults();
//       // Int64 and Word32 become NUMERIC(18,0) whatever the target supports
//       static constexpr bool Int64AlwaysNumeric = ...;
//       // The TIMESTAMP emulation needs two triggers (one on insert, one on update)
//       static bool TwoTimestampTriggers(IKLR_Schema* target);
//   };
//
// The twins pass the same record twice; the InterBase-Firebird conversion passes two. Attributes
// of the module objects are carried only between schemas of the family: the same schema type, or
// with two records their pair (the migrator and the collector serve that pair alone; the
// comparer asks it). With two records the migrator converts only what the families differ in: the
// sibling rules of the target record, the sizes of NUMERIC(18,0) and money on a target that
// keeps 64-bit integers as NUMERIC, and the external functions' arguments, made anew by the
// target module with a passing both families declare alike.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBExceptions.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MyInterfaces.h"
#include "uSchemaCompare.h"
#include "uSchemaCompareObjects.h"
#include "uSchemaCompareScriptCollector.h"
#include "uSchemaMigration.h"
#include "uSmCommon.h"
#include "uSmIBFamilyShrink.h"

// The rules of the migrators' datatype map both targets share, read after the record's own
std::span<const TSmTypeRule> SmIBFamilyMigratorRules();
// The comparers' datatype map (both targets alike, no messages)
std::span<const TSmTypeRule> SmIBFamilyComparerRules();
// The family's defaults: Booleans as 1/0, the date functions of other servers as CURRENT_TIMESTAMP
std::span<const TSmDefaultRule> SmIBFamilyDefaultRules();
// The trigger body that sets the column to the current time
QString SmIBFamilyTimestampBody(const QString& delimitedColumn);
// The warning for a character set the target database lacks
QString SmIBFamilyCharsetMessage(const QString& characterSet, const QString& targetDefault);
// The name is one of the target schema's character sets
bool SmHasCharacterset(IKLR_Schema* schema, const QString& name);

// The sizes of a NUMERIC column after the family's clamping: precision at most 18 (a precision
// that is no number counts as 18), the scale at most the precision, the length the precision
void SmClampNumeric(QString& length, QString& precision, QString& scale);

// The index has the name of a foreign key of its table
bool SmIndexOfForeignKey(IKLR_Index* index);

// Dialect-aware equality of two decimal columns across families (nullopt: the rule does not speak)
std::optional<bool> SmIBFamilyDecimalsEqual(IKLR_Column* source, IKLR_Column* target, bool dialect1);

template <class S, class D>
constexpr bool SmCrossFamily = S::SchemaType != D::SchemaType;

template <class S, class D = S>
class TSmIBFamilyMigrator : public TDefaultSchemaMigrator {
public:
    TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool addMessages) override {
        QString message;
        const TKLR_Datatype mapped = SmCrossFamily<S, D>
                                         ? SmMapDatatype(D::SiblingRules(), {SourceSchema, TargetSchema}, datatype,
                                                         addMessages ? &message : nullptr)
                                         : SmMapDatatype({D::MigratorRules(), SmIBFamilyMigratorRules()}, {SourceSchema, TargetSchema},
                                                         datatype, addMessages ? &message : nullptr);
        if (!message.isEmpty()) AddMessage(index, mlWarning, message);
        (void)subtype;
        return mapped;
    }

    void ConvertDatatype(int index, TKLR_Datatype datatype, const QString& name, const QString& subtype,
                         const QString& length, const QString& precision, const QString& scale, TKLR_ObjectType objectType,
                         bool autoInc, TKLR_Datatype& newDatatype, QString& newSubtype, QString& newLength,
                         QString& newPrecision, QString& newScale) override {
        TDefaultSchemaMigrator::ConvertDatatype(index, datatype, name, subtype, length, precision, scale, objectType, autoInc,
                                                newDatatype, newSubtype, newLength, newPrecision, newScale);
        if constexpr (SmCrossFamily<S, D>) return;
        auto sizes = [&](const char* l, const char* p, const char* s) {
            newLength = QLatin1String(l);
            newPrecision = QLatin1String(p);
            newScale = QLatin1String(s);
        };
        const bool bigAsNumeric = (datatype == dtInt64 || datatype == dtWord32) && Int64AsNumeric();
        if (D::Int64AlwaysNumeric && bigAsNumeric) sizes("18", "18", "0");
        if (datatype == dtMoney) sizes("18", "18", "4");
        else if (datatype == dtSmallMoney) sizes("10", "10", "4");
        else if (!D::Int64AlwaysNumeric && bigAsNumeric) sizes("18", "18", "0");
        else if (datatype == dtSingleChar || datatype == dtNSingleChar) {
            newDatatype = dtChar;
            newLength = QStringLiteral("1");
        } else if (datatype == dtTinyText && SourceIsMySQL()) {
            newLength = QStringLiteral("255");
        } else if (TKLR_Datatypes{dtTinyBLOB, dtMediumBLOB, dtLongBLOB, dtImage}.Contains(datatype)) {
            newSubtype = QStringLiteral("0");
        } else if (TextBlobTypes.Contains(datatype)) {
            newSubtype = QStringLiteral("1");
        }
        if (newDatatype == dtDecimal || newDatatype == dtNumeric) SmClampNumeric(newLength, newPrecision, newScale);
    }

    QString MapDefault(int index, TKLR_Datatype datatype, const QString& defaultText) override {
        if constexpr (SmCrossFamily<S, D>) {
            const QString mapped = SmMapDefault(D::SiblingDefaults(), datatype, defaultText);
            if (mapped != defaultText)
                AddMessage(index, mlWarning, QStringLiteral("Default \"%1\" converted to '%2'.").arg(defaultText, mapped));
            return mapped;
        } else {
            // TRUE and FALSE stay where the column stays BOOLEAN
            if (datatype == dtBoolean &&
                SmMapDatatype({D::MigratorRules(), SmIBFamilyMigratorRules()}, {SourceSchema, TargetSchema}, datatype) == dtBoolean)
                return defaultText;
            return SmMapDefault(SmIBFamilyDefaultRules(), datatype, defaultText);
        }
    }

    void DoMigrateProcedureParameter(int index, IKLR_RoutineParameter* source, IKLR_RoutineParameter* target) override {
        TDefaultSchemaMigrator::DoMigrateProcedureParameter(index, source, target);
        if (source->GetDatatype() == dtTinyText && SourceIsMySQL()) target->SetLength(QStringLiteral("255"));
        if (!SameFamily()) return;
        auto* from = Supports<typename S::Parameter>(source);
        auto* to = Supports<typename D::Parameter>(target);
        if (!from || !to) return;
        to->SetParameterNumber(from->GetParameterNumber());
        to->SetCharacterSet(from->GetCharacterSet());
    }

    void DoMigrateExternalFunction(int index, IKLR_ExternalFunction* source, IKLR_ExternalFunction* target) override {
        TDefaultSchemaMigrator::DoMigrateExternalFunction(index, source, target);
        if (!SameFamily()) return;
        auto* from = Supports<typename S::ExternalFunction>(source);
        auto* to = Supports<typename D::ExternalFunction>(target);
        if (!from || !to) return;
        to->SetModuleName(from->GetModuleName());
        to->SetEntryPoint(from->GetEntryPoint());
        to->SetReturnArgumentPosition(from->GetReturnArgumentPosition());
        for (auto* argument : from->GetInputArgumentList()) to->AdoptArgument(ArgumentOf(to, argument, false));
        if (auto* result = from->GetReturnArgumentObject()) to->AdoptArgument(ArgumentOf(to, result, true));
    }

    void DoMigrateTable(int index, IKLR_Table* source, IKLR_Table* target) override {
        TDefaultSchemaMigrator::DoMigrateTable(index, source, target);
        if (!SameFamily()) return;
        auto* from = Supports<typename S::Table>(source);
        auto* to = Supports<typename D::Table>(target);
        if (from && to) to->SetExternalFile(from->GetExternalFile());
    }

    void DoMigrateDomain(int index, IKLR_Domain* source, IKLR_Domain* target) override {
        TDefaultSchemaMigrator::DoMigrateDomain(index, source, target);
        const TKLR_Datatype datatype = source->GetDatatype();
        // 1.
        if (datatype == dtImage) target->SetSubtype(QStringLiteral("0"));
        else if (datatype == dtText || datatype == dtNText) target->SetSubtype(QStringLiteral("1"));
        // 2. and 3.
        auto sizes = [&](const char* l, const char* p, const char* s) {
            target->SetLength(QLatin1String(l));
            target->SetPrecision(QLatin1String(p));
            target->SetScale(QLatin1String(s));
        };
        if (datatype == dtMoney) sizes("18", "18", "4");
        else if (datatype == dtSmallMoney) sizes("9", "9", "4");
        else if ((datatype == dtInt64 || datatype == dtWord32) && Int64AsNumeric()) sizes("18", "18", "0");
        // 4.
        if (!SameFamily()) return;
        auto* from = Supports<typename S::Domain>(source);
        auto* to = Supports<typename D::Domain>(target);
        if (!from || !to) return;
        CopyCharacterSet(index, from, to);
        to->SetArrayDefinition(from->GetArrayDefinition());
        to->SetSegmentLength(from->GetSegmentLength());
        to->SetSubtype(from->GetSubtype());
    }

    // A MySQL view's select names things in backquotes: they become the names the migration
    // gives the target's objects, written as the target writes them
    void DoMigrateView(int index, IKLR_View* source, IKLR_View* target) override {
        TDefaultSchemaMigrator::DoMigrateView(index, source, target);
        KStringList* lines = SourceIsMySQL() ? source->GetViewSource() : nullptr;
        if (!lines) return;
        KStringList converted;
        converted.SetText(FromMySQLNames(lines->Text()));
        target->SetViewSource(converted);
    }

    // A MySQL text's backquoted names as the names the migration gives the target's objects,
    // written as the target writes them
    QString FromMySQLNames(const QString& text) {
        return SmBackquotedToTarget(text, [this](const QString& name) {
            const QString made = NormalizeNameIfNeeded(-1, ChangeCaseNameIfNeeded(name), otUnknown, false);
            return TargetSchema ? TargetSchema->GetObjectDelimitedName(made, false) : made;
        });
    }

    // A MySQL check's condition names its columns in backquotes, as a view's select does
    void DoMigrateConstraint(int index, IKLR_Constraint* source, IKLR_Constraint* target) override {
        TDefaultSchemaMigrator::DoMigrateConstraint(index, source, target);
        auto* from = SourceIsMySQL() ? Supports<IKLR_CheckConstraint>(source) : nullptr;
        auto* to = Supports<IKLR_CheckConstraint>(target);
        if (!from || !to) return;
        to->SetCheckSource(FromMySQLNames(from->GetCheckSource()));
    }

    void DoMigrateTrigger(int index, IKLR_Trigger* source, IKLR_Trigger* target) override {
        TDefaultSchemaMigrator::DoMigrateTrigger(index, source, target);
        if (!SameFamily()) return;
        auto* from = Supports<typename S::Trigger>(source);
        auto* to = Supports<typename D::Trigger>(target);
        if (from && to) to->SetPosition(from->GetPosition());
        target->SetActive(source->GetActive());
    }

    void MigrateColumn(int index, IKLR_Column* source, IKLR_Column* target) override {
        TDefaultSchemaMigrator::MigrateColumn(index, source, target);
        if constexpr (SmCrossFamily<S, D>) {
            // The target keeps 64-bit integers and money as NUMERIC of these sizes
            auto sizes = [&](const char* l, const char* p, const char* s) {
                target->SetLength(QLatin1String(l));
                target->SetPrecision(QLatin1String(p));
                target->SetScale(QLatin1String(s));
            };
            const TKLR_Datatype datatype = source->GetDatatype();
            if (D::Int64AlwaysNumeric && datatype == dtInt64) sizes("18", "18", "0");
            else if (D::Int64AlwaysNumeric && datatype == dtMoney) sizes("18", "18", "4");
            else if (D::Int64AlwaysNumeric && datatype == dtSmallMoney) sizes("9", "9", "4");
        }
        if (SourceIsMySQL()) WidenUnsigned(index, source, target);
        // 1.
        if (SourceIsMySQL() && source->GetDatatype() == dtTimeStamp)
            SmAddTimestampTriggers(*this, index, target, D::TwoTimestampTriggers(TargetSchema), SmIBFamilyTimestampBody);
        // 2.
        if (!SameFamily()) return;
        auto* from = Supports<typename S::Column>(source);
        auto* to = Supports<typename D::Column>(target);
        if (!from || !to) return;
        CopyCharacterSet(index, from, to);
        to->SetArrayDefinition(from->GetArrayDefinition());
    }

    void MigrateEnumColumn(int index, IKLR_Column* source, IKLR_Column* target, IKLR_CheckConstraint* check) override {
        TDefaultSchemaMigrator::MigrateEnumColumn(index, source, target, check);
        check->SetCheckSource(SmEnumCheckSource(target->GetDelimitedName(), *source->GetEnumValues(), !target->GetNotNULL()));
    }

    void MigrateIndex(int index, IKLR_Index* source) override {
        // MariaDB and MySQL make an index for each foreign key, named as the key; the target makes
        // its own under that name, so a copy of it would fail as a duplicate
        if (SourceIsMySQL() && SmIndexOfForeignKey(source)) return;
        const int before = ResultList ? ResultList->Count() : 0;
        TDefaultSchemaMigrator::MigrateIndex(index, source);
        // The base appends the index it made; nothing when it dropped the source index
        if (!SameFamily() || !ResultList || ResultList->Count() == before) return;
        if (auto* made = Supports<IKLR_Index>(ResultList->Get(ResultList->Count() - 1)))
            made->SetSortOrder(source->GetSortOrder());
    }

protected:
    bool SameFamily() {
        if constexpr (SmCrossFamily<S, D>) return true;
        else return SchemaTypesEqual();
    }
    // The argument of `to` for an argument of the source function: a copy within one module,
    // else one the target module makes with the source's name, position, type, length, scale,
    // character set and length text. Its passing is the one both families declare alike: the
    // return argument by value, unless the source returns by reference (with FREE_IT or not);
    // input arguments by reference, since neither server takes BY VALUE for an input argument
    template <class To, class From>
    auto ArgumentOf(To* to, From* from, bool isReturn) {
        if constexpr (!SmCrossFamily<S, D>) {
            (void)isReturn;
            return to->CopyArgument(from);
        } else {
            const int code = from->GetMechanismCode();
            auto made = to->NewArgument(!isReturn ? 1 : (code == 1 || code == -1) ? code : 0);
            made->SetArgumentName(from->GetArgumentName());
            made->SetArgumentPosition(from->GetArgumentPosition());
            made->SetArgumentDatatype(from->GetArgumentDatatype());
            made->SetLength(from->GetLength());
            made->SetScale(from->GetScale());
            made->SetArgumentCharacterSetID(from->GetArgumentCharacterSetID());
            made->SetLengthText(from->GetLengthText());
            return made;
        }
    }
    bool SourceIsMySQL() { return SourceSchema && SourceSchema->GetSchemaType() == stMySQL; }
    // An unsigned MySQL integer holds values its signed type does not: it is converted as the
    // unsigned type of its size (UNSIGNED INT as Word32, so BIGINT or NUMERIC(18,0))
    void WidenUnsigned(int index, IKLR_Column* source, IKLR_Column* target) {
        auto* my = Supports<IKLR_MyColumn>(source);
        if (!my || !my->GetUnsigned()) return;
        const TKLR_Datatype from = source->GetDatatype();
        const TKLR_Datatype word = from == dtInt8 ? dtWord8 : from == dtInt16 ? dtWord16 : from == dtInt32 ? dtWord32 : from;
        if (word == from || MapDatatype(-1, word, source->GetSubtype(), false) == target->GetDatatype()) return;
        TKLR_Datatype datatype = dtUnknown;
        QString subtype, length, precision, scale;
        ConvertDatatype(index, word, source->GetName(), source->GetSubtype(), source->GetLength(), source->GetPrecision(),
                        source->GetScale(), otColumn, source->GetAutoInc(), datatype, subtype, length, precision, scale);
        target->SetDatatype(datatype);
        target->SetLength(length);
        target->SetPrecision(precision);
        target->SetScale(scale);
    }
    bool Int64AsNumeric() {
        if (D::Int64AlwaysNumeric) return true;
        IKLR_SchemaOptions* options = TargetSchema ? TargetSchema->GetSchemaOptions() : nullptr;
        return !(options && options->SupportsDatatype(dtInt64));
    }
    // A character set the target lacks: the warning, and neither character set nor collation
    template <class From, class To>
    void CopyCharacterSet(int index, From* from, To* to) {
        const QString characterSet = from->GetCharacterSet();
        if (!characterSet.isEmpty() && !SmHasCharacterset(TargetSchema, characterSet)) {
            AddMessage(index, mlWarning, SmIBFamilyCharsetMessage(characterSet, TargetSchema->GetDefaultCharacterset()));
            return;
        }
        to->SetCharacterSet(characterSet);
        to->SetCollation(from->GetCollation());
    }
};

template <class S, class D = S>
class TSmIBFamilyCollector : public TSchemaCompareScriptCollector {
public:
    using TSchemaCompareScriptCollector::TSchemaCompareScriptCollector;

    // The definitions of a script run in one transaction take effect at its commit
    QString ClosingStatement() override { return QStringLiteral("COMMIT WORK;"); }

    void DoSetColumnAttributes(TCompareObjectState* state, IKLR_Column* source, IKLR_Column* dest) override {
        // the server shortens no character column in place: the copy keeps its size, and the
        // column is made again after the table's change (AfterTableChange)
        const bool shrinks = SmShrinksCharacterColumn(source, dest);
        const TKLR_Datatype keptType = dest->GetDatatype();
        const QString keptLength = dest->GetLength();
        TSchemaCompareScriptCollector::DoSetColumnAttributes(state, source, dest);
        auto* from = Supports<typename S::Column>(source);
        auto* to = Supports<typename D::Column>(dest);
        if (SameFamily() && from && to) {
            Guarded(state, QStringLiteral("position"), QString(), [&] { to->SetPosition(from->GetPosition()); });
            CopyCharacterSet(state, from, to);
        }
        if (!shrinks) return;
        TSmShrink shrink;
        shrink.Column = dest->GetName();
        shrink.Length = source->GetLength().trimmed().toInt();
        shrink.NotNull = source->GetNotNULL();
        shrink.Position = from ? from->GetPosition() : -1;
        shrink.Type = SmShrinkType(source, from && SameFamily() ? from->GetCharacterSet() : QString(),
                                   from && SameFamily() ? from->GetCollation() : QString());
        Guarded(state, QStringLiteral("datatype"), shrink.Column, [&] { dest->SetDatatype(keptType); });
        Guarded(state, QStringLiteral("length"), shrink.Column, [&] { dest->SetLength(keptLength); });
        m_shrinks.push_back(shrink);
    }

    void AfterTableChange(TCompareObjectState* state, IKLR_Table* source, IKLR_Table* dest) override {
        TSchemaCompareScriptCollector::AfterTableChange(state, source, dest);
        std::vector<TSmShrink> shrinks;
        shrinks.swap(m_shrinks);
        if (!dest || !TargetScript) return;
        for (const TSmShrink& shrink : shrinks)
            SmAddShrinkStatements(DestSchema.get(), dest, shrink, D::SchemaType == stFirebird, *TargetScript);
    }

private:
    // The character columns of the table being changed that are made again at a smaller size
    std::vector<TSmShrink> m_shrinks;

public:

    void DoSetDomainAttributes(TCompareObjectState* state, IKLR_Domain* source, IKLR_Domain* dest) override {
        TSchemaCompareScriptCollector::DoSetDomainAttributes(state, source, dest);
        if (!SameFamily()) return;
        auto* from = Supports<typename S::Domain>(source);
        auto* to = Supports<typename D::Domain>(dest);
        if (from && to) CopyCharacterSet(state, from, to);
    }

    void DoSetTriggerAttributes(TCompareObjectState* state, IKLR_Trigger* source, IKLR_Trigger* dest) override {
        TSchemaCompareScriptCollector::DoSetTriggerAttributes(state, source, dest);
        if (!SameFamily()) return;
        auto* from = Supports<typename S::Trigger>(source);
        auto* to = Supports<typename D::Trigger>(dest);
        if (from && to) Guarded(state, QStringLiteral("position"), QString(), [&] { to->SetPosition(from->GetPosition()); });
    }

protected:
    bool SameFamily() {
        if constexpr (SmCrossFamily<S, D>) return true;
        else return SchemaTypesEqual();
    }
    template <class From, class To>
    void CopyCharacterSet(TCompareObjectState* state, From* from, To* to) {
        Guarded(state, QStringLiteral("characterset"), QString(), [&] { to->SetCharacterSet(from->GetCharacterSet()); });
        Guarded(state, QStringLiteral("collation"), QString(), [&] { to->SetCollation(from->GetCollation()); });
        Guarded(state, QStringLiteral("array definition"), QString(),
                [&] { to->SetArrayDefinition(from->GetArrayDefinition()); });
    }
};

template <class S, class D = S>
class TSmIBFamilyComparer : public TCustomSchemaComparer {
public:
    TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool report) override {
        if constexpr (SmCrossFamily<S, D>) {
            return TCustomSchemaComparer::MapDatatype(index, datatype, subtype, report);
        } else {
            const TSmPair pair{SourceSchema.get(), DestSchema.get()};
            return SmMapDatatype({D::ComparerRules(), SmIBFamilyComparerRules()}, pair, datatype);
        }
    }

    bool ColumnsDatatypesAreEqual(IKLR_Column* source, IKLR_Column* dest) override {
        const bool inherited = TCustomSchemaComparer::ColumnsDatatypesAreEqual(source, dest);
        if (SmCrossFamily<S, D> || SameFamily()) return inherited;
        const bool dialect1 = D::IsDialect1(DestSchema.get());
        for (auto rule : {SmIBFamilyDecimalsEqual(source, dest, dialect1), SmScaleZeroAgainstInteger(source, dest),
                          SmSingleCharAgainstChar(source, dest), SmMoneyAgainstNumeric(source, dest)})
            if (rule) return *rule;
        return inherited;
    }

    bool DoCompareColumn(int parentIndex, int index, IKLR_Column* source, IKLR_Column* dest, TCompareOptions options) override {
        bool equal = TCustomSchemaComparer::DoCompareColumn(parentIndex, index, source, dest, options);
        if (!SameFamily()) return equal;
        auto* from = Supports<typename S::Column>(source);
        auto* to = Supports<typename D::Column>(dest);
        if (!from || !to) return equal;
        auto check = [&](bool same, const char* message) {
            if (same) return;
            equal = false;
            AddSubMessage(parentIndex, index, QLatin1String(message), &TCustomSchemaComparer::AddColumnMessage);
        };
        check(from->GetPosition() == to->GetPosition(), "Position is different.");
        CompareCharacterSet(from, to, [&](bool same, const char* message) { check(same, message); });
        return equal;
    }

    bool DoCompareDomain(int index, IKLR_Domain* source, IKLR_Domain* dest, TCompareOptions options) override {
        bool equal = TCustomSchemaComparer::DoCompareDomain(index, source, dest, options);
        if (!SameFamily()) return equal;
        auto* from = Supports<typename S::Domain>(source);
        auto* to = Supports<typename D::Domain>(dest);
        if (!from || !to) return equal;
        CompareCharacterSet(from, to, [&](bool same, const char* message) {
            if (same) return;
            equal = false;
            AddMessage(index, QLatin1String(message), mlMessage);
        });
        return equal;
    }

    bool DoCompareTrigger(int parentIndex, int index, IKLR_Trigger* source, IKLR_Trigger* dest,
                          TCompareOptions options) override {
        bool equal = TCustomSchemaComparer::DoCompareTrigger(parentIndex, index, source, dest, options);
        if (!SameFamily()) return equal;
        auto* from = Supports<typename S::Trigger>(source);
        auto* to = Supports<typename D::Trigger>(dest);
        if (!from || !to || from->GetPosition() == to->GetPosition()) return equal;
        AddSubMessage(parentIndex, index, QStringLiteral("Position is different."), &TCustomSchemaComparer::AddTriggerMessage);
        return false;
    }

    // The pair the comparer is for: the two records' schema types (with one record, equal types)
    bool PairHolds() {
        if constexpr (SmCrossFamily<S, D>)
            return SourceSchema && DestSchema && SourceSchema->GetSchemaType() == S::SchemaType &&
                   DestSchema->GetSchemaType() == D::SchemaType;
        else return SchemaTypesEqual();
    }

protected:
    bool SameFamily() { return PairHolds(); }
    // A column or trigger compared on its own reports to its state, one of a table to the table's
    // sub-state
    void AddSubMessage(int parentIndex, int index, const QString& message,
                       void (TCustomSchemaComparer::*add)(int, int, const QString&, TMessageLevel)) {
        if (parentIndex < 0) AddMessage(index, message, mlMessage);
        else (this->*add)(parentIndex, index, message, mlMessage);
    }
    template <class From, class To, class Check>
    static void CompareCharacterSet(From* from, To* to, Check check) {
        check(from->GetCharacterSet() == to->GetCharacterSet(), "Characterset is different.");
        check(from->GetCollation() == to->GetCollation(), "Collation is different.");
        check(from->GetArrayDefinition() == to->GetArrayDefinition(), "Array definition is different.");
    }
};
