// Installs the metadata extraction wizards and the auto-increment wizard into the navigator's
// slots: each runs modally through Prompter().ExecDialog with the navigator as its owner.
#pragma once

void KLR_InstallMetadataTools();
