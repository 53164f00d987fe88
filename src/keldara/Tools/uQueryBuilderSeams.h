// The editors' way into the visual query builder
#pragma once

// The SQL, view, trigger and routine editors open the query builder on their session
void KLR_InstallQueryBuilder();
