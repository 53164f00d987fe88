#pragma once
// The views of the table page's column grid are the editor pages' TColumnGridView; the page
// gives them its "Computed By" double click (OnDoubleClick).

#include "uColumnGrid.h"

using TIBColumnGridView = TColumnGridView;
