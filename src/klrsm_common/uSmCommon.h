// What the schema migration plug-ins share. Each target plug-in is a set of tables read by thin
// classes over klrm_sm's bases:
// - datatype rules (TSmTypeRule), first match wins: the migrator reads them with its warnings,
//   the comparer without;
// - default rules (TSmDefaultRule): a source default of a datatype, compared upper-cased, and its
//   text in the target;
// - the auto-update trigger(s) of a MySQL TIMESTAMP column;
// - the datatype equalities the comparers of several targets share;
// - one registration table per plug-in, walked by its initialisation (the classes) and its
//   finalisation (nil for the same pairs).
#pragma once

#include <functional>
#include <optional>
#include <span>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DBTypes.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaMigration.h"
#include "uSchemaMigratorFactory.h"

// What a datatype rule may ask of the pair
enum TSmCondition : uint8_t {
    smAlways,
    smSourceMySQL,       // the source schema is MySQL
    smTargetInt64,       // the target supports dtInt64
    smTargetNoInt64,     // the target does not support dtInt64
    smTargetBoolean,     // the target supports dtBoolean
    smTargetNoBoolean,   // the target does not support dtBoolean
    smTargetNChar,       // the target supports dtNChar
    smTargetNoNChar,     // the target does not support dtNChar
    smTargetNoNVarChar,  // the target does not support dtNVarChar
    smSourceTextBlob,    // an InterBase or Firebird source and the text subtype ("1" or TEXT)
};

struct TSmTypeRule {
    TKLR_Datatypes Sources;
    TSmCondition Condition;
    TKLR_Datatype Target;
    // The warning, "%1" the source type's display name; nullptr: none
    const char* Message;
};

// The pair a rule table is read for
struct TSmPair {
    IKLR_Schema* Source = nullptr;
    IKLR_Schema* Target = nullptr;
    // The source object's subtype text
    QString Subtype = {};
    bool Holds(TSmCondition condition) const;
};

// The target datatype of the first rule that matches (the datatype unchanged when none does);
// `message` gets the rule's warning filled with the source type's display name, or stays empty
TKLR_Datatype SmMapDatatype(std::span<const TSmTypeRule> rules, const TSmPair& pair, TKLR_Datatype datatype,
                            QString* message = nullptr);
// The same over tables read in turn: the first rule that matches in any of them
TKLR_Datatype SmMapDatatype(std::initializer_list<std::span<const TSmTypeRule>> tables, const TSmPair& pair,
                            TKLR_Datatype datatype, QString* message = nullptr);

struct TSmDefaultRule {
    // The datatypes the rule is for; none: every datatype
    TKLR_Datatypes Types;
    // Upper-case texts the source default is compared with (upper-cased, trimmed)
    QStringList Matches;
    QString Result;
};

// The target default of the first rule whose types hold the datatype and whose texts hold the
// default; the default unchanged when none does
QString SmMapDefault(std::span<const TSmDefaultRule> rules, TKLR_Datatype datatype, const QString& defaultText);

// The auto-update trigger(s) of a MySQL TIMESTAMP column migrated to `target`: the name of a new
// trigger of the column's relation with "TS", cut to one less than the target's longest trigger
// name; one trigger BEFORE INSERT OR UPDATE, or with `twoTriggers` one for insert (name + "I")
// and one for update (name + "U"). `body` gives the source from the column's delimited name.
// Each trigger is made by the target factory and goes to the migrator's results.
void SmAddTimestampTriggers(TDefaultSchemaMigrator& migrator, int index, IKLR_Column* target, bool twoTriggers,
                            const std::function<QString(const QString& delimitedColumn)>& body);

// The check source of an enumeration column: column IN ('a', 'b'), with "OR column IS NULL" on
// lines of their own for a nullable column
QString SmEnumCheckSource(const QString& delimitedColumn, const KStringList& values, bool nullable);

// A MySQL statement's text (a view's select) with each backquoted name (`a``b` is a`b) replaced by
// `delimited` of the name: the target's way to write it. String literals ('...' and "...", with
// their doubled quotes and backslash escapes) and comments (/* */, -- and # to the line's end)
// are copied as they are.
QString SmBackquotedToTarget(const QString& text, const std::function<QString(const QString& name)>& delimited);

// A decimal text as an integer; `fallback` when it is none
int SmInteger(const QString& text, int fallback = 0);

// The datatype equalities of the comparers: a scale-0 NUMERIC against an integer type of its
// precision (10: Int24, Int32, Word32; 5: Int16, Word16; 3: Int8, Word8), a single character
// against CHAR(1), and MONEY against precision 18 and scale 4 / SMALLMONEY against precision 10
// or more and scale 4. nullopt when the rule does not speak for the pair of columns.
std::optional<bool> SmScaleZeroAgainstInteger(IKLR_Column* source, IKLR_Column* target);
std::optional<bool> SmSingleCharAgainstChar(IKLR_Column* source, IKLR_Column* target);
std::optional<bool> SmMoneyAgainstNumeric(IKLR_Column* source, IKLR_Column* target);

// One registration of a plug-in: its classes for the sources towards the target
struct TSmRegistration {
    TKLR_SchemaTypes Sources;
    TKLR_SchemaType Target;
    TSchemaMigratorClass Migrator;
    TSchemaComparerClass Comparer;
    TScriptCollectorClass Collector;
};

// Registers every entry of the table (on) or nil for the same pairs (off), by the overloads that
// take a set of sources
void SmRegister(std::span<const TSmRegistration> table, bool on);
// The same by the single-pair overloads, for each source of an entry
void SmRegisterPairs(std::span<const TSmRegistration> table, bool on);
