#include "uIBEditorMasks.h"

#include <algorithm>

QString IBChooseNameMask(const TIBNameMaskInputs& inputs) {
    // Firebird refuses names over 31 characters even on structures that InterBase reads as
    // allowing long ones
    const bool longNames = inputs.LongIdentifiers && !inputs.Firebird;
    const bool upper = inputs.Dialect != 3 || inputs.UpperCaseIdentifiers;
    QString name = longNames ? QStringLiteral("maskIB7Identifier63") : QStringLiteral("maskIB6Identifier31");
    if (upper)
        name += QStringLiteral("Upper");
    return name;
}
