#pragma once
// The family pages' names for the shared column tree model and its "Not NULL" delegate
// (uColumnTreeModel.h)
#include "uColumnTreeModel.h"

using TIBColumnTreeModel = TColumnTreeModel;
using TIBNotNullDelegate = TNotNullDelegate;
