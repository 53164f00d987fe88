#pragma once
// The table pages' multi-column drop-down is the editor pages' TMultiColumnCombo of klr_lib.

#include "uIBTableDropDowns.h"
#include "uMultiColumnCombo.h"

using TIBMultiColumnCombo = TMultiColumnCombo;
