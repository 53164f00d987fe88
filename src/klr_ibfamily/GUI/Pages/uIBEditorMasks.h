#pragma once
// Input masks and small shared pieces of the InterBase editor pages.
//
// The masks, their validator and the check-box rectangle are the editor pages' own
// (uEditorMasks.h in klr_lib); the InterBase names below stand for them.
//
// IBChooseNameMask picks the name mask of a page from the database's dialect, the registration
// option "REGOPTION.UPPERCASEIDENTIFIERS", InterBase feature 1 and whether the server is
// Firebird (which refuses names over 31 characters whatever the structure version says).
//
// IBCheckBoxRect gives the rectangle in which the column trees draw their "Not NULL" box.
//
// TIBTransferLists: see uTransferLists.h.
//
// Main thread only, like the pages that use them.

#include <functional>
#include <vector>

#include <QtCore/QRect>
#include <QtCore/QString>

#include "uEditorMasks.h"
#include "uTransferLists.h"

using TIBMaskKind = TMaskKind;
using TIBMaskDef = TMaskDef;
using TIBMaskValidator = TMaskValidator;
inline const TIBMaskDef& IBMaskDef(const QString& name) { return KLR_MaskDef(name); }
inline bool IBMaskAccepts(const TIBMaskDef& mask, const QString& text) { return KLR_MaskAccepts(mask, text); }
inline TIBMaskValidator* IBInstallMask(QLineEdit* edit, const QString& maskName) { return KLR_InstallMask(edit, maskName); }

// Facts about the connected database that decide the name mask.
struct TIBNameMaskInputs {
    int Dialect = 3;
    bool UpperCaseIdentifiers = false;  // the registration option "REGOPTION.UPPERCASEIDENTIFIERS" is "1"
    bool LongIdentifiers = false;       // InterBase feature 1 is supported
    bool Firebird = false;              // the server is Firebird
};
// "maskIB7Identifier63", "maskIB6Identifier31" or their "Upper" forms.
QString IBChooseNameMask(const TIBNameMaskInputs& inputs);

// The "Not NULL" check box of a column tree cell
inline QRect IBCheckBoxRect(const QRect& cell) { return KLR_CheckBoxRect(cell); }

// The two transfer lists of the pages: the shared TTransferLists
using TIBTransferLists = TTransferLists;
