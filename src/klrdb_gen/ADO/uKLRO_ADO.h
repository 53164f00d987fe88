// Registers the ADO schema with the schema factory; called once from the module's initialisation
#pragma once

void KLR_RegisterADOSchema();
