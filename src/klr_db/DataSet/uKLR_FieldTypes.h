// Field types and data-set states of the program's data sets. The numbers are fixed: they cross
// every library boundary (export formats, data pump, test data generator key on them) and are
// stored in files, so never renumber; the unnamed gaps stay.
#pragma once

#include <cstdint>

enum TFieldType : uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
    ftTimeStamp = 36,  // SQL time stamp
    ftFMTBcd = 37,
};

enum TDataSetState : uint8_t {
    dsInactive = 0,
    dsBrowse = 1,
    dsEdit = 2,
    dsInsert = 3,
    dsSetKey = 4,
    dsCalcFields = 5,
    dsFilter = 6,
    dsNewValue = 7,
    dsOldValue = 8,
    dsCurValue = 9,
    dsBlockRead = 10,
    dsInternalCalc = 11,
    dsOpening = 12,
};

// Types whose values are large objects (BLOB, memo and their kin)
inline bool IsBlobFieldType(TFieldType t) {
    return (t >= ftBlob && t <= ftTypedBinary) || t == ftOraBlob || t == ftOraClob;
}

// One value of a row as it is held, for writers that format many rows without a text object per
// value (the export's text formats): text and exact decimal numbers as their bytes (UTF-8, valid
// until the row moves or changes), integers as a number, dates and times as a Julian day and the
// microseconds of the day. The other kinds (floats, booleans, binary values, anything a library
// does not hold so) are rvOther, and the typed getters read them.
struct KRawValue {
    enum TKind : uint8_t { rvOther, rvNull, rvText, rvInteger, rvDate, rvTime, rvDateTime };
    TKind Kind = rvOther;
    const char* Bytes = nullptr;  // rvText
    int64_t Size = 0;             // rvText: bytes
    int64_t Integer = 0;          // rvInteger
    int32_t Scale = 0;            // rvInteger: decimals of a scaled integer (12345 with 2 is 123.45)
    int64_t JulianDay = 0;        // rvDate, rvDateTime
    int64_t Microseconds = 0;     // rvTime, rvDateTime: of the day
};
