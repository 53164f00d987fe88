// The local time zone read once per run. Without TZ the C library reads /etc/localtime again for
// every local time it converts (Qt asks it to look again before each conversion), which is a
// third of the work of a bulk import whose rows carry date-times. TZ=":/etc/localtime" names the
// same zone and lets the library keep what it read; Qt takes that value as "the system's zone"
// too. Called at the start of the programs, before any thread runs.
#pragma once

// Sets TZ to ":/etc/localtime" when TZ is not set and that file exists; a TZ the user set stays.
// Returns whether it set it.
bool KLR_ReadLocalZoneOnce();
