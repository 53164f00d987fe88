// What the InterBase administration window tests share: the family's fixture
// (KlrIBFamilyAdminSupport.h) over the InterBase module's classes.
#pragma once

#include "IBRegistrationSupport.h"
#include "KlrIBFamilyAdminSupport.h"

namespace ibadmin {

using AdminTest = klrtest::TFamilyAdminTest<ibreg::TIBModule>;

}  // namespace ibadmin
