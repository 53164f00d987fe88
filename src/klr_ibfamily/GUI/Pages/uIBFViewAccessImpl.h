// TIBFViewAccessT: the one implementation of TIBFViewAccess over a module's kinds record
// (uIBFViewAccess.h). Included only by the module unit that instantiates it.
#pragma once

#include "uIBFViewAccess.h"
#include "uKLR_DBInterfaces.h"

template <class K>
class TIBFViewAccessT : public TIBFViewAccess {
public:
    bool AddNewColumn(IKLR_View* view) const override {
        auto* own = dynamic_cast<typename K::View*>(view);
        if (!own) return false;
        auto* field = new typename K::Field;
        field->New();
        field->SetRelation(own);
        own->AddColumn(field);
        return true;
    }
    void MoveColumn(IKLR_View* view, int index, bool up) const override {
        auto* own = dynamic_cast<typename K::View*>(view);
        auto* columns = own ? own->FieldList() : nullptr;
        if (!columns || index < 0 || index >= columns->Count()) return;
        if (up) columns->MoveFieldUp(index);
        else columns->MoveFieldDown(index);
    }
    TIBNameMaskInputs NameMaskInputs(IKLR_Schema* schema, bool upperCaseOption) const override {
        return K::NameMaskInputs(K::AsSchema(schema), upperCaseOption);
    }
};
