// What makes a model kind droppable and scripted (see uKLR_ModelRecord.h): TScriptedT over a
// kind of the model whose base is a schema object with a DDL list (TKLR_SchemaObject) answers
// IKLR_Dropable with the kind's DropSQL and ExtractDDL with the kind's statements. A module puts
// it on the kinds it lets the user drop and save; a read-only module leaves it off.
#pragma once

#include "uKLR_DDLList.h"
#include "uKLR_ModelRecord.h"

namespace klrmodel {

template <class Base>
class TScriptedT : public Base, public virtual IKLR_Dropable {
public:
    using Base::Base;
    QString GetDropSQL() override { return this->DropSQL(); }
    bool GetCanDrop() override { return true; }
    // Without meoModified, or for a new object: its creation. With it: the drop of an object
    // marked for deletion, else the kind's modify statements (none for an unchanged object).
    // meoScript ends each statement in ";".
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override {
        TDDLList* list = Base::ExtractDDL(options);
        QStringList statements;
        if (!options.Contains(meoModified) || this->IsNew()) statements << this->GetCreateSQL();
        else if (this->IsMarkedForDeletion()) statements << this->DropSQL();
        else statements = this->ModifyStatements();
        const QString end = options.Contains(meoScript) ? QStringLiteral(";") : QString();
        for (const QString& sql : statements) this->AddDDLItem(sql + end, this->GetName());
        return list;
    }
};

}  // namespace klrmodel
