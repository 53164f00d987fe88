// The InterBase module's create-database decisions: the family's (uIBFCreateDatabaseSQL.h) and
// what the server's version leaves of the wizard's pages. Headless, pure functions.
#pragma once

#include "uIBFCreateDatabaseSQL.h"
#include "uIBVersion.h"

// The pages by version: the "IB 7.1" sets from v71, the administrator option and page size 16384
// from v75 (no administrator option on Firebird), unlimited length from v6_5 and then checked
TIBCreateWizardOffer IBCreateWizardOffer(TVersion version, const QString& versionText);
