#pragma once
// TfrmFBEditorConstraintFrame: the constraint page for Firebird tables, the family's page with
// Firebird's rules: the delete and update rules are always offered, and a nullable column is
// refused for a primary key, and for a unique constraint too where the server does not allow
// nullable columns in one (feature 3 of the schema options).

#include "fIBEditorConstraintFrame.h"

class TfrmFBEditorConstraintFrame : public TfrmIBEditorConstraintFrame {
    Q_OBJECT
public:
    TfrmFBEditorConstraintFrame(QWidget* owner, IKLR_Schema* schema);

protected:
    QString NullableRefusal(bool primaryKey) const override;
    bool ReferentialRulesShown() const override { return true; }
};
