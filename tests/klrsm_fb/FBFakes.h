// Fake objects of the Firebird module for the migration plug-in's tests (FamilyFakes.h)
#pragma once

#include "FamilyFakes.h"
#include "uFBDomain.h"
#include "uFBField.h"
#include "uFBSchema.h"
#include "uFBTrigger.h"

namespace fbfake {

using namespace fake;

struct TInterfaces {
    static constexpr TKLR_SchemaType SchemaType = stFirebird;
    using Column = IKLR_FBColumn;
    using Domain = IKLR_FBDomain;
    using Trigger = IKLR_FBTrigger;
    using Schema = IKLR_FBSchema;
};

using TFBColumn = famfake::TColumn<TInterfaces>;
using TFBDomain = famfake::TDomain<TInterfaces>;
using TFBTrigger = famfake::TTrigger<TInterfaces>;
using TFBSchema = famfake::TSchema<TInterfaces>;
using TFBFactory = famfake::TFactory<TInterfaces>;

}  // namespace fbfake
