// The tokens of a text as TYPE:value, white space left out, "|" between tokens; with joined the
// bytes of every token, white space included, one after the other
#pragma once

#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include "uTokenizer.h"

namespace klrtest {

template <class Tokenizer>
QString TokenDump(const QString& text, QByteArray* joined = nullptr) {
    auto t = TTokenizer::Create<Tokenizer>(text);
    QStringList out;
    for (;;) {
        std::unique_ptr<TToken> tok(t->GetNextToken());
        if (tok->IsEndOfInput()) {
            tok.release();
            break;
        }
        if (joined) *joined += tok->GetValueBytes();
        if (tok->GetTokenType() == TokenTypes::White) continue;
        out << tok->GetTokenType() + u':' + tok->GetValue();
    }
    return out.join(u'|');
}

}  // namespace klrtest
