// The base rules of the comparer: whether a source object and its destination counterpart are
// equal, one message for each difference found. Top-level kinds report warnings on their own
// state; triggers, indices, constraints and columns report plain messages, on their sub-state
// inside the owning table's state or on their own state when compared at the top level.
#include <functional>

#include "uKLR_DBExceptions.h"
#include "uKLR_DBObjects.h"
#include "uSchemaCompare.h"

namespace {

// Texts that differ only in blank space or line ends around them compare as alike through this,
// while differences inside the text still count.
QString Trimmed(const QString& text) { return TCustomSchemaComparer::TrimText(text); }

// A missing list gives a null string, and Qt treats a null and an empty string as equal, so "no
// list" and "a list without text" are alike for the rules that use this.
QString TextOf(KStringList* lines) { return lines ? lines->Text() : QString(); }

// Folds case over the whole string only. Blanks and quotes are not touched, so " ID" and "ID" stay
// different even with `ignoreCase`.
bool SameName(const QString& a, const QString& b, bool ignoreCase) {
    return ignoreCase ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
}

// Column name lists by position: same length and every position alike
bool SameColumnList(KStringList* a, KStringList* b, bool ignoreCase) {
    // A missing list counts as an empty one, so null against an empty list is alike, while null
    // against one name is not.
    const QStringList la = a ? a->Lines() : QStringList(), lb = b ? b->Lines() : QStringList();
    // Must stay ahead of the loop, which indexes `lb` by the length of `la`.
    if (la.size() != lb.size()) return false;
    // The order counts: (A, B) against (B, A) already differs at position 0, although both hold
    // the same names.
    for (qsizetype i = 0; i < la.size(); ++i)
        if (!SameName(la[i], lb[i], ignoreCase)) return false;
    return true;
}

// DoCompareColumn treats the two types as one: a numeric against a decimal is no type difference,
// and such a pair is compared by precision instead of length.
bool IsDecimal(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; }

// True when both types come from the same one of three pairs, in either order or twice the same.
// dtVarChar with dtNVarChar matches the second pair; dtChar with dtNVarChar matches none, because
// the fixed and the varying types sit in different pairs.
bool NationalPair(TKLR_Datatype a, TKLR_Datatype b) {
    auto in = [&](TKLR_Datatype x, TKLR_Datatype y) { return (a == x || a == y) && (b == x || b == y); };
    return in(dtChar, dtNChar) || in(dtVarChar, dtNVarChar) || in(dtText, dtNText);
}

// Differences counted by a rule while it adds their messages
class TDiff {
public:
    // The callback decides where a message goes and at which level: top-level kinds pass
    // AddMessage with mlWarning, the kinds that can sit in a table pass the Messages of a target
    // state. It runs inside Check, so it may capture locals of the rule by reference.
    explicit TDiff(std::function<void(const QString&)> add) : m_add(std::move(add)) {}
    // Records a difference when `same` is false; answers `same`
    bool Check(bool same, const QString& message) {
        // A failed check clears the flag for good and a later good one does not set it again. A
        // rule can therefore run all its checks and report every difference before it asks
        // Equal().
        if (!same) {
            m_equal = false;
            m_add(message);
        }
        // Handing `same` back lets a rule hang a dependent check on this one, as the alias and
        // domain rules do.
        return same;
    }
    void Differ() { m_equal = false; }
    bool Equal() const { return m_equal; }

private:
    std::function<void(const QString&)> m_add;
    bool m_equal = true;
};

// Compares name, full type text, length and direction exactly. No compare options and no datatype
// mapping reach this point, so a case difference in a name makes the parameters different.
bool SameParameter(IKLR_RoutineParameter* a, IKLR_RoutineParameter* b) {
    return a->GetName() == b->GetName() && a->GetDatatypeStringFull() == b->GetDatatypeStringFull() &&
           a->GetLength() == b->GetLength() && a->GetParameterType() == b->GetParameterType();
}

// Walks the source's parameters by position up to the first one the destination lacks; answers
// whether every pair walked is alike (after the first difference the rest count as different)
bool SameParameters(int sourceCount, int destCount, const std::function<IKLR_RoutineParameter*(bool, int)>& get,
                    const std::function<void(int, IKLR_RoutineParameter*, IKLR_RoutineParameter*)>& store = nullptr) {
    // Stays true when the source has no parameters, or when the destination merely has more of
    // them. Callers therefore check the two counts on their own as well.
    bool same = true;
    for (int i = 0; i < sourceCount; ++i) {
        IKLR_RoutineParameter* s = get(true, i);
        // The destination getter is never asked for a position past its count.
        IKLR_RoutineParameter* d = i < destCount ? get(false, i) : nullptr;
        // Runs before the break, so the first source parameter without a counterpart is still
        // recorded, with a null destination. With 3 source and 1 destination parameters, positions
        // 0 and 1 are stored and position 2 is not reached; the answer then depends on pair 0
        // alone.
        if (store) store(i, s, d);
        if (!d) break;
        // Once a difference is found no more pairs are compared, but the loop goes on so that
        // `store` still sees them.
        if (same && !SameParameter(s, d)) same = false;
    }
    return same;
}

}  // namespace

// Strips every character up to U+0020, which takes in tabs, line ends and the other control
// characters. Unlike QString::trimmed it leaves wider Unicode blanks such as U+00A0 in place.
QString TCustomSchemaComparer::TrimText(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= 0x20) ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20) --e;
    // For a blank, a tab, "ab" and a line feed, b stops at 2 and e at 4, which leaves "ab". A text
    // of blanks only drives b up to e and gives an empty result.
    return text.mid(b, e - b);
}

// No compare option changes this rule, hence the unnamed parameter. The schema names are compared
// as they are, so aliases to objects of the same name in differently named schemas differ.
bool TCustomSchemaComparer::DoCompareAlias(int index, IKLR_Alias* s, IKLR_Alias* d, TCompareOptions) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    diff.Check(s->GetRefSchemaName() == d->GetRefSchemaName(), QStringLiteral("Referred object schema is different."));
    // The object name is looked at only when the types agree; an alias that moved from a table to
    // a view gets the type message and no second one about the name.
    if (diff.Check(s->GetRefObjectType() == d->GetRefObjectType(), QStringLiteral("Referred object type is different.")))
        diff.Check(s->GetRefObjectName() == d->GetRefObjectName(), QStringLiteral("Referred object name is different."));
    return diff.Equal();
}

// The value is compared untrimmed, so a blank at either end already makes a difference, unlike the
// source text in DoCompareRule.
bool TCustomSchemaComparer::DoCompareDefault(int index, IKLR_Default* s, IKLR_Default* d, TCompareOptions) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    diff.Check(s->GetDefaultValue() == d->GetDefaultValue(), QStringLiteral("Default value is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareException(int index, IKLR_Exception* s, IKLR_Exception* d, TCompareOptions) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    diff.Check(s->GetMessage() == d->GetMessage(), QStringLiteral("Message is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareRule(int index, IKLR_Rule* s, IKLR_Rule* d, TCompareOptions) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    // Trimming keeps a trailing line break in one server's stored text from showing up as a
    // changed rule.
    diff.Check(Trimmed(s->GetRuleSource()) == Trimmed(d->GetRuleSource()), QStringLiteral("Rule is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareDomain(int index, IKLR_Domain* s, IKLR_Domain* d, TCompareOptions options) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    const QString text = QStringLiteral("Datatype is different.");
    // The source type is first mapped to the destination's types. The full type text, which
    // includes more than the bare type, is compared only when the mapped types agree, so the
    // shared message appears at most once for a domain.
    if (diff.Check(MapDatatype(index, s->GetDatatype(), s->GetSubtype(), true) == d->GetDatatype(), text))
        diff.Check(s->GetDataTypeStringFull() == d->GetDataTypeStringFull(), text);
    diff.Check(s->GetNotNULL() == d->GetNotNULL(), QStringLiteral("NULLable attribute is different."));
    // With coIgnoreDefault a domain that differs in nothing but its default counts as equal and
    // gets no message.
    if (!options.Contains(coIgnoreDefault))
        diff.Check(s->GetDefaultValue() == d->GetDefaultValue(), QStringLiteral("DEFAULT clause is different."));
    diff.Check(Trimmed(s->GetCheckConstraint()) == Trimmed(d->GetCheckConstraint()), QStringLiteral("CHECK clause is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareSequence(int index, IKLR_Sequence* s, IKLR_Sequence* d, TCompareOptions options) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    // The current value moves whenever the sequence is used, so it can differ between otherwise
    // identical schemas. The script collector honours the same option when it picks its extract
    // options.
    if (!options.Contains(coIgnoreCurrentSequenceValue))
        diff.Check(s->GetCurrentValue() == d->GetCurrentValue(), QStringLiteral("Current value is different."));
    diff.Check(s->GetInitialValue() == d->GetInitialValue(), QStringLiteral("Initial value is different."));
    diff.Check(s->GetIncrement() == d->GetIncrement(), QStringLiteral("Increment value is different."));
    diff.Check(s->GetMaxValue() == d->GetMaxValue(), QStringLiteral("Maximum value is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareStoredFunction(int index, IKLR_StoredFunction* s, IKLR_StoredFunction* d,
                                                    TCompareOptions) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    diff.Check(Trimmed(TextOf(s->GetFunctionSource())) == Trimmed(TextOf(d->GetFunctionSource())),
               QStringLiteral("Source code is different."));
    // The count and the parameters are separate checks. A destination with one extra parameter
    // fails only this one, because SameParameters stops at the end of the source's list.
    diff.Check(s->GetInputCount() == d->GetInputCount(), QStringLiteral("Number of input parameters is different."));
    // Without a `store` callback the parameter pairs of a function are not kept in its state,
    // unlike those of a procedure.
    diff.Check(SameParameters(s->GetInputCount(), d->GetInputCount(),
                              [&](bool src, int i) { return (src ? s : d)->GetInputParameter(i); }),
               QStringLiteral("Input parameters are different."));
    diff.Check(s->GetSQLIndication() == d->GetSQLIndication(), QStringLiteral("SQL Indication is different."));
    diff.Check(s->GetDeterministic() == d->GetDeterministic(), QStringLiteral("Deterministic attribute is different."));
    diff.Check(s->GetNullCallBehaviour() == d->GetNullCallBehaviour(), QStringLiteral("NULL call behaviour is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareStoredProcedure(int index, IKLR_StoredProcedure* s, IKLR_StoredProcedure* d,
                                                     TCompareOptions) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    // Also gates the parameter comparison below: when only one side is valid, neither the
    // parameter messages nor the parameter sub-states are produced.
    const bool sameValidity = s->GetValid() == d->GetValid();
    // The text is chosen by the source's validity alone. That is enough, since it is used only
    // when the destination has the opposite one.
    diff.Check(sameValidity, s->GetValid() ? QStringLiteral("Source Stored Procedure is valid, destination Stored Procedure is invalid.")
                                           : QStringLiteral("Source Stored Procedure is invalid, destination Stored Procedure is valid."));
    diff.Check(Trimmed(s->GetSource()) == Trimmed(d->GetSource()), QStringLiteral("Source code is different."));
    if (sameValidity) {
        TCompareObjectState* state = States.Get(index);
        // Parameter pairs are kept in the state's Columns list, inputs first and outputs behind
        // them. With 2 source inputs, output 0 lands at position 2.
        auto store = [&](int offset) {
            return [state, offset](int i, IKLR_RoutineParameter* sp, IKLR_RoutineParameter* dp) {
                TCompareObjectState* sub = state->Columns.Get(offset + i);
                sub->SourceObject = sp;
                sub->DestObject = dp;
            };
        };
        // The source's count sets where the outputs start, whatever the destination has. With 3
        // source inputs and 1 destination input, positions 0 and 1 are written and the outputs
        // still begin at 3.
        const int inputs = s->GetInputCount();
        diff.Check(inputs == d->GetInputCount(), QStringLiteral("Number of input parameters is different."));
        diff.Check(SameParameters(inputs, d->GetInputCount(), [&](bool src, int i) { return (src ? s : d)->GetInputParameter(i); },
                                  store(0)),
                   QStringLiteral("Input parameters are different."));
        diff.Check(s->GetOutputCount() == d->GetOutputCount(), QStringLiteral("Number of output parameters is different."));
        diff.Check(SameParameters(s->GetOutputCount(), d->GetOutputCount(),
                                  [&](bool src, int i) { return (src ? s : d)->GetOutputParameter(i); }, store(inputs)),
                   QStringLiteral("Output parameters are different."));
    }
    diff.Check(s->GetSQLIndication() == d->GetSQLIndication(), QStringLiteral("SQL Indication is different."));
    diff.Check(s->GetDeterministic() == d->GetDeterministic(), QStringLiteral("Deterministic attribute is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareStoredModule(int index, IKLR_StoredModule* s, IKLR_StoredModule* d, TCompareOptions) {
    TDiff diff([&](const QString& m) { AddMessage(index, m, mlWarning); });
    // One entry for the header and one for the body, so both run through the same three-way check.
    // The lambdas in Get return the common section type for either part.
    struct TPart {
        bool (IKLR_StoredModule::*Has)();
        IKLR_StoredModuleSection* (*Get)(IKLR_StoredModule*);
        const char *Different, *SourceLacks, *DestLacks;
    };
    const TPart parts[] = {
        {&IKLR_StoredModule::GetHasHeader, [](IKLR_StoredModule* m) -> IKLR_StoredModuleSection* { return m->GetHeader(); },
         "Header source code is different.", "Source doesn't have a header.", "Destination doesn't have a header."},
        {&IKLR_StoredModule::GetHasBody, [](IKLR_StoredModule* m) -> IKLR_StoredModuleSection* { return m->GetBody(); },
         "Body source code is different.", "Source doesn't have a body.", "Destination doesn't have a body."},
    };
    for (const TPart& p : parts) {
        const bool hasS = (s->*p.Has)(), hasD = (d->*p.Has)();
        // A part neither module has is alike
        if (hasS && hasD) {
            // A section or a source list that is missing although the module reports the part
            // counts as empty text.
            IKLR_StoredModuleSection *ss = p.Get(s), *ds = p.Get(d);
            diff.Check(Trimmed(TextOf(ss ? ss->GetSource() : nullptr)) == Trimmed(TextOf(ds ? ds->GetSource() : nullptr)),
                       QLatin1String(p.Different));
        } else if (hasS != hasD) {
            // Exactly one side has the part here, so `hasD` alone tells which side lacks it.
            diff.Check(false, QLatin1String(hasD ? p.SourceLacks : p.DestLacks));
        }
    }
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareTrigger(int parentIndex, int index, IKLR_Trigger* s, IKLR_Trigger* d,
                                             TCompareOptions options) {
    // The target is looked up once, and the callback captures the pointer by value. `parentIndex`
    // and `index` together say whether the messages belong to a table's trigger sub-state or to a
    // state of its own.
    TCompareObjectState* target = MessageTarget(parentIndex, index, &TCompareObjectState::Triggers);
    TDiff diff([target](const QString& m) { target->Messages.Add(mlMessage, m); });
    // Both names go into one arg() call, which replaces the places together; a relation name that
    // itself contains "%2" is not expanded again.
    diff.Check(SameName(s->GetRelationName(), d->GetRelationName(), options.Contains(coIgnoreCase)),
               QStringLiteral("Trigger is for relation %1 in source, but for relation %2 in destination.")
                   .arg(s->GetRelationName(), d->GetRelationName()));
    diff.Check(s->GetActive() == d->GetActive(), QStringLiteral("Active attribute is different."));
    diff.Check(s->GetFireTiming() == d->GetFireTiming(), QStringLiteral("Fire timing is different."));
    diff.Check(s->GetFireOperations() == d->GetFireOperations(), QStringLiteral("Fire operations are different."));
    diff.Check(s->GetWhenCondition() == d->GetWhenCondition(), QStringLiteral("Firing condition is different."));
    diff.Check(s->GetRefOldAs() == d->GetRefOldAs(), QStringLiteral("\"old\" reference is different."));
    diff.Check(s->GetRefNewAs() == d->GetRefNewAs(), QStringLiteral("\"new\" reference is different."));
    // The column list is compared as one text, so order and case count here, also under
    // coIgnoreCase.
    diff.Check(TextOf(s->GetForUpdateOfColumns()) == TextOf(d->GetForUpdateOfColumns()),
               QStringLiteral("Fire for specified columns is different."));
    diff.Check(Trimmed(s->GetSource()) == Trimmed(d->GetSource()), QStringLiteral("Source code is different."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareIndex(int parentIndex, int index, IKLR_Index* s, IKLR_Index* d, TCompareOptions options) {
    TCompareObjectState* target = MessageTarget(parentIndex, index, &TCompareObjectState::Indices);
    TDiff diff([target](const QString& m) { target->Messages.Add(mlMessage, m); });
    // Applies to the relation name and the indexed columns; an index expression is always compared
    // exactly.
    const bool ignoreCase = options.Contains(coIgnoreCase);
    diff.Check(SameName(s->GetRelationName(), d->GetRelationName(), ignoreCase),
               QStringLiteral("Index is for relation %1 in source, but for relation %2 in destination.")
                   .arg(s->GetRelationName(), d->GetRelationName()));
    diff.Check(s->GetActive() == d->GetActive(), QStringLiteral("Active attribute is different."));
    diff.Check(s->GetUnique() == d->GetUnique(), QStringLiteral("Unique attribute is different."));
    diff.Check(s->GetFullTextIndex() == d->GetFullTextIndex(), QStringLiteral("Full Text attribute is different."));
    diff.Check(s->GetSortOrder() == d->GetSortOrder(), QStringLiteral("Sort Order is different."));
    // The columns are compared only when neither index is an expression index. A mixed pair is
    // reported as such and gets no message about columns.
    const bool exprS = s->IsExpressionIndex(), exprD = d->IsExpressionIndex();
    if (exprS && exprD)
        diff.Check(s->GetExpression() == d->GetExpression(), QStringLiteral("Index expression is different."));
    else if (exprS)
        diff.Check(false, QStringLiteral("Source index is an expression index, but the destination index isn't."));
    else if (exprD)
        diff.Check(false, QStringLiteral("Destination index is an expression index, but the source index isn't."));
    else
        diff.Check(SameName(Trimmed(TextOf(s->GetColumnNames())), Trimmed(TextOf(d->GetColumnNames())), ignoreCase),
                   QStringLiteral("Different columns are indexed."));
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareConstraint(int parentIndex, int index, IKLR_Constraint* s, IKLR_Constraint* d,
                                                TCompareOptions options) {
    TCompareObjectState* target = MessageTarget(parentIndex, index, &TCompareObjectState::Constraints);
    TDiff diff([target](const QString& m) { target->Messages.Add(mlMessage, m); });
    const bool ignoreCase = options.Contains(coIgnoreCase);
    const QString columns = QStringLiteral("Different columns are constrained.");
    // The second argument is a null pointer that only carries the wanted interface type. A
    // constraint of another kind ends in an exception, not in a difference message.
    auto cast = [](IKLR_Constraint* c, auto* tag) {
        using I = std::remove_pointer_t<decltype(tag)>;
        I* i = Supports<I>(c);
        if (!i) throw EIntfCastError(QStringLiteral("Constraint \"%1\" is not of the compared kind").arg(c->GetName()));
        return i;
    };
    // The source's type alone picks the branch. A unique constraint paired with a check constraint
    // therefore reaches the second cast and throws there.
    switch (s->GetConstraintType()) {
    case ctUniqueConstraint: {
        auto *us = cast(s, (IKLR_UniqueConstraint*)nullptr), *ud = cast(d, (IKLR_UniqueConstraint*)nullptr);
        diff.Check(SameColumnList(us->GetColumnNames(), ud->GetColumnNames(), ignoreCase), columns);
        break;
    }
    case ctCheckConstraint: {
        auto *cs = cast(s, (IKLR_CheckConstraint*)nullptr), *cd = cast(d, (IKLR_CheckConstraint*)nullptr);
        // The only text among the constraint attributes that is trimmed; the column lists are
        // compared name by name.
        diff.Check(Trimmed(cs->GetCheckSource()) == Trimmed(cd->GetCheckSource()), QStringLiteral("Validation rule is different."));
        break;
    }
    case ctForeignKeyConstraint: {
        auto *fs = cast(s, (IKLR_ForeignKeyConstraint*)nullptr), *fd = cast(d, (IKLR_ForeignKeyConstraint*)nullptr);
        diff.Check(fs->GetUpdateRule() == fd->GetUpdateRule(), QStringLiteral("ON UPDATE rule is different."));
        diff.Check(fs->GetDeleteRule() == fd->GetDeleteRule(), QStringLiteral("ON DELETE rule is different."));
        // Both column lists share one message, so a key that differs in its referring and its
        // referred columns gets the message twice.
        diff.Check(SameColumnList(fs->GetReferringColumnNames(), fd->GetReferringColumnNames(), ignoreCase), columns);
        diff.Check(SameColumnList(fs->GetReferredColumnNames(), fd->GetReferredColumnNames(), ignoreCase), columns);
        break;
    }
    case ctPrimaryKeyConstraint:
    case ctUnknown: break;  // the primary key is compared with its table
    }
    return diff.Equal();
}

bool TCustomSchemaComparer::DoCompareColumn(int parentIndex, int index, IKLR_Column* s, IKLR_Column* d,
                                            TCompareOptions options) {
    TCompareObjectState* target = MessageTarget(parentIndex, index, &TCompareObjectState::Columns);
    TDiff diff([target](const QString& m) { target->Messages.Add(mlMessage, m); });
    // `mapped` is what the source type becomes on the destination and decides whether the types
    // agree. `own` is the type before mapping and decides below which sizes are worth comparing.
    const TKLR_Datatype own = s->GetDatatype(), mapped = MapDatatype(parentIndex, own, s->GetSubtype(), true);
    const TKLR_Datatype dest = d->GetDatatype();
    const bool mapping = options.Contains(coUseDatatypeMapping);
    // Three ways to agree: the same type after mapping, any mix of decimal and numeric, or, if the
    // option allows it, a plain type with its national counterpart.
    bool sameType = mapped == dest || (IsDecimal(mapped) && IsDecimal(dest)) ||
                    (options.Contains(coIgnoreNationalCharDifference) && NationalPair(mapped, dest));
    // The datatype mapping is asked only after the direct rules failed, and only when the option
    // is on; it can turn a difference into a match but never the reverse.
    if (!sameType && mapping) sameType = ColumnsDatatypesAreEqual(s, d);
    diff.Check(sameType, QStringLiteral("Datatype is different."));
    if (!options.Contains(coIgnoreColumnDomain))
        diff.Check(s->GetDomainName() == d->GetDomainName(), QStringLiteral("Domain names are different (source: %1, destination: %2).")
                                                                  .arg(s->GetDomainName(), d->GetDomainName()));
    diff.Check(s->GetNotNULL() == d->GetNotNULL(), QStringLiteral("NULLable attribute is different."));
    diff.Check(s->GetPrimaryKey() == d->GetPrimaryKey(), QStringLiteral("Primary Key attribute is different."));
    // Date, blob and text blob columns have their sizes compared only when both schemas are of the
    // same type. All other datatypes are compared between different servers too.
    bool sizes = !(IsDateTimeDatatype(own) || IsBlobDatatype(own) || IsTextBlobDatatype(own)) || SchemaTypesEqual();
    // A pair that the mapping accepts as equal may have other sizes by design, so length,
    // precision and scale are left out for it.
    if (sizes && mapping && ColumnsDatatypesAreEqual(s, d)) sizes = false;
    if (sizes) {
        // Needs both sides to be decimal or numeric. If only one is, the lengths are compared
        // instead of the precisions.
        if (IsDecimal(own) && IsDecimal(dest))
            diff.Check(s->GetPrecision() == d->GetPrecision(), QStringLiteral("Precision is different."));
        else
            diff.Check(s->GetLength() == d->GetLength(), QStringLiteral("Length is different."));
        const QString a = s->GetScale(), b = d->GetScale();
        // An empty scale and "0" mean the same here: "" against "0" is alike, "" against "2" is
        // not.
        const bool zero = (a.isEmpty() && b == QLatin1String("0")) || (b.isEmpty() && a == QLatin1String("0"));
        diff.Check(a == b || zero, QStringLiteral("Scale is different."));
    }
    if (!options.Contains(coIgnoreDefault))
        diff.Check(StripSurroundingQuotes(s->GetDefault()) == StripSurroundingQuotes(d->GetDefault()),
                   QStringLiteral("DEFAULT clause is different."));
    return diff.Equal();
}
