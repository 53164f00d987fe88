/*
 * Decides when the Firebird constraint page turns down nullable columns, and with which message.
 * The schema's options are asked at each call, so no answer is kept here.
 */
#include "fFBEditorConstraintFrame.h"

#include "uKLR_DBInterfaces.h"

namespace {

// Firebird feature 3: nullable columns in unique constraints
constexpr int kFeatureNullableUnique = 3;

}  // namespace

TfrmFBEditorConstraintFrame::TfrmFBEditorConstraintFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBEditorConstraintFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorConstraintFrame"));
}

QString TfrmFBEditorConstraintFrame::NullableRefusal(bool primaryKey) const {
    IKLR_Schema* schema = GetSchema();
    // A missing schema or missing options count as the feature being absent, which is the stricter
    // case.
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    const bool nullableUnique = options && options->SupportsFeature(kFeatureNullableUnique);
    // With the feature, a unique constraint gets an empty string, meaning no refusal.
    if (nullableUnique && !primaryKey) return QString();
    return nullableUnique ? QStringLiteral("Nullable columns cannot be used in a primary key constraint.")
                          : QStringLiteral("Nullable columns cannot be used in a primary key or unique constraint.");
}
