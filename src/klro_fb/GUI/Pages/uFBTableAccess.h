#pragma once
// The Firebird module's side of the shared table pages: its table access (FBTableAccess, over
// TFBTable, TFBField, TFBDomain and TFBSchema) and the facts the column grid decides on. Firebird
// keeps a column order that ALTER TABLE can change on every version, and names are at most 31
// characters: the name mask is "maskIB6Identifier31", or "maskIB6Identifier31Upper" when the
// registration option "REGOPTION.UPPERCASEIDENTIFIERS" is "1", whatever the dialect.

#include "uIBEditorMasks.h"
#include "uIBTableGridRules.h"

class TFBField;
class TFBSchema;
class TFBTable;
class TIBFTableAccess;

const TIBFTableAccess& FBTableAccess();

TIBColumnFacts FBColumnFactsOf(TFBTable* table, TFBField* column, TFBSchema* schema);
TIBNameMaskInputs FBNameMaskInputsOf(TFBSchema* schema, bool upperCaseOption);
