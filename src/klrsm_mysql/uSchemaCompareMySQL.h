// The comparer towards MySQL: the migrator's datatype map without messages, the datatype
// equalities of columns of other servers (a scale-0 NUMERIC against the integer of its precision,
// a single character against CHAR(1) or NCHAR(1), VARCHAR(255) against TINYTEXT, MONEY against
// (19,4) and SMALLMONEY against (10,4)), and between two MySQL schemas the MySQL attributes of
// columns (messages) and tables (warnings).
#pragma once

#include "uSchemaCompare.h"

class TMySQLSchemaComparer : public TCustomSchemaComparer {
public:
    TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool addMessages) override;
    bool ColumnsDatatypesAreEqual(IKLR_Column* source, IKLR_Column* dest) override;
    bool DoCompareColumn(int parentIndex, int index, IKLR_Column* source, IKLR_Column* dest, TCompareOptions options) override;
    bool DoCompareTable(int index, IKLR_Table* source, IKLR_Table* dest, TCompareOptions options) override;
};
