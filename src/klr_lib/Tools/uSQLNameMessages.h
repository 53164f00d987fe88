// The messages a server module gives a new object's name before it is saved, for dialects whose
// names stand bare when plain and are delimited otherwise: a reserved word of the dialect (an
// error), a word of standard SQL (a warning), a name that does not start with a letter or one of
// the specials "#", "@", "_" (a warning), else one holding a character the dialect does not take
// in a plain name (a warning). The tests are the shared SQL text helpers (uSQLText.h) with the
// module's dialect, the words those of the schema type's keyword file.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class TKLR_BaseObject;
struct TSQLTextDialect;

// Adds to the object's message list at most one keyword message and one message about the
// name's form, in that order; `name` is written as it stands in each, a word of standard SQL
// called `sqlKeywordWords` ("Name \"X\" is an SQL92/99 keyword. ...")
void AddNameCheckMessages(TKLR_BaseObject& object, const QString& name, TKLR_SchemaType schemaType,
                          const TSQLTextDialect& dialect, const char* sqlKeywordWords = "an SQL92/99 keyword");
