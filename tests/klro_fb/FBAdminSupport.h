// What the Firebird administration window tests share: the family's fixture
// (KlrIBFamilyAdminSupport.h) over the Firebird module's classes.
#pragma once

#include "FBRegistrationSupport.h"
#include "KlrIBFamilyAdminSupport.h"

namespace fbadmin {

using AdminTest = klrtest::TFamilyAdminTest<fbreg::TFBModule>;

}  // namespace fbadmin
