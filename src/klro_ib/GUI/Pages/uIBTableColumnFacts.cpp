#include "uIBTableColumnFacts.h"

#include "uIBSDatabase.h"
#include "uIBSField.h"
#include "uIBSTable.h"

TIBColumnFacts IBColumnFactsOf(TIBSTable* table, TIBSField* column, TIBSDatabase* schema) {
    TIBColumnFacts f;
    f.SystemTable = table && table->GetSystemRelation();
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
    f.ServerIB6OrLater = schema && schema->Version >= v6;
    return f;
}

TIBNameMaskInputs IBNameMaskInputsOf(TIBSDatabase* schema, bool upperCaseOption) {
    TIBNameMaskInputs in;
    if (!schema)
        return in;
    in.Dialect = schema->Dialect == d1 ? 1 : 3;
    in.UpperCaseIdentifiers = upperCaseOption;
    in.LongIdentifiers = schema->SupportsFeature(1);
    in.Firebird = schema->ServerIsFirebird;
    return in;
}
