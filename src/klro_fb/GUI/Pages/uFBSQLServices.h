// The Firebird GUI factory's rows of the SQL editing services: the query plan page (100/1), the
// statement statistics page (100/2), the data pump options page (400/100), the procedure
// generator (400/110), code completion (500/10) and the query builder's dialect (500/20,
// GetGUIFunctionality). FB_FillSQLServiceRows gives the factory table's rows of these
// kinds their makers; rows the table does not list are added.
//
// The query builder asks for its dialect without a schema; the provider's version is read from
// the current schema when that is a Firebird one, else it is the version of an unknown server.
#pragma once

#include "uFBVersion.h"
#include "uKLR_TableGUIFactory.h"
#include "uVQBSyntaxProvider.h"

void FB_FillSQLServiceRows(TGUIFactoryTable& table);

// The query builder's dialect version for a server version: v1 svFirebird1; v1_5 and unknown
// svFirebird1_5; v2 and newer svFirebird2
TacFirebirdVersion FBQueryBuilderVersion(klrfb::TVersion version);
// A new dialect provider, its version that of the schema (a Firebird schema, else unknown)
TacFirebirdSyntaxProvider* FBNewQueryBuilderDialect(IKLR_Schema* schema);
