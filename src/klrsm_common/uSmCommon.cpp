/*
 * Supplies the shared parts of migrating and comparing schemas of different database types. Rule
 * tables drive the datatype and default mapping: the rules are tried in order, TSmPair::Holds
 * decides whether a rule suits the source and target at hand, and the first match wins. Other
 * helpers build triggers and checks for the target or rewrite backquoted names. The column
 * comparers answer nullopt where their rule does not apply, which is different from a false that
 * says the columns differ. The register functions enter whole tables of classes into the two
 * factories or clear them.
 */
#include "uSmCommon.h"

#include <algorithm>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uObjectTemplates.h"

bool TSmPair::Holds(TSmCondition condition) const {
    // A missing target or missing options counts as not supported. The negative conditions then
    // hold: smTargetNoInt64 is true and smTargetInt64 is false.
    auto supports = [this](TKLR_Datatype datatype) {
        IKLR_SchemaOptions* options = Target ? Target->GetSchemaOptions() : nullptr;
        return options && options->SupportsDatatype(datatype);
    };
    switch (condition) {
    case smAlways: return true;
    case smSourceMySQL: return Source && Source->GetSchemaType() == stMySQL;
    case smTargetInt64: return supports(dtInt64);
    case smTargetNoInt64: return !supports(dtInt64);
    case smTargetBoolean: return supports(dtBoolean);
    case smTargetNoBoolean: return !supports(dtBoolean);
    case smTargetNChar: return supports(dtNChar);
    case smTargetNoNChar: return !supports(dtNChar);
    case smTargetNoNVarChar: return !supports(dtNVarChar);
    case smSourceTextBlob: {
        // Only the InterBase family has this kind of subtype, given either as a number or as a
        // word, so " 1 " and "text" both match.
        const bool family = Source && (Source->GetSchemaType() == stInterBase || Source->GetSchemaType() == stFirebird);
        const QString subtype = Subtype.trimmed();
        return family &&
               (subtype == QLatin1String("1") || subtype.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0);
    }
    }
    return false;
}

TKLR_Datatype SmMapDatatype(std::span<const TSmTypeRule> rules, const TSmPair& pair, TKLR_Datatype datatype,
                            QString* message) {
    return SmMapDatatype({rules}, pair, datatype, message);
}

TKLR_Datatype SmMapDatatype(std::initializer_list<std::span<const TSmTypeRule>> tables, const TSmPair& pair,
                            TKLR_Datatype datatype, QString* message) {
    // Cleared up front, so the message stays empty when no rule matches or the matching rule has
    // none, and no text from an earlier call remains.
    if (message) message->clear();
    for (std::span<const TSmTypeRule> rules : tables)
        for (const TSmTypeRule& rule : rules) {
            // The first rule that passes both tests ends the search across all tables. Narrow
            // rules must therefore stand before general ones, and a table meant to override
            // another must be passed first.
            if (!rule.Sources.Contains(datatype) || !pair.Holds(rule.Condition)) continue;
            if (message && rule.Message)
                *message = QString::fromLatin1(rule.Message).arg(KLR_DatatypeToString(datatype, pair.Source, 0));
            return rule.Target;
        }
    // No rule matched, so the datatype is carried over as it is.
    return datatype;
}

QString SmMapDefault(std::span<const TSmDefaultRule> rules, TKLR_Datatype datatype, const QString& defaultText) {
    // The text is trimmed and upper-cased before the lookup, so the entries in Matches must be
    // upper case: " now() " finds NOW(). A rule with no types applies to every datatype, and
    // without a match the original text comes back untouched.
    const QString key = defaultText.trimmed().toUpper();
    for (const TSmDefaultRule& rule : rules)
        if ((rule.Types.IsEmpty() || rule.Types.Contains(datatype)) && rule.Matches.contains(key)) return rule.Result;
    return defaultText;
}

void SmAddTimestampTriggers(TDefaultSchemaMigrator& migrator, int index, IKLR_Column* target, bool twoTriggers,
                            const std::function<QString(const QString& delimitedColumn)>& body) {
    IKLR_Schema* schema = migrator.TargetSchema;
    const QString relationName = target->GetRelation() ? target->GetRelation()->GetName() : QString();
    // 1. and 2.: one less than the limit, so that the insert and update triggers' letter fits
    QString name = GetNewTrigger(schema, relationName) + QStringLiteral("TS");
    const int limit = schema->GetSchemaOptions()->GetMaxIdentifierLength(otTrigger);
    if (limit > 0 && name.size() > limit - 1) name.truncate(std::max(0, limit - 1));
    // 3.
    const QString source = body(target->GetDelimitedName());
    // 4.
    auto make = [&](const QString& triggerName, TKLR_TriggerFireOperations operations) {
        auto* trigger = Supports<IKLR_Trigger>(migrator.CreateSchemaObject(otTrigger, QString()));
        // Checked before the first use, since a null trigger would be dereferenced by the calls
        // below.
        KLR_ASSERT(trigger != nullptr, "Modules\\uSmCommon", "The target factory made no trigger");
        trigger->SetFireTiming({tftBefore});
        trigger->SetRelation(target->GetRelation());
        trigger->SetRelationName(relationName);
        trigger->SetFireOperations(operations);
        trigger->SetName(triggerName);
        trigger->SetSource(source);
        migrator.AddToResultList(index, trigger);
    };
    if (twoTriggers) {
        // Two triggers share one body and differ only in the last letter and the operation they
        // fire on.
        make(name + QLatin1Char('I'), {tfoInsert});
        make(name + QLatin1Char('U'), {tfoUpdate});
    } else {
        make(name, {tfoInsert, tfoUpdate});
    }
}

// Goes through the text once and copies string literals, double-quoted stretches and comments
// unchanged, so a backquote inside them is not mistaken for the start of a name. Only names
// between backquotes are handed to the callback, which returns them in the target's form.
QString SmBackquotedToTarget(const QString& text, const std::function<QString(const QString& name)>& delimited) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Copies up to and with the end of a quoted stretch that began at `i` with `quote`
    auto copyQuoted = [&](QChar quote) {
        // The opening quote is copied before the loop, which would otherwise take it for the
        // closing one.
        out += text[i++];
        while (i < n) {
            const QChar c = text[i];
            out += c;
            ++i;
            // The character after a backslash is copied unseen, so the quote in 'it\'s' does not
            // end the literal.
            if (c == QLatin1Char('\\') && i < n) {
                out += text[i++];
            } else if (c == quote) {
                // A doubled quote is part of the literal, as in 'a''b'; a single one ends it. An
                // unclosed literal runs to the end of the text.
                if (i < n && text[i] == quote) out += text[i++];
                else return;
            }
        }
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            copyQuoted(c);
        } else if (c == QLatin1Char('`')) {
            QString name;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('`')) {
                    // A doubled backquote stands for one backquote in the name, so `a``b` reaches
                    // the callback as a`b.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('`')) {
                        name += QLatin1Char('`');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                name += text[i++];
            }
            // an unclosed name is left as the server would see it
            out += closed ? delimited(name) : QLatin1Char('`') + name;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += text.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('#') || (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-') &&
                                               (i + 2 == n || text[i + 2].isSpace()))) {
            // In MySQL two dashes begin a comment only before white space or at the end, so 5--3
            // stays arithmetic. The line feed is not part of the stretch and is copied on the next
            // turn.
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += text.mid(i, stop - i);
            i = stop;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString SmEnumCheckSource(const QString& delimitedColumn, const KStringList& values, bool nullable) {
    QStringList quoted;
    for (const QString& v : values) {
        // Works on a copy, as the quotes are doubled for SQL: the values S and it's for column C
        // give C IN ('S', 'it''s').
        QString literal = v;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        quoted << QLatin1Char('\'') + literal + QLatin1Char('\'');
    }
    const QString in = delimitedColumn + QStringLiteral(" IN ") + QLatin1Char('(') + quoted.join(QStringLiteral(", ")) +
                       QLatin1Char(')');
    if (!nullable) return in;
    return QStringLiteral("  ") + in + QStringLiteral("\r\nOR\r\n  ") + delimitedColumn + QStringLiteral(" IS NULL");
}

int SmInteger(const QString& text, int fallback) {
    bool ok = false;
    // " 10 " gives 10, while empty text, "10.5" or a number too large for an int gives the
    // fallback.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

namespace {
bool IsDecimal(TKLR_Datatype datatype) { return datatype == dtDecimal || datatype == dtNumeric; }
}  // namespace

std::optional<bool> SmScaleZeroAgainstInteger(IKLR_Column* source, IKLR_Column* target) {
    // The rule covers a decimal source without decimal places against a target that is not
    // decimal; everything else is left to the caller.
    if (!IsDecimal(source->GetDatatype()) || SmInteger(source->GetScale()) != 0 || IsDecimal(target->GetDatatype()))
        return std::nullopt;
    const TKLR_Datatype to = target->GetDatatype();
    // DECIMAL(10,0) matches dtInt32 but not dtInt16. A precision not listed, such as 7, is
    // answered with false and not with nullopt.
    switch (SmInteger(source->GetPrecision())) {
    case 10: return to == dtInt24 || to == dtInt32 || to == dtWord32;
    case 5: return to == dtInt16 || to == dtWord16;
    case 3: return to == dtInt8 || to == dtWord8;
    default: return false;
    }
}

std::optional<bool> SmSingleCharAgainstChar(IKLR_Column* source, IKLR_Column* target) {
    const TKLR_Datatype from = source->GetDatatype();
    if ((from != dtSingleChar && from != dtNSingleChar) || target->GetDatatype() != dtChar) return std::nullopt;
    // Lengths are kept as text and compared as such, so only exactly "1" matches.
    return target->GetLength() == QStringLiteral("1");
}

std::optional<bool> SmMoneyAgainstNumeric(IKLR_Column* source, IKLR_Column* target) {
    // dtMoney wants exactly precision 18 and scale 4. For dtSmallMoney a larger precision is
    // accepted too: 12 with scale 4 matches, 9 does not.
    if (source->GetDatatype() == dtMoney)
        return target->GetPrecision() == QStringLiteral("18") && target->GetScale() == QStringLiteral("4");
    if (source->GetDatatype() == dtSmallMoney)
        return SmInteger(target->GetPrecision()) >= 10 && target->GetScale() == QStringLiteral("4");
    return std::nullopt;
}

void SmRegister(std::span<const TSmRegistration> table, bool on) {
    for (const TSmRegistration& r : table) {
        // Turning off registers null for the same sources and target, so the table passed must be
        // the one used for turning on.
        SchemaMigratorFactory().RegisterSchemaMigrator(r.Sources, r.Target, on ? r.Migrator : nullptr);
        SchemaCompareFactory().RegisterFactories(r.Sources, r.Target, on ? r.Comparer : nullptr,
                                                 on ? r.Collector : nullptr);
    }
}

// Unlike SmRegister, which passes the set of sources on as a whole, this makes one registration
// for each source type in it. A row with two sources and one target thus gives two entries in each
// factory.
void SmRegisterPairs(std::span<const TSmRegistration> table, bool on) {
    for (const TSmRegistration& r : table)
        for (int t = 0; t < KLR_SCHEMA_TYPE_COUNT; ++t) {
            const auto source = TKLR_SchemaType(t);
            if (!r.Sources.Contains(source)) continue;
            SchemaMigratorFactory().RegisterSchemaMigrator(source, r.Target, on ? r.Migrator : nullptr);
            SchemaCompareFactory().RegisterFactories(source, r.Target, on ? r.Comparer : nullptr, on ? r.Collector : nullptr);
        }
}
