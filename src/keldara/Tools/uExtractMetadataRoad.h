// What the two metadata extraction wizards decide without widgets: the object types the tree
// wizard offers and their folder images, the object lists it fills from the checked schemas, the
// captions of its nodes, the extraction options of both wizards, the objects the list wizard
// collects for a table, and the hand-over of a finished script to the current SQL editor.
//
// The lists made here reference objects of the schemas' own lists and never own them. The
// hand-over is one call with every line, through a seam that tests replace by a recorder. Main
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QStringList>

#include "uExtractMetadata.h"
#include "uKLR_DBTypes.h"

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class IKLR_Schema;
class QWidget;
class TKLR_InterfaceList;

// One type the tree wizard may offer, with the image of its folder node
struct TExtractTypeEntry {
    TKLR_ObjectType Type;
    int Image;
};
// The 23 types in display order
const std::vector<TExtractTypeEntry>& ExtractMetadataTypeTable();
// The types of the table the session's server supports: database-level types when its database
// supports them, the others when the default schema's options report them
std::vector<TExtractTypeEntry> ExtractMetadataOfferedTypes(IKLR_DatabaseSession* session);

// The object lists of the offered types, one per type, owned here (not their objects)
class TExtractObjectLists {
public:
    explicit TExtractObjectLists(const std::vector<TExtractTypeEntry>& offered);
    ~TExtractObjectLists();
    TExtractObjectLists(const TExtractObjectLists&) = delete;
    TExtractObjectLists& operator=(const TExtractObjectLists&) = delete;

    // The list of an offered type; nil for a type not offered
    TKLR_InterfaceList* List(TKLR_ObjectType type) const;
    // Clears every list and refills it. With several schemas: for each checked schema (by name;
    // a name the session does not list is an internal error) and each type, the database's list
    // for database-level types, else the schema's; roles, groups, users and database-level
    // objects only once per search name. With one schema: the database's list for
    // database-level types, else the default schema's (the database's when the schema has
    // none). Primary-key constraints are left out.
    void Fill(IKLR_DatabaseSession* session, const QStringList& checkedSchemas);

private:
    std::vector<std::pair<TKLR_ObjectType, TKLR_InterfaceList*>> m_lists;
};

// The caption of an object's node: the qualified name with several schemas, else the display
// name; constraints, indices and triggers name their table (foreign keys also the referenced
// one); objects that are no schema objects show their name
QString ExtractNodeCaption(IKLR_BaseInterface* object, bool multipleSchemas);
// The caption of the list wizard's item: as above with the tables' display names
QString ExtractListItemCaption(IKLR_BaseInterface* object);

// The options boxes as both wizards read them
struct TExtractChoices {
    bool Comments = true;
    bool SetGenerator = false;
    bool NoCreateGenerator = false;
    bool Grants = false;
    bool Descriptions = false;
    bool ViewDependencies = true;
    bool IncludeSchema = true;  // the tree wizard only
};
// meoScript always, then one option per checked box; for the tree wizard also meoNoSchema when
// "Include Schema name" is unchecked and meoPrimaryKeyConstraint when tables are selected
TMetadataExtractOptions TreeWizardOptions(const TExtractChoices& choices, bool tablesSelected);
TMetadataExtractOptions ListWizardOptions(const TExtractChoices& choices);

// The table options page of the list wizard
struct TExtractTableChoices {
    bool Indices = false;
    bool Triggers = false;
    bool UsedDomains = false;
    bool PrimaryKey = true;
    bool Checks = true;
    bool Uniques = true;
    bool ForeignKeys = true;
};
// Adds the object, and for a table what the choices ask for: its indices, triggers, primary key
// (none when it has none), check, unique and foreign-key constraints, and each domain one of its
// columns names (found among the schema's domains, once per name)
void AddListWizardObject(IKLR_Schema* schema, IKLR_BaseInterface* object, const TExtractTableChoices& choices,
                         TMetadataSelection& selection);
// With "Set to current values" the selected sequences read their current values first (their
// extraction uses only a value already read)
void ReadCurrentValues(const TMetadataSelection& selection, TMetadataExtractOptions options);
// The number of objects in the selection
int SelectionCount(const TMetadataSelection& selection);

// The seam through which a finished script reaches the current SQL editor's script pane: all
// lines in one call. The program's seam appends to GetCurrentSQLEditor's script lines (the owner
// navigator's own SQL editor when there is no main window); false when there is no editor.
struct TExtractScriptSeam {
    std::function<bool(QWidget* owner, const QStringList& lines)> AppendScript;
};
TExtractScriptSeam& ExtractScriptSeam();
// Appends through the seam (the program's road while it is empty)
bool AppendExtractedScript(QWidget* owner, const QStringList& lines);

// The lists of an extraction freed on every road out
class TMetadataSelectionScope {
public:
    TMetadataSelectionScope() { InitLists(Lists); }
    ~TMetadataSelectionScope() { FreeLists(Lists); }
    TMetadataSelectionScope(const TMetadataSelectionScope&) = delete;
    TMetadataSelectionScope& operator=(const TMetadataSelectionScope&) = delete;
    TMetadataSelection Lists{};
};
