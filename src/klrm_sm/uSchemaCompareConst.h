// Display texts of the schema compare: the text of each compare action, as the compare windows
// show it in their action column.
#pragma once

#include <array>

#include <QtCore/QString>

#include "uSchemaCompareObjects.h"

inline constexpr int COMPARE_ACTION_COUNT = int(caMergeWithDest) + 1;

// Indexed by TCompareAction; caNone shows nothing
extern const std::array<const char*, COMPARE_ACTION_COUNT> ACTION_TEXT;

// The text of one action; raises EListError for a value outside the enumeration
QString CompareActionText(TCompareAction action);
