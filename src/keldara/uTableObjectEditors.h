// Fills the creator column of the index and constraint rows. KLR_InstallObjectEditors calls it;
// tests call either where they open these editors through the road.
#pragma once

void KLR_InstallTableObjectEditors();
