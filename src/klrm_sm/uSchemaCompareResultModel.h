// What the compare result window and the compare options frame show, apart from their widgets:
// the option items of the options page, the rows of a compare result under the user's filters
// (texts, images, colours, the actions a row allows), the kind filter items the two schemas
// support, the detail pane a state needs and the rows of its column, trigger, index and
// constraint lists.
//
// The model refers to the states of a compare result and to the two default schemas; it owns
// neither. The filtered list holds the same state objects as the list of all states; since the
// last holder of a state array frees what is left in it, a filtered subset is emptied before
// it is dropped, so only the list of all states ever frees them. Main thread only, like the
// windows that show it.
#pragma once

#include <array>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uSchemaCompareObjects.h"

class IKLR_Schema;
class TDDLList;

// ---- Options page ----------------------------------------------------------------------------

struct TCompareOptionItem {
    const char* Text;
    bool Header;
    TCompareOption Option;  // meaningless for a header
};
inline constexpr int COMPARE_OPTION_ITEM_COUNT = 14;
// The items of the options page, in their order
extern const std::array<TCompareOptionItem, COMPARE_OPTION_ITEM_COUNT> COMPARE_OPTION_ITEMS;
// The item of an option (-1 for none)
int CompareOptionItemOf(TCompareOption option);

// Whether the items that depend on the servers are enabled: the domain item and the trigger item
// by the first schema, the national-character item by either schema. Without a first schema
// `Decided` is false and nothing changes.
struct TCompareOptionAvailability {
    bool Decided = false;
    bool ColumnDomains = true;
    bool TableTriggers = true;
    bool NationalChars = true;
};
TCompareOptionAvailability CompareOptionAvailability(IKLR_Schema* schema, IKLR_Schema* otherSchema);

// ---- Result rows -----------------------------------------------------------------------------

// Images of the main image list for the compare states
inline constexpr int IMG_SOURCE_ONLY = 242;
inline constexpr int IMG_DIFFERENT = 243;
inline constexpr int IMG_DEST_ONLY = 244;

enum class TCompareRowColour : uint8_t { Normal, Green, Maroon };
struct TCompareRowLook {
    TCompareRowColour Colour = TCompareRowColour::Normal;
    bool Bold = false;
    bool operator==(const TCompareRowLook&) const = default;
};

struct TCompareFilters {
    bool HideIdentical = false;
    bool KindFilter = false;
    bool HideDestOnly = false;
    bool HideSourceOnly = false;
    bool HideAvailableInBoth = false;
    TKLR_ObjectTypes HiddenKinds;
    bool Any() const { return HideIdentical || KindFilter || HideDestOnly || HideSourceOnly || HideAvailableInBoth; }
};

// One "Hide ..." item of the filter menu for an object kind
struct TCompareKindFilter {
    TKLR_ObjectType Kind;
    const char* Caption;  // "Hide %s" items take the source schema's plural word
    bool AlwaysVisible;
    bool PluralCaption;
};
extern const std::array<TCompareKindFilter, 13> COMPARE_KIND_FILTERS;
// Whether an item is shown for the two default schemas, and its caption
bool CompareKindFilterVisible(const TCompareKindFilter& item, IKLR_Schema* source, IKLR_Schema* dest);
QString CompareKindFilterCaption(const TCompareKindFilter& item, IKLR_Schema* source);

// The look of a row by its compare state, and of its action column
TCompareRowLook CompareStateLook(TCompareState state);
TCompareRowLook CompareActionLook(TCompareState state, TCompareAction action);
// The state image of a compare state (-1 for equal)
int CompareStateImage(TCompareState state);
// The actions the popup enables for a state: "Do Nothing" always, the rest by its compare state
TCompareActions CompareAllowedActions(const TCompareObjectState* state);
// The actions the popup shows at all (the "in Source" actions are hidden)
bool CompareActionVisible(TCompareAction action);

class TCompareResultRows {
public:
    TCompareResultRows(const TCompareStateList& all, IKLR_Schema* sourceSchema, IKLR_Schema* destSchema);
    // Empties a filtered subset without freeing its states (they belong to the list of all)
    ~TCompareResultRows();
    TCompareResultRows(const TCompareResultRows&) = delete;
    TCompareResultRows& operator=(const TCompareResultRows&) = delete;

    const TCompareStateList& All() const { return m_all; }
    const TCompareStateList& Filtered() const { return m_filtered; }
    int Count() const { return m_filtered.Length(); }
    TCompareObjectState* State(int row) const { return m_filtered[row]; }

    const TCompareFilters& Filters() const { return m_filters; }
    // Sets the filters and rebuilds the filtered list
    void SetFilters(const TCompareFilters& filters);
    // A kind filter item checked or unchecked: turns the kind filter on and adds or removes the kind
    void SetKindHidden(TKLR_ObjectType kind, bool hidden);
    void ClearFilters();

    // Column 1: the qualified name of the source object, else of the destination object
    QString ObjectText(int row) const;
    // The object's image by the schema of its side; -1 without an object
    int ObjectImage(int row) const;
    QString ActionText(int row) const;

private:
    void Rebuild();
    void DropFiltered();
    TCompareStateList m_all;
    TCompareStateList m_filtered;
    IKLR_Schema* m_source;
    IKLR_Schema* m_dest;
    TCompareFilters m_filters;
};

// ---- Details ---------------------------------------------------------------------------------

enum class TCompareDetailPane : uint8_t { Unsupported, SimpleObject, Table, View };
// The pane that explains a state of this kind
TCompareDetailPane CompareDetailPaneOf(TKLR_ObjectType kind);
// The header above a pane; `kindName` is the kind's singular display name (simple objects only)
QString CompareDetailHeader(TCompareDetailPane pane, const TCompareObjectState* state, const QString& kindName);

enum class TCompareSubList : uint8_t { Columns, Indices, Triggers, Constraints };
// One row of a source or destination list of the details: its texts and image
struct TCompareSubRow {
    QStringList Texts;
    int Image = -1;
};
TCompareSubRow CompareSubRow(TCompareSubList list, const TCompareObjectState* sub, bool source);
// The sub-states of a state that a list shows (constraints without either object are left out)
std::vector<TCompareObjectState*> CompareSubStates(TCompareSubList list, const TCompareObjectState* state);
// The DDL of one side of a state for the DDL views; nullptr without that side (the list belongs
// to the object)
TDDLList* CompareDDLOf(IKLR_BaseInterface* object, TMetadataExtractOptions options);
