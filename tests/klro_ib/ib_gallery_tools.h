// The gallery's scenes of the module's services: the plan view of a three-table join with the
// indexed table selected, the procedure generator on a table with the generator option, and
// the data pump options page
#pragma once

#include "ib_gallery_admin.h"

// "plan_view", "suid_frame" (both on the Firebird test server, left out with a note without
// one) and "datapump_options"; empty: all
bool IBGalleryToolsScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap);
