// The table pages' access over a module's kinds record (see uIBFTableAccess.h). Included only by
// the module unit that makes the module's access object.
#pragma once

#include "uIBFTableAccess.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

// Gathers in one record what the grid rules need to know about a column, reading column, table and
// schema afresh on each call. The column must not be null, as it is used without a test; table and
// schema may be. TIBFTableAccessT::Facts below calls this after casting the page's interfaces to
// the module's classes, the same step by which the other methods of that class reach a table,
// column or domain.
template <class K>
TIBColumnFacts IBFColumnFactsOf(typename K::Table* table, typename K::Field* column, typename K::Schema* schema) {
    TIBColumnFacts f;
    f.SystemTable = table && table->GetSystemRelation();
    // Without a table the column counts as part of a new one, while the system table and primary
    // key facts are false.
    f.TableNew = !table || table->IsNew();
    f.TableHasPrimaryKey = table && table->GetPrimaryKey() != nullptr;
    f.ColumnNew = column->IsNew();
    f.Computed = column->GetIsComputed();
    f.RawDatatype = column->GetIsRawDatatype();
    f.Blob = column->GetDatatype() == dtBLOB;
    f.LengthEditable = column->GetLengthEditable();
    f.ScaleEditable = column->GetScaleEditable();
    f.ArrayEditable = column->GetArrayEditable();
    f.CharacterSetPossible = column->GetCharacterSetPossible();
    f.CollationPossible = column->GetCollationPossible();
    f.HasArrayDefinition = !column->GetArrayDefinition().isEmpty();
    f.InPrimaryKey = column->GetPrimaryKey();
    f.NotNull = column->GetNotNULL();
    f.DomainNotNull = column->GetDomainNotNull();
    f.HasDefault = !column->GetDefault().isEmpty();
    // Takes its value from K::ColumnsMovable, so the kinds record decides it; with no schema it is
    // false.
    f.ServerIB6OrLater = schema && K::ColumnsMovable(schema);
    return f;
}

template <class D>
TIBDomainCells IBFDomainCellsOf(D* d) {
    // Filled by position: the order must stay that of the fields of TIBDomainCells, since several
    // neighbours are texts and a swap would still compile.
    return {d->GetName(),      d->GetDataTypeDescription(), d->GetNotNULL(), d->GetDefaultValue(),
            d->GetCharacterSet(), d->GetCollation(),         d->GetDescription()};
}

// Stateless, so one object can serve all pages of a module. Interfaces are first taken to their
// implementor and then cast; an object of another module gives null, an empty result or no action.
template <class K>
class TIBFTableAccessT : public TIBFTableAccess {
public:
    using Table = typename K::Table;
    using Field = typename K::Field;

    IKLR_Table* OwnTable(IKLR_BaseInterface* object) const override {
        return object ? dynamic_cast<Table*>(object->GetImplementor()) : nullptr;
    }
    TIBFColumnMethods* OwnColumn(IKLR_BaseInterface* item) const override { return AsField(item); }
    TIBColumnFacts Facts(IKLR_Table* table, TIBFColumnMethods* column) const override {
        Field* field = AsField(column);
        // A column of another class gets default facts, which keeps a null column away from
        // IBFColumnFactsOf.
        if (!field) return {};
        Table* own = table ? dynamic_cast<Table*>(table->GetImplementor()) : nullptr;
        // A missing or foreign table does not stop the column's own facts from being read.
        // K::AsSchema is called only when the table has a schema.
        return IBFColumnFactsOf<K>(own, field, own && own->GetSchema() ? K::AsSchema(own->GetSchema()) : nullptr);
    }
    TIBNameMaskInputs NameMaskInputs(IKLR_Schema* schema, bool upperCaseOption) const override {
        return K::NameMaskInputs(schema ? K::AsSchema(schema) : nullptr, upperCaseOption);
    }
    bool ColumnsMovable(IKLR_Schema* schema) const override {
        auto* s = schema ? K::AsSchema(schema) : nullptr;
        return s && K::ColumnsMovable(s);
    }
    QString TypeText(TIBFColumnMethods* column) const override {
        Field* f = AsField(column);
        if (!f) return {};
        // A column typed directly shows its datatype text; one based on a domain shows that
        // domain's name instead of the type underneath.
        return f->GetIsRawDatatype() ? f->GetDataTypeString() : f->GetDomainName();
    }
    void SetTypeText(TIBFColumnMethods* column, const QString& text) const override {
        if (Field* f = AsField(column)) f->SetFieldTypeString(text);
    }
    TIBFColumnMethods* NewColumn() const override { return new Field; }
    int HighestPosition(IKLR_Table* table) const override {
        Table* t = table ? dynamic_cast<Table*>(table->GetImplementor()) : nullptr;
        // 0 stands for no table of this module.
        return t ? t->FieldList()->GetHighestPosition() : 0;
    }
    void MoveColumn(IKLR_Table* table, int index, bool up) const override {
        Table* t = table ? dynamic_cast<Table*>(table->GetImplementor()) : nullptr;
        // Tested before the direction, as both moves go through the table's field list.
        if (!t) return;
        if (up) t->FieldList()->MoveFieldUp(index);
        else t->FieldList()->MoveFieldDown(index);
    }
    std::vector<TIBDomainCells> DomainCells(IKLR_Schema* schema) const override {
        std::vector<TIBDomainCells> out;
        // A null schema and a schema without a domain list both end in an empty result. Entries
        // that are not the module's Domain are left out, and the rest keep their order.
        if (TKLR_InterfaceList* list = schema ? schema->GetDomains() : nullptr)
            for (int i = 0; i < list->Count(); ++i)
                if (auto* d = dynamic_cast<typename K::Domain*>(list->Get(i)->GetImplementor())) out.push_back(IBFDomainCellsOf(d));
        return out;
    }
    TIBFCharacterSetList* CharacterSets(IKLR_Schema* schema) const override {
        auto* s = schema ? K::AsSchema(schema) : nullptr;
        return s ? s->CharacterSetList() : nullptr;
    }

private:
    // The null test comes first because GetImplementor is called on the item; the cast then
    // rejects columns of other modules.
    static Field* AsField(IKLR_BaseInterface* item) { return item ? dynamic_cast<Field*>(item->GetImplementor()) : nullptr; }
};
