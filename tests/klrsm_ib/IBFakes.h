// Fake objects of the InterBase module for the migration plug-in's tests (FamilyFakes.h)
#pragma once

#include "FamilyFakes.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSField.h"
#include "uIBSTrigger.h"

namespace ibfake {

using namespace fake;

struct TInterfaces {
    static constexpr TKLR_SchemaType SchemaType = stInterBase;
    using Column = IKLR_IBColumn;
    using Domain = IKLR_IBDomain;
    using Trigger = IKLR_IBTrigger;
    using Schema = IKLR_IBSchema;
};

using TIBColumn = famfake::TColumn<TInterfaces>;
using TIBDomain = famfake::TDomain<TInterfaces>;
using TIBTrigger = famfake::TTrigger<TInterfaces>;
using TIBSchema = famfake::TSchema<TInterfaces>;
using TIBFactory = famfake::TFactory<TInterfaces>;
using famfake::TCharset;

}  // namespace ibfake
