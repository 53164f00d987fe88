// Metadata extraction: turns a selection of schema objects into one DDL script whose statements
// stand in an order a server can run from top to bottom (users and roles first, domains before
// tables, tables before constraints and views, procedure headers before the code that calls
// them, grants last), optionally with comment banners.
//
// The selection is one list per object type; its lists reference objects that belong to the
// schema's own lists, so freeing a selection list does not free the objects.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "uKLR_DBTypes.h"
#include "uKLR_StringList.h"

class IKLR_BaseInterface;
class IKLR_Schema;
class TDDLList;
class TKLR_InterfaceList;

using TMetadataSelection = std::array<TKLR_InterfaceList*, KLR_OBJECT_TYPE_COUNT>;

// Progress of an extraction: the type being extracted or the type just finished, the count of
// its list, the position in it and the overall count of objects handled so far
using TMetadataExtractCallback = std::function<void(TKLR_ObjectType extracting, TKLR_ObjectType extracted, int max,
                                                    int current, int overallCurrent)>;
// The script lines of the current SQL editor; of a new, unconnected script editor prepared for a
// schema type. The lines belong to the editor: callers only append to them.
using TGetScriptStrings = std::function<KStringList*()>;
using TGetScriptStringsForSchema = std::function<KStringList*(TKLR_SchemaType st)>;

// Assigned by the main program when its main window is created; empty until then
extern TGetScriptStrings METADATA_GetScriptStrings;
extern TGetScriptStringsForSchema METADATA_GetScriptStringsForSchema;

// The script of the selected objects; the caller owns it. A script (meoScript) begins with the
// schema options' "SO_SCRIPT_HEADER" and ends with their "SO_SCRIPT_FOOTER" where they give one
// (the session a server's script needs to load, and its return). `foreignKeysLast` places the foreign
// keys after the check constraints. The constraints of each kind stand by name, runs of digits
// compared as numbers (server-made names such as INTEG_2 and INTEG_10 in the order the server
// made them), so that a copy made by the script extracts to the same script. An exception of an object or of the callback leaves the
// function with it.
std::unique_ptr<KStringList> ExtractDDL(IKLR_Schema* schema, TMetadataExtractOptions options,
                                        TMetadataSelection selection, const TMetadataExtractCallback& callback,
                                        bool foreignKeysLast);

// Appends every statement of the list, trimmed and split into lines, optionally each followed by
// an empty line. The list is neither changed nor freed. With `displayTexts` an item's display
// text stands for its statement where it has one (a password masked), for scripts that are
// shown rather than run.
void AddDDLList(KStringList& lines, const TDDLList* list, bool addBlankLine, bool displayTexts = false);

void InitLists(TMetadataSelection& selection);
// Frees every list (not the objects) and clears the entries
void FreeLists(TMetadataSelection& selection);
// Adds the object to its type's list (made when missing) unless it is there already; nil and
// objects of an unknown type are ignored
void AddObjectToExtract(IKLR_BaseInterface* object, TMetadataSelection& selection);
void AddObjectsToExtract(TKLR_InterfaceList* list, TMetadataSelection& selection);
