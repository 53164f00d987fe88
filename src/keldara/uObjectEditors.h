// Fills the creator column of the object kinds' rows (uShowObjectEditor.h) with the editors of
// Editors/: the generic schema-object kinds (external functions, domains, exceptions, sequences,
// rules, defaults, users, groups, Java sources, aliases, modules, libraries, procedures and
// functions), the database-level kinds (database triggers, assemblies, schemas) and the tables,
// triggers, views, roles, indices and constraints; and the few seams of the navigator and the
// editors that hand over to other windows (run a routine, SUID procedures, duplicate, the
// new-constraint dialog). The program calls it once at start; tests call it where they open
// editors through the road.
#pragma once

void KLR_InstallObjectEditors();
