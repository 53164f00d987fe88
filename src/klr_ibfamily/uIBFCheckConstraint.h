// A CHECK constraint of the family's tables (TCheckConstraintT over a module's constraint base).
// It holds the condition without the CHECK keyword and its outer parentheses (the form the
// catalogue reading stores), writes the ALTER TABLE statement that adds it and finds search text
// in the condition line by line. The text the catalogue holds ("check (...)" as it was written)
// is kept beside it: while the condition is the one read, the statement writes that text
// unchanged, so a copy made from it holds the same source. Bodies: uIBFCheckConstraintImpl.h.
//
// The condition, its copy, its take-over from a changed copy and the state saved at Loaded are the
// object model's check (klrmodel::TCheckT over the module's constraint base and the family record).
#pragma once

#include "uIBFConstraint.h"
#include "uIBFModelRecord.h"
#include "uKLR_ModelConstraint.h"

template <class C, class Fam>
class TCheckConstraintT : public klrmodel::TCheckT<C, TIBFModelRecord<Fam>> {
    using Model = klrmodel::TCheckT<C, TIBFModelRecord<Fam>>;

public:
    // The model's copy, loaded
    IKLR_BaseInterface* Copy() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The name, then each condition line holding the text (positions from 0)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_CheckConstraint: stores the trimmed text when it differs from the trimmed source
    // (case counts)
    void SetCheckSource(const QString& value) override;

    // The condition of a catalogue source: without the CHECK keyword and the last character
    static QString ConditionOf(QString source);
    // The catalogue's text of the constraint, and with it its condition
    void SetCatalogueSource(const QString& source);

private:
    QString m_catalogueSource;
};
