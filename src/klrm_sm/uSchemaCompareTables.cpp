// The base rules for tables and views: the table's own attributes, then its columns and, by
// option, its triggers, indices and constraints, each part with a sub-state of its own. Parts are
// paired by name within the two tables (constraints the servers named themselves by what they
// constrain); destination-only parts are appended after the source's.
#include <set>

#include "uSchemaCompare.h"
#include "uSchemaMigration.h"

namespace {

// Compares a source and a destination table, or two views, and leaves the result as messages on
// the pair's state and as one sub-state per part. One routine pairs each list of parts, steered by
// a rule whose callbacks say what to leave out, how to pair and when two parts are equal. Source
// parts keep their own index as the slot of their sub-state, and the equality callbacks hand that
// index on to the part comparison. The number of differences comes back to the caller, which turns
// it into a summary message and marks the whole pair as unequal.
struct TPartRule {
    bool IgnoreCase = false;
    const char* NotInDest = nullptr;    // message on a missing part's sub-state (nil: none)
    const char* NotInSource = nullptr;  // message on an extra part's sub-state (nil: none)
    std::function<bool(IKLR_BaseInterface*)> Skip;  // parts left out (a source part's slot stays empty)
    // The destination part paired with a source part, given those paired so far (nil: by name)
    std::function<IKLR_BaseInterface*(IKLR_BaseInterface*, TKLR_InterfaceList*, const std::set<IKLR_BaseInterface*>&)> Match;
    // Called with the source index for pairs only, and without a null test, so a rule must set it
    // wherever two parts can meet.
    std::function<bool(int, IKLR_BaseInterface*, IKLR_BaseInterface*)> Equal;
};

// Pairs the parts and answers the number of different, missing and extra ones
int CompareParts(TCompareSubStates& array, TKLR_InterfaceList* source, TKLR_InterfaceList* dest, const TPartRule& rule) {
    // With source parts A, B, C and destination parts B, C, D, where B was changed, slots 0 to 2
    // become source-only, different and equal, D is appended as destination-only, and the answer
    // is 3.
    int differences = 0;
    std::set<IKLR_BaseInterface*> paired;
    const int sourceCount = source ? source->Count() : 0;
    for (int i = 0; i < sourceCount; ++i) {
        IKLR_BaseInterface* part = source->Get(i);
        TCompareObjectState* sub = array.Get(i);
        // Cleared before the skip test, so that the slot of a skipped part holds no pair, not even
        // one from an earlier compare.
        sub->SourceObject = nullptr;
        sub->DestObject = nullptr;
        if (rule.Skip && rule.Skip(part)) continue;
        // Without a destination list nothing can match and the source parts that are not skipped
        // all count as missing.
        IKLR_BaseInterface* match = !dest        ? nullptr
                                    : rule.Match ? rule.Match(part, dest, paired)
                                                 : dest->ByName(part->GetName(), QString(), rule.IgnoreCase);
        if (match) paired.insert(match);
        sub->SourceObject = part;
        sub->DestObject = match;
        if (match) {
            const bool equal = rule.Equal(i, part, match);
            sub->SetCompareState(equal ? csExistsInBothButEqual : csExistsInBothButDifferent);
            if (!equal) ++differences;
        } else {
            if (rule.NotInDest) sub->Messages.Add(mlMessage, QLatin1String(rule.NotInDest));
            sub->SetCompareState(csExistsInSourceOnly);
            ++differences;
        }
    }
    for (int i = 0; dest && i < dest->Count(); ++i) {
        IKLR_BaseInterface* part = dest->Get(i);
        // The skip rule is asked for destination parts too; otherwise a part left out on the
        // source side would show up here as an extra one.
        if (paired.count(part) || (rule.Skip && rule.Skip(part))) continue;
        // Under pairing by name, a part whose name the source has is no extra, even if the lookup
        // paired another entry. A rule with its own matching must not stop here: INTEG_5 may exist
        // on both sides and constrain different columns, and then the destination's one is a real
        // extra.
        if (!rule.Match && source && source->ByName(part->GetName(), QString(), rule.IgnoreCase)) continue;
        auto* sub = new TCompareObjectState;
        array.Append(sub);
        sub->DestObject = part;
        sub->SetCompareState(csExistsInDestOnly);
        if (rule.NotInSource) sub->Messages.Add(mlMessage, QLatin1String(rule.NotInSource));
        ++differences;
    }
    return differences;
}

int PrimaryKeySize(IKLR_PrimaryKeyConstraint* pk) {
    KStringList* names = pk ? pk->GetColumnNames() : nullptr;
    return names ? names->Count() : 0;
}

// Needs a key, unlike the size function, so callers test for one first. The names come in key
// order, which makes a reordered key compare as different.
QString PrimaryKeyColumns(IKLR_PrimaryKeyConstraint* pk) {
    KStringList* names = pk->GetColumnNames();
    return names ? names->Text() : QString();
}

QString UpperText(KStringList* lines) { return lines ? lines->Text().toUpper() : QString(); }

// What a constraint constrains: its kind, columns, referred table and columns, condition
QString ConstraintContent(IKLR_Constraint* c) {
    // The kind leads the text, so constraints of two kinds cannot match even when their columns
    // are the same.
    QStringList parts{QString::number(int(c->GetConstraintType()))};
    if (auto* unique = Supports<IKLR_UniqueConstraint>(c)) parts << UpperText(unique->GetColumnNames());
    if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(c))
        parts << UpperText(fk->GetReferringColumnNames()) << fk->GetRefRelationName().toUpper()
              << UpperText(fk->GetReferredColumnNames());
    if (auto* check = Supports<IKLR_CheckConstraint>(c)) parts << TCustomSchemaComparer::TrimText(check->GetCheckSource());
    return parts.join(QLatin1Char('|'));
}

// A constraint by name; one the source server named by a destination constraint the server
// named too that constrains the same, not yet paired
IKLR_BaseInterface* MatchConstraint(IKLR_BaseInterface* part, TKLR_InterfaceList* dest,
                                    const std::set<IKLR_BaseInterface*>& paired, bool ignoreCase) {
    auto* c = Supports<IKLR_Constraint>(part);
    // A name somebody chose is looked up as it stands; only a name made by the source server goes
    // on to the search by content.
    if (!c || !IsServerGeneratedName(part->GetName())) return dest->ByName(part->GetName(), QString(), ignoreCase);
    const QString content = ConstraintContent(c);
    for (int i = 0; i < dest->Count(); ++i) {
        IKLR_BaseInterface* candidate = dest->Get(i);
        auto* d = Supports<IKLR_Constraint>(candidate);
        // Leaving out what is already paired lets two identical source constraints take two
        // different destination ones instead of sharing the first.
        if (d && !paired.count(candidate) && IsServerGeneratedName(candidate->GetName()) && ConstraintContent(d) == content)
            return candidate;
    }
    // There is no retreat to a lookup by name, because equal generated names say nothing about
    // equal content. The source constraint is then reported as missing.
    return nullptr;
}

}  // namespace

bool TCustomSchemaComparer::DoCompareTable(int index, IKLR_Table* s, IKLR_Table* d, TCompareOptions options) {
    bool equal = true;
    // Answers its own condition, so that tests can be chained with && and stop at the first
    // failure.
    auto check = [&](bool same, const QString& message) {
        if (!same) {
            equal = false;
            AddMessage(index, message, mlMessage);
        }
        return same;
    };
    IKLR_PrimaryKeyConstraint *pkS = s->GetPrimaryKey(), *pkD = d->GetPrimaryKey();
    const bool both = pkS && pkD, neither = !pkS && !pkD;
    // Only the first failing key test is reported: a key of two columns against one of three gives
    // the first message and no word on order or name. A key on one side only fails here as well,
    // while two tables without keys pass both tests and stop at `both`.
    if (check((both && PrimaryKeySize(pkS) == PrimaryKeySize(pkD)) || neither, QStringLiteral("Primary Key is different.")) &&
        check((both && PrimaryKeyColumns(pkS).compare(PrimaryKeyColumns(pkD), Qt::CaseInsensitive) == 0) || neither,
              QStringLiteral("Primary Key column order is different.")) &&
        both) {
        // Constraint names of MySQL's primary keys are fixed by the server and say nothing
        const bool mySQL = SourceSchema->GetSchemaType() == stMySQL || DestSchema->GetSchemaType() == stMySQL;
        // and two names the servers made say as little
        check(mySQL || pkS->GetName() == pkD->GetName() ||
                  (IsServerGeneratedName(pkS->GetName()) && IsServerGeneratedName(pkD->GetName())),
              QStringLiteral("Primary Key Name is different."));
    }
    check(s->GetTableType() == d->GetTableType(), QStringLiteral("\"Temporary\" attribute is different."));
    check(s->GetTempOnCommitBehaviour() == d->GetTempOnCommitBehaviour(),
          QStringLiteral("\"Temporary On Commit\" behaviour is different."));

    TCompareObjectState* state = States.Get(index);
    auto counted = [&](int n, const char* text) {
        if (n > 0) check(false, QString::fromLatin1(text).arg(n));
    };
    TPartRule columns;
    columns.IgnoreCase = options.Contains(coIgnoreCase);
    columns.NotInDest = "Column not found in destination.";
    columns.NotInSource = "Column not found in source.";
    columns.Equal = [&](int i, IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
        return DoCompareColumn(index, i, Supports<IKLR_Column>(a), Supports<IKLR_Column>(b), options);
    };
    counted(CompareParts(state->Columns, s->GetColumns(), d->GetColumns(), columns), "Column differences: %1.");
    // Without the option the sub-states of the triggers are left alone and nothing is counted, so
    // tables that differ only in triggers compare as equal. The same holds for indices and
    // constraints below.
    if (options.Contains(coTableIncludeTriggers)) {
        TPartRule triggers;
        triggers.NotInDest = "Trigger not found in destination.";
        triggers.NotInSource = "Trigger not found in source.";
        triggers.Equal = [&](int i, IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
            return DoCompareTrigger(index, i, Supports<IKLR_Trigger>(a), Supports<IKLR_Trigger>(b), options);
        };
        counted(CompareParts(state->Triggers, s->GetTriggers(), d->GetTriggers(), triggers), "Trigger differences: %1.");
    }
    if (options.Contains(coTableIncludeIndices)) {
        TPartRule indices;
        indices.NotInDest = "Index not found in destination.";
        indices.NotInSource = "Index not found in source.";
        indices.Equal = [&](int i, IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
            return DoCompareIndex(index, i, Supports<IKLR_Index>(a), Supports<IKLR_Index>(b), options);
        };
        counted(CompareParts(state->Indices, s->GetIndices(), d->GetIndices(), indices), "Index differences: %1.");
    }
    if (options.Contains(coTableIncludeConstraints)) {
        TPartRule constraints;
        constraints.NotInDest = "Constraint not found in destination.";
        constraints.NotInSource = "Constraint not found in source.";
        // The primary key was compared above with messages of its own; counting it here would
        // report one difference twice.
        constraints.Skip = [](IKLR_BaseInterface* part) {
            auto* c = Supports<IKLR_Constraint>(part);
            return c && c->GetConstraintType() == ctPrimaryKeyConstraint;
        };
        constraints.Match = [&](IKLR_BaseInterface* part, TKLR_InterfaceList* dest, const std::set<IKLR_BaseInterface*>& paired) {
            return MatchConstraint(part, dest, paired, constraints.IgnoreCase);
        };
        constraints.Equal = [&](int i, IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
            auto *ca = Supports<IKLR_Constraint>(a), *cb = Supports<IKLR_Constraint>(b);
            // A change of kind is a difference without a message of its own
            return ca->GetConstraintType() == cb->GetConstraintType() && DoCompareConstraint(index, i, ca, cb, options);
        };
        counted(CompareParts(state->Constraints, s->GetConstraints(), d->GetConstraints(), constraints),
                "Constraint differences: %1.");
    }
    return equal;
}

bool TCustomSchemaComparer::DoCompareView(int index, IKLR_View* s, IKLR_View* d, TCompareOptions options) {
    bool equal = true;
    // A missing source counts as empty text, so a view without a source equals one whose source is
    // empty.
    const QString sourceText = s->GetViewSource() ? s->GetViewSource()->Text() : QString();
    const QString destText = d->GetViewSource() ? d->GetViewSource()->Text() : QString();
    if (TCustomSchemaComparer::TrimText(sourceText) != TCustomSchemaComparer::TrimText(destText)) {
        equal = false;
        AddMessage(index, QStringLiteral("View source is different."), mlWarning);
    }
    TPartRule columns;
    // No texts are set for missing and extra columns: these get their state and are counted in the
    // summary, but carry no message of their own.
    columns.Equal = [&](int i, IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
        return DoCompareColumn(index, i, Supports<IKLR_Column>(a), Supports<IKLR_Column>(b), options);
    };
    if (const int n = CompareParts(States.Get(index)->Columns, s->GetColumns(), d->GetColumns(), columns); n > 0) {
        equal = false;
        AddMessage(index, QStringLiteral("There are %1 column differences.").arg(n), mlMessage);
    }
    return equal;
}
