// What the trigger editors decide without a window: the source a new trigger starts with, the
// messages tree's line column and where a message puts the caret. Main thread only (the
// templates read the settings).
#pragma once

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class IKLR_Schema;
class IKLR_Relation;

// The source template of the schema's triggers with every "%TAB%" (any case) replaced by the
// relation's delimited name. On InterBase and Firebird the trigger's DDL writes the "AS" before
// the body itself, so an "AS" the template starts its body with (after comments) is left out.
QString KLR_NewTriggerSource(IKLR_Schema* schema, IKLR_Relation* relation);

// The source without the "AS" keyword that opens it after blanks and comments; other text is
// answered as it stands
QString KLR_WithoutLeadingAs(const QString& source);

// The messages tree's "Line" column: "-" for a message without a line, else the line from 1
QString KLR_SyntaxMessageLine(const TSourceInfo& info);
// The source memo's line (from 0) a message moves the caret to, the page's line offset taken
// off; -1 when the message has no line
int KLR_SyntaxCaretLine(const TSourceInfo& info, int lineOffset);
