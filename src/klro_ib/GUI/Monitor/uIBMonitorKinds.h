// The InterBase module's values for the family's monitoring windows and frames
// (TIBMonitorFamily): the InterBase connection and schema types, and the statement forms chosen
// by the schema's Firebird flag (a Firebird server reached through the InterBase module).
#pragma once

#include "uIBMonitorFrame.h"

const TIBMonitorFamily& IBMonitorFamily();
