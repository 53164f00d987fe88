// Indices of an ADO provider
#pragma once

#include "uKLR_ADOObject.h"
#include "uKLR_GenIndex.h"

class TADOSchemaIndex : public klrgen::TIndexT<TADOFamily> {};
