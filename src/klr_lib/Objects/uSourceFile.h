// The schema objects' source files (a trigger's, a procedure's): one XML element at the top,
// named by the object kind, whose SCHEMA_TYPE attribute names the server family it was written
// for.
#pragma once

#include <QtCore/QString>

class TtvXMLFile;
class TtvXMLNode;

// The top element `tag` (any case) when its SCHEMA_TYPE reads as `schemaType`; null when the
// element or the attribute is missing or names another type (unreadable text counts as 0)
TtvXMLNode* KLR_SourceFileElement(TtvXMLFile& file, const QString& tag, int schemaType);
