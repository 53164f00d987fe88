// Fills the shell's creator slots of the schema-object and database-object editors with the
// editors of this folder: external functions, domains, exceptions, sequences, rules, defaults,
// users, groups, Java sources, aliases, modules and libraries; database triggers, assemblies and
// schemas. The program calls it once at start; tests call it where they open editors through the
// slots.
#pragma once

void KLR_InstallObjectEditors();
