// The bodies of TDependencyT are the model's node's (uKLR_ModelDependency.h); the module units
// that instantiate it include this header
#pragma once

#include "uIBFDependency.h"
