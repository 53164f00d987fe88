// The program's pictures and animations. They are Qt resources below ":/klr_res/" (the role the
// separate resource library plays elsewhere), looked up by name with the usual picture
// endings; a missing resource is tolerated: the caller falls back to a picture of its own.
#pragma once

#include <QtCore/QString>

// True when the resource collection is present (":/klr_res" exists)
bool KLR_ResourcesAvailable();
// The resource path of a named picture or animation ("KLR_BUSY", "xp-info"), or empty
QString KLR_ResourcePath(const QString& name);
