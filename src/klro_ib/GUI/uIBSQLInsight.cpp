/*
 * Joins the InterBase tokenizer to the family's completion, with default-built rules.
 */
#include "uIBSQLInsight.h"

#include "uIBTokenizer.h"

TIBSQLInsight::TIBSQLInsight() : TIBFSQLInsight(TIBFInsightRules{}) {}

std::unique_ptr<TTokenizer> TIBSQLInsight::NewTokenizer() const { return TTokenizer::Create<TIBSQLTokenizer>(); }
