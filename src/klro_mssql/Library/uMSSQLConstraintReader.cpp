// The schema's reader of constraints: the name list of the server's constraints (the bare
// names of the primary and unique keys, foreign keys and checks).
#include "uMSSQLSchema.h"

using namespace klrms;

QString TMSSQLSchema::ConstraintNamesQuery() {
    // the same text on 2005: sysobjects is still there, and a constraint's name is the schema's own
    return m_version == vSQL6_5 ? QStringLiteral("select name from sysobjects  where type in ('K ', 'F ', 'C ') ")
                                : QStringLiteral("select name from sysobjects with (readpast) where type in ('K ', 'F ', 'C ') ");
}
