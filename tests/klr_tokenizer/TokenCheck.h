// Checks that the tokens of a text account for every byte of it: each token starts where the
// one before ended, its value is the input between them (apart from the two documented changes:
// a line comment's break becomes CR LF, an unterminated delimited identifier gets its end
// character), and its line and column are those of its first byte.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "uTokenizer.h"

namespace klrtest {

// An empty string when all holds, else what is wrong
QString CheckTokens(const QByteArray& input, TTokenizer& tokenizer);
bool IsValidUtf8(const QByteArray& bytes);

}  // namespace klrtest
