// Printing schema objects through report templates.
//
// A print call publishes the objects to print in PRINT_Items (one list per object kind, read by
// the object modules' report pipelines), loads the template of the kind ("Report/" + the
// schema's prefix + the report name + ".rtm": the user's data folder first, then the shipped
// share/keldara/Report beside the program), asks for the print options and prints.
// PRINT_Selection prints one archive per kind and merges them into one document with
// continuous page numbers.
//
// PRINT_Items is empty outside the print calls. A call frees only the lists it made (in
// PRINT_Selection the combined relation list; the caller's lists and a schema's own lists that a
// pipeline stored there stay alive) and clears every entry at its end, also after an error.
// Main thread only.
#pragma once

#include "uKLR_DBTypes.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class IKLR_BaseInterface;
class IKLR_Schema;
class TKLR_Report;

enum TPrintMode { pmDialog, pmPreview, pmPrint };

extern TKLR_ObjectLists PRINT_Items;

// "odbc", "ib_", "ado", "fb_", "ms_", "mimer", "my_", "orcl_", "nxdb_"
QString PRINT_ReportPrefix(TKLR_SchemaType schemaType);
// "relations" for tables, views and relations, ...; raises "object type not supported for
// printing" for a kind without a report
QString PRINT_ReportName(TKLR_ObjectType objectType);
bool PRINT_IsPrintable(TKLR_ObjectType objectType);
// The template file of a kind: the user's "Report/" folder when it holds one, else the shipped one
QString PRINT_ReportFileName(TKLR_SchemaType schemaType, TKLR_ObjectType objectType);
QString PRINT_UserReportFolder();
QString PRINT_ShippedReportFolder();

// Sets every entry of PRINT_Items to nullptr (frees nothing)
void PRINT_ClearItems();

void PRINT_Object(TKLR_Report* report, IKLR_Schema* schema, IKLR_BaseInterface* object);
void PRINT_PrintList(TKLR_Report* report, IKLR_Schema* schema, TKLR_InterfaceList* list);
void PRINT_Selection(TKLR_Report* report, IKLR_Schema* schema, TKLR_ObjectLists lists, const KStringList& parameters,
                     TPrintMode mode);
