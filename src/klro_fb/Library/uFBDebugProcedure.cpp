/*
 * Answers the family parser's questions about the Firebird language from the schema the procedure
 * is bound to, and handles a few expressions without the server. The answers are worked out again
 * on each call, so they follow the schema currently set.
 */
#include "uFBDebugProcedure.h"

#include "uFBFamily.h"
#include "uFBSchema.h"

TDebugProcedureFb::TDebugProcedureFb() = default;
TDebugProcedureFb::~TDebugProcedureFb() = default;

// Null when the bound schema is not a Firebird one, so callers test the result before reading the
// version or a feature.
TFBSchema* TDebugProcedureFb::Schema() { return TFBFamily::AsSchema(GetSchema()); }

bool TDebugProcedureFb::BooleanVariables() {
    TFBSchema* schema = Schema();
    return schema && schema->Version >= klrfb::v3;
}

bool TDebugProcedureFb::Feature(int feature) {
    TFBSchema* schema = Schema();
    return schema && schema->SupportsFeature(feature);
}

bool TDebugProcedureFb::BigIntVariables() { return Feature(2); }

// Anything other than d1 counts as dialect 3.
int TDebugProcedureFb::Dialect() { return TFBFamily::Dialect(GetSchema()) == d1 ? 1 : 3; }

void TDebugProcedureFb::EvalExpression(const QString& expression, QVariant& value, int32_t& status,
                                       TKLR_Datatype datatype) {
    const QString word = expression.trimmed().toUpper();
    // These names are matched after trimming and upper-casing, so " row_count " is read from the
    // procedure variable ROW_COUNT with status 0.
    if (word == QLatin1String("SQLCODE") || word == QLatin1String("GDSCODE") || word == QLatin1String("ROW_COUNT")) {
        status = 0;
        value = GetProcVar(word);
        return;
    }
    TIBFDebugProcedure::EvalExpression(expression, value, status, datatype);
}

void TDebugProcedureFb::Reset() {
    TIBFDebugProcedure::Reset();
    // Set after the family's reset, so that ROW_COUNT reads 0 before a statement has run.
    SetProcVar(QStringLiteral("ROW_COUNT"), 0);
}

QString TDebugProcedureFb::ValueQueryText(const QString& text) {
    TFBSchema* schema = Schema();
    // With a version 2 schema "next value for g" becomes "(next value for g)", while "g + 1"
    // passes unchanged.
    if (schema && schema->Version >= klrfb::v2 && text.trimmed().startsWith(QLatin1String("next value for"), Qt::CaseInsensitive))
        return QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}
