// Image indices under which objects, object kinds and folders of objects are drawn in trees and
// lists. An index is a position in the object image list the main program supplies; -1 draws
// no image.
#pragma once

#include "uKLR_DBTypes.h"

class IKLR_BaseInterface;
class IKLR_Schema;

// By kind; constraints by their constraint type
int KLR_GetObjectImage(TKLR_ObjectType objectType, TKLR_ConstraintType constraintType = ctUnknown);
// By the first interface the object supports; then the schema (when given) and, for a database
// object, its database may change the index to draw kinds of their own
int KLR_GetObjectImage(IKLR_BaseInterface* object, IKLR_Schema* schema);
// The folder drawn above a list of objects of the kind
int KLR_GetFolderImage(TKLR_ObjectType objectType);
