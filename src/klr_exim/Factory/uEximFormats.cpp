/*
 * Maps format numbers to functions that construct the matching writer or reader. The two create
 * functions look the number up in a constant table and call the creator found there. An unknown
 * number raises on the export side but gives a null pointer on the import side, so import callers
 * must test the result.
 */
#include "uEximFormats.h"

#include "uExportDataCSV.h"
#include "uExportDataDBF.h"
#include "uExportDataDIF.h"
#include "uExportDataExcel.h"
#include "uExportDataInsert.h"
#include "uExportDataKLX.h"
#include "uExportDataLotus123.h"
#include "uExportDataPaddedText.h"
#include "uExportDataXML.h"
#include "uImportDataCSV.h"
#include "uImportDataKLX.h"
#include "uKLR_Exceptions.h"

namespace {

// A constructor has no address to store in a table, so each instantiation wraps one in a function
// of the TExportCreator signature.
template <class T>
TExportData* NewWriter(TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode, TKLR_Cursor* cursor) {
    return new T(connection, schema, mode, cursor);
}

template <class T>
TImportData* NewReader(TKLR_Connection* connection) {
    return new T(connection);
}

struct TExportRow {
    TExportFormat Format;
    TExportCreator Create;
};
struct TImportRow {
    TImportFormat Format;
    TImportCreator Create;
};

// Rows are found by their Format value, not by position, so their order is free; with a duplicate
// number the first row would win.
const TExportRow kExportFormats[] = {
    {xfDBF, &NewWriter<TExportDataDBF>},
    {xfInsert, &NewWriter<TExportDataInsert>},
    {xfExcel, &NewWriter<TExportDataExcel>},
    {xfCSV, &NewWriter<TExportDataCSV>},
    {xfPaddedText, &NewWriter<TExportDataPaddedText>},
    {xfLotus123, &NewWriter<TExportDataLotus123>},
    {xfDIF, &NewWriter<TExportDataDIF>},
    {xfKLX, &NewWriter<TExportDataKLX>},
    {xfXML, &NewWriter<TExportDataXML>},
};

const TImportRow kImportFormats[] = {
    {ifKLX, &NewReader<TImportDataKLX>},
    {ifCSV, &NewReader<TImportDataCSV>},
};

}  // namespace

TExportCreator EximExportCreator(int format) {
    for (const TExportRow& r : kExportFormats)
        if (int(r.Format) == format) return r.Create;
    return nullptr;
}

TImportCreator EximImportCreator(int format) {
    for (const TImportRow& r : kImportFormats)
        if (int(r.Format) == format) return r.Create;
    return nullptr;
}

TExportData* EximCreateExportObject(int format, TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode,
                                    TKLR_Cursor* cursor) {
    const TExportCreator create = EximExportCreator(format);
    if (!create) throw Exception(QStringLiteral("Unknown export format in uExportFactory.CreateExportObject"));
    TExportData* data = create(connection, schema, mode, cursor);
    // The number is stored after construction, so a writer's constructor cannot rely on Format
    // yet.
    data->Format = TExportFormat(format);
    return data;
}

TImportData* EximCreateImportObject(int format, TKLR_Connection* connection) {
    const TImportCreator create = EximImportCreator(format);
    return create ? create(connection) : nullptr;
}
