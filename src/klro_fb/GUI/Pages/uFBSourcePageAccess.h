#pragma once
// The Firebird module's side of the shared procedure and view pages: its procedure access (over
// TFBProcedure, TFBProcedureParameter, TFBDomain, TDebugProcedureFb and its syntax checker) and
// its view access (over TFBView and TFBField). Their name masks follow the dialect: upper case
// where the schema has no mixed-case identifiers (dialect 1) or where the registration option
// "REGOPTION.UPPERCASEIDENTIFIERS" is "1".

#include "uIBEditorMasks.h"

class TFBSchema;
class TIBFProcedureAccess;
class TIBFViewAccess;

const TIBFProcedureAccess& FBProcedureAccess();
const TIBFViewAccess& FBViewAccess();

TIBNameMaskInputs FBSourceNameMaskInputsOf(TFBSchema* schema, bool upperCaseOption);
