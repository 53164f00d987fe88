#include "uSchemaCompareResultModel.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_ObjectImages.h"
#include "uSchemaCompareConst.h"

const std::array<TCompareOptionItem, COMPARE_OPTION_ITEM_COUNT> COMPARE_OPTION_ITEMS{{
    {"General", true, coReverseLookup},
    {"Reverse object lookup", false, coReverseLookup},
    {"Ignore case", false, coIgnoreCase},
    {"Ignore owner", false, coIgnoreOwner},
    {"Ignore \"default\" attribute", false, coIgnoreDefault},
    {"Use enhanced datatype mapping", false, coUseDatatypeMapping},
    {"Treat N(Var)Char and (Var)Char datatypes as equal", false, coIgnoreNationalCharDifference},
    {"Tables", true, coReverseLookup},
    {"Ignore column domains", false, coIgnoreColumnDomain},
    {"Include table indices", false, coTableIncludeIndices},
    {"Include table constraints", false, coTableIncludeConstraints},
    {"Include table triggers", false, coTableIncludeTriggers},
    {"Sequence/Generator", true, coReverseLookup},
    {"Ignore current value", false, coIgnoreCurrentSequenceValue},
}};

int CompareOptionItemOf(TCompareOption option) {
    for (int i = 0; i < COMPARE_OPTION_ITEM_COUNT; ++i)
        if (!COMPARE_OPTION_ITEMS[size_t(i)].Header && COMPARE_OPTION_ITEMS[size_t(i)].Option == option) return i;
    return -1;
}

TCompareOptionAvailability CompareOptionAvailability(IKLR_Schema* schema, IKLR_Schema* otherSchema) {
    TCompareOptionAvailability a;
    if (!schema) return a;
    a.Decided = true;
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    IKLR_SchemaOptions* other = otherSchema ? otherSchema->GetSchemaOptions() : nullptr;
    a.ColumnDomains = options && options->SupportsObjectType(otDomain);
    a.TableTriggers = options && options->SupportsObjectType(otTrigger);
    a.NationalChars = (options && options->SupportsDatatype(dtNVarChar)) || (other && other->SupportsDatatype(dtNVarChar));
    return a;
}

const std::array<TCompareKindFilter, 13> COMPARE_KIND_FILTERS{{
    {otTable, "Hide Tables", true, false},
    {otView, "Hide Views", false, false},
    {otIndex, "Hide Indices", true, false},
    {otDomain, "Hide Domains", false, false},
    {otStoredProcedure, "Hide Stored Procedures", false, false},
    {otStoredFunction, "Hide Stored Functions", false, false},
    {otStoredModule, "Hide %s", false, true},
    {otSequence, "Hide %s", false, true},
    {otRule, "Hide Rules", false, false},
    {otDefault, "Hide Defaults", false, false},
    {otException, "Hide Exceptions", false, false},
    {otTrigger, "Hide Triggers", false, false},
    {otAlias, "Hide %s", false, true},
}};

namespace {
bool Supports(IKLR_Schema* schema, TKLR_ObjectType kind) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsObjectType(kind);
}
}  // namespace

bool CompareKindFilterVisible(const TCompareKindFilter& item, IKLR_Schema* source, IKLR_Schema* dest) {
    return item.AlwaysVisible || (Supports(source, item.Kind) && Supports(dest, item.Kind));
}

QString CompareKindFilterCaption(const TCompareKindFilter& item, IKLR_Schema* source) {
    const QString caption = QString::fromUtf8(item.Caption);
    if (!item.PluralCaption) return caption;
    QString caption2 = caption;
    return caption2.replace(QLatin1String("%s"), source ? source->ObjectTypeToString(item.Kind, true) : QString());
}

TCompareRowLook CompareStateLook(TCompareState state) {
    switch (state) {
    case csExistsInSourceOnly: return {TCompareRowColour::Green, false};
    case csExistsInDestOnly: return {TCompareRowColour::Maroon, true};
    case csExistsInBothButDifferent: return {TCompareRowColour::Normal, true};
    case csExistsInBothButEqual: break;
    }
    return {};
}

TCompareRowLook CompareActionLook(TCompareState state, TCompareAction action) {
    if (action == caCreateInSource || action == caCreateInDest) return {TCompareRowColour::Green, false};
    if (action == caDropInSource || action == caDropInDest) return {TCompareRowColour::Maroon, true};
    return CompareStateLook(state);
}

int CompareStateImage(TCompareState state) {
    switch (state) {
    case csExistsInSourceOnly: return IMG_SOURCE_ONLY;
    case csExistsInDestOnly: return IMG_DEST_ONLY;
    case csExistsInBothButDifferent: return IMG_DIFFERENT;
    case csExistsInBothButEqual: break;
    }
    return -1;
}

TCompareActions CompareAllowedActions(const TCompareObjectState* state) {
    TCompareActions actions{caNone};
    if (!state) return actions;
    switch (state->CompareState) {
    case csExistsInSourceOnly: actions += {caCreateInDest, caDropInSource}; break;
    case csExistsInDestOnly: actions += {caCreateInSource, caDropInDest}; break;
    case csExistsInBothButDifferent:
        actions += {caDropInSource, caDropInDest, caModifySource, caModifyDest};
        if ((state->SourceObject || state->DestObject) && OBJECTS_MERGABLE.Contains(state->GetObjectType()))
            actions += caMergeWithDest;
        break;
    case csExistsInBothButEqual: break;
    }
    return actions;
}

bool CompareActionVisible(TCompareAction action) {
    return action != caCreateInSource && action != caDropInSource && action != caModifySource;
}

TCompareResultRows::TCompareResultRows(const TCompareStateList& all, IKLR_Schema* sourceSchema, IKLR_Schema* destSchema)
    : m_all(all), m_filtered(all), m_source(sourceSchema), m_dest(destSchema) {}

void TCompareResultRows::SetFilters(const TCompareFilters& filters) {
    m_filters = filters;
    Rebuild();
}

void TCompareResultRows::SetKindHidden(TKLR_ObjectType kind, bool hidden) {
    m_filters.KindFilter = true;
    if (hidden)
        m_filters.HiddenKinds += kind;
    else
        m_filters.HiddenKinds -= kind;
    Rebuild();
}

void TCompareResultRows::ClearFilters() { SetFilters({}); }

TCompareResultRows::~TCompareResultRows() { DropFiltered(); }

void TCompareResultRows::DropFiltered() {
    // the last holder of an array frees the states left in it: a subset lets go of them first
    if (!m_filtered.SharesWith(m_all)) m_filtered.Items().clear();
}

void TCompareResultRows::Rebuild() {
    DropFiltered();
    if (!m_filters.Any()) {
        m_filtered = m_all;
        return;
    }
    TCompareStateList filtered;
    for (TCompareObjectState* s : m_all.Items()) {
        if (!s) continue;
        const bool hiddenKind = m_filters.KindFilter &&
            ((s->SourceObject && m_filters.HiddenKinds.Contains(s->SourceObject->GetObjectType())) ||
             (s->DestObject && m_filters.HiddenKinds.Contains(s->DestObject->GetObjectType())));
        if (hiddenKind) continue;
        if (s->CompareState == csExistsInDestOnly && m_filters.HideDestOnly) continue;
        if (s->CompareState == csExistsInSourceOnly && m_filters.HideSourceOnly) continue;
        const bool inBoth = s->CompareState == csExistsInBothButEqual || s->CompareState == csExistsInBothButDifferent;
        if (inBoth && m_filters.HideAvailableInBoth) continue;
        if (s->CompareState == csExistsInBothButEqual && m_filters.HideIdentical) continue;
        filtered.Append(s);
    }
    m_filtered = filtered;
}

QString TCompareResultRows::ObjectText(int row) const {
    TCompareObjectState* s = State(row);
    IKLR_BaseInterface* o = s->SourceObject ? s->SourceObject.get() : s->DestObject.get();
    if (auto* so = o ? Supports<IKLR_SchemaObject>(o) : nullptr) return so->GetQualifiedName();
    if (o) return o->GetName();
    return QStringLiteral("<<ERROR>>");
}

int TCompareResultRows::ObjectImage(int row) const {
    TCompareObjectState* s = State(row);
    if (s->SourceObject) return KLR_GetObjectImage(s->SourceObject.get(), m_source);
    if (s->DestObject) return KLR_GetObjectImage(s->DestObject.get(), m_dest);
    return -1;
}

QString TCompareResultRows::ActionText(int row) const { return CompareActionText(State(row)->Action); }

TCompareDetailPane CompareDetailPaneOf(TKLR_ObjectType kind) {
    struct TEntry { TKLR_ObjectType Kind; TCompareDetailPane Pane; };
    static constexpr TEntry panes[] = {
        {otAlias, TCompareDetailPane::SimpleObject},     {otIndex, TCompareDetailPane::SimpleObject},
        {otDomain, TCompareDetailPane::SimpleObject},    {otTrigger, TCompareDetailPane::SimpleObject},
        {otStoredProcedure, TCompareDetailPane::SimpleObject}, {otStoredFunction, TCompareDetailPane::SimpleObject},
        {otSequence, TCompareDetailPane::SimpleObject},  {otConstraint, TCompareDetailPane::SimpleObject},
        {otException, TCompareDetailPane::SimpleObject}, {otStoredModule, TCompareDetailPane::SimpleObject},
        {otDefault, TCompareDetailPane::SimpleObject},   {otRule, TCompareDetailPane::SimpleObject},
        {otTable, TCompareDetailPane::Table},            {otView, TCompareDetailPane::View},
    };
    for (const TEntry& e : panes)
        if (e.Kind == kind) return e.Pane;
    return TCompareDetailPane::Unsupported;
}

QString CompareDetailHeader(TCompareDetailPane pane, const TCompareObjectState* state, const QString& kindName) {
    QString found, missing;
    switch (pane) {
    case TCompareDetailPane::Table: found = QStringLiteral(" Table: "); missing = QStringLiteral(" Table "); break;
    case TCompareDetailPane::View: found = QStringLiteral(" View: "); missing = QStringLiteral(" View "); break;
    case TCompareDetailPane::SimpleObject:
        found = QStringLiteral(" %1: ").arg(kindName);
        missing = QStringLiteral(" %1 ").arg(kindName);
        break;
    case TCompareDetailPane::Unsupported: return QString();
    }
    if (state->SourceObject) return found + state->SourceObject->GetName();
    const QString name = state->DestObject ? state->DestObject->GetName() : QString();
    return missing + QLatin1Char('"') + name + QStringLiteral("\" not found in source.");
}

TCompareSubRow CompareSubRow(TCompareSubList list, const TCompareObjectState* sub, bool source) {
    TCompareSubRow row;
    IKLR_BaseInterface* o = source ? sub->SourceObject.get() : sub->DestObject.get();
    if (!o) {
        row.Texts << QStringLiteral("-");
    } else {
        row.Texts << o->GetName();
        if (list == TCompareSubList::Columns) {
            auto* column = Supports<IKLR_Column>(o);
            row.Texts << (column ? column->GetDatatypeStringFull() : QString())
                      << (column && column->GetNotNULL() ? QStringLiteral("N") : QStringLiteral("Y"));
        } else {
            auto* so = Supports<IKLR_SchemaObject>(o);
            row.Texts << (so ? so->GetExtendedText() : QString());
        }
    }
    switch (sub->CompareState) {
    case csExistsInSourceOnly: if (source) row.Image = IMG_SOURCE_ONLY; break;
    case csExistsInDestOnly: if (!source) row.Image = IMG_DEST_ONLY; break;
    case csExistsInBothButDifferent: row.Image = IMG_DIFFERENT; break;
    case csExistsInBothButEqual: break;
    }
    return row;
}

std::vector<TCompareObjectState*> CompareSubStates(TCompareSubList list, const TCompareObjectState* state) {
    const TCompareSubStates* array = nullptr;
    switch (list) {
    case TCompareSubList::Columns: array = &state->Columns; break;
    case TCompareSubList::Indices: array = &state->Indices; break;
    case TCompareSubList::Triggers: array = &state->Triggers; break;
    case TCompareSubList::Constraints: array = &state->Constraints; break;
    }
    std::vector<TCompareObjectState*> out;
    for (int i = 0; i < array->Length(); ++i) {
        TCompareObjectState* s = array->Get(i);
        if (!s) continue;
        if (list == TCompareSubList::Constraints && !s->SourceObject && !s->DestObject) continue;
        out.push_back(s);
    }
    return out;
}

TDDLList* CompareDDLOf(IKLR_BaseInterface* object, TMetadataExtractOptions options) {
    auto* extractable = object ? Supports<IKLR_DDLExtractable>(object) : nullptr;
    return extractable ? extractable->ExtractDDL(options) : nullptr;
}
