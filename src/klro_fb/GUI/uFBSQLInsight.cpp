/*
 * Sets up the family's code completion with Firebird's rules and tokenizer.
 */
#include "uFBSQLInsight.h"

#include "uFBTokenizer.h"

namespace {

TIBFInsightRules FirebirdRules() {
    TIBFInsightRules rules;
    rules.ClauseBounds = false;
    rules.SequenceKind = true;
    return rules;
}

}  // namespace

TFbSQLInsight::TFbSQLInsight() : TIBFSQLInsight(FirebirdRules()) {}

// Makes a new tokenizer per call, owned by the caller.
std::unique_ptr<TTokenizer> TFbSQLInsight::NewTokenizer() const { return TTokenizer::Create<TFbSQLTokenizer>(); }
