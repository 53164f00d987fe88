#pragma once
// The InterBase module's side of the shared table pages: its table access (IBTableAccess, over
// TIBSTable, TIBSField, TIBSDomain and TIBSDatabase), and the facts that the table page's cell
// rules (uIBTableGridRules) and name mask (uIBEditorMasks) decide on, read from the InterBase
// object model: one column of a table, and the connected database's dialect, structure and
// server kind. The page reads these on every cell it paints, so they only read.

#include <vector>

#include "uIBEditorMasks.h"
#include "uIBTableDropDowns.h"
#include "uIBTableGridRules.h"

class TIBFTableAccess;
class TIBSDatabase;
class TIBSDomain;
class TIBSField;
class TIBSTable;

// The access the InterBase table pages hold
const TIBFTableAccess& IBTableAccess();

// The facts of `column`, a column of `table`, on the table's schema (`schema` may be null: an
// unknown server counts as earlier than InterBase 6).
TIBColumnFacts IBColumnFactsOf(TIBSTable* table, TIBSField* column, TIBSDatabase* schema);
// The name mask inputs of a database; `upperCaseOption` is whether its registration option
// "REGOPTION.UPPERCASEIDENTIFIERS" is "1".
TIBNameMaskInputs IBNameMaskInputsOf(TIBSDatabase* schema, bool upperCaseOption);
// "Column Type" over InterBase domains (IBFColumnTypeRows)
TIBDropDownRows IBColumnTypeRows(const QStringList& datatypes, const std::vector<TIBSDomain*>& domains);
