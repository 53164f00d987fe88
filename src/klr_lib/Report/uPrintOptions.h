// The print options: one page of check boxes per printable object kind, each box the report
// parameter its key names. Every box starts checked; an unchecked box sends "<key>=1" (hide).
// Which boxes can be changed depends on the schema: description boxes need object
// descriptions, "Include Indices", "Include Triggers" and "Include View Source" need the schema
// to support indices, triggers and views. The window (Printing/fPrintOptionsFrame.h) shows this
// table. Qt Core only.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class IKLR_Schema;

enum class TPrintOptionPage { Domain, Relation, Exception, Sequence, Index, Trigger, ExternalFunction, StoredProcedure, StoredFunction, Alias };
constexpr int KLR_PRINT_OPTION_PAGE_COUNT = 10;

enum class TPrintOptionNeeds { Nothing, Descriptions, Indices, Triggers, Views };

struct TPrintOptionBox {
    TPrintOptionPage Page;
    const char* Caption;
    const char* Key;
    TPrintOptionNeeds Needs;
};

// The 28 boxes in page order
const std::vector<TPrintOptionBox>& KLR_PrintOptionBoxes();
// The page of an object kind (tables and views: Relation); false for a kind without one
bool KLR_PrintOptionPageOf(TKLR_ObjectType objectType, TPrintOptionPage& page);
QString KLR_PrintOptionPageName(TPrintOptionPage page);
// What the page prints, as its box group's caption ("Tables and Views", ...)
QString KLR_PrintOptionPageCaption(TPrintOptionPage page);
// Whether a box can be changed for the schema (nullptr: everything can)
bool KLR_PrintOptionEnabled(const TPrintOptionBox& box, IKLR_Schema* schema);
