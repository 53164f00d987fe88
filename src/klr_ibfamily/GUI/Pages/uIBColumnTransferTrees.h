#pragma once
// The family pages' name for the shared column transfer trees (uColumnTransferTrees.h)
#include "uColumnTransferTrees.h"

using TIBColumnTransferTrees = TColumnTransferTrees;
