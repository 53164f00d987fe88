// The status-code names (GDSNameToNumber) live with the InterBase family's shared units
#pragma once

#include "uIBFDebugGDSCode.h"
