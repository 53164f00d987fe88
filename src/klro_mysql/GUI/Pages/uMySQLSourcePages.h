#pragma once
// What the MySQL source pages (trigger, procedure, function, view) give the shared source-memo
// link: variables dropped as "Insert as Variables" are declared "DECLARE <name> <type>;" right
// after the body's first BEGIN (a whole word outside MySQL's comments and quoted text; a body
// without one is wrapped in BEGIN ... END first). Main thread only.

#include "uSourceMemoLink.h"

const TSourceDeclarations& MySQLSourceDeclarations();
