// What the Firebird service window tests share: the family's stand-ins and fixture
// (KlrIBFamilyServicesSupport.h) over the Firebird registration test.
#pragma once

#include "FBRegistrationSupport.h"
#include "KlrIBFamilyServicesSupport.h"

namespace fbservices {

using namespace ibservices;
using AdminTest = TAdminTestT<fbreg::RegistrationTest>;

}  // namespace fbservices
