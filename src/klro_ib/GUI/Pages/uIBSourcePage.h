// The InterBase pages' names for the shared source-memo pieces (uSourceMemoLink).
#pragma once

#include "uSourceMemoLink.h"

using TIBSourceMemoLink = TSourceMemoLink;
using TIBDropAction = TSourceDropAction;

// These are plain forwarders, so a change in behaviour belongs in the shared functions. The column
// comes before the line here.
inline QString IBCaretText(int column, int line, int lineOffset) { return SourceCaretText(column, line, lineOffset); }
inline QString IBInsertDeclarations(const QString& source, const QStringList& declarations) {
    return SourceInsertDeclarations(source, declarations);
}
inline QString IBDeclarationLine(const QString& name, const QString& datatype) { return SourceDeclarationLine(name, datatype); }
// This and the next function work on the memo itself, while IBInsertDeclarations returns the new
// text.
inline void IBToggleComment(TSyntaxMemo* memo) { SourceToggleComment(memo); }
inline void IBInsertBuilderText(TSyntaxMemo* memo, const QString& text) { SourceInsertBuilderText(memo, text); }
