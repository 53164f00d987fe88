// The gallery's scenes of the table editor's InterBase pages, on the catalogue fixture in a
// database of their own on the Firebird test server: the columns page with the type drop-down
// open over the domains, the constraint page's foreign-key sheet, the index page, and both list
// pages with a new (bold) and a dropped (struck out) item
#pragma once

#include "ib_gallery_admin.h"

// "table_page", "constraint_fk", "index_page", "index_list", "constraint_list"; empty: all.
// Left out with a note without a Firebird test server.
bool IBGalleryTablePageScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap);
