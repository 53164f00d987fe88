// The database layer's access classes in one include: connections, transactions, statements,
// cursors, datasets, stored procedures, scripts, SQL monitors, sessions and the factory.
#pragma once

#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_ConnectivityNames.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Session.h"
#include "uKLR_Statement.h"
#include "uKLR_Types.h"
