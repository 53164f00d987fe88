// What the InterBase service window tests share: the family's stand-ins and fixture
// (KlrIBFamilyServicesSupport.h) over the InterBase registration test.
#pragma once

#include "IBRegistrationSupport.h"
#include "KlrIBFamilyServicesSupport.h"

namespace ibservices {

using AdminTest = TAdminTestT<ibreg::RegistrationTest>;

}  // namespace ibservices
