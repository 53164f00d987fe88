/*
 * Adds the dialect's two name delimiters to the SQL tokenizer and uses it to split a stored
 * definition into comment and body.
 */
#include "uMSSQLTokenizer.h"

#include <memory>


TMSSQLWordFactory::TMSSQLWordFactory(TTokenizer* tokenizer) : TWordFactory(tokenizer) {
    SetIdentifierStartEndChars('"', '"');
    SetIdentifierStartEndChars('[', ']');
    SetDoubledEndCharsInIdentifier(true);
    // The SQL tokenizer hands these to the word factory: words of their own, not symbols
    SetAllowedFirstChars('_', '_', true);
    SetAllowedFirstChars(0xC0, 0xFF, true);
}

IPtr<ITokenFactory> TMSSQLSQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TMSSQLWordFactory(this)); }

void TMSSQLSQLTokenizer::Construct() {
    // The base fills its table first, so the two entries set after it are the ones that hold.
    TSQLTokenizer::Construct();
    SetTokenFactory('"', QuotedFactory());
    SetTokenFactory('[', WordFactory());
}

TMSSQLDefinitionParts MSSQLSplitDefinition(const QString& text, const QString& kindWord) {
    TMSSQLDefinitionParts parts;
    parts.Body = text;
    std::unique_ptr<TMSSQLSQLTokenizer> tokenizer = TTokenizer::Create<TMSSQLSQLTokenizer>(text);
    TTokenString tokens(*tokenizer, TTokenStringOptions{tsoSkipWhitespace});
    // token positions count the bytes of the UTF-8 text
    const QByteArray bytes = text.toUtf8();
    const QString kind = kindWord.toUpper();
    for (int i = 0; i < tokens.Count(); ++i) {
        const QString word = tokens[i]->GetValueUpperCase();
        // There is no break here, because the AS that ends the header is still to come.
        if (word == QLatin1String("CREATE") && i > 0 && i + 2 < tokens.Count() && tokens[i + 1]->GetValueUpperCase() == kind)
            parts.Comment = QString::fromUtf8(bytes.left(tokens[i]->Position)).trimmed();
        if (word == QLatin1String("AS") && !(i > 0 && tokens[i - 1]->GetValueUpperCase() == QLatin1String("EXECUTE"))) {
            // The 2 skips the word AS: in "CREATE VIEW v AS SELECT 1" it stands at byte 14, so the
            // body is " SELECT 1", leading blank included.
            parts.Body = QString::fromUtf8(bytes.mid(tokens[i]->Position + 2));
            parts.HasHeader = true;
            break;
        }
    }
    return parts;
}
