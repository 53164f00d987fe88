// Image indexes of the program's standard image list
#pragma once

#include "uKLR_Types.h"

// The server type's icon; "Unknown schematype in uImageConst.GetServertypeImage" for a value
// that is no schema type
int GetServertypeImage(int schemaType);
inline int GetServertypeImage(TKLR_SchemaType schemaType) { return GetServertypeImage(int(schemaType)); }
