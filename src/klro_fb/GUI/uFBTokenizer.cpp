/*
 * Gives the SQL tokenizer a word factory that accepts a leading colon.
 */
#include "uFBTokenizer.h"

TFbWordFactory::TFbWordFactory(TTokenizer* tokenizer) : TIBWordFactory(tokenizer) { SetAllowedFirstChars(':', ':', true); }

IPtr<ITokenFactory> TFbSQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TFbWordFactory(this)); }
