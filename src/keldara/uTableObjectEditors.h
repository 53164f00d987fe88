// Fills the shell's slots of the index and constraint editors: their kind slots
// (TableObjectEditorSlots), the navigator's editor slots and tree command of the two kinds, the
// panes' slots and the table editor's sub-object editor command. KLR_InstallObjectEditors calls
// it; tests call either where they open these editors through the slots.
#pragma once

void KLR_InstallTableObjectEditors();
