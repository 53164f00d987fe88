// TIBSCheckConstraint: a CHECK constraint of an InterBase table. It holds the condition without
// the CHECK keyword and its outer parentheses (the form the catalogue reading stores), writes the
// ALTER TABLE statement that adds it and finds search text in the condition line by line.
#pragma once

#include "uIBSConstraint.h"

class TIBSCheckConstraint : public TIBSConstraint, public virtual IKLR_CheckConstraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSCheckConstraint)

    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    TKLR_ConstraintType GetConstraintType() override { return ctCheckConstraint; }
    // The name, then each condition line holding the text (positions from 0)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_CheckConstraint
    QString GetCheckSource() override { return m_checkSource; }
    // Stores the trimmed text when it differs from the trimmed source (case counts)
    void SetCheckSource(const QString& value) override;

private:
    QString m_checkSource;
};
