// The script collector towards MySQL: between two MySQL schemas it carries the MySQL attributes of
// columns (unsigned, zerofill, binary, enumeration values, character set, collation) and of tables
// (engine, merge sources and insert method, row limits, checksum, packed keys, delayed key writes,
// row format, default character set and collation) onto the changed copy, one guarded step each:
// an attribute the copy refuses is named in the state's messages and the next step runs.
#pragma once

#include "uSchemaCompareScriptCollector.h"

class TMySQLScriptCollector : public TSchemaCompareScriptCollector {
public:
    using TSchemaCompareScriptCollector::TSchemaCompareScriptCollector;

    void DoSetColumnAttributes(TCompareObjectState* state, IKLR_Column* source, IKLR_Column* dest) override;
    void DoSetTableAttributes(TCompareObjectState* state, IKLR_Table* source, IKLR_Table* dest) override;
};
