// The one table of the library's formats: for each export format number the writer class's
// creator, for each import format number the reader's. A new format is a unit of its own and
// one row here.
#pragma once

#include "uExportData.h"
#include "uImportData.h"

using TExportCreator = TExportData* (*)(TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode,
                                        TKLR_Cursor* cursor);
using TImportCreator = TImportData* (*)(TKLR_Connection* connection);

// nil for a number without a writer (or reader)
TExportCreator EximExportCreator(int format);
TImportCreator EximImportCreator(int format);

// The library's two exports, as CreateExportObject and CreateImportObject answer them
TExportData* EximCreateExportObject(int format, TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode,
                                    TKLR_Cursor* cursor);
TImportData* EximCreateImportObject(int format, TKLR_Connection* connection);
