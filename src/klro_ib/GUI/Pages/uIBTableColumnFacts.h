#pragma once
// Reading the facts that the table page's cell rules (uIBTableGridRules) and name mask
// (uIBEditorMasks) decide on from the InterBase object model: one column of a table, and the
// connected database's dialect, structure and server kind. The page calls these on every cell
// it paints, so they only read.

#include "uIBEditorMasks.h"
#include "uIBTableGridRules.h"

class TIBSDatabase;
class TIBSField;
class TIBSTable;

// The facts of `column`, a column of `table`, on the table's schema (`schema` may be null: an
// unknown server counts as earlier than InterBase 6).
TIBColumnFacts IBColumnFactsOf(TIBSTable* table, TIBSField* column, TIBSDatabase* schema);
// The name mask inputs of a database; `upperCaseOption` is whether its registration option
// "REGOPTION.UPPERCASEIDENTIFIERS" is "1".
TIBNameMaskInputs IBNameMaskInputsOf(TIBSDatabase* schema, bool upperCaseOption);
